// The Windows 3.1 look, against the committed PNGs in snapshots/ (for
// review: re-record with KELVARO_RECORD_SNAPSHOTS=1 and look at them).
#include "harness.h"

using namespace ctltest;

namespace {

class Snapshot : public ControlsTest {
protected:
    // Every control kind with something in it; the owner-drawn button is
    // a red square, framed when it has the focus.
    void fill() {
        init = [](HWND d) {
            for (const char* s : {"cherry", "apple", "Banana", SJ("日本語")})
                SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)s);
            SendDlgItemMessage(d, ID_LIST, LB_SETCURSEL, 1, 0);
            for (const char* s : {"a.sc5", "b.sc7", "c.sr8"})
                SendDlgItemMessage(d, ID_SIMPLE, CB_ADDSTRING, 0, (LPARAM)s);
            SetDlgItemText(d, ID_SIMPLE, "*.SC?");
            for (const char* s : {"SCREEN 5", "SCREEN 7", "SCREEN 8", "SCREEN 12"})
                SendDlgItemMessage(d, ID_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)s);
            SendDlgItemMessage(d, ID_DROPDOWN, CB_SETCURSEL, 2, 0);
            SetScrollRange(GetDlgItem(d, ID_BAR), SB_CTL, 0, 10, FALSE);
            SetScrollPos(GetDlgItem(d, ID_BAR), SB_CTL, 3, FALSE);
            CheckDlgButton(d, ID_CHECK, 1);
            CheckRadioButton(d, ID_RADIO1, ID_RADIO2, ID_RADIO2);
            CheckDlgButton(d, ID_THREESTATE, 2);
        };
        handler = [](HWND, UINT message, WPARAM, LPARAM lParam) {
            if (message != WM_DRAWITEM) return false;
            const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lParam;
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(dis->hDC, &dis->rcItem, red);
            DeleteObject(red);
            if (dis->itemState & ODS_FOCUS) FrameRect(dis->hDC, &dis->rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
            return true;
        };
    }
};

TEST_F(Snapshot, EveryControlKind) {
    fill();
    run(kAllControls, {
        [&] { expectSnapshot(dialog, "all-controls"); },
        [&] {
            // The focus on Cancel moves the thick border there.
            SetFocus(item(IDCANCEL));
        },
        [&] {
            expectSnapshot(dialog, "cancel-focused");
            w16auto::key(VK_ESCAPE);
        },
    });
}

TEST_F(Snapshot, DroppedList) {
    fill();
    run(kAllControls, {
        [&] {
            SetFocus(item(ID_DROPDOWN));
            w16auto::key(VK_F4);
        },
        [&] {
            HWND list = w16auto::findWindow("COMBOLBOX", nullptr);
            ASSERT_TRUE(list);
            expectSnapshot(list, "dropped-list");
            w16auto::key(VK_ESCAPE);
        },
        [&] { w16auto::key(VK_ESCAPE); },
    });
}

struct BoxCase {
    const char* name;
    UINT type;
    const char* text;
    int answer;
};

class MessageBoxLook : public ControlsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxLook, AsShown) {
    const BoxCase& c = GetParam();
    w16auto::setScript({[&] {
        HWND box = w16auto::openMessageBox();
        ASSERT_TRUE(box);
        expectSnapshot(box, std::string("msgbox-") + c.name);
        w16auto::answerMessageBox(c.answer);
    }});
    EXPECT_EQ(MessageBox(HWND(), c.text, "Kelvaro", c.type), c.answer);
}

const BoxCase boxCases[] = {
    {"stop", MB_OK | MB_ICONHAND, SJ("ファイル A.SC5 が見つかりません。"), IDOK},
    {"question", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, SJ("ヘッダが正しくありません。強制的に読み込みますか?"),
     IDNO},
    {"exclamation", MB_OKCANCEL | MB_ICONEXCLAMATION,
     SJ("ファイル PICTURE.BMP は既に存在します。上書きしてよろしいですか?"), IDCANCEL},
    {"information", MB_OK | MB_ICONASTERISK, "Kelvaro Ver.2.00", IDOK},
    {"retry", MB_RETRYCANCEL, SJ("ディスクを確認してください。"), IDRETRY},
    {"long", MB_YESNO | MB_ICONQUESTION,
     SJ("とても長い文章は折り返されて、メッセージボックスの幅は画面の幅の八分の五を超えません。"
        "This sentence wraps at the blanks between its words, as Windows 3.1 wraps English text."),
     IDYES},
};
INSTANTIATE_TEST_SUITE_P(Boxes, MessageBoxLook, ::testing::ValuesIn(boxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

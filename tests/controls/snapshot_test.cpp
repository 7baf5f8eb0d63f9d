// The Windows 3.1 look, against the committed PNGs in golden/ (for
// review: re-record with KELVARO_RECORD_GOLDEN=1 and look at them).
#include "harness.h"

using namespace ctltest;

namespace {

class Snapshot : public ControlsTest {
protected:
    // Both tests call this before run(), so the hooks are set when the dialog opens: init puts the
    // same contents in the controls for every picture, and handler paints the owner-drawn button,
    // which would otherwise stay without its red square.
    void fill() {
        init = fillAllControls;
        handler = [](HWND, UINT message, WPARAM, LPARAM lParam) { return ownerDrawRed(message, lParam); };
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
                              // Taken in the step after SetFocus, not in the same one, and before
                              // Escape, which ends the dialog.
                              expectSnapshot(dialog, "cancel-focused");
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

TEST_F(Snapshot, DroppedList) {
    fill();
    run(kAllControls, {
                          [&] {
                              // F4 goes to the control with the focus, so the combo box must have
                              // it first.
                              SetFocus(item(ID_DROPDOWN));
                              w16auto::key(VK_F4);
                          },
                          [&] {
                              // The dropped list is a window of its own, not an item of the
                              // dialog, so it is found by its class and pictured alone. Escape
                              // then closes just the list; the last step needs another one to end
                              // the dialog.
                              HWND list = w16auto::findWindow("COMBOLBOX", nullptr);
                              ASSERT_TRUE(list);
                              expectSnapshot(list, "dropped-list");
                              w16auto::key(VK_ESCAPE);
                          },
                          [&] { w16auto::key(VK_ESCAPE); },
                      });
}

// The name goes into both the picture's file name and the test's name, so it must be unique and
// made of letters, digits or underscores. The answer is both the button pressed and the result
// expected.
struct BoxCase {
    const char* name;
    UINT type;
    const char* text;
    int answer;
};

class MessageBoxLook : public ControlsTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxLook, AsShown) {
    const BoxCase& c = GetParam();
    // MessageBox does not return until the box is answered, so the script that answers it has to
    // be in place before the call.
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
    {"question", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
     SJ("ヘッダが正しくありません。強制的に読み込みますか?"), IDNO},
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

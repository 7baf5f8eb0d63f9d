// MessageBox: the buttons of each type, the default button, Enter, Esc and
// mnemonic keys, the owner disabled while it runs, the default caption and
// the answers given by automation.
#include "harness.h"

using namespace ctltest;

namespace {

using MessageBoxes = ControlsTest;

static bool controlIsButton(HWND w) {
    char cls[16];
    GetClassName(w, cls, sizeof cls);
    return lstrcmpi(cls, "BUTTON") == 0;
}

struct ButtonsCase {
    const char* name;
    UINT type;
    std::vector<int> buttons;
    int defaultId;
};

class MessageBoxButtons : public ControlsTest, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(MessageBoxButtons, OfEachType) {
    const ButtonsCase& c = GetParam();
    w16auto::setScript({[&] {
        HWND box = w16auto::openMessageBox();
        ASSERT_TRUE(box);
        std::vector<int> ids;
        for (HWND w = GetWindow(box, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (controlIsButton(w)) ids.push_back(GetDlgCtrlID(w));
        EXPECT_EQ(ids, c.buttons);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.defaultId);
        EXPECT_EQ(SendMessage(box, DM_GETDEFID, 0, 0), MAKELONG(c.defaultId, DC_HASDEFID));
        w16auto::key(VK_RETURN);
    }});
    EXPECT_EQ(MessageBox(HWND(), "?", "Kelvaro", c.type), c.defaultId);
    EXPECT_EQ(w16auto::stepsLeft(), 0u);
}

const ButtonsCase buttonsCases[] = {
    {"Ok", MB_OK, {IDOK}, IDOK},
    {"OkCancel", MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
    {"OkCancelSecond", MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
    {"YesNo", MB_YESNO, {IDYES, IDNO}, IDYES},
    {"YesNoSecond", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, {IDYES, IDNO}, IDNO},
    {"YesNoCancelThird", MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
    {"RetryCancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
    {"AbortRetryIgnore", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {IDABORT, IDRETRY, IDIGNORE}, IDRETRY},
    {"ThirdOfTwoIsTheFirst", MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},
};
INSTANTIATE_TEST_SUITE_P(Types, MessageBoxButtons, ::testing::ValuesIn(buttonsCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    UINT type;
    std::vector<w16auto::Step> keys;
    int result;
};

class MessageBoxKeys : public ControlsTest, public ::testing::WithParamInterface<KeyCase> {};

// Esc is Cancel (or OK alone); a box without either ignores it. The
// underlined letters press their buttons, with Alt or without.
TEST_P(MessageBoxKeys, Answer) {
    const KeyCase& c = GetParam();
    w16auto::setScript(c.keys);
    EXPECT_EQ(MessageBox(HWND(), "?", "Kelvaro", c.type), c.result);
    EXPECT_EQ(w16auto::stepsLeft(), 0u);
}

using w16auto::key;
using w16auto::type;
const KeyCase keyCases[] = {
    {"EscOnOk", MB_OK, {[] { key(VK_ESCAPE); }}, IDOK},
    {"EscOnOkCancel", MB_OKCANCEL, {[] { key(VK_ESCAPE); }}, IDCANCEL},
    {"EscIgnoredOnYesNo", MB_YESNO, {[] { key(VK_ESCAPE); }, [] { type("n"); }}, IDNO},
    {"LetterY", MB_YESNOCANCEL, {[] { type("y"); }}, IDYES},
    {"AltN", MB_YESNOCANCEL, {[] { key('N', kAlt); }}, IDNO},
    {"RetryLetter", MB_RETRYCANCEL, {[] { type("R"); }}, IDRETRY},
    {"IgnoreLetter", MB_ABORTRETRYIGNORE, {[] { type("i"); }}, IDIGNORE},
    {"TabThenEnter", MB_YESNO, {[] { key(VK_TAB); }, [] { key(VK_RETURN); }}, IDNO},
    {"CloseBox", MB_OKCANCEL, {[] { w16auto::closeWindow(w16auto::openMessageBox()); }}, IDCANCEL},
};
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeys, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The owner is disabled while the box is up; the record keeps what was
// asked and answered; a box without caption shows the platform's own.
TEST_F(MessageBoxes, OwnerDisabledAndRecorded) {
    HWND owner = makeOwner();
    w16auto::clearMessageBoxes();
    w16auto::setScript({[&] {
        HWND box = w16auto::openMessageBox();
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
        EXPECT_EQ(w16auto::windowText(box), SJ("エラー"));
        w16auto::answerMessageBox(IDNO);
    }});
    EXPECT_EQ(MessageBox(owner, SJ("消しますか?"), nullptr, MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    EXPECT_TRUE(IsWindowEnabled(owner));
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    const w16auto::MessageBoxRecord& r = w16auto::messageBoxes()[0];
    EXPECT_EQ(r.owner, owner);
    EXPECT_EQ(r.text, SJ("消しますか?"));
    EXPECT_EQ(r.caption, SJ("エラー"));
    EXPECT_EQ(r.type, (unsigned)(MB_YESNO | MB_ICONEXCLAMATION));
    EXPECT_EQ(r.result, IDNO);
}

// A system-modal box disables every window there is, owner or not.
TEST_F(MessageBoxes, SystemModalDisablesEveryWindow) {
    HWND owner = makeOwner();
    HWND other = CreateWindow("CTLOWNER", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 100, HWND(),
                              HMENU(), instance, nullptr);
    w16auto::setScript({[&] {
        EXPECT_FALSE(IsWindowEnabled(owner));
        EXPECT_FALSE(IsWindowEnabled(other));
        EXPECT_TRUE(GetWindowLong(w16auto::openMessageBox(), GWL_EXSTYLE) & WS_EX_TOPMOST);
        key(VK_RETURN);
    }});
    EXPECT_EQ(MessageBox(owner, "!", "Kelvaro", MB_OKCANCEL | MB_SYSTEMMODAL), IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(IsWindowEnabled(other));
}

// Answers given in advance come back at once; one that is not a button of
// the box presses its default button.
TEST_F(MessageBoxes, AutomaticAnswers) {
    w16auto::autoAnswerMessageBoxes(IDNO);
    EXPECT_EQ(MessageBox(HWND(), "?", "Kelvaro", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(HWND(), "?", "Kelvaro", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    w16auto::autoAnswerMessageBoxes(0);
    EXPECT_FALSE(w16auto::scriptExhausted());
}

// A quit while a box waits gives its safe answer: Cancel when it has one,
// else the default button; the quit stays posted.
TEST_F(MessageBoxes, QuitGivesTheSafeAnswer) {
    w16auto::setScript({[] { PostQuitMessage(0); }});
    EXPECT_EQ(MessageBox(HWND(), "?", "Kelvaro", MB_OKCANCEL), IDCANCEL);
    w16auto::setScript({});
    EXPECT_EQ(MessageBox(HWND(), "?", "Kelvaro", MB_YESNO | MB_DEFBUTTON2), IDNO);
    MSG m;
    EXPECT_TRUE(PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
}

// A box asked from inside a dialog disables the dialog, not just the
// program's main window.
TEST_F(MessageBoxes, OverADialog) {
    run(kTabOrder, {[&] {
            w16auto::addStep([&] {
                EXPECT_FALSE(IsWindowEnabled(dialog));
                key(VK_RETURN);
            });
            EXPECT_EQ(MessageBox(dialog, "?", "Kelvaro", MB_OK), IDOK);
            EXPECT_TRUE(IsWindowEnabled(dialog));
            key(VK_ESCAPE);
        }});
}

}  // namespace

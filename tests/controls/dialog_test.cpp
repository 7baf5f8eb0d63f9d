// The dialog manager: DialogBox and its owner, dialog units, the first
// focus, the keyboard interface (Tab, arrows in a group, Enter, Esc,
// mnemonics), the close box, and the dialog item functions.
#include "harness.h"

using namespace ctltest;

namespace {

using Dialogs = ControlsTest;

TEST_F(Dialogs, MissingTemplateGivesMinusOne) {
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(kMissing), HWND(), dialogProc), -1);
}

// The owner is disabled while the dialog runs and enabled again when it
// ends; the dialog stands in the owner's client area, in dialog units of
// two pixels.
TEST_F(Dialogs, ModalOverItsOwner) {
    HWND owner = makeOwner();
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    int result = run(kTabOrder, {[&] {
                         EXPECT_FALSE(IsWindowEnabled(owner));
                         EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
                         RECT r;
                         GetWindowRect(dialog, &r);
                         EXPECT_EQ(r.left, origin.x + 40);
                         EXPECT_EQ(r.top, origin.y + 40);
                         EXPECT_EQ(r.right - r.left, 336);
                         EXPECT_EQ(r.bottom - r.top, 148);
                         EXPECT_TRUE(GetWindowLong(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
                         EXPECT_TRUE(w16auto::hostWindowShown(dialog));  // a host window of its own
                         w16auto::key(VK_RETURN);
                     }},
                     owner);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(dialog));
}

// A modeless dialog is shown when its template says so; the program's own
// loop gives it the keyboard through IsDialogMessage.
TEST_F(Dialogs, ModelessDialog) {
    HWND hidden = CreateDialog(instance, MAKEINTRESOURCE(kAllControls), HWND(), dialogProc);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(IsWindowVisible(hidden));
    DestroyWindow(hidden);
    HWND shown = CreateDialog(instance, MAKEINTRESOURCE(kTabOrder), HWND(), dialogProc);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(CreateDialog(instance, MAKEINTRESOURCE(kMissing), HWND(), dialogProc));
    w16auto::key(VK_TAB);
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE))
        if (!IsDialogMessage(shown, &m)) DispatchMessage(&m);
    EXPECT_EQ(GetFocus(), GetDlgItem(shown, ID_R1));
    DestroyWindow(shown);
}

TEST_F(Dialogs, DialogUnits) {
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
    RECT r{4, 8, 50, 14};
    MapDialogRect(HWND(), &r);
    EXPECT_EQ(r.left, 8);
    EXPECT_EQ(r.top, 16);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.bottom, 28);
}

// A template without WS_VISIBLE is shown once the queue runs dry; TRUE from
// WM_INITDIALOG puts the focus on the first tab stop, its text selected.
TEST_F(Dialogs, FirstFocusAndShowing) {
    HWND firstTabStop;
    init = [&](HWND d) { EXPECT_FALSE(IsWindowVisible(d)); };
    handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) firstTabStop = HWND(wParam);
        return false;
    };
    run(kAllControls, {[&] {
            EXPECT_TRUE(IsWindowVisible(dialog));
            EXPECT_EQ(firstTabStop, item(ID_NAME));
            EXPECT_EQ(GetFocus(), item(ID_NAME));
            EXPECT_EQ(SendMessage(item(ID_NAME), EM_GETSEL, 0, 0), MAKELONG(0, 7));
            w16auto::key(VK_ESCAPE);
        }});
}

// FALSE from WM_INITDIALOG leaves the focus where the procedure put it.
TEST_F(Dialogs, InitDialogFalseKeepsTheProceduresFocus) {
    handler = [](HWND d, UINT message, WPARAM, LPARAM) {
        if (message != WM_INITDIALOG) return false;
        SetFocus(GetDlgItem(d, IDCANCEL));
        return true;  // answered FALSE below
    };
    init = nullptr;
    auto proc = [](HWND d, UINT m, WPARAM w, LPARAM l) -> BOOL {
        BOOL r = dialogProc(d, m, w, l);
        return m == WM_INITDIALOG ? FALSE : r;
    };
    w16auto::setScript({[&] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
        w16auto::key(VK_RETURN);  // Enter presses the focused push button
    }});
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(kTabOrder), HWND(), proc), IDCANCEL);
}

// Tab and Shift+Tab go round the tab stops in template order.
TEST_F(Dialogs, TabOrder) {
    static const int forward[] = {ID_R1, ID_SECOND, IDOK, IDCANCEL, ID_APPLY, ID_FIRST, ID_R1};
    std::vector<w16auto::Step> steps;
    for (size_t i = 0; i <= std::size(forward); i++) {
        steps.push_back([&, i] {
            if (i > 0) {
                EXPECT_EQ(GetDlgCtrlID(GetFocus()), forward[i - 1]) << "after Tab " << i;
            }
            if (i < std::size(forward)) w16auto::key(VK_TAB);
        });
    }
    steps.push_back([&] { w16auto::key(VK_TAB, kShift); });
    steps.push_back([&] {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_FIRST);
        EXPECT_EQ(SendMessage(item(ID_FIRST), EM_GETSEL, 0, 0), MAKELONG(0, 4));  // tabbed in: all selected
        w16auto::key(VK_TAB, kShift);
    });
    steps.push_back([&] {
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), ID_APPLY);
        w16auto::key(VK_ESCAPE);
    });
    init = [](HWND d) { SetDlgItemText(d, ID_FIRST, "text"); };
    run(kTabOrder, steps);
}

// The arrows move within a group, round its ends; landing on an auto radio
// button checks it and reports the click.
TEST_F(Dialogs, ArrowsWithinAGroup) {
    init = [](HWND d) { CheckRadioButton(d, ID_R1, ID_R3, ID_R1); };
    struct Move {
        int vk;
        int focus;
    };
    static const Move moves[] = {{VK_DOWN, ID_R2}, {VK_RIGHT, ID_R3}, {VK_DOWN, ID_R1}, {VK_UP, ID_R3}};
    std::vector<w16auto::Step> steps = {[&] {
        SetFocus(item(ID_R1));
        clearNotes();
        w16auto::key(moves[0].vk);
    }};
    for (size_t i = 0; i < std::size(moves); i++) {
        steps.push_back([&, i] {
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), moves[i].focus) << i;
            EXPECT_EQ(IsDlgButtonChecked(dialog, moves[i].focus), 1u) << i;
            w16auto::key(i + 1 < std::size(moves) ? moves[i + 1].vk : VK_ESCAPE);
        });
    }
    run(kTabOrder, steps);
    expectNotes({command(ID_R2, BN_CLICKED), command(ID_R3, BN_CLICKED), command(ID_R1, BN_CLICKED),
                 command(ID_R3, BN_CLICKED)},
                {ID_R1, ID_R2, ID_R3});
}

// Enter is the focused push button, else the default button; a disabled
// default button takes Enter and does nothing; DM_SETDEFID moves it.
TEST_F(Dialogs, EnterAndTheDefaultButton) {
    run(kTabOrder, {
                       [&] {
                           EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
                           SetFocus(item(ID_APPLY));
                           clearNotes();
                           w16auto::key(VK_RETURN);
                       },
                       [&] {
                           expectNotes({command(ID_APPLY, BN_CLICKED)}, {ID_APPLY, IDOK});
                           // The focused push button wears the thick border.
                           EXPECT_EQ(GetWindowLong(item(ID_APPLY), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
                           EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
                           SetFocus(item(ID_FIRST));
                           EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
                           EnableWindow(item(IDOK), FALSE);
                           clearNotes();
                           w16auto::key(VK_RETURN);
                       },
                       [&] {
                           expectNotes({});
                           EnableWindow(item(IDOK), TRUE);
                           SendMessage(dialog, DM_SETDEFID, ID_APPLY, 0);
                           EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(ID_APPLY, DC_HASDEFID));
                           EXPECT_EQ(GetWindowLong(item(ID_APPLY), GWL_STYLE) & 0x0F, BS_DEFPUSHBUTTON);
                           w16auto::key(VK_RETURN);
                       },
                       [&] {
                           expectNotes({command(ID_APPLY, BN_CLICKED)}, {ID_APPLY, IDOK});
                           w16auto::key(VK_ESCAPE);
                       },
                   });
}

TEST_F(Dialogs, EscapeIsCancel) {
    EXPECT_EQ(run(kTabOrder, {[] { w16auto::key(VK_ESCAPE); }}), IDCANCEL);
    expectNotes({command(IDCANCEL, BN_CLICKED)}, {IDCANCEL});
}

// The host's close box is the system menu's Close: WM_CLOSE, which a dialog
// turns into its Cancel button, unless that button is disabled.
TEST_F(Dialogs, CloseBoxIsCancel) {
    bool closeSeen = false;
    handler = [&](HWND, UINT message, WPARAM, LPARAM) {
        closeSeen = closeSeen || message == WM_CLOSE;
        return false;
    };
    int result = run(kTabOrder, {
                                    [&] {
                                        EnableWindow(item(IDCANCEL), FALSE);
                                        w16auto::closeWindow(dialog);
                                    },
                                    [&] {
                                        EXPECT_TRUE(closeSeen);
                                        EXPECT_TRUE(IsWindowVisible(dialog));
                                        EnableWindow(item(IDCANCEL), TRUE);
                                        w16auto::closeWindow(dialog);
                                    },
                                });
    EXPECT_EQ(result, IDCANCEL);
}

// A static's mnemonic moves the focus on to the control after it; a
// button's clicks the button. Plain keys work where the focus takes no
// characters; Alt+key works everywhere.
TEST_F(Dialogs, Mnemonics) {
    init = [](HWND d) { SetDlgItemText(d, ID_SECOND, "two"); };
    run(kTabOrder, {
                       [&] {
                           SetFocus(item(IDCANCEL));
                           w16auto::type("s");
                       },
                       [&] {
                           EXPECT_EQ(GetFocus(), item(ID_SECOND));
                           EXPECT_EQ(SendMessage(item(ID_SECOND), EM_GETSEL, 0, 0), MAKELONG(0, 3));
                           w16auto::type("f");  // typed into the edit field
                       },
                       [&] {
                           EXPECT_EQ(text(ID_SECOND), "f");
                           w16auto::key('F', kAlt);
                       },
                       [&] {
                           EXPECT_EQ(GetFocus(), item(ID_FIRST));
                           clearNotes();
                           w16auto::key('A', kAlt);
                       },
                       [&] {
                           EXPECT_EQ(GetFocus(), item(ID_APPLY));
                           expectNotes({command(ID_APPLY, BN_CLICKED)}, {ID_APPLY});
                           w16auto::key(VK_ESCAPE);
                       },
                   });
}

// The trail byte of メ (0x81) has a lead byte's value: "&メ&X" shows as "メX"
// with X underlined, and Alt+X is the control's mnemonic.
TEST_F(Dialogs, MnemonicAfterADoubleByteCharacter) {
    struct Case {
        const char* what;
        int id;
        int focus;
        std::vector<Note> notes;
    };
    const Case kCases[] = {{"label", ID_FIRSTLABEL, ID_FIRST, {}},
                           {"button", ID_APPLY, ID_APPLY, {command(ID_APPLY, BN_CLICKED)}}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        init = [&](HWND d) { SetDlgItemText(d, c.id, SJ("&メ&X")); };
        run(kTabOrder, {
                           [&] {
                               SetFocus(item(ID_SECOND));
                               clearNotes();
                               w16auto::key('X', kAlt);
                           },
                           [&] {
                               EXPECT_EQ(GetFocus(), item(c.focus));
                               expectNotes(c.notes, {ID_APPLY});
                               w16auto::key(VK_ESCAPE);
                           },
                       });
    }
}

// A label's ink on its underline row: the 8 pixels under X, none under メ.
TEST_F(Dialogs, UnderlineOfAMnemonicAfterADoubleByteCharacter) {
    init = [](HWND d) { SetDlgItemText(d, ID_FIRSTLABEL, SJ("&メ&X")); };
    run(kTabOrder, {[&] {
            RECT label, box;
            GetWindowRect(item(ID_FIRSTLABEL), &label);
            GetWindowRect(dialog, &box);
            int width, height;
            std::vector<uint32_t> px = w16auto::windowPixels(dialog, &width, &height);
            int left = label.left - box.left, row = label.top - box.top + 15;
            std::vector<int> inked;
            for (int x = left; x < left + 32; x++)
                if (px[(size_t)(row * width + x)] == 0) inked.push_back(x - left);
            EXPECT_EQ((std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}), inked);
            w16auto::key(VK_ESCAPE);
        }});
}

TEST_F(Dialogs, EndDialogDuringInitialisation) {
    init = [](HWND d) { EndDialog(d, 42); };
    EXPECT_EQ(run(kTabOrder, {}), 42);
}

// A quit posted while a dialog runs ends it with 0 and stays posted for
// the enclosing loop.
TEST_F(Dialogs, QuitEndsTheDialog) {
    int result = run(kTabOrder, {[] { PostQuitMessage(3); }});
    EXPECT_EQ(result, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, (UINT)WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
}

static HBRUSH yellow;

static BOOL yellowStatics(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLOR && HIWORD(lParam) == CTLCOLOR_STATIC) return (BOOL)yellow.value();
    return ControlsTest::dialogProc(d, message, wParam, lParam);
}

// WM_CTLCOLOR from the dialog procedure colours the controls.
TEST_F(Dialogs, CtlColorBrush) {
    yellow = CreateSolidBrush(RGB(255, 255, 0));
    w16auto::setScript({[&] {
        HWND label = GetDlgItem(dialog, ID_SECONDLABEL);
        RECT rc;
        GetClientRect(label, &rc);
        EXPECT_EQ(w16auto::clientPixel(label, rc.right - 1, rc.bottom - 1) & 0xFFFFFF, 0x00FFFF00u);
        w16auto::key(VK_ESCAPE);
    }});
    EXPECT_EQ(DialogBox(instance, MAKEINTRESOURCE(kTabOrder), HWND(), yellowStatics), IDCANCEL);
    DeleteObject(yellow);
}

// ---- Dialog item functions --------------------------------------------------------------

struct IntCase {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
};

class ItemInt : public ControlsTest, public ::testing::WithParamInterface<IntCase> {};

// 0 and not translated for empty, non-numeric and out-of-range text;
// nothing above 65,535 wraps round.
TEST_P(ItemInt, Reads) {
    const IntCase& c = GetParam();
    run(kTabOrder, {[&] {
            SetDlgItemText(dialog, ID_FIRST, c.text);
            BOOL translated = 7;
            EXPECT_EQ(GetDlgItemInt(dialog, ID_FIRST, &translated, c.isSigned), c.value) << c.text;
            EXPECT_EQ(translated, c.translated) << c.text;
            EXPECT_EQ(GetDlgItemInt(dialog, ID_FIRST, nullptr, c.isSigned), c.value);
            w16auto::key(VK_ESCAPE);
        }});
}

const IntCase intCases[] = {
    {"", FALSE, 0, FALSE},         {"512", FALSE, 512, TRUE},
    {" 42 ", FALSE, 42, TRUE},     {"12a", FALSE, 0, FALSE},
    {"abc", FALSE, 0, FALSE},      {"65535", FALSE, 65535, TRUE},
    {"65536", FALSE, 0, FALSE},    {"70000", FALSE, 0, FALSE},
    {"32768", FALSE, 32768, TRUE}, {"-5", FALSE, 0, FALSE},
    {"-5", TRUE, 0xFFFB, TRUE},    {"32767", TRUE, 32767, TRUE},
    {"32768", TRUE, 0, FALSE},     {"-32768", TRUE, 0x8000, TRUE},
    {"-32769", TRUE, 0, FALSE},    {"99999999999999999999", FALSE, 0, FALSE},
    {"1 2", FALSE, 0, FALSE},      {"-", TRUE, 0, FALSE},
};
INSTANTIATE_TEST_SUITE_P(Texts, ItemInt, ::testing::ValuesIn(intCases));

TEST_F(Dialogs, ItemFunctions) {
    run(kTabOrder, {[&] {
            EXPECT_EQ(GetDlgCtrlID(item(ID_APPLY)), ID_APPLY);
            EXPECT_FALSE(GetDlgItem(dialog, 4321));
            EXPECT_EQ(GetDlgItemText(dialog, 4321, nullptr, 0), 0);
            char buffer[8] = "x";
            EXPECT_EQ(GetDlgItemText(dialog, 4321, buffer, sizeof buffer), 0);
            EXPECT_STREQ(buffer, "");
            SetDlgItemInt(dialog, ID_FIRST, 65535, FALSE);
            EXPECT_EQ(text(ID_FIRST), "65535");
            SetDlgItemInt(dialog, ID_FIRST, 0xFFFF, TRUE);
            EXPECT_EQ(text(ID_FIRST), "-1");
            EXPECT_EQ(GetDlgItemText(dialog, ID_FIRST, buffer, 2), 1);
            EXPECT_STREQ(buffer, "-");
            EXPECT_EQ(SendDlgItemMessage(dialog, 4321, WM_GETTEXTLENGTH, 0, 0), 0);
            CheckDlgButton(dialog, ID_R2, 1);
            EXPECT_EQ(IsDlgButtonChecked(dialog, ID_R2), 1u);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 4321), 0u);
            w16auto::key(VK_ESCAPE);
        }});
}

// The next tab stop and group item, with the edge cases Windows answers.
TEST_F(Dialogs, NextTabAndGroupItems) {
    run(kTabOrder, {[&] {
            EXPECT_EQ(GetNextDlgTabItem(dialog, HWND(), FALSE), item(ID_FIRST));
            EXPECT_FALSE(GetNextDlgTabItem(dialog, HWND(), TRUE));
            EXPECT_EQ(GetNextDlgTabItem(dialog, item(ID_APPLY), FALSE), item(ID_FIRST));
            EXPECT_EQ(GetNextDlgTabItem(dialog, item(ID_FIRST), TRUE), item(ID_APPLY));
            EXPECT_EQ(GetNextDlgTabItem(dialog, item(ID_SECONDLABEL), FALSE), item(ID_SECOND));
            EnableWindow(item(ID_SECOND), FALSE);
            EXPECT_EQ(GetNextDlgTabItem(dialog, item(ID_R1), FALSE), item(IDOK));
            EXPECT_EQ(GetNextDlgGroupItem(dialog, item(ID_R3), FALSE), item(ID_R1));
            EXPECT_EQ(GetNextDlgGroupItem(dialog, item(ID_R1), TRUE), item(ID_R3));
            EXPECT_EQ(GetNextDlgGroupItem(dialog, item(IDCANCEL), FALSE), item(ID_APPLY));
            ShowWindow(item(ID_R2), SW_HIDE);
            EXPECT_EQ(GetNextDlgGroupItem(dialog, item(ID_R1), FALSE), item(ID_R3));
            w16auto::key(VK_ESCAPE);
        }});
}

}  // namespace

// Menus and accelerators: commands that the menus may gray first, the menu
// bar by mouse and keyboard, and the system menu's Close.
#include "recorder.h"

// Sends keys and clicks to a window with a menu and checks which commands come out and which menu
// messages precede them. Input is queued first and acts only when a loop takes it, either the
// fixture's pump or runUntilIdle. An open menu runs a loop of its own inside that one, so later
// keys or script steps reach the menu and not the window. The tests then read the log, which SetUp
// clears once the window has settled.
class UserMenus : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        main = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(), 0, "TESTMENU");
        accel = LoadAccelerators(instance, "TESTACC");
        pump();
        clearLog();
    }
    // The program's message loop: accelerators first, as WinMain has it.
    void pump() {
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
            // A message taken as an accelerator must go no further, or the same key would also
            // reach the window as WM_KEYDOWN.
            if (TranslateAccelerator(main, accel, &m)) continue;
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Lists the logged command ids in order of arrival, whether they came from a menu or an
    // accelerator.
    std::vector<WPARAM> commands() const {
        std::vector<WPARAM> out;
        for (const Recorded& r : logged({WM_COMMAND})) out.push_back(r.wParam);
        return out;
    }
    HWND main;
    HACCEL accel;
};

TEST_F(UserMenus, AcceleratorTellsTheMenusFirst) {
    w16auto::key(VK_F12);
    pump();
    HMENU file = GetSubMenu(GetMenu(main), 0);
    // The menu messages name the popup that holds the command, which gives the program a chance to
    // gray the item before the command is sent.
    expectSequence({msgW(WM_INITMENU, main, GetMenu(main).value()), msgW(WM_INITMENUPOPUP, main, file.value()),
                    msgW(WM_COMMAND, main, CMD_SAVE)},
                   "F12");
    std::vector<Recorded> cmd = logged({WM_COMMAND});
    ASSERT_EQ(1u, cmd.size());
    EXPECT_EQ(1, HIWORD(cmd[0].lParam));  // from an accelerator
    // The low word is the position of the popup in the bar, and File is at 0.
    EXPECT_EQ(0, LOWORD(logged({WM_INITMENUPOPUP})[0].lParam));
}

// One key press with its modifiers and the single command it must produce.
struct AccelCase {
    const char* what;
    int vk;
    unsigned mods;
    WPARAM command;
};
// F12 alone means CMD_SAVE in the test above, but with Ctrl it means CMD_OPEN, so the modifiers
// must match as well as the key.
static const AccelCase accelCases[] = {
    {"Ctrl+F12", VK_F12, HOST_MOD_CTRL, CMD_OPEN},
    {"Ctrl+Insert", VK_INSERT, HOST_MOD_CTRL, CMD_COPY},
    {"Alt+F4", VK_F4, HOST_MOD_ALT, CMD_QUIT},
};

TEST_F(UserMenus, AcceleratorsByModifier) {
    for (const AccelCase& c : accelCases) {
        SCOPED_TRACE(c.what);
        // commands() reads the whole log, so results of the previous case have to go first.
        clearLog();
        w16auto::key(c.vk, c.mods);
        pump();
        EXPECT_EQ(std::vector<WPARAM>{c.command}, commands());
    }
}

TEST_F(UserMenus, GrayedItemGetsNoCommandButTheKeyIsEaten) {
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // Save is still enabled when F12 is pressed and is grayed only during the menu message, so
        // its state must be looked up after that message.
        if (m == WM_INITMENUPOPUP) EnableMenuItem(GetMenu(h), CMD_SAVE, MF_BYCOMMAND | MF_GRAYED);
        return false;
    };
    w16auto::key(VK_F12);
    pump();
    EXPECT_EQ(1, count(WM_INITMENUPOPUP));
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(0, count(WM_KEYDOWN));  // TranslateAccelerator took it
    EXPECT_EQ(MF_GRAYED, GetMenuState(GetMenu(main), CMD_SAVE, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(UserMenus, MouseOpensAPopupAndChoosesAnItem) {
    // "&File" is the first item of the bar; "&Open..." the first of its popup.
    // The menu runs its own loop: the second click is a step it waits for.
    HWND popup = HWND();
    RECT pr{};
    w16auto::setScript({[] { w16auto::clickScreen(12, 8); },
                        [&] {
                            // The popup exists only while the menu is open, so this step finds it
                            // and takes its position then.
                            for (HWND h : w16auto::topLevelWindows())
                                if (h != main) popup = h;
                            GetWindowRect(popup, &pr);
                            w16auto::clickScreen(pr.left + 20, pr.top + 1 + 9);
                        }});
    w16auto::runUntilIdle();
    ASSERT_TRUE(popup) << "the popup is a window of its own";
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU) - 1, pr.top);  // right under the bar's first line
    expectSequence({msg(WM_INITMENU), msg(WM_INITMENUPOPUP), msgW(WM_COMMAND, main, CMD_OPEN)}, "choosing Open");
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(0, LOWORD(logged({WM_COMMAND})[0].lParam));
    // Both halves of lParam are 0 for a menu choice, whereas an accelerator puts 1 in the high
    // word.
    EXPECT_EQ(0, HIWORD(logged({WM_COMMAND})[0].lParam));
}

TEST_F(UserMenus, BarItemsGrayedByPositionDoNotOpen) {
    HMENU bar = GetMenu(main);
    // Bar items that open popups have no command id of their own, so they can be reached only by
    // position.
    for (INT p = 0; p < GetMenuItemCount(bar); p++) EnableMenuItem(bar, (UINT)p, MF_BYPOSITION | MF_GRAYED);
    DrawMenuBar(main);
    w16auto::setScript({[] { w16auto::clickScreen(12, 8); }, [] { w16auto::clickScreen(300, 200); }});
    w16auto::runUntilIdle();
    EXPECT_EQ(0, count(WM_INITMENUPOPUP));
    EXPECT_EQ(1u, w16auto::topLevelWindows().size());
    EXPECT_TRUE(commands().empty());
}

TEST_F(UserMenus, KeyboardOpensTheBar) {
    w16auto::key(VK_MENU);  // Alt alone selects the bar
    w16auto::key(VK_DOWN);  // opens File with Open selected
    // Moves the selection from Open to Save, which Enter then chooses.
    w16auto::key(VK_DOWN);
    w16auto::key(VK_RETURN);
    pump();
    EXPECT_EQ(std::vector<WPARAM>{CMD_SAVE}, commands());
    clearLog();
    w16auto::key('E', HOST_MOD_ALT);  // Alt+E: the Edit popup
    w16auto::key('C');                // its Copy
    pump();
    EXPECT_EQ(std::vector<WPARAM>{CMD_COPY}, commands());
    clearLog();
    w16auto::key('H', HOST_MOD_ALT);
    w16auto::key('C');  // Contents is grayed: nothing, the menu stays
    w16auto::key(VK_ESCAPE);
    w16auto::key(VK_ESCAPE);
    pump();
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(1u, w16auto::topLevelWindows().size());
}

// A menu opened from the keyboard starts on its first item; the pointer
// resting where the second item appears (the host reports it again when the
// popup shows under it) changes nothing, a move onto it does.
TEST_F(UserMenus, OnlyAMovedPointerTakesTheKeyboardSelection) {
    const int x = 20, second = GetSystemMetrics(SM_CYMENU) - 1 + 1 + 18 + 9;
    struct Case {
        const char* what;
        int restingY;  // where the pointer rests before the menu opens
        WPARAM command;
    };
    static const Case cases[] = {{"resting there", second, CMD_OPEN}, {"moved there", 200, CMD_SAVE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w16auto::mouseMoveScreen(x, c.restingY);
        pump();
        clearLog();
        w16auto::key('F', HOST_MOD_ALT);
        w16auto::setScript({[&] {
            w16auto::mouseMoveScreen(x, second);
            w16auto::key(VK_RETURN);
        }});
        w16auto::runUntilIdle();
        EXPECT_EQ(std::vector<WPARAM>{c.command}, commands());
    }
}

// Alt held, F opens File; the host then gives the popup the keyboard,
// letting go of Alt on the main window and pressing it again on the popup.
// That is Alt held on: the menu stays open until S. A new press of Alt a
// while later still closes it.
TEST_F(UserMenus, AltHeldAsThePopupTakesTheKeyboardKeepsTheMenuOpen) {
    struct Case {
        const char* what;
        bool pressAgain;
        std::vector<WPARAM> commands;
    };
    static const Case cases[] = {{"held on", false, {CMD_SAVE}}, {"pressed again", true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        w16auto::keyDown(VK_MENU);
        w16auto::key('F', HOST_MOD_ALT);
        w16auto::setScript({[&] {
                                HWND popup = HWND();
                                for (HWND h : w16auto::topLevelWindows())
                                    if (h != main) popup = h;
                                ASSERT_TRUE(popup);
                                w16auto::keyUp(VK_MENU);
                                w16auto::hostFocus(main, false);
                                w16auto::hostFocus(popup, true);
                                w16auto::keyDown(VK_MENU);
                            },
                            [&] {
                                w16auto::keyUp(VK_MENU);
                                if (c.pressAgain) w16auto::key(VK_MENU);
                            },
                            [] { w16auto::key('S'); }});
        w16auto::runUntilIdle();
        EXPECT_EQ(c.commands, commands());
        EXPECT_EQ(1u, w16auto::topLevelWindows().size());
    }
}

TEST_F(UserMenus, CloseIsRefusedWhileGrayedAndBackAfterTheReset) {
    HMENU sys = GetSystemMenu(main, FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys, GetSystemMenu(main, FALSE));
    EnableMenuItem(sys, SC_CLOSE, MF_GRAYED);
    w16auto::closeWindow(main);
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);  // no accelerators: as a run's pump
    // The loop below leaves out TranslateAccelerator on purpose: pump() would turn Alt+F4 into
    // CMD_QUIT, and the system menu would never be asked.
    w16auto::key(VK_F4, HOST_MOD_ALT);
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    // One comes from closeWindow and one from Alt+F4. Both requests arrive, but the grayed Close
    // item keeps either from becoming WM_CLOSE.
    EXPECT_EQ(2, count(WM_SYSCOMMAND));
    EXPECT_EQ(0, count(WM_CLOSE));
    EXPECT_TRUE(IsWindow(main));
    // TRUE discards the changed menu and returns null, so the handle has to be fetched again
    // before the state is checked.
    EXPECT_FALSE(GetSystemMenu(main, TRUE));
    EXPECT_FALSE(GetMenuState(GetSystemMenu(main, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    w16auto::closeWindow(main);
    pump();
    EXPECT_EQ(1, count(WM_CLOSE));
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(UserMenus, MenuObjectsByCommandAndPosition) {
    HMENU bar = GetMenu(main);
    EXPECT_EQ(4, GetMenuItemCount(bar));
    HMENU help = GetSubMenu(bar, 3);
    EXPECT_EQ(3, GetMenuItemCount(help));
    EXPECT_EQ(MF_GRAYED, GetMenuState(bar, CMD_HELP, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(MF_SEPARATOR, GetMenuState(help, 1, MF_BYPOSITION) & MF_SEPARATOR);
    // EnableMenuItem and CheckMenuItem return the previous state, and -1 for an unknown id. A
    // search by command from the bar also looks inside the popups.
    EXPECT_EQ(MF_GRAYED, EnableMenuItem(bar, CMD_HELP, MF_ENABLED));
    EXPECT_EQ(MF_UNCHECKED, CheckMenuItem(bar, CMD_COPY, MF_CHECKED));
    EXPECT_EQ(MF_CHECKED, GetMenuState(bar, CMD_COPY, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(-1, EnableMenuItem(bar, 9999, MF_GRAYED));
    EXPECT_EQ((UINT)-1, GetMenuItemID(bar, 0));
    EXPECT_EQ(CMD_OPEN, GetMenuItemID(GetSubMenu(bar, 0), 0));
    char text[32];
    // The length leaves out the terminator: 8 for "&Open...", 1 for the tab and 8 for "Ctrl+F12"
    // make 17.
    EXPECT_EQ(17, GetMenuString(bar, CMD_OPEN, text, sizeof(text), MF_BYCOMMAND));
    EXPECT_STREQ("&Open...\tCtrl+F12", text);
}

TEST_F(UserMenus, AltSpaceOpensTheSystemMenu) {
    w16auto::key(VK_SPACE, HOST_MOD_ALT);
    w16auto::key('C');  // 閉じる(&C)
    pump();
    // The first WM_SYSCOMMAND opens the menu; choosing Close there sends the second, whose default
    // handling leads to WM_CLOSE.
    expectSequence({msgW(WM_SYSCOMMAND, main, SC_KEYMENU), msg(WM_INITMENUPOPUP, main),
                    msgW(WM_SYSCOMMAND, main, SC_CLOSE), msg(WM_CLOSE, main)},
                   "Alt+Space, C");
    EXPECT_EQ(1, HIWORD(logged({WM_INITMENUPOPUP})[0].lParam));  // the system menu
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(UserMenus, TrackPopupMenuPostsTheChosenCommand) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 501, "&First");
    AppendMenu(popup, MF_STRING, 502, "&Second");
    // The keys must be scripted beforehand, because TrackPopupMenu returns only when the menu is
    // closed. Nothing is selected at first, so the two Down keys reach the second item.
    w16auto::setScript({[] {
        w16auto::key(VK_DOWN);
        w16auto::key(VK_DOWN);
        w16auto::key(VK_RETURN);
    }});
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 50, 50, 0, main, nullptr));
    // The command was posted, not sent, so it isn't in the log until the queue is pumped.
    pump();
    EXPECT_EQ(std::vector<WPARAM>{502}, commands());
    // This menu belongs to no window, so nothing else would destroy it.
    DestroyMenu(popup);
}

// The trail byte of メ (0x81) has a lead byte's value: "&メ&X" shows as "メX",
// 24 pixels, and X is the mnemonic, underlined and typed.
TEST_F(UserMenus, MnemonicAfterADoubleByteCharacter) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 601, SJ("&メ&X"));
    int width = 0;
    std::vector<int> underlined;
    w16auto::setScript({[&] {
        HWND shown = HWND();
        for (HWND h : w16auto::topLevelWindows())
            if (h != main) shown = h;
        ASSERT_TRUE(shown);
        int height;
        std::vector<uint32_t> px = w16auto::windowPixels(shown, &width, &height);
        const int left = 1 + 16, row = 2 + 15;  // the label's left and its underline row
        for (int x = left; x < left + 32; x++)
            if (px[(size_t)(row * width + x)] != px[(size_t)(row * width + width - 4)]) underlined.push_back(x - left);
        w16auto::key('X');
    }});
    EXPECT_TRUE(TrackPopupMenu(popup, 0, 50, 50, 0, main, nullptr));
    pump();
    EXPECT_EQ(1 + 16 + 24 + 16 + 1, width);
    EXPECT_EQ((std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}), underlined);
    EXPECT_EQ(std::vector<WPARAM>{601}, commands());
    DestroyMenu(popup);
}

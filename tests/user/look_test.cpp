// The Windows 3.1 look, checked against the committed PNGs in golden/: a
// window with its menu bar and both scroll bars, a menu bar wrapped onto two
// lines, an open popup.
#include "golden.h"
#include "recorder.h"

class UserLook : public UserTest {
protected:
    static void expectPicture(HWND hwnd, const char* name) { golden::expectWindowMatches(hwnd, golden::file(name)); }
    HWND mainWindow(int width, int height);
};

// A white client with a grey box and a line of text, so the client edges show.
HWND UserLook::mainWindow(int width, int height) {
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT box{20, 20, 120, 70};
        FillRect(dc, &box, (HBRUSH)GetStockObject(LTGRAY_BRUSH));
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 24, 80, SJ("Kelvaro - 表示"), (INT)strlen(SJ("Kelvaro - 表示")));
        EndPaint(h, &ps);
        return true;
    };
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 40, 40, width, height, HWND(), 0,
                        "TESTMENU");
    // FALSE skips the redraw, as the bars are painted with the rest of the window later.
    SetScrollRange(w, SB_VERT, 0, 100, FALSE);
    SetScrollPos(w, SB_VERT, 30, FALSE);
    SetScrollRange(w, SB_HORZ, 0, 50, FALSE);
    return w;
}

TEST_F(UserLook, WindowWithMenuBarAndScrollBars) {
    HWND w = mainWindow(320, 220);
    EnableMenuItem(GetMenu(w), 2, MF_BYPOSITION | MF_GRAYED);
    // Changing an item's state doesn't repaint the bar, so it has to be asked for.
    DrawMenuBar(w);
    w16auto::runUntilIdle();
    expectPicture(w, "main_window");
}

TEST_F(UserLook, MenuBarWrappedInANarrowWindow) {
    HWND w = mainWindow(150, 160);
    w16auto::runUntilIdle();
    EXPECT_EQ(2, w16auto::menuBarLines(w));
    expectPicture(w, "narrow_window");
}

TEST_F(UserLook, OpenPopupWithHighlightHintsAndSeparator) {
    HWND w = mainWindow(320, 220);
    CheckMenuItem(GetMenu(w), CMD_SAVE, MF_CHECKED);
    EnableMenuItem(GetMenu(w), CMD_QUIT, MF_GRAYED);
    bool looked = false;
    // The first step opens the popup. The menu then waits in a loop of its own, which runs the
    // second step while the popup is still on screen.
    w16auto::setScript({[] {
                            w16auto::key(VK_MENU);
                            w16auto::key(VK_DOWN);  // File opens with its first item selected
                        },
                        [&] {
                            std::vector<HWND> tops = w16auto::topLevelWindows();
                            ASSERT_EQ(2u, tops.size());
                            // The order of the top-level windows isn't assumed: the popup is
                            // whichever one is not w.
                            expectPicture(tops[0] == w ? tops[1] : tops[0], "file_popup");
                            expectPicture(w, "main_window_menu_open");
                            // This is reached only if the count check above passed, because a
                            // failed ASSERT leaves the lambda early.
                            looked = true;
                            // The first Escape closes the popup, the second leaves the menu bar.
                            w16auto::key(VK_ESCAPE);
                            w16auto::key(VK_ESCAPE);
                        }});
    w16auto::runUntilIdle();
    EXPECT_TRUE(looked);
}

// Hints after a tab start in one column where the widest label ends; a hint
// after \a keeps to the right edge.
TEST_F(UserLook, PopupHintsInAColumnAndOnTheRight) {
    HWND w = mainWindow(320, 220);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "&Open\tCtrl+F12");
    AppendMenu(menu, MF_STRING, 2, "Save &as...\tF2");
    AppendMenu(menu, MF_STRING, 3, "&Help\aF1");
    AppendMenu(menu, MF_STRING, 4, "&Index\t\aShift+F1");
    bool looked = false;
    w16auto::setScript({[&] {
        std::vector<HWND> tops = w16auto::topLevelWindows();
        ASSERT_EQ(2u, tops.size());
        expectPicture(tops[0] == w ? tops[1] : tops[0], "popup_hint_columns");
        looked = true;
        w16auto::key(VK_ESCAPE);
    }});
    TrackPopupMenu(menu, 0, 60, 60, 0, w, nullptr);
    DestroyMenu(menu);
    EXPECT_TRUE(looked);
}

// Input: mouse messages and capture, double clicks, keys and characters,
// focus, cursors.
#include <functional>

#include "recorder.h"

using UserInput = UserTest;

TEST_F(UserInput, CaptureKeepsTheMouseAcrossTheWindowEdge) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150);
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_LBUTTONDOWN) SetCapture(h);
        if (m == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
    // Drains what creating the window queued, so that the log holds only the mouse input below.
    w16auto::runUntilIdle();
    clearLog();
    w16auto::mouseDown(w, 10, 10);
    w16auto::mouseMove(w, -30, 400);  // left of and below the window
    w16auto::mouseUp(w, -30, 400);
    w16auto::mouseMove(w, -40, 410);  // released: no longer ours
    w16auto::runUntilIdle();
    std::vector<Recorded> got = logged({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
    // The press, the captured move and the release. A fourth entry would mean that the move to
    // (-40, 410) still reached the window after ReleaseCapture.
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(WM_MOUSEMOVE, got[1].message);
    // A coordinate left of the client area is stored as a 16-bit word: -30 is 0xFFE2. Without the
    // cast to a signed INT it would read as 65506.
    EXPECT_EQ(-30, (INT)LOWORD(got[1].lParam));
    EXPECT_EQ(400, (INT)HIWORD(got[1].lParam));
    // wParam gives the buttons as they are after the event, so the move carries MK_LBUTTON and the
    // release below carries 0.
    EXPECT_EQ(MK_LBUTTON, got[1].wParam);
    EXPECT_EQ(WM_LBUTTONUP, got[2].message);
    EXPECT_EQ(0, got[2].wParam);
    EXPECT_FALSE(GetCapture());
}

TEST_F(UserInput, DoubleClicksOnlyForDoubleClickClasses) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    w16auto::runUntilIdle();
    clearLog();
    w16auto::doubleClick(w, 20, 20);
    w16auto::runUntilIdle();
    // The second press arrives as WM_LBUTTONDBLCLK in place of a WM_LBUTTONDOWN, so a handler that
    // counts presses must take both.
    expectSequence({msg(WM_LBUTTONDOWN), msg(WM_LBUTTONUP), msg(WM_LBUTTONDBLCLK), msg(WM_LBUTTONUP)},
                   "a double click");
    clearLog();
    // The clicks are separate script steps because time passes between steps; two clicks in one
    // step could pair up as a double click.
    w16auto::setScript({[&] { w16auto::click(w, 20, 20); }, [&] { w16auto::click(w, 20, 20); }});
    w16auto::runUntilIdle();  // a second apart: two single clicks
    EXPECT_EQ(0, count(WM_LBUTTONDBLCLK));
    EXPECT_EQ(2, count(WM_LBUTTONDOWN));
}

TEST_F(UserInput, KeysGoToTheFocusAndBecomeCharacters) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w, 3);
    // SetFocus returns the window that had the focus before, so this also checks that the new
    // top-level window had taken it.
    EXPECT_EQ(w, SetFocus(child));
    w16auto::runUntilIdle();
    clearLog();
    w16auto::key(VK_RETURN);
    w16auto::type("a\xE3\x81\x82");  // a hiragana A: two bytes in CP932
    w16auto::runUntilIdle();
    std::vector<Recorded> chars = logged({WM_CHAR});
    // One character from Enter, one for "a" and two for the hiragana, since WM_CHAR carries a
    // single CP932 byte at a time.
    ASSERT_EQ(4u, chars.size());
    EXPECT_EQ(child, chars[0].hwnd);
    EXPECT_EQ(0x0D, chars[0].wParam);
    EXPECT_EQ('a', chars[1].wParam);
    EXPECT_EQ(0x82, chars[2].wParam);  // lead byte first
    EXPECT_EQ(0xA0, chars[3].wParam);
    // Both belong to Enter: typed text brings characters but no key messages.
    std::vector<Recorded> keys = logged({WM_KEYDOWN, WM_KEYUP});
    ASSERT_EQ(2u, keys.size());
    // The low word is the repeat count, 1, and bits 16 to 23 are the scan code, 0x1C.
    EXPECT_EQ(0x1C0001, keys[0].lParam);                      // one press, scan code of Enter
    // The release adds bit 30 (the key was down before) and bit 31 (it is going up) to 0x1C0001.
    // The cast through int32_t keeps the sign if LPARAM is wider than 32 bits.
    EXPECT_EQ((LPARAM)(int32_t)0xC01C0001u, keys[1].lParam);  // released
}

// The host sends a key's text as an event of its own after the press. It is
// typed only when the press reaches TranslateMessage (a loop that uses the
// key up types nothing); text after no key press (an input method's, here
// after Shift) arrives either way.
TEST_F(UserInput, AKeysTextComesThroughTranslateMessage) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    w16auto::runUntilIdle();
    struct Case {
        const char* what;
        std::function<void()> input;
        bool translate;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"translated",
         [] { w16auto::press('A', "a"); },
         true,
         {msgW(WM_KEYDOWN, w, 'A'), msgW(WM_CHAR, w, 'a'), msgW(WM_KEYUP, w, 'A')}},
        {"used up", [] { w16auto::press('A', "a"); }, false, {msgW(WM_KEYDOWN, w, 'A'), msgW(WM_KEYUP, w, 'A')}},
        {"Alt makes its own",
         [] { w16auto::press('A', "a", HOST_MOD_ALT); },
         true,
         {msgW(WM_SYSKEYDOWN, w, 'A'), msgW(WM_SYSCHAR, w, 'a'), msgW(WM_SYSKEYUP, w, 'A')}},
        {"no key's",
         [] {
             w16auto::keyDown(VK_SHIFT);
             w16auto::type("B");
             w16auto::keyUp(VK_SHIFT);
         },
         false,
         {msgW(WM_KEYDOWN, w, VK_SHIFT), msgW(WM_CHAR, w, 'B'), msgW(WM_KEYUP, w, VK_SHIFT)}},
    };
    for (const Case& c : cases) {
        clearLog();
        c.input();
        MSG m;
        // The test runs its own loop because each case decides whether TranslateMessage is called.
        // The null window takes messages for every window of the program.
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
            if (c.translate) TranslateMessage(&m);
            DispatchMessage(&m);
        }
        expectSequence(c.expected, c.what);
        size_t chars = 0;
        // Characters are also counted on their own. "used up" expects 0 and the other cases 1, so
        // a character that comes twice, or comes though its press was never translated, fails
        // here.
        for (const Expected& e : c.expected) chars += e.message == WM_CHAR || e.message == WM_SYSCHAR;
        EXPECT_EQ(chars, logged({WM_CHAR, WM_SYSCHAR}).size()) << c.what;
    }
}

TEST_F(UserInput, AltKeysAreSystemKeys) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    w16auto::runUntilIdle();
    clearLog();
    w16auto::key('X', HOST_MOD_ALT);
    w16auto::runUntilIdle();
    // WM_KEYDOWN is in the filter only to show that it stays away: with Alt held, the press must
    // come as WM_SYSKEYDOWN alone.
    std::vector<Recorded> got = logged({WM_SYSKEYDOWN, WM_SYSCHAR, WM_KEYDOWN});
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(WM_SYSKEYDOWN, got[0].message);
    // Bit 29 is set when Alt is down during the press.
    EXPECT_TRUE(got[0].lParam & (1L << 29));
    EXPECT_EQ(WM_SYSCHAR, got[1].message);
    EXPECT_EQ('x', got[1].wParam);
    EXPECT_EQ(1, w16auto::beepCount());  // no menu bar to take the mnemonic
    EXPECT_EQ(w, GetActiveWindow());
}

TEST_F(UserInput, FocusMovesWithKillBeforeSet) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    HWND a = makeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, w, 1);
    HWND b = makeWindow(WS_CHILD | WS_VISIBLE, 30, 0, 20, 20, w, 2);
    SetFocus(a);
    clearLog();
    EXPECT_EQ(a, SetFocus(b));
    // Each wParam names the other window: the loser is told who gains the focus, the gainer who
    // lost it. No message loop runs before this check, so both messages must arrive within
    // SetFocus itself.
    expectSequence({msgW(WM_KILLFOCUS, a, b.value()), msgW(WM_SETFOCUS, b, a.value())}, "focus a to b");
    DestroyWindow(b);
    EXPECT_EQ(w, GetFocus());  // to the parent of what went away
}

// Switching to another program deactivates the active window and takes the
// focus; coming back gives both back. Focus moving between the program's
// own windows is no switch at all.
TEST_F(UserInput, AnotherProgramTakingTheKeyboardDeactivates) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    HWND c = makeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, w, 1);
    HWND other = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 150);
    SetActiveWindow(w);
    SetFocus(c);
    w16auto::runUntilIdle();
    clearLog();
    // Loss and gain are reported in one step, so the program is not left idle without the keyboard
    // in between. The next script reports the loss alone, and that counts as a switch.
    w16auto::setScript({[&] {
        w16auto::hostFocus(w, false);
        w16auto::hostFocus(other, true);
    }});
    w16auto::runUntilIdle();
    EXPECT_EQ(0, count(WM_ACTIVATEAPP));
    EXPECT_EQ(other, GetActiveWindow());

    // The first part left the other window active, so the starting state is set up again before
    // the log is cleared.
    SetActiveWindow(w);
    SetFocus(c);
    clearLog();
    w16auto::setScript({[&] { w16auto::hostFocus(w, false); }});
    w16auto::runUntilIdle();
    // The active window is deactivated first, then both top-level windows hear WM_ACTIVATEAPP, and
    // the focus goes last. WM_KILLFOCUS carries 0 because no window of this program gains the
    // focus.
    expectSequence({msgW(WM_NCACTIVATE, w, FALSE), msgW(WM_ACTIVATE, w, WA_INACTIVE), msgW(WM_ACTIVATEAPP, w, FALSE),
                    msgW(WM_ACTIVATEAPP, other, FALSE), msgW(WM_KILLFOCUS, c, 0)},
                   "switching away");
    EXPECT_FALSE(GetActiveWindow());
    EXPECT_FALSE(GetFocus());

    clearLog();
    w16auto::setScript({[&] { w16auto::hostFocus(w, true); }});
    w16auto::runUntilIdle();
    // On the way back WM_ACTIVATEAPP comes before the activation. WM_SETFOCUS is expected on w,
    // the window being activated, although c had the focus before the switch.
    expectSequence({msgW(WM_ACTIVATEAPP, w, TRUE), msgW(WM_ACTIVATEAPP, other, TRUE), msgW(WM_NCACTIVATE, w, TRUE),
                    msgW(WM_ACTIVATE, w, WA_ACTIVE), msg(WM_SETFOCUS, w)},
                   "coming back");
    EXPECT_EQ(w, GetActiveWindow());
}

TEST_F(UserInput, ClassCursorComesBackOnTheNextMove) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    w16auto::mouseMove(w, 5, 5);
    w16auto::runUntilIdle();
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_CROSS), w16auto::currentCursor());
    SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
    // ShowCursor returns a display count that starts at 0, and the cursor shows while it is 0 or
    // more. The calls give 1, 0 and -1, which hides it, then 0, which shows it again.
    EXPECT_EQ(1, ShowCursor(TRUE));
    EXPECT_EQ(0, ShowCursor(FALSE));
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_FALSE(w16auto::cursorShownByHost());
    EXPECT_EQ(0, ShowCursor(TRUE));
    EXPECT_TRUE(w16auto::cursorShownByHost());
    // Hiding and showing leaves the shape alone; only the mouse move below replaces the cursor
    // that SetCursor chose.
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_WAIT), w16auto::currentCursor());
    w16auto::mouseMove(w, 6, 6);
    w16auto::runUntilIdle();
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_CROSS), w16auto::currentCursor());
    // Loading the same system cursor twice gives the same handle, which the comparisons above
    // depend on.
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_WAIT), LoadCursor(HINSTANCE(), IDC_WAIT));
}

TEST_F(UserInput, DisabledWindowsGetNoInput) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w, 3);
    EnableWindow(child, FALSE);
    w16auto::runUntilIdle();
    clearLog();
    w16auto::click(w, 20, 20);  // on the disabled child: the parent hears it
    w16auto::runUntilIdle();
    // The point (20, 20) lies inside the child, which covers 10 to 60 both ways, so without
    // EnableWindow the click would be the child's.
    EXPECT_EQ(0, count(WM_LBUTTONDOWN, child));
    EXPECT_EQ(1, count(WM_LBUTTONDOWN, w));
    EnableWindow(w, FALSE);
    clearLog();
    // This point is outside the child, so only w itself could take the click.
    w16auto::click(w, 100, 100);
    w16auto::key(VK_SPACE);
    w16auto::runUntilIdle();
    EXPECT_EQ(0, count(WM_LBUTTONDOWN));
    // Both kinds of key message are counted, because Windows sends keys as WM_SYSKEYDOWN to the
    // active window when no window has the focus.
    EXPECT_EQ(0, count(WM_KEYDOWN) + count(WM_SYSKEYDOWN));
}

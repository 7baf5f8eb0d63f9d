// Windows: creation and destruction sequences, geometry, attributes and
// defined results for handles that name no window.
#include "recorder.h"

using UserWindows = UserTest;

TEST_F(UserWindows, CreationSendsCreateWithParamsThenSizeAndMove) {
    // The address is what gets compared, so the value 42 plays no part.
    static int param = 42;
    void* seen = nullptr;
    handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
        if (m == WM_CREATE) seen = ((CREATESTRUCT*)l)->lpCreateParams;
        return false;
    };
    HWND w =
        CreateWindow("REC", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 100, HWND(), HMENU(), instance, &param);
    ASSERT_TRUE(w);
    EXPECT_EQ(&param, seen);
    // Messages not named here may come in between without failing the check. Each entry names the
    // window, so the same message to another window does not match.
    expectSequence({msg(WM_NCCREATE, w), msg(WM_CREATE, w), msg(WM_SIZE, w), msg(WM_MOVE, w), msg(WM_SHOWWINDOW, w),
                    msg(WM_ACTIVATE, w), msg(WM_SETFOCUS, w)},
                   "creating a visible window");
    EXPECT_EQ(w, GetActiveWindow());
    EXPECT_EQ(w, GetFocus());
}

TEST_F(UserWindows, WindowDestroyedDuringCreateMakesCreateWindowFail) {
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        // SendMessage returns after the close has been handled, so the window is already gone when
        // WM_CREATE returns to the creation code.
        if (m == WM_CREATE) SendMessage(h, WM_CLOSE, 0, 0);
        return false;
    };
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    EXPECT_FALSE(w);
    ASSERT_GE(count(WM_CREATE), 1);
    // CreateWindow returned null, so the handle comes from the first recorded message. The
    // assertion before it makes sure that the log is not empty.
    HWND made = log.front().hwnd;
    EXPECT_FALSE(IsWindow(made));
    expectSequence({msg(WM_CLOSE), msg(WM_DESTROY), msg(WM_NCDESTROY)}, "closing inside WM_CREATE");
}

TEST_F(UserWindows, CreateRefusedWithMinusOne) {
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
        // Returning true makes the -1 the answer to WM_CREATE; every other message goes on to its
        // normal handling.
        if (m != WM_CREATE) return false;
        *r = -1;
        return true;
    };
    EXPECT_FALSE(makeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100));
    // A refused window has already had WM_NCCREATE, so it still gets its one WM_NCDESTROY.
    EXPECT_EQ(1, count(WM_NCDESTROY));
}

TEST_F(UserWindows, DestroyOrderParentFirstThenChildrenFreedFirst) {
    HWND parent = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, 7);
    clearLog();
    EXPECT_TRUE(DestroyWindow(parent));
    // WM_DESTROY goes down from parent to child, and WM_NCDESTROY comes back up from child to
    // parent. A parent can therefore still reach its children in WM_DESTROY, but not in its own
    // WM_NCDESTROY.
    expectSequence(
        {msg(WM_DESTROY, parent), msg(WM_DESTROY, child), msg(WM_NCDESTROY, child), msg(WM_NCDESTROY, parent)},
        "destroying a parent");
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(UserWindows, ReentrantDestructionAndStaleHandlesHaveDefinedResults) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    // Starts as TRUE so that the FALSE expected later proves the nested call was made and refused.
    BOOL inner = TRUE;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_DESTROY) inner = DestroyWindow(h);
        if (m == WM_NCDESTROY) {
            EXPECT_TRUE(IsWindow(h));  // still a window while it hears of its end
        }
        return false;
    };
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(inner);
    EXPECT_EQ(1, count(WM_DESTROY, w));
    // Everything about the stale handle answers "nothing" and nothing crashes.
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(0, SendMessage(w, WM_USER, 1, 2));
    EXPECT_FALSE(PostMessage(w, WM_USER, 1, 2));
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    // The rectangle starts non-empty, so an empty one afterwards shows that the call wrote to it
    // even for a stale handle.
    RECT r{1, 2, 3, 4};
    GetClientRect(w, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_FALSE(GetDC(w));
    EXPECT_FALSE(GetMenu(w));
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    SetScrollRange(w, SB_VERT, 0, 10, TRUE);
    EXPECT_EQ(0, GetScrollPos(w, SB_VERT));
    // A handle of another kind in disguise names nothing either.
    EXPECT_FALSE(IsWindow(HWND(0x1234)));
    // The same number wrapped as a menu handle must not be taken for a menu.
    EXPECT_FALSE(GetSubMenu(HMENU(w.value()), 0));
}

TEST_F(UserWindows, DestroyedWhileItsProcedureRunsStaysSafe) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    bool after = false;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_USER) return false;
        DestroyWindow(h);
        // Checked inside the handler, as the window has to stop existing at once and not when its
        // procedure returns.
        after = !IsWindow(h);
        SetWindowText(h, "gone");  // ignored
        return true;
    };
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_TRUE(after);
}

TEST_F(UserWindows, GeometryFollowsTheHostDrawnFrame) {
    EXPECT_EQ(0, GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(0, GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(0, GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
    int menu = GetSystemMetrics(SM_CYMENU);
    // With frame and caption metrics of 0, the menu bar is the one part outside the client area.
    // Adding its height to 424 leaves a client area of exactly 512 x 424, whose origin lies at y =
    // 40 + menu.
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 30, 40, 512, 424 + menu, HWND(), 0, "TESTMENU");
    RECT wr, cr;
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    EXPECT_EQ(30, wr.left);
    EXPECT_EQ(40, wr.top);
    EXPECT_EQ(512, cr.right);
    EXPECT_EQ(424, cr.bottom);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(30, p.x);
    EXPECT_EQ(40 + menu, p.y);
    ScreenToClient(w, &p);
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(0, p.y);
    w16auto::setDesktopSize(800, 600);
    EXPECT_EQ(800, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(800, GetSystemMetrics(SM_CXMAXTRACK));
    // The window goes with this session, so `w` is not used below. A new session is started at
    // once, which also leaves one running when the test body ends.
    W16EndSession();  // the chosen size holds for its session only
    ASSERT_EQ(0, W16StartSession(W16_HOST_HEADLESS));
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(768, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(UserWindows, DefaultPositionAndChildCoordinates) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, 0, 300, 200);
    HWND c = makeWindow(WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 30, 100, 50, w, 5);
    RECT cr;
    GetClientRect(c, &cr);
    EXPECT_EQ(98, cr.right);  // the border takes a pixel each side
    EXPECT_EQ(48, cr.bottom);
    // The default position is not known in advance, so the child is measured against its parent's
    // client origin: 20 + 1 and 30 + 1 for the border give 21 and 31.
    POINT p{0, 0};
    ClientToScreen(c, &p);
    POINT q{0, 0};
    ClientToScreen(w, &q);
    EXPECT_EQ(q.x + 21, p.x);
    EXPECT_EQ(q.y + 31, p.y);
    EXPECT_EQ(5, GetWindowWord(c, GWW_ID));
    EXPECT_EQ(w, GetParent(c));
    EXPECT_TRUE(IsChild(w, c));
    EXPECT_EQ(c, GetWindow(w, GW_CHILD));
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_CHILD);
}

TEST_F(UserWindows, TitlesReachTheHostAsUtf8) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    SetWindowText(w, SJ("Kelvaro - (無題)"));
    EXPECT_EQ(SJ("Kelvaro - (無題)"), w16auto::windowText(w));
    EXPECT_EQ("Kelvaro - (無題)", w16auto::hostTitle(w));
    // Room for 11 bytes and the terminator, which "Kelvaro - (" fills exactly: 7 for the name, 3
    // for the dash and its spaces, 1 for the parenthesis.
    char buf[12];
    // A double-byte character that does not fit whole is left out.
    EXPECT_EQ(11, GetWindowText(w, buf, 12));
    EXPECT_EQ(std::string(SJ("Kelvaro - (")), buf);
    // The length counts bytes and not characters: 11 + 2 x 2 + 1 = 16.
    EXPECT_EQ((INT)strlen(SJ("Kelvaro - (無題)")), GetWindowTextLength(w));
}

TEST_F(UserWindows, EnableAndShowStates) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    clearLog();
    // EnableWindow returns whether the window was disabled before the call, hence FALSE here and
    // TRUE for the second call. ShowWindow below likewise returns whether the window was visible.
    EXPECT_FALSE(EnableWindow(w, FALSE));
    EXPECT_FALSE(IsWindowEnabled(w));
    EXPECT_TRUE(EnableWindow(w, TRUE));
    EXPECT_EQ(2, count(WM_ENABLE));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_FALSE(w16auto::hostWindowShown(w));
    ShowWindow(w, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(1024, r.right - r.left);
    // The width of 100 from before maximizing has to be remembered, although the window was hidden
    // in between.
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(100, r.right - r.left);
}

// A window asked for larger than the screen is made no larger than its
// maximum tracking size (its surface too), whichever call sizes it; plain
// popups are left as asked, and a window may set its own limit.
TEST_F(UserWindows, SizesStopAtTheMaximumTrackingSize) {
    EXPECT_EQ(1024, GetSystemMetrics(SM_CXMAXTRACK));
    EXPECT_EQ(768, GetSystemMetrics(SM_CYMAXTRACK));
    struct Case {
        const char* what;
        DWORD style;
        int width, height;  // the size expected for 2065 x 1315
        bool ownLimit;      // answers WM_GETMINMAXINFO with 400 x 300
    };
    static const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 1024, 768, false},
        {"sizing popup", WS_POPUP | WS_THICKFRAME, 1024, 768, false},
        {"plain popup", WS_POPUP | WS_CAPTION, 2065, 1315, false},
        {"own limit", WS_OVERLAPPEDWINDOW, 400, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CREATESTRUCT seen{};
        handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
            if (m == WM_CREATE) seen = *(CREATESTRUCT*)l;
            // The limit is written into the caller's structure, and returning false still lets the
            // message take its normal course.
            if (m == WM_GETMINMAXINFO && c.ownLimit) ((MINMAXINFO*)l)->ptMaxTrackSize = POINT{400, 300};
            return false;
        };
        clearLog();
        HWND w = makeWindow(c.style, 0, 0, 2065, 1315);
        ASSERT_TRUE(w);
        EXPECT_EQ(c.width, seen.cx);
        EXPECT_EQ(c.height, seen.cy);
        int width = 0, height = 0;
        w16auto::windowPixels(w, &width, &height);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        // The limits are asked for before WM_NCCREATE, which is why the CREATESTRUCT seen in
        // WM_CREATE already holds the reduced size. The plain popup, recognised by its width of
        // 2065, is left out of this check.
        if (c.width != 2065) expectSequence({msg(WM_GETMINMAXINFO, w), msg(WM_NCCREATE, w)}, "limits first");
        // Shrinking first makes the next call a real change of size, so the limit is tested on
        // growing and not on a window already at its maximum.
        MoveWindow(w, 10, 10, 100, 100, FALSE);
        MoveWindow(w, 10, 10, 3000, 3000, FALSE);
        RECT r;
        GetWindowRect(w, &r);
        // The plain popup takes the 3000 asked for; the others stop at their limit, 1024 or 400.
        EXPECT_EQ(c.width == 2065 ? 3000 : c.width, r.right - r.left);
        SetWindowPos(w, HWND(), 0, 0, 2065, 1315, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(w, &r);
        EXPECT_EQ(c.height, r.bottom - r.top);
        // The handler refers to this round's `seen` and `c`, so the window has to go before they
        // do.
        DestroyWindow(w);
    }
}

TEST_F(UserWindows, DestroyedWhileAskedForItsLimitsMakesCreateWindowFail) {
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_GETMINMAXINFO) DestroyWindow(h);
        return false;
    };
    EXPECT_FALSE(makeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 100, 100));
    // The limits are asked for before creation proper, so a window destroyed at that point never
    // gets WM_CREATE.
    EXPECT_EQ(0, count(WM_CREATE));
}

TEST_F(UserWindows, TheUserResizingTheFrameSizesTheWindow) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 150);
    // Takes the messages and the first paint of creation out of the way, so the counts below
    // belong to the resize alone.
    w16auto::runUntilIdle();
    clearLog();
    w16auto::resizeWindow(w, 250, 120);
    w16auto::runUntilIdle();
    std::vector<Recorded> sizes = logged({WM_SIZE});
    ASSERT_EQ(1u, sizes.size());
    // The vertical scroll bar takes 17 of the 250 pixels, so WM_SIZE reports a client area of 233
    // x 120, width in the low word and height in the high word. The window rectangle keeps the
    // full 250.
    EXPECT_EQ(MAKELPARAM(250 - 17, 120), sizes[0].lParam);
    EXPECT_EQ(1, count(WM_PAINT, w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(250, r.right - r.left);
}

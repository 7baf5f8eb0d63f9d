// The non-client area: window scroll bars (ranges that hide and show them,
// the WM_SIZE that follows, mouse tracking) and the menu bar's lines.
#include "recorder.h"

using UserScrollBars = UserTest;
using UserMenuBar = UserTest;

static const int kBar = 17;

static SIZE clientOf(HWND w) {
    RECT r;
    GetClientRect(w, &r);
    return SIZE{r.right, r.bottom};
}

TEST_F(UserScrollBars, EmptyRangeHidesTheBarAndSendsSizeBeforeReturning) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 300, 200);
    EXPECT_EQ(300 - kBar, clientOf(w).cx);  // bars start shown with the range 0 to 100
    EXPECT_EQ(200 - kBar, clientOf(w).cy);
    clearLog();
    SetScrollRange(w, SB_VERT, 0, 0, FALSE);
    ASSERT_EQ(1, count(WM_SIZE));
    EXPECT_EQ(MAKELPARAM(300, 200 - kBar), logged({WM_SIZE})[0].lParam);
    EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
    SetScrollRange(w, SB_VERT, 0, 0, TRUE);  // already hidden: nothing changes
    EXPECT_EQ(1, count(WM_SIZE));
    SetScrollRange(w, SB_VERT, 0, 40, FALSE);
    EXPECT_EQ(2, count(WM_SIZE));
    EXPECT_EQ(300 - kBar, clientOf(w).cx);
    EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
}

// The viewer's way: its WM_SIZE sets the ranges, which may send WM_SIZE again.
TEST_F(UserScrollBars, RangesSetInsideSizeNestAndSettle) {
    const int picture = 350;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_SIZE) return false;
        SIZE c = clientOf(h);
        SetScrollRange(h, SB_VERT, 0, (INT)std::max(0, picture - c.cy), FALSE);
        c = clientOf(h);
        SetScrollRange(h, SB_HORZ, 0, (INT)std::max(0, picture - c.cx), FALSE);
        return true;
    };
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 0, 0, 400, 400);
    EXPECT_EQ(400, clientOf(w).cx);  // the picture fits: both bars went away
    EXPECT_EQ(400, clientOf(w).cy);
    MoveWindow(w, 0, 0, 360, 340, TRUE);  // too low: a vertical bar, which makes a horizontal one needed
    EXPECT_EQ(360 - kBar, clientOf(w).cx);
    EXPECT_EQ(340 - kBar, clientOf(w).cy);
    INT lo, hi;
    GetScrollRange(w, SB_VERT, &lo, &hi);
    EXPECT_EQ(picture - (340 - kBar), hi);
    GetScrollRange(w, SB_HORZ, &lo, &hi);
    EXPECT_EQ(picture - (360 - kBar), hi);
}

TEST_F(UserScrollBars, PositionIsKeptInsideTheRange) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 200);
    SetScrollRange(w, SB_VERT, 10, 50, FALSE);
    EXPECT_EQ(10, GetScrollPos(w, SB_VERT));
    EXPECT_EQ(10, SetScrollPos(w, SB_VERT, 99, TRUE));
    EXPECT_EQ(50, GetScrollPos(w, SB_VERT));
    SetScrollRange(w, SB_VERT, 0, 20, FALSE);
    EXPECT_EQ(20, GetScrollPos(w, SB_VERT));
}

struct BarClick {
    const char* what;
    int y;  // in the bar, from the window's top (client height 183)
    WPARAM code;
};
static const BarClick barClicks[] = {
    {"up arrow", 5, SB_LINEUP},
    {"down arrow", 178, SB_LINEDOWN},
    {"page below the thumb", 120, SB_PAGEDOWN},
    {"page above the thumb", 40, SB_PAGEUP},
};

// A tool whose windows nobody sees leaves their frames unpainted: what was
// drawn over the frame stays, while the calls answer as they always do.
TEST_F(UserScrollBars, FramesLeftUnpaintedKeepWhatWasDrawnThere) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 200);
    HMENU menu = CreateMenu();
    AppendMenu(menu, MF_STRING, 1, "&File");
    SetMenu(w, menu);
    SetScrollRange(w, SB_VERT, 0, 100, TRUE);
    w16auto::runUntilIdle();
    w16auto::leaveFramesUnpainted(true);
    HDC dc = GetWindowDC(w);
    PatBlt(dc, 0, 0, 200, 200, BLACKNESS);
    ReleaseDC(w, dc);
    std::vector<uint32_t> black = w16auto::windowPixels(w, nullptr, nullptr);
    EXPECT_EQ(0, SetScrollPos(w, SB_VERT, 90, TRUE));
    SetScrollRange(w, SB_VERT, 0, 50, TRUE);
    EXPECT_EQ(50, GetScrollPos(w, SB_VERT));
    ModifyMenu(menu, 1, MF_BYCOMMAND | MF_STRING, 1, "&Edit");
    DrawMenuBar(w);
    EXPECT_EQ(0, SendMessage(w, WM_NCPAINT, 1, 0));
    EXPECT_EQ(black, w16auto::windowPixels(w, nullptr, nullptr));
    w16auto::leaveFramesUnpainted(false);
    SendMessage(w, WM_NCPAINT, 1, 0);
    EXPECT_NE(black, w16auto::windowPixels(w, nullptr, nullptr)) << "the frame is painted again";
}

TEST_F(UserScrollBars, ClicksOnArrowsAndPagesScroll) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 183);
    SetScrollRange(w, SB_VERT, 0, 100, FALSE);
    SetScrollPos(w, SB_VERT, 50, FALSE);
    for (const BarClick& c : barClicks) {
        SCOPED_TRACE(c.what);
        clearLog();
        w16auto::clickScreen(200 - kBar / 2, c.y);
        w16auto::runUntilIdle();
        expectSequence({msgW(WM_VSCROLL, w, c.code), msgW(WM_VSCROLL, w, SB_ENDSCROLL)}, c.what);
    }
}

TEST_F(UserScrollBars, HeldArrowRepeatsUntilReleased) {
    makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 183);
    w16auto::runUntilIdle();
    clearLog();
    w16auto::setScript({[] { w16auto::mouseDownScreen(200 - kBar / 2, 178); }});
    w16auto::wait(1000);  // 400 ms before the first repeat, then every 50 ms
    w16auto::addStep([] { w16auto::mouseUpScreen(200 - kBar / 2, 178); });
    w16auto::runUntilIdle();
    int lines = 0;
    for (const Recorded& r : logged({WM_VSCROLL})) lines += r.wParam == SB_LINEDOWN;
    EXPECT_EQ(1 + 13, lines);
    EXPECT_EQ(SB_ENDSCROLL, logged({WM_VSCROLL}).back().wParam);
}

TEST_F(UserScrollBars, ThumbDragTracksThenSetsThePosition) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 200, 217);
    SetScrollRange(w, SB_VERT, 0, 100, FALSE);
    clearLog();
    // Track of 217 - 2 * 17 = 183 pixels, thumb 17: 166 pixels for 100 steps.
    int x = 200 - kBar / 2;
    w16auto::mouseDownScreen(x, 17 + 8);
    w16auto::mouseMoveScreen(x, 17 + 8 + 83);
    w16auto::mouseMoveScreen(x + 60, 17 + 8 + 500);  // far below: the thumb stops at the end
    w16auto::mouseUpScreen(x + 60, 17 + 8 + 500);
    w16auto::runUntilIdle();
    std::vector<Recorded> got = logged({WM_VSCROLL});
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(SB_THUMBTRACK, got[0].wParam);
    EXPECT_EQ(50, LOWORD(got[0].lParam));
    EXPECT_EQ(SB_THUMBTRACK, got[1].wParam);
    EXPECT_EQ(100, LOWORD(got[1].lParam));
    EXPECT_EQ(SB_THUMBPOSITION, got[2].wParam);
    EXPECT_EQ(100, LOWORD(got[2].lParam));
    EXPECT_EQ(SB_ENDSCROLL, got[3].wParam);
    EXPECT_EQ(0, GetScrollPos(w, SB_VERT));  // the window moves it itself, or it stays
}

TEST_F(UserMenuBar, OneLineWhenWideTwoWhenNarrow) {
    const int line = GetSystemMetrics(SM_CYMENU) - 1;
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(), 0, "TESTMENU");
    EXPECT_EQ(1, w16auto::menuBarLines(w));
    EXPECT_EQ(300 - GetSystemMetrics(SM_CYMENU), clientOf(w).cy);
    clearLog();
    MoveWindow(w, 0, 0, 120, 300, TRUE);
    EXPECT_EQ(2, w16auto::menuBarLines(w));
    EXPECT_EQ(300 - 2 * line - 1, clientOf(w).cy);
    ASSERT_EQ(1, count(WM_SIZE));
    EXPECT_EQ(MAKELPARAM(120, 300 - 2 * line - 1), logged({WM_SIZE})[0].lParam);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(2 * line + 1, p.y);
}

// The program's fitting: the first size assumes one menu line; the client
// area tells how much the wrapped bar took, and a second size makes up for it.
TEST_F(UserMenuBar, FittingAWindowToAClientSizeWithAWrappedBar) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 100, 100, HWND(), 0, "TESTMENU");
    int width = 140, height = 212 + GetSystemMetrics(SM_CYMENU);
    MoveWindow(w, 10, 10, width, height, FALSE);
    SIZE c = clientOf(w);
    EXPECT_LT(c.cy, 212);
    MoveWindow(w, 10, 10, width + 140 - c.cx, height + 212 - c.cy, FALSE);
    EXPECT_EQ(140, clientOf(w).cx);
    EXPECT_EQ(212, clientOf(w).cy);
}

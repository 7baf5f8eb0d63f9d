// Painting: update rectangles, erasing, DCs clipped to what a window owns,
// ScrollWindow and repainting on size changes.
#include "gdi/surface.h"
#include "recorder.h"

class UserPaint : public UserTest {
protected:
    static void fill(HWND hwnd, const RECT& r, COLORREF c) {
        HDC dc = GetDC(hwnd);
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(hwnd, dc);
    }
    // Rows of 0x0000yy for row yy, drawn through a client DC.
    static void stripes(HWND hwnd, int width, int height) {
        for (int y = 0; y < height; y++) fill(hwnd, RECT{0, (INT)y, (INT)width, (INT)(y + 1)}, RGB(0, 0, y));
    }
};

TEST_F(UserPaint, UpdateRectanglesGatherAndBeginPaintTakesThem) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    RECT seen{};
    BOOL fErase = TRUE;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_ERASEBKGND) {
            *r = 0;  // not erased: BeginPaint says so
            return true;
        }
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        seen = ps.rcPaint;
        fErase = ps.fErase;
        EndPaint(h, &ps);
        return true;
    };
    w16auto::runUntilIdle();
    RECT a{10, 10, 20, 20}, b{50, 5, 60, 30};
    InvalidateRect(w, &a, TRUE);
    InvalidateRect(w, &b, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    RECT both{10, 5, 60, 30};
    EXPECT_TRUE(EqualRect(&u, &both));
    UpdateWindow(w);  // paints at once
    EXPECT_EQ(10, seen.left);
    EXPECT_EQ(5, seen.top);
    EXPECT_EQ(60, seen.right);
    EXPECT_EQ(30, seen.bottom);
    EXPECT_TRUE(fErase);
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    RECT all{0, 0, 200, 150};
    InvalidateRect(w, &all, FALSE);
    RECT top{0, 0, 200, 100};
    ValidateRect(w, &top);  // cuts the update along a whole side
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(100, u.top);
}

TEST_F(UserPaint, DCsAreClippedToTheWindowAndItsParent) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, HWND(), 0, "TESTMENU");
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 150, 100, 100, 100, w, 1);  // half outside its parent
    w16auto::runUntilIdle();
    uint32_t bar = w16auto::windowPixels(w, nullptr, nullptr)[2 * 200 + 199];
    fill(child, RECT{-500, -500, 500, 500}, RGB(255, 0, 0));
    EXPECT_EQ(0xFF0000u, w16auto::clientPixel(w, 160, 110));
    EXPECT_EQ(0xFFFFFFu, w16auto::clientPixel(w, 149, 110));  // left of the child
    int width, height;
    std::vector<uint32_t> px = w16auto::windowPixels(w, &width, &height);
    EXPECT_EQ(bar, px[2 * 200 + 199]);  // the menu bar is not the client's
    fill(w, RECT{-500, -500, 500, 500}, RGB(0, 255, 0));
    EXPECT_EQ(0x00FF00u, w16auto::clientPixel(w, 160, 110));  // no WS_CLIPCHILDREN: over the child
    EXPECT_EQ(bar, w16auto::windowPixels(w, nullptr, nullptr)[2 * 200 + 199]);
}

// Released DCs are kept for the next GetDC: whatever the last user changed
// must not reach the next one, and the handle it had names nothing meanwhile.
TEST_F(UserPaint, AReusedDCStartsFresh) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, w, 1);
    w16auto::runUntilIdle();
    const int liveDcs = W16GdiLiveObjects(W16_OBJ_DC);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HDC dc = GetDC(w);
    SelectObject(dc, red);
    SetTextColor(dc, RGB(0, 255, 0));
    SetROP2(dc, R2_NOT);
    SetViewportOrg(dc, 30, 30);
    SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 5, 5);
    ReleaseDC(w, dc);
    EXPECT_EQ(liveDcs, W16GdiLiveObjects(W16_OBJ_DC));
    EXPECT_EQ(0, SetROP2(dc, R2_COPYPEN));  // the released handle
    EXPECT_TRUE(DeleteObject(red));         // no longer selected anywhere
    HDC again = GetDC(child);
    EXPECT_EQ(HBRUSH(GetStockObject(WHITE_BRUSH)), SelectObject(again, GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(RGB(0, 0, 0), GetTextColor(again));
    EXPECT_EQ(R2_COPYPEN, GetROP2(again));
    RECT box;
    GetClipBox(again, &box);
    EXPECT_EQ(40, box.right);  // the child's whole client, from its own origin
    EXPECT_EQ(40, box.bottom);
    ReleaseDC(child, again);
}

// A DC handed out again for the same area keeps the clip it had made, so
// that clip must follow the window, never the last user's own clipping.
TEST_F(UserPaint, AReusedDCClipsToItsWindowAsItIsNow) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    w16auto::runUntilIdle();
    RECT client, box;
    GetClientRect(w, &client);
    HDC dc = GetDC(w);
    IntersectClipRect(dc, 0, 0, 5, 5);  // no SaveDC: the DC comes back holding the stock objects
    ReleaseDC(w, dc);
    dc = GetDC(w);
    GetClipBox(dc, &box);
    EXPECT_TRUE(EqualRect(&box, &client));
    ReleaseDC(w, dc);
    MoveWindow(w, 0, 0, 300, 250, TRUE);
    w16auto::runUntilIdle();
    GetClientRect(w, &client);
    dc = GetDC(w);
    GetClipBox(dc, &box);
    EXPECT_TRUE(EqualRect(&box, &client));
    ReleaseDC(w, dc);
}

// An update made while a window is hidden is painted once the window shows,
// however it comes to be shown.
TEST_F(UserPaint, UpdateOfAHiddenWindowIsPaintedWhenItShows) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 200, 150);
    int paints = 0;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_PAINT) return false;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        paints++;
        return true;
    };
    InvalidateRect(w, nullptr, TRUE);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));  // hidden: nothing to paint
    SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_VISIBLE);
    ASSERT_TRUE(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_REMOVE));
    DispatchMessage(&m);
    EXPECT_EQ(1, paints);
    EXPECT_FALSE(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(UserPaint, ClipChildrenKeepsTheParentOffItsChildren) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 200, 150);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 50, 50, 40, 40, w, 1);
    w16auto::runUntilIdle();
    fill(child, RECT{0, 0, 40, 40}, RGB(255, 0, 0));
    fill(w, RECT{0, 0, 200, 150}, RGB(0, 0, 255));
    EXPECT_EQ(0xFF0000u, w16auto::clientPixel(w, 60, 60));
    EXPECT_EQ(0x0000FFu, w16auto::clientPixel(w, 10, 10));
}

TEST_F(UserPaint, ScrollWindowMovesPixelsAndInvalidatesWhatItUncovers) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80);
    w16auto::runUntilIdle();
    stripes(w, 100, 80);
    ScrollWindow(w, 0, -10, nullptr, nullptr);
    EXPECT_EQ(10u, w16auto::clientPixel(w, 5, 0));  // row 10 moved up to row 0
    EXPECT_EQ(69u, w16auto::clientPixel(w, 5, 59));
    RECT u;
    ASSERT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(70, u.top);
    EXPECT_EQ(80, u.bottom);
    EXPECT_EQ(0, u.left);
    EXPECT_EQ(100, u.right);
    ValidateRect(w, nullptr);
    ScrollWindow(w, 7, 0, nullptr, nullptr);
    EXPECT_EQ(15u, w16auto::clientPixel(w, 50, 5));
    GetUpdateRect(w, &u, FALSE);
    EXPECT_EQ(0, u.left);
    EXPECT_EQ(7, u.right);
}

TEST_F(UserPaint, ClassStylesDecideWhatASizeChangeRepaints) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = recordProc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "REDRAW";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND plain = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80);
    HWND redraw =
        CreateWindow("REDRAW", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80, HWND(), HMENU(), instance, nullptr);
    w16auto::runUntilIdle();
    MoveWindow(plain, 0, 0, 130, 80, TRUE);
    MoveWindow(redraw, 0, 0, 130, 80, TRUE);
    RECT u;
    GetUpdateRect(plain, &u, FALSE);
    EXPECT_EQ(100, u.left);  // only what is new
    GetUpdateRect(redraw, &u, FALSE);
    EXPECT_EQ(0, u.left);  // all of it
    MoveWindow(plain, 10, 10, 130, 80, FALSE);
    clearLog();
    w16auto::runUntilIdle();
    EXPECT_EQ(2, count(WM_PAINT));
}

TEST_F(UserPaint, CaretInvertsBlinksAndHidesWhilePainting) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80);
    SetFocus(w);
    w16auto::runUntilIdle();
    CreateCaret(w, HBITMAP(), 2, 16);
    SetCaretPos(10, 10);
    EXPECT_EQ(0xFFFFFFu, w16auto::clientPixel(w, 10, 10));  // hidden until shown
    ShowCaret(w);
    EXPECT_EQ(0x000000u, w16auto::clientPixel(w, 11, 25));
    EXPECT_EQ(0xFFFFFFu, w16auto::clientPixel(w, 12, 10));
    w16auto::wait(500);
    w16auto::runUntilIdle();
    EXPECT_EQ(0xFFFFFFu, w16auto::clientPixel(w, 10, 10));  // blinked off
    w16auto::wait(500);
    w16auto::runUntilIdle();
    EXPECT_EQ(0x000000u, w16auto::clientPixel(w, 10, 10));
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);  // erased under the caret, which comes back whole afterwards
    EXPECT_EQ(0x000000u, w16auto::clientPixel(w, 10, 10));
    HideCaret(w);
    EXPECT_EQ(0xFFFFFFu, w16auto::clientPixel(w, 10, 10));
    DestroyCaret();
}

// On a palette display, a window that realizes a new palette makes every
// top-level window hear of it, itself included (it tells by wParam).
TEST_F(UserPaint, RealizingAPaletteTellsEveryWindow) {
    gdiResetDisplay(8);
    HWND a = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 80);
    HWND b = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 100, 80);
    SetActiveWindow(a);
    w16auto::runUntilIdle();
    clearLog();
    LOGPALETTE lp{0x300, 1, {{12, 34, 56, 0}}};
    HPALETTE palette = CreatePalette(&lp);
    HDC dc = GetDC(a);
    SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(1, RealizePalette(dc));
    ReleaseDC(a, dc);
    w16auto::runUntilIdle();
    expectSequence({msgW(WM_PALETTECHANGED, HWND(), a.value()), msgW(WM_PALETTECHANGED, HWND(), a.value())},
                   "palette changed");
    EXPECT_EQ(1, count(WM_PALETTECHANGED, b));
    DestroyWindow(a);
    DestroyWindow(b);
    DeleteObject(palette);
    gdiResetDisplay(24);
}

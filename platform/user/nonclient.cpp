// The non-client area the layer draws itself: a child's border, the menu
// bar and the window scroll bars; its layout and hit testing.
#include <algorithm>

#include "user/user_internal.h"

// Works out where a window's border, menu bar, scroll bars and client area lie, and uses that
// layout for both hit testing and painting. userNcLayout starts from the outer size and takes off
// the border, then the menu bar, then the scroll bars; what remains is the client rectangle. Its
// rectangles are relative to the window's top-left corner, so userHitTest first converts the
// screen point.
bool userHasMenuBar(UserWindow* w) {
    return w && !(w->style & WS_CHILD) && !w->menuPopup && userMenu(w->menu);
}

// WS_BORDER is a frame of the layer's own on children and on the popups the
// host leaves undecorated (drop-down lists); the host frames the others.
static bool hasBorder(UserWindow* w) {
    if (!(w->style & WS_BORDER) || w->menuPopup) return false;
    // WS_CAPTION is two bits, one of them WS_BORDER, which is already set here. Comparing the
    // whole mask is needed, since a plain nonzero test would take every bordered popup for a
    // captioned one.
    return (w->style & WS_CHILD) || ((w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION);
}

static bool barShown(UserWindow* w, int bar) {
    DWORD style = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    return (w->style & style) && w->scroll[bar].shown;
}

static void layoutMenuBar(UserWindow* w, UserNcLayout& l, RECT& r) {
    if (!userHasMenuBar(w)) return;
    UserMeasureDC measure;
    l.menuLines = userLayoutMenuBar(w->menu, measure.dc, std::max(0, r.right - r.left));
    int h = l.menuLines * USER_MENU_LINE + 1;
    // A window too short for its menu gets a cut-off bar and a client area of zero height, not a
    // negative one.
    l.menuBar = RECT{r.left, r.top, r.right, (INT)std::min<int>(r.bottom, r.top + h)};
    r.top = l.menuBar.bottom;
}

// A bordered child's bars lie over its border, as Windows 3.1 draws them.
static void layoutScrollBars(UserWindow* w, UserNcLayout& l, RECT& r, const RECT& outer) {
    bool v = barShown(w, SB_VERT), h = barShown(w, SB_HORZ);
    const int s = USER_SCROLL_SIZE;
    RECT edge = hasBorder(w) ? outer : r;
    if (v) l.vscroll = RECT{(INT)std::max<int>(edge.left, edge.right - s), edge.top, edge.right, edge.bottom};
    if (h) l.hscroll = RECT{edge.left, (INT)std::max<int>(edge.top, edge.bottom - s), edge.right, edge.bottom};
    if (v && h) {
        // With both bars shown, each gives up the shared square. If s were 16, a borderless 100 by
        // 80 child would get a vertical bar at x 84 to 100, y 0 to 64, a horizontal one at x 0 to
        // 84, y 64 to 80, and the corner between them.
        l.vscroll.bottom = l.hscroll.top;
        l.hscroll.right = l.vscroll.left;
        l.corner = RECT{l.vscroll.left, l.hscroll.top, edge.right, edge.bottom};
    }
    if (v) r.right = std::max(r.left, std::min(r.right, l.vscroll.left));
    if (h) r.bottom = std::max(r.top, std::min(r.bottom, l.hscroll.top));
}

UserNcLayout userNcLayout(UserWindow* w, int width, int height) {
    UserNcLayout l;
    RECT outer{0, 0, (INT)std::max(0, width), (INT)std::max(0, height)};
    RECT r = outer;
    if (hasBorder(w)) InflateRect(&r, -1, -1);
    // Shrinking a window under two pixels wide turns the rectangle inside out: width 1 gives left
    // 1 and right 0, which becomes an empty 1 to 1.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    layoutMenuBar(w, l, r);
    layoutScrollBars(w, l, r, outer);
    l.client = r;
    return l;
}

static bool inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int userHitTest(UserWindow* w, POINT screen) {
    POINT o = userScreenOrigin(w);
    POINT p{(INT)(screen.x - o.x), (INT)(screen.y - o.y)};
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return HTNOWHERE;
    if (inside(w->client, p)) return HTCLIENT;
    UserNcLayout l = userNcLayout(w, width, height);
    if (inside(l.menuBar, p)) return HTMENU;
    if (inside(l.vscroll, p)) return HTVSCROLL;
    if (inside(l.hscroll, p)) return HTHSCROLL;
    if (inside(l.corner, p)) return HTNOWHERE;
    return hasBorder(w) ? HTBORDER : HTNOWHERE;
}

static bool framesUnseen = false;

void userSetFramesUnseen(bool unseen) {
    framesUnseen = unseen;
}

bool userFramesUnseen(void) {
    return framesUnseen;
}

void userPaintNonClient(UserWindow* w) {
    if (!userIsVisible(w)) return;
    // Cleared even when frames are unseen, so the window does not stay queued for WM_NCPAINT. A
    // hidden window returns earlier and keeps its flag.
    w->ncDirty = false;
    if (framesUnseen) return;
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    UserNcLayout l = userNcLayout(w, width, height);
    HDC dc = userGetDC(w, true, nullptr, false);
    if (!dc) return;
    if (hasBorder(w)) paintFrame(dc, RECT{0, 0, (INT)width, (INT)height}, GetSysColor(COLOR_WINDOWFRAME));
    if (!IsRectEmpty(&l.menuBar)) userDrawMenuBar(w, dc, l.menuBar, userMenuBarHilite(w));
    userDrawWindowScrollBars(w, dc, l);
    if (!IsRectEmpty(&l.corner)) paintFill(dc, l.corner, COLOR_BTNFACE);
    userReleaseDC(w, dc);
}

// Window positions: showing, moving and sizing, rectangles and coordinates.
#include <algorithm>

#include "host/host.h"
#include "user/user_internal.h"

// ---- Coordinates ---------------------------------------------------------------------

POINT userWindowOrigin(UserWindow* w) {
    UserWindow* parent = (w->style & WS_CHILD) ? userParent(w) : nullptr;
    // Positions here are relative to the surface of the top-level window, so that window starts at
    // (0,0) wherever it stands on the screen.
    if (!parent) return POINT{0, 0};
    POINT o = userClientOrigin(parent);
    return POINT{(INT)(o.x + w->rect.left), (INT)(o.y + w->rect.top)};
}

POINT userClientOrigin(UserWindow* w) {
    POINT o = userWindowOrigin(w);
    // This and userWindowOrigin call each other up the tree. If the top-level client area starts
    // at (4,42), a child at (10,20) has its origin at (14,62); if its own client area starts at
    // (2,2), that lies at (16,64).
    return POINT{(INT)(o.x + w->client.left), (INT)(o.y + w->client.top)};
}

POINT userScreenOrigin(UserWindow* w) {
    UserWindow* top = userTopLevel(w);
    POINT o = userWindowOrigin(w);
    // The top-level rectangle is in screen coordinates, so adding it turns a surface position into
    // a screen one. With that window at (100,50), surface point (14,62) becomes (114,112).
    return POINT{(INT)(o.x + top->rect.left), (INT)(o.y + top->rect.top)};
}

static RECT offsetRect(RECT r, POINT o) {
    return RECT{(INT)(r.left + o.x), (INT)(r.top + o.y), (INT)(r.right + o.x), (INT)(r.bottom + o.y)};
}

static RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet would come out inverted, so they collapse to an empty one: 0 to
    // 10 against 20 to 30 gives left 20 and right 20.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

RECT userClientInSurface(UserWindow* w) {
    RECT r = offsetRect(RECT{0, 0, (INT)rectWidth(w->client), (INT)rectHeight(w->client)}, userClientOrigin(w));
    // The client area is cut to that of each ancestor in turn, so a child reaching past its parent
    // keeps just the part inside. The loop ends once the window that was not a child has been
    // applied.
    for (UserWindow* p = userParent(w); p && (w->style & WS_CHILD); w = p, p = userParent(p)) {
        RECT pc = offsetRect(RECT{0, 0, (INT)rectWidth(p->client), (INT)rectHeight(p->client)}, userClientOrigin(p));
        r = intersect(r, pc);
    }
    return r;
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    UserWindow* w = userWindow(hwnd);
    if (!rect) return;
    // An invalid handle gives an empty rectangle, so the caller never reads what was in there
    // before.
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    POINT o = userScreenOrigin(w);
    *rect = RECT{o.x, o.y, (INT)(o.x + rectWidth(w->rect)), (INT)(o.y + rectHeight(w->rect))};
}

void GetClientRect(HWND hwnd, RECT* rect) {
    UserWindow* w = userWindow(hwnd);
    if (!rect) return;
    *rect = w ? RECT{0, 0, (INT)rectWidth(w->client), (INT)rectHeight(w->client)} : RECT{0, 0, 0, 0};
}

static POINT clientScreenOrigin(UserWindow* w) {
    POINT o = userScreenOrigin(w);
    // Both conversions use this one origin, which makes ScreenToClient the exact reverse of
    // ClientToScreen.
    return POINT{(INT)(o.x + w->client.left), (INT)(o.y + w->client.top)};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    UserWindow* w = userWindow(hwnd);
    if (!w || !point) return;
    POINT o = clientScreenOrigin(w);
    point->x = (INT)(point->x + o.x);
    point->y = (INT)(point->y + o.y);
}

void ScreenToClient(HWND hwnd, POINT* point) {
    UserWindow* w = userWindow(hwnd);
    if (!w || !point) return;
    POINT o = clientScreenOrigin(w);
    point->x = (INT)(point->x - o.x);
    point->y = (INT)(point->y - o.y);
}

// ---- Layout and size changes ---------------------------------------------------------

bool userLayoutClient(UserWindow* w) {
    UserNcLayout l = userNcLayout(w, rectWidth(w->rect), rectHeight(w->rect));
    // The comparison has to come before the new client area is stored. Callers use the result to
    // decide whether to repaint and send WM_SIZE.
    bool changed = !EqualRect(&l.client, &w->client);
    w->client = l.client;
    w->menuLines = l.menuLines;
    return changed;
}

static WPARAM sizeKind(UserWindow* w) {
    // If both bits are set, minimized is reported.
    if (w->style & WS_MINIMIZE) return SIZE_MINIMIZED;
    if (w->style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

static void sendSize(UserWindow* w) {
    userSend(w, WM_SIZE, sizeKind(w), MAKELPARAM((WORD)rectWidth(w->client), (WORD)rectHeight(w->client)));
}

// After the client area changed from `oldClient`: repaints all of it when
// its origin moved or the class asks for it, else only what is new.
static void invalidateAfterResize(UserWindow* w, const RECT& oldClient) {
    int ow = rectWidth(oldClient), oh = rectHeight(oldClient);
    int nw = rectWidth(w->client), nh = rectHeight(w->client);
    UINT cs = w->cls->wc.style;
    // When the client origin moves, the pixels already drawn no longer line up with it, so nothing
    // can be kept. The class styles force the same for a change of width or height.
    bool whole = oldClient.left != w->client.left || oldClient.top != w->client.top ||
                 ((cs & CS_HREDRAW) && ow != nw) || ((cs & CS_VREDRAW) && oh != nh);
    if (whole) {
        userInvalidate(w, nullptr, true);
        return;
    }
    if (nw > ow) {
        // Growing from 100 by 80 to 120 by 90 marks a right strip from x 100 to 120 over the full
        // new height, then a bottom strip from y 80 to 90 over the full new width. Shrinking marks
        // nothing.
        RECT r{(INT)ow, 0, (INT)nw, (INT)nh};
        userInvalidate(w, &r, true);
    }
    if (nh > oh) {
        RECT r{0, (INT)oh, (INT)nw, (INT)nh};
        userInvalidate(w, &r, true);
    }
}

void userFrameChanged(UserWindow* w) {
    // userLayoutClient overwrites the client area, so the old one is copied for the comparison
    // that follows.
    RECT oldClient = w->client;
    // The frame is repainted even if the client area turns out unchanged; only the client repaint
    // and WM_SIZE depend on that.
    userSetNcDirty(w);
    if (!userLayoutClient(w)) return;
    invalidateAfterResize(w, oldClient);
    sendSize(w);
}

static void moveHost(UserWindow* w) {
    // While hostChange is set the host is not told of the new rectangle.
    if (!w->host || !hostCurrent() || w->hostChange) return;
    hostCurrent()->moveWindow(w->host, w->rect.left, w->rect.top, std::max(1, rectWidth(w->rect)),
                              std::max(1, rectHeight(w->rect)));
}

static void invalidateParentArea(UserWindow* w, const RECT& oldRect) {
    UserWindow* parent = userParent(w);
    if (!parent || !(w->style & WS_VISIBLE)) return;
    // The old rectangle lies in the parent's client area and uncovers what was beneath; the window
    // itself is then repainted at its new place.
    userInvalidate(parent, &oldRect, true);
    userInvalidate(w, nullptr, true);
    userSetNcDirty(w);
}

// WM_MOVE reports the client origin: on the screen, or in the parent's client area.
static POINT clientPosInParent(UserWindow* w) {
    return POINT{(INT)(w->rect.left + w->client.left), (INT)(w->rect.top + w->client.top)};
}

void userSetWindowRect(UserWindow* w, const RECT& rect, bool repaint) {
    // The old rectangles are kept before anything is changed, because the steps below decide by
    // comparing them with the new ones.
    RECT oldRect = w->rect, oldClient = w->client;
    POINT oldPos = clientPosInParent(w);
    bool sized = rectWidth(rect) != rectWidth(oldRect) || rectHeight(rect) != rectHeight(oldRect);
    w->rect = rect;
    if (!(w->style & WS_CHILD)) {
        moveHost(w);
        // A pure move keeps the surface, since its contents do not depend on where the window
        // stands. For the same reason a top-level window that only moves is not invalidated below.
        if (sized) userSurfaceCreate(w);
    }
    // The client area depends on the size, so it is laid out after the new rectangle is stored and
    // before any message reports it.
    bool clientChanged = userLayoutClient(w);
    if (sized || clientChanged) userSetNcDirty(w);
    if (repaint && (w->style & WS_CHILD) && !EqualRect(&oldRect, &rect))
        invalidateParentArea(w, oldRect);
    else if (repaint && (sized || clientChanged))
        invalidateAfterResize(w, oldClient);
    POINT pos = clientPosInParent(w);
    // The client origin is compared, not the window's corner, so a change of layout that shifts
    // the client area sends WM_MOVE as well.
    if (pos.x != oldPos.x || pos.y != oldPos.y) userSend(w, WM_MOVE, 0, MAKELPARAM((WORD)pos.x, (WORD)pos.y));
    if (!w->dead &&
        (rectWidth(w->client) != rectWidth(oldClient) || rectHeight(w->client) != rectHeight(oldClient) || sized))
        sendSize(w);
}

// A top-level window the program sizes stays within its maximum tracking size.
static bool limitRequest(UserWindow* w, INT* cx, INT* cy) {
    // Children have no tracking limits, and their requested size goes through unchanged.
    if (w->style & WS_CHILD) return true;
    userLock(w);
    userLimitSize(w, cx, cy);
    // The limit can involve a message to the program, which may destroy the window. The answer is
    // read before unlocking, as userUnlock may free w.
    bool alive = !w->dead;
    userUnlock(w);
    return alive;
}

BOOL MoveWindow(HWND hwnd, INT x, INT y, INT cx, INT cy, BOOL repaint) {
    UserWindow* w = userWindow(hwnd);
    if (!w || !limitRequest(w, &cx, &cy)) return FALSE;
    // A negative width or height is taken as zero.
    RECT r{x, y, (INT)(x + std::max<int>(0, cx)), (INT)(y + std::max<int>(0, cy))};
    userSetWindowRect(w, r, repaint != 0);
    return TRUE;
}

static void raiseInSiblings(UserWindow* w) {
    UserWindow* parent = (w->style & WS_CHILD) ? userParent(w) : nullptr;
    if (!parent) {
        userRaiseTopLevel(w);
        return;
    }
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), w->hwnd), list.end());
    // The front of the list is the top of the z-order. Children are reordered without telling the
    // host, which knows only the top-level windows.
    list.insert(list.begin(), w->hwnd);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return FALSE;
    if (!(flags & SWP_NOSIZE) && !limitRequest(w, &cx, &cy)) return FALSE;
    RECT r = w->rect;
    // Moving keeps the size and sizing keeps the corner. From (10,10,110,60), a move to (30,20)
    // gives (30,20,130,70), and a size of 50 by 40 then gives (30,20,80,60).
    if (!(flags & SWP_NOMOVE)) r = RECT{x, y, (INT)(x + rectWidth(r)), (INT)(y + rectHeight(r))};
    if (!(flags & SWP_NOSIZE))
        r.right = (INT)(r.left + std::max<int>(0, cx)), r.bottom = (INT)(r.top + std::max<int>(0, cy));
    if (!(flags & SWP_NOZORDER) && insertAfter == HWND_TOP) raiseInSiblings(w);
    // A request that changes neither position nor size sends no WM_MOVE or WM_SIZE and repaints
    // nothing.
    if (!EqualRect(&r, &w->rect)) userSetWindowRect(w, r, !(flags & SWP_NOREDRAW));
    if (w->dead) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

void BringWindowToTop(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return;
    raiseInSiblings(w);
}

// ---- Showing -----------------------------------------------------------------------

static void invalidateTree(UserWindow* w) {
    // Only visible children are followed. A hidden one is invalidated by showNow when its own turn
    // comes.
    userInvalidate(w, nullptr, true);
    userSetNcDirty(w);
    for (HWND c : w->children)
        if (UserWindow* cw = userWindow(c))
            if (cw->style & WS_VISIBLE) invalidateTree(cw);
}

static void showNow(UserWindow* w) {
    if (w->style & WS_VISIBLE) return;
    userSend(w, WM_SHOWWINDOW, TRUE, 0);
    // WM_SHOWWINDOW goes out before the style changes, and its handler may destroy the window. The
    // lock taken in ShowWindow keeps w readable for this test.
    if (w->dead) return;
    w->style |= WS_VISIBLE;
    if (w->host && hostCurrent()) hostCurrent()->showWindow(w->host, true);
    invalidateTree(w);
    // A window with a host window has its full rectangle marked, frame included, so the host gets
    // a complete picture.
    if (w->host) userMarkDirty(w, RECT{0, 0, (INT)rectWidth(w->rect), (INT)rectHeight(w->rect)});
}

static void hideNow(UserWindow* w) {
    if (!(w->style & WS_VISIBLE)) return;
    userSend(w, WM_SHOWWINDOW, FALSE, 0);
    if (w->dead) return;
    // The bit is cleared first, so the parent repaints the area as uncovered.
    w->style &= ~WS_VISIBLE;
    if (w->host && hostCurrent()) hostCurrent()->showWindow(w->host, false);
    if (UserWindow* parent = userParent(w)) {
        RECT r = w->rect;
        userInvalidate(parent, &r, true);
    }
    userWindowGone(w);
}

static void setHostState(UserWindow* w, int state) {
    if (w->host && hostCurrent()) hostCurrent()->setWindowState(w->host, state);
}

static void restore(UserWindow* w) {
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        // The window manager may have maximized it on its own: that ends too.
        setHostState(w, HOST_STATE_NORMAL);
        return;
    }
    bool wasMax = (w->style & WS_MAXIMIZE) != 0;
    // The bits are cleared before the size is set, because sizeKind reads them and WM_SIZE must
    // report a restored window. Minimizing left w->rect alone, so only a maximized window has to
    // be moved back.
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    setHostState(w, HOST_STATE_NORMAL);
    if (wasMax)
        userSetWindowRect(w, w->restore, true);
    else
        sendSize(w);
}

static void saveRestoreRect(UserWindow* w) {
    // Only a normal window's rectangle is saved. If a maximized window is then minimized, the
    // earlier normal rectangle survives.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->restore = w->rect;
}

static void maximize(UserWindow* w) {
    if (w->style & WS_MAXIMIZE) return;
    saveRestoreRect(w);
    w->style &= ~WS_MINIMIZE;
    w->style |= WS_MAXIMIZE;
    setHostState(w, HOST_STATE_MAXIMIZED);
    // The program is asked for its limits here and may destroy the window while answering, hence
    // the check that follows.
    MINMAXINFO info = userMinMaxInfo(w);
    if (w->dead) return;
    POINT at = info.ptMaxPosition, size = info.ptMaxSize;
    userSetWindowRect(w, RECT{at.x, at.y, (INT)(at.x + size.x), (INT)(at.y + size.y)}, true);
}

static void minimize(UserWindow* w) {
    if (w->style & WS_MINIMIZE) return;
    saveRestoreRect(w);
    w->style &= ~WS_MAXIMIZE;
    w->style |= WS_MINIMIZE;
    setHostState(w, HOST_STATE_MINIMIZED);
    // Only the state changes; the rectangle stays as it was, so WM_SIZE reports the minimized kind
    // with the old client size.
    sendSize(w);
}

static bool activates(INT command) {
    // These commands show, minimize or hide without making the window active; any other command
    // activates it if it is top-level.
    return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
           command != SW_MINIMIZE && command != SW_HIDE;
}

BOOL ShowWindow(HWND hwnd, INT command) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return FALSE;
    // The result is the window's own earlier visibility; hidden ancestors do not count.
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    userLock(w);
    switch (command) {
    case SW_HIDE: hideNow(w); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // The state is set before showing, so a hidden window appears in its final form rather
        // than changing after it is visible.
        minimize(w);
        showNow(w);
        break;
    case SW_SHOWMAXIMIZED:
        maximize(w);
        showNow(w);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        restore(w);
        showNow(w);
        break;
    default: showNow(w); break;
    }
    bool top = !(w->style & WS_CHILD) && !w->menuPopup;
    // The handlers may have destroyed or hidden the window, so both are checked again. Children
    // and menu popups are never activated here.
    if (!w->dead && top && activates(command) && (w->style & WS_VISIBLE)) userActivate(w, false);
    if (!w->dead && top && command == SW_MINIMIZE && userActive() == w->hwnd) userWindowGone(w);
    userUnlock(w);
    return wasVisible;
}

BOOL IsIconic(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// ---- Windows at a point ----------------------------------------------------------------

static bool contains(const RECT& r, POINT p) {
    // The right and bottom edges lie outside: a width from 0 to 10 includes 0 and 9 but not 10.
    // Adjacent windows thus never both claim a point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Disabled children are passed over, so their parent gets the mouse.
static UserWindow* childAt(UserWindow* w, POINT screen) {
    POINT co = clientScreenOrigin(w);
    POINT local{(INT)(screen.x - co.x), (INT)(screen.y - co.y)};
    RECT client{0, 0, (INT)rectWidth(w->client), (INT)rectHeight(w->client)};
    // A point on the frame, outside the client area, belongs to the window itself, so its children
    // are not tried.
    if (!contains(client, local)) return w;
    for (HWND h : w->children) {
        UserWindow* c = userWindow(h);
        // Child rectangles are relative to this client area, so the local point is compared. The
        // list runs from the top of the z-order, which lets the uppermost match win.
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !contains(c->rect, local)) continue;
        // A group box or a static lets the mouse through to what lies beneath it.
        if ((INT)userSend(c, WM_NCHITTEST, 0, MAKELPARAM((WORD)screen.x, (WORD)screen.y)) == HTTRANSPARENT) continue;
        // The screen point is passed on, as each level works out its own local position from it.
        return childAt(c, screen);
    }
    return w;
}

UserWindow* userWindowFromScreen(POINT screen, int* hit) {
    for (HWND h : userTopLevelWindows()) {
        UserWindow* t = userWindow(h);
        // Top-level rectangles are already in screen coordinates and need no conversion. Disabled
        // top-level windows are not skipped, unlike disabled children.
        if (!t || !(t->style & WS_VISIBLE) || !contains(t->rect, screen)) continue;
        UserWindow* w = childAt(t, screen);
        // The hit code is for the innermost window found, not for the top-level one.
        if (hit) *hit = userHitTest(w, screen);
        return w;
    }
    if (hit) *hit = HTNOWHERE;
    return nullptr;
}

HWND WindowFromPoint(POINT point) {
    UserWindow* w = userWindowFromScreen(point, nullptr);
    return w ? w->hwnd : HWND();
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    UserWindow* w = userWindow(parent);
    if (!w) return HWND();
    RECT client{0, 0, (INT)rectWidth(w->client), (INT)rectHeight(w->client)};
    if (!contains(client, point)) return HWND();
    for (HWND h : w->children) {
        UserWindow* c = userWindow(h);
        // The point is in the parent's client coordinates and only direct children are tried.
        // Unlike childAt, this also finds hidden and disabled ones. The parent is returned if none
        // matches, and a null handle for a point outside its client area.
        if (c && contains(c->rect, point)) return h;
    }
    return parent;
}

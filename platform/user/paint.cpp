// Painting: update rectangles, WM_PAINT order, BeginPaint and EndPaint,
// window DCs over the top-level surface, ScrollWindow.
#include <algorithm>
#include <cstdlib>

#include "gdi/surface.h"
#include "user/user_internal.h"

// Keeps the area of each window that needs repainting and hands out DCs that draw on the top-level
// window's surface. userInvalidate merges damage into one rectangle per window and passes it down
// to visible children; BeginPaint takes that rectangle as its clip and clears it, and EndPaint
// releases the DC. A DC from userGetDC stays listed in dcs until release, when its clip is marked
// dirty if it drew something. ScrollWindow moves the pixels and the pending damage, then
// invalidates the strips left uncovered.
struct OutstandingDC {
    HDC dc;
    HWND hwnd;
    RECT clip;  // surface coordinates
};
static std::vector<OutstandingDC> dcs;

static RECT clientBox(UserWindow* w) {
    return RECT{0, 0, (INT)rectWidth(w->client), (INT)rectHeight(w->client)};
}

static RECT offset(RECT r, POINT o) {
    OffsetRect(&r, o.x, o.y);
    return r;
}

static bool intersect(RECT* out, const RECT& a, const RECT& b) {
    return IntersectRect(out, &a, &b) != 0;
}

// ---- Update rectangles ---------------------------------------------------------------------

// Without WS_CLIPCHILDREN a parent paints over its children, so they are
// invalidated with it.
static void invalidateChildren(UserWindow* w, const RECT& r, bool erase) {
    if (w->style & WS_CLIPCHILDREN) return;
    for (HWND h : w->children) {
        UserWindow* c = userWindow(h);
        RECT part;
        if (!c || !(c->style & WS_VISIBLE) || !intersect(&part, r, c->rect)) continue;
        userSetNcDirty(c);
        // A child's rect is in its parent's client coordinates, and its client offset is counted
        // from its own corner. With rect.left 20 and client.left 1, parent x 30 becomes 9 in the
        // child's client area.
        POINT back{(INT)(-c->rect.left - c->client.left), (INT)(-c->rect.top - c->client.top)};
        RECT inChild = offset(part, back);
        userInvalidate(c, &inChild, erase);
    }
}

// A null rectangle means the whole client area. Anything outside the client area is cut off, and
// an empty result leaves the window's state untouched.
void userInvalidate(UserWindow* w, const RECT* clientRect, bool erase) {
    if (!w) return;
    RECT r = clientBox(w);
    if (clientRect && !intersect(&r, *clientRect, clientBox(w))) return;
    if (IsRectEmpty(&r)) return;
    // The union is a bounding box, so damage at x 0 to 10 and at 90 to 100 makes the whole span
    // from 0 to 100 pending.
    if (w->hasUpdate)
        UnionRect(&w->update, &w->update, &r);
    else
        w->update = r;
    w->hasUpdate = true;
    userPaintMaybePending = true;
    // The flag is only ever switched on here: a later call without erase must not cancel an erase
    // that is still owed for the earlier damage.
    if (erase) w->updateErase = true;
    invalidateChildren(w, r, erase);
}

// A rectangle union cannot lose a piece from its middle; only a rectangle
// that covers the update or cuts it along whole sides makes it smaller.
void userValidate(UserWindow* w, const RECT* clientRect) {
    if (!w || !w->hasUpdate) return;
    RECT u = w->update;
    if (!clientRect) {
        w->hasUpdate = false;
        w->updateErase = false;
        return;
    }
    const RECT& v = *clientRect;
    // For an update of 0,0,100,80, validating 0,0,100,30 spans x and moves the top to 30.
    // Validating 0,30,100,50 touches neither end, so the update stays whole.
    bool spansX = v.left <= u.left && v.right >= u.right;
    bool spansY = v.top <= u.top && v.bottom >= u.bottom;
    if (spansX && spansY) {
        w->hasUpdate = w->updateErase = false;
        return;
    }
    if (spansX && v.top <= u.top && v.bottom > u.top)
        u.top = v.bottom;
    else if (spansX && v.bottom >= u.bottom && v.top < u.bottom)
        u.bottom = v.top;
    else if (spansY && v.left <= u.left && v.right > u.left)
        u.left = v.right;
    else if (spansY && v.right >= u.right && v.left < u.right)
        u.right = v.left;
    w->update = u;
    if (IsRectEmpty(&u)) w->hasUpdate = w->updateErase = false;
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    userInvalidate(userWindow(hwnd), rect, erase != 0);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    userValidate(userWindow(hwnd), rect);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    UserWindow* w = userWindow(hwnd);
    if (!w || !w->hasUpdate) {
        if (rect) SetRectEmpty(rect);
        return FALSE;
    }
    if (rect) *rect = w->update;
    if (erase && w->updateErase) {
        HDC dc = userGetDC(w, false, nullptr, (w->style & WS_CLIPCHILDREN) != 0);
        // Cleared before the message goes out, so a handler that asks for the update rectangle
        // again does not start a second erase. The update itself stays pending for BeginPaint.
        w->updateErase = false;
        userSend(w, WM_ERASEBKGND, dc.value(), 0);
        userReleaseDC(w, dc);
    }
    return TRUE;
}

static bool filterMatches(UserWindow* w, HWND filter) {
    return !filter || w->hwnd == filter || IsChild(filter, w->hwnd);
}

// Returns the first visible window in window order with a pending update that passes the filter,
// or null. The update is not cleared here, so the same window comes back until it is painted or
// validated.
UserWindow* userNextPaintWindow(HWND filter) {
    if (!userAnyPaintPending()) return nullptr;
    for (HWND h : userWindowsInOrder()) {
        UserWindow* w = userWindow(h);
        if (!w || !userIsVisible(w)) continue;
        // A window with only its frame dirty gets no WM_PAINT, so its frame is drawn on the way,
        // whatever the filter. One with an update as well has its frame drawn by BeginPaint. The
        // handler may destroy the window, hence the dead test that follows.
        if (w->ncDirty && !w->hasUpdate) userSend(w, WM_NCPAINT, 1, 0);
        if (w->dead || !w->hasUpdate || !filterMatches(w, filter)) continue;
        return w;
    }
    return nullptr;
}

void UpdateWindow(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    if (!w || !userIsVisible(w)) return;
    // Handlers called below may destroy the window, yet w->dead and w->children are read
    // afterwards, so the lock is held until those reads are done.
    userLock(w);
    if (w->ncDirty && !w->hasUpdate) userSend(w, WM_NCPAINT, 1, 0);
    if (w->hasUpdate && !w->dead) userSend(w, WM_PAINT, 0, 0);
    // A copy of the handles, because painting one child can change the list. Each handle is looked
    // up again in the recursive call.
    std::vector<HWND> children = w->dead ? std::vector<HWND>() : w->children;
    userUnlock(w);
    for (HWND c : children) UpdateWindow(c);
}

// ---- DCs ---------------------------------------------------------------------------------

static RECT windowInSurface(UserWindow* w) {
    RECT r = offset(RECT{0, 0, (INT)rectWidth(w->rect), (INT)rectHeight(w->rect)}, userWindowOrigin(w));
    if (UserWindow* p = (w->style & WS_CHILD) ? userParent(w) : nullptr) {
        RECT pc = userClientInSurface(p);
        if (!intersect(&r, r, pc)) r = RECT{r.left, r.top, r.left, r.top};
    }
    return r;
}

static void excludeChildren(UserWindow* w, HDC dc, bool wholeWindow) {
    // Child rectangles are in client coordinates, while a whole-window DC has its origin at the
    // window's corner, so they are shifted by the client offset.
    POINT shift = wholeWindow ? POINT{w->client.left, w->client.top} : POINT{0, 0};
    for (HWND h : w->children) {
        UserWindow* c = userWindow(h);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        RECT r = offset(c->rect, shift);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
}

// A top-level window's client area is the common case (a program drawing
// in its main window between messages): no ancestors to clip against.
static void dcArea(UserWindow* w, bool wholeWindow, POINT* origin, RECT* visible) {
    if (!(w->style & WS_CHILD) && !wholeWindow) {
        *origin = POINT{w->client.left, w->client.top};
        *visible = (w->style & WS_VISIBLE) ? w->client : RECT{0, 0, 0, 0};
        return;
    }
    *origin = wholeWindow ? userWindowOrigin(w) : userClientOrigin(w);
    *visible = wholeWindow ? windowInSurface(w) : userClientInSurface(w);
    // A hidden window still gets a DC, but with an empty visible area, so its drawing is clipped
    // away.
    if (!userIsVisible(w)) *visible = RECT{0, 0, 0, 0};
}

// The clip is in surface coordinates, not client ones. The result is a null DC when there is no
// window or its top-level window has no surface; any other DC is entered in dcs and must be
// released.
HDC userGetDC(UserWindow* w, bool wholeWindow, const RECT* clip, bool clipChildren) {
    if (!w) return HDC();
    UserWindow* top = userTopLevel(w);
    if (!top->surface) return HDC();
    POINT origin;
    RECT visible;
    dcArea(w, wholeWindow, &origin, &visible);
    if (clip && !intersect(&visible, visible, *clip)) visible = RECT{0, 0, 0, 0};
    HDC dc = gdiCreateSurfaceDC(top->surface, origin, visible, w->hwnd.value());
    if (!dc) return HDC();
    if (clipChildren) excludeChildren(w, dc, wholeWindow);
    dcs.push_back(OutstandingDC{dc, w->hwnd, visible});
    return dc;
}

static void markDrawn(const OutstandingDC& d) {
    if (UserWindow* top = userTopLevel(userWindow(d.hwnd))) userMarkDirty(top, d.clip);
}

// What a DC drew reaches the screen; a DC that drew nothing (a program's
// slice of work that only needed one for its palette) has nothing to show.
static void releaseEntry(size_t i) {
    // Copied before the erase, which would leave a reference pointing at another entry or past the
    // end.
    OutstandingDC d = dcs[i];
    dcs.erase(dcs.begin() + (long)i);
    if (gdiReleaseSurfaceDC(d.dc)) markDrawn(d);
}

void userReleaseDC(UserWindow* w, HDC dc) {
    (void)w;
    for (size_t i = 0; i < dcs.size(); i++) {
        if (dcs[i].dc == dc) {
            releaseEntry(i);
            return;
        }
    }
}

void userForgetDCs(UserWindow* w) {
    // Runs backwards because releaseEntry erases from the vector: only entries already visited
    // shift down.
    for (size_t i = dcs.size(); i-- > 0;)
        if (dcs[i].hwnd == w->hwnd) releaseEntry(i);
}

// What DCs still held may have drawn must reach the screen too.
bool userHoldsDCs(void) {
    return !dcs.empty();
}

// Handles DCs a program keeps without releasing: what they have drawn so far is marked dirty, and
// they stay in the list.
void userMarkOutstandingDCs(void) {
    for (const OutstandingDC& d : dcs)
        if (gdiSurfaceDCTouched(d.dc)) markDrawn(d);
}

HDC GetDC(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    return userGetDC(w, false, nullptr, w && (w->style & WS_CLIPCHILDREN));
}

HDC GetWindowDC(HWND hwnd) {
    return userGetDC(userWindow(hwnd), true, nullptr, false);
}

// The DC alone identifies the entry. Returns 1 when it was listed and 0 otherwise, as on a second
// release of the same DC.
INT ReleaseDC(HWND hwnd, HDC dc) {
    (void)hwnd;
    for (size_t i = 0; i < dcs.size(); i++) {
        if (dcs[i].dc == dc) {
            releaseEntry(i);
            return 1;
        }
    }
    return 0;
}

// ---- BeginPaint and EndPaint -------------------------------------------------------------------

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    UserWindow* w = userWindow(hwnd);
    if (!ps) return HDC();
    *ps = PAINTSTRUCT{};
    if (!w) return HDC();
    userCaretHide(w);
    // Comes before the update is read, since the handler may invalidate more or destroy the
    // window.
    if (w->ncDirty) userSend(w, WM_NCPAINT, 1, 0);
    if (w->dead) return HDC();
    RECT update = w->hasUpdate ? w->update : RECT{0, 0, 0, 0};
    bool erase = w->hasUpdate && w->updateErase;
    // Cleared before the erase and the program's drawing, so whatever is invalidated meanwhile
    // stays pending for another WM_PAINT.
    w->hasUpdate = w->updateErase = false;
    RECT clip = offset(update, userClientOrigin(w));
    HDC dc = userGetDC(w, false, &clip, (w->style & WS_CLIPCHILDREN) != 0);
    ps->hdc = dc;
    ps->rcPaint = update;
    // A nonzero answer to WM_ERASEBKGND means the background was erased, so fErase tells the
    // program to erase only when the answer was zero.
    if (erase && dc) ps->fErase = userSend(w, WM_ERASEBKGND, dc.value(), 0) ? FALSE : TRUE;
    w->painting = true;
    return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    UserWindow* w = userWindow(hwnd);
    // Released before the window check, so the DC is given back even if the window was destroyed
    // during painting.
    if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
    if (!w) return;
    w->painting = false;
    userCaretRestore(w);
}

// ---- ScrollWindow -------------------------------------------------------------------------------

static void invalidateUncovered(UserWindow* w, const RECT& area, INT dx, INT dy) {
    // A scroll at least as long as the area leaves none of the old picture. Otherwise one strip
    // per direction is exposed: in a 100 by 80 area, dx -10 exposes x 90 to 100 and dy 20 exposes
    // y 0 to 20. Both together merge into the full area.
    if (abs(dx) >= rectWidth(area) || abs(dy) >= rectHeight(area)) {
        userInvalidate(w, &area, true);
        return;
    }
    if (dx > 0) {
        RECT r{area.left, area.top, (INT)(area.left + dx), area.bottom};
        userInvalidate(w, &r, true);
    } else if (dx < 0) {
        RECT r{(INT)(area.right + dx), area.top, area.right, area.bottom};
        userInvalidate(w, &r, true);
    }
    if (dy > 0) {
        RECT r{area.left, area.top, area.right, (INT)(area.top + dy)};
        userInvalidate(w, &r, true);
    } else if (dy < 0) {
        RECT r{area.left, (INT)(area.bottom + dy), area.right, area.bottom};
        userInvalidate(w, &r, true);
    }
}

// The part of the update rectangle inside the scrolled area moves with it.
static void moveUpdate(UserWindow* w, const RECT& area, INT dx, INT dy) {
    RECT part;
    if (!w->hasUpdate || !intersect(&part, w->update, area)) return;
    OffsetRect(&part, dx, dy);
    RECT moved;
    // The old place stays in the update as well, because userInvalidate only adds: rows 10 to 20
    // moved down by 30 leave 10 to 50 pending.
    if (intersect(&moved, part, area)) userInvalidate(w, &moved, w->updateErase);
}

static void moveChildren(UserWindow* w, INT dx, INT dy) {
    // Iterates over a copy, since a WM_MOVE handler may create or destroy children.
    for (HWND h : std::vector<HWND>(w->children)) {
        UserWindow* c = userWindow(h);
        if (!c) continue;
        OffsetRect(&c->rect, dx, dy);
        userSend(c, WM_MOVE, 0, MAKELPARAM((WORD)(c->rect.left + c->client.left), (WORD)(c->rect.top + c->client.top)));
    }
}

static void scrollPixels(UserWindow* w, const RECT& area, INT dx, INT dy) {
    UserWindow* top = userTopLevel(w);
    if (!top->surface || !userIsVisible(w)) return;
    RECT inSurface = offset(area, userClientOrigin(w));
    RECT visible = userClientInSurface(w);
    RECT shown;
    if (!intersect(&shown, inSurface, visible)) return;
    surfaceScroll(top->surface, shown, dx, dy);
    userMarkDirty(top, shown);
    // Pixels scrolled in from a part the parent hides were never drawn.
    if (!EqualRect(&shown, &inSurface)) userInvalidate(w, &area, true);
}

void ScrollWindow(HWND hwnd, INT dx, INT dy, const RECT* scrollRect, const RECT* clipRect) {
    UserWindow* w = userWindow(hwnd);
    if (!w || (dx == 0 && dy == 0)) return;
    RECT area = clientBox(w);
    if (scrollRect && !intersect(&area, area, *scrollRect)) return;
    if (clipRect && !intersect(&area, area, *clipRect)) return;
    // The caret must be off the surface first, or its image would be scrolled along with the
    // pixels.
    userCaretHide(w);
    scrollPixels(w, area, dx, dy);
    // Must run before invalidateUncovered; otherwise the freshly exposed strips would count as old
    // damage and be shifted too.
    moveUpdate(w, area, dx, dy);
    invalidateUncovered(w, area, dx, dy);
    // Children move only when the whole client area is scrolled; a given scrollRect leaves them in
    // place, while clipRect has no effect on this.
    if (!scrollRect) moveChildren(w, dx, dy);
    userCaretRestore(w);
}

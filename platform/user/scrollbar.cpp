// Scroll bars: the window bars' ranges and positions (a range of 0 to 0
// hides a bar and changes the client area), and the geometry and drawing
// shared with the SCROLLBAR control.
#include <algorithm>

#include "user/user_internal.h"
#include "w16/dialog.h"

// ---- Geometry ------------------------------------------------------------------------------

static int along(POINT p, bool vertical) {
    return vertical ? p.y : p.x;
}

// Builds the strip between two offsets along the bar, at the bar's full thickness, so the geometry
// can be worked out in one dimension for both directions.
static RECT span(const RECT& bar, bool vertical, int from, int to) {
    if (vertical) return RECT{bar.left, (INT)from, bar.right, (INT)to};
    return RECT{(INT)from, bar.top, (INT)to, bar.bottom};
}

// Windows 3.1 bars: square arrows at the ends (shrinking when the bar is
// short) and a square thumb, shown when the range is not empty and the
// track has room for it.
UserScrollGeometry userScrollGeometry(const RECT& bar, bool vertical, int min, int max, int pos) {
    UserScrollGeometry g{};
    g.vertical = vertical;
    g.bar = bar;
    int start = vertical ? bar.top : bar.left, end = vertical ? bar.bottom : bar.right;
    int length = end - start, thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // Half the length caps an arrow: a bar 16 thick and 20 long gets two arrows of 10 and no
    // track.
    int arrow = std::max(0, std::min(thickness, length / 2));
    g.arrow1 = span(bar, vertical, start, start + arrow);
    g.arrow2 = span(bar, vertical, end - arrow, end);
    g.trackStart = start + arrow;
    g.trackLength = std::max(0, length - 2 * arrow);
    g.thumbSize = thickness;
    // When this is false g.thumb stays a zeroed rectangle, so code must check thumbShown before it
    // uses the thumb.
    g.thumbShown = max > min && g.trackLength >= g.thumbSize;
    if (g.thumbShown) {
        int room = g.trackLength - g.thumbSize;
        int p = std::max(min, std::min(max, pos));
        // The division is sound because thumbShown requires max > min. A bar 16 thick and 132
        // long, starting at 0, has a track of 100 from 16 and so 84 of room; position 50 in 0 to
        // 100 puts the thumb at 16 + 50 * 84 / 100 = 58.
        int t = g.trackStart + (int)((long)(p - min) * room / (max - min));
        g.thumb = span(bar, vertical, t, t + g.thumbSize);
    }
    return g;
}

UserScrollPart userScrollHit(const UserScrollGeometry& g, POINT p) {
    if (!PtInRect(&g.bar, p)) return SBP_NONE;
    if (PtInRect(&g.arrow1, p)) return SBP_ARROW1;
    if (PtInRect(&g.arrow2, p)) return SBP_ARROW2;
    // Without a thumb there is nothing to page towards, so the track ignores the pointer.
    if (!g.thumbShown) return SBP_NONE;
    int a = along(p, g.vertical);
    int t = g.vertical ? g.thumb.top : g.thumb.left;
    if (a < t) return SBP_PAGE1;
    if (a >= t + g.thumbSize) return SBP_PAGE2;
    return SBP_THUMB;
}

// Reverses the thumb placement of userScrollGeometry, rounding to the nearest position and holding
// drags past the ends at min or max. With 84 of room and a range of 0 to 100, a thumb 42 into the
// track gives (4200 + 42) / 84 = 50. With more positions than pixels the round trip can lose a
// step: 33 is placed at 27 and read back as 32.
int userScrollPosFromThumb(const UserScrollGeometry& g, int min, int max, int thumbStart) {
    int room = g.trackLength - g.thumbSize;
    if (room <= 0 || max <= min) return min;
    int offset = std::max(0, std::min(room, thumbStart - g.trackStart));
    return min + (int)(((long)offset * (max - min) + room / 2) / room);
}

// ---- Drawing ---------------------------------------------------------------------------------

static void drawArrowBox(HDC dc, const RECT& box, PaintArrow direction, bool pressed, bool enabled) {
    RECT inner = box;
    InflateRect(&inner, -1, -1);
    paint3dBox(dc, inner, pressed, 2);
    RECT glyph = inner;
    if (pressed) OffsetRect(&glyph, 1, 1);
    paintArrow(dc, glyph, direction, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    paintFrame(dc, box, GetSysColor(COLOR_WINDOWFRAME));
}

static void drawTrack(HDC dc, const UserScrollGeometry& g, UserScrollPart pressed) {
    RECT track = span(g.bar, g.vertical, g.trackStart, g.trackStart + g.trackLength);
    paintFill(dc, track, COLOR_SCROLLBAR);
    if (!g.thumbShown || (pressed != SBP_PAGE1 && pressed != SBP_PAGE2)) return;
    int t = g.vertical ? g.thumb.top : g.thumb.left;
    // The held page area turns black from its arrow up to the thumb.
    RECT page = pressed == SBP_PAGE1 ? span(g.bar, g.vertical, g.trackStart, t)
                                     : span(g.bar, g.vertical, t + g.thumbSize, g.trackStart + g.trackLength);
    paintFillColour(dc, page, RGB(0, 0, 0));
}

void userDrawScrollBar(HDC dc, const UserScrollGeometry& g, UserScrollPart pressed, bool enabled) {
    if (IsRectEmpty(&g.bar)) return;
    drawTrack(dc, g, pressed);
    // The arrows are greyed when the range is empty or the thumb has no room, even if the caller
    // passes enabled.
    bool on = enabled && g.thumbShown;
    drawArrowBox(dc, g.arrow1, g.vertical ? ARROW_UP : ARROW_LEFT, pressed == SBP_ARROW1, on);
    drawArrowBox(dc, g.arrow2, g.vertical ? ARROW_DOWN : ARROW_RIGHT, pressed == SBP_ARROW2, on);
    if (g.thumbShown) {
        RECT inner = g.thumb;
        InflateRect(&inner, -1, -1);
        paint3dBox(dc, inner, false, 2);
        paintFrame(dc, g.thumb, GetSysColor(COLOR_WINDOWFRAME));
    }
    paintFrame(dc, g.bar, GetSysColor(COLOR_WINDOWFRAME));
}

void userDrawWindowScrollBars(UserWindow* w, HDC dc, const UserNcLayout& l) {
    const RECT* rects[2] = {&l.hscroll, &l.vscroll};
    for (int bar = SB_HORZ; bar <= SB_VERT; bar++) {
        if (IsRectEmpty(rects[bar])) continue;
        const UserScroll& s = w->scroll[bar];
        int pos = s.pos;
        // While this bar's thumb is dragged, pos becomes the dragged position, which the window
        // may not have stored; otherwise it stays s.pos.
        UserScrollPart pressed = userWindowScrollPressed(w, bar, &pos);
        UserScrollGeometry g = userScrollGeometry(*rects[bar], bar == SB_VERT, s.min, s.max, pos);
        userDrawScrollBar(dc, g, pressed, !(w->style & WS_DISABLED));
    }
}

// A hidden window's bars are painted with its frame once it shows.
static void redrawBar(UserWindow* w) {
    if (!userIsVisible(w)) {
        userSetNcDirty(w);
        return;
    }
    if (userFramesUnseen()) return;
    UserNcLayout l = userNcLayout(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    HDC dc = userGetDC(w, true, nullptr, false);
    if (!dc) return;
    userDrawWindowScrollBars(w, dc, l);
    if (!IsRectEmpty(&l.corner)) paintFill(dc, l.corner, COLOR_BTNFACE);
    userReleaseDC(w, dc);
}

// ---- The window bars ----------------------------------------------------------------------------

static UserScroll* windowBar(HWND hwnd, INT bar, UserWindow** w) {
    *w = userWindow(hwnd);
    // SB_CTL and SB_BOTH give null as well; callers must test the result before using *w, which
    // may be null.
    if (!*w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    return &(*w)->scroll[bar];
}

// Anything but SB_VERT counts as horizontal, so pass only SB_HORZ or SB_VERT.
static DWORD styleBit(INT bar) {
    return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// Showing or hiding a bar changes the client area: the window hears of it
// through WM_SIZE before the call returns.
static void showBar(UserWindow* w, INT bar, bool show) {
    UserScroll& s = w->scroll[bar];
    bool wasShown = s.shown && (w->style & styleBit(bar));
    s.shown = show;
    if (show)
        w->style |= styleBit(bar);
    else
        w->style &= ~styleBit(bar);
    // The flag and the style are set before this call because the window procedure can run inside
    // it and ask for them. It can also destroy the window, so callers hold userLock and check
    // w->dead before touching the window further.
    if (wasShown != show) userFrameChanged(w);
}

void SetScrollRange(HWND hwnd, INT bar, INT minPos, INT maxPos, BOOL redraw) {
    if (bar == SB_CTL) {
        SendMessage(hwnd, SBM_SETRANGE, (WPARAM)redraw, MAKELPARAM((WORD)minPos, (WORD)maxPos));
        return;
    }
    UserWindow* w;
    UserScroll* s = windowBar(hwnd, bar, &w);
    if (!s) return;
    s->min = minPos;
    s->max = maxPos;
    // A narrower range pulls the position in: 80 becomes 50 when the range shrinks to 0 to 50.
    s->pos = std::max(minPos, std::min(maxPos, s->pos));
    bool show = minPos != maxPos;
    // Worked out before showBar, which overwrites the flag and style compared here.
    bool changes = show != (s->shown && (w->style & styleBit(bar)));
    userLock(w);
    showBar(w, bar, show);
    // A bar that just appeared or vanished has gone through userFrameChanged, so only one that was
    // already showing is redrawn here.
    if (!w->dead && !changes && redraw && show) redrawBar(w);
    userUnlock(w);
}

void GetScrollRange(HWND hwnd, INT bar, INT* minPos, INT* maxPos) {
    INT lo = 0, hi = 0;
    if (bar == SB_CTL) {
        LRESULT r = SendMessage(hwnd, SBM_GETRANGE, 0, 0);
        lo = (INT)LOWORD(r);
        hi = (INT)HIWORD(r);
    } else {
        UserWindow* w;
        if (UserScroll* s = windowBar(hwnd, bar, &w)) lo = s->min, hi = s->max;
    }
    if (minPos) *minPos = lo;
    if (maxPos) *maxPos = hi;
}

INT SetScrollPos(HWND hwnd, INT bar, INT pos, BOOL redraw) {
    if (bar == SB_CTL) return (INT)SendMessage(hwnd, SBM_SETPOS, (WPARAM)pos, redraw);
    UserWindow* w;
    UserScroll* s = windowBar(hwnd, bar, &w);
    if (!s) return 0;
    INT old = s->pos;
    s->pos = std::max(s->min, std::min(s->max, pos));
    // Redraws even when the position is unchanged; windowRedraw relies on this to repaint a bar
    // whose pressed part changed.
    if (redraw && s->shown && (w->style & styleBit(bar))) redrawBar(w);
    return old;
}

INT GetScrollPos(HWND hwnd, INT bar) {
    if (bar == SB_CTL) return (INT)SendMessage(hwnd, SBM_GETPOS, 0, 0);
    UserWindow* w;
    UserScroll* s = windowBar(hwnd, bar, &w);
    return s ? s->pos : 0;
}

void ShowScrollBar(HWND hwnd, INT bar, BOOL show) {
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return;
    }
    UserWindow* w = userWindow(hwnd);
    if (!w) return;
    userLock(w);
    if (bar == SB_HORZ || bar == SB_BOTH) showBar(w, SB_HORZ, show != 0);
    // Changing the horizontal bar may have run window code that destroyed the window.
    if (!w->dead && (bar == SB_VERT || bar == SB_BOTH)) showBar(w, SB_VERT, show != 0);
    userUnlock(w);
}

// A window created with a bar's style shows it with the range 0 to 100.
void userInitScrollBars(UserWindow* w) {
    for (int bar = SB_HORZ; bar <= SB_VERT; bar++) {
        if (!(w->style & styleBit((INT)bar))) continue;
        // The flag is set to agree with the style bit, so a later showBar sees the bar as already
        // shown.
        w->scroll[bar] = UserScroll{0, 100, 0, true};
    }
}

// Mouse tracking of a scroll bar: arrows and page areas repeat while held,
// the thumb sends SB_THUMBTRACK while dragged and SB_THUMBPOSITION when let
// go; SB_ENDSCROLL ends every action.
#include <algorithm>

#include "host/host.h"
#include "user/user_internal.h"

// Runs the loop that follows a button press on a scroll bar, until button 1 is released or
// userNextTrackEvent gives up. userTrackScrollBar finds the part under the press and hands it to
// trackThumb or trackRepeating, which reach the bar's owner only through the callbacks in
// UserScrollTracker. For window bars those callbacks share a WindowBarTrack on the stack, and
// `active` points to it during the track so that painting can ask for the pressed part and the
// dragged position.
static const DWORD kFirstRepeat = 400;
static const DWORD kRepeat = 50;

// Shared by the loop in trackRepeating and the timer's repeatTick. The timer holds its address, so
// the timer must be stopped before it goes out of scope.
struct Repeat {
    const UserScrollTracker* t;
    UserScrollPart part;
    POINT pointer;
    bool inside;
};

static UserScrollGeometry freshGeometry(const UserScrollTracker& t, int* min, int* max) {
    int pos;
    t.state(t.ctx, min, max, &pos);
    return userScrollGeometry(t.bar, t.vertical, *min, *max, pos);
}

static int codeOf(UserScrollPart part) {
    switch (part) {
    case SBP_ARROW1: return SB_LINEUP;
    case SBP_ARROW2: return SB_LINEDOWN;
    case SBP_PAGE1: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
    }
}

// An arrow or page area repeats only while the pointer is on it; a page
// area shrinks as the thumb moves, so the thumb stops under the pointer.
static bool stillOver(const Repeat& r) {
    int min, max;
    UserScrollGeometry g = freshGeometry(*r.t, &min, &max);
    return userScrollHit(g, r.pointer) == r.part;
}

static void repeatTick(void* ctx) {
    Repeat* r = (Repeat*)ctx;
    // The geometry is checked again because the last notification may have moved the thumb under a
    // pointer that has not moved.
    if (r->inside && stillOver(*r)) r->t->notify(r->t->ctx, codeOf(r->part), 0);
}

static bool isButton1(const HostEvent& e, HostEvent::Kind kind) {
    return e.kind == kind && e.button == 1;
}

static void trackRepeating(const UserScrollTracker& t, UserScrollPart part, POINT p) {
    Repeat r{&t, part, p, true};
    t.redraw(t.ctx, part, 0, false);
    t.notify(t.ctx, codeOf(part), 0);
    UINT timer = userStartTimer(kFirstRepeat, kRepeat, repeatTick, &r);
    HostEvent e;
    // The repeat timer also fires inside this call, which runs the layer's timers while it waits.
    while (userNextTrackEvent(e)) {
        if (isButton1(e, HostEvent::MouseUp)) break;
        if (e.kind != HostEvent::MouseMove) continue;
        r.pointer = t.toBar(t.ctx, userEventScreenPoint(e));
        bool inside = stillOver(r);
        if (inside != r.inside) t.redraw(t.ctx, inside ? part : SBP_NONE, 0, false);
        r.inside = inside;
    }
    userStopTimer(timer);
}

static void trackThumb(const UserScrollTracker& t, POINT p) {
    int min, max;
    UserScrollGeometry g = freshGeometry(t, &min, &max);
    // Keeps the grabbed spot under the pointer: pressed at 62 with the thumb at 58, grab is 4, and
    // a move to 72 puts the thumb at 68.
    int grab = (t.vertical ? p.y - g.thumb.top : p.x - g.thumb.left);
    // Taken from the thumb's pixel place, not the stored position, so a mouse move that leaves the
    // thumb there sends no SB_THUMBTRACK.
    int startPos = userScrollPosFromThumb(g, min, max, t.vertical ? g.thumb.top : g.thumb.left);
    int last = startPos;
    t.redraw(t.ctx, SBP_THUMB, last, true);
    HostEvent e;
    while (userNextTrackEvent(e)) {
        if (isButton1(e, HostEvent::MouseUp)) break;
        if (e.kind != HostEvent::MouseMove) continue;
        POINT q = t.toBar(t.ctx, userEventScreenPoint(e));
        int pos = userScrollPosFromThumb(g, min, max, (t.vertical ? q.y : q.x) - grab);
        if (pos == last) continue;
        last = pos;
        t.redraw(t.ctx, SBP_THUMB, last, true);
        t.notify(t.ctx, SB_THUMBTRACK, last);
    }
    t.notify(t.ctx, SB_THUMBPOSITION, last);
}

void userTrackScrollBar(const UserScrollTracker& t, POINT p) {
    int min, max;
    UserScrollGeometry g = freshGeometry(t, &min, &max);
    UserScrollPart part = userScrollHit(g, p);
    if (part == SBP_NONE) return;
    if (part == SBP_THUMB)
        trackThumb(t, p);
    else
        trackRepeating(t, part, p);
    t.notify(t.ctx, SB_ENDSCROLL, 0);
    t.redraw(t.ctx, SBP_NONE, 0, false);
}

// ---- The window bars -----------------------------------------------------------------------

struct WindowBarTrack {
    // Kept as a handle and looked up in each callback, since a notification can destroy the
    // window.
    HWND hwnd;
    int bar;
    UserScrollPart pressed;
    int trackPos;
    bool tracking;
};
static WindowBarTrack* active = nullptr;

UserScrollPart userWindowScrollPressed(UserWindow* w, int bar, int* pos) {
    if (!active || active->hwnd != w->hwnd || active->bar != bar) return SBP_NONE;
    if (active->tracking) *pos = active->trackPos;
    return active->pressed;
}

static void windowNotify(void* ctx, int code, int pos) {
    WindowBarTrack* t = (WindowBarTrack*)ctx;
    UserWindow* w = userWindow(t->hwnd);
    if (w) userSend(w, t->bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, (WPARAM)code, MAKELPARAM((WORD)pos, 0));
}

static void windowState(void* ctx, int* min, int* max, int* pos) {
    WindowBarTrack* t = (WindowBarTrack*)ctx;
    UserWindow* w = userWindow(t->hwnd);
    const UserScroll s = w ? w->scroll[t->bar] : UserScroll{};
    *min = s.min;
    *max = s.max;
    *pos = s.pos;
}

static void windowRedraw(void* ctx, UserScrollPart pressed, int trackPos, bool tracking) {
    WindowBarTrack* t = (WindowBarTrack*)ctx;
    t->pressed = pressed;
    t->trackPos = trackPos;
    t->tracking = tracking;
    if (UserWindow* w = userWindow(t->hwnd)) {
        int pos = w->scroll[t->bar].pos;
        // Setting the position it already has just repaints the bar, which then reads the new
        // state through userWindowScrollPressed.
        SetScrollPos(t->hwnd, (INT)t->bar, (INT)pos, TRUE);
    }
}

static RECT barRect(UserWindow* w, int bar) {
    UserNcLayout l = userNcLayout(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    return bar == SB_VERT ? l.vscroll : l.hscroll;
}

static POINT windowToBar(void* ctx, POINT screen) {
    WindowBarTrack* t = (WindowBarTrack*)ctx;
    UserWindow* w = userWindow(t->hwnd);
    // Far outside the bar, so stillOver fails and repeating stops once the window is gone.
    if (!w) return POINT{-30000, -30000};
    POINT o = userScreenOrigin(w);
    return POINT{(INT)(screen.x - o.x), (INT)(screen.y - o.y)};
}

void userTrackWindowScrollBar(UserWindow* w, int bar, POINT screen) {
    // Messages dispatched during a track can lead back here; a second track is refused while one
    // runs.
    if (active || !w->scroll[bar].shown) return;
    WindowBarTrack state{w->hwnd, bar, SBP_NONE, 0, false};
    UserScrollTracker t{w->hwnd,     bar == SB_VERT, barRect(w, bar), windowNotify,
                        windowState, windowRedraw,   windowToBar,     &state};
    active = &state;
    userTrackScrollBar(t, windowToBar(&state, screen));
    active = nullptr;
    // With `active` cleared, this paints the bar unpressed at its stored position. It goes by
    // handle because w may no longer exist.
    if (userWindow(state.hwnd)) SetScrollPos(state.hwnd, (INT)bar, GetScrollPos(state.hwnd, (INT)bar), TRUE);
}

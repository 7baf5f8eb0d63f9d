// The SCROLLBAR class (SBS_HORZ, SBS_VERT): range and position, and
// WM_HSCROLL/WM_VSCROLL to the parent (wParam the code, LOWORD(lParam) the
// position, HIWORD(lParam) the bar). Drawn and tracked like the window
// scroll bars, by the same code of the window system.
#include <algorithm>

#include "user/controls/controls.h"
#include "user/user_internal.h"

namespace {

// Keeps a range, a position and a focus flag for each scroll bar control, and turns mouse and key
// input into scroll messages for the parent. Messages reach dispatch through controlProc, with the
// window's own ScrollState. A mouse press hands the shared tracker a set of callbacks, while a key
// sends its codes directly. Neither path stores a new position: pos changes only through
// SBM_SETPOS and SBM_SETRANGE, so a parent that wants the thumb to stay moved must set it. Both
// setters keep min <= pos <= max.
struct ScrollState : ControlState {
    INT min = 0, max = 0, pos = 0;  // a new control has the empty range 0-0
    bool focus = false;
};

WindowStates<ScrollState> states;

// The context pointer of the tracker callbacks. The shared state stays readable, with its gone
// flag, even if a notification destroys the window in the middle of a drag.
struct Tracking {
    HWND hwnd;
    std::shared_ptr<ScrollState> st;
};

}  // namespace

static bool vertical(HWND hwnd) {
    return (controlStyle(hwnd) & SBS_VERT) != 0;
}

static void notifyParent(HWND hwnd, int code, int pos) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    UINT message = vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    // SendMessage returns only after the parent has handled the message, and the parent may
    // destroy this bar meanwhile, so callers test gone before they go on.
    SendMessage(parent, message, (WPARAM)code, MAKELPARAM((WORD)pos, hwnd.value()));
}

// The position is passed separately from the state so that a drag can show the thumb somewhere
// other than st.pos.
static UserScrollGeometry geometry(HWND hwnd, const ScrollState& st, int pos) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return userScrollGeometry(rc, vertical(hwnd), st.min, st.max, pos);
}

static void draw(HWND hwnd, HDC dc, const ScrollState& st, UserScrollPart pressed, int pos) {
    UserScrollGeometry g = geometry(hwnd, st, pos);
    controlColors(hwnd, dc, CTLCOLOR_SCROLLBAR);
    // An empty range such as 0-0 leaves nothing to scroll, so the bar is drawn disabled even when
    // the window is enabled.
    bool enabled = IsWindowEnabled(hwnd) && st.max > st.min;
    userDrawScrollBar(dc, g, pressed, enabled);
    if (!st.focus || !g.thumbShown) return;
    RECT focus = g.thumb;
    // The inset takes 3 pixels from each side, so a thumb 6 pixels wide or less leaves an empty
    // rectangle and gets no focus mark.
    InflateRect(&focus, -3, -3);
    if (!IsRectEmpty(&focus)) DrawFocusRect(dc, &focus);
}

static void paint(HWND hwnd, ScrollState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    draw(hwnd, dc, st, SBP_NONE, st.pos);
    EndPaint(hwnd, &ps);
}

// ---- Tracking with the mouse --------------------------------------------------------

static void trackNotify(void* ctx, int code, int pos) {
    Tracking* t = (Tracking*)ctx;
    if (!t->st->gone) notifyParent(t->hwnd, code, pos);
}

// Reads the live state at each call, so a range or position the parent sets while handling a
// notification is seen by the tracker.
static void trackState(void* ctx, int* min, int* max, int* pos) {
    Tracking* t = (Tracking*)ctx;
    *min = t->st->min;
    *max = t->st->max;
    *pos = t->st->pos;
}

static void trackRedraw(void* ctx, UserScrollPart pressed, int trackPos, bool tracking) {
    Tracking* t = (Tracking*)ctx;
    if (t->st->gone) return;
    HDC dc = GetDC(t->hwnd);
    if (!dc) return;
    // During a drag the thumb follows the tracker's position; otherwise it is drawn at the stored
    // one.
    draw(t->hwnd, dc, *t->st, pressed, tracking ? trackPos : t->st->pos);
    ReleaseDC(t->hwnd, dc);
}

static POINT trackToBar(void* ctx, POINT screen) {
    Tracking* t = (Tracking*)ctx;
    ScreenToClient(t->hwnd, &screen);
    return screen;
}

static void mouseDown(HWND hwnd, LPARAM lParam) {
    std::shared_ptr<ScrollState> st = states.find(hwnd);  // kept alive while the tracker runs
    if (controlStyle(hwnd) & WS_TABSTOP) SetFocus(hwnd);
    // SetFocus runs other message handlers, which may destroy the bar, so gone is tested after it.
    if (st->gone || st->max <= st->min) return;
    Tracking t{hwnd, st};
    RECT rc;
    GetClientRect(hwnd, &rc);
    UserScrollTracker tracker{hwnd, vertical(hwnd), rc, trackNotify, trackState, trackRedraw, trackToBar, &t};
    // The casts through SHORT keep the sign: 0xFFFF becomes -1, not 65535.
    POINT p{(INT)(SHORT)LOWORD(lParam), (INT)(SHORT)HIWORD(lParam)};
    userTrackScrollBar(tracker, p);
    if (!st->gone) InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Keyboard ------------------------------------------------------------------------

static int keyCode(WPARAM vk) {
    switch (vk) {
    case VK_LEFT:
    case VK_UP: return SB_LINEUP;
    case VK_RIGHT:
    case VK_DOWN: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    // SB_LINEUP is 0, so "no code" has to be negative and keyDown tests for less than zero.
    default: return -1;
    }
}

// As with the mouse, only the thumb codes carry a position.
static void keyDown(HWND hwnd, ScrollState& st, WPARAM vk) {
    int code = keyCode(vk);
    if (code < 0 || !IsWindowEnabled(hwnd)) return;
    notifyParent(hwnd, code, 0);
    // Each key message, repeats included, ends its own scroll, as key releases are not handled
    // here.
    if (!st.gone) notifyParent(hwnd, SB_ENDSCROLL, 0);
}

// ---- Range and position ----------------------------------------------------------------

static INT clampPos(const ScrollState& st, int pos) {
    // With the range 0-10, 15 becomes 10 and -3 becomes 0.
    return (INT)std::max<int>(st.min, std::min<int>(pos, st.max));
}

static LRESULT setPos(HWND hwnd, ScrollState& st, INT pos, bool redraw) {
    INT old = st.pos;
    st.pos = clampPos(st, pos);
    if (redraw && st.pos != old) InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

static LRESULT setRange(HWND hwnd, ScrollState& st, INT min, INT max, bool redraw) {
    st.min = min;
    // A reversed range collapses to its lower argument: 10 and 5 give 10-10.
    st.max = std::max(min, max);
    // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to
    // 0-50. The parent is not notified.
    st.pos = clampPos(st, st.pos);
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

static void setFocusState(HWND hwnd, ScrollState& st, bool focus) {
    st.focus = focus;
    InvalidateRect(hwnd, nullptr, FALSE);
    if (focus) controlGotFocus(hwnd);
}

static LRESULT dispatch(HWND hwnd, ScrollState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;  // the bar paints every pixel
    case WM_PAINT: paint(hwnd, st); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_SETFOCUS: setFocusState(hwnd, st, true); return 0;
    case WM_KILLFOCUS: setFocusState(hwnd, st, false); return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as a double click; it
    // must scroll like any other press.
    case WM_LBUTTONDBLCLK: mouseDown(hwnd, lParam); return 0;
    case WM_KEYDOWN: keyDown(hwnd, st, wParam); return 0;
    case SBM_SETPOS: return setPos(hwnd, st, (INT)wParam, lParam != 0);
    case SBM_GETPOS: return st.pos;
    // The redraw flag is wParam here but lParam in SBM_SETPOS, because the two range limits fill
    // lParam.
    case SBM_SETRANGE: return setRange(hwnd, st, (INT)LOWORD(lParam), (INT)HIWORD(lParam), wParam != 0);
    case SBM_GETRANGE: return (LRESULT)MAKELONG((WORD)st.min, (WORD)st.max);
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ScrollBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(states, hwnd, message, wParam, lParam, dispatch);
}

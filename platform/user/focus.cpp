// Focus and activation: one active top-level window, one focus window in it.
#include "user/user_internal.h"

// Who has the keyboard in this session; a new session starts with no one.
static struct FocusState {
    HWND active;
    HWND focus;
    HWND taken;  // the host took the keyboard from it (see userHostFocusOut)
} keyboard;

HWND userFocus(void) {
    if (keyboard.focus && !userWindow(keyboard.focus)) keyboard.focus = HWND();
    return keyboard.focus;
}

HWND userActive(void) {
    if (keyboard.active && !userWindow(keyboard.active)) keyboard.active = HWND();
    return keyboard.active;
}

static LPARAM activateData(HWND other, UserWindow* w) {
    return MAKELPARAM(other.value(), (w->style & WS_MINIMIZE) ? 1 : 0);
}

static void deactivate(UserWindow* old, HWND next) {
    if (!old) return;
    userSend(old, WM_NCACTIVATE, FALSE, 0);
    userSend(old, WM_ACTIVATE, WA_INACTIVE, activateData(next, old));
}

// The program's top-level windows hear when it gains or loses the
// activation as a whole (to or from another program on the desktop).
static void sendActivateApp(bool gained) {
    for (HWND h : userTopLevelWindows()) {
        UserWindow* t = userWindow(h);
        if (t && !t->menuPopup && !t->destroying) userSend(t, WM_ACTIVATEAPP, gained ? TRUE : FALSE, 0);
    }
}

void userActivate(UserWindow* top, bool byMouse) {
    if (!top || top->menuPopup || (top->style & WS_CHILD)) return;
    if (top->hwnd == userActive()) return;
    HWND previous = userActive();
    if (!previous) {
        sendActivateApp(true);
        if (top->dead || userActive()) return;  // a procedure chose otherwise meanwhile
    }
    keyboard.active = top->hwnd;
    deactivate(userWindow(previous), top->hwnd);
    if (top->dead || keyboard.active != top->hwnd) return;
    userRaiseTopLevel(top);
    userSend(top, WM_QUERYNEWPALETTE, 0, 0);
    userSend(top, WM_NCACTIVATE, TRUE, 0);
    if (top->dead || keyboard.active != top->hwnd) return;
    userSend(top, WM_ACTIVATE, byMouse ? WA_CLICKACTIVE : WA_ACTIVE, activateData(previous, top));
}

HWND SetActiveWindow(HWND hwnd) {
    HWND previous = userActive();
    UserWindow* w = userTopLevel(userWindow(hwnd));
    if (w) userActivate(w, false);
    return previous;
}

HWND GetActiveWindow(void) {
    return userActive();
}

HWND SetFocus(HWND hwnd) {
    HWND old = userFocus();
    UserWindow* w = userWindow(hwnd);
    if (hwnd && !w) return HWND();
    if (w) {
        UserWindow* top = userTopLevel(w);
        if (top->hwnd != userActive() && !top->menuPopup) userActivate(top, false);
        if (w->dead) return old;
    }
    if (userFocus() == hwnd) return old;
    old = userFocus();
    keyboard.focus = hwnd;
    if (UserWindow* o = userWindow(old)) userSend(o, WM_KILLFOCUS, hwnd.value(), 0);
    if (w && !w->dead && keyboard.focus == hwnd) userSend(w, WM_SETFOCUS, old.value(), 0);
    return old;
}

HWND GetFocus(void) {
    return userFocus();
}

static bool isWithin(HWND hwnd, UserWindow* w) {
    return hwnd && (hwnd == w->hwnd || IsChild(w->hwnd, hwnd));
}

static UserWindow* nextActive(UserWindow* gone) {
    UserWindow* owner = userWindow(gone->owner);
    if (owner && userIsVisible(owner) && !(owner->style & WS_DISABLED)) return owner;
    for (HWND h : userTopLevelWindows()) {
        UserWindow* t = userWindow(h);
        if (t && t != gone && !t->menuPopup && !t->destroying && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED))
            return t;
    }
    return nullptr;
}

// A window that is hidden or destroyed gives up the capture, the focus
// (to its parent) and the activation (to its owner or the next window).
void userWindowGone(UserWindow* w) {
    if (isWithin(GetCapture(), w)) ReleaseCapture();
    if (isWithin(userFocus(), w)) {
        UserWindow* parent = (w->style & WS_CHILD) ? userParent(w) : nullptr;
        SetFocus(parent && !parent->destroying ? parent->hwnd : HWND());
    }
    if (w->dead || userActive() != w->hwnd) return;
    UserWindow* next = nextActive(w);
    if (next) {
        userActivate(next, false);
        return;
    }
    keyboard.active = HWND();
    deactivate(w, HWND());
    sendActivateApp(false);
}

// ---- The host's keyboard focus ----------------------------------------------------------

// The host took the keyboard from this window. Applied once the events
// waiting have been read, since focus moving between two of the program's
// own windows arrives as a loss followed by a gain.

void userHostFocusOut(UserWindow* top) {
    if (top->hwnd == userActive()) keyboard.taken = top->hwnd;
}

void userHostFocusIn(void) {
    keyboard.taken = HWND();
}

// Another program's window is active now: ours is deactivated and the focus
// leaves it, as when the user switches programs.
void userApplyHostFocus(void) {
    if (!keyboard.taken) return;
    UserWindow* old = userWindow(keyboard.taken);
    keyboard.taken = HWND();
    if (!old || old->hwnd != userActive()) return;
    keyboard.active = HWND();
    deactivate(old, HWND());
    sendActivateApp(false);
    HWND lost = userFocus();
    keyboard.focus = HWND();
    if (UserWindow* f = userWindow(lost)) userSend(f, WM_KILLFOCUS, 0, 0);
    userReleaseKeys();
}

void userResetFocus(void) {
    keyboard = FocusState{};
}

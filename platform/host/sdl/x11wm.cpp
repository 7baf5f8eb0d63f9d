// The SDL host's word with the window manager: dialog frames, modality,
// titles in the X encodings, and the keyboard focus.
#include "host/sdl/x11wm.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The Motif hints: which functions and decorations the frame offers.
#define MWM_HINTS_FUNCTIONS 1
#define MWM_HINTS_DECORATIONS 2
#define MWM_FUNC_MOVE 4
#define MWM_FUNC_CLOSE 32
#define MWM_DECOR_BORDER 2
#define MWM_DECOR_TITLE 8
#define MWM_DECOR_MENU 16

struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};

bool x11WindowOf(SDL_Window* window, Display** display, unsigned long* xwindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *xwindow = info.info.x11.window;
    return true;
}

// Read by the window manager when the window is mapped, so set while it is not.
void x11DeclareDialog(SDL_Window* window, bool modal) {
    Display* d = nullptr;
    Window w = 0;
    if (!x11WindowOf(window, &d, &w)) return;
    MotifHints hints{MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS, MWM_FUNC_MOVE | MWM_FUNC_CLOSE,
                     MWM_DECOR_BORDER | MWM_DECOR_TITLE | MWM_DECOR_MENU, 0, 0};
    Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
    XChangeProperty(d, w, motif, motif, 32, PropModeReplace, (const unsigned char*)&hints, 5);
    if (modal) {
        Atom state = XInternAtom(d, "_NET_WM_STATE", False);
        Atom modalState = XInternAtom(d, "_NET_WM_STATE_MODAL", False);
        XChangeProperty(d, w, state, XA_ATOM, 32, PropModeAppend, (const unsigned char*)&modalState, 1);
    }
    XFlush(d);
}

void x11SetWindowName(SDL_Window* window, const char* utf8) {
    Display* d = nullptr;
    Window w = 0;
    if (!x11WindowOf(window, &d, &w)) return;
    char* list[] = {const_cast<char*>(utf8 ? utf8 : "")};
    XTextProperty text{};
    // A positive result counts characters X had no charset for: the rest stands.
    if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &text) < 0) return;
    XSetWMName(d, w, &text);
    XFree(text.value);
    XFlush(d);
}

bool x11HasInputFocus(SDL_Window* window) {
    Display* d = nullptr;
    Window w = 0;
    if (!x11WindowOf(window, &d, &w)) return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus == w;
}

void x11EndMaximize(SDL_Window* window) {
    Display* d = nullptr;
    Window w = 0;
    XWindowAttributes attrs;
    if (!x11WindowOf(window, &d, &w) || !XGetWindowAttributes(d, w, &attrs) || attrs.map_state != IsViewable) return;
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 0;  // remove
    ev.xclient.data.l[1] = (long)XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    ev.xclient.data.l[2] = (long)XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    ev.xclient.data.l[3] = 1;  // an application's request
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
}

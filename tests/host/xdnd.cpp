// The XDND drag source of the display tests.
#include "xdnd.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>

namespace {

// Plays the source side of an XDND drop on an X connection of its own. A Source record carries the
// connection, windows, atoms, timestamp and data from step to step. The drop finds a target,
// claims the selection before announcing itself, then waits twice for the target's answer under
// one shared deadline. Data requests are served inside those waits, because the target asks for
// the data before it reports that it has finished.
const int kVersion = 5;

// Indexes both atomNames and Source::atoms, so the order must match the strings below; ATOMS stays
// last to give the count.
enum AtomIndex { AWARE, ENTER, POSITION, STATUS, DROP, FINISHED, SELECTION, COPY, URI_LIST, CLOCK, ATOMS };
const char* const atomNames[ATOMS] = {"XdndAware",     "XdndEnter",         "XdndPosition",  "XdndStatus",
                                      "XdndDrop",      "XdndFinished",      "XdndSelection", "XdndActionCopy",
                                      "text/uri-list", "KELVARO_XDND_CLOCK"};

struct Source {
    Display* d = nullptr;
    Window root = 0, window = 0, target = 0;
    Atom atoms[ATOMS] = {};
    Time time = CurrentTime;
    std::string data;
};

// The XDND version a window speaks (0: it takes no drops).
int awareVersion(Source& s, Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* value = nullptr;
    int version = 0;
    // Xlib returns format 32 data as longs, hence the cast. The value can be non-null for an empty
    // property, so the count is checked too.
    if (XGetWindowProperty(s.d, w, s.atoms[AWARE], 0, 1, False, XA_ATOM, &type, &format, &count, &after, &value) ==
            Success &&
        value && count == 1 && format == 32)
        version = (int)*(unsigned long*)value;
    if (value) XFree(value);
    return version;
}

// Down from the root through the window manager's frames to the first
// window under the point that is XDND-aware, as a drag source looks.
Window awareWindowAt(Source& s, int x, int y) {
    Window w = s.root;
    for (int depth = 0; depth < 16; ++depth) {
        int wx, wy;
        Window child = 0;
        // The child returned is the one holding the point inside w, so each round goes one level
        // deeper.
        if (!XTranslateCoordinates(s.d, s.root, w, x, y, &wx, &wy, &child)) return 0;
        if (w != s.root && awareVersion(s, w) > 0) return w;
        if (!child) return 0;
        w = child;
    }
    return 0;
}

// A real server time, from the PropertyNotify of a zero-length append.
Time serverTime(Source& s) {
    // Appending nothing leaves the data alone but still raises a PropertyNotify. The window must
    // already have PropertyChangeMask selected, or the wait below would not end.
    XChangeProperty(s.d, s.window, s.atoms[CLOCK], XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    XEvent e;
    XWindowEvent(s.d, s.window, PropertyChangeMask, &e);
    return e.xproperty.time;
}

void sendMessage(Source& s, int atom, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.target;
    e.xclient.message_type = s.atoms[atom];
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)s.window;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent(s.d, s.target, False, NoEventMask, &e);
    XFlush(s.d);
}

// The drop's data for the target's request; other targets are refused.
void serve(Source& s, const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    // None means refused; it is replaced only after the data is stored in the requestor's
    // property.
    reply.xselection.property = None;
    if (r.selection == s.atoms[SELECTION] && r.target == s.atoms[URI_LIST] && r.property != None) {
        XChangeProperty(s.d, r.requestor, r.property, r.target, 8, PropModeReplace, (const unsigned char*)s.data.data(),
                        (int)s.data.size());
        reply.xselection.property = r.property;
    }
    XSendEvent(s.d, r.requestor, False, NoEventMask, &reply);
    XFlush(s.d);
}

// Handles events (serving the selection) until a client message of kind
// `atom` comes; its data.l[1], or -1 after the time is up.
long awaitMessage(Source& s, int atom, std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        // Polls instead of blocking in XNextEvent, so the deadline is still checked when no events
        // arrive.
        if (!XPending(s.d)) {
            usleep(5000);
            continue;
        }
        XEvent e;
        XNextEvent(s.d, &e);
        if (e.type == SelectionRequest)
            serve(s, e.xselectionrequest);
        else if (e.type == ClientMessage && e.xclient.message_type == s.atoms[atom])
            return e.xclient.data.l[1];
    }
    return -1;
}

bool drop(Source& s, int x, int y, int timeoutMs, std::string* error) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    XWarpPointer(s.d, None, s.root, 0, 0, 0, 0, x, y);
    XSync(s.d, False);
    s.target = awareWindowAt(s, x, y);
    if (!s.target) return *error = "no XdndAware window under the pointer", false;
    // Both sides speak the lower version: a target at 4 makes it 4, and the accept bit of
    // XdndFinished is then not checked.
    int version = std::min(kVersion, awareVersion(s, s.target));
    s.time = serverTime(s);
    XSetSelectionOwner(s.d, s.atoms[SELECTION], s.window, s.time);
    // The version fills the top byte. Bit 0 stays clear, which says the types are all in the three
    // slots that follow.
    sendMessage(s, ENTER, (long)version << 24, (long)s.atoms[URI_LIST], None, None);
    // x goes in the high 16 bits and y in the low: (300, 200) becomes 0x012C00C8.
    sendMessage(s, POSITION, 0, (long)x << 16 | y, (long)s.time, (long)s.atoms[COPY]);
    long status = awaitMessage(s, STATUS, deadline);
    if (status < 0 || !(status & 1))
        return *error = status < 0 ? "no XdndStatus came" : "the target refused the drop", false;
    sendMessage(s, DROP, 0, (long)s.time, 0, 0);
    long finished = awaitMessage(s, FINISHED, deadline);
    // XdndFinished carries its success bit only from version 5 on; for older targets its arrival
    // is enough.
    if (finished < 0 || (version >= 5 && !(finished & 1)))
        return *error = finished < 0 ? "no XdndFinished came" : "the target did not take the drop", false;
    return true;
}

}  // namespace

bool xdndDrop(int x, int y, const std::string& uriList, int timeoutMs, std::string* error) {
    Source s;
    s.d = XOpenDisplay(nullptr);
    if (!s.d) return *error = "cannot open the display", false;
    s.root = DefaultRootWindow(s.d);
    s.window = XCreateSimpleWindow(s.d, s.root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(s.d, s.window, PropertyChangeMask);
    XInternAtoms(s.d, const_cast<char**>(atomNames), ATOMS, False, s.atoms);
    s.data = uriList;
    bool dropped = drop(s, x, y, timeoutMs, error);
    XDestroyWindow(s.d, s.window);
    XCloseDisplay(s.d);
    return dropped;
}

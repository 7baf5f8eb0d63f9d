// The SDL host's own X11 client work: owning the CLIPBOARD selection with
// images and text (ICCCM: TARGETS, TIMESTAMP, MULTIPLE, INCR for large data,
// hand-over to a clipboard manager at exit) and ringing the bell. It works on
// SDL's display connection through a window SDL does not know, so SDL
// neither answers nor refuses requests meant for us.
#include "host/sdl/x11link.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/sdl/clipformats.h"

// Upper limit in bytes for one property write. x11LinkCreate lowers it where the server accepts
// only smaller requests.
#define INCR_CHUNK (256 * 1024)
// Counted from the last chunk written, not from the start, so a long transfer lives on while its
// requestor keeps taking chunks.
#define TRANSFER_TIMEOUT_MS 5000

// Indexes into both atomNames and X11Link::atoms, so the order here must be that of the names;
// ATOM_COUNT stays last.
enum AtomId {
    A_CLIPBOARD,
    A_TARGETS,
    A_TIMESTAMP,
    A_MULTIPLE,
    A_ATOM_PAIR,
    A_INCR,
    A_PNG,
    A_BMP,
    A_UTF8,
    A_PLAIN_UTF8,
    A_TEXT,
    A_MANAGER,
    A_SAVE_TARGETS,
    A_SAVE_PROPERTY,
    A_CLOCK,
    ATOM_COUNT
};

static const char* const atomNames[] = {
    "CLIPBOARD",
    "TARGETS",
    "TIMESTAMP",
    "MULTIPLE",
    "ATOM_PAIR",
    "INCR",
    "image/png",
    "image/bmp",
    "UTF8_STRING",
    "text/plain;charset=utf-8",
    "TEXT",
    "CLIPBOARD_MANAGER",
    "SAVE_TARGETS",
    "W16_SAVE_TARGETS",  // our window's property listing what the manager should keep
    "W16_CLOCK",         // touched to learn the server time
};
// Catches a name added on one side only. Two names swapped would still compile and give wrong
// atoms.
static_assert(sizeof atomNames / sizeof atomNames[0] == ATOM_COUNT);

using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

// One INCR transfer: chunks go out as the requestor deletes the property.
struct Transfer {
    Window requestor;
    Atom property, type;
    // A shared reference of its own: a new offer or a lost selection does not free bytes still
    // being sent.
    Bytes data;
    // Bytes already written to the requestor; 0 while only the INCR announcement is out.
    size_t offset;
    uint32_t lastMs;
};

// The selection state and the data behind it. While `owned` is false the four data pointers are
// null once dropData has run; a null pointer means that format is not on offer.
struct X11Link {
    Display* display = nullptr;
    Window window = 0;
    Atom atoms[ATOM_COUNT] = {};
    size_t chunk = INCR_CHUNK;
    bool owned = false;
    // Server time at which the selection was taken: the answer to TIMESTAMP, and the limit below
    // which answerRequest refuses older requests.
    Time ownTime = CurrentTime;
    Bytes png, bmp, text, latin1;  // a BMP not given and latin1 made on first request
    std::vector<Transfer> transfers;
    bool handingOver = false, handedOver = false;
};

// ---- Errors: requestors may vanish at any moment --------------------------------

static bool trappedError = false;

static int trapError(Display*, XErrorEvent*) {
    trappedError = true;
    return 0;
}

// Runs `work` with X errors caught instead of ending the program.
template <typename F>
static bool withErrorsTrapped(Display* display, F work) {
    // X errors arrive asynchronously. This sync delivers those of earlier requests to the handler
    // still in place, so they are not blamed on `work`. Calls must not nest: the inner one would
    // reset the shared flag.
    XSync(display, False);
    trappedError = false;
    XErrorHandler old = XSetErrorHandler(trapError);
    work();
    // Brings in the errors `work` caused before the old handler returns; without it they would
    // arrive later and untrapped.
    XSync(display, False);
    XSetErrorHandler(old);
    return !trappedError;
}

static XErrorHandler previousErrorHandler = nullptr;

static int ignoreVanishedWindow(Display* display, XErrorEvent* error) {
    // Drawing into a window that is gone reports it as BadDrawable.
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    // Other errors keep their former treatment; Xlib's default handler prints them and ends the
    // program.
    return previousErrorHandler ? previousErrorHandler(display, error) : 0;
}

void x11IgnoreVanishedWindows(void) {
    // Installing twice would make the handler its own predecessor, and an error it passes on would
    // then recurse without end.
    if (!previousErrorHandler) previousErrorHandler = XSetErrorHandler(ignoreVanishedWindow);
}

// ---- Set-up ---------------------------------------------------------------------

X11Link* x11LinkCreate(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to know its layout, so it must be filled in before the
    // call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    X11Link* link = new X11Link;
    link->display = info.info.x11.display;
    Display* d = link->display;
    // Not mapped, so the user does not see it: it serves as selection owner and as the address for
    // events.
    link->window = XCreateSimpleWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, 0);
    // serverTime depends on this mask: without it no PropertyNotify would come for our own window.
    XSelectInput(d, link->window, PropertyChangeMask);
    XInternAtoms(d, const_cast<char**>(atomNames), ATOM_COUNT, False, link->atoms);
    // Both limits count 4-byte units, and the extended one is 0 without BIG-REQUESTS. The 256
    // bytes leave room for the request's header: a limit of 65535 units gives 262140 - 256 =
    // 261884, just under INCR_CHUNK.
    long maxRequest = XExtendedMaxRequestSize(d);
    if (maxRequest == 0) maxRequest = XMaxRequestSize(d);
    link->chunk = std::min<size_t>(INCR_CHUNK, (size_t)maxRequest * 4 - 256);
    return link;
}

void x11LinkDestroy(X11Link* link) {
    // The server drops a selection along with its owner window, so a hand-over has to be finished
    // before this. The connection is SDL's and stays open.
    XDestroyWindow(link->display, link->window);
    XFlush(link->display);
    delete link;
}

void x11Bell(X11Link* link) {
    // 0 percent rings at the user's own base volume.
    XBell(link->display, 0);
    XFlush(link->display);
}

// Read from the root window's resources on a short connection of our own:
// it is needed before SDL has a window to tell us its display.
int x11DesktopDpi() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    const char* resources = XResourceManagerString(d);
    const char* at = resources ? strstr(resources, "Xft.dpi:") : nullptr;
    // atoi skips the blanks after the colon and stops at the first non-digit, so "Xft.dpi:\t96"
    // gives 96. The string belongs to the connection and must be read before it closes.
    int dpi = at ? atoi(at + strlen("Xft.dpi:")) : 0;
    XCloseDisplay(d);
    return dpi > 0 ? dpi : 0;
}

// The server's time, from the PropertyNotify of a zero-length append: the
// ICCCM asks selection owners for a real timestamp, not CurrentTime.
static Time serverTime(X11Link* link) {
    Display* d = link->display;
    XChangeProperty(d, link->window, link->atoms[A_CLOCK], XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    // After the round trip the notification is already in Xlib's queue, so the check below need
    // not wait for it.
    XSync(d, False);
    XEvent ev;
    if (XCheckTypedWindowEvent(d, link->window, PropertyNotify, &ev)) return ev.xproperty.time;
    return CurrentTime;
}

// ---- Offering -------------------------------------------------------------------

static Bytes bytesOf(const void* data, size_t size) {
    const uint8_t* p = (const uint8_t*)data;
    // Empty data becomes null, so the rest of the code tests just the pointer to see whether a
    // format exists.
    return size ? std::make_shared<const std::vector<uint8_t>>(p, p + size) : nullptr;
}

static void dropData(X11Link* link) {
    link->owned = false;
    link->png = link->bmp = link->text = link->latin1 = nullptr;
}

bool x11ClipboardOffer(X11Link* link, const std::vector<uint8_t>& png, const std::vector<uint8_t>& bmp,
                       const std::string& text) {
    Display* d = link->display;
    Atom clipboard = link->atoms[A_CLIPBOARD];
    // Offering nothing gives the selection up, but only while it is still ours: another program's
    // clipboard is left alone.
    if (png.empty() && bmp.empty() && text.empty()) {
        if (link->owned && XGetSelectionOwner(d, clipboard) == link->window)
            XSetSelectionOwner(d, clipboard, None, link->ownTime);
        dropData(link);
        XFlush(d);
        return true;
    }
    // Transfers under way keep the data they started with.
    dropData(link);
    link->png = bytesOf(png.data(), png.size());
    link->bmp = bytesOf(bmp.data(), bmp.size());
    link->text = bytesOf(text.data(), text.size());
    link->ownTime = serverTime(link);
    XSetSelectionOwner(d, clipboard, link->window, link->ownTime);
    // XSetSelectionOwner reports no failure, and the server ignores a time older than the last
    // change, so the outcome has to be asked for.
    link->owned = XGetSelectionOwner(d, clipboard) == link->window;
    if (!link->owned) dropData(link);
    return link->owned;
}

bool x11ClipboardOwned(const X11Link* link) {
    return link->owned;
}

// ---- Answering requests ---------------------------------------------------------

static std::vector<Atom> dataTargets(const X11Link* link) {
    std::vector<Atom> targets;
    if (link->png) targets.push_back(link->atoms[A_PNG]);
    // A PNG alone is enough to promise a BMP; bmpOf converts it when somebody asks.
    if (link->png || link->bmp) targets.push_back(link->atoms[A_BMP]);
    if (link->text) {
        targets.push_back(link->atoms[A_UTF8]);
        targets.push_back(link->atoms[A_PLAIN_UTF8]);
        targets.push_back(XA_STRING);
        targets.push_back(link->atoms[A_TEXT]);
    }
    return targets;
}

static void writeAtoms(X11Link* link, Window w, Atom property, Atom type, const std::vector<Atom>& atoms) {
    // Format-32 property data is an array of longs, which an Atom is.
    XChangeProperty(link->display, w, property, type, 32, PropModeReplace, (const unsigned char*)atoms.data(),
                    (int)atoms.size());
}

static void sendBytes(X11Link* link, Window requestor, Atom property, Atom type, const Bytes& data) {
    Display* d = link->display;
    // With a chunk of 262144 bytes, data of exactly that size goes out at once and one byte more
    // starts an INCR transfer.
    if (data->size() <= link->chunk) {
        XChangeProperty(d, requestor, property, type, 8, PropModeReplace, data->data(), (int)data->size());
        return;
    }
    // A repeated request for the same property starts over. continueTransfer takes the first
    // match, so an old entry left here would receive the new one's deletions.
    std::erase_if(link->transfers,
                  [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
    // Selected before the INCR property is written, or the requestor's deletion of it could pass
    // unnoticed and the transfer would stall.
    XSelectInput(d, requestor, PropertyChangeMask);
    long size = (long)data->size();
    XChangeProperty(d, requestor, property, link->atoms[A_INCR], 32, PropModeReplace, (const unsigned char*)&size, 1);
    // No data has gone out yet: the first chunk follows when the requestor deletes the INCR
    // property.
    link->transfers.push_back(Transfer{requestor, property, type, data, 0, SDL_GetTicks()});
}

static const Bytes& bmpOf(X11Link* link) {
    // The converted BMP is kept for later requests until dropData. An empty result becomes null,
    // which refuses the request.
    if (!link->bmp && link->png) {
        std::vector<uint8_t> bmp = clipPngToBmp(*link->png);
        link->bmp = bytesOf(bmp.data(), bmp.size());
    }
    return link->bmp;
}

static const Bytes& latin1Of(X11Link* link) {
    if (!link->latin1 && link->text) {
        std::string latin1 = clipUtf8ToLatin1(std::string(link->text->begin(), link->text->end()));
        link->latin1 = bytesOf(latin1.data(), latin1.size());
    }
    return link->latin1;
}

// The data of `target` (and the type to give it), or null.
static Bytes dataFor(X11Link* link, Atom target, Atom* type) {
    const Atom* a = link->atoms;
    *type = target;
    if (target == a[A_PNG]) return link->png;
    if (target == a[A_BMP]) return bmpOf(link);
    if (target == a[A_UTF8] || target == a[A_PLAIN_UTF8]) return link->text;
    // TEXT leaves the encoding to the owner, so the reply names the type actually sent,
    // UTF8_STRING.
    if (target == a[A_TEXT]) {
        *type = a[A_UTF8];
        return link->text;
    }
    if (target == XA_STRING) return latin1Of(link);
    return nullptr;
}

static bool convert(X11Link* link, Window requestor, Atom target, Atom property) {
    const Atom* a = link->atoms;
    // MULTIPLE is promised here but handled by answerRequest; one nested in a MULTIPLE list finds
    // no data in dataFor and is refused.
    if (target == a[A_TARGETS]) {
        std::vector<Atom> targets{a[A_TARGETS], a[A_TIMESTAMP], a[A_MULTIPLE]};
        for (Atom t : dataTargets(link)) targets.push_back(t);
        writeAtoms(link, requestor, property, XA_ATOM, targets);
        return true;
    }
    if (target == a[A_TIMESTAMP]) {
        // Xlib takes format-32 data as an array of longs, even where a long has 64 bits.
        long time = (long)link->ownTime;
        XChangeProperty(link->display, requestor, property, XA_INTEGER, 32, PropModeReplace,
                        (const unsigned char*)&time, 1);
        return true;
    }
    Atom type;
    Bytes data = dataFor(link, target, &type);
    if (!data) return false;
    sendBytes(link, requestor, property, type, data);
    return true;
}

// MULTIPLE: the property lists (target, property) pairs; refused ones get None.
static bool convertMultiple(X11Link* link, Window requestor, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (property == None || XGetWindowProperty(link->display, requestor, property, 0, LONG_MAX / 4, False,
                                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return false;
    std::vector<Atom> pairs;
    // Rounds down to whole pairs: of 5 atoms, 4 are kept.
    if (data && format == 32) pairs.assign((Atom*)data, (Atom*)data + count / 2 * 2);
    if (data) XFree(data);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i + 1] == None || !convert(link, requestor, pairs[i], pairs[i + 1])) pairs[i + 1] = None;
    writeAtoms(link, requestor, property, link->atoms[A_ATOM_PAIR], pairs);
    return true;
}

static void answerRequest(X11Link* link, const XSelectionRequestEvent& req) {
    // An answer goes out even on refusal, with the property left at None, so that the requestor
    // does not wait in vain.
    XSelectionEvent notify = {};
    notify.type = SelectionNotify;
    notify.display = req.display;
    notify.requestor = req.requestor;
    notify.selection = req.selection;
    notify.target = req.target;
    notify.property = None;
    notify.time = req.time;
    // Obsolete clients leave the property out: they mean the target's name.
    Atom property = req.property != None ? req.property : req.target;
    // A request dated before we took the selection was meant for the previous owner: with ownTime
    // 1000, 999 is refused and 1000 answered.
    bool timely = req.time == CurrentTime || req.time >= link->ownTime;
    bool ours = link->owned && req.selection == link->atoms[A_CLIPBOARD] && timely;
    withErrorsTrapped(link->display, [&] {
        // MULTIPLE gets the raw property, since its list of pairs must already be there; the
        // fallback to the target's name does not apply.
        bool done =
            ours && (req.target == link->atoms[A_MULTIPLE] ? convertMultiple(link, req.requestor, req.property)
                                                           : convert(link, req.requestor, req.target, property));
        // The notification follows the data on the same connection, so the requestor finds the
        // property written when it hears of it.
        if (done) notify.property = property;
        XSendEvent(link->display, req.requestor, False, NoEventMask, (XEvent*)&notify);
    });
}

// ---- INCR transfers -------------------------------------------------------------

static void forgetRequestor(X11Link* link, Window requestor) {
    // One window may have several transfers running; its events are needed until the last of them
    // is gone.
    for (const Transfer& t : link->transfers)
        if (t.requestor == requestor) return;
    withErrorsTrapped(link->display, [&] { XSelectInput(link->display, requestor, NoEventMask); });
}

// The requestor took the last chunk: the next follows, a zero-length one ends it.
static void continueTransfer(X11Link* link, const XPropertyEvent& ev) {
    auto it = std::find_if(link->transfers.begin(), link->transfers.end(),
                           [&](const Transfer& t) { return t.requestor == ev.window && t.property == ev.atom; });
    if (it == link->transfers.end()) return;
    Transfer& t = *it;
    // 600000 bytes in chunks of 262144 go out as 262144, 262144, 75712 and finally 0.
    size_t n = std::min(link->chunk, t.data->size() - t.offset);
    bool sent = withErrorsTrapped(link->display, [&] {
        XChangeProperty(link->display, t.requestor, t.property, t.type, 8, PropModeReplace, t.data->data() + t.offset,
                        (int)n);
    });
    t.offset += n;
    t.lastMs = SDL_GetTicks();
    if (n == 0 || !sent) {
        // Copied first, because `t` refers into the vector and is invalid after the erase.
        Window requestor = t.requestor;
        link->transfers.erase(it);
        forgetRequestor(link, requestor);
    }
}

// Milliseconds until the earliest transfer goes stale, 0 if one already has, -1 when there is none
// to wait for.
int x11NextDeadline(const X11Link* link, uint32_t now) {
    int next = -1;
    for (const Transfer& t : link->transfers) {
        // The unsigned sum and difference survive a wrap of the tick counter, and the cast makes
        // an overdue one negative: last chunk at 1000, now 4000 leaves 2000; now 7000 gives -1000,
        // raised to 0.
        int left = std::max(0, (int)(t.lastMs + TRANSFER_TIMEOUT_MS - now));
        next = next < 0 ? left : std::min(next, left);
    }
    return next;
}

// A requestor that stopped taking chunks is given up on.
void x11DropStaleTransfers(X11Link* link, uint32_t now) {
    // The index stays put after an erase, as the next transfer has moved into its place.
    for (size_t i = 0; i < link->transfers.size();) {
        Transfer& t = link->transfers[i];
        if ((int)(now - t.lastMs) < TRANSFER_TIMEOUT_MS) {
            ++i;
            continue;
        }
        Window requestor = t.requestor;
        link->transfers.erase(link->transfers.begin() + i);
        forgetRequestor(link, requestor);
    }
}

// ---- Events ---------------------------------------------------------------------

void x11HandleEvent(X11Link* link, const SDL_SysWMmsg& msg) {
    if (msg.subsystem != SDL_SYSWM_X11) return;
    const XEvent& ev = msg.msg.x11.event;
    switch (ev.type) {
    case SelectionRequest:
        if (ev.xselectionrequest.owner == link->window) answerRequest(link, ev.xselectionrequest);
        break;
    // Another client took the clipboard. Running transfers still finish from their own references.
    case SelectionClear:
        if (ev.xselectionclear.window == link->window && ev.xselectionclear.selection == link->atoms[A_CLIPBOARD])
            dropData(link);
        break;
    // The manager's reply to the request made in x11HandOverStart. Its property is not looked at,
    // so a refusal ends the wait as well.
    case SelectionNotify:
        if (ev.xselection.requestor == link->window && ev.xselection.selection == link->atoms[A_MANAGER])
            link->handedOver = true;
        break;
    case PropertyNotify:
        // Only deletions ask for more; our own writes to a requestor's property come back as new
        // values and must not trigger the next chunk.
        if (ev.xproperty.state == PropertyDelete) continueTransfer(link, ev.xproperty);
        break;
    default: break;
    }
}

// ---- Hand-over at exit ----------------------------------------------------------

bool x11HandOverStart(X11Link* link) {
    Display* d = link->display;
    // With nothing of ours on the clipboard, or no manager running, there is nothing to wait for.
    if (!link->owned || XGetSelectionOwner(d, link->atoms[A_MANAGER]) == None) return false;
    // Must be in place before the request, because the manager reads from this property which
    // formats to fetch.
    writeAtoms(link, link->window, link->atoms[A_SAVE_PROPERTY], XA_ATOM, dataTargets(link));
    XConvertSelection(d, link->atoms[A_MANAGER], link->atoms[A_SAVE_TARGETS], link->atoms[A_SAVE_PROPERTY],
                      link->window, serverTime(link));
    XFlush(d);
    link->handingOver = true;
    link->handedOver = false;
    // The manager now fetches the data through ordinary selection requests, so events must keep
    // reaching x11HandleEvent until x11HandOverFinished returns true.
    return true;
}

// Done when the manager says so, or took the selection and has all chunks.
bool x11HandOverFinished(const X11Link* link) {
    return link->handedOver || (!link->owned && link->transfers.empty());
}

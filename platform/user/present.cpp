// Backing surfaces of top-level windows and presenting what was drawn to the host.
#include <algorithm>

#include "gdi/surface.h"
#include "host/host.h"
#include "user/user_internal.h"

static Host* pixelHost(const UserWindow* w) {
    Host* host = hostCurrent();
    return host && w->host && host->showsPixels() ? host : nullptr;
}

// What the host reads: the surface itself when it holds 0x00RRGGBB pixels,
// else `w->rgb`, the surface converted (white until first converted).
static HostFrame frameOf(UserWindow* w) {
    HostFrame f;
    f.width = surfaceWidth(w->surface);
    f.height = surfaceHeight(w->surface);
    f.pixels = surfaceRgbPixels(w->surface, &f.stride);
    if (f.pixels) {
        std::vector<uint32_t>().swap(w->rgb);
        return f;
    }
    size_t need = (size_t)f.width * (size_t)f.height;
    if (w->rgb.size() != need) std::vector<uint32_t>(need, 0xFFFFFF).swap(w->rgb);
    f.pixels = w->rgb.data();
    f.stride = f.width;
    return f;
}

// The converted pixels follow the surface's resize: the top-left part stays,
// the rest is white, like what the host shows until the next present.
static void resizeRgb(UserWindow* w, int oldWidth, int oldHeight) {
    int width = surfaceWidth(w->surface), height = surfaceHeight(w->surface);
    if (w->rgb.empty() || (width == oldWidth && height == oldHeight)) return;
    std::vector<uint32_t> rgb((size_t)width * (size_t)height, 0xFFFFFF);
    int keepW = std::min(width, oldWidth), keepH = std::min(height, oldHeight);
    for (int y = 0; y < keepH; y++) std::copy_n(&w->rgb[(size_t)y * oldWidth], keepW, &rgb[(size_t)y * width]);
    w->rgb.swap(rgb);
}

// The host may read a window's frame at any time, so a frame reallocated by
// a resize is handed over before anything else can reach the host.
static void resizeSurface(UserWindow* w, int width, int height) {
    int oldWidth = surfaceWidth(w->surface), oldHeight = surfaceHeight(w->surface);
    surfaceResize(w->surface, width, height);
    Host* host = pixelHost(w);
    if (!host) return;
    resizeRgb(w, oldWidth, oldHeight);
    host->present(w->host, frameOf(w), HostRect{});
}

void userSurfaceCreate(UserWindow* w) {
    int width = std::max(1, rectWidth(w->rect)), height = std::max(1, rectHeight(w->rect));
    if (!w->surface)
        w->surface = surfaceCreate(width, height);
    else if (surfaceWidth(w->surface) != width || surfaceHeight(w->surface) != height)
        resizeSurface(w, width, height);
    userMarkDirty(w, RECT{0, 0, (INT)width, (INT)height});
}

void userSurfaceDestroy(UserWindow* w) {
    Host* host = w->surface ? pixelHost(w) : nullptr;
    if (host) host->present(w->host, HostFrame{}, HostRect{});  // the frame is going away
    if (w->surface) surfaceDestroy(w->surface);
    w->surface = nullptr;
    std::vector<uint32_t>().swap(w->rgb);
    w->hasDirty = false;
}

// What presenting keeps for the session; a new session starts from a fresh one.
static struct PresentState {
    bool pending = true;  // something was drawn or retitled since the last present
    DWORD last = 0;       // when the last present ran
} presenting;

// Runs on every ReleaseDC, so the rectangle arithmetic stays here.
static bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void userMarkDirty(UserWindow* top, const RECT& surfaceRect) {
    if (!top || !top->surface) return;
    presenting.pending = true;
    if (top->hasDirty && contains(top->dirty, surfaceRect)) return;  // a DC drawing again and again
    RECT r{std::max<INT>(surfaceRect.left, 0), std::max<INT>(surfaceRect.top, 0),
           std::min<INT>(surfaceRect.right, (INT)surfaceWidth(top->surface)),
           std::min<INT>(surfaceRect.bottom, (INT)surfaceHeight(top->surface))};
    if (r.left >= r.right || r.top >= r.bottom) return;
    RECT& d = top->dirty;
    if (top->hasDirty)
        d = RECT{std::min(d.left, r.left), std::min(d.top, r.top), std::max(d.right, r.right),
                 std::max(d.bottom, r.bottom)};
    else
        d = r;
    top->hasDirty = true;
}

// A pump that never waits still shows its drawing, at most this often.
static const DWORD kPresentInterval = 15;

static void present(UserWindow* w, Host* host) {
    const RECT& d = w->dirty;
    HostRect changed{d.left, d.top, rectWidth(d), rectHeight(d)};
    if (!host->showsPixels()) {
        host->present(w->host, HostFrame{}, changed);
        return;
    }
    HostFrame f = frameOf(w);
    if (!w->rgb.empty())  // a palette display: convert what changed
        surfaceReadRgb(w->surface, d, w->rgb.data() + (size_t)d.top * f.stride + d.left, f.stride);
    host->present(w->host, f, changed);
}

void userNoteTitleChanged(UserWindow* w) {
    w->titlePending = true;
    presenting.pending = true;
}

void userFlushTitles(void) {
    Host* host = hostCurrent();
    if (!host) return;
    for (HWND h : userTopLevelWindows()) {
        UserWindow* w = userWindow(h);
        if (!w || !w->titlePending) continue;
        w->titlePending = false;
        if (w->host) host->setTitle(w->host, userUtf8(w->text).c_str());
    }
}

void userPresentAll(void) {
    Host* host = hostCurrent();
    if (!host) return;
    presenting.last = userNow();
    presenting.pending = false;
    userFlushClipboard();
    userFlushTitles();
    userMarkOutstandingDCs();
    for (HWND h : userTopLevelWindows()) {
        UserWindow* w = userWindow(h);
        if (!w || !w->hasDirty || !w->surface || !w->host) continue;
        w->hasDirty = false;
        if (w->style & WS_VISIBLE) present(w, host);
    }
}

// Looked at on every empty PeekMessage: with nothing new to show it reads
// no clock.
void userPresentIfDue(void) {
    userFlushClipboard();
    if (!presenting.pending && !userHoldsDCs()) return;
    if ((DWORD)(userNow() - presenting.last) >= kPresentInterval) userPresentAll();
}

// Every window's colours follow the new system palette.
static void paletteChanged(WORD owner) {
    for (HWND h : userTopLevelWindows()) {
        UserWindow* w = userWindow(h);
        if (!w || !w->surface) continue;
        userMarkDirty(w, RECT{0, 0, (INT)surfaceWidth(w->surface), (INT)surfaceHeight(w->surface)});
        if (!w->menuPopup) PostMessage(h, WM_PALETTECHANGED, owner, 0);
    }
}

void userInstallPaletteHook(void) {
    gdiSetPaletteChangedHook(paletteChanged);
}

void userResetPresent(void) {
    presenting = PresentState{};
}

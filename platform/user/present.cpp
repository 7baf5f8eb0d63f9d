// Backing surfaces of top-level windows and presenting what was drawn to the host.
#include <algorithm>

#include "gdi/surface.h"
#include "host/host.h"
#include "user/user_internal.h"

static int rw(const RECT& r) {
    return r.right - r.left;
}

static int rh(const RECT& r) {
    return r.bottom - r.top;
}

void userSurfaceCreate(UserWindow* w) {
    int width = std::max(1, rw(w->rect)), height = std::max(1, rh(w->rect));
    if (!w->surface)
        w->surface = surfaceCreate(width, height);
    else if (surfaceWidth(w->surface) != width || surfaceHeight(w->surface) != height)
        surfaceResize(w->surface, width, height);
    std::vector<uint32_t>().swap(w->rgb);  // made again at the new size when first presented
    userMarkDirty(w, RECT{0, 0, (INT)width, (INT)height});
}

void userSurfaceDestroy(UserWindow* w) {
    if (w->surface) surfaceDestroy(w->surface);
    w->surface = nullptr;
    w->rgb.clear();
    w->hasDirty = false;
}

// Runs on every ReleaseDC, so the rectangle arithmetic stays here.
static bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void userMarkDirty(UserWindow* top, const RECT& surfaceRect) {
    if (!top || !top->surface) return;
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
static DWORD lastPresent = 0;

static void present(UserWindow* w, Host* host) {
    if (!host->showsPixels()) {
        host->present(w->host, nullptr, 0, w->dirty.left, w->dirty.top, rw(w->dirty), rh(w->dirty));
        return;
    }
    int width = surfaceWidth(w->surface);
    size_t need = (size_t)width * (size_t)surfaceHeight(w->surface);
    if (w->rgb.size() != need) std::vector<uint32_t>(need, 0xFFFFFF).swap(w->rgb);
    const RECT& d = w->dirty;
    surfaceReadRgb(w->surface, d, w->rgb.data() + (size_t)d.top * width + d.left, width);
    host->present(w->host, w->rgb.data(), width, d.left, d.top, rw(d), rh(d));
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
    lastPresent = userNow();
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

void userPresentIfDue(void) {
    userFlushClipboard();
    if ((DWORD)(userNow() - lastPresent) >= kPresentInterval) userPresentAll();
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

// The SDL host's windows: creation, placement, titles, icons and presenting.
#include <algorithm>
#include <cassert>

#include "host/sdl/sdlhost.h"

#define MAX_REQUESTED_SIZES 8

SdlWindow* SdlHost::find(uint32_t id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

static Uint32 windowFlags(const HostWindowDesc& desc) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.popup)
        return flags | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    if (desc.resizable && !desc.dialog)
        flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

uint32_t SdlHost::createWindow(const HostWindowDesc& desc) {
    int width = std::max(desc.width, 1), height = std::max(desc.height, 1);
    SDL_Window* window = SDL_CreateWindow(desc.titleUtf8 ? desc.titleUtf8 : "",
                                          desc.x * scale_, desc.y * scale_, width * scale_,
                                          height * scale_, windowFlags(desc));
    if (!window)
        return 0;
    SdlWindow& w = windows_[SDL_GetWindowID(window)];
    w.window = window;
    w.id = SDL_GetWindowID(window);
    w.width = width;
    w.height = height;
    SdlWindow* owner = desc.owner ? find(desc.owner) : nullptr;
    if (desc.dialog && owner)
        SDL_SetWindowModalFor(window, owner->window);
    ensureX11(window);
    return w.id;
}

void SdlHost::destroyWindow(uint32_t window) {
    SdlWindow* w = find(window);
    if (!w)
        return;
    if (mouseWindow_ == window) {
        mouseWindow_ = 0;
        softDrawn_ = false;
    }
    SDL_DestroyWindow(w->window);
    windows_.erase(window);
    // Events already queued for it would name a window that is gone.
    std::erase_if(pending_, [window](const HostEvent& e) { return e.window == window; });
}

void SdlHost::showWindow(uint32_t window, bool show) {
    SdlWindow* w = find(window);
    if (!w)
        return;
    if (!show) {
        SDL_HideWindow(w->window);
        return;
    }
    SDL_ShowWindow(w->window);
    refreshAll(*w);
}

void SdlHost::moveWindow(uint32_t window, int x, int y, int width, int height) {
    SdlWindow* w = find(window);
    if (!w)
        return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // SDL waits a moment for the window manager on every move: skip non-moves.
    int oldX = 0, oldY = 0;
    SDL_GetWindowPosition(w->window, &oldX, &oldY);
    if (oldX != x * scale_ || oldY != y * scale_)
        SDL_SetWindowPosition(w->window, x * scale_, y * scale_);
    if (width == w->width && height == w->height)
        return;
    if (w->requestedSizes.size() >= MAX_REQUESTED_SIZES)
        w->requestedSizes.erase(w->requestedSizes.begin());
    w->requestedSizes.push_back(SDL_Point{width * scale_, height * scale_});
    // The frame keeps its size until the caller hands over a new one: its
    // top-left part shows meanwhile, as the layer's surfaces keep it.
    w->width = width;
    w->height = height;
    SDL_SetWindowSize(w->window, width * scale_, height * scale_);
    refreshAll(*w);
}

#ifdef HOST_STATE_MAXIMIZED  // host.h with the optional calls
// The window manager carries these out; a size change comes back as Resize.
void SdlHost::setWindowState(uint32_t window, int state) {
    SdlWindow* w = find(window);
    if (!w)
        return;
    switch (state) {
    case HOST_STATE_MINIMIZED:
        SDL_MinimizeWindow(w->window);
        break;
    case HOST_STATE_MAXIMIZED:
        SDL_MaximizeWindow(w->window);
        break;
    default:
        SDL_RestoreWindow(w->window);
        break;
    }
}

void SdlHost::raiseWindow(uint32_t window) {
    SdlWindow* w = find(window);
    if (!w)
        return;
    SDL_RaiseWindow(w->window);
    // Activation takes the keyboard too: without a window manager nobody else
    // would give it back to an owner whose dialog has just closed.
    SDL_SetWindowInputFocus(w->window);
}
#endif

void SdlHost::setTitle(uint32_t window, const char* utf8) {
    SdlWindow* w = find(window);
    if (w)
        SDL_SetWindowTitle(w->window, utf8 ? utf8 : "");
}

void SdlHost::setIcon(uint32_t window, const uint32_t* argb32x32) {
    SdlWindow* w = find(window);
    if (!w || !argb32x32)
        return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(argb32x32), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon)
        return;
    SDL_SetWindowIcon(w->window, icon);
    SDL_FreeSurface(icon);
}

static SDL_Rect clipRect(SDL_Rect r, int width, int height) {
    SDL_Rect bounds{0, 0, width, height}, out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&r, &bounds, &out))
        return SDL_Rect{0, 0, 0, 0};
    return out;
}

static bool frameIsSound(const HostFrame& f) {
    return f.width >= 0 && f.height >= 0 && f.stride >= f.width;
}

void SdlHost::present(uint32_t window, const HostFrame& frame, const HostRect& changed) {
    SdlWindow* w = find(window);
    assert(frameIsSound(frame));
    if (!w || !frameIsSound(frame))
        return;
    w->frame = frame;
    w->exposeWanted = !frame.pixels;
    if (!frame.pixels)
        return;
    refresh(*w, SDL_Rect{changed.x, changed.y, changed.width, changed.height});
    flush(*w);
}

// The window surface in SDL's own pixel format, converted only when it is
// not already 0x00RRGGBB.
static bool surfaceIsXrgb(const SDL_Surface* s) {
    Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

static void writeScaled(SDL_Surface* s, const uint32_t* src, int srcStride, SDL_Rect to,
                        int scale) {
    int w = to.w / scale, h = to.h / scale;
    if (surfaceIsXrgb(s)) {
        uint32_t* dst = (uint32_t*)((uint8_t*)s->pixels + (size_t)to.y * s->pitch) + to.x;
        blitScaled(src, srcStride, dst, s->pitch / 4, w, h, scale);
        return;
    }
    std::vector<uint32_t> tmp((size_t)to.w * to.h);
    blitScaled(src, srcStride, tmp.data(), to.w, w, h, scale);
    uint8_t* dst = (uint8_t*)s->pixels + (size_t)to.y * s->pitch +
                   (size_t)to.x * s->format->BytesPerPixel;
    SDL_ConvertPixels(to.w, to.h, SDL_PIXELFORMAT_RGB888, tmp.data(), to.w * 4,
                      s->format->format, dst, s->pitch);
}

static SDL_Rect scaled(SDL_Rect r, int scale) {
    return SDL_Rect{r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

// The part of `r` the frame holds pixels for.
static SDL_Rect framePart(const HostFrame& f, SDL_Rect r) {
    return f.pixels ? clipRect(r, f.width, f.height) : SDL_Rect{0, 0, 0, 0};
}

// Writes the frame's pixels of `r` (inside the frame), with the software
// cursor over them where it lies.
void SdlHost::writeFrame(SDL_Surface* s, const SdlWindow& w, SDL_Rect r) {
    const HostFrame& f = w.frame;
    writeScaled(s, f.pixels + (size_t)r.y * f.stride + r.x, f.stride, scaled(r, scale_), scale_);
    SDL_Rect cursor = cursorRect(), over;
    if (!softDrawn_ || mouseWindow_ != w.id || !SDL_IntersectRect(&cursor, &r, &over))
        return;
    std::vector<uint32_t> composed((size_t)over.w * over.h);
    cursorCompose(softShape_, cursor.x, cursor.y, f.pixels, f.stride, over.x, over.y, over.w,
                  over.h, composed.data(), over.w);
    writeScaled(s, composed.data(), over.w, scaled(over, scale_), scale_);
}

void SdlHost::refresh(SdlWindow& w, SDL_Rect rect) {
    SDL_Surface* s = SDL_GetWindowSurface(w.window);
    if (!s)
        return;
    // Only whole program pixels that fit the surface are written.
    SDL_Rect r = clipRect(rect, std::min(w.width, s->w / scale_), std::min(w.height, s->h / scale_));
    if (r.w <= 0 || r.h <= 0)
        return;
    SDL_Rect to = scaled(r, scale_), part = framePart(w.frame, r);
    if (!SDL_RectEquals(&part, &r))
        SDL_FillRect(s, &to, SDL_MapRGB(s->format, 255, 255, 255));
    if (w.exposeWanted) {
        w.exposeWanted = false;
        push(HostEvent::Expose, w.id);
    }
    if (part.w > 0 && part.h > 0) {
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
            return;
        writeFrame(s, w, part);
        if (SDL_MUSTLOCK(s))
            SDL_UnlockSurface(s);
    }
    w.dirty.push_back(to);
}

// Also whitens what lies outside the frame when the user made the window a
// size that is not a whole number of program pixels.
void SdlHost::refreshAll(SdlWindow& w) {
    SDL_Surface* s = SDL_GetWindowSurface(w.window);
    if (!s)
        return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
    refresh(w, SDL_Rect{0, 0, w.width, w.height});
    w.dirty.clear();
    SDL_UpdateWindowSurface(w.window);
}

void SdlHost::flush(SdlWindow& w) {
    if (w.dirty.empty())
        return;
    SDL_UpdateWindowSurfaceRects(w.window, w.dirty.data(), (int)w.dirty.size());
    w.dirty.clear();
}

// The SDL host showing the program's frames: straight into the X window when
// its visual takes 0x00RRGGBB pixels, else through SDL's window surface; the
// software cursor drawn over them.
#include <algorithm>
#include <cassert>

#include "host/sdl/sdlhost.h"
#include "host/sdl/x11canvas.h"

#define WHITE 0xFFFFFF

static SDL_Rect clipRect(SDL_Rect r, int width, int height) {
    SDL_Rect bounds{0, 0, width, height}, out{0, 0, 0, 0};
    if (!SDL_IntersectRect(&r, &bounds, &out)) return SDL_Rect{0, 0, 0, 0};
    return out;
}

static bool frameIsSound(const HostFrame& f) {
    return f.width >= 0 && f.height >= 0 && f.stride >= f.width;
}

void SdlHost::present(uint32_t window, const HostFrame& frame, const HostRect& changed) {
    SdlWindow* w = find(window);
    assert(frameIsSound(frame));
    if (!w || !frameIsSound(frame)) return;
    w->frame = frame;
    w->exposeWanted = !frame.pixels;
    if (!frame.pixels) return;
    if (w->mapPending && changed.width > 0 && changed.height > 0) {
        mapNow(*w);  // draws the whole frame
        flush(*w);
        return;
    }
    refresh(*w, SDL_Rect{changed.x, changed.y, changed.width, changed.height});
    flush(*w);
}

// The window surface in SDL's own pixel format, converted only when it is
// not already 0x00RRGGBB.
static bool surfaceIsXrgb(const SDL_Surface* s) {
    Uint32 f = s->format->format;
    return f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
}

static void writeScaled(SDL_Surface* s, const uint32_t* src, int srcStride, SDL_Rect to, int scale) {
    int w = to.w / scale, h = to.h / scale;
    if (surfaceIsXrgb(s)) {
        uint32_t* dst = (uint32_t*)((uint8_t*)s->pixels + (size_t)to.y * s->pitch) + to.x;
        blitScaled(src, srcStride, dst, s->pitch / 4, w, h, scale);
        return;
    }
    std::vector<uint32_t> tmp((size_t)to.w * to.h);
    blitScaled(src, srcStride, tmp.data(), to.w, w, h, scale);
    uint8_t* dst = (uint8_t*)s->pixels + (size_t)to.y * s->pitch + (size_t)to.x * s->format->BytesPerPixel;
    SDL_ConvertPixels(to.w, to.h, SDL_PIXELFORMAT_RGB888, tmp.data(), to.w * 4, s->format->format, dst, s->pitch);
}

static SDL_Rect scaled(SDL_Rect r, int scale) {
    return SDL_Rect{r.x * scale, r.y * scale, r.w * scale, r.h * scale};
}

// A window with an X window of its own to draw into gets its pixels there,
// the others into SDL's window surface `s`. `to` is in the window's pixels.
void SdlHost::paintWhite(const SdlWindow& w, SDL_Surface* s, SDL_Rect to) {
    if (to.w <= 0 || to.h <= 0) return;
    if (w.xwindow)
        x11CanvasFill(canvas_, w.xwindow, to.x, to.y, to.w, to.h, WHITE);
    else
        SDL_FillRect(s, &to, SDL_MapRGB(s->format, 255, 255, 255));
}

// Pixels of the program's rectangle `r`, `src` pointing at its first one.
void SdlHost::paintPixels(const SdlWindow& w, SDL_Surface* s, const uint32_t* src, int stride, SDL_Rect r) {
    if (w.xwindow) {
        x11CanvasPut(canvas_, w.xwindow, src, stride, r.w, r.h, r.x * scale_, r.y * scale_, scale_);
        return;
    }
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    writeScaled(s, src, stride, scaled(r, scale_), scale_);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
}

// Whitens what of `outer` lies outside `inner` (which is empty or shares its
// top-left corner), never what is under `inner`: drawn straight into the X
// window, a whitened spot would flash before its pixels came.
void SdlHost::whitenOutside(const SdlWindow& w, SDL_Surface* s, SDL_Rect outer, SDL_Rect inner) {
    if (inner.w <= 0 || inner.h <= 0) {
        paintWhite(w, s, outer);
        return;
    }
    int right = inner.x + inner.w, bottom = inner.y + inner.h;
    int outerRight = outer.x + outer.w, outerBottom = outer.y + outer.h;
    paintWhite(w, s, SDL_Rect{right, outer.y, outerRight - right, outer.h});
    int bottomWidth = std::min(right, outerRight) - outer.x;
    paintWhite(w, s, SDL_Rect{outer.x, bottom, bottomWidth, outerBottom - bottom});
}

// The part of `r` the frame holds pixels for.
static SDL_Rect framePart(const HostFrame& f, SDL_Rect r) {
    return f.pixels ? clipRect(r, f.width, f.height) : SDL_Rect{0, 0, 0, 0};
}

// Writes the frame's pixels of `r` (inside the frame), with the software
// cursor over them where it lies.
void SdlHost::writeFrame(SDL_Surface* s, const SdlWindow& w, SDL_Rect r) {
    const HostFrame& f = w.frame;
    paintPixels(w, s, f.pixels + (size_t)r.y * f.stride + r.x, f.stride, r);
    SDL_Rect cursor = cursorRect(), over;
    if (!softDrawn_ || mouseWindow_ != w.id || !SDL_IntersectRect(&cursor, &r, &over)) return;
    std::vector<uint32_t> composed((size_t)over.w * over.h);
    cursorCompose(softShape_, cursor.x, cursor.y, f.pixels, f.stride, over.x, over.y, over.w, over.h, composed.data(),
                  over.w);
    paintPixels(w, s, composed.data(), over.w, over);
}

void SdlHost::refresh(SdlWindow& w, SDL_Rect rect) {
    SDL_Surface* s = w.xwindow ? nullptr : SDL_GetWindowSurface(w.window);
    if (!w.xwindow && !s) return;
    // Only whole program pixels that fit the surface are written; the X
    // server clips what lies outside its window.
    int width = s ? std::min(w.width, s->w / scale_) : w.width;
    int height = s ? std::min(w.height, s->h / scale_) : w.height;
    SDL_Rect r = clipRect(rect, width, height);
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Rect to = scaled(r, scale_), part = framePart(w.frame, r);
    whitenOutside(w, s, to, scaled(part, scale_));
    if (w.exposeWanted) {
        w.exposeWanted = false;
        push(HostEvent::Expose, w.id);
    }
    if (part.w > 0 && part.h > 0) writeFrame(s, w, part);
    w.dirty.push_back(to);
}

// Also whitens what lies outside the frame when the user made the window a
// size that is not a whole number of program pixels.
void SdlHost::refreshAll(SdlWindow& w) {
    SDL_Surface* s = w.xwindow ? nullptr : SDL_GetWindowSurface(w.window);
    if (!w.xwindow && !s) return;
    SDL_Rect all{0, 0, 0, 0};
    if (s)
        all.w = s->w, all.h = s->h;
    else
        SDL_GetWindowSize(w.window, &all.w, &all.h);
    whitenOutside(w, s, all, scaled(SDL_Rect{0, 0, w.width, w.height}, scale_));
    refresh(w, SDL_Rect{0, 0, w.width, w.height});
    w.dirty.assign(1, all);
    flush(w);
}

void SdlHost::flush(SdlWindow& w) {
    if (w.dirty.empty()) return;
    if (w.xwindow)
        x11CanvasFlush(canvas_);
    else
        SDL_UpdateWindowSurfaceRects(w.window, w.dirty.data(), (int)w.dirty.size());
    w.dirty.clear();
}

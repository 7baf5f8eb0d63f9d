// Surfaces: pixel buffers in one of the device formats, and what the window
// system does with them (create, resize, scroll, read back as RGB).
#include <cstring>

#include "gdi/gdi_private.h"

int pelBytes(PixelFormat format) {
    return format == PixelFormat::Rgb32 ? 4 : 1;
}

uint32_t pelMask(PixelFormat format) {
    switch (format) {
    case PixelFormat::Mono: return 0x1;
    case PixelFormat::Index4: return 0xF;
    case PixelFormat::Index8: return 0xFF;
    case PixelFormat::Rgb32: return 0xFFFFFF;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// All bits set is white on every format (the static colour 255 on the
// 8-bit device, 15 on the 4-bit one).
uint32_t whitePel(PixelFormat format) {
    return pelMask(format);
}

// Bitmaps make their pixels on first use (see bitmapPixels): one written whole
// before anything reads it needs no zeroing.
bool surfaceAttachPixels(W16Surface* surface, bool zero) {
    size_t bytes = std::max<size_t>((size_t)surface->stride * (size_t)surface->height, 1);
    uint8_t* pixels = (uint8_t*)(zero ? std::calloc(bytes, 1) : std::malloc(bytes));
    surface->pixels.reset(pixels);
    surface->rows = surface->height;
    return pixels != nullptr;
}

// Rows start on 4-byte boundaries.
static int strideFor(PixelFormat format, int width) {
    return (width * pelBytes(format) + 3) & ~3;
}

W16Surface* surfaceAllocate(PixelFormat format, int width, int height, bool allowEmpty, bool pixelsLater) {
    int least = allowEmpty ? 0 : 1;
    if (width < least || height < least || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
    W16Surface* surface = new W16Surface;
    surface->format = format;
    surface->width = width;
    surface->height = height;
    surface->stride = strideFor(format, width);
    if (pixelsLater || surfaceAttachPixels(surface, true)) return surface;
    delete surface;
    return nullptr;
}

// Trims the rectangle in place and returns false when nothing is left. Callers must stop then,
// since their row lengths would not be positive.
static bool clipToSurface(const W16Surface* surface, RECT* rect) {
    if (rect->left < 0) rect->left = 0;
    if (rect->top < 0) rect->top = 0;
    if (rect->right > surface->width) rect->right = (INT)surface->width;
    if (rect->bottom > surface->height) rect->bottom = (INT)surface->height;
    return rect->left < rect->right && rect->top < rect->bottom;
}

void surfaceFillRect(W16Surface* surface, const RECT& area, uint32_t pel) {
    RECT rect = area;
    if (!clipToSurface(surface, &rect)) return;
    int n = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; y++) {
        if (surface->format == PixelFormat::Rgb32) {
            uint32_t* p = (uint32_t*)surface->row(y) + rect.left;
            for (int i = 0; i < n; i++) p[i] = pel;
        } else {
            // One byte per pixel is enough here, as these formats' masks go no higher than 0xFF.
            std::memset(surface->row(y) + rect.left, (int)pel, (size_t)n);
        }
    }
}

// Widens the pixels to 32 bits each, whatever the format, without turning them into RGB. The
// caller must keep x, y and n within the surface.
void surfaceLoadRow(const W16Surface* surface, int x, int y, int n, uint32_t* out) {
    if (surface->format == PixelFormat::Rgb32) {
        std::memcpy(out, (const uint32_t*)surface->row(y) + x, (size_t)n * 4);
        return;
    }
    const uint8_t* p = surface->row(y) + x;
    for (int i = 0; i < n; i++) out[i] = p[i];
}

// The counterpart of surfaceLoadRow, with the same duty on the caller. One-byte formats keep only
// the low eight bits of each value.
void surfaceStoreRow(W16Surface* surface, int x, int y, int n, const uint32_t* in) {
    if (surface->format == PixelFormat::Rgb32) {
        std::memcpy((uint32_t*)surface->row(y) + x, in, (size_t)n * 4);
        return;
    }
    uint8_t* p = surface->row(y) + x;
    for (int i = 0; i < n; i++) p[i] = (uint8_t)in[i];
}

// Windows may be empty (a zero-sized client area); their surfaces then have
// no pixels and every drawing is clipped away. A window's pixels are made on
// first use: a hidden window nothing draws into or reads never has any.
W16Surface* surfaceCreate(int width, int height) {
    W16Surface* surface = surfaceAllocate(displayFormat(), width, height, true, true);
    if (surface) surface->whiteLater = true;
    return surface;
}

// Made white at once, so they need no zeroing first.
bool surfaceMakePixels(W16Surface* surface) {
    if (!surface->whiteLater) return true;
    if (!surfaceAttachPixels(surface, false)) return false;
    surface->whiteLater = false;
    surfaceFillRect(surface, RECT{0, 0, (INT)surface->width, (INT)surface->height}, whitePel(surface->format));
    return true;
}

bool surfaceHoldsPixels(const W16Surface* surface) {
    return surface->pixels != nullptr;
}

void surfaceDestroy(W16Surface* surface) {
    delete surface;
}

// A window that shrinks and grows back (a viewer fitting itself to each
// picture) keeps its pixels where they are while the new size fits the rows
// it has and uses at least a quarter of them.
static bool fitsInPlace(const W16Surface* surface, int width, int height) {
    size_t stride = (size_t)strideFor(surface->format, width);
    size_t held = (size_t)surface->stride * (size_t)surface->rows;
    return surface->pixels && stride <= (size_t)surface->stride && height <= surface->rows &&
           stride * (size_t)height * 4 >= held;
}

// What the old size did not cover becomes white.
static void whitenNewAreas(W16Surface* surface, int oldWidth, int oldHeight) {
    uint32_t white = whitePel(surface->format);
    surfaceFillRect(surface, RECT{(INT)oldWidth, 0, (INT)surface->width, (INT)oldHeight}, white);
    surfaceFillRect(surface, RECT{0, (INT)oldHeight, (INT)surface->width, (INT)surface->height}, white);
}

static void resizeInPlace(W16Surface* surface, int width, int height) {
    int oldWidth = surface->width, oldHeight = surface->height;
    surface->width = width;
    surface->height = height;
    whitenNewAreas(surface, oldWidth, oldHeight);
}

void surfaceResize(W16Surface* surface, int width, int height) {
    if (width == surface->width && height == surface->height) return;
    if (surface->whiteLater) {  // white at any size
        surface->width = width;
        surface->height = height;
        surface->stride = strideFor(surface->format, width);
        return;
    }
    if (fitsInPlace(surface, width, height)) {
        resizeInPlace(surface, width, height);
        return;
    }
    W16Surface* grown = surfaceAllocate(surface->format, width, height, true, true);
    if (!grown || !surfaceAttachPixels(grown, false)) {
        delete grown;
        return;  // keeps the old size; the window system shows what it has
    }
    int w = std::min(width, surface->width), h = std::min(height, surface->height);
    size_t bytes = (size_t)w * (size_t)pelBytes(surface->format);
    for (int y = 0; y < h; y++) std::memcpy(grown->row(y), surface->row(y), bytes);
    grown->width = w;
    grown->height = h;
    resizeInPlace(grown, width, height);
    surface->width = width;
    surface->height = height;
    surface->stride = grown->stride;
    surface->rows = grown->rows;
    surface->pixels = std::move(grown->pixels);
    delete grown;
}

int surfaceWidth(const W16Surface* surface) {
    return surface->width;
}
int surfaceHeight(const W16Surface* surface) {
    return surface->height;
}

// A surface whose pixels are not made yet reads as the white it stands for.
static void readWhite(const W16Surface* surface, const RECT& rect, uint32_t* out, int outStride) {
    uint32_t white = pelToRgb(surface->format, whitePel(surface->format));
    for (int y = rect.top; y < rect.bottom; y++)
        std::fill_n(out + (size_t)(y - rect.top) * (size_t)outStride, rect.right - rect.left, white);
}

void surfaceReadRgb(const W16Surface* surface, const RECT& area, uint32_t* out, int outStride) {
    RECT rect = area;
    if (!clipToSurface(surface, &rect)) return;
    if (surface->whiteLater) {
        readWhite(surface, rect, out, outStride);
        return;
    }
    int n = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; y++) {
        uint32_t* o = out + (size_t)(y - rect.top) * (size_t)outStride;
        if (surface->format == PixelFormat::Rgb32) {
            std::memcpy(o, (const uint32_t*)surface->row(y) + rect.left, (size_t)n * 4);
            continue;
        }
        const uint8_t* p = surface->row(y) + rect.left;
        for (int i = 0; i < n; i++) o[i] = pelToRgb(surface->format, p[i]);
    }
}

const uint32_t* surfaceRgbPixels(W16Surface* surface, int* stride) {
    if (surface->format != PixelFormat::Rgb32 || !surfaceMakePixels(surface)) return nullptr;
    *stride = surface->stride / 4;  // whole pixels: an Rgb32 row needs no padding
    return (const uint32_t*)surface->pixels.get();
}

void surfaceScroll(W16Surface* surface, const RECT& area, int dx, int dy) {
    RECT clip = area;
    if (surface->whiteLater || !clipToSurface(surface, &clip)) return;  // white moved over white
    // The destination of the move, inside the area; rows are copied in the
    // order that never overwrites a row still to be read.
    RECT dst{(INT)std::max<int>(clip.left, clip.left + dx), (INT)std::max<int>(clip.top, clip.top + dy),
             (INT)std::min<int>(clip.right, clip.right + dx), (INT)std::min<int>(clip.bottom, clip.bottom + dy)};
    if (dst.left >= dst.right || dst.top >= dst.bottom) return;
    int bpp = pelBytes(surface->format);
    size_t bytes = (size_t)(dst.right - dst.left) * (size_t)bpp;
    int rows = dst.bottom - dst.top;
    for (int i = 0; i < rows; i++) {
        int y = dy > 0 ? dst.bottom - 1 - i : dst.top + i;
        std::memmove(surface->row(y) + (size_t)dst.left * bpp, surface->row(y - dy) + (size_t)(dst.left - dx) * bpp,
                     bytes);
    }
}

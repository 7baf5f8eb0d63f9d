// Block transfers between DCs (BitBlt) and pattern fills of rectangles
// (PatBlt), clipped to the destination's clip and the source's surface.
#include <cstring>

#include "gdi/gdi_private.h"

// Pels of one source format shown on another: monochrome sources take the
// destination's text colour for 0 and its background colour for 1; colour
// sources going to monochrome give 1 where they have the source's
// background colour.
static void convertPels(DcObject* src, uint32_t* pels, int n, PixelFormat from, DcObject* dst, PixelFormat to) {
    if (from == to) return;
    if (from == PixelFormat::Mono) {
        uint32_t fore = dcPel(dst, dst->state.textColor), back = dcPel(dst, dst->state.bkColor);
        for (int i = 0; i < n; i++) pels[i] = pels[i] ? back : fore;
        return;
    }
    if (to == PixelFormat::Mono) {
        uint32_t back = dcPel(src, src->state.bkColor);
        for (int i = 0; i < n; i++) pels[i] = pels[i] == back ? 1 : 0;
        return;
    }
    NearestPels nearest(dst, to);
    for (int i = 0; i < n; i++) pels[i] = nearest.pel(pelToRgb(from, pels[i]));
}

void fillPels(const Target& t, const Fill& fill, int sx, int sy, int n, uint32_t* out) {
    if (fill.solid) {
        std::fill(out, out + n, fill.pel);
        return;
    }
    int py = ((sy - t.patternOrigin.y) % fill.height + fill.height) % fill.height;
    int px = ((sx - t.patternOrigin.x) % fill.width + fill.width) % fill.width;
    for (int i = 0; i < n; i++) {
        out[i] = fill.pels[py * 8 + px];
        if (++px == fill.width) px = 0;
    }
}

namespace {

struct Blt {
    DcObject* dst;
    Target to;
    DcObject* src = nullptr;
    Target from;
    uint8_t code = 0;
    bool usesPattern = false;
    Fill pattern;
};

// One row of the operation at surface position (x, y), source at (sx, sy).
void bltRow(const Blt& b, int x, int y, int sx, int sy, int n, uint32_t* buffers) {
    W16Surface* d = b.to.surface;
    uint32_t* dst = buffers;
    uint32_t* src = buffers + n;
    uint32_t* pat = buffers + 2 * n;
    if (b.src) {
        surfaceLoadRow(b.from.surface, sx, sy, n, src);
        convertPels(b.src, src, n, b.from.surface->format, b.dst, d->format);
    }
    if (b.usesPattern) fillPels(b.to, b.pattern, x, y, n, pat);
    surfaceLoadRow(d, x, y, n, dst);
    rop3Row(dst, b.src ? src : nullptr, b.usesPattern ? pat : nullptr, n, b.code, pelMask(d->format));
    surfaceStoreRow(d, x, y, n, dst);
}

// Straight copies between surfaces of one format move bytes.
bool copyRows(const Blt& b, const RECT& r, int sdx, int sdy) {
    if (b.code != 0xCC || !b.src || b.from.surface->format != b.to.surface->format) return false;
    int bpp = pelBytes(b.to.surface->format);
    size_t bytes = (size_t)(r.right - r.left) * (size_t)bpp;
    bool upward = b.from.surface == b.to.surface && sdy < 0;
    for (int i = 0; i < r.bottom - r.top; i++) {
        int y = upward ? r.bottom - 1 - i : r.top + i;
        std::memmove(b.to.surface->row(y) + (size_t)r.left * bpp,
                     b.from.surface->row(y + sdy) + (size_t)(r.left + sdx) * bpp, bytes);
    }
    return true;
}

void runRect(const Blt& b, RECT r, int sdx, int sdy) {
    if (r.left >= r.right || r.top >= r.bottom || copyRows(b, r, sdx, sdy)) return;
    int n = r.right - r.left;
    std::vector<uint32_t> buffers((size_t)n * 3);
    bool upward = b.src && b.from.surface == b.to.surface && sdy < 0;
    for (int i = 0; i < r.bottom - r.top; i++) {
        int y = upward ? r.bottom - 1 - i : r.top + i;
        bltRow(b, r.left, y, r.left + sdx, y + sdy, n, buffers.data());
    }
}

// The destination rectangle in surface coordinates, cut to each clip
// rectangle and (with a source) to where the source surface has pixels.
void run(const Blt& b, int x, int y, int w, int h, int srcX, int srcY) {
    RECT area{(INT)(x + b.to.dx), (INT)(y + b.to.dy), (INT)(x + b.to.dx + w), (INT)(y + b.to.dy + h)};
    int sdx = 0, sdy = 0;
    if (b.src) {
        sdx = srcX + b.from.dx - area.left;
        sdy = srcY + b.from.dy - area.top;
        area.left = (INT)std::max<int>(area.left, -sdx);
        area.top = (INT)std::max<int>(area.top, -sdy);
        area.right = (INT)std::min<int>(area.right, b.from.surface->width - sdx);
        area.bottom = (INT)std::min<int>(area.bottom, b.from.surface->height - sdy);
    }
    for (const RECT& c : *b.to.clip)
        runRect(b,
                RECT{std::max(area.left, c.left), std::max(area.top, c.top), std::min(area.right, c.right),
                     std::min(area.bottom, c.bottom)},
                sdx, sdy);
}

// Fills the parts every operation shares; false when the call cannot run.
bool prepare(Blt* b, DcObject* dst, DWORD rop) {
    if (!dst || !ropValid(rop) || !targetOf(dst, &b->to)) return false;
    b->dst = dst;
    b->code = ropCode(rop);
    b->usesPattern = ropUsesPattern(b->code);
    return true;
}

}  // namespace

// A window DC as source gives the window's own surface: Windows 3.1 read the
// screen, overlapping windows included; per-window surfaces make that the
// window's own pixels, which is what a copy of a picture wants.
BOOL BitBlt(HDC dest, INT x, INT y, INT width, INT height, HDC source, INT srcX, INT srcY, DWORD rop) {
    Blt b;
    if (!prepare(&b, dcOf(dest), rop) || width < 0 || height < 0) return FALSE;
    if (ropUsesSource(b.code)) {
        b.src = dcOf(source);
        if (!b.src || !targetOf(b.src, &b.from)) return FALSE;
    }
    if (b.usesPattern && !dcBrushFill(b.dst, &b.pattern)) return TRUE;  // a null brush paints nothing
    run(b, x, y, width, height, srcX, srcY);
    return TRUE;
}

BOOL PatBlt(HDC handle, INT x, INT y, INT width, INT height, DWORD rop) {
    Blt b;
    if (!prepare(&b, dcOf(handle), rop) || ropUsesSource(ropCode(rop))) return FALSE;
    int left = width < 0 ? x + width : x, top = height < 0 ? y + height : y;
    if (b.usesPattern && !dcBrushFill(b.dst, &b.pattern)) return TRUE;
    run(b, left, top, std::abs(width), std::abs(height), 0, 0);
    return TRUE;
}

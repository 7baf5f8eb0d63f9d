// The core every primitive draws through: horizontal spans, clipped to the
// DC's rectangles, filled with a solid pel or an 8 x 8 pattern through one of
// the 16 binary raster operations.
#include <array>
#include <cstring>
#include <utility>

#include "gdi/gdi_private.h"

namespace {

// A binary raster operation R2_x is the truth table x - 1 over (pen, dest):
// bit 3 for (1, 1), bit 2 for (1, 0), bit 1 for (0, 1), bit 0 for (0, 0).
template <int C>
inline uint32_t rop2(uint32_t p, uint32_t d) {
    // Each set bit of C adds one row of the truth table. R2_COPYPEN is 13, so C is 12: (p & d) |
    // (p & ~d), which is just p. R2_XORPEN is 7, so C is 6, which leaves the bits where p and d
    // differ.
    uint32_t r = 0;
    if (C & 8) r |= p & d;
    if (C & 4) r |= p & ~d;
    if (C & 2) r |= ~p & d;
    if (C & 1) r |= ~p & ~d;
    return r;
}

template <int C, class T>
void solidRun(T* d, int n, uint32_t pel, uint32_t mask) {
    // The complements in rop2 set bits above the pel's own; the mask removes them before the value
    // is stored.
    for (int i = 0; i < n; i++) d[i] = (T)(rop2<C>(pel, d[i]) & mask);
}

template <int C, class T>
void arrayRun(T* d, const uint32_t* pens, int n, uint32_t mask) {
    for (int i = 0; i < n; i++) d[i] = (T)(rop2<C>(pens[i], d[i]) & mask);
}

template <class T>
using SolidFn = void (*)(T*, int, uint32_t, uint32_t);
template <class T>
using ArrayFn = void (*)(T*, const uint32_t*, int, uint32_t);

template <class T, int... C>
constexpr auto solidTable(std::integer_sequence<int, C...>) {
    // Entry i holds the run compiled for C = i, so the operation is chosen once per run and not
    // once per pixel.
    return std::array<SolidFn<T>, sizeof...(C)>{&solidRun<C, T>...};
}
template <class T, int... C>
constexpr auto arrayTable(std::integer_sequence<int, C...>) {
    return std::array<ArrayFn<T>, sizeof...(C)>{&arrayRun<C, T>...};
}

template <class T>
void solid(T* d, int n, uint32_t pel, int op, uint32_t mask) {
    static constexpr auto table = solidTable<T>(std::make_integer_sequence<int, 16>{});
    // Operations count from 1 and the table from 0. The index is not checked, so op must lie
    // within 1 to 16.
    table[(size_t)(op - 1)](d, n, pel, mask);
}

template <class T>
void array(T* d, const uint32_t* pens, int n, int op, uint32_t mask) {
    static constexpr auto table = arrayTable<T>(std::make_integer_sequence<int, 16>{});
    table[(size_t)(op - 1)](d, pens, n, mask);
}

void solidSurfaceRun(W16Surface* s, int x, int y, int n, uint32_t pel, int op) {
    uint32_t mask = pelMask(s->format);
    if (s->format == PixelFormat::Rgb32) {
        // The cast comes before x is added, so x counts 4-byte pixels. The other formats take one
        // byte per pel, as the code below shows.
        uint32_t* d = (uint32_t*)s->row(y) + x;
        // R2_COPYPEN does not depend on the destination, so a plain fill gives the same result
        // without reading it.
        if (op == R2_COPYPEN) {
            std::fill(d, d + n, pel & mask);
            return;
        }
        solid(d, n, pel, op, mask);
        return;
    }
    uint8_t* d = s->row(y) + x;
    if (op == R2_COPYPEN) {
        std::memset(d, (int)(pel & mask), (size_t)n);
        return;
    }
    solid(d, n, pel, op, mask);
}

void arraySurfaceRun(W16Surface* s, int x, int y, int n, const uint32_t* pens, int op) {
    uint32_t mask = pelMask(s->format);
    if (s->format == PixelFormat::Rgb32)
        array((uint32_t*)s->row(y) + x, pens, n, op, mask);
    else
        array(s->row(y) + x, pens, n, op, mask);
}

int wrap(int value, int modulus) {
    // The remainder takes the sign of value: -3 % 8 is -3, which becomes 5. Pixels left of or
    // above the pattern origin thus continue the pattern. The modulus must not be 0.
    int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

// One clipped run of a pattern fill: the pattern's pels for [x, x + n), and
// only the pixels its mask lets through.
void patternRun(const Target& t, int sx, int sy, int n, const Fill& fill) {
    int py = wrap(sy - t.patternOrigin.y, fill.height);
    int px = wrap(sx - t.patternOrigin.x, fill.width);
    // Fixed buffers split long runs into chunks of 256. px is not reset between chunks, so the
    // pattern carries on without a seam.
    uint32_t pens[256];
    bool masked[256];
    for (int done = 0; done < n;) {
        int chunk = std::min(n - done, 256);
        for (int i = 0; i < chunk; i++) {
            // Rows of a pattern are always 8 cells apart, even when the pattern is narrower.
            int cell = py * 8 + px;
            pens[i] = fill.pels[cell];
            masked[i] = (fill.mask >> cell) & 1;
            if (++px == fill.width) px = 0;
        }
        // Neighbours with the same mask value are grouped. Groups that are let through go out as
        // one run, and the others leave the surface untouched.
        for (int i = 0; i < chunk;) {
            int j = i;
            while (j < chunk && masked[j] == masked[i]) j++;
            if (masked[i]) arraySurfaceRun(t.surface, sx + done + i, sy, j - i, pens + i, fill.rop2);
            i = j;
        }
        done += chunk;
    }
}

void surfaceRun(const Target& t, int sx, int sy, int n, const Fill& fill) {
    if (fill.solid)
        solidSurfaceRun(t.surface, sx, sy, n, fill.pel, fill.rop2);
    else
        patternRun(t, sx, sy, n, fill);
}

}  // namespace

void fillSpan(const Target& t, int y, int x0, int x1, const Fill& fill) {
    if (fill.rop2 == R2_NOP) return;
    int sy = y + t.dy;
    // The clip rectangles are expected to be disjoint. If two overlapped, the shared pixels would
    // be drawn twice, and an XOR would cancel itself there.
    for (const RECT& r : *t.clip) {
        if (sy < r.top || sy >= r.bottom) continue;
        int a = std::max<int>(x0 + t.dx, r.left), b = std::min<int>(x1 + t.dx, r.right);
        // Right edges are exclusive, so an empty or reversed span, or one outside the rectangle,
        // draws nothing.
        if (a < b) surfaceRun(t, a, sy, b - a, fill);
    }
}

void fillRectangle(const Target& t, RECT rect, const Fill& fill) {
    if (fill.rop2 == R2_NOP) return;
    RECT s{(INT)(rect.left + t.dx), (INT)(rect.top + t.dy), (INT)(rect.right + t.dx), (INT)(rect.bottom + t.dy)};
    for (const RECT& r : *t.clip) {
        int left = std::max(s.left, r.left), right = std::min(s.right, r.right);
        int top = std::max(s.top, r.top), bottom = std::min(s.bottom, r.bottom);
        // The width is tested in the loop condition, so a rectangle that misses the clip sideways
        // draws no rows.
        for (int y = top; left < right && y < bottom; y++) surfaceRun(t, left, y, right - left, fill);
    }
}

void solidFill(DcObject* dc, COLORREF colour, int op, Fill* fill) {
    *fill = Fill{};
    // The reset above makes the fill solid again with every mask bit set, so a Fill can be reused
    // after holding a pattern.
    fill->rop2 = op;
    fill->pel = dcPel(dc, colour);
}

// Hatch patterns: one byte per row, bit 7 the leftmost pixel.
static const uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};
static_assert(sizeof(kHatches) == 6 * 8);

// A hatch draws its lines in the brush colour and its gaps in the background
// colour, or leaves the gaps alone in TRANSPARENT mode.
static void hatchFill(DcObject* dc, const BrushObject* brush, Fill* fill) {
    // Relies on solidFill having run first: the raster operation in the fill is kept as it is.
    uint32_t line = dcPel(dc, brush->colour), gap = dcPel(dc, dc->state.bkColor);
    fill->solid = false;
    fill->width = fill->height = 8;
    // The mask starts with all bits set, so it must be cleared before single bits are added.
    fill->mask = 0;
    for (int i = 0; i < 64; i++) {
        // Cell 12 is row 1, column 4. For HS_VERTICAL the row byte is 0x08, and shifting it right
        // by 7 - 4 = 3 gives 1, so the pixel belongs to a line.
        bool on = (kHatches[brush->hatch][i / 8] >> (7 - i % 8)) & 1;
        // Gaps get a pel even in TRANSPARENT mode; the mask alone keeps them from being drawn.
        fill->pels[i] = on ? line : gap;
        if (on || dc->state.bkMode == OPAQUE) fill->mask |= 1ull << i;
    }
}

// Mono patterns show the text colour for 0 and the background colour for 1.
static void patternFill(DcObject* dc, const BrushPattern& pattern, Fill* fill) {
    // The mask is left full, so both colours of a mono pattern are drawn whatever the background
    // mode.
    fill->solid = false;
    fill->width = pattern.width;
    fill->height = pattern.height;
    uint32_t fore = dcPel(dc, dc->state.textColor), back = dcPel(dc, dc->state.bkColor);
    for (int y = 0; y < pattern.height; y++)
        for (int x = 0; x < pattern.width; x++) {
            // Source and fill share the layout of 8 cells per row, so the same index serves both.
            COLORREF c = pattern.colours[y * 8 + x];
            fill->pels[y * 8 + x] = pattern.mono ? (c ? back : fore) : dcPel(dc, c);
        }
}

bool brushFill(DcObject* dc, HBRUSH handle, int op, Fill* fill) {
    const BrushObject* brush = gdiGet<BrushObject>(handle.value(), W16_OBJ_BRUSH);
    // A handle that gives no brush is treated like a null brush, and the fill is left untouched.
    if (!brush || brush->style == BS_NULL) return false;
    // Must come first: it resets the fill and sets the raster operation, and ditherFill compares
    // the pel set here with the wanted colour. The steps below only turn the result into a
    // pattern.
    solidFill(dc, brush->colour, op, fill);
    // A non-zero top byte marks a palette colour such as PALETTEINDEX, which keeps its solid pel;
    // only plain RGB colours are dithered.
    if (brush->style == BS_SOLID && (brush->colour >> 24) == 0) ditherFill(dcFormat(dc), rgbOf(brush->colour), fill);
    if (brush->style == BS_HATCHED) hatchFill(dc, brush, fill);
    if (brush->style == BS_PATTERN || brush->style == BS_DIBPATTERN) patternFill(dc, brush->pattern, fill);
    return true;
}

bool dcBrushFill(DcObject* dc, Fill* fill) {
    return brushFill(dc, dc->state.brush, dc->state.rop2, fill);
}

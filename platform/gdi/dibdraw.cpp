// DIBs drawn straight onto a DC: SetDIBitsToDevice and StretchDIBits.
#include "gdi/gdi_private.h"

namespace {

// What one drawing call carries from row to row. begin fills the DC, target, DIB header and lut;
// the raster code and pattern keep their defaults unless StretchDIBits sets them, so
// SetDIBitsToDevice stays a plain copy. putRow only reads it.
struct DibDraw {
    DcObject* dc = nullptr;
    Target target;
    DibInfo dib;
    uint32_t lut[256];
    uint8_t code = 0xCC;
    bool usesPattern = false;
    Fill pattern;
};

// The order matters: the lut needs both the parsed header and the target surface's format.
bool begin(HDC handle, const void* bits, const BITMAPINFO* info, UINT usage, DibDraw* d) {
    d->dc = dcOf(handle);
    if (!d->dc || !bits || !targetOf(d->dc, &d->target) || !dibParse(info, usage, &d->dib)) return false;
    dibColourLut(d->dc, d->dib, usage, d->target.surface->format, d->lut);
    return true;
}

// Pels for logical row y from column x, through the raster operation and clip.
void putRow(const DibDraw& d, int x, int y, const uint32_t* pels, int n) {
    const Target& t = d.target;
    int sy = y + t.dy, sx = x + t.dx;
    std::vector<uint32_t> dst, pat;
    for (const RECT& r : *t.clip) {
        if (sy < r.top || sy >= r.bottom) continue;
        // With sx 10, n 20 and a clip from 15 to 25, a is 15 and b is 25, and the pels start 5 in.
        int a = std::max<int>(sx, r.left), b = std::min<int>(sx + n, r.right);
        if (a >= b) continue;
        // This code stores the source pels unchanged, so the destination need not be read.
        if (d.code == 0xCC) {
            surfaceStoreRow(t.surface, a, sy, b - a, pels + (a - sx));
            continue;
        }
        dst.resize((size_t)(b - a));
        pat.resize((size_t)(b - a));
        surfaceLoadRow(t.surface, a, sy, b - a, dst.data());
        // Without a pattern nothing writes pat, so rop3Row gets zeros.
        if (d.usesPattern) fillPels(t, d.pattern, a, sy, b - a, pat.data());
        rop3Row(dst.data(), pels + (a - sx), pat.data(), b - a, d.code, pelMask(t.surface->format));
        surfaceStoreRow(t.surface, a, sy, b - a, dst.data());
    }
}

}  // namespace

// (srcX, srcY) is the lower left corner of the part shown, in DIB pixels
// counted from the bottom row; `bits` holds scans startScan onwards.
INT SetDIBitsToDevice(HDC handle, INT x, INT y, INT width, INT height, INT srcX, INT srcY, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DibDraw d;
    if (!begin(handle, bits, info, usage, &d) || width <= 0 || height <= 0) return 0;
    // A negative srcX drops the missing columns but keeps the rest in place: srcX -3 gives c0 0,
    // drawn from x + 3.
    int c0 = std::max<int>(srcX, 0), c1 = std::min<int>(srcX + width, d.dib.width);
    std::vector<uint32_t> pels((size_t)std::max(0, c1 - c0));
    long first = std::max<long>({(long)startScan, (long)srcY, 0L});
    long last = std::min<long>({(long)startScan + scanLines, (long)srcY + height, (long)d.dib.height});
    for (long s = first; s < last && c0 < c1; s++) {
        // The buffer begins at startScan, not at the DIB's bottom row.
        const uint8_t* row = (const uint8_t*)bits + (size_t)(s - startScan) * d.dib.rowBytes;
        dibDecodeRow(d.dc, d.dib, row, c0, c1 - c0, d.lut, d.target.surface->format, pels.data());
        // Scans count upwards and device rows downwards: with height 10, scan srcY lands on y + 9.
        putRow(d, x + (c0 - srcX), y + height - 1 - (int)(s - srcY), pels.data(), c1 - c0);
    }
    // Counts the scans in range, even when no column overlaps or the clip hides them.
    return (INT)std::max<long>(0, last - first);
}

// Nearest-pixel scaling; sizes must be positive (no mirroring).
INT StretchDIBits(HDC handle, INT x, INT y, INT width, INT height, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DibDraw d;
    if (!ropValid(rop) || !begin(handle, bits, info, usage, &d)) return 0;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    d.code = ropCode(rop);
    d.usesPattern = ropUsesPattern(d.code);
    if (d.usesPattern && !dcBrushFill(d.dc, &d.pattern)) d.usesPattern = false;
    std::vector<uint32_t> source((size_t)d.dib.width), pels((size_t)width);
    for (int j = 0; j < height; j++) {
        // With height 4, srcHeight 2 and srcY 0, rows 0 and 1 take scan 1, and rows 2 and 3 take
        // scan 0.
        long scan = srcY + (long)(height - 1 - j) * srcHeight / height;
        if (scan < 0 || scan >= d.dib.height) continue;
        const uint8_t* row = (const uint8_t*)bits + (size_t)scan * d.dib.rowBytes;
        dibDecodeRow(d.dc, d.dib, row, 0, d.dib.width, d.lut, d.target.surface->format, source.data());
        int n = 0, start = -1;
        for (int i = 0; i < width; i++) {
            long column = srcX + (long)i * srcWidth / width;
            if (column < 0 || column >= d.dib.width) continue;
            // Columns never decrease as i grows, so those inside the DIB form one unbroken run,
            // and start and n describe it fully.
            if (start < 0) start = i;
            pels[(size_t)n++] = source[(size_t)column];
        }
        if (n > 0) putRow(d, x + start, y + j, pels.data(), n);
    }
    // The full height is returned even if rows outside the DIB were skipped.
    return height;
}

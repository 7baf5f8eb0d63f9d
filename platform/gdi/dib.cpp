// Device-independent bitmaps: header checks, colour tables (DIB_RGB_COLORS
// and DIB_PAL_COLORS), and decoding rows into pels of a device format.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "gdi/gdi_private.h"

bool dibParse(const BITMAPINFO* info, UINT usage, DibInfo* out) {
    if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    if (h.biWidth <= 0 || h.biHeight <= 0 || h.biWidth > kMaxSurfaceSide || h.biHeight > kMaxSurfaceSide) return false;
    int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    DibInfo dib;
    dib.width = (int)h.biWidth;
    dib.height = (int)h.biHeight;
    dib.bits = bits;
    if (bits <= 8) {
        DWORD most = 1u << bits;
        if (h.biClrUsed > most) return false;
        dib.colours = h.biClrUsed ? (int)h.biClrUsed : (int)most;
    }
    dib.rowBytes = ((size_t)dib.width * (size_t)bits + 31) / 32 * 4;
    dib.tableBytes = (size_t)dib.colours * (usage == DIB_PAL_COLORS ? 2 : 4);
    dib.table = (const uint8_t*)info + sizeof(BITMAPINFOHEADER);
    *out = dib;
    return true;
}

uint32_t dibPixel(const DibInfo& dib, const uint8_t* row, int x) {
    switch (dib.bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4;
    case 8: return row[x];
    default: {
        const uint8_t* p = row + (size_t)x * 3;
        return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }
    }
}

// The colours of a DIB's table (RGB, or indices into the DC's palette).
static void dibColourRgbs(DcObject* dc, const DibInfo& dib, UINT usage, uint32_t* rgbs) {
    const PaletteObject* palette = dc ? dcPalette(dc) : nullptr;
    for (int i = 0; i < dib.colours; i++) {
        if (usage == DIB_PAL_COLORS) {
            WORD index;
            std::memcpy(&index, dib.table + 2 * i, 2);
            // An index past the palette's end shows its first entry.
            rgbs[i] = palette ? paletteEntryRgb(palette, index < palette->entries.size() ? index : 0) : 0;
        } else {
            const uint8_t* q = dib.table + 4 * i;
            rgbs[i] = (uint32_t)q[2] << 16 | (uint32_t)q[1] << 8 | q[0];
        }
    }
}

NearestPels::NearestPels(DcObject* dc, PixelFormat f) : format(f) {
    if (format != PixelFormat::Index8) return;
    bool taken[256] = {};
    for (int i = 0; i < 256; i++) taken[i] = isStaticIndex(i);
    if (PaletteObject* palette = dc ? dcPalette(dc) : nullptr)
        if (palette->realized)
            for (uint8_t index : palette->map) taken[index] = true;
    const uint32_t* system = systemPaletteRgb();
    for (int i = 0; i < 256; i++)
        if (taken[i]) {
            candidates.push_back(system[i]);
            indices.push_back((uint8_t)i);
        }
}

uint32_t NearestPels::pel(uint32_t rgb) {
    if (format != PixelFormat::Index8) return nearestStaticPel(format, rgb);
    if (rgb != lastRgb) {
        lastRgb = rgb;
        lastPel = indices[(size_t)nearestOf(candidates.data(), (int)candidates.size(), rgb)];
    }
    return lastPel;
}

// DIB_PAL_COLORS on the 8-bit device goes straight to the system entries the
// palette was realized to; everything else by colour.
void dibColourLut(DcObject* dc, const DibInfo& dib, UINT usage, PixelFormat format, uint32_t* lut) {
    for (int i = 0; i < 256; i++) lut[i] = 0;
    if (dib.bits > 8) return;
    uint32_t rgbs[256];
    dibColourRgbs(dc, dib, usage, rgbs);
    if (usage == DIB_PAL_COLORS && format == PixelFormat::Index8 && dc) {
        PaletteObject* palette = dcPalette(dc);
        for (int i = 0; i < dib.colours; i++) {
            WORD index;
            std::memcpy(&index, dib.table + 2 * i, 2);
            lut[i] = paletteSystemIndex(palette, index < palette->entries.size() ? index : 0);
        }
    } else {
        NearestPels nearest(dc, format);
        for (int i = 0; i < dib.colours; i++) lut[i] = nearest.pel(rgbs[i]);
    }
    for (int i = dib.colours; i < 256; i++) lut[i] = lut[0];
}

// Eight indices are read at once, so the stores cannot alias the loads.
// Where the machine has them, whole pictures are written with streaming
// stores: they are larger than the caches, and reading each destination line
// before overwriting it would double the memory traffic.
static void eightBit(const uint8_t* row, int n, const uint32_t* lut, uint32_t* out) {
    int i = 0;
#ifdef __SSE2__
    for (; i < n && ((uintptr_t)(out + i) & 15) != 0; i++) out[i] = lut[row[i]];
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, row + i, 8);
        __m128i a = _mm_set_epi32((int)lut[(v >> 24) & 0xFF], (int)lut[(v >> 16) & 0xFF], (int)lut[(v >> 8) & 0xFF],
                                  (int)lut[v & 0xFF]);
        __m128i b = _mm_set_epi32((int)lut[v >> 56], (int)lut[(v >> 48) & 0xFF], (int)lut[(v >> 40) & 0xFF],
                                  (int)lut[(v >> 32) & 0xFF]);
        _mm_stream_si128((__m128i*)(out + i), a);
        _mm_stream_si128((__m128i*)(out + i + 4), b);
    }
    _mm_sfence();
#else
    for (; i + 8 <= n; i += 8) {
        uint64_t v;
        std::memcpy(&v, row + i, 8);
        for (int k = 0; k < 8; k++) out[i + k] = lut[(v >> (8 * k)) & 0xFF];
    }
#endif
    for (; i < n; i++) out[i] = lut[row[i]];
}

// Two pixels a byte: the whole bytes are read once each, the odd ends alone.
static void fourBit(const uint8_t* row, int x0, int n, const uint32_t* lut, uint32_t* out) {
    int i = 0;
    if (n > 0 && (x0 & 1)) out[i++] = lut[row[x0 >> 1] & 15];
    const uint8_t* p = row + ((x0 + i) >> 1);
    for (; i + 2 <= n; i += 2, ++p) {
        out[i] = lut[*p >> 4];
        out[i + 1] = lut[*p & 15];
    }
    if (i < n) out[i] = lut[*p >> 4];
}

void dibDecodeRow(DcObject* dc, const DibInfo& dib, const uint8_t* row, int x0, int n, const uint32_t* lut,
                  PixelFormat format, uint32_t* out) {
    switch (dib.bits) {
    case 8: eightBit(row + x0, n, lut, out); return;
    case 4: fourBit(row, x0, n, lut, out); return;
    case 1:
        for (int i = 0; i < n; i++) out[i] = lut[dibPixel(dib, row, x0 + i)];
        return;
    default: {
        if (format == PixelFormat::Rgb32) {
            for (int i = 0; i < n; i++) out[i] = dibPixel(dib, row, x0 + i);
            return;
        }
        NearestPels nearest(dc, format);
        for (int i = 0; i < n; i++) out[i] = nearest.pel(dibPixel(dib, row, x0 + i));
    }
    }
}

// Device-dependent bitmaps (surfaces in a device format) and the transfer of
// DIB bits into and out of them (SetDIBits, GetDIBits); a bitmap's pixels are
// made when something first uses them.
#include <cstring>
#include <new>

#include "gdi/gdi_private.h"
#include "kernel/faultpoints.h"

static BitmapObject* bitmapOf(HBITMAP handle) {
    return gdiGet<BitmapObject>(handle.value(), W16_OBJ_BITMAP);
}

static HBITMAP newBitmap(PixelFormat format, int width, int height) {
    W16Surface* surface = surfaceAllocate(format, width, height, false, true);
    if (!surface) return 0;
    BitmapObject* bitmap = new BitmapObject;
    bitmap->surface = surface;
    return HBITMAP(gdiAddObject(bitmap, W16_OBJ_BITMAP));
}

// The API depth of a device format. Rgb32 counts as 24, since callers hand over three bytes a
// pixel although the surface keeps 32-bit pels.
static int formatBits(PixelFormat format) {
    static const int kBits[] = {1, 4, 8, 24};  // in PixelFormat order
    return kBits[(int)format];
}

// Win16 bitmap bits: rows of whole 16-bit words, top row first; 24-bit
// pixels as blue, green, red.
static void loadDeviceBits(W16Surface* s, const uint8_t* bits) {
    int depth = formatBits(s->format);
    size_t rowBytes = ((size_t)s->width * (size_t)depth + 15) / 16 * 2;
    std::vector<uint32_t> pels((size_t)s->width);
    for (int y = 0; y < s->height; y++) {
        const uint8_t* row = bits + (size_t)y * rowBytes;
        for (int x = 0; x < s->width; x++) {
            if (depth == 24)
                pels[(size_t)x] = (uint32_t)row[3 * x + 2] << 16 | (uint32_t)row[3 * x + 1] << 8 | row[3 * x];
            else if (depth == 8)
                pels[(size_t)x] = row[x];
            else if (depth == 4)
                pels[(size_t)x] = (x & 1) ? row[x / 2] & 15 : row[x / 2] >> 4;
            else
                pels[(size_t)x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
        surfaceStoreRow(s, 0, y, s->width, pels.data());
    }
}

HBITMAP CreateBitmap(INT width, INT height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (faultInjected(W16_FAULT_CREATEBITMAP)) return 0;
    int depth = (int)planes * (int)bitsPerPixel;
    PixelFormat format = depth == 1 ? PixelFormat::Mono : displayFormat();
    if (depth != 1 && depth != formatBits(format)) return 0;
    HBITMAP handle = newBitmap(format, width, height);
    if (!handle || !bits) return handle;
    W16Surface* s = bitmapPixels(bitmapOf(handle));
    if (s) loadDeviceBits(s, (const uint8_t*)bits);
    return handle;
}

// A bitmap of the DC's own format: a memory DC's is that of the bitmap it
// holds (monochrome for a fresh one). A zero or negative size gives none.
HBITMAP CreateCompatibleBitmap(HDC handle, INT width, INT height) {
    if (faultInjected(W16_FAULT_CREATEBITMAP)) return 0;
    DcObject* dc = dcOf(handle);
    if (!dc) return 0;
    return newBitmap(dcFormat(dc), width, height);
}

// Tells a null handle, which is allowed and gives a null DC with ok true, from a nonzero handle
// that resolves to no DC, which clears ok.
static DcObject* optionalDc(HDC handle, bool* ok) {
    DcObject* dc = dcOf(handle);
    *ok = dc || !handle;
    return dc;
}

// One row of an 8-bit DIB on a device of byte pels: a table look-up each.
// Eight source bytes are read at once, so the stores cannot alias the loads.
static void bytesThroughTable(const uint8_t* row, int n, const uint8_t* table, uint8_t* out) {
    int i = 0;
    // Single pixels until out is 8-byte aligned: an address ending in 5 takes three. The test on n
    // comes first, so a shorter row ends here.
    for (; i < n && ((uintptr_t)(out + i) & 7) != 0; i++) out[i] = table[row[i]];
    for (; i + 8 <= n; i += 8) {
        // The copy through memcpy allows row + i to be unaligned. The lowest byte of v is taken as
        // the first pixel, which is little-endian order.
        uint64_t v;
        std::memcpy(&v, row + i, 8);
        uint8_t r[8] = {table[v & 0xFF],         table[(v >> 8) & 0xFF],  table[(v >> 16) & 0xFF],
                        table[(v >> 24) & 0xFF], table[(v >> 32) & 0xFF], table[(v >> 40) & 0xFF],
                        table[(v >> 48) & 0xFF], table[v >> 56]};
        std::memcpy(out + i, r, 8);
    }
    for (; i < n; i++) out[i] = table[row[i]];
}

// Rows of a DIB into the surface, each pel through `lut`; `dc` serves only
// 24-bit rows on a palette device. Returns the rows stored.
static INT storeRows(DcObject* dc, W16Surface* s, UINT startScan, UINT scanLines, const uint8_t* bits,
                     const DibInfo& dib, const uint32_t* lut) {
    uint8_t table[256];
    for (int i = 0; i < 256; i++) table[i] = (uint8_t)lut[i];
    bool byteRows = dib.bits == 8 && s->format != PixelFormat::Rgb32;
    int n = std::min(dib.width, s->width);
    std::vector<uint32_t> pels(s->format == PixelFormat::Rgb32 ? 0 : (size_t)n);
    INT done = 0;
    for (UINT i = 0; i < scanLines; i++) {
        long scan = (long)startScan + i;
        if (scan >= dib.height) break;
        int y = dib.height - 1 - (int)scan;
        if (y >= s->height) continue;
        const uint8_t* row = bits + (size_t)i * dib.rowBytes;
        if (byteRows) {
            bytesThroughTable(row, n, table, s->row(y));
        } else if (s->format == PixelFormat::Rgb32) {
            dibDecodeRow(dc, dib, row, 0, n, lut, s->format, (uint32_t*)s->row(y));
        } else {
            dibDecodeRow(dc, dib, row, 0, n, lut, s->format, pels.data());
            surfaceStoreRow(s, 0, y, n, pels.data());
        }
        done++;
    }
    return done;
}

// Rows that replace every pixel of a bitmap nothing holds selected wait until
// something uses its pixels, when only the pels of their colour table (and
// no DC) are needed to decode them.
static bool mayDefer(const BitmapObject* bitmap, UINT startScan, UINT scanLines, const DibInfo& dib) {
    const W16Surface* s = bitmap->surface;
    bool everyPixel =
        startScan == 0 && scanLines >= (UINT)dib.height && dib.height >= s->height && dib.width >= s->width;
    return everyPixel && bitmap->selected == 0 && (dib.bits <= 8 || s->format == PixelFormat::Rgb32);
}

// False when memory is short for the copy: the rows are then decoded at once.
static bool defer(BitmapObject* bitmap, const uint8_t* bits, const DibInfo& dib, const uint32_t* lut) {
    size_t bytes = dib.rowBytes * (size_t)dib.height;
    auto d = std::make_unique<DeferredDib>();
    d->rows.reset(new (std::nothrow) uint8_t[bytes]);
    if (!d->rows) return false;
    d->width = dib.width;
    d->height = dib.height;
    d->bits = dib.bits;
    d->rowBytes = dib.rowBytes;
    d->scanLines = (UINT)dib.height;
    std::memcpy(d->rows.get(), bits, bytes);
    std::memcpy(d->lut, lut, sizeof d->lut);
    bitmap->deferred = std::move(d);
    bitmap->surface->pixels.reset();
    return true;
}

W16Surface* bitmapPixels(BitmapObject* bitmap) {
    W16Surface* s = bitmap->surface;
    if (!s || s->pixels) return s;
    if (!surfaceAttachPixels(s, !bitmap->deferred)) return nullptr;
    std::unique_ptr<DeferredDib> d = std::move(bitmap->deferred);
    if (!d) return s;
    DibInfo dib;
    dib.width = d->width;
    dib.height = d->height;
    dib.bits = d->bits;
    dib.rowBytes = d->rowBytes;
    storeRows(nullptr, s, 0, d->scanLines, d->rows.get(), dib, d->lut);
    return s;
}

static INT setBits(DcObject* dc, BitmapObject* bitmap, UINT startScan, UINT scanLines, const uint8_t* bits,
                   const DibInfo& dib, UINT usage) {
    uint32_t lut[256];
    dibColourLut(dc, dib, usage, bitmap->surface->format, lut);
    // Every row that falls on the bitmap counts as stored.
    if (mayDefer(bitmap, startScan, scanLines, dib) && defer(bitmap, bits, dib, lut))
        return (INT)bitmap->surface->height;
    W16Surface* s = bitmapPixels(bitmap);
    return s ? storeRows(dc, s, startScan, scanLines, bits, dib, lut) : 0;
}

INT SetDIBits(HDC handle, HBITMAP bitmapHandle, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
    bool ok;
    DcObject* dc = optionalDc(handle, &ok);
    BitmapObject* bitmap = bitmapOf(bitmapHandle);
    DibInfo dib;
    if (!ok || !bitmap || bitmap->stock || !bits || !dibParse(info, usage, &dib)) return 0;
    // Palette-relative colours are indices into the DC's logical palette, so they cannot be
    // resolved without a DC.
    if (usage == DIB_PAL_COLORS && !dc) return 0;
    return setBits(dc, bitmap, startScan, scanLines, (const uint8_t*)bits, dib, usage);
}

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (faultInjected(W16_FAULT_CREATEDIBITMAP)) return 0;
    bool ok;
    DcObject* dc = optionalDc(handle, &ok);
    if (!ok || !header || header->biSize != sizeof(BITMAPINFOHEADER) || header->biHeight <= 0 || header->biWidth <= 0)
        return 0;
    if (header->biWidth > kMaxSurfaceSide || header->biHeight > kMaxSurfaceSide) return 0;
    HBITMAP bitmap = newBitmap(dc ? dcFormat(dc) : displayFormat(), (int)header->biWidth, (int)header->biHeight);
    if (!bitmap || !(init & CBM_INIT)) return bitmap;
    if (SetDIBits(handle, bitmap, 0, (UINT)header->biHeight, bits, info, usage) == 0) {
        DeleteObject(bitmap);
        return 0;
    }
    return bitmap;
}

// ---- GetDIBits --------------------------------------------------------------------------------
// The colour table a DIB read from a bitmap gets: the device's own colours
// when the depths agree, else black and white, the 16 device colours, or an
// 8-8-4 level colour cube.
static void readTable(PixelFormat format, int bits, uint32_t* rgbs) {
    int count = bits <= 8 ? 1 << bits : 0;
    for (int i = 0; i < count; i++) {
        if (bits == 1)
            rgbs[i] = i ? 0xFFFFFF : 0;
        else if (bits == 4)
            rgbs[i] = deviceColours16()[i];
        else if (format == PixelFormat::Index8)
            rgbs[i] = systemPaletteRgb()[i];
        else
            rgbs[i] =
                (uint32_t)((i >> 5) * 255 / 7) << 16 | (uint32_t)(((i >> 2) & 7) * 255 / 7) << 8 | (i & 3) * 255 / 3;
    }
}

static void writeDibPixel(uint8_t* row, int bits, int x, uint32_t value) {
    switch (bits) {
    case 24:
        row[3 * x] = (uint8_t)value;
        row[3 * x + 1] = (uint8_t)(value >> 8);
        row[3 * x + 2] = (uint8_t)(value >> 16);
        return;
    case 8: row[x] = (uint8_t)value; return;
    // Replaces one nibble and keeps its neighbour, so value must be below 16.
    case 4: row[x / 2] = (uint8_t)((x & 1) ? (row[x / 2] & 0xF0) | value : (row[x / 2] & 0x0F) | value << 4); return;
    default: row[x / 8] = (uint8_t)((row[x / 8] & ~(0x80 >> (x % 8))) | (value ? 0x80 >> (x % 8) : 0)); return;
    }
}

static uint32_t readValue(PixelFormat format, int bits, uint32_t pel, const uint32_t* table) {
    uint32_t rgb = pelToRgb(format, pel);
    if (bits == 24) return rgb;
    // When depth and format agree, readTable has stored the device's own colours, so the pel is
    // already the right index. A nearest-colour search could pick another entry of the same
    // colour.
    bool native = (bits == 8 && format == PixelFormat::Index8) || (bits == 4 && format == PixelFormat::Index4) ||
                  (bits == 1 && format == PixelFormat::Mono);
    return native ? pel : (uint32_t)nearestOf(table, 1 << bits, rgb);
}

// Writes 1 << bits colours after the header for depths up to 8, so the caller's info needs room
// for 256 entries at depth 8. biSize and biBitCount stay as GetDIBits checked them.
static void fillHeader(BITMAPINFO* info, const W16Surface* s, int bits, const uint32_t* table) {
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biWidth = s->width;
    h.biHeight = s->height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
    h.biSizeImage = (DWORD)(((size_t)s->width * (size_t)bits + 31) / 32 * 4 * (size_t)s->height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    for (int i = 0; bits <= 8 && i < (1 << bits); i++)
        info->bmiColors[i] = RGBQUAD{(BYTE)table[i], (BYTE)(table[i] >> 8), (BYTE)(table[i] >> 16), 0};
}

INT GetDIBits(HDC handle, HBITMAP bitmapHandle, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
    BitmapObject* bitmap = bitmapOf(bitmapHandle);
    if (!dcOf(handle) || !bitmap || !info || usage != DIB_RGB_COLORS) return 0;
    int depth = info->bmiHeader.biBitCount;
    if (info->bmiHeader.biSize != sizeof(BITMAPINFOHEADER) || (depth != 1 && depth != 4 && depth != 8 && depth != 24))
        return 0;
    const W16Surface* s = bitmap->surface;
    uint32_t table[256];
    readTable(s->format, depth, table);
    fillHeader(info, s, depth, table);
    if (!bits) return (INT)s->height;
    if (!bitmapPixels(bitmap)) return 0;
    size_t rowBytes = ((size_t)s->width * (size_t)depth + 31) / 32 * 4;
    std::vector<uint32_t> pels((size_t)s->width);
    INT done = 0;
    for (UINT i = 0; i < scanLines && (long)startScan + i < s->height; i++) {
        uint8_t* row = (uint8_t*)bits + (size_t)i * rowBytes;
        std::memset(row, 0, rowBytes);
        surfaceLoadRow(s, 0, s->height - 1 - (int)(startScan + i), s->width, pels.data());
        for (int x = 0; x < s->width; x++)
            writeDibPixel(row, depth, x, readValue(s->format, depth, pels[(size_t)x], table));
        done++;
    }
    return done;
}

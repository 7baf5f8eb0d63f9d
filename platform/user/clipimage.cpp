// A clipboard bitmap as the desktop wants it: PNG bytes and a 24-bit BMP file.
#include <cstring>

#include "gdi/surface.h"
#include "user/user_internal.h"

// Larger than any bitmap the program makes; guards the BMP size arithmetic.
static const int kMaxSide = 16384;

static void putLe(std::vector<uint8_t>& out, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) out[at + (size_t)i] = (uint8_t)(v >> (8 * i));
}

static void bmpHeaders(std::vector<uint8_t>& out, int width, int height, size_t stride) {
    const size_t headers = 14 + 40;
    out.assign(headers + stride * (size_t)height, 0);
    out[0] = 'B';
    out[1] = 'M';
    putLe(out, 2, (uint32_t)out.size(), 4);
    putLe(out, 10, (uint32_t)headers, 4);
    putLe(out, 14, 40, 4);
    putLe(out, 18, (uint32_t)width, 4);
    putLe(out, 22, (uint32_t)height, 4);
    putLe(out, 26, 1, 2);
    putLe(out, 28, 24, 2);
    putLe(out, 34, (uint32_t)(stride * (size_t)height), 4);
}

// Rows bottom-up, blue-green-red, each padded to four bytes.
static void bmpFile(const std::vector<uint32_t>& rgb, int width, int height, std::vector<uint8_t>& out) {
    size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
    bmpHeaders(out, width, height, stride);
    for (int y = 0; y < height; y++) {
        uint8_t* row = out.data() + 54 + stride * (size_t)(height - 1 - y);
        for (int x = 0; x < width; x++) {
            uint32_t p = rgb[(size_t)y * (size_t)width + (size_t)x];
            row[3 * x] = (uint8_t)p;
            row[3 * x + 1] = (uint8_t)(p >> 8);
            row[3 * x + 2] = (uint8_t)(p >> 16);
        }
    }
}

// The pixels are those the screen shows: the bitmap is in the display's
// format, read through the current system palette.
bool userRenderBitmap(HBITMAP bitmap, HPALETTE palette, std::vector<uint8_t>* png, std::vector<uint8_t>* bmp) {
    (void)palette;
    W16Surface* s = gdiSurfaceOfBitmap(bitmap);
    if (!s) return false;
    int width = surfaceWidth(s), height = surfaceHeight(s);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    RECT all{0, 0, (INT)width, (INT)height};
    if (png && !surfaceEncodePng(s, all, *png)) return false;
    if (bmp) {
        std::vector<uint32_t> rgb((size_t)width * (size_t)height);
        surfaceReadRgb(s, all, rgb.data(), width);
        bmpFile(rgb, width, height, *bmp);
    }
    return true;
}

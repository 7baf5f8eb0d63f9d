// PNG to BMP and UTF-8 to Latin-1, for clients that ask for the older forms.
#include "host/sdl/clipformats.h"

#include <png.h>

#include <cstring>

#define MAX_BMP_PIXELS (64u << 20)  // far beyond any picture the program copies
#define BMP_HEADERS 54

static void putLE(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = (uint8_t)(value >> (8 * i));
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of a 24-bit bottom-up DIB.
static void writeBmpHeaders(std::vector<uint8_t>& out, uint32_t width, uint32_t height, uint32_t imageSize) {
    out[0] = 'B';
    out[1] = 'M';
    putLE(out, 2, BMP_HEADERS + imageSize, 4);
    putLE(out, 10, BMP_HEADERS, 4);
    putLE(out, 14, 40, 4);
    putLE(out, 18, width, 4);
    putLE(out, 22, height, 4);
    putLE(out, 26, 1, 2);
    putLE(out, 28, 24, 2);
    putLE(out, 34, imageSize, 4);
    putLE(out, 38, 2835, 4);  // 72 DPI, as most writers put
    putLE(out, 42, 2835, 4);
}

std::vector<uint8_t> clipPngToBmp(const std::vector<uint8_t>& png) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    if (image.width == 0 || image.height == 0 || (uint64_t)image.width * image.height > MAX_BMP_PIXELS) {
        png_image_free(&image);
        return {};
    }
    image.format = PNG_FORMAT_BGR;
    uint32_t rowBytes = (image.width * 3 + 3) & ~3u;
    uint32_t imageSize = rowBytes * image.height;
    std::vector<uint8_t> out(BMP_HEADERS + (size_t)imageSize, 0);
    // A negative row stride makes libpng store the bottom row first, as a
    // DIB does; transparent parts go over white.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, out.data() + BMP_HEADERS, -(png_int_32)rowBytes, nullptr)) {
        png_image_free(&image);
        return {};
    }
    writeBmpHeaders(out, image.width, image.height, imageSize);
    return out;
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a stray byte.
static int utf8Length(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

std::string clipUtf8ToLatin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t lead = (uint8_t)utf8[i];
        int n = utf8Length(lead);
        bool complete = n > 0 && i + n <= utf8.size();
        if (n == 1)
            out += (char)lead;
        else if (complete && n == 2 && lead <= 0xC3)  // U+0080..U+00FF
            out += (char)(((lead & 0x03) << 6) | ((uint8_t)utf8[i + 1] & 0x3F));
        else
            out += '?';
        i += complete ? n : 1;
    }
    return out;
}

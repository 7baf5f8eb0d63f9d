// Pixels for the end-to-end tests: cropping, BMP and PNG decoding, comparing.
#include "images.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "xdisplay.h"

// Turns BMP and PNG bytes into Image pixels, cuts or shrinks pictures, and compares two of them
// for a test. The decoders can fail after they have begun filling *image, so its contents count
// only when they return true. For a BMP, one ByteReader passes from decodeBmp to bmpPixel, and its
// overrun flag gathers short reads and bad colour indices alike. Both comparisons check the sizes
// first, because they use one position to index both pictures. A crop that does not lie wholly
// inside the source gives an empty Image.
Image cropImage(const Image& from, const Rect& r) {
    Image out;
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > from.width ||
        r.y + r.height > from.height)
        return out;
    out.width = r.width;
    out.height = r.height;
    out.pixels.reserve((size_t)r.width * r.height);
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) out.pixels.push_back(from.at(x, y));
    return out;
}

static bool blockIsUniform(const Image& from, int x0, int y0, int scale) {
    for (int y = y0; y < y0 + scale; ++y)
        for (int x = x0; x < x0 + scale; ++x)
            if (from.at(x, y) != from.at(x0, y0)) return false;
    return true;
}

Image shrinkImage(const Image& from, int scale, bool* uniform) {
    Image out;
    // Division drops a partial block at the right or bottom: width 101 at scale 2 gives 50, and
    // column 100 is neither sampled nor checked. scale must not be 0.
    out.width = from.width / scale;
    out.height = from.height / scale;
    *uniform = true;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            out.pixels.push_back(from.at(x * scale, y * scale));
            if (!blockIsUniform(from, x * scale, y * scale, scale)) *uniform = false;
        }
    return out;
}

// Little-endian fields of a byte buffer; reads past the end give 0 and are
// remembered, so one check after parsing catches a short file.
struct ByteReader {
    const std::vector<uint8_t>& bytes;
    bool overrun = false;
    uint32_t read(size_t at, int size) {
        if (at + size > bytes.size()) {
            overrun = true;
            return 0;
        }
        uint32_t v = 0;
        // Starts at the highest byte so that the first one ends up lowest: 42 4D reads as 0x4D42.
        for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[at + i];
        return v;
    }
};

static uint32_t bmpPixel(ByteReader& in, size_t row, int x, int bits, const std::vector<uint32_t>& colours) {
    // The file stores blue, green, red, so a little-endian read already gives 0x00RRGGBB.
    if (bits == 24) return in.read(row + (size_t)x * 3, 3);
    int perByte = 8 / bits;
    uint32_t byte = in.read(row + x / perByte, 1);
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 shifts byte 1 right by 4, and
    // x = 3 by 0.
    uint32_t index = byte >> ((perByte - 1 - x % perByte) * bits) & ((1u << bits) - 1);
    // An index beyond the colour table fails the whole decode through the same flag as a short
    // file.
    if (index >= colours.size()) {
        in.overrun = true;
        return 0;
    }
    return colours[index];
}

bool decodeBmp(const std::vector<uint8_t>& bytes, Image* image) {
    ByteReader in{bytes};
    if (in.read(0, 2) != 0x4D42 || in.read(14, 4) != 40 || in.read(30, 4) != 0) return false;
    uint32_t offBits = in.read(10, 4);
    int width = (int32_t)in.read(18, 4), height = (int32_t)in.read(22, 4);
    int bits = (int)in.read(28, 2);
    if (width <= 0 || height == 0 || width > 8192 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
    uint32_t used = in.read(46, 4);
    // A zero count in the header means a full table, 16 colours at 4 bits.
    size_t count = bits == 24 ? 0 : used ? used : 1u << bits;
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < count && i < 256; ++i) colours.push_back(in.read(54 + i * 4, 3));
    bool bottomUp = height > 0;
    int rows = bottomUp ? height : -height;
    // Rows are padded to 4 bytes: width 5 at 24 bits uses 15 bytes and takes 16.
    size_t stride = ((size_t)width * bits + 31) / 32 * 4;
    image->width = width;
    image->height = rows;
    image->pixels.assign((size_t)width * rows, 0);
    for (int y = 0; y < rows && !in.overrun; ++y) {
        // With a positive height the file's first row is the bottom one, so y = 0 reads the last
        // stored row.
        size_t row = offBits + stride * (size_t)(bottomUp ? rows - 1 - y : y);
        for (int x = 0; x < width; ++x) image->pixels[(size_t)y * width + x] = bmpPixel(in, row, x, bits, colours);
    }
    return !in.overrun;
}

bool decodePngImage(const std::vector<uint8_t>& bytes, Image* image) {
    return decodePng(bytes, image->pixels, &image->width, &image->height);
}

bool decodePngArgb(const std::vector<uint8_t>& bytes, Image* image) {
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    png.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
    image->width = png.width;
    image->height = png.height;
    image->pixels.assign((size_t)png.width * png.height, 0);
    if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) return false;
    // Invisible pixels may still carry differing colours, which would otherwise count as
    // differences.
    for (uint32_t& p : image->pixels)
        if ((p >> 24) == 0) p = 0;
    return true;
}

std::string imageDifference(const Image& got, const Image& expected) {
    char text[160];
    if (got.width != expected.width || got.height != expected.height) {
        snprintf(text, sizeof text, "size %dx%d, expected %dx%d", got.width, got.height, expected.width,
                 expected.height);
        return text;
    }
    size_t differ = 0, first = 0;
    // The old value of differ is tested, so first is set only at the first mismatch.
    for (size_t i = 0; i < got.pixels.size(); ++i)
        if (got.pixels[i] != expected.pixels[i] && differ++ == 0) first = i;
    if (differ == 0) return "";
    snprintf(text, sizeof text, "%zu pixels differ, the first at (%d, %d): %06X, expected %06X", differ,
             (int)(first % got.width), (int)(first / got.width), got.pixels[first], expected.pixels[first]);
    return text;
}

static bool onOutline(const Rect& r, int x, int y) {
    bool inX = x >= r.x && x < r.x + r.width, inY = y >= r.y && y < r.y + r.height;
    // Each side is tested within the other axis's range, so edges stop at the corners: x = 10,
    // width = 5 has its sides at columns 10 and 14.
    return (inX && (y == r.y || y == r.y + r.height - 1)) || (inY && (x == r.x || x == r.x + r.width - 1));
}

bool differsOnOutlineOnly(const Image& got, const Image& expected, const Rect& r) {
    if (got.width != expected.width || got.height != expected.height) return false;
    int outline = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            if (got.at(x, y) == expected.at(x, y)) continue;
            if (!onOutline(r, x, y)) return false;
            ++outline;
        }
    // Identical pictures give false, so an outline that was never drawn is noticed.
    return outline > 0;
}

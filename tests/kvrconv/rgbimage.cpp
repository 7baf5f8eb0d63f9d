// Reading 24-bit PNG and BMP files back, MSX colours from first principles,
// and a plain area average to compare thumbnails with.
#include "rgbimage.h"

#include <cstdio>

#include "harness.h"

namespace kvrtest {

// Two readers bring PNG and BMP files to one layout, top row first with three bytes per pixel in
// red, green, blue order, so tests can index either alike. PNG data goes from decodePng through
// decodePngFrom into a DecodedPng, which readRgbPng then flattens. msxPixel works separately from
// raw picture bytes, choosing the pixel packing by mode and sharing small helpers for levels and
// palette entries. boxScaled takes an RgbImage and builds a new one.
bool decodePngFrom(FILE* file, DecodedPng& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back here, so a bad signature or a broken row in any
    // later call ends in this cleanup, which also closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.depth = png_get_bit_depth(png, info);
    out.colourType = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int colours = 0, unit = 0;
    // The palette belongs to libpng's info struct, so it is copied before that struct is
    // destroyed.
    if (png_get_PLTE(png, info, &palette, &colours)) out.palette.assign(palette, palette + colours);
    if (!png_get_pHYs(png, info, &out.physX, &out.physY, &unit)) out.physX = out.physY = 0;
    out.rows.assign(out.height, std::vector<uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

bool decodePng(const std::string& path, DecodedPng& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    return file && decodePngFrom(file, out);
}

bool readRgbPng(const std::string& path, RgbImage& out) {
    DecodedPng png;
    // Only 8-bit RGB without alpha passes, which is what makes three bytes per pixel right below.
    if (!decodePng(path, png) || png.colourType != PNG_COLOR_TYPE_RGB || png.depth != 8) return false;
    out.width = png.width;
    out.height = png.height;
    out.physX = png.physX;
    out.physY = png.physY;
    out.rgb.clear();
    for (const auto& row : png.rows) out.rgb.insert(out.rgb.end(), row.begin(), row.begin() + (size_t)png.width * 3);
    return true;
}

static uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    // Starts at the highest byte, so 00 02 00 00 gives 512.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

bool readRgbBmp(const std::string& path, RgbImage& out) {
    std::vector<uint8_t> b = readFile(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le(b, 28, 2) != 24) return false;
    out.width = le(b, 18, 4);
    out.height = le(b, 22, 4);
    // BMP rows are padded to a multiple of four bytes: 293 pixels take 879 bytes and are stored in
    // 880.
    const size_t rowBytes = (out.width * 3 + 3) & ~3u, bits = le(b, 10, 4);
    if (b.size() < bits + rowBytes * out.height) return false;
    out.rgb.resize((size_t)out.width * out.height * 3);
    // The file stores the bottom row first and each pixel as blue, green, red; both orders are
    // turned round here.
    for (uint32_t r = 0; r < out.height; ++r)
        for (uint32_t x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb[3 * ((size_t)r * out.width + x) + c] =
                    b[bits + (out.height - 1 - r) * rowBytes + 3 * x + 2 - c];
    return true;
}

static int level3(int n) {
    return n * 255 / 7;
}

static MsxColour paletteColour(const std::vector<uint8_t>& body, const std::vector<uint8_t>& paletteFile, int table,
                               int index) {
    // A palette file of at least 32 bytes, 16 entries of two, overrides the table inside the
    // picture. The bytes 0x73 0x05 give red 7, green 5 and blue 3, so 255, 182 and 109.
    const uint8_t* entry = paletteFile.size() >= 32 ? paletteFile.data() + 2 * index : body.data() + table + 2 * index;
    return {level3(entry[0] >> 4 & 7), level3(entry[1] & 7), level3(entry[0] & 7)};
}

static int signed6(int v) {
    // Six-bit two's complement: 31 stays 31, 32 becomes -32 and 63 becomes -1.
    return v >= 32 ? v - 64 : v;
}
static int limited(int v) {
    return v < 0 ? 0 : v * 8 > 255 ? 255 : v * 8;
}

MsxColour msxPixel(const std::vector<uint8_t>& file, const std::vector<uint8_t>& paletteFile, int mode, int x, int y) {
    // Dropping the 7-byte header makes body offsets match the table addresses used below. The file
    // must have those 7 bytes; a short body reads as zeros.
    std::vector<uint8_t> body(file.begin() + 7, file.end());
    body.resize(0x10000, 0);
    if (mode == 5) return paletteColour(body, paletteFile, 0x7680, body[y * 128 + x / 2] >> (x % 2 ? 0 : 4) & 15);
    if (mode == 6) return paletteColour(body, paletteFile, 0x7680, body[y * 128 + x / 4] >> (6 - 2 * (x % 4)) & 3);
    if (mode == 7) return paletteColour(body, paletteFile, 0xFA80, body[y * 256 + x / 2] >> (x % 2 ? 0 : 4) & 15);
    const uint8_t v = body[y * 256 + x];
    if (mode == 8) return {level3(v >> 2 & 7), level3(v >> 5), (v & 3) * 255 / 3};
    if (mode == 10 && (v & 8)) return paletteColour(body, paletteFile, 0xFA80, v >> 4);
    // Four neighbouring pixels share k and j, split over the low three bits of their bytes, while
    // l is each pixel's own top five bits. With l 16, j 8 and k -4 the colour is 192, 96, 136.
    const uint8_t* g = body.data() + y * 256 + (x & ~3);
    const int k = signed6((g[1] & 7) * 8 + (g[0] & 7)), j = signed6((g[3] & 7) * 8 + (g[2] & 7)), l = v >> 3;
    return {limited(l + j), limited(l + k), limited(5 * l / 4 - j / 2 - k / 4)};
}

// Each output pixel the mean of the source rectangle it covers, weighted by
// the covered area, in doubles.
RgbImage boxScaled(const RgbImage& from, uint32_t width, uint32_t height) {
    RgbImage out;
    out.width = width;
    out.height = height;
    out.rgb.resize((size_t)width * height * 3);
    const double sx = (double)from.width / width, sy = (double)from.height / height;
    for (uint32_t oy = 0; oy < height; ++oy)
        for (uint32_t ox = 0; ox < width; ++ox) {
            double sum[3] = {0, 0, 0};
            for (uint32_t y = (uint32_t)(oy * sy); y < from.height && y < (oy + 1) * sy; ++y)
                for (uint32_t x = (uint32_t)(ox * sx); x < from.width && x < (ox + 1) * sx; ++x) {
                    // The overlap of source pixel and output rectangle: going from 512 to 293
                    // columns, output column 0 takes all of source column 0 and about 0.75 of
                    // column 1.
                    const double w = (std::min<double>(x + 1, (ox + 1) * sx) - std::max<double>(x, ox * sx)) *
                                     (std::min<double>(y + 1, (oy + 1) * sy) - std::max<double>(y, oy * sy));
                    for (int c = 0; c < 3; ++c) sum[c] += w * from.at(x, y)[c];
                }
            for (int c = 0; c < 3; ++c)
                out.rgb[3 * ((size_t)oy * width + ox) + c] = (uint8_t)(sum[c] / (sx * sy) + 0.5);
        }
    return out;
}

}  // namespace kvrtest

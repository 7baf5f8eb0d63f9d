// Renders the program icon resource as PNG files for the desktop's icon theme.
//   geniconpng OUTPUT-FOLDER SIZE...   writes OUTPUT-FOLDER/SIZExSIZE/kelvaro.png
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "viewer.h"

static const int kIconSize = 32;

static uint32_t iconPixel(const W16PictureTemplate& icon, int x, int y) {
    char c = icon.rows[y][x];
    if (c >= '0' && c <= '9') return 0xFF000000u | W16IconColours[c - '0'];
    if (c >= 'A' && c <= 'F') return 0xFF000000u | W16IconColours[c - 'A' + 10];
    return 0;  // transparent
}

static bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rgba[(size_t)y * size * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

static void putPixel(uint8_t* out, uint32_t argb) {
    out[0] = (uint8_t)(argb >> 16);
    out[1] = (uint8_t)(argb >> 8);
    out[2] = (uint8_t)argb;
    out[3] = (uint8_t)(argb >> 24);
}

// How much of the source span [s, s + 1) falls into the target span
// [t, t + 1), both measured in units of 1 / (size * kIconSize).
static int overlap(int s, int t, int size) {
    int lo = std::max(s * size, t * kIconSize), hi = std::min((s + 1) * size, (t + 1) * kIconSize);
    return std::max(0, hi - lo);
}

// Below the drawn size each target pixel is the area average of what it
// covers (with alpha weighting colour), so small icons keep their shapes
// instead of losing every other row.
static uint32_t averagedPixel(const W16PictureTemplate& icon, int tx, int ty, int size) {
    uint64_t a = 0, r = 0, g = 0, b = 0, area = 0;
    for (int sy = ty * kIconSize / size; sy < kIconSize && sy * size < (ty + 1) * kIconSize; ++sy)
        for (int sx = tx * kIconSize / size; sx < kIconSize && sx * size < (tx + 1) * kIconSize; ++sx) {
            uint64_t w = (uint64_t)overlap(sx, tx, size) * overlap(sy, ty, size);
            uint32_t p = iconPixel(icon, sx, sy);
            uint64_t alpha = (p >> 24) * w;
            a += alpha, area += w;
            r += ((p >> 16) & 0xFF) * alpha, g += ((p >> 8) & 0xFF) * alpha, b += (p & 0xFF) * alpha;
        }
    if (a == 0) return 0;
    return (uint32_t)((a + area / 2) / area) << 24 | (uint32_t)((r + a / 2) / a) << 16 |
           (uint32_t)((g + a / 2) / a) << 8 | (uint32_t)((b + a / 2) / a);
}

// From the drawn size up, nearest-neighbour scaling keeps the pixel-art look.
static std::vector<uint8_t> scaledIcon(const W16PictureTemplate& icon, int size) {
    std::vector<uint8_t> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            putPixel(&rgba[((size_t)y * size + x) * 4],
                     size < kIconSize ? averagedPixel(icon, x, y, size)
                                      : iconPixel(icon, x * kIconSize / size, y * kIconSize / size));
    return rgba;
}

int main(int argc, char** argv) {
    if (argc < 3 || kelvaroResources.iconCount == 0) {
        std::fprintf(stderr, "usage: geniconpng OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    const W16PictureTemplate& icon = *kelvaroResources.icons[0].picture;
    for (int i = 2; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        std::string dir = std::string(argv[1]) + "/" + argv[i] + "x" + argv[i];
        mkdir(argv[1], 0755);
        mkdir(dir.c_str(), 0755);
        if (size <= 0 || !writePng(dir + "/kelvaro.png", scaledIcon(icon, size), size)) {
            std::fprintf(stderr, "geniconpng: cannot write %s/kelvaro.png\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}

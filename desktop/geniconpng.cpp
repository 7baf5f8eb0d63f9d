// Renders the program icon resource as PNG files for the desktop's icon theme.
//   geniconpng OUTPUT-FOLDER SIZE...   writes OUTPUT-FOLDER/SIZExSIZE/kelvaro.png
#include <png.h>
#include <sys/stat.h>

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
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rgba[(size_t)y * size * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Nearest-neighbour scaling keeps the pixel-art look at every size.
static std::vector<uint8_t> scaledIcon(const W16PictureTemplate& icon, int size) {
    std::vector<uint8_t> rgba((size_t)size * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t p = iconPixel(icon, x * kIconSize / size, y * kIconSize / size);
            uint8_t* out = &rgba[((size_t)y * size + x) * 4];
            out[0] = (uint8_t)(p >> 16);
            out[1] = (uint8_t)(p >> 8);
            out[2] = (uint8_t)p;
            out[3] = (uint8_t)(p >> 24);
        }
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

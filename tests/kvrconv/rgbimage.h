// 24-bit pictures the tests read back (PNG and BMP), and the colour an MSX
// pixel has, worked out here from the file's bytes as the MSX shows it.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kvrtest {

// Any PNG as libpng decodes it, rows as stored (4-bit pixels stay packed).
struct DecodedPng {
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1;
    std::vector<png_color> palette;
    std::vector<std::vector<uint8_t>> rows;
    uint32_t physX = 0, physY = 0;  // the pHYs chunk, 0 without one
};
// Decodes and closes `file`; false for what is no PNG.
bool decodePngFrom(FILE* file, DecodedPng& out);
bool decodePng(const std::string& path, DecodedPng& out);

struct RgbImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;       // top row first
    uint32_t physX = 0, physY = 0;  // the pHYs chunk, 0 without one
    const uint8_t* at(uint32_t x, uint32_t y) const { return rgb.data() + 3 * ((size_t)y * width + x); }
};
bool readRgbPng(const std::string& path, RgbImage& out);
bool readRgbBmp(const std::string& path, RgbImage& out);

// A BSAVE picture of a bitmap mode (5, 6, 7, 8, 10, 12) and its palette file
// (may be empty): the colour of MSX pixel (x, y), y of a 212-line frame.
struct MsxColour {
    int red, green, blue;
};
MsxColour msxPixel(const std::vector<uint8_t>& file, const std::vector<uint8_t>& paletteFile, int mode, int x, int y);

// An independent area average of `from` down (or up) to width x height.
RgbImage boxScaled(const RgbImage& from, uint32_t width, uint32_t height);

}  // namespace kvrtest

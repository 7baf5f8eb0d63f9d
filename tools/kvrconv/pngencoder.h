// A PNG file made in memory from rows of pixels: one IDAT holding the rows
// unfiltered, compressed as suits the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum { PNG_COLOURS_PALETTE = 3, PNG_COLOURS_RGB = 2 };

struct PngImage {
    unsigned width = 0, height = 0;
    int bitDepth = 8;  // bits per sample: 4 or 8 for a palette, 8 for RGB
    int colourType = PNG_COLOURS_PALETTE;
    const uint8_t* palette = nullptr;  // red, green, blue for each colour; none for RGB
    int colours = 0;
    const uint8_t* topRow = nullptr;  // the pixels as PNG packs them
    ptrdiff_t rowStride = 0;          // from a row to the one below it: negative for a DIB
    uint32_t shapeX = 0, shapeY = 0;  // pHYs: pixels per unit across and down; none when 0
};

// The whole file in `file`; false when there was no memory for it.
bool encodePng(const PngImage& image, std::vector<uint8_t>& file);

// Pixels for the end-to-end tests: screen grabs, decoded PNG and BMP files,
// and a comparison that says where two pictures differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 0x00RRGGBB pixels, top row first.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

Image cropImage(const Image& from, const Rect& r);
// Keeps one pixel of each scale x scale block; *uniform tells whether every
// block was one colour.
Image shrinkImage(const Image& from, int scale, bool* uniform);
// An uncompressed BMP file (1, 4, 8 or 24 bits, either row order); false
// when the bytes are not one.
bool decodeBmp(const std::vector<uint8_t>& bytes, Image* image);
bool decodePngImage(const std::vector<uint8_t>& bytes, Image* image);
// As 0xAARRGGBB, every fully transparent pixel 0, as window icons are compared.
bool decodePngArgb(const std::vector<uint8_t>& bytes, Image* image);
// Empty when both are the same; otherwise what differs, for a failure message.
std::string imageDifference(const Image& got, const Image& expected);
// Pixels of `got` that differ from `expected` lie only on the outline of `r`,
// and at least one does.
bool differsOnOutlineOnly(const Image& got, const Image& expected, const Rect& r);

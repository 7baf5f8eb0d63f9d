// The sixteen fixed colours of sixteen-colour mode, shared by the library and its table generator.
#pragma once

#include <cstdint>

namespace kvr {

struct FixedRgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline constexpr int fixedColorCount = 16;

// Index bit 0 is blue, bit 1 red, bit 2 green; bit 3 gives the variant at 192
// (index 8 being the grey of 128).
inline constexpr FixedRgb fixedRgb[fixedColorCount] = {
    {0, 0, 0},     {0, 0, 255},     {255, 0, 0},     {255, 0, 255},   {0, 255, 0}, {0, 255, 255},
    {255, 255, 0}, {255, 255, 255}, {128, 128, 128}, {0, 0, 192},     {192, 0, 0}, {192, 0, 192},
    {0, 192, 0},   {0, 192, 192},   {192, 192, 0},   {192, 192, 192},
};

}  // namespace kvr

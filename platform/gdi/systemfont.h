// The System font tables generated from unifont at build time (tools/genfont):
// glyphs sorted by code point, 8 x 16 ones a byte per row and 16 x 16 ones
// two bytes per row, leftmost pixel in the most significant bit.
#pragma once

#include <cstdint>

extern const int kSystemFontHalfCount;
extern const uint16_t kSystemFontHalfCodes[];
extern const uint8_t kSystemFontHalfBits[][16];
extern const int kSystemFontFullCount;
extern const uint16_t kSystemFontFullCodes[];
extern const uint8_t kSystemFontFullBits[][32];

// The colour decision tables of sixteen-colour mode; their contents are made at build time by tools/gentables.
#pragma once

#include <cstdint>

namespace kvr {

inline constexpr int paletteWordCount = 512;  // every PaletteWord 0-511
inline constexpr int screen8ColourCount = 256;
inline constexpr int nearestGridSize = 17;  // grid index k stands for 16 * k
inline constexpr int nearestEntries = nearestGridSize * nearestGridSize * nearestGridSize;

// 2 x 2 cells: byte 0 for even DIB rows, byte 1 for odd ones; bits 7-4 the
// left and bits 3-0 the right column of a pair.
extern const uint8_t screen5Dither[paletteWordCount][2];
extern const uint8_t screen8Dither[screen8ColourCount][2];
// Two fixed colour indices per PaletteWord, the smaller first, shown as a checkerboard.
extern const uint8_t screen67Dither[paletteWordCount][2];
// Fixed colour index nearest to (16 * ir, 16 * ig, 16 * ib) at ir * 289 + ig * 17 + ib.
extern const uint8_t nearestFixed[nearestEntries];

}  // namespace kvr

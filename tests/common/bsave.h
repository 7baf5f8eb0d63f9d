// MSX pictures for test fixtures: BSAVE files of VRAM dumps, SCREEN 5 and
// SCREEN 8 pictures with known pixels, and MSX palette entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "files.h"

namespace fixtures {

// A BSAVE file: the 7-byte header followed by `body` (VRAM from `start`).
Bytes bsave(const Bytes& body, uint16_t start = 0, uint16_t end = 0xD3FF, uint16_t exec = 0);
// A BSAVE file of VRAM from 0 whose end address names the last byte given.
Bytes vramDump(const Bytes& vram);
// MSX palette entries (two bytes each) for the given palette words (GRB, 3 bits each).
Bytes paletteEntries(const std::vector<uint16_t>& paletteWords);
// A SCREEN 5 dump: pixel (x, y) has colour ((x / 16) + (y / 16)) & 15; with
// `palette` (16 palette words) the dump reaches its palette table.
Bytes screen5Dump(const std::vector<uint16_t>& palette = {});
// A SCREEN 8 dump: pixel (x, y) holds the colour byte x ^ y.
Bytes screen8Dump();

}  // namespace fixtures

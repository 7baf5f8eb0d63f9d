/*
 * Builds BSAVE files in memory for the tests. The picture functions fill a buffer indexed like
 * VRAM, and vramDump passes it to bsave, which puts the header in front with each address stored
 * low byte first. Pixels are computed from their coordinates, so a test can work out what it
 * expects without a stored picture.
 */
#include "bsave.h"

#include <algorithm>

namespace fixtures {

// Where SCREEN 5 keeps its palette table in VRAM.
static const size_t kScreen5Palette = 0x7680;

Bytes bsave(const Bytes& body, uint16_t start, uint16_t end, uint16_t exec) {
    const uint8_t header[7] = {
        0xFE,          (uint8_t)start,      (uint8_t)(start >> 8), (uint8_t)end, (uint8_t)(end >> 8),
        (uint8_t)exec, (uint8_t)(exec >> 8)};
    Bytes file(sizeof header + body.size());
    std::copy(header, header + sizeof header, file.begin());
    std::copy(body.begin(), body.end(), file.begin() + sizeof header);
    return file;
}

Bytes vramDump(const Bytes& vram) {
    // The end address is inclusive: 128 * 212 = 27136 bytes give 0x69FF. `vram` must not be empty.
    return bsave(vram, 0, (uint16_t)(vram.size() - 1));
}

Bytes paletteEntries(const std::vector<uint16_t>& paletteWords) {
    Bytes bytes;
    for (uint16_t word : paletteWords) {
        // 0x053 holds green 1, red 2, blue 3 and becomes the bytes 0x23, 0x01.
        uint8_t green = (word >> 6) & 7, red = (word >> 3) & 7, blue = word & 7;
        bytes.push_back((uint8_t)(red << 4 | blue));
        bytes.push_back(green);
    }
    return bytes;
}

Bytes screen5Dump(const std::vector<uint16_t>& palette) {
    Bytes vram(palette.empty() ? 128 * 212 : kScreen5Palette + 32, 0);
    for (int y = 0; y < 212; y++) {
        for (int x = 0; x < 256; x += 2) {
            int left = ((x / 16) + (y / 16)) & 15, right = (((x + 1) / 16) + (y / 16)) & 15;
            vram[(size_t)(y * 128 + x / 2)] = (uint8_t)(left << 4 | right);
        }
    }
    if (!palette.empty()) {
        Bytes table = paletteEntries(palette);
        std::copy(table.begin(), table.begin() + (long)std::min<size_t>(table.size(), 32),
                  vram.begin() + (long)kScreen5Palette);
    }
    return vramDump(vram);
}

Bytes screen8Dump() {
    Bytes vram(256 * 212);
    for (int y = 0; y < 212; y++) {
        for (int x = 0; x < 256; x++) vram[(size_t)(y * 256 + x)] = (uint8_t)(x ^ y);
    }
    return vramDump(vram);
}

}  // namespace fixtures

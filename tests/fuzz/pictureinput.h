// The input of the picture targets: a picture file and its palette file
// under any of the names the loader tells apart, written to the scratch
// folder.
//
// Byte 0 picks the name, byte 1 the options (bits 0-1 the size, bit 2 a
// palette file follows, bit 3 the forced load is declined); with a palette
// file byte 2 is its length and its bytes follow; the rest is the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#define OPTION_SIZE 0x03
#define OPTION_PALETTE 0x04
#define OPTION_DECLINE 0x08

struct PictureInput {
    uint8_t options;
    std::string picturePath, palettePath;  // host paths; no palette path without a palette file
    const uint8_t* picture;
    size_t pictureSize;
    const uint8_t* palette;
    size_t paletteSize;
};

// Writes the files; false for an input too short to name them.
bool fuzzWritePictureInput(const uint8_t* data, size_t size, PictureInput& input);
// Removes the files again.
void fuzzRemovePictureInput(const PictureInput& input);

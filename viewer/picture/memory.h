// A picture decoded from bytes in memory, for the front ends that have no
// window and no files beside the picture (the thumbnailer, the image loader):
// the loader's own kinds, without its messages and questions.
#pragma once

#include <cstddef>
#include <vector>

#include "w16/types.h"

struct MemoryPicture {
    std::vector<BYTE> vram;  // two pages' room, as the VramImage of an interlaced pair
    WORD palette[16];
    INT screenMode;  // with the line-count bits KVRLIB reads
};

// Decodes a picture file's bytes. `name` (CP932) gives the kind by its
// extension, as the loader does (SCREEN 8 for an unknown one).
// `paletteFile` (may be null) is the companion palette file's bytes.
// FALSE for what the viewer would only load when forced (no BSAVE header).
BOOL decodePictureMemory(const BYTE* data, size_t length, LPCSTR name, const BYTE* paletteFile, size_t paletteLength,
                         MemoryPicture& out);

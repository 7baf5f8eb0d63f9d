// Small helpers shared by the KVRLIB tests: VRAM images, whole conversions, guarded buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "kvrlib.h"
#include "kvrprivate.h"

namespace kvrtest {

constexpr size_t vramSize = kvr::vramBytes;

struct Vram {
    std::vector<BYTE> bytes = std::vector<BYTE>(vramSize, 0);
    BYTE* data() { return bytes.data(); }
};

// A SCREEN 12 group of four pixels with lumas y0..y3 and chroma j, k (-32..31).
void putYjkGroup(BYTE* group, const int* lumas, int j, int k);

// Fills every line of the image with the same group.
void fillYjk(Vram& vram, int luma, int j, int k);

// A decoded SCREEN 12 line of one colour.
kvr::RgbLine constantLine(kvr::Rgb colour);

// Bytes of a DIB of the given size and output depth.
size_t dibBytes(UINT width, UINT height, INT screenMode, INT convMode);

// KVRLIBMAKEPALETTE and every KVRLIBCONVDIB call, as the conversion run makes
// them, without a DC or bitmap; returns the bits and the last state.
struct Converted {
    std::vector<BYTE> bits;
    DWORD state;
};
Converted convertAll(const BYTE* vram, const WORD* palette, UINT width, UINT height, INT screenMode, INT convMode,
                     DWORD state = 0);

// FNV-1a over a byte range, for bulk output compared with recorded values.
uint32_t fnv1a(const std::vector<BYTE>& bytes);

// A buffer whose last byte is followed by an inaccessible page, so any access
// past its end faults.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    BYTE* data() { return data_; }

private:
    BYTE* mapping_ = nullptr;
    size_t mappingBytes_ = 0;
    BYTE* data_ = nullptr;
};

// The default MSX palette, for pictures of SCREEN 5, 6 and 7.
extern const WORD msxPalette[16];

// KVRLIBMAKEPALETTE for a 256-colour picture of `screenMode`, the palette
// deleted again: what the rows of 256 colours need of it is the remap.
void makeScreen8Remap(INT screenMode);

}  // namespace kvrtest

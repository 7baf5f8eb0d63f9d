// Small helpers shared by the KVRLIB tests.
#include "kvrtest.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cassert>
#include <cstring>

namespace kvrtest {

// Builds SCREEN 12 test pictures and runs whole conversions on them with no DC or bitmap, so
// results can be compared byte for byte. convertAll makes the palette first, then feeds the state
// returned by one call into the next, in call order. GuardedBuffer stands apart: it owns a memory
// mapping and hands out a pointer into it.
const WORD msxPalette[16] = {0, 0, 393, 475, 79, 215, 105, 407, 121, 251, 433, 435, 265, 181, 365, 511};

// Masking with 63 gives the six-bit two's complement: k = -7 becomes 57, so byte 0 takes its low
// bits 1 and byte 1 its high bits 7. Lumas must be 0..31 to stay inside the byte.
void putYjkGroup(BYTE* group, const int* lumas, int j, int k) {
    const int jBits = j & 63, kBits = k & 63;
    group[0] = (BYTE)(lumas[0] << 3 | (kBits & 7));
    group[1] = (BYTE)(lumas[1] << 3 | (kBits >> 3));
    group[2] = (BYTE)(lumas[2] << 3 | (jBits & 7));
    group[3] = (BYTE)(lumas[3] << 3 | (jBits >> 3));
}

void fillYjk(Vram& vram, int luma, int j, int k) {
    const int lumas[4] = {luma, luma, luma, luma};
    for (int a = 0; a < 212 * 256; a += 4) putYjkGroup(vram.data() + a, lumas, j, k);
}

kvr::RgbLine constantLine(kvr::Rgb colour) {
    kvr::RgbLine line;
    for (int x = 0; x < 256; ++x) {
        line.red[x] = (uint8_t)colour.red;
        line.green[x] = (uint8_t)colour.green;
        line.blue[x] = (uint8_t)colour.blue;
    }
    return line;
}

size_t dibBytes(UINT width, UINT height, INT screenMode, INT convMode) {
    // The mask drops the line-count bits, so SCREEN 5 with 192 lines is sized as SCREEN 5.
    const INT base = (INT)(screenMode & KVRLIB_SCREEN_MASK);
    const bool fourBits = convMode == 4 || base == 5 || base == 6 || base == 7;
    return (size_t)width * height / (fourBits ? 2 : 1);
}

Converted convertAll(const BYTE* vram, const WORD* palette, UINT width, UINT height, INT screenMode, INT convMode,
                     DWORD state) {
    std::vector<BYTE> bmiBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    std::vector<BYTE> logBytes(4 + 256 * sizeof(PALETTEENTRY));
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(bmiBytes.data());
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(logBytes.data());
    const HPALETTE hPalette = KVRLIBMAKEPALETTE(HDC(), palette, convMode, screenMode, width, height, log, bmi);
    // The bits start at zero, so a conversion that writes nothing can be told from one that does.
    Converted out{std::vector<BYTE>(dibBytes(width, height, screenMode, convMode), 0), state};
    const UINT calls = KVRLIBGETCONVCALLS(width, height, convMode, screenMode);
    for (UINT c = 0; c < calls; ++c)
        out.state = KVRLIBCONVDIB(HDC(), vram, bmi, out.bits.data(), palette, width, height, screenMode, convMode, c,
                                  out.state, HBITMAP(), hPalette);
    if (hPalette) DeleteObject(hPalette);
    return out;
}

uint32_t fnv1a(const std::vector<BYTE>& bytes) {
    uint32_t h = 2166136261u;
    for (BYTE b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

GuardedBuffer::GuardedBuffer(size_t bytes) {
    const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    const size_t dataPages = (bytes + page - 1) / page;
    mappingBytes_ = (dataPages + 1) * page;
    void* m = mmap(nullptr, mappingBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    assert(m != MAP_FAILED);
    mapping_ = static_cast<BYTE*>(m);
    mprotect(mapping_ + dataPages * page, page, PROT_NONE);
    // The data ends right at the guard page: with 4096-byte pages, 100 bytes start at offset 3996,
    // so the pointer is generally not page-aligned.
    data_ = mapping_ + dataPages * page - bytes;
}

GuardedBuffer::~GuardedBuffer() {
    munmap(mapping_, mappingBytes_);
}

void makeScreen8Remap(INT screenMode) {
    std::vector<BYTE> bmi(40 + 1024), log(4 + 1024);
    const HPALETTE palette =
        KVRLIBMAKEPALETTE(HDC(), msxPalette, 8, screenMode, 512, 424, reinterpret_cast<LOGPALETTE*>(log.data()),
                          reinterpret_cast<BITMAPINFO*>(bmi.data()));
    if (palette) DeleteObject(palette);
}

}  // namespace kvrtest

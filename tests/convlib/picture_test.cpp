// Whole conversions of generated pictures in both modes, checked byte for byte or against recorded hashes.
#include <gtest/gtest.h>

#include "kvrtest.h"

namespace {

using kvrtest::convertAll;
using kvrtest::msxPalette;
using kvrtest::Vram;

// A busy picture: every byte of the VRAM image from a fixed linear congruential sequence.
Vram noisePicture() {
    Vram vram;
    uint32_t x = 12345;
    for (BYTE& b : vram.bytes) {
        x = x * 1103515245u + 12345u;
        b = (BYTE)(x >> 16);
    }
    return vram;
}

std::vector<BYTE> dibRow(const std::vector<BYTE>& bits, size_t rowBytes, int row) {
    return std::vector<BYTE>(bits.begin() + row * rowBytes, bits.begin() + (row + 1) * rowBytes);
}

std::vector<BYTE> vramLine(const Vram& vram, size_t lineBytes, int line) {
    return std::vector<BYTE>(vram.bytes.begin() + line * lineBytes, vram.bytes.begin() + (line + 1) * lineBytes);
}

// At the MSX size a 256-colour DIB of SCREEN 5 or 7 holds the VRAM lines themselves, bottom-up.
TEST(KvrlibPicture, PaletteScreensAtTheirOwnSize) {
    const Vram vram = noisePicture();
    const std::vector<BYTE> s5 = convertAll(vram.bytes.data(), msxPalette, 256, 212, 5, 8).bits;
    const std::vector<BYTE> s7 = convertAll(vram.bytes.data(), msxPalette, 512, 212, 7, 8).bits;
    for (int r = 0; r < 212; ++r) {
        ASSERT_EQ(dibRow(s5, 128, r), vramLine(vram, 128, 211 - r)) << r;
        ASSERT_EQ(dibRow(s7, 256, r), vramLine(vram, 256, 211 - r)) << r;
    }
}

TEST(KvrlibPicture, Screen6SpreadsFourPixelsOverTwoBytes) {
    const Vram vram = noisePicture();
    const std::vector<BYTE> bits = convertAll(vram.bytes.data(), msxPalette, 512, 212, 6, 8).bits;
    for (int r = 0; r < 212; ++r)
        for (int x = 0; x < 128; ++x) {
            const BYTE v = vram.bytes[(211 - r) * 128 + x];
            ASSERT_EQ(bits[r * 256 + 2 * x], (v >> 6) << 4 | ((v >> 4) & 3));
            ASSERT_EQ(bits[r * 256 + 2 * x + 1], ((v >> 2) & 3) << 4 | (v & 3));
        }
}

TEST(KvrlibPicture, Screen8AtItsOwnSize) {
    const Vram vram = noisePicture();
    const std::vector<BYTE> mode8 = convertAll(vram.bytes.data(), msxPalette, 256, 212, 8, 8).bits;
    const std::vector<BYTE> mode4 = convertAll(vram.bytes.data(), msxPalette, 256, 212, 8, 4).bits;
    for (int r = 0; r < 212; ++r)
        for (int x = 0; x < 256; ++x) {
            const BYTE v = vram.bytes[(211 - r) * 256 + x];
            ASSERT_EQ(mode8[r * 256 + x], kvr::screen8Remap[v]);
            if (x % 2 == 0) {
                ASSERT_EQ(mode4[r * 128 + x / 2], kvr::screen8Dither[v][r % 2]);
            }
        }
}

// Recorded from conversions checked by the tests above and the worked values;
// a change here means the output of a whole picture changed.
TEST(KvrlibPicture, RecordedConversions) {
    struct Case {
        INT screen, conv;
        UINT width, height;
        uint32_t hash;
    };
    const Case cases[] = {
        {5, 4, 512, 424, 0x681c094c},  {6, 4, 512, 424, 0x5c1871d1},   {7, 4, 512, 424, 0x90624428},
        {8, 4, 512, 424, 0x680f9bd0},  {12, 4, 512, 424, 0x87390c5f},  {5, 8, 512, 424, 0xe07c02c4},
        {6, 8, 512, 424, 0xf0558660},  {7, 8, 512, 424, 0xb6efcced},   {8, 8, 512, 424, 0x45206bf6},
        {12, 8, 512, 424, 0x1e394537}, {12, 4, 264, 214, 0x571e91f0},  {12, 8, 264, 214, 0xc1fb2b59},
        {7, 4, 1000, 333, 0x500a337b}, {5, 8, 2048, 1280, 0xb38b38d2},
    };
    const Vram vram = noisePicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SCREEN " << c.screen << " mode " << c.conv << " at " << c.width << "x"
                                        << c.height);
        const kvrtest::Converted out = convertAll(vram.bytes.data(), msxPalette, c.width, c.height, c.screen, c.conv);
        EXPECT_EQ(kvrtest::fnv1a(out.bits), c.hash) << std::hex << kvrtest::fnv1a(out.bits);
    }
}

}  // namespace

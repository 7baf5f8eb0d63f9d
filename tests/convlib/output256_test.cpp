// KVRLIB's 256-colour output: index rows, the SCREEN 8 remap, SCREEN 12 error diffusion.
#include <gtest/gtest.h>

#include <cstring>

#include "kvrtest.h"

namespace {

using kvrtest::convertAll;
using kvrtest::msxPalette;
using kvrtest::Vram;

// Checks 256-colour output, where a pixel is either a palette index or a SCREEN 8 colour byte
// passed through kvr::screen8Remap. That table is shared state filled by KVRLIBMAKEPALETTE, so
// SetUp makes a palette before each test and drops it at once. Single rows go through diffuse with
// the caller's accumulators, and whole pictures through convertAll. Expected values come from
// worked numbers or from the same table and column rule.
class Kvrlib256 : public testing::Test {
protected:
    void SetUp() override {
        std::vector<BYTE> bmi(40 + 1024), log(4 + 1024);
        const HPALETTE made =
            KVRLIBMAKEPALETTE(HDC(), msxPalette, 8, 12, 512, 424, reinterpret_cast<LOGPALETTE*>(log.data()),
                              reinterpret_cast<BITMAPINFO*>(bmi.data()));
        if (made) DeleteObject(made);
    }

    // Identity columns over a line of one colour.
    static std::vector<BYTE> diffuse(kvr::Rgb colour, UINT width, kvr::Accumulators& acc) {
        // One entry per source column, so the width must not exceed 256 here.
        WORD cols[256];
        for (int x = 0; x < 256; ++x) cols[x] = (WORD)x;
        std::vector<BYTE> row(width);
        kvr::diffuseRow256(kvrtest::constantLine(colour), cols, width, row.data(), acc);
        return row;
    }
};

TEST_F(Kvrlib256, WorkedSequences) {
    struct Case {
        kvr::Rgb colour;
        std::vector<int> bytes;
    };
    // Bytes hold green, red and blue in 3, 3 and 2 bits. Red 100 gives level 100 x 7 / 255 = 2,
    // byte 0x08, which pays 72 and leaves 28. The next pixel has 128, level 3, byte 0x0C, which
    // pays 109 and leaves 19.
    const Case cases[] = {
        {{100, 0, 0}, {0x08, 0x0C, 0x0C, 0x0C, 0x08, 0x0C}},
        {{248, 248, 255}, {0xDB, 0xFF, 0xFF, 0xFF, 0xFF, 0xDB}},
        {{128, 128, 160}, {0x6D, 0x92, 0x6E, 0x92, 0x6E, 0x92}},
        {{36, 36, 36}, {0x00, 0x24, 0x25, 0x24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour.red << "," << c.colour.green << "," << c.colour.blue);
        kvr::Accumulators acc{0, 0, 0};
        const std::vector<BYTE> row = diffuse(c.colour, (UINT)c.bytes.size(), acc);
        for (size_t i = 0; i < c.bytes.size(); ++i) EXPECT_EQ(row[i], kvr::screen8Remap[c.bytes[i]]) << "pixel " << i;
    }
    // The loop compares through the table, so these two fixed values check the table itself.
    EXPECT_EQ(kvr::screen8Remap[0x08], 239);
    EXPECT_EQ(kvr::screen8Remap[0x0C], 237);
}

TEST_F(Kvrlib256, FullAccumulatorsPayOutAsWhite) {
    kvr::Accumulators acc{1020, 1020, 1020};
    const std::vector<BYTE> row = diffuse({0, 0, 0}, 2, acc);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 0);
    // A pixel pays at most 255 per channel however much has piled up: 1020 - 2 x 255 = 510.
    EXPECT_EQ(acc.red, 510);
    EXPECT_EQ(acc.green, 510);
    EXPECT_EQ(acc.blue, 510);
}

TEST_F(Kvrlib256, IndexRowsReadEveryColumn) {
    Vram vram;
    // DIBs run bottom up, so the last line, 211, becomes row 0. Column x holds colour (x + 1) mod
    // 16, which makes neighbours differ: bytes 0x12, 0x34, and 0xF0 where the count wraps.
    for (int x = 0; x < 128; ++x) vram.bytes[211 * 128 + x] = (BYTE)((2 * x + 1) % 16 << 4 | (2 * x + 2) % 16);
    const std::vector<BYTE> at256 = convertAll(vram.data(), msxPalette, 256, 212, 5, 8).bits;
    EXPECT_EQ(at256[0], 0x12);
    EXPECT_EQ(at256[1], 0x34);
    EXPECT_EQ(at256[7], 0xF0);
    const std::vector<BYTE> at512 = convertAll(vram.data(), msxPalette, 512, 424, 5, 8).bits;
    EXPECT_EQ(at512[0], 0x11);
    // Columns 0 to 3 map through i x 255 / 511 to MSX columns 0, 0, 0 and 1, hence colours 1, 1, 1
    // and 2.
    EXPECT_EQ(at512[1], 0x12) << "DIB columns 2 and 3 show MSX columns 0 and 1";
    std::memset(vram.data(), 0xFF, 212 * 128);
    // 0xFF is four SCREEN 6 pixels of colour 3, and each DIB byte packs two of them.
    const std::vector<BYTE> screen6 = convertAll(vram.data(), msxPalette, 512, 212, 6, 8).bits;
    EXPECT_EQ(std::count(screen6.begin(), screen6.end(), 0x33), (long)screen6.size());
}

TEST_F(Kvrlib256, Screen8BytesThroughTheRemap) {
    Vram vram;
    vram.bytes[211 * 256 + 0] = 0x00;
    vram.bytes[211 * 256 + 1] = 0xFF;
    vram.bytes[211 * 256 + 2] = 0x1C;
    const std::vector<BYTE> bits = convertAll(vram.data(), msxPalette, 256, 212, 8, 8).bits;
    EXPECT_EQ(bits[0], 255);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 173);
}

// Every byte of narrow and wide rows (which remap the line first) is the
// remapped colour byte of its column of its line.
TEST_F(Kvrlib256, Screen8RowsOfEveryWidth) {
    Vram vram;
    uint32_t x = 777;
    for (int a = 0; a < 212 * 256; ++a) {
        x = x * 1103515245u + 12345u;
        vram.bytes[a] = (BYTE)(x >> 16);
    }
    for (UINT width : {256u, 512u, 1024u, 2048u}) {
        SCOPED_TRACE(width);
        const UINT height = 300;
        const std::vector<BYTE> bits = convertAll(vram.data(), msxPalette, width, height, 8, 8).bits;
        for (UINT r = 0; r < height; ++r) {
            const BYTE* line = vram.data() + 256 * ((height - 1 - r) * 211 / (height - 1));
            for (UINT i = 0; i < width; ++i)
                ASSERT_EQ(bits[r * width + i], kvr::screen8Remap[line[i * 255 / (width - 1)]])
                    << "row " << r << " column " << i;
        }
    }
}

TEST_F(Kvrlib256, HeaderDepthFollowsTheScreenMode) {
    Vram vram;
    for (INT screen : {5, 6, 7, 8, 12}) {
        SCOPED_TRACE(screen);
        // Just call 0 is made, so the buffer need not hold the picture; 2048 bytes are room for
        // two rows of 768.
        std::vector<BYTE> bits(2048);
        KVRLIBCONVDIB(HDC(), vram.data(), nullptr, bits.data(), msxPalette, 768, 300, screen, 8, 0, 0, HBITMAP(),
                      HPALETTE());
        // With a null BITMAPINFO the call still sets up the library's own header, whose depth
        // follows the screen mode and not the conversion mode.
        EXPECT_EQ(kvr::palIndexHeader.header.biBitCount, screen >= 8 ? 8 : 4);
        EXPECT_EQ(kvr::palIndexHeader.header.biWidth, 768);
        EXPECT_EQ(kvr::palIndexHeader.header.biHeight, 300);
    }
}

// Y 31 everywhere: the first pixel falls short of white, then the error carries
// on along the row and into the row above, through the state between calls.
TEST_F(Kvrlib256, ErrorCarriesIntoTheRowAbove) {
    Vram vram;
    kvrtest::fillYjk(vram, 31, 0, 0);
    const UINT width = 256, height = 212;
    const std::vector<BYTE> bits = convertAll(vram.data(), msxPalette, width, height, 12, 8).bits;
    // 248 reaches level 6 and blue level 3, byte 0xDB, which remaps to 6. The 30 left over lifts
    // the next pixel to 278, which is full white, index 0.
    EXPECT_EQ(bits[0], 6);
    EXPECT_EQ(bits[1], 0);
    kvr::Accumulators acc{0, 0, 0};
    std::vector<BYTE> expected = diffuse({248, 248, 255}, width, acc);
    EXPECT_EQ(std::vector<BYTE>(bits.begin(), bits.begin() + width), expected);
    // The accumulators are kept from the row below, as the conversion does through its state.
    expected = diffuse({248, 248, 255}, width, acc);
    EXPECT_EQ(std::vector<BYTE>(bits.begin() + width, bits.begin() + 2 * width), expected);
    // After a short pixel the carried error lasts for at least four white ones, so white stays
    // above three quarters.
    EXPECT_GT(std::count(bits.begin(), bits.end(), 0), (long)(bits.size() * 3 / 4));
}

}  // namespace

namespace {

// Row byte j of a 4-bit DIB row from the pixel fetch, as the definitions give
// it: indices in mode 8, checkerboard halves in mode 4.
BYTE expectedByte(const BYTE* indices, int j, INT screenMode, INT convMode, int parity) {
    const int a = indices[2 * j], b = indices[2 * j + 1];
    if (convMode == 8) return (BYTE)(a << 4 | b);
    // The lower nine bits of a palette word are its three colour levels, and they index the table.
    const BYTE* left = kvr::screen67Dither[kvrtest::msxPalette[a] & 511];
    const BYTE* right = kvr::screen67Dither[kvrtest::msxPalette[b] & 511];
    (void)screenMode;
    // The two pixels take opposite halves, and the halves swap on the next row. Halves 0 and 1 for
    // both pixels give 0x10 on even rows and 0x01 on odd ones.
    return (BYTE)(left[1 - parity] << 4 | right[parity]);
}

}  // namespace

// At the picture's own width a row is made from the line's bytes directly;
// every byte must still be the one the pixel fetch and the tables give.
TEST(KvrlibOwnWidth, RowsMatchThePixelFetch) {
    struct Case {
        INT screen, convMode;
        UINT width;
    };
    // SCREEN 5 appears in mode 8 alone, because its mode 4 uses dither cells and expectedByte
    // knows just the checkerboards.
    const Case cases[] = {{5, 8, 256}, {6, 8, 512}, {7, 8, 512}, {6, 4, 512}, {7, 4, 512}};
    Vram vram;
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < kvr::vramBytes; ++i) {
        // This generator must start from a nonzero seed, since zero would stay zero.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        vram.data()[i] = (BYTE)x;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SCREEN " << c.screen << " mode " << c.convMode);
        // Twice the 212 lines, so lines are shown on rows of both parities.
        const UINT height = 424;
        const std::vector<BYTE> bits = convertAll(vram.data(), msxPalette, c.width, height, c.screen, c.convMode).bits;
        const UINT rowBytes = c.width / 2;
        ASSERT_EQ(bits.size(), (size_t)rowBytes * height);
        for (UINT row = 0; row < height; ++row) {
            BYTE indices[512];
            kvr::fetchIndexLine(vram.data(), c.screen, kvr::sourceLine(row, height), indices);
            for (UINT j = 0; j < rowBytes; ++j)
                ASSERT_EQ(bits[row * rowBytes + j], expectedByte(indices, (int)j, c.screen, c.convMode, (int)(row % 2)))
                    << "row " << row << " byte " << j;
        }
    }
}

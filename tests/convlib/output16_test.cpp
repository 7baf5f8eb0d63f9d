// KVRLIB's sixteen-colour output: dither cells, checkerboards, SCREEN 12 error diffusion and swatch brushes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kvrtest.h"
#include "w16/kernel.h"

namespace {

using kvrtest::convertAll;
using kvrtest::msxPalette;
using kvrtest::Vram;

// Checks sixteen-colour output at two levels: single rows diffused straight from a line of one
// colour, and whole pictures run through convertAll. diffusePairs stretches the 256 source columns
// over the width, packs two pixels into a byte and leaves the remaining error in the caller's
// accumulators, so successive calls continue one diffusion. The brush tests share a fixture that
// owns a global memory block, which KVRLIBMAKEBRUSH fills with a small DIB when the brush is a
// pattern.
std::vector<BYTE> diffusePairs(kvr::Rgb colour, UINT width, kvr::Accumulators& acc) {
    WORD cols[2048];
    // The first and last columns land on source columns 0 and 255; width 8 gives 0, 36, 72 and so
    // on. The width must be even, at least 2 (the divisor is width - 1) and at most 2048, the size
    // of cols.
    for (UINT i = 0; i < width; ++i) cols[i] = (WORD)(i * 255 / (width - 1));
    std::vector<BYTE> row(width / 2);
    kvr::diffuseRow16(kvrtest::constantLine(colour), cols, width, row.data(), acc);
    return row;
}

TEST(Kvrlib16, WorkedPairs) {
    struct Case {
        kvr::Rgb colour;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {{248, 248, 255}, {0x77, 0x77, 0xF7, 0x77}}, {{100, 0, 0}, {0x0A, 0x0A, 0xA0, 0xA0}},
        {{128, 128, 160}, {0x88, 0x88, 0x88, 0x88}}, {{36, 36, 36}, {0x00, 0x80, 0x08, 0x00}},
        {{0, 128, 128}, {0x88, 0x88, 0x88, 0x88}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour.red << "," << c.colour.green << "," << c.colour.blue);
        // Fresh accumulators for each case, since error left from the previous colour would shift
        // the pattern.
        kvr::Accumulators acc{0, 0, 0};
        const std::vector<BYTE> row = diffusePairs(c.colour, 8, acc);
        EXPECT_EQ(std::vector<int>(row.begin(), row.end()), c.bytes);
    }
}

// Grey (0, 128, 128) takes 128 off red at every step; no lower limit applies
// inside the call, and the state that leaves it holds 0.
TEST(Kvrlib16, FallingRedStaysGrey) {
    kvr::Accumulators acc{0, 0, 0};
    const std::vector<BYTE> row = diffusePairs({0, 128, 128}, 2048, acc);
    EXPECT_EQ(std::count(row.begin(), row.end(), 0x88), 1024);
    // Grey pays out 128 per channel: red receives 0 and sinks by 128 at each of the 2048 pixels,
    // while green receives exactly what it pays and ends at 0.
    EXPECT_EQ(acc.red, -128 * 2048);
    EXPECT_EQ(acc.green, 0);

    Vram vram;
    // These bytes decode to the same grey: luma is 10 in all four, K is 6 and J is 54 - 64 = -10.
    // Red is 8 x (10 - 10) = 0, green 8 x (10 + 6) = 128, and blue also comes to 128.
    for (int a = 0; a < 212 * 256; a += 4) std::memcpy(vram.data() + a, "\x56\x50\x56\x56", 4);
    const kvrtest::Converted out = convertAll(vram.data(), msxPalette, 2048, 424, 12, 4);
    EXPECT_EQ(std::count(out.bits.begin(), out.bits.end(), 0x88), (long)out.bits.size());
    EXPECT_EQ(out.state, 0u);
}

TEST(Kvrlib16, BlackScreen12StaysBlack) {
    Vram vram;
    const kvrtest::Converted out = convertAll(vram.data(), msxPalette, 512, 424, 12, 4);
    EXPECT_EQ(std::count(out.bits.begin(), out.bits.end(), 0), (long)out.bits.size());
    EXPECT_EQ(out.state, 0u);
}

// The error runs through the call's first row into its second without a
// limit, and through the clamped state into the next call.
TEST(Kvrlib16, ErrorRunsThroughBothRowsAndOn) {
    Vram vram;
    // Luma 31 without chroma gives red and green 8 x 31 = 248, while blue is limited to 255. This
    // is the colour diffused by hand below, and as the picture is uniform, the choice of source
    // line does not matter.
    kvrtest::fillYjk(vram, 31, 0, 0);
    const UINT width = 256;
    const std::vector<BYTE> bits = convertAll(vram.data(), msxPalette, width, 212, 12, 4).bits;
    kvr::Accumulators acc{0, 0, 0};
    std::vector<BYTE> expected;
    for (int call = 0; call < 3; ++call) {
        for (int row = 0; row < 2; ++row) {
            const std::vector<BYTE> r = diffusePairs({248, 248, 255}, width, acc);
            expected.insert(expected.end(), r.begin(), r.end());
        }
        // Between calls the error travels in the packed state, which holds 0..1020 per channel, so
        // the hand-made run must clamp here and not between the two rows of a call.
        acc = {std::clamp(acc.red, 0, 1020), std::clamp(acc.green, 0, 1020), std::clamp(acc.blue, 0, 1020)};
    }
    EXPECT_EQ(std::vector<BYTE>(bits.begin(), bits.begin() + expected.size()), expected);
}

// A row diffused from a line of the caller's own leaves no colours behind for
// the next conversion, even one whose lines have the bytes last decoded.
TEST(Kvrlib16, OwnLineLeavesNothingBehind) {
    Vram vram;
    kvrtest::fillYjk(vram, 20, 5, -7);
    const std::vector<BYTE> first = convertAll(vram.data(), msxPalette, 256, 212, 12, 4).bits;
    kvr::Accumulators acc{0, 0, 0};
    // The row in between uses a very different colour, so any trace of it in the second conversion
    // would show. Both conversions start from state 0.
    diffusePairs({255, 0, 0}, 256, acc);
    EXPECT_EQ(convertAll(vram.data(), msxPalette, 256, 212, 12, 4).bits, first);
}

// Cells and checkerboards follow the DIB's own rows: byte 0 of an entry on
// even rows, byte 1 on odd rows.
TEST(Kvrlib16, CellsAndCheckerboards) {
    WORD palette[16] = {};
    // Octal digits are green, red and blue levels, so this is blue 4 with the other entries black.
    palette[1] = 0004;
    Vram vram;
    std::memset(vram.data(), 0x11, 212 * 256);
    struct Case {
        INT screen;
        BYTE even, odd;
    };
    // In SCREEN 6 the byte 0x11 holds the two-bit pixels 0, 1, 0, 1. The left pixel of each pair
    // is then black, and just the right half of the SCREEN 7 checkerboard remains: 0x00 and 0x01.
    const Case cases[] = {{5, 0x99, 0x09}, {7, 0x10, 0x01}, {6, 0x00, 0x01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const std::vector<BYTE> bits = convertAll(vram.data(), palette, 512, 424, c.screen, 4).bits;
        for (int row = 0; row < 4; ++row)
            for (int b = 0; b < 256; ++b) ASSERT_EQ(bits[row * 256 + b], row % 2 ? c.odd : c.even) << row << "/" << b;
    }
    std::memset(vram.data(), 0x92, 212 * 256);
    const std::vector<BYTE> bits = convertAll(vram.data(), palette, 256, 212, 8, 4).bits;
    EXPECT_EQ(bits[0], 0xFF);
    // A row of 256 pixels takes 128 bytes, so this is the first byte of row 1, the odd half of the
    // cell.
    EXPECT_EQ(bits[128], 0x1E);
}

// SCREEN 5 pixels of MSX column 2k and 2k + 1 alternate, so each pair of DIB
// columns shows which MSX column the map gives its left column.
TEST(Kvrlib16, PairsShowTheirLeftColumn) {
    WORD palette[16] = {};
    palette[1] = 0070;  // red, cell 0x22
    Vram vram;
    for (int a = 0; a < 212 * 128; ++a) vram.bytes[a] = 0x01;  // even MSX columns black, odd ones red
    const std::vector<BYTE> at512 = convertAll(vram.data(), palette, 512, 424, 5, 4).bits;
    EXPECT_EQ(at512[0], 0x00);
    EXPECT_EQ(at512[1], 0x00);
    // DIB column 2k shows MSX column 2k x 255 / 511, rounded down, which is k - 1 from k = 1 on.
    // Pairs 0 and 1 therefore both show column 0, and pair 2 is the first red one.
    for (int k = 2; k < 256; ++k) ASSERT_EQ(at512[k], (k - 1) % 2 ? 0x22 : 0x00) << "pair " << k;
    // At width 256 the map is the identity, so the left column of a pair is 2k, which is even and
    // black.
    const std::vector<BYTE> at256 = convertAll(vram.data(), palette, 256, 212, 5, 4).bits;
    EXPECT_EQ(std::count(at256.begin(), at256.end(), 0), (long)at256.size())
        << "odd MSX columns are not shown at width 256";
}

class KvrlibBrush : public testing::Test {
protected:
    void SetUp() override {
        // 136 bytes are a 40-byte header, 16 colours of 4 bytes and 8 rows of 4 bytes. GHND memory
        // is movable, so its address is valid just between lock and unlock; contents therefore
        // returns a copy.
        block_ = GlobalAlloc(GHND, 136);
        ASSERT_TRUE(block_);
    }
    void TearDown() override {
        if (block_) GlobalFree(block_);
    }
    std::vector<BYTE> contents() {
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(block_));
        std::vector<BYTE> bytes(p, p + 136);
        GlobalUnlock(block_);
        return bytes;
    }
    void fill(BYTE value) {
        std::memset(GlobalLock(block_), value, 136);
        GlobalUnlock(block_);
    }
    HBRUSH make(WORD word, INT convMode, INT screenMode) {
        WORD palette[16] = {};
        // The other entries stay black, so a brush made from the wrong index would not show the
        // expected colour.
        palette[9] = word;
        return KVRLIBMAKEBRUSH(HDC(), 9, palette, nullptr, HPALETTE(), convMode, screenMode, block_);
    }
    HGLOBAL block_;
};

TEST_F(KvrlibBrush, SwatchBlockHoldsAnEightByEightCell) {
    struct Case {
        WORD word;
        INT screen;
        BYTE even, odd;
    };
    const Case cases[] = {{0004, 5, 0x99, 0x09},
                          {0444, 5, 0xFF, 0x0F},
                          {0004, 7, 0x10, 0x01},
                          {0333, 6, 0xF0, 0x0F},
                          {0777, 6, 0x77, 0x77}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.word << " SCREEN " << std::dec << c.screen);
        // The filler makes bytes that the call fails to write stand out.
        fill(0xEE);
        const HBRUSH brush = make(c.word, 4, c.screen);
        const std::vector<BYTE> block = contents();
        const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(block.data());
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biCompression, (DWORD)BI_RGB);
        EXPECT_EQ(h->biSizeImage, 0u);
        EXPECT_EQ(h->biWidth, 8);
        EXPECT_EQ(h->biHeight, 8);
        EXPECT_EQ(h->biBitCount, 4);
        EXPECT_EQ(std::memcmp(block.data() + 40, kvr::dibTemplate.colours, 64), 0);
        // The rows start at 40 + 64 = 104. Eight pixels of 4 bits fill 4 bytes, so no padding is
        // needed.
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(block[104 + 4 * i + k], i % 2 ? c.odd : c.even) << "row " << i;
        if (brush) DeleteObject(brush);
    }
}

TEST_F(KvrlibBrush, OtherScreenModesKeepTheOldPattern) {
    fill(0xEE);
    const HBRUSH brush = make(0004, 4, 8);
    const std::vector<BYTE> block = contents();
    EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(block.data())->biWidth, 8);
    // For SCREEN 8 the header is written, but the 32 row bytes keep the filler.
    EXPECT_EQ(std::count(block.begin() + 104, block.end(), 0xEE), 32);
    if (brush) DeleteObject(brush);
}

TEST_F(KvrlibBrush, SolidBrushLeavesTheBlockAlone) {
    fill(0xEE);
    const HBRUSH brush = make(393, 8, 5);
    const std::vector<BYTE> block = contents();
    EXPECT_EQ(std::count(block.begin(), block.end(), 0xEE), 136);
    ASSERT_TRUE(brush);
    LOGBRUSH lb{};
    ASSERT_NE(GetObject(brush, sizeof(lb), &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    // 393 is octal 611: green 6, red 1, blue 1. A level becomes level x 255 / 7, so 1 gives 36 and
    // 6 gives 218.
    EXPECT_EQ(lb.lbColor, RGB(36, 218, 36));
    DeleteObject(brush);
}

TEST_F(KvrlibBrush, PatternBrushFromTheBlock) {
    const HBRUSH brush = make(0004, 4, 5);
    ASSERT_TRUE(brush);
    LOGBRUSH lb{};
    ASSERT_NE(GetObject(brush, sizeof(lb), &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_DIBPATTERN);
    DeleteObject(brush);
}

TEST_F(KvrlibBrush, NoBrushForArgumentsOutsideTheLimits) {
    WORD palette[16] = {};
    // Each call breaks one limit and keeps the other arguments valid: index too high, index
    // negative, unknown mode, no palette, and last a block too small for 136 bytes.
    EXPECT_EQ(KVRLIBMAKEBRUSH(HDC(), 16, palette, nullptr, HPALETTE(), 4, 5, block_), HBRUSH());
    EXPECT_EQ(KVRLIBMAKEBRUSH(HDC(), -1, palette, nullptr, HPALETTE(), 8, 5, block_), HBRUSH());
    EXPECT_EQ(KVRLIBMAKEBRUSH(HDC(), 0, palette, nullptr, HPALETTE(), 0, 5, block_), HBRUSH());
    EXPECT_EQ(KVRLIBMAKEBRUSH(HDC(), 0, nullptr, nullptr, HPALETTE(), 4, 5, block_), HBRUSH());
    const HGLOBAL small = GlobalAlloc(GHND, 100);
    EXPECT_EQ(KVRLIBMAKEBRUSH(HDC(), 0, palette, nullptr, HPALETTE(), 4, 5, small), HBRUSH());
    GlobalFree(small);
}

}  // namespace

// KVRLIB with the platform's GDI: the palettes it makes, the bits the last call puts into the bitmap.
#include <gtest/gtest.h>

#include <cstring>

#include "kvrtest.h"
#include "w16/kernel.h"

namespace {

using kvrtest::msxPalette;
using kvrtest::Vram;

// A display DC and a bitmap of the picture's size, as the conversion run has them.
class KvrlibTransfer : public testing::Test {
protected:
    // Runs before each test, so no test sees another's DC. If the assertion fails, the test body
    // is skipped.
    void SetUp() override {
        dc_ = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        ASSERT_TRUE(dc_);
    }
    void TearDown() override {
        // A palette must not be deleted while a DC still has it selected, so the stock palette
        // goes in first. Only then are the recorded objects deleted, and the DC last.
        SelectPalette(dc_, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
        for (HGDIOBJ object : objects_) DeleteObject(object);
        DeleteDC(dc_);
    }

    // The fixture owns the bitmap: TearDown deletes it, so a test must not.
    HBITMAP newBitmap(UINT width, UINT height) {
        const HBITMAP bitmap = CreateCompatibleBitmap(dc_, (INT)width, (INT)height);
        objects_.push_back(bitmap);
        return bitmap;
    }

    // The bitmap's pixels as 0xRRGGBB, bottom row first like the DIB.
    std::vector<uint32_t> pixels(HBITMAP bitmap, UINT width, UINT height) {
        // A 24-bit DIB has no colour table, so a plain BITMAPINFO is large enough for GetDIBits.
        // The positive height asks for the rows bottom-up.
        BITMAPINFO info{};
        info.bmiHeader = {40, (LONG)width, (LONG)height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in
        // 16.
        const size_t rowBytes = (width * 3 + 3) / 4 * 4;
        std::vector<BYTE> bits(rowBytes * height);
        EXPECT_EQ(GetDIBits(dc_, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS), (INT)height);
        std::vector<uint32_t> out;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const BYTE* p = bits.data() + y * rowBytes + x * 3;
                // DIB pixels are stored blue, green, red, so the bytes are put together in
                // reverse.
                out.push_back((uint32_t)p[2] << 16 | p[1] << 8 | p[0]);
            }
        return out;
    }

    // Runs the whole call sequence into bitmap; stops before the last call
    // when asked. Returns the DIB bits and fills the caller's palette buffers.
    std::vector<BYTE> convert(const BYTE* vram, const WORD* palette, UINT width, UINT height, INT screen, INT conv,
                              HBITMAP bitmap, bool withLastCall = true) {
        // Starts over on each run: the palette is made anew and the fixture's header and palette
        // buffers are overwritten. A test that reads log() afterwards sees the latest run.
        hPalette_ = KVRLIBMAKEPALETTE(dc_, palette, conv, screen, width, height, log(), bmi());
        if (hPalette_) objects_.push_back(hPalette_);
        std::vector<BYTE> bits(kvrtest::dibBytes(width, height, screen, conv));
        // Leaving out the last call runs 106 of the 107 calls for 214 rows in mode 4, or 211 of
        // 212 for 212 rows in mode 8.
        const UINT calls = KVRLIBGETCONVCALLS(width, height, conv, screen) - (withLastCall ? 0 : 1);
        // Each call's result is handed to the next one, starting from 0, so the calls must run in
        // order from number 0 and none may be skipped.
        DWORD state = 0;
        for (UINT c = 0; c < calls; ++c)
            state = KVRLIBCONVDIB(dc_, vram, bmi(), bits.data(), palette, width, height, screen, conv, c, state, bitmap,
                                  hPalette_);
        return bits;
    }

    BITMAPINFO* bmi() { return reinterpret_cast<BITMAPINFO*>(bmiBytes_.data()); }
    LOGPALETTE* log() { return reinterpret_cast<LOGPALETTE*>(logBytes_.data()); }
    // Packs a palette entry the same way as pixels() does, so the two can be compared directly.
    static uint32_t rgb(const PALETTEENTRY& e) { return (uint32_t)e.peRed << 16 | e.peGreen << 8 | e.peBlue; }

    HDC dc_;
    HPALETTE hPalette_;
    // GDI objects that TearDown deletes. Whatever a test makes and does not delete itself belongs
    // here.
    std::vector<HGDIOBJ> objects_;
    std::vector<BYTE> bmiBytes_ = std::vector<BYTE>(40 + 1024);
    std::vector<BYTE> logBytes_ = std::vector<BYTE>(4 + 1024);
};

// The value rises by one every 3 bytes and by a further 7 every 256, and wraps at 256, so
// neighbouring lines differ. Byte 256 is 85 + 7 = 92.
Vram stripes() {
    Vram vram;
    for (int a = 0; a < 212 * 256; ++a) vram.bytes[a] = (BYTE)(a / 3 + a / 256 * 7);
    return vram;
}

// Sixteen-colour mode: the caller's 4-bit header with the fixed colours.
TEST_F(KvrlibTransfer, SixteenColourBitsReachTheBitmapInTheLastCall) {
    const Vram vram = stripes();
    for (INT screen : {5, 7, 8, 12}) {
        SCOPED_TRACE(screen);
        const UINT width = 256, height = 214;
        const HBITMAP bitmap = newBitmap(width, height);
        const std::vector<uint32_t> before = pixels(bitmap, width, height);
        convert(vram.bytes.data(), msxPalette, width, height, screen, 4, bitmap, false);
        EXPECT_EQ(pixels(bitmap, width, height), before) << "nothing before the last call";
        // A complete second run with a new palette, new bits and state 0; it does not continue the
        // shortened one.
        const std::vector<BYTE> bits = convert(vram.bytes.data(), msxPalette, width, height, screen, 4, bitmap);
        const std::vector<uint32_t> shown = pixels(bitmap, width, height);
        for (size_t i = 0; i < shown.size(); ++i) {
            // The left pixel of a pair is in the high nibble. Counting straight through the bits
            // works only because 256 pixels make 128 bytes, a multiple of 4, so the rows have no
            // padding.
            const int index = i % 2 ? bits[i / 2] & 15 : bits[i / 2] >> 4;
            const kvr::FixedRgb& f = kvr::fixedRgb[index];
            ASSERT_EQ(shown[i], (uint32_t)f.red << 16 | f.green << 8 | f.blue) << i;
        }
    }
}

// 256-colour mode: palette indices through the palette the library made.
TEST_F(KvrlibTransfer, PaletteIndicesReachTheBitmapInTheLastCall) {
    const Vram vram = stripes();
    for (INT screen : {5, 6, 8, 12}) {
        SCOPED_TRACE(screen);
        // 512 pixels make rows of 256 bytes at 4 bits or 512 at 8 bits, so neither format has
        // padding and one running index serves both.
        const UINT width = 512, height = 212;
        const HBITMAP bitmap = newBitmap(width, height);
        const std::vector<uint32_t> before = pixels(bitmap, width, height);
        convert(vram.bytes.data(), msxPalette, width, height, screen, 8, bitmap, false);
        EXPECT_EQ(pixels(bitmap, width, height), before) << "nothing before the last call";
        const std::vector<BYTE> bits = convert(vram.bytes.data(), msxPalette, width, height, screen, 8, bitmap);
        // SCREEN 5 and 6 give a 4-bit DIB in this mode too; SCREEN 8 and 12 give one byte per
        // pixel.
        const bool fourBits = screen < 8;
        const std::vector<uint32_t> shown = pixels(bitmap, width, height);
        for (size_t i = 0; i < shown.size(); ++i) {
            const int index = !fourBits ? bits[i] : i % 2 ? bits[i / 2] & 15 : bits[i / 2] >> 4;
            ASSERT_EQ(shown[i], rgb(log()->palPalEntry[index])) << i;
        }
    }
}

TEST_F(KvrlibTransfer, MadePalettesHoldTheEntries) {
    struct Case {
        INT screen;
        UINT entries;
    };
    for (const Case& c : {Case{5, 16}, Case{7, 16}, Case{8, 256}, Case{12, 256}}) {
        SCOPED_TRACE(c.screen);
        const HPALETTE made = KVRLIBMAKEPALETTE(dc_, msxPalette, 8, c.screen, 512, 424, log(), bmi());
        ASSERT_TRUE(made);
        objects_.push_back(made);
        std::vector<PALETTEENTRY> entries(256);
        // Asks for 256 entries whatever the palette's size; the number copied then tells how many
        // it really has.
        ASSERT_EQ(GetPaletteEntries(made, 0, 256, entries.data()), c.entries);
        // Compares all four bytes, so the flags must match as well as the colour.
        for (UINT i = 0; i < c.entries; ++i) EXPECT_EQ(std::memcmp(&entries[i], &log()->palPalEntry[i], 4), 0) << i;
    }
}

TEST_F(KvrlibTransfer, UpdateRewritesThePaletteObject) {
    const HPALETTE made = KVRLIBMAKEPALETTE(dc_, msxPalette, 8, 5, 512, 424, log(), bmi());
    ASSERT_TRUE(made);
    objects_.push_back(made);
    WORD edited[16];
    std::memcpy(edited, msxPalette, sizeof(edited));
    // 393 is octal 611: green 218 is 0xDA, red and blue 36 are 0x24, hence 0x24DA24 below.
    edited[0] = 393;
    edited[15] = 0;
    EXPECT_EQ(KVRLIBUPDATEPALETTE(dc_, made, edited, 8, 5, log(), bmi()), made);
    PALETTEENTRY entries[16];
    // Reads the colours back from GDI, which shows that the palette object itself changed and not
    // just the caller's buffer.
    ASSERT_EQ(GetPaletteEntries(made, 0, 16, entries), 16u);
    EXPECT_EQ(rgb(entries[0]), 0x24DA24u);
    EXPECT_EQ(rgb(entries[15]), 0u);
    EXPECT_EQ(entries[0].peFlags, PC_NOCOLLAPSE);
}

// The pattern brush paints the swatch block's cell: pattern row i counted
// from the bottom, so the top row of an 8 x 8 area is the odd row 7.
TEST_F(KvrlibTransfer, SwatchBrushPaintsTheCell) {
    // 136 is 40 + 16 * 4 + 8 * 4, the size of a packed 8 x 8 DIB with 4-bit pixels. The same block
    // serves all three cases.
    const HGLOBAL block = GlobalAlloc(GHND, 136);
    ASSERT_TRUE(block);
    struct Case {
        WORD word;
        INT screen;
        BYTE even, odd;
    };
    // SCREEN 5 uses its table entry's bytes as they are. On SCREEN 6 and 7 the entry is a pair
    // that swaps sides on each row: 0004 is the pair 0, 1 and becomes 0x10 on even rows and 0x01
    // on odd ones.
    for (const Case& c : {Case{0004, 5, 0x99, 0x09}, Case{0004, 7, 0x10, 0x01}, Case{0333, 6, 0xF0, 0x0F}}) {
        SCOPED_TRACE(c.screen);
        WORD palette[16] = {};
        // Only colour 3 is set, the number passed to KVRLIBMAKEBRUSH, so a brush made from another
        // colour would come out black.
        palette[3] = c.word;
        const HBRUSH brush = KVRLIBMAKEBRUSH(dc_, 3, palette, log(), HPALETTE(), 4, c.screen, block);
        ASSERT_TRUE(brush);
        const HBITMAP bitmap = newBitmap(8, 8);
        const HDC memory = CreateCompatibleDC(dc_);
        const HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        const HGDIOBJ oldBrush = SelectObject(memory, brush);
        PatBlt(memory, 0, 0, 8, 8, PATCOPY);
        // The old objects go back first: the brush can then be deleted, and GetDIBits in pixels()
        // needs a bitmap that is not selected into a DC.
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldBitmap);
        DeleteDC(memory);
        DeleteObject(brush);
        const std::vector<uint32_t> shown = pixels(bitmap, 8, 8);
        for (int i = 0; i < 8; ++i)
            for (int x = 0; x < 8; ++x) {
                const BYTE byte = i % 2 ? c.odd : c.even;
                const kvr::FixedRgb& f = kvr::fixedRgb[x % 2 ? byte & 15 : byte >> 4];
                EXPECT_EQ(shown[i * 8 + x], (uint32_t)f.red << 16 | f.green << 8 | f.blue)
                    << "row " << i << " column " << x;
            }
    }
    GlobalFree(block);
}

}  // namespace

// Bitmaps and DIBs: creation, SetDIBits with both colour uses, the bit
// depths, GetDIBits, and headers that must be refused.
#include <gtest/gtest.h>

#include <cstring>

#include "canvas.h"

namespace {

// Sets pixels through the DIB calls and checks the colours that come out. The usual path is a
// header from makeDib with a colour table, a bitmap made from it, show() to blit it to a canvas,
// and at() to read single pixels. Where a test sets a display depth, it does so before making its
// canvas, so that the depth goes back to 24 after the canvas is gone. Tests of refused input also
// compare the number of live bitmaps before and after.
struct GdiDibDepth : ::testing::TestWithParam<int> {
    DisplayDepth depth{GetParam()};
};

// The sixteen colours of the library's sixteen-colour mode: bit 0 blue,
// bit 1 red, bit 2 green, bit 3 the 192 variant, greys at 8 and 15.
const uint32_t kFixedColours[16] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
                                    0x808080, 0x0000C0, 0xC00000, 0xC000C0, 0x00C000, 0x00C0C0, 0xC0C000, 0xC0C0C0};

// Splits 0x00RRGGBB into the blue, green, red order of RGBQUAD: 0xFF0000 gives {0, 0, 255, 0},
// pure red.
RGBQUAD quad(uint32_t rgb) {
    return RGBQUAD{(BYTE)rgb, (BYTE)(rgb >> 8), (BYTE)(rgb >> 16), 0};
}

// Shows a bitmap on a canvas through a memory DC, as the viewer paints.
void show(Canvas& c, HBITMAP bitmap, int width, int height) {
    HDC memory = CreateCompatibleDC(c.dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(c.dc, 0, 0, (INT)width, (INT)height, memory, 0, 0, SRCCOPY);
    // The callers delete the bitmap next, and GDI does not delete one that is still selected, so
    // the DC gets its own bitmap back first.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Packs the pixel values 0, 1, 2 and so on, two to a byte with the left pixel in the high nibble,
// as a 4-bit DIB holds them: i = 2 gives 0x23. The count must be even, and at most 16 for the
// values to fit a nibble.
std::vector<uint8_t> rowOfNibbles(int count) {
    std::vector<uint8_t> row((size_t)count / 2);
    for (int i = 0; i < count; i += 2) row[(size_t)i / 2] = (uint8_t)(i << 4 | (i + 1));
    return row;
}

}  // namespace

// A DIB of palette indices (DIB_PAL_COLORS) shows the palette's colours.
TEST_P(GdiDibDepth, PaletteIndicesShowThePaletteSelectedInTheDc) {
    Canvas c(16, 1);
    std::vector<uint8_t> log(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = (LOGPALETTE*)log.data();
    lp->palVersion = 0x300;
    lp->palNumEntries = 16;
    // The entries all differ, so a wrong index shows up as a wrong colour: entry 1 is (16, 246,
    // 8). PC_NOCOLLAPSE asks for a system palette entry of its own, so that on 8 bits the colour
    // is not mapped to a close one already there.
    for (int i = 0; i < 16; i++)
        lp->palPalEntry[i] = PALETTEENTRY{(BYTE)(i * 16), (BYTE)(255 - i * 9), (BYTE)(i * 5 + 3), PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(lp);
    ASSERT_TRUE(palette);
    // With DIB_PAL_COLORS the table behind the header holds 16-bit palette indices instead of
    // RGBQUADs, which is why DibHeader does not fit here.
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{};
    info.header = makeDib(16, 1, 4).header;
    // An identity table: pixel value i takes palette entry i. The 4-bit DIB uses the first
    // sixteen.
    for (int i = 0; i < 256; i++) info.indices[i] = (WORD)i;
    HBITMAP bitmap = CreateDIBitmap(c.dc, &info.header, 0, nullptr, nullptr, 0);
    // SetDIBits looks the indices up in the palette this DC holds, so selecting and realizing come
    // before it.
    SelectPalette(c.dc, palette, FALSE);
    RealizePalette(c.dc);
    std::vector<uint8_t> row = rowOfNibbles(16);
    row.resize(8);
    EXPECT_EQ(SetDIBits(c.dc, bitmap, 0, 1, row.data(), (const BITMAPINFO*)&info, DIB_PAL_COLORS), 1);
    show(c, bitmap, 16, 1);
    for (int i = 0; i < 16; i++) {
        const PALETTEENTRY& e = lp->palPalEntry[i];
        EXPECT_EQ(c.at(i, 0), (uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue) << i;
    }
    // The palette must be out of the DC before it is deleted, so the stock one takes its place.
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(palette));
}

INSTANTIATE_TEST_SUITE_P(Depths, GdiDibDepth, ::testing::Values(24, 8));

TEST(GdiDib, FixedColoursShowExactlyOnTrueColour) {
    DisplayDepth depth(24);
    Canvas c(16, 2);
    DibHeader dib = makeDib(16, 2, 4);
    for (int i = 0; i < 16; i++) dib.colours[i] = quad(kFixedColours[i]);
    std::vector<uint8_t> bits = rowOfNibbles(16);
    bits.resize(16, 0x77);  // the bottom row, then the top row: all white
    HBITMAP bitmap = CreateDIBitmap(c.dc, &dib.header, CBM_INIT, bits.data(), (const BITMAPINFO*)&dib, DIB_RGB_COLORS);
    ASSERT_TRUE(bitmap);
    show(c, bitmap, 16, 2);
    // The DIB's first row is its bottom one, so the sixteen indices appear at y = 1. Index 7 is
    // white in the table, so each 0x77 byte gives two white pixels at y = 0.
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(c.at(i, 1), kFixedColours[i]) << i;
        EXPECT_EQ(c.at(i, 0), 0xFFFFFFu) << i;
    }
    DeleteObject(bitmap);
}

TEST(GdiDib, NearestDeviceColoursOnSixteenColours) {
    DisplayDepth depth(4);
    Canvas c(16, 1);
    DibHeader dib = makeDib(16, 1, 4);
    for (int i = 0; i < 16; i++) dib.colours[i] = quad(kFixedColours[i]);
    std::vector<uint8_t> bits = rowOfNibbles(16);
    HBITMAP bitmap = CreateDIBitmap(c.dc, &dib.header, CBM_INIT, bits.data(), (const BITMAPINFO*)&dib, DIB_RGB_COLORS);
    show(c, bitmap, 16, 1);
    // The 192 variants are nearer to full intensity than to 128.
    const uint32_t kShown[16] = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
                                 0x808080, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xC0C0C0};
    // 192 is 63 below 255 but 64 above 128, so index 9, 0x0000C0, comes out as 0x0000FF. The greys
    // 0x808080 and 0xC0C0C0 are device colours themselves and stay as they are.
    for (int i = 0; i < 16; i++) EXPECT_EQ(c.at(i, 0), kShown[i]) << i;
    DeleteObject(bitmap);
}

// Two pixels per depth, rows bottom-up and padded to 32 bits.
TEST(GdiDib, EveryDepthDecodes) {
    DisplayDepth depth(24);
    struct Case {
        int bits;
        uint8_t bottom[8], top[8];
    };
    // Each case draws the same picture: colour 0 then 1 in the bottom row, 1 then 0 in the top
    // row. At 1 bit the leftmost pixel is the highest bit, so 0x40 is 0, 1. At 24 bits the bytes
    // run blue, green, red, so 00 00 FF is red.
    static const Case kCases[] = {
        {1, {0x40}, {0x80}},  // bottom: 0 1, top: 1 0
        {4, {0x01}, {0x10}},
        {8, {0x00, 0x01}, {0x01, 0x00}},
        {24, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00}, {0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.bits);
        Canvas c(2, 2);
        DibHeader dib = makeDib(2, 2, k.bits, k.bits <= 8 ? 2 : 0);
        dib.colours[0] = quad(0xFF0000);
        dib.colours[1] = quad(0x00FF00);
        uint8_t bits[16] = {};
        // Two pixels at 24 bits take 6 bytes, padded to 8; at the other depths they fit into the
        // minimum of 4.
        size_t rowBytes = k.bits == 24 ? 8 : 4;
        // Both copies take 8 bytes whatever the row size. With 4-byte rows the first one also
        // writes zeros where the top row belongs, so the top row has to be copied second. The
        // furthest byte written is 8 + 8 = 16, the size of the array.
        std::memcpy(bits, k.bottom, 8);
        std::memcpy(bits + rowBytes, k.top, 8);
        HBITMAP bitmap = CreateDIBitmap(c.dc, &dib.header, CBM_INIT, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS);
        ASSERT_TRUE(bitmap);
        show(c, bitmap, 2, 2);
        EXPECT_EQ(c.at(0, 1), 0xFF0000u);
        EXPECT_EQ(c.at(1, 1), 0x00FF00u);
        EXPECT_EQ(c.at(0, 0), 0x00FF00u);
        EXPECT_EQ(c.at(1, 0), 0xFF0000u);
        DeleteObject(bitmap);
    }
}

TEST(GdiDib, BadHeadersAreRefused) {
    DisplayDepth depth(24);
    Canvas c(4, 4);
    struct Case {
        const char* what;
        void (*spoil)(BITMAPINFOHEADER&);
    };
    // Each entry breaks one field of a header that is otherwise good, so a refusal can be put down
    // to that field. For example, 17 colours is one more than 4 bits can index.
    static const Case kCases[] = {
        {"core header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
        {"larger header", [](BITMAPINFOHEADER& h) { h.biSize = 124; }},
        {"2 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 2; }},
        {"16 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
        {"0 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 0; }},
        {"2 planes", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }},
        {"RLE", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
        {"width 0", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -8; }},
        {"huge width", [](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; }},
        {"top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -4; }},
        {"too many colours", [](BITMAPINFOHEADER& h) { h.biClrUsed = 17; }},
    };
    uint8_t bits[64] = {};
    // Counted before the target is made. The equal count at the end, after the target is deleted,
    // shows that no refused CreateDIBitmap left a bitmap behind.
    int bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP);
    HBITMAP target = CreateCompatibleBitmap(c.dc, 4, 4);
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.what);
        DibHeader dib = makeDib(4, 4, 4);
        k.spoil(dib.header);
        EXPECT_EQ(SetDIBits(c.dc, target, 0, 4, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS), 0);
        EXPECT_FALSE(CreateDIBitmap(c.dc, &dib.header, CBM_INIT, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS));
        EXPECT_EQ(SetDIBitsToDevice(c.dc, 0, 0, 4, 4, 0, 0, 0, 4, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS), 0);
    }
    // From here the header is good and the arguments vary. The colour use 2 is neither
    // DIB_RGB_COLORS (0) nor DIB_PAL_COLORS (1), and the bits and the header are each left out
    // once.
    DibHeader good = makeDib(4, 4, 4);
    EXPECT_EQ(SetDIBits(c.dc, target, 0, 4, bits, (const BITMAPINFO*)&good, 2), 0) << "unknown colour use";
    EXPECT_EQ(SetDIBits(c.dc, target, 0, 4, nullptr, (const BITMAPINFO*)&good, DIB_RGB_COLORS), 0);
    EXPECT_EQ(SetDIBits(c.dc, target, 0, 4, bits, nullptr, DIB_RGB_COLORS), 0);
    // The counterpart to the refusals: with nothing spoiled, all four scans are set.
    EXPECT_EQ(SetDIBits(c.dc, target, 0, 4, bits, (const BITMAPINFO*)&good, DIB_RGB_COLORS), 4);
    // Starting at scan 3 leaves one of the target's four scans, so asking for nine sets one.
    EXPECT_EQ(SetDIBits(c.dc, target, 3, 9, bits, (const BITMAPINFO*)&good, DIB_RGB_COLORS), 1) << "scans past the DIB";
    DeleteObject(target);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), bitmaps);
}

TEST(GdiDib, CompatibleBitmapSizes) {
    Canvas c(4, 4);
    struct Case {
        int width, height;
        bool made;
    };
    // A zero or negative side fails whichever side it is. 32767 x 32767 has valid sides but more
    // than a thousand million pixels, and is refused as well; 2048 x 1280 must still work.
    static const Case kCases[] = {{0, 0, false},         {0, 5, false}, {5, 0, false},     {-1, 5, false},
                                  {32767, 32767, false}, {1, 1, true},  {2048, 1280, true}};
    int bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP);
    for (const Case& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.width << " x " << k.height);
        HBITMAP bitmap = CreateCompatibleBitmap(c.dc, (INT)k.width, (INT)k.height);
        EXPECT_EQ((bool)bitmap, k.made);
        if (bitmap) DeleteObject(bitmap);
    }
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), bitmaps);
}

TEST(GdiDib, GetDIBitsGivesBackWhatWasSet) {
    DisplayDepth depth(24);
    Canvas c(4, 4);
    DibHeader dib = makeDib(5, 3, 24);
    // Five pixels at 24 bits are 15 bytes, padded to 16, which leaves byte 15 of each row as
    // padding.
    uint8_t bits[3 * 16];
    // 37 is odd, so the values repeat only after 256 steps and all 48 bytes differ; a shifted or
    // swapped byte cannot go unnoticed.
    for (size_t i = 0; i < sizeof bits; i++) bits[i] = (uint8_t)(i * 37 + 11);
    // The memcmp below covers the padding too, so it has to hold the zeros that GetDIBits is
    // expected to write there.
    for (int row = 0; row < 3; row++) bits[row * 16 + 15] = 0;  // padding
    HBITMAP bitmap = CreateDIBitmap(c.dc, &dib.header, CBM_INIT, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS);
    // Width and height go in as 0, so the 5 and 3 checked below can only come from GetDIBits.
    DibHeader out = makeDib(0, 0, 24);
    uint8_t read[3 * 16];
    EXPECT_EQ(GetDIBits(c.dc, bitmap, 0, 3, read, (BITMAPINFO*)&out, DIB_RGB_COLORS), 3);
    EXPECT_EQ(out.header.biWidth, 5);
    EXPECT_EQ(out.header.biHeight, 3);
    EXPECT_EQ(std::memcmp(read, bits, sizeof bits), 0);
    DeleteObject(bitmap);
}

// Each destination pixel shows the source pixel its position scales to;
// (srcX, srcY) counts from the DIB's bottom row.
TEST(GdiDib, StretchAndDirectDrawing) {
    DisplayDepth depth(24);
    Canvas c(8, 4);
    DibHeader dib = makeDib(2, 2, 8, 4);
    dib.colours[0] = quad(0xFF0000);
    dib.colours[1] = quad(0x00FF00);
    dib.colours[2] = quad(0x0000FF);
    dib.colours[3] = quad(0xFFFF00);
    const uint8_t bits[8] = {0, 1, 0, 0, 2, 3, 0, 0};  // bottom: red green; top: blue yellow
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS, SRCCOPY), 4);
    const uint32_t kQuarter[2][2] = {{0x0000FF, 0xFFFF00}, {0xFF0000, 0x00FF00}};
    // Halving the position undoes the doubling: (3, 1) reads kQuarter[0][1], the yellow of the
    // DIB's top row.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(c.at(x, y), kQuarter[y / 2][x / 2]) << x << "," << y;
    // Source (1, 1) is the second pixel of the second row from the bottom, yellow. Both scans are
    // handed over, but one row is drawn and the result is 1; the pixel below stays white.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 5, 1, 1, 1, 1, 1, 0, 2, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS), 1);
    EXPECT_EQ(c.at(5, 1), 0xFFFF00u);
    EXPECT_EQ(c.at(5, 2), 0xFFFFFFu);
    // A negative width is refused instead of mirroring the picture, and an unknown raster
    // operation fails too.
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, -4, 4, 0, 0, 2, 2, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS, 0x7F000000u),
              0);
}

// A bitmap given every pixel at once keeps them undecoded until it is used;
// what it then shows is what it was given, whatever changed in between.
TEST(GdiDib, BitsGivenWholeShowAsGivenOnFirstUse) {
    DisplayDepth depth(24);
    struct Case {
        const char* name;
        // Runs after the bits are handed over and before the bitmap is first shown.
        void (*between)(HDC dc, HBITMAP bitmap, DibHeader& dib, uint8_t* bits);
        uint32_t left, right;
    };
    static const Case kCases[] = {
        {"the caller's bits and colours change",
         [](HDC, HBITMAP, DibHeader& dib, uint8_t* bits) {
             // SetDIBits has already returned, so these changes must not reach the bitmap: it has
             // to hold its own copy of both the bits and the colours.
             bits[0] = bits[1] = 0;
             dib.colours[1] = quad(0x123456);
         },
         0xFF0000, 0x00FF00},
        {"one row given again",
         [](HDC dc, HBITMAP bitmap, DibHeader& dib, uint8_t*) {
             // The bitmap is one row high, so this replaces all of its pixels and the first bits
             // must not come back: 1, 1 is green twice.
             uint8_t row[4] = {1, 1};
             EXPECT_EQ(SetDIBits(dc, bitmap, 0, 1, row, (const BITMAPINFO*)&dib, DIB_RGB_COLORS), 1);
         },
         0x00FF00, 0x00FF00},
        {"all given again while selected",
         [](HDC dc, HBITMAP bitmap, DibHeader& dib, uint8_t*) {
             HDC memory = CreateCompatibleDC(dc);
             HGDIOBJ old = SelectObject(memory, bitmap);
             // The same pair reversed, given while a memory DC holds the bitmap: green, then red.
             uint8_t row[4] = {1, 0};
             EXPECT_EQ(SetDIBits(dc, bitmap, 0, 1, row, (const BITMAPINFO*)&dib, DIB_RGB_COLORS), 1);
             SelectObject(memory, old);
             DeleteDC(memory);
         },
         0x00FF00, 0xFF0000},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        Canvas c(2, 1);
        DibHeader dib = makeDib(2, 1, 8, 2);
        dib.colours[0] = quad(0xFF0000);
        dib.colours[1] = quad(0x00FF00);
        uint8_t bits[4] = {0, 1};
        // Made without CBM_INIT, so the bitmap has no bits until SetDIBits gives the whole of them
        // in one call.
        HBITMAP bitmap = CreateDIBitmap(c.dc, &dib.header, 0, nullptr, nullptr, 0);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(SetDIBits(c.dc, bitmap, 0, 1, bits, (const BITMAPINFO*)&dib, DIB_RGB_COLORS), 1);
        // Nothing may draw from the bitmap between SetDIBits and this call; otherwise it would
        // already be decoded and the cases would no longer test the delay.
        k.between(c.dc, bitmap, dib, bits);
        show(c, bitmap, 2, 1);
        EXPECT_EQ(c.at(0, 0), k.left);
        EXPECT_EQ(c.at(1, 0), k.right);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

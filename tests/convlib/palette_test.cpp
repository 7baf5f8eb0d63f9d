// KVRLIB's library frame: version, call counts, palette building and palette updates.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "kvrtest.h"

namespace {

using kvrtest::msxPalette;

// Calls the library's frame functions without a real device context and checks what they return
// and which bytes they write. Buffers stands in for the caller's DIB header and logical palette
// and starts filled with 0xCD, so a byte that was left alone can be told from one that was
// written. Tests build a fresh Buffers, pass log() and bmi() to the library and read the result
// back through header(), colour() and entry(). Palettes are made with a null HDC, and
// deletePalette takes whatever handle came back. The remap table and the palette index header are
// read straight from the library's own globals.
struct Buffers {
    // 40 bytes of BITMAPINFOHEADER and 256 colours of 4 bytes: room for the largest palette, so an
    // 8-bit result also fits.
    std::vector<BYTE> bmiBytes = std::vector<BYTE>(40 + 256 * 4, 0xCD);
    std::vector<BYTE> logBytes = std::vector<BYTE>(4 + 256 * 4, 0xCD);
    BITMAPINFO* bmi() { return reinterpret_cast<BITMAPINFO*>(bmiBytes.data()); }
    LOGPALETTE* log() { return reinterpret_cast<LOGPALETTE*>(logBytes.data()); }
    const BITMAPINFOHEADER& header() { return bmi()->bmiHeader; }
    const RGBQUAD& colour(int i) { return bmi()->bmiColors[i]; }
    const PALETTEENTRY& entry(int i) { return log()->palPalEntry[i]; }
};

// The reserved byte must be 0. After a call that should have written this colour, a leftover 0xCD
// fails here too.
void expectRgb(const RGBQUAD& q, int red, int green, int blue) {
    EXPECT_EQ(q.rgbRed, red);
    EXPECT_EQ(q.rgbGreen, green);
    EXPECT_EQ(q.rgbBlue, blue);
    EXPECT_EQ(q.rgbReserved, 0);
}

// Same check for the logical palette, where the fourth byte carries the PC_NOCOLLAPSE flag instead
// of 0.
void expectEntry(const PALETTEENTRY& e, int red, int green, int blue) {
    EXPECT_EQ(e.peRed, red);
    EXPECT_EQ(e.peGreen, green);
    EXPECT_EQ(e.peBlue, blue);
    EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
}

void deletePalette(HPALETTE palette) {
    if (palette) DeleteObject(palette);
}

TEST(KvrlibFrame, VersionIsOneTextAtOnePlace) {
    const LPCSTR first = KVRLIBGETVERSION();
    EXPECT_STREQ(first, "1.00");
    // Compares the two pointers, not the texts: callers get the same address each time.
    EXPECT_EQ(KVRLIBGETVERSION(), first);
}

// Mode 4 converts two rows per call and rounds up, so 213 rows need 107 calls; mode 8 needs one
// call per row. 65535 rows must give 32768, although 65535 + 1 does not fit in 16 bits. Unknown
// modes give 0 calls. Each case runs with two widths and screens, because neither may change the
// count.
TEST(KvrlibFrame, CallCounts) {
    struct Case {
        UINT height;
        INT convMode;
        UINT calls;
    };
    const Case cases[] = {{424, 4, 212},  {424, 8, 424},     {213, 4, 107}, {213, 8, 213},
                          {1280, 4, 640}, {65535, 4, 32768}, {424, 0, 0},   {424, 16, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " in mode " << c.convMode);
        EXPECT_EQ(KVRLIBGETCONVCALLS(512, c.height, c.convMode, 5), c.calls);
        EXPECT_EQ(KVRLIBGETCONVCALLS(2048, c.height, c.convMode, 12), c.calls);
    }
}

TEST(KvrlibPalette, FixedColoursInEveryScreenModeOfSixteenColourMode) {
    const int fixed[16][3] = {{0, 0, 0},       {0, 0, 255},   {255, 0, 0},   {255, 0, 255},
                              {0, 255, 0},     {0, 255, 255}, {255, 255, 0}, {255, 255, 255},
                              {128, 128, 128}, {0, 0, 192},   {192, 0, 0},   {192, 0, 192},
                              {0, 192, 0},     {0, 192, 192}, {192, 192, 0}, {192, 192, 192}};
    for (INT screen : {5, 6, 7, 8, 12}) {
        SCOPED_TRACE(screen);
        Buffers b;
        EXPECT_EQ(KVRLIBMAKEPALETTE(HDC(), msxPalette, 4, screen, 1000, 700, b.log(), b.bmi()), HPALETTE());
        EXPECT_EQ(b.header().biSize, 40u);
        EXPECT_EQ(b.header().biWidth, 1000);
        EXPECT_EQ(b.header().biHeight, 700);
        EXPECT_EQ(b.header().biPlanes, 1);
        EXPECT_EQ(b.header().biBitCount, 4);
        EXPECT_EQ(b.header().biCompression, (DWORD)BI_RGB);
        EXPECT_EQ(b.header().biSizeImage, 0u);
        EXPECT_EQ(b.header().biClrUsed, 0u);
        EXPECT_EQ(b.header().biClrImportant, 0u);
        for (int i = 0; i < 16; ++i) expectRgb(b.colour(i), fixed[i][0], fixed[i][1], fixed[i][2]);
        EXPECT_EQ(b.bmiBytes[104], 0xCD) << "only the template's 104 bytes are written";
        // Sixteen-colour mode makes no logical palette, so the whole log buffer must still hold
        // its fill.
        EXPECT_EQ(std::count(b.logBytes.begin(), b.logBytes.end(), 0xCD), (long)b.logBytes.size());
    }
}

TEST(KvrlibPalette, SixteenColoursOfTheirPicture) {
    // A palette word holds three bits each of green, red and blue, from high to low. 393 is octal
    // 611: green 6 * 255 / 7 = 218, red and blue 1 * 255 / 7 = 36. The word with 0xFE00 set must
    // still give white, so bits above the ninth are ignored.
    const WORD palette[16] = {0, 511, 393, 7, 56, 448, 0x1FF | 0xFE00, 73, 0, 0, 0, 0, 0, 0, 0, 1};
    const int expected[16][3] = {{0, 0, 0},   {255, 255, 255}, {36, 218, 36},   {0, 0, 255},
                                 {255, 0, 0}, {0, 255, 0},     {255, 255, 255}, {36, 36, 36}};
    for (INT screen : {5, 6, 7}) {
        SCOPED_TRACE(screen);
        Buffers b;
        const HPALETTE made = KVRLIBMAKEPALETTE(HDC(), palette, 8, screen, 512, 424, b.log(), b.bmi());
        EXPECT_EQ(b.log()->palVersion, 0x300);
        EXPECT_EQ(b.log()->palNumEntries, 16);
        // The DIB has 4 bits per pixel here even though the conversion mode is 8, because these
        // screens need only 16 colours.
        EXPECT_EQ(b.header().biBitCount, 4);
        EXPECT_EQ(b.header().biWidth, 512);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            expectRgb(b.colour(i), expected[i][0], expected[i][1], expected[i][2]);
            expectEntry(b.entry(i), expected[i][0], expected[i][1], expected[i][2]);
        }
        // The last word, 1, is blue level 1. It shows that the loop over the words reaches entry
        // 15.
        expectEntry(b.entry(15), 0, 0, 36);
        EXPECT_EQ(b.logBytes[4 + 16 * 4], 0xCD) << "16 entries only";
        deletePalette(made);
    }
}

// The order runs from white down to black. Index bit 7 takes away the top bit of green and bit 6
// that of red, so entry 128 has green level 3, which is 3 * 255 / 7 = 109, and entry 64 has red
// 109.
TEST(KvrlibPalette, AllScreen8ColoursInTheirOrder) {
    for (INT screen : {8, 12}) {
        SCOPED_TRACE(screen);
        Buffers b;
        const HPALETTE made = KVRLIBMAKEPALETTE(HDC(), msxPalette, 8, screen, 256, 212, b.log(), b.bmi());
        EXPECT_EQ(b.log()->palNumEntries, 256);
        EXPECT_EQ(b.header().biBitCount, 8);
        EXPECT_EQ(b.header().biHeight, 212);
        expectEntry(b.entry(0), 255, 255, 255);
        expectEntry(b.entry(255), 0, 0, 0);
        expectRgb(b.colour(0), 255, 255, 255);
        expectRgb(b.colour(255), 0, 0, 0);
        // The most significant bits of green and red change slowest.
        expectEntry(b.entry(64), 109, 255, 255);
        expectEntry(b.entry(128), 255, 109, 255);
        deletePalette(made);
    }
}

// The index is the complement of the byte's bits rearranged, from high to low, as green 2, red 2,
// green 1, red 1, blue 1, green 0, red 0, blue 0. Byte 0x1C has only the three red bits set, which
// clears index bits 6, 4 and 1: 255 - 64 - 16 - 2 = 173.
TEST(KvrlibPalette, Screen8RemapExamples) {
    Buffers b;
    deletePalette(KVRLIBMAKEPALETTE(HDC(), msxPalette, 8, 8, 512, 424, b.log(), b.bmi()));
    const int examples[][2] = {{0x00, 255}, {0xFF, 0},   {0x1C, 173}, {0xE0, 91}, {0x03, 246},
                               {0x92, 55},  {0x08, 239}, {0x0C, 237}, {0xDB, 6}};
    for (const auto& e : examples) EXPECT_EQ(kvr::screen8Remap[e[0]], e[1]) << std::hex << e[0];
}

// Entry screen8Remap[v] of the palette has exactly the colour of byte v.
TEST(KvrlibPalette, Screen8RemapIsThePermutationOfThePalette) {
    Buffers b;
    deletePalette(KVRLIBMAKEPALETTE(HDC(), msxPalette, 8, 12, 512, 424, b.log(), b.bmi()));
    std::set<int> seen;
    for (int v = 0; v < 256; ++v) {
        SCOPED_TRACE(v);
        seen.insert(kvr::screen8Remap[v]);
        const PALETTEENTRY& e = b.entry(kvr::screen8Remap[v]);
        // A SCREEN 8 byte has green in bits 7 to 5, red in bits 4 to 2 and blue in bits 1 and 0.
        // Blue has only four levels, so it is scaled by 3 and not by 7.
        EXPECT_EQ(e.peGreen, (v >> 5) * 255 / 7);
        EXPECT_EQ(e.peRed, ((v >> 2) & 7) * 255 / 7);
        EXPECT_EQ(e.peBlue, (v & 3) * 255 / 3);
    }
    // 256 different indices for 256 bytes: no two bytes share a palette entry.
    EXPECT_EQ(seen.size(), 256u);
}

TEST(KvrlibPalette, EveryCallResetsThePaletteIndexHeader) {
    for (INT convMode : {4, 8}) {
        SCOPED_TRACE(convMode);
        // The header is a global that outlives a call. Filling it with 0x5A first makes any field
        // the call fails to set show up.
        std::memset(&kvr::palIndexHeader, 0x5A, sizeof(kvr::palIndexHeader));
        Buffers b;
        deletePalette(KVRLIBMAKEPALETTE(HDC(), msxPalette, convMode, 5, 640, 480, b.log(), b.bmi()));
        const BITMAPINFOHEADER& h = kvr::palIndexHeader.header;
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, 640);
        EXPECT_EQ(h.biHeight, 480);
        // Always 8 bits with the identity table, in conversion mode 4 as well, and even for SCREEN
        // 5, whose own DIB has 4.
        EXPECT_EQ(h.biBitCount, 8);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biClrUsed, 0u);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(kvr::palIndexHeader.indices[i], i);
    }
}

TEST(KvrlibPalette, UnknownModesWriteNoCallerBuffer) {
    // The first two pairs have an unknown conversion mode, the last two a known mode with an
    // unknown screen. Both must return a null palette.
    const INT cases[][2] = {{0, 5}, {16, 8}, {8, 9}, {8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "/" << c[1]);
        Buffers b;
        EXPECT_EQ(KVRLIBMAKEPALETTE(HDC(), msxPalette, c[0], c[1], 512, 424, b.log(), b.bmi()), HPALETTE());
        EXPECT_EQ(std::count(b.bmiBytes.begin(), b.bmiBytes.end(), 0xCD), (long)b.bmiBytes.size());
        EXPECT_EQ(std::count(b.logBytes.begin(), b.logBytes.end(), 0xCD), (long)b.logBytes.size());
    }
}

TEST(KvrlibPalette, UpdateLeavesOtherPicturesAlone) {
    // Pairs that have no editable 16-colour palette: the 256-colour screens, and sixteen-colour
    // mode with its fixed colours.
    const INT cases[][2] = {{8, 8}, {8, 12}, {4, 5}, {4, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c[0] << "/" << c[1]);
        Buffers b;
        // A made-up handle that belongs to no palette. It must come back unchanged.
        const HPALETTE given(0x1234);
        EXPECT_EQ(KVRLIBUPDATEPALETTE(HDC(), given, msxPalette, c[0], c[1], b.log(), b.bmi()), given);
        EXPECT_EQ(std::count(b.bmiBytes.begin(), b.bmiBytes.end(), 0xCD), (long)b.bmiBytes.size());
        EXPECT_EQ(std::count(b.logBytes.begin(), b.logBytes.end(), 0xCD), (long)b.logBytes.size());
    }
}

// Only the 16 colours change: not the palette's header, not the reserved bytes.
TEST(KvrlibPalette, UpdateRewritesTheSixteenColours) {
    Buffers b;
    const HPALETTE made = KVRLIBMAKEPALETTE(HDC(), msxPalette, 8, 5, 512, 424, b.log(), b.bmi());
    // These two marks differ from what building the palette writes, so they survive only if the
    // update leaves those fields alone.
    b.bmi()->bmiColors[2].rgbReserved = 0x77;
    b.log()->palVersion = 0x1234;
    WORD edited[16];
    std::memcpy(edited, msxPalette, sizeof(edited));
    edited[2] = 0;
    edited[3] = 0777;
    // The palette was made for SCREEN 5 and is updated as SCREEN 6; both use the same 16-entry
    // layout.
    EXPECT_EQ(KVRLIBUPDATEPALETTE(HDC(), made, edited, 8, 6, b.log(), b.bmi()), made);
    EXPECT_EQ(b.log()->palVersion, 0x1234);
    EXPECT_EQ(b.log()->palNumEntries, 16);
    EXPECT_EQ(b.colour(2).rgbReserved, 0x77);
    EXPECT_EQ(b.colour(2).rgbGreen, 0);
    expectEntry(b.entry(2), 0, 0, 0);
    expectEntry(b.entry(3), 255, 255, 255);
    // An unedited word keeps its colour: the update writes all 16 entries from the words it is
    // given.
    expectEntry(b.entry(4), 36, 36, 255);
    deletePalette(made);
}

}  // namespace

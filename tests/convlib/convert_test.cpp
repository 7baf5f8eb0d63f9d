// KVRLIB's conversion frame: column and row maps, YJK decoding, the state, argument limits.
#include <gtest/gtest.h>

#include <cstring>

#include "kvrtest.h"

namespace {

using kvrtest::convertAll;
using kvrtest::GuardedBuffer;
using kvrtest::msxPalette;
using kvrtest::Vram;

// One ConversionMode 8 call on a blank picture: enough to key the column map.
void touchColumnMap(INT screenMode, UINT width) {
    // The buffer has room for a single row of width bytes, so this relies on call 0 in this mode
    // writing no more than that.
    Vram vram;
    std::vector<BYTE> bits(width);
    KVRLIBCONVDIB(HDC(), vram.data(), nullptr, bits.data(), msxPalette, width, 212, screenMode, 8, 0, 0, HBITMAP(),
                  HPALETTE());
}

// Copies the entries, so that a whole stretch is compared and printed at once. The caller keeps
// from + count within the map.
std::vector<int> columns(size_t from, size_t count) {
    return std::vector<int>(kvr::columnMap.entries + from, kvr::columnMap.entries + from + count);
}

TEST(KvrlibColumnMap, WorkedExamples) {
    struct Case {
        INT screen;
        UINT width;
        std::vector<int> head, tail;
    };
    // Every value is i * (source width - 1) / (width - 1), rounded down, with a source width of
    // 256 or, for SCREEN 7, 512. At 512 columns SCREEN 5 has 3 * 255 / 511 = 1 and 5 * 255 / 511 =
    // 2. The first and last columns thus meet the picture's edges exactly.
    const Case cases[] = {
        {5, 512, {0, 0, 0, 1, 1, 2, 2, 3}, {254, 254, 255}},
        {7, 256, {0, 2, 4, 6}, {504, 506, 508, 511}},
        {5, 2048, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {255}},
        {12, 512, {0, 0, 0, 1}, {254, 254, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SCREEN " << c.screen << " at " << c.width);
        touchColumnMap(c.screen, c.width);
        EXPECT_EQ(columns(0, c.head.size()), c.head);
        EXPECT_EQ(columns(c.width - c.tail.size(), c.tail.size()), c.tail);
    }
}

TEST(KvrlibColumnMap, IdentityWhereTheWidthsMatch) {
    const INT cases[][2] = {{7, 512}, {6, 512}, {5, 256}, {8, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "SCREEN " << c[0] << " at " << c[1]);
        touchColumnMap(c[0], c[1]);
        // ASSERT ends the test at the first wrong entry instead of reporting up to 512 of them.
        for (int i = 0; i < c[1]; ++i) ASSERT_EQ(kvr::columnMap.entries[i], i);
    }
}

// The map is reused while ScreenMode and width stay, and rebuilt when either changes.
TEST(KvrlibColumnMap, KeyedByScreenModeAndWidth) {
    touchColumnMap(5, 512);
    // The computed value here is 3 * 255 / 511 = 1, so a 7 cannot come from a rebuild.
    kvr::columnMap.entries[3] = 7;  // a mark that only a rebuild removes
    touchColumnMap(5, 512);
    EXPECT_EQ(kvr::columnMap.entries[3], 7);
    // SCREEN 8 has the same 256 columns as SCREEN 5 and so the same entries, yet the changed
    // ScreenMode alone must remove the mark.
    touchColumnMap(8, 512);
    EXPECT_EQ(kvr::columnMap.screenMode, 8);
    EXPECT_EQ(kvr::columnMap.width, 512);
    EXPECT_EQ(kvr::columnMap.entries[3], 1);
    // Now the ScreenMode changes the values too: 512 source columns at width 512 give 3 for column
    // 3. At width 1024 it is 3 * 511 / 1023 = 1.
    touchColumnMap(7, 512);
    EXPECT_EQ(kvr::columnMap.entries[3], 3);
    touchColumnMap(7, 1024);
    EXPECT_EQ(kvr::columnMap.entries[3], 1);
}

TEST(KvrlibRowMap, WorkedExamples) {
    struct Case {
        UINT height;
        DWORD row;
        int line;
    };
    const Case cases[] = {{424, 0, 211},  {424, 1, 210},  {424, 2, 210},  {424, 3, 209},   {424, 421, 0},
                          {424, 422, 0},  {424, 423, 0},  {212, 0, 211},  {212, 100, 111}, {212, 211, 0},
                          {1280, 1, 210}, {1280, 6, 210}, {1280, 7, 209}, {1280, 1279, 0}, {213, 212, 0},
                          {2, 0, 211},    {2, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(kvr::sourceLine(c.row, c.height), c.line) << c.row << " of " << c.height;
}

TEST(KvrlibYjk, WorkedColours) {
    struct Case {
        int y, j, k;
        int red, green, blue;
    };
    // Red is 8 * (Y + J), green 8 * (Y + K) and blue 8 * (5Y/4 - J/2 - K/4), each limited to
    // 0-255. Each quotient is cut toward zero by itself before they are combined: Y, J and K of 31
    // give 38 - 15 - 7 = 16, so blue is 128, while one division of the sum, 62 / 4 = 15, would
    // give 120. Y 20, J -3, K -5 gives 25 + 1 + 1 = 27 and blue 216; rounding down instead would
    // give 29.
    const Case cases[] = {{31, 0, 0, 248, 248, 255},   {16, 0, 0, 128, 128, 160}, {10, -10, 6, 0, 128, 128},
                          {20, -3, -5, 136, 120, 216}, {0, -32, -32, 0, 0, 192},  {31, 31, 31, 255, 255, 128},
                          {16, 0, -24, 128, 0, 208},   {16, -24, 0, 0, 128, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Y " << c.y << " J " << c.j << " K " << c.k);
        Vram vram;
        const int lumas[4] = {c.y, c.y, c.y, c.y};
        kvrtest::putYjkGroup(vram.data() + 5 * 256 + 8, lumas, c.j, c.k);
        for (int x = 8; x < 12; ++x) {
            const kvr::Rgb p = kvr::yjkToRgb(vram.data(), x, 5);
            EXPECT_EQ(p.red, c.red);
            EXPECT_EQ(p.green, c.green);
            EXPECT_EQ(p.blue, c.blue);
        }
    }
}

// Six chroma bits reading 40 are -24: bits 5-3 come from the second byte of a pair.
TEST(KvrlibYjk, GroupBytes) {
    Vram vram;
    // The upper five bits of a byte are its pixel's Y, the lower three a part of the chroma: K in
    // the first two bytes, J in the last two. In the first group K is 6 and J reads 6 + 6 * 8 =
    // 54, which is -10; with Y 10 that is a colour from the table above.
    const BYTE groups[][4] = {{0x56, 0x50, 0x56, 0x56}, {0x80, 0x85, 0x80, 0x80}, {0x80, 0x80, 0x80, 0x85}};
    // The last four bytes of the last line, so the group at the very end of the picture is decoded
    // as well.
    std::memcpy(vram.data() + 211 * 256 + 252, groups[0], 4);
    std::memcpy(vram.data(), groups[1], 4);
    std::memcpy(vram.data() + 4, groups[2], 4);
    for (int x = 252; x < 256; ++x) {
        const kvr::Rgb p = kvr::yjkToRgb(vram.data(), x, 211);
        EXPECT_EQ(p.red, 0);
        EXPECT_EQ(p.green, 128);
        EXPECT_EQ(p.blue, 128);
    }
    // Pixel 1 stands for its whole group, as does pixel 6 below for the group at columns 4 to 7.
    const kvr::Rgb k40 = kvr::yjkToRgb(vram.data(), 1, 0);
    EXPECT_EQ(k40.green, 0);  // Y 16, K -24
    EXPECT_EQ(k40.blue, 208);
    const kvr::Rgb j40 = kvr::yjkToRgb(vram.data(), 6, 0);
    EXPECT_EQ(j40.red, 0);  // Y 16, J -24
    EXPECT_EQ(j40.blue, 255);
}

TEST(KvrlibYjk, EachPixelHasItsOwnLuma) {
    Vram vram;
    const int lumas[4] = {0, 10, 20, 31};
    kvrtest::putYjkGroup(vram.data() + 40, lumas, 0, 0);
    kvr::RgbLine line;
    kvr::fetchRgbLine(vram.data(), 0, line);
    // With J and K at 0, red and green are both 8 * Y, so the line decoder is checked by its red
    // and the pixel rule by its green.
    const int expected[4] = {0, 80, 160, 248};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(line.red[40 + n], expected[n]);
        EXPECT_EQ(kvr::yjkToRgb(vram.data(), 40 + n, 0).green, expected[n]);
    }
}

// Both line decoders give yjkToRgb's colour for every luma with every J and K.
TEST(KvrlibYjk, LineDecodersAgreeWithThePixelRule) {
    Vram vram;
    // Each round fills one line with 64 groups: eight chroma values, each with all 32 lumas in
    // eight groups of four. In the round for chroma 8, group 9 has chroma 9, which is J -32 and K
    // -23, with lumas 4 to 7. The 512 rounds cover all 64 * 64 chroma pairs.
    for (int chroma = 0; chroma < 64 * 64; chroma += 8) {
        for (int n = 0; n < 64; ++n) {
            const int j = (chroma + n / 8) / 64 - 32, k = (chroma + n / 8) % 64 - 32;
            const int lumas[4] = {n % 8 * 4, n % 8 * 4 + 1, n % 8 * 4 + 2, n % 8 * 4 + 3};
            kvrtest::putYjkGroup(vram.data() + 7 * 256 + 4 * n, lumas, j, k);
        }
        kvr::RgbLine fast, portable;
        kvr::fetchRgbLine(vram.data(), 7, fast);
        kvr::fetchRgbLinePortable(vram.data(), 7, portable);
        // yjkToRgb is the reference for both decoders, so a failure tells which of them departs
        // from it; the message gives the round's chroma and the column.
        for (int x = 0; x < 256; ++x) {
            const kvr::Rgb p = kvr::yjkToRgb(vram.data(), x, 7);
            ASSERT_EQ(fast.red[x], p.red) << chroma << "/" << x;
            ASSERT_EQ(fast.green[x], p.green) << chroma << "/" << x;
            ASSERT_EQ(fast.blue[x], p.blue) << chroma << "/" << x;
            ASSERT_EQ(portable.red[x], p.red) << chroma << "/" << x;
            ASSERT_EQ(portable.green[x], p.green) << chroma << "/" << x;
            ASSERT_EQ(portable.blue[x], p.blue) << chroma << "/" << x;
        }
    }
}

// The decoded line is kept between rows; bytes changed in place are decoded
// again, and another line with the same bytes has the same colours.
TEST(KvrlibYjk, KeptLineFollowsItsBytes) {
    Vram vram;
    kvrtest::fillYjk(vram, 31, 0, 0);
    // Starts zeroed, so the first cachedLine call below meets a cache that has held no line yet.
    kvr::LineCache cache{};
    EXPECT_EQ(kvr::cachedLine(cache, vram.data(), 5).red[0], 248);
    const int lumas[4] = {10, 10, 10, 10};
    kvrtest::putYjkGroup(vram.data() + 5 * 256, lumas, 0, 0);
    EXPECT_EQ(kvr::cachedLine(cache, vram.data(), 5).red[0], 80);
    EXPECT_EQ(kvr::cachedLine(cache, vram.data(), 5).red[4], 248);
    EXPECT_EQ(kvr::cachedLine(cache, vram.data(), 6).red[0], 248);
    kvrtest::putYjkGroup(vram.data() + 6 * 256, lumas, 0, 0);
    EXPECT_EQ(kvr::cachedLine(cache, vram.data(), 6).red[0], 80);
}

TEST(KvrlibPixels, IndexLinesOfEveryLayout) {
    Vram vram;
    // SCREEN 5 and 6 both have 128 bytes to a line, so the same two bytes serve both: 0x1E is 1
    // and 14 as two 4-bit pixels, and 0, 1, 3, 2 as four 2-bit ones, the highest bits leftmost.
    // The SCREEN 7 byte lies at another address and disturbs neither.
    vram.bytes[3 * 128] = 0x1E;        // SCREEN 5 line 3: pixels 1, 14
    vram.bytes[3 * 128 + 127] = 0xC7;  // SCREEN 5 pixels 254, 255; SCREEN 6 pixels 508-511
    vram.bytes[3 * 256 + 255] = 0x9A;  // SCREEN 7 line 3: pixels 510, 511
    // Room for the widest line, 512 pixels; SCREEN 5 has 256.
    BYTE indices[512];
    kvr::fetchIndexLine(vram.data(), 5, 3, indices);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(indices[1], 14);
    EXPECT_EQ(indices[254], 12);
    EXPECT_EQ(indices[255], 7);
    kvr::fetchIndexLine(vram.data(), 6, 3, indices);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 1);
    EXPECT_EQ(indices[2], 3);
    EXPECT_EQ(indices[3], 2);
    const int tail6[4] = {3, 0, 1, 3};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(indices[508 + n], tail6[n]);
    kvr::fetchIndexLine(vram.data(), 7, 3, indices);
    EXPECT_EQ(indices[510], 9);
    EXPECT_EQ(indices[511], 10);
}

// Outside SCREEN 12 the state only passes through, clamped to 0-1020.
TEST(KvrlibState, PassesThroughOtherPictures) {
    // The state packs three 10-bit sums, red from bit 20, green from bit 10 and blue from bit 0.
    // These are within the limit and must come back unchanged, while the 1023s below become 1020.
    const DWORD red1020blue5 = 1020u << 20 | 5u;
    const DWORD allHigh = 1023u << 20 | 1023u << 10 | 1023u;
    const DWORD allClamped = 1020u << 20 | 1020u << 10 | 1020u;
    Vram vram;
    for (INT screen : {5, 6, 7, 8}) {
        for (INT conv : {4, 8}) {
            SCOPED_TRACE(testing::Message() << "SCREEN " << screen << " mode " << conv);
            EXPECT_EQ(convertAll(vram.data(), msxPalette, 256, 212, screen, conv, red1020blue5).state, red1020blue5);
            EXPECT_EQ(convertAll(vram.data(), msxPalette, 256, 212, screen, conv, allHigh).state, allClamped);
        }
    }
    // Mode 6 is unknown, but the other arguments are usable, so the state is still clamped and
    // loses its top two bits. The calls in UnusableArgumentsChangeNothing return it untouched
    // instead.
    std::vector<BYTE> bits(256, 0xEE);
    EXPECT_EQ(KVRLIBCONVDIB(HDC(), vram.data(), nullptr, bits.data(), msxPalette, 256, 212, 12, 6, 0,
                            allHigh | 3u << 30, HBITMAP(), HPALETTE()),
              allClamped);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 0xEE), 256) << "an unknown mode writes nothing";
}

// Arguments no caller within the limits passes: the call touches nothing and
// gives the state back as it came.
TEST(KvrlibLimits, UnusableArgumentsChangeNothing) {
    struct Case {
        const char* what;
        UINT width, height;
        INT screen, conv;
        bool noVram, noBits, noPalette;
    };
    // Each case spoils one argument and leaves the others usable, so a failure points to the check
    // for that argument.
    const Case cases[] = {
        {"width 0", 0, 212, 5, 8, false, false, false},
        {"width 1", 1, 212, 8, 4, false, false, false},
        {"width not a multiple of 8", 300, 212, 8, 8, false, false, false},
        {"width above 2048", 2056, 212, 8, 8, false, false, false},
        {"height 0", 256, 0, 5, 4, false, false, false},
        {"height 1", 256, 1, 12, 8, false, false, false},
        {"ScreenMode 9", 256, 212, 9, 8, false, false, false},
        {"ScreenMode 0", 256, 212, 0, 4, false, false, false},
        {"no VRAM", 256, 212, 5, 8, true, false, false},
        {"no bits", 256, 212, 5, 8, false, true, false},
        {"no palette in mode 4", 256, 212, 7, 4, false, false, true},
    };
    Vram vram;
    // Clamping or dropping the top two bits would change this value, so getting it back whole
    // shows that the call left the state alone.
    const DWORD state = 0xFFFFFFFFu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The filler shows up a stray write. In the "no bits" case this buffer is not passed at
        // all, and the returned state is what counts.
        std::vector<BYTE> bits(8192, 0xEE);
        EXPECT_EQ(KVRLIBCONVDIB(HDC(), c.noVram ? nullptr : vram.data(), nullptr, c.noBits ? nullptr : bits.data(),
                                c.noPalette ? nullptr : msxPalette, c.width, c.height, c.screen, c.conv, 0, state,
                                HBITMAP(), HPALETTE()),
                  state);
        EXPECT_EQ(std::count(bits.begin(), bits.end(), 0xEE), 8192);
    }
}

// Rows at or past the height are never written: an odd height in mode 4 and
// call indices past the end.
TEST(KvrlibLimits, NoRowAtOrPastTheHeight) {
    Vram vram;
    for (INT screen : {5, 8, 12}) {
        SCOPED_TRACE(screen);
        const UINT width = 256, height = 213;
        // Mode 4 packs two pixels into a byte, so 213 rows of 128 bytes fit exactly. The loops
        // have no expectations of their own: the test relies on the guarded buffer to catch a
        // write past its end.
        GuardedBuffer bits(width / 2 * height);
        const UINT calls = KVRLIBGETCONVCALLS(width, height, 4, screen);
        for (UINT c = 0; c < calls + 3; ++c)
            KVRLIBCONVDIB(HDC(), vram.data(), nullptr, bits.data(), msxPalette, width, height, screen, 4, c, 0,
                          HBITMAP(), HPALETTE());
        GuardedBuffer bits8(width * 212);
        // Starts just below the height of 212 and runs far past it, so both the last valid index
        // and those beyond are called.
        for (UINT c = 210; c < 300; ++c)
            KVRLIBCONVDIB(HDC(), vram.data(), nullptr, bits8.data(), msxPalette, width, 212, screen, 8, c, 0, HBITMAP(),
                          HPALETTE());
    }
}

// The conversion reads only the lines it shows: up to address 27,135 for
// SCREEN 5 and 6 and 54,271 for the others, and writes only the DIB.
TEST(KvrlibLimits, ReadsAndWritesOnlyItsBuffers) {
    struct Case {
        INT screen;
        size_t vramBytes;
    };
    // The sizes are 212 lines of 128 bytes and 212 lines of 256 bytes, with nothing to spare for a
    // read beyond the last line shown.
    const Case cases[] = {{5, 27136}, {6, 27136}, {7, 54272}, {8, 54272}, {12, 54272}};
    for (const Case& c : cases) {
        for (INT conv : {4, 8}) {
            for (UINT width : {256u, 2048u}) {
                SCOPED_TRACE(testing::Message() << "SCREEN " << c.screen << " mode " << conv << " width " << width);
                GuardedBuffer vram(c.vramBytes);
                std::memset(vram.data(), 0xB7, c.vramBytes);
                // More rows than the 212 source lines, so the row map has to scale and must still
                // stay within them.
                const UINT height = 214;
                GuardedBuffer bits(kvrtest::dibBytes(width, height, c.screen, conv));
                const UINT calls = KVRLIBGETCONVCALLS(width, height, conv, c.screen);
                DWORD state = 0;
                // Each call gets the state returned by the one before, as in a real conversion, so
                // the calls run in order from 0.
                for (UINT k = 0; k < calls; ++k)
                    state = KVRLIBCONVDIB(HDC(), vram.data(), nullptr, bits.data(), msxPalette, width, height, c.screen,
                                          conv, k, state, HBITMAP(), HPALETTE());
            }
        }
    }
}

TEST(KvrlibLimits, PaletteWordsAreMaskedTo511) {
    Vram vram;
    // Each byte holds the pixels 0 and 1, so both palette entries set below appear throughout the
    // picture.
    for (int a = 0; a < 212 * 128; ++a) vram.bytes[a] = 0x01;
    WORD plain[16] = {}, high[16] = {};
    plain[0] = 0444;
    plain[1] = 0777;
    // 0777 is 511, the lowest nine bits. One entry gets every bit above them and the other just
    // the lowest of those, so a mask that is too wide by even one bit changes the result.
    high[0] = 0444 | 0xFE00;
    high[1] = 0777 | 0x0200;
    for (INT conv : {4, 8}) {
        SCOPED_TRACE(conv);
        EXPECT_EQ(convertAll(vram.data(), plain, 256, 212, 5, conv).bits,
                  convertAll(vram.data(), high, 256, 212, 5, conv).bits);
    }
}

}  // namespace

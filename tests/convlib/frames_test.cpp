// KVRLIB's frames of 192 and 424 lines, and SCREEN 10/11 pictures, against
// what the tests work out from the pictures they make.
#include <gtest/gtest.h>

#include <algorithm>

#include "kvrtest.h"

namespace {

using kvrtest::convertAll;

// Each line's first two bytes name it: its number and its field.
std::vector<BYTE> taggedPages(size_t lineBytes, size_t page) {
    std::vector<BYTE> vram(2 * 0x10000, 0);
    for (int field = 0; field < 2; ++field)
        for (int line = 0; line < 212; ++line) {
            vram[field * page + line * lineBytes] = (BYTE)line;
            vram[field * page + line * lineBytes + 1] = (BYTE)(field + 1);
        }
    return vram;
}

struct FrameCase {
    const char* name;
    INT screenMode;
    UINT width, height;
    int lines;
};

class KvrlibFrameLines : public ::testing::TestWithParam<FrameCase> {};

// Row r shows frame line (height - 1 - r) x (lines - 1) / (height - 1); in a
// 424-line frame the even lines are the first page's, the odd ones the second's.
TEST_P(KvrlibFrameLines, RowsShowTheirFrameLine) {
    const FrameCase& c = GetParam();
    const INT base = c.screenMode & KVRLIB_SCREEN_MASK;
    const size_t lineBytes = base == 5 ? 128 : 256, page = base == 5 ? 0x8000 : 0x10000;
    const std::vector<BYTE> vram = taggedPages(lineBytes, page);
    const auto out = convertAll(vram.data(), kvrtest::msxPalette, c.width, c.height, c.screenMode, 8);
    const size_t rowBytes = c.width / 2;
    for (UINT r = 0; r < c.height; ++r) {
        const int frameLine = (int)((c.height - 1 - r) * (UINT)(c.lines - 1) / (c.height - 1));
        const int field = c.lines == 424 ? frameLine & 1 : 0, line = c.lines == 424 ? frameLine >> 1 : frameLine;
        const BYTE* row = out.bits.data() + r * rowBytes;
        BYTE tag[2] = {row[0], row[1]};
        if (base == 5 && c.width == 512)  // each MSX pixel in two DIB columns
            tag[0] = (BYTE)((row[0] & 0xF0) | (row[1] >> 4)), tag[1] = (BYTE)((row[2] & 0xF0) | (row[3] >> 4));
        ASSERT_EQ(tag[0], (BYTE)line) << "row " << r;
        ASSERT_EQ(tag[1], (BYTE)(field + 1)) << "row " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, KvrlibFrameLines,
                         ::testing::Values(FrameCase{"Screen7Of212", 7, 512, 424, 212},
                                           FrameCase{"Screen7Of192", 7 | KVRLIB_LINES_192, 512, 212, 192},
                                           FrameCase{"Screen5Of192", 5 | KVRLIB_LINES_192, 256, 424, 192},
                                           FrameCase{"Screen7Interlaced", 7 | KVRLIB_LINES_424, 512, 424, 424},
                                           FrameCase{"Screen5Interlaced", 5 | KVRLIB_LINES_424, 512, 424, 424},
                                           FrameCase{"Screen5InterlacedTall", 5 | KVRLIB_LINES_424, 512, 848, 424}),
                         [](const auto& info) { return std::string(info.param.name); });

// A call with bits the library does not know converts nothing.
TEST(KvrlibFrames, UnknownLineBitsConvertNothing) {
    kvrtest::Vram vram;
    std::fill(vram.bytes.begin(), vram.bytes.end(), 0x77);
    const auto out = convertAll(vram.data(), kvrtest::msxPalette, 256, 212, 5 | 0x400, 8);
    EXPECT_EQ(out.bits, std::vector<BYTE>(out.bits.size(), 0));
}

// ---- SCREEN 10 and 11 ---------------------------------------------------------------------

int signed6(int v) {
    return v >= 32 ? v - 64 : v;
}
int limited(int v) {
    return std::min(255, 8 * std::max(0, v));
}

struct Colour {
    int red, green, blue;
};

// The colour of pixel n of a group, worked out from the rule: bit 3 set
// shows the palette colour (byte >> 4); else Y = (byte >> 4) x 2 with the
// group's J and K as SCREEN 12 has them.
Colour pixelColour(const BYTE* group, int n, const WORD* palette) {
    const BYTE b = group[n];
    if (b & 8) {
        const WORD w = palette[b >> 4];
        return {((w >> 3) & 7) * 255 / 7, ((w >> 6) & 7) * 255 / 7, (w & 7) * 255 / 7};
    }
    const int k = signed6((group[1] & 7) * 8 + (group[0] & 7)), j = signed6((group[3] & 7) * 8 + (group[2] & 7));
    const int y = (b >> 4) * 2;
    return {limited(y + j), limited(y + k), limited((5 * y) / 4 - j / 2 - k / 4)};
}

std::vector<BYTE> mixedPicture() {
    std::vector<BYTE> vram(kvrtest::vramSize, 0);
    for (size_t n = 0; n < 212 * 256; ++n) vram[n] = (BYTE)((n * 73 + n / 256 * 11) ^ (n % 7 == 0 ? 8 : 0));
    return vram;
}

const WORD kPalette[16] = {0, 7, 56, 63, 448, 455, 504, 511, 73, 146, 219, 292, 365, 438, 100, 300};

// 256 colours: every pixel's colour diffused into SCREEN 8 levels along the
// rows, the error carried to the right and from each row's end into the row above.
TEST(KvrlibScreen10, TwoHundredFiftySixColoursDiffuseEveryPixel) {
    const std::vector<BYTE> vram = mixedPicture();
    for (INT mode : {KVRLIB_SCREEN10, KVRLIB_SCREEN11}) {
        SCOPED_TRACE(mode);
        std::vector<BYTE> bmiBytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        std::vector<BYTE> logBytes(4 + 256 * sizeof(PALETTEENTRY));
        BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(bmiBytes.data());
        HPALETTE palette =
            KVRLIBMAKEPALETTE(HDC(), kPalette, 8, mode, 256, 212, reinterpret_cast<LOGPALETTE*>(logBytes.data()), bmi);
        ASSERT_NE(palette, HPALETTE());
        DeleteObject(palette);
        EXPECT_EQ(bmi->bmiHeader.biBitCount, 8);
        const RGBQUAD* colours = reinterpret_cast<const RGBQUAD*>(bmiBytes.data() + sizeof(BITMAPINFOHEADER));
        const auto out = convertAll(vram.data(), kPalette, 256, 212, mode, 8);
        int red = 0, green = 0, blue = 0;
        for (int r = 0; r < 212; ++r)
            for (int x = 0; x < 256; ++x) {
                const BYTE* group = vram.data() + (211 - r) * 256 + (x & ~3);
                const Colour c = pixelColour(group, x & 3, kPalette);
                red += c.red, green += c.green, blue += c.blue;
                const int lr = std::min(red, 255) * 7 / 255, lg = std::min(green, 255) * 7 / 255,
                          lb = std::min(blue, 255) * 3 / 255;
                red = std::clamp(red - lr * 255 / 7, 0, 1020);
                green = std::clamp(green - lg * 255 / 7, 0, 1020);
                blue = std::clamp(blue - lb * 255 / 3, 0, 1020);
                const RGBQUAD shown = colours[out.bits[(size_t)r * 256 + (size_t)x]];
                ASSERT_EQ(shown.rgbRed, lr * 255 / 7) << r << "," << x;
                ASSERT_EQ(shown.rgbGreen, lg * 255 / 7) << r << "," << x;
                ASSERT_EQ(shown.rgbBlue, lb * 255 / 3) << r << "," << x;
            }
    }
}

// Sixteen colours: a picture of YJK pixels only is a SCREEN 12 picture, and
// a palette colour that is a fixed colour shows as that colour alone.
TEST(KvrlibScreen10, SixteenColoursGoThroughTheScreen12Diffusion) {
    std::vector<BYTE> vram = mixedPicture();
    for (size_t n = 0; n < 212 * 256; ++n) vram[n] &= (BYTE)~8;
    EXPECT_EQ(convertAll(vram.data(), kPalette, 512, 424, KVRLIB_SCREEN10, 4).bits,
              convertAll(vram.data(), kPalette, 512, 424, 12, 4).bits);
    std::fill(vram.begin(), vram.begin() + 212 * 256, (BYTE)(3 << 4 | 8));  // kPalette[3]: red 7, blue 7
    const auto out = convertAll(vram.data(), kPalette, 512, 424, KVRLIB_SCREEN11, 4);
    EXPECT_EQ(out.bits, std::vector<BYTE>(out.bits.size(), 0x33));  // fixed colour 3, (255, 0, 255)
}

}  // namespace

// Text in the System font: cells of mixed single- and double-byte
// characters, extents and metrics, DrawText layout and mnemonics, and a
// glyph for every character of the code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "canvas.h"
#include "w16/text/cp932.h"

namespace {

struct GdiText : ::testing::Test {
    // As a fixture member this is built before each test body runs and outlives the canvases made
    // there, so they all draw under the same depth setting.
    DisplayDepth depth{24};
};

// The pixels come back row by row with a stride of exactly w, so regions of equal size can be
// compared with == whatever canvas or position they came from.
std::vector<uint32_t> region(const Canvas& c, int x, int y, int w, int h) {
    std::vector<uint32_t> out((size_t)w * (size_t)h);
    surfaceReadRgb(c.surface, RECT{(INT)x, (INT)y, (INT)(x + w), (INT)(y + h)}, out.data(), w);
    return out;
}

// The canvas holds one cell of 16 x 16, so bytes must be 1 or 2. The result is cut to 8 * bytes
// columns to match the cell's width in a longer line.
std::vector<uint32_t> drawnAlone(const char* text, int bytes) {
    Canvas alone(16, 16);
    TextOut(alone.dc, 0, 0, text, (INT)bytes);
    return region(alone, 0, 0, 8 * bytes, 16);
}

// Counts pure black only, so it suits text in the default colour; text in another colour would
// count as no ink.
int inkIn(const std::vector<uint32_t>& pixels) {
    int n = 0;
    for (uint32_t p : pixels) n += p == 0;
    return n;
}

}  // namespace

TEST_F(GdiText, MixedCharactersLandInTheirCells) {
    const char* text = SJ("Aあｱ漢x");  // 1, 2, 1, 2 and 1 bytes
    // Guards the byte offsets below: they hold only if the literal is in the code page, 1 + 2 + 1
    // + 2 + 1 bytes. As UTF-8 it would be 11.
    ASSERT_EQ(std::strlen(text), 7u);
    Canvas c(80, 16);
    EXPECT_TRUE(TextOut(c.dc, 0, 0, text, 7));
    struct Cell {
        int offset, bytes;
    };
    // Offsets count bytes, and a byte is 8 pixels wide, so the kanji at offset 4 fills columns 32
    // to 47.
    static const Cell kCells[] = {{0, 1}, {1, 2}, {3, 1}, {4, 2}, {6, 1}};
    for (const Cell& cell : kCells) {
        SCOPED_TRACE(cell.offset);
        std::vector<uint32_t> alone = drawnAlone(text + cell.offset, cell.bytes);
        // Without this, two blank cells would compare equal and the next check would pass on
        // nothing.
        EXPECT_GT(inkIn(alone), 4);
        EXPECT_TRUE(region(c, 8 * cell.offset, 0, 8 * cell.bytes, 16) == alone);
    }
    // Seven bytes end at column 56; the other 24 of the 80 must stay clear.
    EXPECT_EQ(inkIn(region(c, 56, 0, 24, 16)), 0);
}

TEST_F(GdiText, ExtentsCountEightPixelsPerByte) {
    Canvas c(4, 4);
    struct Case {
        const char* text;
        int width;
    };
    // The empty string still has a height of 16, and a lead byte with no trail byte counts as one
    // 8-pixel cell.
    const Case kCases[] = {{"", 0}, {"abc", 24}, {SJ("あ"), 16}, {SJ("aあb"), 32}, {"\x82", 8}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.text);
        DWORD extent = GetTextExtent(c.dc, k.text, (INT)std::strlen(k.text));
        EXPECT_EQ(LOWORD(extent), k.width);
        EXPECT_EQ(HIWORD(extent), 16);
    }
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
}

TEST_F(GdiText, DrawTextMeasuresLines) {
    Canvas c(4, 4);
    struct Case {
        const char* text;
        UINT format;
        int width, height;
    };
    // A trailing line break opens one more, empty line, hence 48 for two lines of text. Six kana
    // need 96 pixels; three fit in 60, giving two lines of 48.
    const Case kCases[] = {
        {"abc", DT_SINGLELINE, 24, 16},
        {"ab\ncdef", 0, 32, 32},
        {"ab\r\ncd\r\n", 0, 16, 48},
        {"aaa bbb ccc", DT_WORDBREAK, 56, 32},       // 60 pixels wide: "aaa bbb" and "ccc"
        {"aaaaaaaaaa b", DT_WORDBREAK, 80, 32},      // a word longer than the line stays whole
        {SJ("あいうえおか"), DT_WORDBREAK, 48, 32},  // Japanese breaks between characters
        {"&File", DT_SINGLELINE, 32, 16},
        {"A&&B", DT_SINGLELINE, 24, 16},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, 40, 16},
        {"a&", DT_SINGLELINE, 16, 16},  // a '&' with nothing to mark shows
        {SJ("&メ&X"), DT_SINGLELINE, 24, 16},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.text);
        // Built anew for each case because the call rewrites it. It starts off the origin so that
        // a width mistaken for a right edge would show.
        RECT r{10, 20, 70, 40};
        EXPECT_EQ(DrawText(c.dc, k.text, -1, &r, k.format | DT_CALCRECT), k.height);
        EXPECT_EQ(r.right - r.left, k.width);
        EXPECT_EQ(r.bottom - r.top, k.height);
        EXPECT_EQ(r.left, 10);
        EXPECT_EQ(r.top, 20);
    }
}

TEST_F(GdiText, MnemonicIsUnderlined) {
    Canvas c(40, 16);
    RECT r{0, 0, 40, 16};
    DrawText(c.dc, "a&bc", -1, &r, DT_SINGLELINE);
    // The text shows as "abc", so the b takes columns 8 to 15. Row 15 must be black there and
    // nowhere else in the three cells.
    for (int x = 0; x < 24; x++) EXPECT_EQ(c.at(x, 15) == 0, x >= 8 && x < 16) << x;
}

TEST_F(GdiText, OpaqueClippedTextStaysInsideItsRectangle) {
    Canvas c(40, 20);
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetTextColor(c.dc, RGB(255, 255, 0));
    RECT r{4, 2, 20, 12};
    // The text would cover 40 x 16 pixels from the origin, so it sticks out of the rectangle on
    // all four sides.
    ExtTextOut(c.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWW", 5, nullptr);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++) {
            // Right and bottom edges are exclusive. Inside, white is a failure too, as it means
            // the opaque fill missed a pixel.
            bool inside = x >= 4 && x < 20 && y >= 2 && y < 12;
            uint32_t p = c.at(x, y);
            if (inside)
                ASSERT_TRUE(p == 0x0000FF || p == 0xFFFF00) << x << "," << y;
            else
                ASSERT_EQ(p, 0xFFFFFFu) << x << "," << y;
        }
}

TEST_F(GdiText, Picture) {
    Canvas c(200, 100);
    TextOut(c.dc, 2, 2, "Kelvaro 2.0 (C)", 15);
    const char* japanese = SJ("ファイル(F) 表示 ﾊﾝｶｸ");
    TextOut(c.dc, 2, 20, japanese, (INT)std::strlen(japanese));
    SetBkColor(c.dc, RGB(0, 0, 128));
    SetTextColor(c.dc, RGB(255, 255, 255));
    const char* path = SJ("C:\\MSX\\画像.SC5");
    TextOut(c.dc, 2, 38, path, (INT)std::strlen(path));
    // Colours and mode stay set in the DC between calls, so without this the last line would get
    // the dark blue background of the path above.
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(128, 0, 0));
    RECT r{0, 56, 200, 100};
    DrawText(c.dc, SJ("開く(&O)...   &Save"), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    expectGolden(c.surface, "text");
}

// Every code the code page names has a glyph: none shows the empty box of
// a missing one (the user-defined area has no glyphs of its own).
TEST_F(GdiText, EveryCharacterHasAGlyph) {
    Canvas c(16, 16);
    RECT cell{0, 0, 16, 16};
    auto draw = [&](unsigned code) {
        // Wipes the previous glyph; leftovers would make a missing glyph differ from the box and
        // go unnoticed.
        FillRect(c.dc, &cell, (HBRUSH)GetStockObject(WHITE_BRUSH));
        // Lead byte first, as in a string: 0x8140 becomes 81 40. A single-byte code sits in the
        // second place, so it is drawn from there.
        char bytes[2] = {(char)(code >> 8), (char)code};
        if (code < 0x100)
            TextOut(c.dc, 0, 0, bytes + 1, 1);
        else
            TextOut(c.dc, 0, 0, bytes, 2);
        return c.pixels();
    };
    // A user-defined code stands in for a missing glyph: its picture is what the others are
    // compared with.
    std::vector<uint32_t> box = draw(0xF040);
    std::vector<unsigned> missing;
    for (unsigned code = 0x21; code < 0xFCFD; code++) {
        bool single = code < 0x100 && !cp932IsLeadByte((uint8_t)code);
        bool pair = code >= 0x8140 && cp932IsLeadByte((uint8_t)(code >> 8)) && cp932IsTrailByte((uint8_t)code);
        // Skips numbers that are no character, such as 0x0100 to 0x813F or a pair with 7F as its
        // trail byte, and pairs the code page leaves unassigned.
        if ((!single && !pair) || cp932IsUserDefined((uint16_t)code) || cp932ToUnicode((uint16_t)code) == 0) continue;
        if (draw(code) == box) missing.push_back(code);
    }
    // The size is written before std::hex, so the count reads in decimal and the code in
    // hexadecimal.
    EXPECT_TRUE(missing.empty()) << missing.size() << " without a glyph, the first " << std::hex
                                 << (missing.empty() ? 0 : missing[0]);
}

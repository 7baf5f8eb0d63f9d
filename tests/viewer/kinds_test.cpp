// The picture kinds beyond the BSAVE dump, end to end: compressed Graph
// Saurus files, the other names of the modes, interlaced pairs, 192-line
// dumps, the pattern modes and SCREEN 10/11, each against what the test
// itself works out from how the file was made.
#include "harness.h"

#include <cstring>

#include "kvrlib.h"
#include "mainwnd.h"

namespace vt {
namespace {

const size_t kVramSize = 0xFFFE;

// The whole block: a pair of large fields needs more than 64 KB.
Bytes vramNow() {
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    Bytes copy(vram, vram + GlobalSize(vs.hVram));
    GlobalUnlock(vs.hVram);
    return copy;
}

Bytes dibBitsNow() {
    if (!vs.pictureLoaded) {
        return {};
    }
    const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
    Bytes copy(bits, bits + GlobalSize(vs.hDibBits));
    GlobalUnlock(vs.hDibBits);
    return copy;
}

Bytes slice(const Bytes& bytes, size_t from, size_t count) {
    return Bytes(bytes.begin() + (long)from, bytes.begin() + (long)(from + count));
}

struct Seen {
    BOOL loaded = 0;
    INT screenMode = 0;
    Bytes vram;
    Bytes bits;
    std::vector<WORD> palette;
    std::vector<RGBQUAD> colours;  // the shown bitmap's colour table
    BOOL paletteEditable = 0;
};

class ViewerKinds : public ViewerTest {
protected:
    Seen start(const std::string& name) {
        Seen seen;
        EXPECT_EQ(runOn(name, {[&] {
                                   seen.loaded = vs.pictureLoaded;
                                   seen.screenMode = vs.screenMode;
                                   seen.vram = vramNow();
                                   seen.bits = dibBitsNow();
                                   seen.palette = std::vector<WORD>(vs.palette, vs.palette + 16);
                                   seen.paletteEditable = paletteEditable();
                                   const RGBQUAD* table =
                                       reinterpret_cast<const RGBQUAD*>(vs.bmiShownBytes + sizeof(BITMAPINFOHEADER));
                                   seen.colours.assign(table, table + 256);
                               },
                               closeMain()}),
                  0);
        return seen;
    }
};

// ---- Compressed Graph Saurus ---------------------------------------------------------------

// The run-length form written from its description: runs of 16 to 256 as
// 0 n v (256 as n = 0), runs of 3 to 15 as n v, a lone value below 0x10 as 1 v.
Bytes packRuns(const Bytes& raw) {
    Bytes out;
    for (size_t i = 0; i < raw.size();) {
        size_t run = 1;
        while (i + run < raw.size() && raw[i + run] == raw[i] && run < 256) {
            run++;
        }
        if (run >= 16) {
            out.insert(out.end(), {0x00, (uint8_t)(run & 0xFF), raw[i]});
        } else if (run >= 3) {
            out.insert(out.end(), {(uint8_t)run, raw[i]});
        } else {
            run = 1;
            if (raw[i] < 0x10) {
                out.push_back(0x01);
            }
            out.push_back(raw[i]);
        }
        i += run;
    }
    return out;
}

Bytes packedFile(const Bytes& data) {
    Bytes file = {0xFD, 0x00, 0x00, (uint8_t)data.size(), (uint8_t)(data.size() >> 8), 0x00, 0x00};
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Runs of every length the encoder knows, low values and plain bytes.
Bytes runsPicture(size_t size) {
    Bytes raw(size);
    for (size_t n = 0; n < size; n++) {
        size_t block = n / 300;
        raw[n] = block % 3 == 0 ? (uint8_t)(block & 0x0F) : block % 3 == 1 ? (uint8_t)((n * 29) >> 3) : 0xA5;
    }
    return raw;
}

struct PackedCase {
    const char* name;
    const char* file;
    INT screenMode;
    size_t size;
};
PRINT_CASE_BY_NAME(PackedCase)

class ViewerPacked : public ViewerKinds, public ::testing::WithParamInterface<PackedCase> {};

TEST_P(ViewerPacked, UnpacksFromAddressZeroWithoutAQuestion) {
    const PackedCase& c = GetParam();
    const Bytes raw = runsPicture(c.size);
    writeFile(path(c.file), packedFile(packRuns(raw)));
    Seen seen = start(c.file);
    EXPECT_TRUE(seen.loaded);
    EXPECT_EQ(seen.screenMode, c.screenMode);
    EXPECT_EQ(slice(seen.vram, 0, c.size), raw);
    EXPECT_EQ(slice(seen.vram, c.size, kVramSize - c.size), Bytes(kVramSize - c.size, 0));
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, ViewerPacked,
                         ::testing::Values(PackedCase{"Sr5", "P.SR5", 5, 0x6A00}, PackedCase{"Sr6", "P.SR6", 6, 0x6A00},
                                           PackedCase{"Sr7", "P.SR7", 7, 0xD400}, PackedCase{"Sr8", "P.SR8", 8, 0xD400},
                                           PackedCase{"Srs", "P.SRS", 12, 0xD400},
                                           PackedCase{"Sra", "P.SRA", 10, 0xD400},
                                           PackedCase{"UnderSc7", "P.SC7", 7, 0xD400},
                                           PackedCase{"FullPage", "P.SR5", 5, 0x8000}),
                         caseName);

// A stream cut inside a command keeps what decoded before it; one that
// decodes to more than the VramImage fills it and stops.
TEST_F(ViewerKinds, PackedStreamsCutShortOrTooLongKeepWhatDecoded) {
    writeFile(path("CUT.SR8"), packedFile({0x20, 0x21, 0x00, 0x05, 0x33, 0x07}));
    Seen cut = start("CUT.SR8");
    EXPECT_EQ(slice(cut.vram, 0, 8), (Bytes{0x20, 0x21, 0x33, 0x33, 0x33, 0x33, 0x33, 0x00}));
    EXPECT_TRUE(w16auto::messageBoxes().empty());

    Bytes endless;
    for (int i = 0; i < 300; i++) {
        endless.insert(endless.end(), {0x00, 0x00, 0xAA});
    }
    writeFile(path("LONG.SR8"), packedFile(endless));
    EXPECT_EQ(start("LONG.SR8").vram, Bytes(kVramSize, 0xAA));

    // Short runs and plain bytes up to the last byte of the image.
    Bytes mixed, expected;
    while (expected.size() < kVramSize + 8) {
        mixed.insert(mixed.end(), {0x05, 0xAA, 0x31, 0x32, 0x33});
        expected.insert(expected.end(), {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x31, 0x32, 0x33});
    }
    expected.resize(kVramSize);
    writeFile(path("MIXED.SR8"), packedFile(mixed));
    EXPECT_EQ(start("MIXED.SR8").vram, expected);
}

// Only an exact length word makes a compressed file: anything else is for
// the BSAVE path and its question.
TEST_F(ViewerKinds, PackedHeaderWithAWrongLengthAsks) {
    Bytes file = packedFile(packRuns(runsPicture(1000)));
    file[3] ^= 1;
    writeFile(path("ODD.SR7"), file);
    w16auto::autoAnswerMessageBoxes(IDNO);
    EXPECT_FALSE(start("ODD.SR7").loaded);
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    EXPECT_EQ(w16auto::messageBoxes()[0].type, (unsigned)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
}

// ---- Short files and other names ---------------------------------------------------------------

// A file of 1 to 6 bytes starting with 0xFE is no BSAVE header: the missing
// bytes are not taken for zeros.
TEST_F(ViewerKinds, ShortFileStartingWithTheIdentificationByteAsks) {
    for (size_t length = 1; length <= 6; length++) {
        SCOPED_TRACE(length);
        Bytes file(length, 0);
        file[0] = 0xFE;
        writeFile(path("SHORT.SC8"), file);
        w16auto::autoAnswerMessageBoxes(IDNO);
        EXPECT_FALSE(start("SHORT.SC8").loaded);
        EXPECT_EQ(w16auto::messageBoxes().size(), 1u);
        w16auto::clearMessageBoxes();
    }
}

struct NameCase {
    const char* name;
    const char* file;
    INT screenMode;
    bool paletteEditable;
};
PRINT_CASE_BY_NAME(NameCase)

class ViewerNames : public ViewerKinds, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ViewerNames, GiveTheirModeWithoutAMessage) {
    const NameCase& c = GetParam();
    writeFile(path(c.file), bsave(patternBody(0xD400)));
    Seen seen = start(c.file);
    EXPECT_TRUE(seen.loaded);
    EXPECT_EQ(seen.screenMode, c.screenMode);
    EXPECT_EQ(seen.paletteEditable, c.paletteEditable);
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerNames,
                         ::testing::Values(NameCase{"S12", "P.S12", 12, false},
                                           NameCase{"LowerS12", "p.s12", 12, false},
                                           NameCase{"Yjk", "P.YJK", 12, false}, NameCase{"Sca", "P.SCA", 10, true},
                                           NameCase{"S10", "P.S10", 10, true}, NameCase{"Sra", "P.SRA", 10, true},
                                           NameCase{"Scb", "P.SCB", 11, true}, NameCase{"S11", "P.S11", 11, true}),
                         caseName);

// ---- Interlaced pairs and 192-line dumps -------------------------------------------------------

// A field whose line y holds byte (y * 5 + x + shift) & 0xFF at byte x.
Bytes fieldBody(size_t lineBytes, size_t size, int shift) {
    Bytes body(size, 0);
    for (size_t n = 0; n < 212 * lineBytes && n < size; n++) {
        body[n] = (uint8_t)((n / lineBytes) * 5 + n % lineBytes + (size_t)shift);
    }
    return body;
}

// The DIB row (bottom-up) of a 512-wide 4-bit picture at height h showing
// frame line `line`, its bytes as they should be.
Bytes shownRow(const Bytes& bits, UINT height, int line) {
    size_t row = height - 1 - (size_t)line;  // at 424 rows each frame line is one row
    return slice(bits, row * 256, 256);
}

struct PairCase {
    const char* name;
    const char* opened;
    const char* first;
    const char* second;
    INT screenMode;
    size_t lineBytes;
    size_t secondPage;
};
PRINT_CASE_BY_NAME(PairCase)

class ViewerPairs : public ViewerKinds, public ::testing::WithParamInterface<PairCase> {};

// Even lines from the first field, odd lines from the second, every line
// once in a 512 x 424 bitmap; SCREEN 5 pixels are doubled to fill it.
TEST_P(ViewerPairs, ShowBothFieldsLineByLine) {
    const PairCase& c = GetParam();
    const size_t size = c.lineBytes == 128 ? 0x7700 : 0xFAA0;
    const Bytes first = fieldBody(c.lineBytes, size, 0), second = fieldBody(c.lineBytes, size, 100);
    writeFile(path(c.first), bsave(first));
    writeFile(path(c.second), bsave(second));
    writeSettings(settingsFor(512, 424, 8));
    Seen seen = start(c.opened);
    ASSERT_TRUE(seen.loaded);
    EXPECT_EQ(seen.screenMode, c.screenMode | KVRLIB_LINES_424);
    const size_t fieldBytes = 212 * c.lineBytes;
    ASSERT_GE(seen.vram.size(), c.secondPage + fieldBytes);
    EXPECT_EQ(slice(seen.vram, 0, fieldBytes), slice(first, 0, fieldBytes));
    EXPECT_EQ(slice(seen.vram, c.secondPage, fieldBytes), slice(second, 0, fieldBytes));
    ASSERT_EQ(seen.bits.size(), 512u * 424 / 2);
    for (int line = 0; line < 424; line++) {
        SCOPED_TRACE(line);
        const Bytes& field = line % 2 ? second : first;
        Bytes expected = slice(field, (size_t)(line / 2) * c.lineBytes, c.lineBytes);
        if (c.lineBytes == 128) {  // SCREEN 5 at twice its width: pixel k in DIB columns 2k and 2k + 1
            Bytes doubled;
            for (uint8_t b : expected) {
                doubled.push_back((uint8_t)((b >> 4) * 0x11));
                doubled.push_back((uint8_t)((b & 15) * 0x11));
            }
            expected = doubled;
        }
        ASSERT_EQ(shownRow(seen.bits, 424, line), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, ViewerPairs,
                         ::testing::Values(PairCase{"Sc7", "P.SC7", "P.SC7", "P.S17", 7, 256, 0x10000},
                                           PairCase{"OpenedBySecondField", "P.S17", "P.SC7", "P.S17", 7, 256, 0x10000},
                                           PairCase{"Sc5", "P.SC5", "P.SC5", "P.S15", 5, 128, 0x8000},
                                           PairCase{"Sr5LowerCase", "p.sr5", "p.sr5", "p.s15", 5, 128, 0x8000},
                                           PairCase{"PagePair", "P.S51", "P.S50", "P.S51", 5, 128, 0x8000}),
                         caseName);

// A SCREEN 8 pair in 256 colours: DIB pixel i of frame line L shows colour
// byte i / 2 of line L / 2 of its field, whatever index the palette gives it.
TEST_F(ViewerKinds, Screen8PairShowsEachFieldsColours) {
    const Bytes first = fieldBody(256, 0xD400, 0), second = fieldBody(256, 0xD400, 77);
    writeFile(path("P.SC8"), bsave(first));
    writeFile(path("P.S18"), bsave(second));
    writeSettings(settingsFor(512, 424, 8));
    Seen seen = start("P.SC8");
    EXPECT_EQ(seen.screenMode, 8 | KVRLIB_LINES_424);
    ASSERT_EQ(seen.bits.size(), 512u * 424);
    for (int line = 0; line < 424; line += 7) {
        for (int i = 0; i < 512; i += 5) {
            BYTE v = (line % 2 ? second : first)[(size_t)(line / 2) * 256 + (size_t)(i / 2)];
            RGBQUAD c = seen.colours[seen.bits[(size_t)(423 - line) * 512 + (size_t)i]];
            ASSERT_EQ(c.rgbGreen, (v >> 5) * 255 / 7) << line << "," << i;
            ASSERT_EQ(c.rgbRed, ((v >> 2) & 7) * 255 / 7) << line << "," << i;
            ASSERT_EQ(c.rgbBlue, (v & 3) * 255 / 3) << line << "," << i;
        }
    }
}

// A second field of another length, or without a BSAVE header, is no pair.
TEST_F(ViewerKinds, MismatchedSecondFieldLeavesOnePicture) {
    writeFile(path("P.SC7"), bsave(fieldBody(256, 0xD400, 0)));
    writeFile(path("P.S17"), bsave(fieldBody(256, 0xD401, 0)));
    writeFile(path("Q.SC7"), bsave(fieldBody(256, 0xD400, 0)));
    Bytes headless = bsave(fieldBody(256, 0xD400, 0));
    headless[0] = 0;
    writeFile(path("Q.S17"), headless);
    for (const char* name : {"P.SC7", "Q.SC7"}) {
        SCOPED_TRACE(name);
        Seen seen = start(name);
        EXPECT_EQ(seen.screenMode, 7);
        EXPECT_EQ(seen.vram.size(), kVramSize);
    }
}

// A dump of exactly 192 lines fills the frame: its last line is the
// bitmap's bottom row, with no band of empty lines below it.
TEST_F(ViewerKinds, DumpOf192LinesFillsTheFrame) {
    writeFile(path("P.SC5"), bsave(fieldBody(128, 192 * 128, 0)));
    writeSettings(settingsFor(256, 424, 8));
    Seen seen = start("P.SC5");
    EXPECT_EQ(seen.screenMode, 5 | KVRLIB_LINES_192);
    ASSERT_EQ(seen.bits.size(), 256u * 424 / 2);
    for (UINT row = 0; row < 424; row++) {
        size_t line = (423 - row) * 191 / 423;
        ASSERT_EQ(slice(seen.bits, row * 128, 128), slice(fieldBody(128, 192 * 128, 0), line * 128, 128)) << row;
    }
}

// ---- Pattern modes --------------------------------------------------------------------------------

// What the test draws: pixel (x, y) has foreground ((x / 8) + y) & 15 and
// background (y / 8) & 15 in its 8-pixel row, and is set when (x + y) % 3 == 0.
uint8_t foreground(int x, int y) {
    return (uint8_t)(((x >> 3) + y) & 15);
}
uint8_t background(int y) {
    return (uint8_t)((y >> 3) & 15);
}
bool setAt(int x, int y) {
    return (x + y) % 3 == 0;
}
uint8_t drawnColour(int x, int y) {
    return setAt(x, y) ? foreground(x, y) : background(y);
}

// The SCREEN 2 tables that show it: every bank's names 0-255 in order.
Bytes screen2Dump() {
    Bytes vram(0x3800, 0);
    for (int y = 0; y < 192; y++) {
        for (int cx = 0; cx < 32; cx++) {
            int name = ((y >> 3) & 7) * 32 + cx;
            vram[0x1800 + (y >> 3) * 32 + cx] = (uint8_t)name;
            size_t at = (size_t)(y >> 6) * 0x800 + (size_t)name * 8 + (size_t)(y & 7);
            uint8_t bits = 0;
            for (int b = 0; b < 8; b++) {
                bits = (uint8_t)(bits | (setAt(cx * 8 + b, y) ? 0x80 >> b : 0));
            }
            vram[at] = bits;
            vram[0x2000 + at] = (uint8_t)(foreground(cx * 8, y) << 4 | background(y));
        }
    }
    return vram;
}

// The SCREEN 5 bitmap of a picture given pixel by pixel.
template <typename Pixel>
Bytes bitmapOf(Pixel pixel) {
    Bytes bitmap(192 * 128);
    for (int y = 0; y < 192; y++) {
        for (int x = 0; x < 256; x += 2) {
            bitmap[(size_t)y * 128 + (size_t)x / 2] = (uint8_t)(pixel(x, y) << 4 | pixel(x + 1, y));
        }
    }
    return bitmap;
}

// The MSX1 colours as levels (red, green, blue).
const int kMsx1Levels[16][3] = {{0, 0, 0}, {0, 0, 0}, {1, 5, 2}, {3, 6, 3}, {2, 2, 7}, {3, 3, 7}, {6, 2, 2}, {2, 6, 7},
                                {7, 2, 2}, {7, 3, 3}, {6, 5, 2}, {6, 6, 4}, {1, 4, 2}, {6, 2, 5}, {6, 6, 6}, {7, 7, 7}};

std::vector<WORD> msx1Palette() {
    std::vector<WORD> words;
    for (const int* l : kMsx1Levels) {
        words.push_back((WORD)(l[1] * 64 + l[0] * 8 + l[2]));
    }
    return words;
}

TEST_F(ViewerKinds, Screen2IsDrawnAsA192LineScreen5Picture) {
    writeFile(path("P.SC2"), bsave(screen2Dump()));
    Seen seen = start("P.SC2");
    EXPECT_EQ(seen.screenMode, 5 | KVRLIB_LINES_192);
    EXPECT_EQ(slice(seen.vram, 0, 192 * 128), bitmapOf(drawnColour));
    EXPECT_EQ(slice(seen.vram, 192 * 128, kVramSize - 192 * 128), Bytes(kVramSize - 192 * 128, 0));
    EXPECT_EQ(seen.palette, msx1Palette());
    EXPECT_TRUE(seen.paletteEditable);
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

struct PatternPaletteCase {
    const char* name;
    const char* file;
    size_t table;
    bool validTable;
    bool msx1;  // without a valid table: MSX1 colours, else the default palette
};
PRINT_CASE_BY_NAME(PatternPaletteCase)

class ViewerPatternPalette : public ViewerKinds, public ::testing::WithParamInterface<PatternPaletteCase> {};

// A valid table in the dump wins; an entry with a bit outside the levels
// makes the table invalid.
TEST_P(ViewerPatternPalette, TableWhenValidElseTheModesOwn) {
    const PatternPaletteCase& c = GetParam();
    const std::vector<WORD> table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 511};
    Bytes dump = screen2Dump();
    dump.resize(0x3800);
    Bytes entries = paletteEntries(table);
    if (!c.validTable) {
        entries[5] |= 0x08;
    }
    std::copy(entries.begin(), entries.end(), dump.begin() + (long)c.table);
    writeFile(path(c.file), bsave(dump));
    Seen seen = start(c.file);
    if (c.validTable) {
        EXPECT_EQ(seen.palette, table);
    } else if (c.msx1) {
        EXPECT_EQ(seen.palette, msx1Palette());
    } else {
        EXPECT_EQ(seen.palette, std::vector<WORD>(defaultPalette, defaultPalette + 16));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, ViewerPatternPalette,
                         ::testing::Values(PatternPaletteCase{"Sc2Table", "P.SC2", 0x1B80, true, false},
                                           PatternPaletteCase{"Sc2BadTable", "P.SC2", 0x1B80, false, true},
                                           PatternPaletteCase{"GrpTable", "P.GRP", 0x1B80, true, false},
                                           PatternPaletteCase{"Sc4Table", "P.SC4", 0x1B80, true, false},
                                           PatternPaletteCase{"Sc4NoTable", "P.SC4", 0x1B80, false, false},
                                           PatternPaletteCase{"Sc1Table", "P.SC1", 0x2020, true, false},
                                           PatternPaletteCase{"Sc3NoTable", "P.SC3", 0x2020, false, true}),
                         caseName);

// SCREEN 1: one colour byte for every eight characters; SCREEN 3: 4 x 4
// blocks, two to a pattern byte. Names run 0-255 and again.
TEST_F(ViewerKinds, Screen1And3AreDrawnFromTheirTables) {
    Bytes one(0x2020, 0), three(0x0B00, 0);
    for (int n = 0; n < 768; n++) {
        one[0x1800 + (size_t)n] = (uint8_t)n;
        three[0x0800 + (size_t)n] = (uint8_t)n;
    }
    for (int n = 0; n < 256 * 8; n++) {
        one[(size_t)n] = (uint8_t)(n * 37);
        three[(size_t)n] = (uint8_t)(n * 53 + 1);
    }
    for (int g = 0; g < 32; g++) {
        one[0x2000 + (size_t)g] = (uint8_t)(g * 7 + 0x30);
    }
    auto onePixel = [&](int x, int y) {
        int name = ((y >> 3) * 32 + (x >> 3)) & 255;
        bool set = (uint8_t)((name * 8 + (y & 7)) * 37) & (0x80 >> (x & 7));
        uint8_t colours = (uint8_t)((name / 8) * 7 + 0x30);
        return (uint8_t)(set ? colours >> 4 : colours & 15);
    };
    auto threePixel = [&](int x, int y) {
        int name = ((y >> 3) * 32 + (x >> 3)) & 255;
        uint8_t blocks = (uint8_t)((name * 8 + ((y / 8) % 4) * 2 + (y / 4) % 2) * 53 + 1);
        return (uint8_t)((x % 8) < 4 ? blocks >> 4 : blocks & 15);
    };
    writeFile(path("P.SC1"), bsave(one));
    writeFile(path("P.SC3"), bsave(three));
    EXPECT_EQ(slice(start("P.SC1").vram, 0, 192 * 128), bitmapOf(onePixel));
    EXPECT_EQ(slice(start("P.SC3").vram, 0, 192 * 128), bitmapOf(threePixel));
}

// ---- SCREEN 10 and 11 ---------------------------------------------------------------------------------

struct YjkPaletteCase {
    const char* name;
    const char* picture;
    const char* paletteFile;  // nullptr: none
    bool tableInDump;
    int expected;  // 0 the table, 1 the file, 2 the default
};
PRINT_CASE_BY_NAME(YjkPaletteCase)

class ViewerYjkPalette : public ViewerKinds, public ::testing::WithParamInterface<YjkPaletteCase> {};

TEST_P(ViewerYjkPalette, TakesFileThenTableAtFa80ThenDefault) {
    const YjkPaletteCase& c = GetParam();
    const std::vector<WORD> table = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<WORD> file = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115};
    Bytes body(0xFAA0, 0);
    if (c.tableInDump) {
        Bytes entries = paletteEntries(table);
        std::copy(entries.begin(), entries.end(), body.begin() + 0xFA80);
    }
    writeFile(path(c.picture), bsave(body));
    if (c.paletteFile) {
        writeFile(path(c.paletteFile), paletteEntries(file));
    }
    Seen seen = start(c.picture);
    const std::vector<WORD> expected[3] = {table, file, std::vector<WORD>(defaultPalette, defaultPalette + 16)};
    EXPECT_EQ(seen.palette, expected[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(Sources, ViewerYjkPalette,
                         ::testing::Values(YjkPaletteCase{"Table", "P.SCA", nullptr, true, 0},
                                           YjkPaletteCase{"PlaFile", "P.SCA", "P.PLA", true, 1},
                                           YjkPaletteCase{"Pl7File", "P.SCB", "P.PL7", true, 1},
                                           YjkPaletteCase{"Default", "P.SRA", nullptr, false, 2}),
                         caseName);

}  // namespace
}  // namespace vt

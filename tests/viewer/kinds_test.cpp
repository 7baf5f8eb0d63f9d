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
                                           PackedCase{"Srs", "P.SRS", 12, 0xD400}, PackedCase{"Sra", "P.SRA", 10, 0xD400},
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

INSTANTIATE_TEST_SUITE_P(
    Table, ViewerNames,
    ::testing::Values(NameCase{"S12", "P.S12", 12, false}, NameCase{"LowerS12", "p.s12", 12, false},
                      NameCase{"Yjk", "P.YJK", 12, false}, NameCase{"Sca", "P.SCA", 10, true},
                      NameCase{"S10", "P.S10", 10, true}, NameCase{"Sra", "P.SRA", 10, true},
                      NameCase{"Scb", "P.SCB", 11, true}, NameCase{"S11", "P.S11", 11, true}),
    caseName);

}  // namespace
}  // namespace vt

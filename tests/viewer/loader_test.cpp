// Picture loading end to end: the BSAVE header, the bytes that reach the
// VramImage, the screen mode from the extension and the palette sources.
#include "harness.h"

#include <cstring>
#include <filesystem>

namespace vt {
namespace {

// This is 65,534 bytes, two short of 64 KB. Longer files are expected to be cut here, and shorter
// ones to leave zeros up to it.
const size_t kVramSize = 0xFFFE;

// Copies the whole image while the handle is locked, so the result stays valid after the unlock
// and after the program closes. It has to run while vs.hVram is still allocated, which is why
// start() calls it from a step.
Bytes vramNow() {
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    Bytes copy(vram, vram + kVramSize);
    GlobalUnlock(vs.hVram);
    return copy;
}

std::vector<WORD> paletteNow() {
    return std::vector<WORD>(vs.palette, vs.palette + 16);
}

std::vector<WORD> defaults() {
    return std::vector<WORD>(defaultPalette, defaultPalette + 16);
}

// Builds 16 distinguishable colours by keeping the low nine bits of i * multiplier + offset. With
// 37 and 5 the sequence starts 5, 42, 79, and entry 14 wraps from 523 to 11.
std::vector<WORD> words(WORD multiplier, WORD offset) {
    std::vector<WORD> result;
    for (WORD i = 0; i < 16; i++) {
        result.push_back((WORD)((i * multiplier + offset) & 511));
    }
    return result;
}

// The two tables differ at every index, and neither holds a zero entry. A comparison therefore
// shows for each colour whether it came from the picture's own table or from the palette file.
const std::vector<WORD> kTable = words(37, 5);
const std::vector<WORD> kFile = words(53, 11);

// A body of `size` zero bytes with the palette table `table` at `address`.
Bytes bodyWithTable(size_t size, size_t address, const std::vector<WORD>& table) {
    // The body is not grown to fit, so address plus the 32 bytes of a 16-entry table must stay
    // within size. The screen 7 case fits exactly: 0xFA80 + 32 = 0xFAA0.
    Bytes body(size, 0);
    Bytes entries = paletteEntries(table);
    std::memcpy(body.data() + address, entries.data(), entries.size());
    return body;
}

// The count must not exceed the size of bytes, because the range is copied without a check.
Bytes firstBytes(const Bytes& bytes, size_t count) {
    return Bytes(bytes.begin(), bytes.begin() + (long)count);
}

// What the program holds once it waits with the picture of the command line.
struct Seen {
    // The starting values matter when the step in start() never runs: -99 and an empty vram then
    // fail the comparisons instead of passing for a real result.
    INT exitCode = -99;
    BOOL loaded = 0;
    INT screenMode = 0;
    Bytes vram;
    std::vector<WORD> palette;
    std::string title;
};

class LoadingTest : public ViewerTest {
protected:
    // Runs the program on one picture with two steps: the first copies the state into seen, the
    // second closes the main window. The order matters, because the picture, palette and title are
    // read from the live program. Message box answers have to be set before this call, since
    // loading happens inside it.
    Seen start(const std::string& name) {
        Seen seen;
        seen.exitCode = runOn(name, {[&] {
                                         seen.loaded = vs.pictureLoaded;
                                         seen.screenMode = vs.screenMode;
                                         seen.vram = vramNow();
                                         seen.palette = paletteNow();
                                         seen.title = mainTitle();
                                     },
                                     closeMain()});
        return seen;
    }
};

class ViewerLoader : public LoadingTest {};

TEST_F(ViewerLoader, SevenByteFileLeavesItsHeaderInVram) {
    // A header with no data behind it: start address 0, end address 0xD3FF stored low byte first.
    // Nothing overwrites these seven bytes, so they are expected at VRAM address 0.
    const Bytes file = {0xFE, 0x00, 0x00, 0xFF, 0xD3, 0x00, 0x00};
    writeFile(path("SEVEN.SC8"), file);
    Seen seen = start("SEVEN.SC8");
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_TRUE(seen.loaded);
    // An assertion rather than an expectation, because the iterator arithmetic below needs at
    // least seven bytes.
    ASSERT_EQ(seen.vram.size(), kVramSize);
    EXPECT_EQ(firstBytes(seen.vram, 7), file);
    EXPECT_EQ(Bytes(seen.vram.begin() + 7, seen.vram.end()), Bytes(kVramSize - 7, 0));
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

TEST_F(ViewerLoader, LongFileFillsTheImageAndTheRestIsIgnored) {
    // With its seven header bytes the file is 70,000 bytes long. The body has 69,993 bytes, so the
    // last 4,459 have no place in the image.
    const Bytes body = patternBody(70000 - 7);
    writeFile(path("LONG.SC8"), bsave(body));
    EXPECT_EQ(start("LONG.SC8").vram, firstBytes(body, kVramSize));
}

// A file too large for a 32-bit length still loads its first 65,534 bytes.
TEST_F(ViewerLoader, HugeFileLoadsTheImageFromItsStart) {
    const Bytes body = patternBody(100);
    writeFile(path("HUGE.SC8"), bsave(body));
    // 3 GiB is 3,221,225,472, above the signed 32-bit maximum of 2,147,483,647, so a length kept
    // in a signed LONG would turn negative. The extension reads as zeros, which is why the last
    // image byte is expected to be 0.
    std::filesystem::resize_file(path("HUGE.SC8"), 3ull << 30);  // sparse
    Seen seen = start("HUGE.SC8");
    EXPECT_TRUE(seen.loaded);
    EXPECT_EQ(firstBytes(seen.vram, body.size()), body);
    EXPECT_EQ(seen.vram[kVramSize - 1], 0);
}

TEST_F(ViewerLoader, ShortBodyOverwritesTheHeaderOnlyAsFarAsItReaches) {
    // The three data bytes replace FE 00 00 of the header. Its other four bytes, FF D3 00 00, stay
    // behind at addresses 3 to 6, and address 7 was never written.
    writeFile(path("TEN.SC8"), bsave({0x11, 0x22, 0x33}));
    EXPECT_EQ(firstBytes(start("TEN.SC8").vram, 8), (Bytes{0x11, 0x22, 0x33, 0xFF, 0xD3, 0x00, 0x00, 0x00}));
}

TEST_F(ViewerLoader, AnyEndAddressIsAcceptedWithoutAQuestion) {
    // The end address 0xFFD3 does not match a 100-byte body that starts at 0. Only a wrong start
    // address leads to the question tested below.
    writeFile(path("END.SC8"), bsave(patternBody(100), 0, 0xFFD3));
    EXPECT_TRUE(start("END.SC8").loaded);
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

struct ForcedCase {
    const char* name;
    // The button given to the question automatically, and below it whether a picture must be
    // present afterwards.
    int answer;
    bool loaded;
};
PRINT_CASE_BY_NAME(ForcedCase)

class ViewerForcedLoad : public LoadingTest, public ::testing::WithParamInterface<ForcedCase> {};

// A wrong start address asks, with No as the default; Yes loads the data at
// VRAM address 0 all the same, No leaves no picture and no other message.
TEST_P(ViewerForcedLoad, WrongStartAddressAsks) {
    const ForcedCase& c = GetParam();
    const Bytes body = patternBody(300);
    writeFile(path("ODD.SC8"), bsave(body, 0x8000));
    // Set before start(), because the question comes up while the picture is loading and the run
    // would otherwise have no answer for it.
    w16auto::autoAnswerMessageBoxes(c.answer);
    Seen seen = start("ODD.SC8");
    // Stops the test here when no box was shown, since the next line takes element 0. The exact
    // count also proves that answering No brings up no second message.
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    const w16auto::MessageBoxRecord& box = w16auto::messageBoxes()[0];
    EXPECT_EQ(box.text, std::string(SJ("正しいBLOAD/BSAVE形式画像データではありません。読み込みを強行しますか?")));
    EXPECT_EQ(box.caption, "Kelvaro");
    EXPECT_EQ(box.type, (unsigned)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    EXPECT_EQ(seen.loaded, c.loaded);
    if (c.loaded) {
        // The header names 0x8000, yet the body is expected from address 0.
        EXPECT_EQ(firstBytes(seen.vram, body.size()), body);
        EXPECT_EQ(seen.title, "Kelvaro - ODD.SC8");
    } else {
        EXPECT_EQ(seen.title, std::string(SJ("Kelvaro - (無題)")));
        // An empty spy means that no picture was converted for display after the refusal.
        EXPECT_TRUE(conversionSpy().indices.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ViewerForcedLoad,
                         ::testing::Values(ForcedCase{"Yes", IDYES, true}, ForcedCase{"No", IDNO, false}), caseName);

TEST_F(ViewerLoader, MissingFileIsReportedAndLeavesAnEmptyWindow) {
    w16auto::autoAnswerMessageBoxes(IDOK);
    Seen seen = start("MISSING.SC5");
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    const w16auto::MessageBoxRecord& box = w16auto::messageBoxes()[0];
    EXPECT_EQ(box.text, std::string(SJ("ファイル MISSING.SC5 が見つかりません。")));
    EXPECT_EQ(box.caption, "Kelvaro");
    EXPECT_EQ(box.type, (unsigned)(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(seen.loaded);
    EXPECT_EQ(seen.title, std::string(SJ("Kelvaro - (無題)")));
    EXPECT_TRUE(conversionSpy().indices.empty());
}

// A command line that cannot become a path gets the loader's message with
// its last component, and the window stays empty.
TEST_F(ViewerLoader, UnparsableCommandLineIsReportedByItsLastComponent) {
    // The name is 154 characters long. The full path is passed to the program, but the message
    // must show this last component alone.
    const std::string name = std::string(150, 'X') + ".SC5";
    w16auto::autoAnswerMessageBoxes(IDOK);
    // Starts as true so that the final check fails if the step never ran.
    BOOL loaded = 1;
    EXPECT_EQ(runViewer(path(name), {[&] { loaded = vs.pictureLoaded; }, closeMain()}), 0);
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    EXPECT_EQ(w16auto::messageBoxes()[0].text, std::string(SJ("ファイル ")) + name + SJ(" が見つかりません。"));
    EXPECT_FALSE(loaded);
}

TEST_F(ViewerLoader, CommandLineWithSpacesIsOneName) {
    writeFile(path("MY PIC.SC8"), bsave(patternBody(100)));
    // The title has to carry the whole name, which shows that the command line was not cut at the
    // space.
    EXPECT_EQ(start("MY PIC.SC8").title, "Kelvaro - MY PIC.SC8");
}

// Opens a good picture first and then a missing one from inside the running program. The failure
// must return -1, clear the loaded flag, reset the title and free the old bitmap, not keep the
// earlier picture on screen.
TEST_F(ViewerLoader, FailedLoadRemovesTheShownPicture) {
    writeFile(path("GOOD.SC8"), bsave(patternBody(0xD400)));
    w16auto::autoAnswerMessageBoxes(IDOK);
    // Each of these starts with a value the checks below reject, so a step that did not run cannot
    // pass.
    INT result = 0;
    BOOL loaded = 1;
    std::string title;
    int bitmaps = -1;
    uint32_t pixel = 0;
    EXPECT_EQ(runOn("GOOD.SC8", {[&] {
                                     result = openPicture("GONE.SC8");
                                     loaded = vs.pictureLoaded;
                                     title = mainTitle();
                                     bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP);
                                 },
                                 [&] { pixel = w16auto::clientPixel(vs.hwndMain, 10, 10); }, closeMain()}),
              0);
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(title, std::string(SJ("Kelvaro - (無題)")));
    EXPECT_EQ(bitmaps, 0);
    EXPECT_EQ(pixel, 0xFFFFFFu);  // the class background, the system window colour
}

// ---- The screen mode from the extension --------------------------------------------------

struct ExtensionCase {
    const char* name;
    const char* file;
    const char* paletteFile;  // written beside the picture when not null
    // The expected mode. Mode 8 is reached in two ways: silently for PIC, SC8 and SR8, and with a
    // message for a name whose extension is not recognised.
    INT screenMode;
    bool treatedAsScreen8;  // the information message is shown
};
PRINT_CASE_BY_NAME(ExtensionCase)

const ExtensionCase extensionCases[] = {
    {"UpperSc5", "PIC.SC5", "PIC.PL5", 5, false},
    {"MixedSc5", "PIC.Sc5", "PIC.PL5", 5, false},
    {"LowerSc5", "pic.sc5", "pic.pl5", 5, false},
    {"Sr5", "PIC.SR5", "PIC.PL5", 5, false},
    {"Sc6", "PIC.SC6", "PIC.PL6", 6, false},
    {"Sr6", "PIC.SR6", "PIC.PL6", 6, false},
    {"Sc7", "PIC.SC7", "PIC.PL7", 7, false},
    {"Sr7", "PIC.SR7", "PIC.PL7", 7, false},
    {"Pic", "PIC.PIC", nullptr, 8, false},
    {"Sc8", "PIC.SC8", nullptr, 8, false},
    {"Sr8", "PIC.SR8", nullptr, 8, false},
    {"Scc", "PIC.SCC", nullptr, 12, false},
    {"Srs", "PIC.SRS", nullptr, 12, false},
    {"OnlyTheLastExtension", "A.SC5.BAK", nullptr, 8, true},
    {"NoDot", "NODOT", nullptr, 8, true},
    {"DotFirst", ".SC5", nullptr, 8, true},  // the first character never counts as the dot
};

class ViewerExtension : public LoadingTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(ViewerExtension, ChoosesScreenModeAndPaletteFile) {
    const ExtensionCase& c = GetParam();
    // Sixteen zero bytes are enough, because the name alone decides the mode. They also end long
    // before any palette table, so the colours checked below can only come from the palette file.
    writeFile(path(c.file), bsave(Bytes(16, 0)));
    if (c.paletteFile) {
        writeFile(path(c.paletteFile), paletteEntries(kFile));
    }
    // Only the cases that fall back to screen 8 use this answer; the others must show no box at
    // all.
    w16auto::autoAnswerMessageBoxes(IDOK);
    Seen seen = start(c.file);
    EXPECT_EQ(seen.screenMode, c.screenMode);
    if (c.paletteFile) {
        EXPECT_EQ(seen.palette, kFile);
    }
    if (c.treatedAsScreen8) {
        ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
        const w16auto::MessageBoxRecord& box = w16auto::messageBoxes()[0];
        EXPECT_EQ(box.text, std::string(SJ("SCREEN 8の画像データとして扱います。")));
        EXPECT_EQ(box.caption, "Kelvaro");
        EXPECT_EQ(box.type, (unsigned)(MB_OK | MB_ICONINFORMATION));
    } else {
        EXPECT_TRUE(w16auto::messageBoxes().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerExtension, ::testing::ValuesIn(extensionCases), caseName);

// ---- Where the 16 colours come from ---------------------------------------------------------

struct PaletteCase {
    const char* name;
    const char* picture;
    Bytes body;
    Bytes paletteFile;  // empty: none
    std::vector<WORD> expected;
};
PRINT_CASE_BY_NAME(PaletteCase)

std::vector<WORD> mixed(size_t fromFile) {
    // Starts from the picture's table and replaces the first fromFile entries, at most 16. For
    // example, mixed(5) gives 11, 64, 117, 170, 223 from the file and then 190 onwards from the
    // table.
    std::vector<WORD> result = kTable;
    std::copy(kFile.begin(), kFile.begin() + (long)fromFile, result.begin());
    return result;
}

// Builds 20 entries, 40 bytes in all, and cuts them to the wanted length, which must not exceed
// 40. The four extra entries are not zero, so they would be noticed if they were copied past the
// 16 colours.
Bytes fileEntries(size_t bytes) {
    Bytes entries = paletteEntries(words(53, 11));
    Bytes extra = paletteEntries({7, 7, 7, 7});
    entries.insert(entries.end(), extra.begin(), extra.end());
    return firstBytes(entries, bytes);
}

// Covers each source and its limits. Ten bytes of palette file replace five colours and leave
// eleven from the table. A table of zeros counts as absent and gives the defaults, as does a body
// of 0x7600 bytes, which ends before 0x7680; its table at 0x7500 must not be picked up.
std::vector<PaletteCase> paletteCases() {
    return {
        {"OwnTable", "P.SC5", bodyWithTable(0x7700, 0x7680, kTable), {}, kTable},
        {"TenBytePaletteFile", "P.SC5", bodyWithTable(0x7700, 0x7680, kTable), fileEntries(10), mixed(5)},
        {"FortyBytePaletteFile", "P.SC5", bodyWithTable(0x7700, 0x7680, kTable), fileEntries(40), kFile},
        {"AllZeroTable", "P.SC5", Bytes(0x7700, 0), {}, defaults()},
        {"FileEndsBeforeTable", "P.SC5", bodyWithTable(0x7600, 0x7500, kTable), {}, defaults()},
        {"ScreenSixTable", "P.SC6", bodyWithTable(0x7700, 0x7680, kTable), {}, kTable},
        {"ScreenSevenTable", "P.SC7", bodyWithTable(0xFAA0, 0xFA80, kTable), fileEntries(10), mixed(5)},
    };
}

class ViewerPalette : public LoadingTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(ViewerPalette, TakesFileThenTableThenDefault) {
    const PaletteCase& c = GetParam();
    writeFile(path(c.picture), bsave(c.body));
    if (!c.paletteFile.empty()) {
        // Turns P.SC5 into P.PL5 by keeping the first two characters and the mode digit at index
        // 4. Picture names in the cases must therefore have a one-letter base and a three-letter
        // extension.
        std::string paletteName = std::string(c.picture).substr(0, 2) + "PL" + c.picture[4];
        writeFile(path(paletteName), c.paletteFile);
    }
    Seen seen = start(c.picture);
    EXPECT_EQ(seen.palette, c.expected);
    // Only the first 32 bytes of a palette file reach the table.
    long table = c.picture[4] == '7' ? 0xFA80 : 0x7680;
    // These eight bytes follow the 32-byte table and are zero in every case. A 40-byte palette
    // file copied whole would leave its extra entries here.
    EXPECT_EQ(Bytes(seen.vram.begin() + table + 32, seen.vram.begin() + table + 40), Bytes(8, 0));
}

INSTANTIATE_TEST_SUITE_P(Sources, ViewerPalette, ::testing::ValuesIn(paletteCases()), caseName);

// A palette file too large for a 32-bit length still gives its first 32
// bytes and nothing beyond them.
TEST_F(ViewerLoader, HugePaletteFileGivesItsFirstThirtyTwoBytes) {
    writeFile(path("P.SC5"), bsave(bodyWithTable(0x7700, 0x7680, kTable)));
    writeFile(path("P.PL5"), fileEntries(40));
    // The file keeps its 40 real bytes at the front and grows with zeros to 3 GiB, so both the
    // length handling and the 32-byte limit are tested together.
    std::filesystem::resize_file(path("P.PL5"), 3ull << 30);  // sparse
    Seen seen = start("P.SC5");
    EXPECT_EQ(seen.palette, kFile);
    EXPECT_EQ(Bytes(seen.vram.begin() + 0x7680 + 32, seen.vram.begin() + 0x7680 + 40), Bytes(8, 0));
}

TEST_F(ViewerLoader, ScreenEightPictureKeepsThePalette) {
    writeFile(path("P.SC5"), bsave(bodyWithTable(0x7700, 0x7680, kTable)));
    // This body reaches past 0x7680, so a loader that looked for a table in mode 8 would find
    // picture data there and change the palette.
    writeFile(path("Q.SC8"), bsave(patternBody(0x7700)));
    std::vector<WORD> palette;
    INT screenMode = 0;
    EXPECT_EQ(runOn("P.SC5", {[&] {
                                  // Opened in the same run as P.SC5, because the palette to be
                                  // kept lives in the program's state.
                                  openPicture("Q.SC8");
                                  palette = paletteNow();
                                  screenMode = vs.screenMode;
                              },
                              closeMain()}),
              0);
    EXPECT_EQ(screenMode, 8);
    EXPECT_EQ(palette, kTable);
}

}  // namespace
}  // namespace vt

// Any bytes as the palette file of a SCREEN 5, 6 or 7 picture: the file's
// first 32 bytes replace the start of the VRAM palette table and nothing
// else, and the decoded palette is exactly what the table then holds (the
// default palette when every entry is black). The library then builds the
// conversion palette and every colour's swatch brush from it in both modes,
// as the palette dialog does, and leaves nothing alive.
//
// Input: byte 0 picks the screen (bits 0-1, 0-2), with bit 2 a picture that
// ends before its palette table, with bit 3 the names in lower case and the
// picture's extension ".sr?", with bit 4 no palette file at all; the rest is
// the palette file. tests/fuzz/fuzz_palette.dict holds typical entries.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzzsession.h"
#include "kvrlib.h"
#include "viewer.h"
#include "w16/session.h"

#define TABLE_BYTES 32
#define SHORT_PICTURE 0x04
#define OTHER_NAMES 0x08
#define NO_PALETTE_FILE 0x10
#define FILLER 0x11

static const char* const kNames[][3][2] = {
    {{"P.SC5", "P.PL5"}, {"P.SC6", "P.PL6"}, {"P.SC7", "P.PL7"}},
    {{"p.sr5", "p.pl5"}, {"p.sr6", "p.pl6"}, {"p.sr7", "p.pl7"}},
};

static bool besideATable(size_t address) {
    for (size_t table : {0x7680, 0xFA80})
        if (address + 1 >= table && address <= table + TABLE_BYTES) return true;
    return false;
}

// A dump that reaches past both palette tables (0x7680 and 0xFA80), or one
// that ends long before the first: pixels of every colour, and the same
// byte in and beside each table.
static std::vector<uint8_t> pictureBytes(bool reachesTable) {
    std::vector<uint8_t> file = {0xFE, 0, 0, 0xFF, 0xFF, 0, 0};
    size_t size = reachesTable ? 0xFB00 : 0x100;
    for (size_t address = 0; address < size; address++)
        file.push_back(besideATable(address) ? FILLER : (uint8_t)(address * 37 + (address >> 7)));
    return file;
}

static WORD decodeEntry(const uint8_t* entry) {
    return (WORD)((entry[1] & 7) * 64 + ((entry[0] >> 4) & 7) * 8 + (entry[0] & 7));
}

// The palette the loader must arrive at, from the table the picture gave and
// the bytes the palette file laid over it.
static void expectedPalette(bool reachesTable, const uint8_t* file, size_t size, WORD out[16]) {
    uint8_t table[TABLE_BYTES];
    std::memset(table, reachesTable ? FILLER : 0, sizeof table);
    std::memcpy(table, file, std::min(size, sizeof table));
    unsigned sum = 0;
    for (int i = 0; i < 16; i++) sum += out[i] = decodeEntry(table + 2 * i);
    if (sum == 0) std::memcpy(out, defaultPalette, 16 * sizeof(WORD));
}

static void checkVramAroundTable(bool reachesTable) {
    UINT base = vs.screenMode == 7 ? 0xFA80 : 0x7680;
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    uint8_t outside = reachesTable ? FILLER : 0;
    fuzzCheck(vram[base - 1] == outside && vram[base + TABLE_BYTES] == outside,
              "the palette file touches nothing beside the table");
    GlobalUnlock(vs.hVram);
}

// The conversion palette and the 16 swatch brushes, and a small conversion,
// in both modes.
static void makeSwatches(void) {
    auto& [logPalette, bmi] = fuzzLibraryBuffers();
    HDC dc = GetDC(HWND());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 136);
    for (INT mode : {4, 8}) {
        HPALETTE palette = KVRLIBMAKEPALETTE(dc, vs.palette, mode, vs.screenMode, 256, 212, &logPalette.log, &bmi.info);
        fuzzCheck((mode == 8) == (palette != HPALETTE()), "a palette exactly in 256-colour mode");
        for (INT colour = 0; colour < 16; colour++) {
            HBRUSH brush =
                KVRLIBMAKEBRUSH(dc, colour, vs.palette, &logPalette.log, palette, mode, vs.screenMode, block);
            fuzzCheck(brush != HBRUSH(), "every colour has a swatch");
            DeleteObject(brush);
        }
        if (palette) DeleteObject(palette);
        static const UINT kSize[2] = {32, 28};
        fuzzConvertLoaded(dc, mode, kSize);
    }
    GlobalFree(block);
    ReleaseDC(HWND(), dc);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzSessionStart();
    static const FuzzCounts start = fuzzCounts();
    const char* const* names = kNames[(data[0] & OTHER_NAMES) ? 1 : 0][(data[0] & 3) % 3];
    bool reachesTable = !(data[0] & SHORT_PICTURE);
    bool paletteFile = !(data[0] & NO_PALETTE_FILE);
    std::vector<uint8_t> picture = pictureBytes(reachesTable);
    std::string path = fuzzWriteFile(names[0], picture.data(), picture.size());
    std::string palettePath = paletteFile ? fuzzWriteFile(names[1], data + 1, size - 1) : "";
    fuzzCheck(fuzzChoosePicture(path), "the scratch folder has a DOS path");
    fuzzCheck(loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) == 0, "a BSAVE picture loads");
    WORD expected[16];
    expectedPalette(reachesTable, data + 1, paletteFile ? size - 1 : 0, expected);
    fuzzCheck(std::memcmp(vs.palette, expected, sizeof expected) == 0, "the palette is the table's");
    checkVramAroundTable(reachesTable);
    makeSwatches();
    fuzzCheck(fuzzCounts() == start, "nothing is left alive");
    unlink(path.c_str());
    if (paletteFile) unlink(palettePath.c_str());
    fuzzInputDone();
    return 0;
}

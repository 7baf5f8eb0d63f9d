// Any bytes as the palette file of a SCREEN 5, 6 or 7 picture: the file's
// first 32 bytes replace the start of the VRAM palette table and nothing
// else, and the decoded palette is exactly what the table then holds (the
// default palette when every entry is black).
//
// Input: byte 0 picks the screen (0-2) and, with bit 2, a picture that ends
// before its palette table; the rest is the palette file.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzzsession.h"
#include "viewer.h"
#include "w16/session.h"

#define TABLE_BYTES 32
#define SHORT_PICTURE 0x04
#define FILLER 0x11

static const char* const kNames[][2] = {{"P.SC5", "P.PL5"}, {"P.SC6", "P.PL6"}, {"P.SC7", "P.PL7"}};

// A dump that reaches past both palette tables (0x7680 and 0xFA80) with the
// same byte everywhere, or one that ends long before the first.
static std::vector<uint8_t> pictureBytes(bool reachesTable) {
    std::vector<uint8_t> file = {0xFE, 0, 0, 0xFF, 0xFF, 0, 0};
    file.resize(7 + (reachesTable ? 0xFB00 : 0x100), FILLER);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzSessionStart();
    const char* const* names = kNames[(data[0] & 3) % 3];
    bool reachesTable = !(data[0] & SHORT_PICTURE);
    std::vector<uint8_t> picture = pictureBytes(reachesTable);
    std::string path = fuzzWriteFile(names[0], picture.data(), picture.size());
    std::string palettePath = fuzzWriteFile(names[1], data + 1, size - 1);
    fuzzCheck(fuzzChoosePicture(path), "the scratch folder has a DOS path");
    fuzzCheck(loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) == 0, "a BSAVE picture loads");
    WORD expected[16];
    expectedPalette(reachesTable, data + 1, size - 1, expected);
    fuzzCheck(std::memcmp(vs.palette, expected, sizeof expected) == 0, "the palette is the table's");
    checkVramAroundTable(reachesTable);
    unlink(path.c_str());
    unlink(palettePath.c_str());
    return 0;
}

// Any bytes as a picture file (and its palette file) under any of the names
// the loader tells apart, loaded and then converted by the library in both
// modes, with no conversion run around it: the VramImage holds exactly the
// file's body with the palette file laid over its table, the palette is the
// one that table gives, and the library fills a header of the size asked for
// and writes only the bits it asks for. fuzz_session does the viewer's whole
// session work on the same inputs.
//
// Input: as pictureinput.h says.
#include <cstring>
#include <vector>

#include "fuzzsession.h"
#include "pictureinput.h"
#include "viewer.h"

#define VRAM_SIZE 0xFFFE
#define HEADER_SIZE 7
#define TABLE_BYTES 32

// Sizes far below the viewer's, which the library takes as well: they keep
// each input to a fraction of a millisecond; fuzz_session converts at the
// viewer's sizes.
static const UINT kSizes[][2] = {{40, 34}, {24, 20}, {16, 14}, {8, 2}};
static_assert(sizeof kSizes / sizeof kSizes[0] == 4, "the size is picked by two bits");

static bool hasPaletteTable(INT screenMode) {
    return screenMode >= 5 && screenMode <= 7;
}

// The header goes to VRAM 0-6 and the body over it from address 0, up to the
// end of the VramImage; a palette file replaces the start of the table.
static std::vector<BYTE> expectedVram(const PictureInput& input, INT screenMode) {
    std::vector<BYTE> vram(VRAM_SIZE, 0);
    size_t header = std::min(input.pictureSize, (size_t)HEADER_SIZE);
    std::memcpy(vram.data(), input.picture, header);
    std::memcpy(vram.data(), input.picture + header, std::min(input.pictureSize - header, (size_t)VRAM_SIZE));
    if (input.palette && hasPaletteTable(screenMode)) {
        size_t table = screenMode == 7 ? 0xFA80 : 0x7680;
        std::memcpy(vram.data() + table, input.palette, std::min(input.paletteSize, (size_t)TABLE_BYTES));
    }
    return vram;
}

// A compressed Graph Saurus file fills VRAM with what it unpacks to, not
// with its bytes.
static bool packed(const PictureInput& input) {
    return input.pictureSize >= HEADER_SIZE && input.picture[0] == 0xFD;
}

static void checkLoaded(const PictureInput& input, const WORD* paletteBefore) {
    INT base = baseScreenMode(vs.screenMode), lines = (INT)(vs.screenMode - base);
    fuzzCheck((base >= 5 && base <= 8) || base == 10 || base == 11 || base == 12, "a loaded picture has a screen mode");
    fuzzCheck(lines == 0 || lines == 0x100 || lines == 0x200, "and a frame of 212, 192 or 424 lines");
    if (packed(input)) return;
    std::vector<BYTE> expected = expectedVram(input, base);
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    fuzzCheck(std::memcmp(vram, expected.data(), VRAM_SIZE) == 0, "the VramImage holds the file's body");
    GlobalUnlock(vs.hVram);
    if (!hasPaletteTable(base)) {
        fuzzCheck(std::memcmp(vs.palette, paletteBefore, sizeof vs.palette) == 0, "no table, no new palette");
        return;
    }
    WORD expectedPalette[16];
    const BYTE* table = expected.data() + (base == 7 ? 0xFA80 : 0x7680);
    unsigned sum = 0;
    for (int i = 0; i < 16; i++) {
        const BYTE* entry = table + 2 * i;
        sum += expectedPalette[i] = (WORD)((entry[1] & 7) * 64 + ((entry[0] >> 4) & 7) * 8 + (entry[0] & 7));
    }
    if (sum == 0) std::memcpy(expectedPalette, defaultPalette, sizeof expectedPalette);
    fuzzCheck(std::memcmp(vs.palette, expectedPalette, sizeof expectedPalette) == 0, "the palette is the table's");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSessionStart(8);
    static const FuzzCounts start = fuzzCounts();
    PictureInput input;
    if (!fuzzWritePictureInput(data, size, input)) return 0;
    fuzzAnswerForcedLoad = (input.options & OPTION_DECLINE) ? IDNO : IDYES;
    fuzzCheck(fuzzChoosePicture(input.picturePath), "the scratch folder has a DOS path");
    WORD paletteBefore[16];
    std::memcpy(paletteBefore, vs.palette, sizeof paletteBefore);
    if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) == 0) {
        checkLoaded(input, paletteBefore);
        HDC dc = GetDC(HWND());
        for (INT mode : {4, 8}) fuzzConvertLoaded(dc, mode, kSizes[input.options & OPTION_SIZE]);
        ReleaseDC(HWND(), dc);
    }
    for (WORD word : vs.palette) fuzzCheck(word <= 511, "PaletteWords hold nine bits");
    fuzzCheck(fuzzCounts() == start, "loading and converting leave nothing alive");
    fuzzRemovePictureInput(input);
    fuzzInputDone();
    return 0;
}

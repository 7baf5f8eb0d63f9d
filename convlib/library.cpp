// KVRLIB's library frame: initialisation at load, the version, call counts and palette building.
#include <cstring>

#include "kvrlib.h"
#include "kvrprivate.h"
#include "w16/kernel.h"

namespace kvr {

PalIndexInfo palIndexHeader;
BYTE screen8Remap[256];
RemapHalves screen8RemapHalves;

namespace {

// The library's start-up routine: the data segment stays unlocked, as every
// library with a local heap leaves it.
INT libMain(HINSTANCE, WORD, WORD heapSize, LPSTR) {
    if (heapSize != 0) UnlockSegment((UINT)-1);
    return 1;
}

__attribute__((constructor)) void onLoad() {
    libMain(HINSTANCE(), 0, localHeapSize, nullptr);
}

void resetPalIndexHeader(UINT width, UINT height) {
    palIndexHeader.header = dibTemplate.header;
    palIndexHeader.header.biWidth = width;
    palIndexHeader.header.biHeight = height;
    palIndexHeader.header.biBitCount = 8;
    for (int i = 0; i < 256; ++i) palIndexHeader.indices[i] = (WORD)i;
}

void setPaletteColour(PALETTEENTRY* entries, RGBQUAD* colours, int i, BYTE red, BYTE green, BYTE blue) {
    entries[i] = {red, green, blue, PC_NOCOLLAPSE};
    colours[i].rgbRed = red;
    colours[i].rgbGreen = green;
    colours[i].rgbBlue = blue;
}

// The 16 picture colours into the palette entries and the colour table.
void writeWordColours(const WORD* palette, LOGPALETTE* logPalette, BITMAPINFO* bmi) {
    for (int i = 0; i < 16; ++i) {
        const WORD word = palette[i] & paletteWordMask;
        setPaletteColour(logPalette->palPalEntry, bmi->bmiColors, i, scaleLevel3(wordRed(word)),
                         scaleLevel3(wordGreen(word)), scaleLevel3(wordBlue(word)));
    }
}

void copyTemplate(BITMAPINFO* bmi, size_t bytes, UINT width, UINT height) {
    std::memcpy(bmi, &dibTemplate, bytes);
    bmi->bmiHeader.biWidth = width;
    bmi->bmiHeader.biHeight = height;
}

HPALETTE makeSixteenPalette(const WORD* palette, LOGPALETTE* logPalette, BITMAPINFO* bmi, UINT width, UINT height) {
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = 16;
    copyTemplate(bmi, sizeof(DibTemplate), width, height);
    writeWordColours(palette, logPalette, bmi);
    return CreatePalette(logPalette);
}

// Bit k of a byte, moved to bit to.
int bitAt(int byte, int k, int to) {
    return ((byte >> k) & 1) << to;
}

// Palette entry p: the levels read out of q = 255 - p, green from bits 7, 5, 2,
// red from 6, 4, 1 and blue from 3, 0, so entry 0 is white and entry 255 black.
void writeScreen8Colours(LOGPALETTE* logPalette, BITMAPINFO* bmi) {
    for (int p = 0; p < 256; ++p) {
        const int q = 255 - p;
        const int green = bitAt(q, 7, 2) | bitAt(q, 5, 1) | bitAt(q, 2, 0);
        const int red = bitAt(q, 6, 2) | bitAt(q, 4, 1) | bitAt(q, 1, 0);
        const int blue = bitAt(q, 3, 1) | bitAt(q, 0, 0);
        bmi->bmiColors[p].rgbReserved = 0;
        setPaletteColour(logPalette->palPalEntry, bmi->bmiColors, p, scaleLevel3(red), scaleLevel3(green),
                         scaleLevel2(blue));
    }
}

// The inverse of the palette order: colour byte g2 g1 g0 r2 r1 r0 b1 b0 becomes
// 255 - (g2 r2 g1 r1 b1 g0 r0 b0).
void fillScreen8Remap() {
    for (int v = 0; v < 256; ++v) {
        const int q = bitAt(v, 7, 7) | bitAt(v, 4, 6) | bitAt(v, 6, 5) | bitAt(v, 3, 4) | bitAt(v, 1, 3) |
                      bitAt(v, 5, 2) | bitAt(v, 2, 1) | bitAt(v, 0, 0);
        screen8Remap[v] = (BYTE)(255 - q);
    }
    // Each bit moves on its own and 255 - q clears what q sets: a byte's
    // value is the AND of those of its two nibbles alone.
    for (int n = 0; n < 16; ++n) {
        screen8RemapHalves.high[n] = screen8Remap[n << 4];
        screen8RemapHalves.low[n] = screen8Remap[n];
    }
}

HPALETTE makeScreen8Palette(LOGPALETTE* logPalette, BITMAPINFO* bmi, UINT width, UINT height) {
    logPalette->palVersion = 0x300;
    logPalette->palNumEntries = 256;
    copyTemplate(bmi, sizeof(BITMAPINFOHEADER), width, height);
    bmi->bmiHeader.biBitCount = 8;
    writeScreen8Colours(logPalette, bmi);
    fillScreen8Remap();
    return CreatePalette(logPalette);
}

}  // namespace

}  // namespace kvr

using namespace kvr;

LPCSTR KVRLIBGETVERSION(void) {
    return libVersion;
}

UINT KVRLIBGETCONVCALLS(UINT, UINT height, INT convMode, INT) {
    if (convMode == 4) return (UINT)((height + 1u) / 2u);
    return convMode == 8 ? height : 0;
}

HPALETTE KVRLIBMAKEPALETTE(HDC, const WORD* palette, INT convMode, INT screenMode, UINT width, UINT height,
                           LOGPALETTE* logPalette, BITMAPINFO* bmi) {
    resetPalIndexHeader(width, height);
    if (!bmi) return 0;
    if (convMode == 4) {
        copyTemplate(bmi, sizeof(DibTemplate), width, height);
        return 0;
    }
    if (convMode != 8 || !logPalette) return 0;
    const INT base = baseScreen(screenMode);
    if (isPaletteScreen(base))
        return palette ? makeSixteenPalette(palette, logPalette, bmi, width, height) : HPALETTE();
    if (isScreen8Palette(base)) return makeScreen8Palette(logPalette, bmi, width, height);
    return 0;
}

HPALETTE KVRLIBUPDATEPALETTE(HDC hdc, HPALETTE hPalette, const WORD* palette, INT convMode, INT screenMode,
                             LOGPALETTE* logPalette, BITMAPINFO* bmi) {
    if (convMode != 8 || !isPaletteScreen(baseScreen(screenMode)) || !palette || !logPalette || !bmi) return hPalette;
    writeWordColours(palette, logPalette, bmi);
    SetPaletteEntries(hPalette, 0, 16, logPalette->palPalEntry);
    SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
    return hPalette;
}

// The pattern modes SCREEN 1 to 4 drawn as a 256 x 192 SCREEN 5 bitmap: the
// name, pattern and colour tables of the dump read as the VDP reads them.
#include <cstring>

#include "picture/kinds.h"

#define DUMP_SIZE 0x4000
#define BITMAP_LINES 192
#define BITMAP_LINE_BYTES 128
#define PALETTE_SCREEN24 0x1B80
#define PALETTE_SCREEN13 0x2020

// The TMS9918 colours (its data book's RGB values) at the nearest of the
// eight levels; colour 12 is taken one green level down so that it stays
// apart from colour 2, as the two greens are on an MSX1.
static const WORD msx1Palette[16] = {
    0 * 64 + 0 * 8 + 0, 0 * 64 + 0 * 8 + 0, 5 * 64 + 1 * 8 + 2, 6 * 64 + 3 * 8 + 3,
    2 * 64 + 2 * 8 + 7, 3 * 64 + 3 * 8 + 7, 2 * 64 + 6 * 8 + 2, 6 * 64 + 2 * 8 + 7,
    2 * 64 + 7 * 8 + 2, 3 * 64 + 7 * 8 + 3, 5 * 64 + 6 * 8 + 2, 6 * 64 + 6 * 8 + 4,
    4 * 64 + 1 * 8 + 2, 2 * 64 + 6 * 8 + 5, 6 * 64 + 6 * 8 + 6, 7 * 64 + 7 * 8 + 7,
};
static_assert(sizeof msx1Palette / sizeof msx1Palette[0] == 16);

BOOL isPatternScreen(INT screenMode) {
    return screenMode >= 1 && screenMode <= 4;
}

// A set bit shows the high nibble of its colour byte, a clear bit the low one.
static BYTE patternColour(BYTE pattern, BYTE colours, INT x) {
    return (BYTE)((pattern >> (7 - (x & 7))) & 1 ? colours >> 4 : colours & 15);
}

// SCREEN 2 and 4: three banks of 64 lines, each with its own patterns and colours.
static BYTE screen2Pixel(const BYTE* d, INT x, INT y) {
    INT name = d[0x1800 + (y >> 3) * 32 + (x >> 3)];
    INT at = (y >> 6) * 0x800 + name * 8 + (y & 7);
    return patternColour(d[at], d[0x2000 + at], x);
}

// SCREEN 1: one colour byte for each eight character codes.
static BYTE screen1Pixel(const BYTE* d, INT x, INT y) {
    INT name = d[0x1800 + (y >> 3) * 32 + (x >> 3)];
    return patternColour(d[name * 8 + (y & 7)], d[0x2000 + name / 8], x);
}

// SCREEN 3: blocks of 4 x 4 pixels, a pattern byte holding two of them.
static BYTE screen3Pixel(const BYTE* d, INT x, INT y) {
    INT name = d[0x800 + (y >> 3) * 32 + (x >> 3)];
    BYTE blocks = d[name * 8 + ((y >> 2) & 7)];
    return (BYTE)(x & 4 ? blocks & 15 : blocks >> 4);
}

static BYTE pixelOf(INT screenMode, const BYTE* d, INT x, INT y) {
    switch (screenMode) {
    case 1: return screen1Pixel(d, x, y);
    case 3: return screen3Pixel(d, x, y);
    default: return screen2Pixel(d, x, y);
    }
}

// A table is the picture's own when no entry has a bit outside the levels
// and not every entry is black.
static BOOL validTable(const BYTE* table) {
    BOOL colour = FALSE;
    for (INT i = 0; i < 16; i++) {
        if ((table[2 * i] & 0x88) || (table[2 * i + 1] & 0xF8)) {
            return FALSE;
        }
        colour = colour || table[2 * i] || table[2 * i + 1];
    }
    return colour;
}

// The dump's table when it is valid; else what the mode shows by default:
// the MSX1's own colours for SCREEN 1 to 3, the MSX2 palette for SCREEN 4.
static void choosePalette(INT screenMode, const BYTE* d, WORD* palette) {
    const BYTE* table = d + (screenMode == 1 || screenMode == 3 ? PALETTE_SCREEN13 : PALETTE_SCREEN24);
    if (validTable(table)) {
        for (INT i = 0; i < 16; i++) {
            palette[i] = paletteWordOf(table + 2 * i);
        }
        return;
    }
    std::memcpy(palette, screenMode == 4 ? defaultPalette : msx1Palette, 16 * sizeof(WORD));
}

INT drawPatternScreen(INT screenMode, BYTE* vram, DWORD size, WORD* palette) {
    BYTE dump[DUMP_SIZE];
    std::memcpy(dump, vram, size < DUMP_SIZE ? size : DUMP_SIZE);
    if (size < DUMP_SIZE) {
        std::memset(dump + size, 0, DUMP_SIZE - size);
    }
    std::memset(vram, 0, size);
    for (INT y = 0; y < BITMAP_LINES; y++) {
        BYTE* line = vram + y * BITMAP_LINE_BYTES;
        for (INT x = 0; x < 256; x += 2) {
            line[x / 2] = (BYTE)(pixelOf(screenMode, dump, x, y) << 4 | pixelOf(screenMode, dump, x + 1, y));
        }
    }
    choosePalette(screenMode, dump, palette);
    return 5;
}

// KVRLIB exports: palette building, the conversion of a VRAM image into DIB rows, swatch brushes.
#pragma once

#include "w16/gdi.h"
#include "w16/types.h"

// Everything declared below is the interface libkvrlib.so exports.
#pragma GCC visibility push(default)

// ScreenMode values beyond 5, 6, 7, 8 and 12, passed where the ScreenMode
// goes so that the six exports keep their form: SCREEN 10 and 11 (YJK pixels
// mixed with palette colours), and in the bits above the mode a frame of
// other than 212 lines. KVRLIB_LINES_424 is an interlaced pair: even lines
// from VRAM 0, odd lines from the next page (0x8000 on for SCREEN 5 and 6,
// 0x10000 on for the others, which then need a VRAM image of 128 KB), the
// 256-pixel modes shown at twice their width.
#define KVRLIB_SCREEN10 10
#define KVRLIB_SCREEN11 11
#define KVRLIB_LINES_192 0x100
#define KVRLIB_LINES_424 0x200
#define KVRLIB_SCREEN_MASK 0xFF

extern "C" {

// The text "1.00"; the same pointer on every call.
LPCSTR KVRLIBGETVERSION(void);

// Number of KVRLIBCONVDIB calls a conversion takes: (height + 1) / 2 in
// ConversionMode 4, height in ConversionMode 8, 0 for any other mode.
UINT KVRLIBGETCONVCALLS(UINT width, UINT height, INT convMode, INT screenMode);

// Fills bmi (always) and logPalette (ConversionMode 8 only) for the coming
// conversion; returns the new logical palette in ConversionMode 8, else 0.
HPALETTE KVRLIBMAKEPALETTE(HDC hdc, const WORD* palette, INT convMode, INT screenMode, UINT width, UINT height,
                           LOGPALETTE* logPalette, BITMAPINFO* bmi);

// Rewrites the 16 colours of a ConversionMode 8 palette of a SCREEN 5, 6 or 7
// picture in place and realizes it in hdc; returns hPalette.
HPALETTE KVRLIBUPDATEPALETTE(HDC hdc, HPALETTE hPalette, const WORD* palette, INT convMode, INT screenMode,
                             LOGPALETTE* logPalette, BITMAPINFO* bmi);

// Converts one slice (two DIB rows in ConversionMode 4, one in ConversionMode 8)
// and returns the error state for the next call; the last call puts the bits
// into bitmap.
DWORD KVRLIBCONVDIB(HDC hdc, const BYTE* vram, BITMAPINFO* bmi, BYTE* bits, const WORD* palette, UINT width,
                    UINT height, INT screenMode, INT convMode, UINT callIndex, DWORD state, HBITMAP bitmap,
                    HPALETTE hPalette);

// A brush showing palette[colourIndex] as the conversion shows it: a dither
// pattern built in swatchBlock (136 bytes) in ConversionMode 4, a solid brush
// in ConversionMode 8.
HBRUSH KVRLIBMAKEBRUSH(HDC hdc, INT colourIndex, const WORD* palette, LOGPALETTE* logPalette, HPALETTE hPalette,
                       INT convMode, INT screenMode, HGLOBAL swatchBlock);

}  // extern "C"

#pragma GCC visibility pop

// What the window system needs of the renderer: surfaces in the display's
// format, DCs drawing into them, and the system palette's change notices.
// Internal to w16; not part of the program's interface.
#pragma once

#include <cstdint>
#include <vector>

#include "w16/types.h"

struct W16Surface;

// A white surface in the display's format (24-bit, or 8/4-bit indices into
// the system palette), whose pixels are made on first use. A width or height
// of 0 is allowed (an empty client area); null when the size is negative or
// above 16384.
W16Surface* surfaceCreate(int width, int height);
void surfaceDestroy(W16Surface* surface);
// Whether the surface's pixels exist: a window's are made on first use (the
// first draw into it or read of it through a DC, or a host taking its frame).
bool surfaceHoldsPixels(const W16Surface* surface);
// Keeps the top-left contents; new areas are white.
void surfaceResize(W16Surface* surface, int width, int height);
int surfaceWidth(const W16Surface* surface);
int surfaceHeight(const W16Surface* surface);
// Converts a rectangle (surface coordinates, clipped to the surface) to
// 0x00RRGGBB pixels through the current system palette, for presenting.
void surfaceReadRgb(const W16Surface* surface, const RECT& rect, uint32_t* out, int outStride);
// The surface's own pixels as 0x00RRGGBB rows `*stride` pixels apart, when the
// display keeps them that way (24-bit); null on the palette displays, whose
// surfaces hold indices (and when memory is short). Valid until the surface
// is resized or destroyed.
const uint32_t* surfaceRgbPixels(W16Surface* surface, int* stride);
// Moves the pixels of `area` by (dx, dy) inside the surface, clipped to `area`.
void surfaceScroll(W16Surface* surface, const RECT& area, int dx, int dy);

// A DC over a surface: logical (0, 0) is `origin` in surface coordinates and
// drawing is clipped to `clip` (surface coordinates). `owner` is the window
// the DC belongs to (its handle value), reported with palette changes.
HDC gdiCreateSurfaceDC(W16Surface* surface, POINT origin, const RECT& clip, WORD owner);
// Changes origin and clip of an existing surface DC (after a window moved).
void gdiSetSurfaceDCArea(HDC dc, POINT origin, const RECT& clip);
// Whether anything drew through a surface DC (or read its pixels) since it
// was made: one that only served, say, to realize a palette changed nothing
// that has to reach the screen.
bool gdiSurfaceDCTouched(HDC dc);
// Frees a DC made by gdiCreateSurfaceDC; its selected objects return to the
// stock ones and are not deleted. Tells gdiSurfaceDCTouched's answer.
bool gdiReleaseSurfaceDC(HDC dc);

// Called after a RealizePalette changed the system palette (8-bit display):
// `owner` is the window of the DC that realized. The window system posts
// WM_PALETTECHANGED and presents every surface again.
typedef void (*GdiPaletteChangedHook)(WORD owner);
void gdiSetPaletteChangedHook(GdiPaletteChangedHook hook);
// Whether a palette selected without forcing the background is realized in
// the foreground for the DC of window `owner` (0 for memory DCs and
// information contexts): the window system answers true for the active
// window and its children. Without a query every such realization is in the
// foreground.
typedef bool (*GdiForegroundQuery)(WORD owner);
void gdiSetForegroundQuery(GdiForegroundQuery query);

// The surface behind a device-dependent bitmap (clipboard, caret), or null.
W16Surface* gdiSurfaceOfBitmap(HBITMAP bitmap);
// A rectangle of a surface as an RGB PNG (clipboard images, test pictures);
// false when the rectangle is empty or encoding failed.
bool surfaceEncodePng(const W16Surface* surface, const RECT& rect, std::vector<uint8_t>& png);
bool surfaceWritePng(const W16Surface* surface, const RECT& rect, const char* pathUtf8);

// The desktop's size in pixels, reported as HORZRES and VERTRES (1024 x 768
// until the window system sets it).
void gdiSetScreenSize(int width, int height);

// Tests: switch the display to 24, 8 or 4 bits and reset the system palette.
// Only while no surface, bitmap or DC of the old depth is alive.
void gdiResetDisplay(int bits);

// The session ended: the system palette, the hooks and the screen size start
// afresh. The depth stays, as it is the process's setting.
void gdiEndSession(void);

// Monochrome cursors and icons drawn in software (hosts that cannot invert).
// Pixels of a 32 x 32 picture; see w16/resource.h for the text form. Icon
// digits are the 16 colours in the IBM VGA order: 0 black, 1 navy, 2 green,
// 3 teal, 4 maroon, 5 purple, 6 olive, 7 silver, 8 grey, 9 blue, A lime,
// B aqua, C red, D fuchsia, E yellow, F white (Windows' values, 128 and 255).
void gdiDrawPicture(HDC dc, int x, int y, const char* const* rows, bool cursor);

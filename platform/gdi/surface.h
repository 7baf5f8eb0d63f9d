// What the window system needs of the renderer: surfaces in the display's
// format, DCs drawing into them, and the system palette's change notices.
// Internal to w16; not part of the program's interface.
#pragma once

#include <cstdint>

#include "w16/types.h"

struct W16Surface;

// A surface in the display's format (24-bit, or 8/4-bit indices into the
// system palette), cleared to white.
W16Surface* surfaceCreate(int width, int height);
void surfaceDestroy(W16Surface* surface);
// Keeps the top-left contents; new areas are white.
void surfaceResize(W16Surface* surface, int width, int height);
int surfaceWidth(const W16Surface* surface);
int surfaceHeight(const W16Surface* surface);
// Converts a rectangle (surface coordinates, clipped to the surface) to
// 0x00RRGGBB pixels through the current system palette, for presenting.
void surfaceReadRgb(const W16Surface* surface, const RECT& rect, uint32_t* out, int outStride);
// Moves the pixels of `area` by (dx, dy) inside the surface, clipped to `area`.
void surfaceScroll(W16Surface* surface, const RECT& area, int dx, int dy);

// A DC over a surface: logical (0, 0) is `origin` in surface coordinates and
// drawing is clipped to `clip` (surface coordinates). `owner` is the window
// the DC belongs to (its handle value), reported with palette changes.
HDC gdiCreateSurfaceDC(W16Surface* surface, POINT origin, const RECT& clip, WORD owner);
// Changes origin and clip of an existing surface DC (after a window moved).
void gdiSetSurfaceDCArea(HDC dc, POINT origin, const RECT& clip);
// Frees a DC made by gdiCreateSurfaceDC; its selected objects return to the
// stock ones and are not deleted.
void gdiReleaseSurfaceDC(HDC dc);
W16Surface* gdiSurfaceOfDC(HDC dc);

// Called after a RealizePalette changed the system palette (8-bit display):
// `owner` is the window of the DC that realized. The window system posts
// WM_PALETTECHANGED and presents every surface again.
typedef void (*GdiPaletteChangedHook)(WORD owner);
void gdiSetPaletteChangedHook(GdiPaletteChangedHook hook);

// Monochrome cursors and icons drawn in software (hosts that cannot invert).
// Pixels of a 32 x 32 picture; see w16/resource.h for the text form.
void gdiDrawPicture(HDC dc, int x, int y, const char* const* rows, bool cursor);

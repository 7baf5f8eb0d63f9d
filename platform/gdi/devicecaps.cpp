// GetDeviceCaps: what the display device reports, for any DC on it.
#include "gdi/gdi_private.h"

// Answers capability queries from constants, the screen size and the colour depth: GetDeviceCaps
// settles the geometry itself and passes every other index to paletteCaps, where an unknown one
// ends as 0.
static INT paletteCaps(INT index, int bits) {
    bool palette = bits == 8;
    switch (index) {
    case NUMCOLORS: return bits == 24 ? -1 : (INT)(palette ? 20 : 16);
    case NUMPENS: return bits == 24 ? -1 : (INT)(palette ? 20 : 16);
    case NUMBRUSHES: return -1;
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return bits == 4 ? 0 : 24;
    case RASTERCAPS: return (INT)(RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | (palette ? RC_PALETTE : 0));
    default: return 0;
    }
}

// A 96-dpi screen; the 16-colour device packs its 4 bits into one plane.
INT GetDeviceCaps(HDC handle, INT index) {
    if (!dcOf(handle)) return 0;
    switch (index) {
    case DRIVERVERSION: return 0x030A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 dpi are pixels * 25.4 / 96, scaled by ten to stay in integers: 1024 pixels
    // give 260096 / 960 = 270.
    case HORZSIZE: return (INT)(screenWidth() * 254 / 960);
    case VERTSIZE: return (INT)(screenHeight() * 254 / 960);
    case HORZRES: return (INT)screenWidth();
    case VERTRES: return (INT)screenHeight();
    case BITSPIXEL: return (INT)W16DisplayBits();
    case PLANES: return 1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    // The diagonal of a 36 by 36 step: 36 * 1.414, rounded.
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return paletteCaps(index, W16DisplayBits());
    }
}

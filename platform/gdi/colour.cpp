// What a COLORREF means in a DC: plain RGB colours go to the nearest static
// colour of the device, PALETTEINDEX and PALETTERGB through the DC's palette.
#include "gdi/gdi_private.h"

// Turns a COLORREF into an RGB value or a device pel for one DC. On an Index8 surface, dcPel takes
// any colour with a nonzero top byte through dcPalette to a system index. Everything else goes
// through dcRgb and nearestStaticPel. GetNearestColor runs dcPel and converts the pel back, so it
// reports the colour drawing would really give.
PixelFormat dcFormat(DcObject* dc) {
    return dc->surface ? dc->surface->format : displayFormat();
}

PaletteObject* dcPalette(DcObject* dc) {
    PaletteObject* palette = gdiGet<PaletteObject>(dc->state.palette.value(), W16_OBJ_PALETTE);
    return palette ? palette : gdiGet<PaletteObject>(stockObject(DEFAULT_PALETTE).value(), W16_OBJ_PALETTE);
}

// On a tie the lowest index wins, and an empty palette gives 0.
static int nearestEntry(const PaletteObject* palette, uint32_t rgb) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < (int)palette->entries.size(); i++) {
        int distance = rgbDistance(paletteEntryRgb(palette, i), rgb);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

uint32_t dcRgb(DcObject* dc, COLORREF colour) {
    if ((colour >> 24) == 1) {
        const PaletteObject* palette = dcPalette(dc);
        int index = (int)(colour & 0xFFFF);
        return index < (int)palette->entries.size() ? paletteEntryRgb(palette, index) : paletteEntryRgb(palette, 0);
    }
    return rgbOf(colour);
}

uint32_t dcPel(DcObject* dc, COLORREF colour) {
    PixelFormat format = dcFormat(dc);
    unsigned kind = colour >> 24;
    if (format != PixelFormat::Index8 || kind == 0) return nearestStaticPel(format, dcRgb(dc, colour));
    PaletteObject* palette = dcPalette(dc);
    // Kind 1 carries the entry number itself: 0x01000005 is entry 5, or entry 0 if the palette has
    // five entries or fewer.
    int index = kind == 1 ? (int)(colour & 0xFFFF) : nearestEntry(palette, rgbOf(colour));
    return paletteSystemIndex(palette, index < (int)palette->entries.size() ? index : 0);
}

COLORREF GetNearestColor(HDC handle, COLORREF colour) {
    DcObject* dc = dcOf(handle);
    if (!dc) return 0x80000000u;
    return colorrefOf(pelToRgb(dcFormat(dc), dcPel(dc, colour)));
}

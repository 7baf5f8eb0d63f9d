// Logical palettes and their realization into the 8-bit system palette:
// 20 static colours, foreground realization taking free entries (always for
// PC_NOCOLLAPSE), background realization taking what is left, UpdateColors.
#include <cstring>

#include "gdi/gdi_private.h"
#include "kernel/faultpoints.h"

static PaletteObject* paletteOf(HPALETTE handle) {
    return gdiGet<PaletteObject>(handle.value(), W16_OBJ_PALETTE);
}

uint32_t paletteEntryRgb(const PaletteObject* palette, int index) {
    const PALETTEENTRY& e = palette->entries[(size_t)index];
    return (uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue;
}

// Entries already taken in the system palette (static or realized), for
// matching colours.
static int nearestTaken(uint32_t rgb, bool exactOnly) {
    const uint32_t* system = systemPaletteRgb();
    int best = -1, bestDistance = 1 << 30;
    for (int i = 0; i < 256; i++) {
        if (systemPaletteIsFree(i)) continue;
        int d = rgbDistance(system[i], rgb);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return exactOnly && bestDistance != 0 ? -1 : best;
}

// A palette never realized shows the nearest colours the screen has now.
uint8_t paletteSystemIndex(PaletteObject* palette, int index) {
    if (palette->realized && index < (int)palette->map.size()) return palette->map[(size_t)index];
    return (uint8_t)nearestTaken(paletteEntryRgb(palette, index), false);
}

HPALETTE CreatePalette(const LOGPALETTE* log) {
    if (faultInjected(W16_FAULT_CREATEPALETTE)) return 0;
    if (!log || log->palVersion != 0x300 || log->palNumEntries == 0 || log->palNumEntries > 256) return 0;
    PaletteObject* palette = new PaletteObject;
    palette->entries.assign(log->palPalEntry, log->palPalEntry + log->palNumEntries);
    return HPALETTE(gdiAddObject(palette, W16_OBJ_PALETTE));
}

UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* palette = paletteOf(handle);
    if (!palette || palette->stock || !entries || start >= palette->entries.size()) return 0;
    UINT n = (UINT)std::min<size_t>(count, palette->entries.size() - start);
    std::memcpy(&palette->entries[start], entries, n * sizeof(PALETTEENTRY));
    return n;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* entries) {
    PaletteObject* palette = paletteOf(handle);
    if (!palette) return 0;
    if (!entries) return (UINT)palette->entries.size();
    if (start >= palette->entries.size()) return 0;
    UINT n = (UINT)std::min<size_t>(count, palette->entries.size() - start);
    std::memcpy(entries, &palette->entries[start], n * sizeof(PALETTEENTRY));
    return n;
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL background) {
    DcObject* dc = dcOf(handle);
    if (!dc || !paletteOf(palette)) return 0;
    HPALETTE old = dc->state.palette;
    selectInto(dc->state.palette, palette);
    dc->state.paletteBackground = background != 0;
    return old;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF colour) {
    PaletteObject* palette = paletteOf(handle);
    if (!palette) return 0;
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < (int)palette->entries.size(); i++) {
        int d = rgbDistance(paletteEntryRgb(palette, i), rgbOf(colour));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return (UINT)best;
}

UINT GetSystemPaletteEntries(HDC handle, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!dcOf(handle) || W16DisplayBits() != 8) return 0;
    if (!entries) return 256;
    if (start >= 256) return 0;
    UINT n = (UINT)std::min<int>(count, 256 - start);
    const uint32_t* system = systemPaletteRgb();
    for (UINT i = 0; i < n; i++) {
        uint32_t c = system[start + i];
        entries[i] = PALETTEENTRY{(BYTE)(c >> 16), (BYTE)(c >> 8), (BYTE)c, 0};
    }
    return n;
}

// ---- Realization ----------------------------------------------------------------------
static int lowestFree() {
    for (int i = 10; i < 246; i++)
        if (systemPaletteIsFree(i)) return i;
    return -1;
}

// PC_EXPLICIT names a system index in its low word; PC_NOCOLLAPSE and
// PC_RESERVED always take a free entry while there is one; other colours
// first share an entry that already has exactly their colour.
static uint8_t realizeEntry(const PALETTEENTRY& e, uint32_t rgb) {
    if (e.peFlags & PC_EXPLICIT) return e.peRed;
    if (!(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED))) {
        int same = nearestTaken(rgb, true);
        if (same >= 0) return (uint8_t)same;
    }
    int free = lowestFree();
    if (free < 0) return (uint8_t)nearestTaken(rgb, false);
    systemPaletteSet(free, rgb);
    systemPaletteClaim(free);
    return (uint8_t)free;
}

static int realizeInto(PaletteObject* palette, bool foreground) {
    if (foreground) systemPaletteResetFree();
    std::vector<uint8_t> map(palette->entries.size());
    for (size_t i = 0; i < map.size(); i++)
        map[i] = realizeEntry(palette->entries[i], paletteEntryRgb(palette, (int)i));
    int changed = 0;
    for (size_t i = 0; i < map.size(); i++)
        if (!palette->realized || i >= palette->map.size() || palette->map[i] != map[i]) changed++;
    palette->oldMap = palette->realized ? palette->map : map;
    palette->map = map;
    palette->realized = true;
    return changed;
}

// The count is how many entries now map to other system entries than at the
// previous realization; a change of the system palette's colours is reported
// to the window system even when the count is 0 (SetPaletteEntries on a
// palette that keeps its entries recolours what is shown).
UINT RealizePalette(HDC handle) {
    DcObject* dc = dcOf(handle);
    if (!dc) return GDI_ERROR;
    PaletteObject* palette = dcPalette(dc);
    if (W16DisplayBits() != 8 || palette->stock) return 0;
    uint32_t before[256];
    std::memcpy(before, systemPaletteRgb(), sizeof before);
    bool foreground = !dc->state.paletteBackground && realizesInForeground(dc->owner);
    int changed = realizeInto(palette, foreground);
    if (std::memcmp(before, systemPaletteRgb(), sizeof before) != 0) notifyPaletteChanged(dc->owner);
    return (UINT)changed;
}

// Pixels drawn through the palette's previous mapping are moved to its
// current one: cheap, and lossy when repeated, as on Windows.
INT UpdateColors(HDC handle) {
    DcObject* dc = dcOf(handle);
    if (!dc) return 0;
    PaletteObject* palette = dcPalette(dc);
    if (!dc->surface || dc->surface->format != PixelFormat::Index8 || !palette->realized) return 1;
    dc->touched = true;
    if (dc->surface->whiteLater) return 1;  // white is a static colour, which no mapping moves
    uint8_t lut[256];
    for (int i = 0; i < 256; i++) lut[i] = (uint8_t)i;
    for (size_t k = 0; k < palette->map.size() && k < palette->oldMap.size(); k++)
        if (!isStaticIndex(palette->oldMap[k])) lut[palette->oldMap[k]] = palette->map[k];
    for (const RECT& r : dc->clip)
        for (int y = r.top; y < r.bottom; y++) {
            uint8_t* p = dc->surface->row(y);
            for (int x = r.left; x < r.right; x++) p[x] = lut[p[x]];
        }
    palette->oldMap = palette->map;
    return 1;
}

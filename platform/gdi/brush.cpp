// Brushes: solid, hatched, and 8 x 8 patterns from a bitmap or from a packed
// DIB in a global memory block.
#include "gdi/gdi_private.h"
#include "w16/kernel.h"

static HBRUSH addBrush(BrushObject* brush) {
    return HBRUSH(gdiAddObject(brush, W16_OBJ_BRUSH));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    BrushObject* brush = new BrushObject;
    brush->colour = colour;
    return addBrush(brush);
}

HBRUSH CreateHatchBrush(INT hatch, COLORREF colour) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    BrushObject* brush = new BrushObject;
    brush->style = BS_HATCHED;
    brush->colour = colour;
    brush->hatch = hatch;
    return addBrush(brush);
}

// Patterns use at most the top-left 8 x 8 pixels; smaller ones repeat.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    W16Surface* s = gdiSurfaceOfBitmap(bitmap);
    if (!s) return 0;
    BrushObject* brush = new BrushObject;
    brush->style = BS_PATTERN;
    BrushPattern& p = brush->pattern;
    p.width = std::min(s->width, 8);
    p.height = std::min(s->height, 8);
    p.mono = s->format == PixelFormat::Mono;
    uint32_t pels[8];
    for (int y = 0; y < p.height; y++) {
        surfaceLoadRow(s, 0, y, p.width, pels);
        for (int x = 0; x < p.width; x++)
            p.colours[y * 8 + x] = p.mono ? pels[x] : colorrefOf(pelToRgb(s->format, pels[x]));
    }
    return addBrush(brush);
}

// The pattern's colours: RGB from the DIB's table, or with DIB_PAL_COLORS
// indices into the palette of the DC the brush is drawn in.
static void dibPattern(const DibInfo& dib, const uint8_t* bits, UINT usage, BrushPattern* p) {
    p->width = std::min(dib.width, 8);
    p->height = std::min(dib.height, 8);
    for (int y = 0; y < p->height; y++) {
        const uint8_t* row = bits + (size_t)(dib.height - 1 - y) * dib.rowBytes;  // rows are bottom-up
        for (int x = 0; x < p->width; x++) {
            uint32_t v = dibPixel(dib, row, x);
            if (dib.bits <= 8 && v >= (uint32_t)dib.colours) v = 0;  // past a short table: its first colour
            COLORREF c;
            if (dib.bits == 24) {
                c = colorrefOf(v);
            } else if (usage == DIB_PAL_COLORS) {
                WORD index = (WORD)(dib.table[2 * v] | dib.table[2 * v + 1] << 8);
                c = PALETTEINDEX(index);
            } else {
                const uint8_t* q = dib.table + 4 * v;
                c = RGB(q[2], q[1], q[0]);
            }
            p->colours[y * 8 + x] = c;
        }
    }
}

// The block must hold the header, the colour table and every row.
static bool packedDibFits(DWORD blockSize, const DibInfo& dib) {
    size_t need = sizeof(BITMAPINFOHEADER) + dib.tableBytes + dib.rowBytes * (size_t)dib.height;
    return need <= blockSize;
}

HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage) {
    DWORD size = GlobalSize(packedDib);
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    const BITMAPINFO* info = (const BITMAPINFO*)GlobalLock(packedDib);
    if (!info) return 0;
    DibInfo dib;
    HBRUSH result = 0;
    if (dibParse(info, usage, &dib) && packedDibFits(size, dib)) {
        BrushObject* brush = new BrushObject;
        brush->style = BS_DIBPATTERN;
        brush->colour = usage;
        dibPattern(dib, dib.table + dib.tableBytes, usage, &brush->pattern);
        result = addBrush(brush);
    }
    GlobalUnlock(packedDib);
    return result;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* log) {
    if (!log) return 0;
    switch (log->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(log->lbColor);
    case BS_HATCHED: return CreateHatchBrush(log->lbHatch, log->lbColor);
    case BS_PATTERN: return CreatePatternBrush(HBITMAP((WORD)log->lbHatch));
    case BS_DIBPATTERN: return CreateDIBPatternBrush(HGLOBAL((WORD)log->lbHatch), (UINT)log->lbColor);
    case BS_NULL: {
        BrushObject* brush = new BrushObject;
        brush->style = BS_NULL;
        return addBrush(brush);
    }
    default: return 0;
    }
}

// The GDI object table: 16-bit handles for DCs, pens, brushes, fonts,
// bitmaps, palettes and regions, the stock objects, and the calls that work
// on any object (SelectObject, DeleteObject, GetObject, GetStockObject).
#include <cassert>
#include <cstring>

#include "common/handletable.h"
#include "gdi/gdi_private.h"

namespace {

// Handles are kHandleBase + slot, reused as late as possible.
constexpr WORD kHandleBase = 0x0010;
// With slots counted from 0, the last handle is 0x0010 + 0xFFEE = 0xFFFE, so the sum stays within
// a WORD.
constexpr size_t kMaxSlots = 0xFFFF - kHandleBase;
// Stock indices are used directly as positions in Table::stock, so the array must reach the
// highest one. An index that makeStock leaves unset reads back as handle 0.
constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;

// The table outlives sessions, so a handle of one session is never one of
// the next, and the stock objects are made once per process.
struct Table {
    HandleTable<std::unique_ptr<GdiObject>, kHandleBase, kMaxSlots> objects;
    int live[8] = {};  // per kind, stock and parked objects left out
    WORD stock[kStockCount] = {};
    WORD monoBitmap = 0;
    bool ready = false;
};
Table t;

void makeStock();

Table& table() {
    // The flag must be set before makeStock runs. Making a stock object goes through gdiAddObject,
    // which calls table() again, and with the flag still clear that would recurse without end.
    if (!t.ready) {
        t.ready = true;
        makeStock();
    }
    return t;
}

// gdiAddObject counts the object as live, so the count is taken back here. The stock flag is what
// makes DeleteObject and SetPaletteEntries refuse it later.
WORD addStock(GdiObject* object, int kind) {
    WORD handle = gdiAddObject(object, kind);
    object->stock = true;
    t.live[kind]--;
    return handle;
}

WORD stockBrush(int style, COLORREF colour) {
    BrushObject* brush = new BrushObject;
    brush->style = style;
    brush->colour = colour;
    return addStock(brush, W16_OBJ_BRUSH);
}

WORD stockPen(int style, COLORREF colour) {
    PenObject* pen = new PenObject;
    pen->style = style;
    pen->colour = colour;
    return addStock(pen, W16_OBJ_PEN);
}

// The default palette holds the 20 static colours in system order.
WORD stockPalette() {
    PaletteObject* palette = new PaletteObject;
    static const int kIndices[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255};
    for (int i : kIndices) {
        // The colour arrives as 0xRRGGBB and is split by shifts: 0x800000 gives peRed 128 and zero
        // for the other two. Positions and system indices part after the tenth entry, so palette
        // entry 10 maps to system index 246.
        uint32_t rgb = pelToRgb(PixelFormat::Index8, (uint32_t)i);
        palette->entries.push_back(PALETTEENTRY{(BYTE)(rgb >> 16), (BYTE)(rgb >> 8), (BYTE)rgb, 0});
        palette->map.push_back((uint8_t)i);
    }
    // RealizePalette returns early for stock palettes, so the mapping is completed here. With the
    // flag set, paletteSystemIndex reads the map instead of searching for the nearest colour.
    palette->realized = true;
    return addStock(palette, W16_OBJ_PALETTE);
}

void makeStock() {
    t.stock[WHITE_BRUSH] = stockBrush(BS_SOLID, RGB(255, 255, 255));
    t.stock[LTGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(192, 192, 192));
    t.stock[GRAY_BRUSH] = stockBrush(BS_SOLID, RGB(128, 128, 128));
    t.stock[DKGRAY_BRUSH] = stockBrush(BS_SOLID, RGB(64, 64, 64));
    t.stock[BLACK_BRUSH] = stockBrush(BS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_BRUSH] = stockBrush(BS_NULL, 0);
    t.stock[WHITE_PEN] = stockPen(PS_SOLID, RGB(255, 255, 255));
    t.stock[BLACK_PEN] = stockPen(PS_SOLID, RGB(0, 0, 0));
    t.stock[NULL_PEN] = stockPen(PS_NULL, 0);
    // Every stock font is the System font.
    WORD font = addStock(new FontObject, W16_OBJ_FONT);
    // The index of DEFAULT_PALETTE lies inside this range, so the loop puts the font handle there
    // too. The palette must be stored after the loop, or the font would take its place.
    for (int i = OEM_FIXED_FONT; i <= SYSTEM_FIXED_FONT; i++) t.stock[i] = font;
    t.stock[DEFAULT_PALETTE] = stockPalette();
    BitmapObject* mono = new BitmapObject;
    mono->surface = surfaceAllocate(PixelFormat::Mono, 1, 1);
    t.monoBitmap = addStock(mono, W16_OBJ_BITMAP);
}

}  // namespace

// Takes ownership of the object, so the caller must not delete it. The kind indexes the live
// counts and must be 1 to 7, as 0 means any kind in gdiObject. A full table shows as handle 0, and
// nothing is counted then.
WORD gdiAddObject(GdiObject* object, int kind) {
    // Makes the stock objects before the first ordinary one. While makeStock itself is running,
    // this call returns at once.
    table();
    object->kind = kind;
    WORD handle = t.objects.add(std::unique_ptr<GdiObject>(object));
    if (handle) t.live[kind]++;
    return handle;
}

// Looked up on every call that takes a handle. No handle names anything
// before the table is made (even the stock objects' come from it).
GdiObject* gdiObject(WORD handle, int kind) {
    GdiObject* object = t.objects.get(handle);
    // Kind 0 accepts any object. Callers that pass it must look at object->kind before casting to
    // a derived type.
    if (!object || (kind != 0 && object->kind != kind)) return nullptr;
    return object;
}

// A parked DC keeps its object and its handle but no longer counts as live. It has to come back
// through gdiUnparkDc, which restores the count.
void gdiParkDc(WORD handle) {
    assert(gdiObject(handle, W16_OBJ_DC) && gdiObject(handle, 0)->selected == 0);
    t.live[W16_OBJ_DC]--;
    t.objects.park(handle);
}

// The handle must be one that gdiParkDc put away. The DC comes back as the same object, with
// whatever state it was parked with.
DcObject* gdiUnparkDc(WORD handle) {
    std::unique_ptr<GdiObject>* slot = t.objects.unpark(handle);
    assert(slot);
    t.live[W16_OBJ_DC]++;
    return static_cast<DcObject*>(slot->get());
}

void gdiRemoveObject(WORD handle) {
    GdiObject* object = gdiObject(handle, 0);
    assert(object && !object->stock && object->selected == 0);
    // The kind has to be read before the remove, which ends the object's life.
    t.live[object->kind]--;
    t.objects.remove(handle);
}

HGDIOBJ stockObject(int index) {
    // The range test guards the array access. A valid index makes the table on first use, so no
    // start-up call is needed.
    if (index < 0 || index >= kStockCount) return 0;
    return HGDIOBJ(table().stock[index]);
}

HBITMAP stockBitmap() {
    return HBITMAP(table().monoBitmap);
}

// Keeps the selected counts that DeleteObject relies on, so each selection needs one matching
// release. A handle that names nothing is skipped, and passing the same handle twice leaves its
// count as it was, for example 1, 0, 1.
void selectionChange(WORD oldHandle, WORD newHandle) {
    if (GdiObject* old = gdiObject(oldHandle, 0)) old->selected--;
    if (GdiObject* now = gdiObject(newHandle, 0)) now->selected++;
}

// The bitmap owns its surface, so removing the handle from the table also frees the pixels.
BitmapObject::~BitmapObject() {
    surfaceDestroy(surface);
}

HGDIOBJ GetStockObject(INT index) {
    return stockObject(index);
}

INT W16GdiLiveObjects(INT kind) {
    table();
    // Slot 0 belongs to no kind, so only 1 to 7 are answered and anything else gives 0.
    return kind > 0 && kind < 8 ? (INT)t.live[kind] : (INT)0;
}

W16Surface* gdiSurfaceOfBitmap(HBITMAP bitmap) {
    BitmapObject* object = gdiGet<BitmapObject>(bitmap.value(), W16_OBJ_BITMAP);
    return object ? bitmapPixels(object) : nullptr;
}

// Windows 3.1 refuses to delete an object that a DC still holds; stock
// objects are never deleted.
BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = gdiObject(handle.value(), 0);
    // These tests cover what gdiRemoveObject asserts, so a bad request ends in FALSE here and not
    // in a failed assertion. DCs are turned away as well, whatever their state.
    if (!object || object->kind == W16_OBJ_DC || object->stock || object->selected > 0) return FALSE;
    gdiRemoveObject(handle.value());
    return TRUE;
}

BOOL UnrealizeObject(HGDIOBJ handle) {
    GdiObject* object = gdiObject(handle.value(), 0);
    if (!object || object->kind == W16_OBJ_DC) return FALSE;
    // Clearing the flag makes the next realization count every entry as changed and drop the
    // earlier mapping. Until then the palette shows nearest colours. Other kinds report success
    // with nothing done.
    if (object->kind == W16_OBJ_PALETTE) static_cast<PaletteObject*>(object)->realized = false;
    return TRUE;
}

// A null buffer asks for the full record size, whatever bufferSize says. A short buffer gets the
// leading bytes only: a 10-byte record with room for 4 copies 4 and returns 4.
static INT copyOut(const void* record, int size, INT bufferSize, void* buffer) {
    if (!buffer) return (INT)size;
    if (bufferSize <= 0) return 0;
    int n = std::min<int>(size, bufferSize);
    std::memcpy(buffer, record, (size_t)n);
    return (INT)n;
}

static int formatBits(PixelFormat format) {
    switch (format) {
    case PixelFormat::Mono: return 1;
    case PixelFormat::Index4: return 4;
    case PixelFormat::Index8: return 8;
    // Reported as 24 bits although the surface format is named for 32, and bitmapRecord derives
    // the row size from this figure too.
    case PixelFormat::Rgb32: return 24;
    }
    return 0;
}

static INT bitmapRecord(BitmapObject* bitmap, INT size, void* buffer) {
    BITMAP record{};
    int bits = formatBits(bitmap->surface->format);
    record.bmWidth = (INT)bitmap->surface->width;
    record.bmHeight = (INT)bitmap->surface->height;
    // Rows are rounded up to whole 16-bit words. A mono row 33 pixels wide gives (33 + 15) / 16 =
    // 3 words, or 6 bytes.
    record.bmWidthBytes = (INT)((bitmap->surface->width * bits + 15) / 16 * 2);
    record.bmPlanes = 1;
    record.bmBitsPixel = (BYTE)bits;
    return copyOut(&record, sizeof record, size, buffer);
}

INT GetObject(HGDIOBJ handle, INT size, void* buffer) {
    GdiObject* object = gdiObject(handle.value(), 0);
    if (!object) return 0;
    switch (object->kind) {
    case W16_OBJ_PEN: {
        PenObject* pen = static_cast<PenObject*>(object);
        // The width travels in the x of a POINT and y stays 0, which matches CreatePenIndirect
        // reading only x.
        LOGPEN record{(UINT)pen->style, POINT{(INT)pen->width, 0}, pen->colour};
        return copyOut(&record, sizeof record, size, buffer);
    }
    case W16_OBJ_BRUSH: {
        BrushObject* brush = static_cast<BrushObject*>(object);
        LOGBRUSH record{(UINT)brush->style, brush->colour, (INT)brush->hatch};
        return copyOut(&record, sizeof record, size, buffer);
    }
    case W16_OBJ_BITMAP: return bitmapRecord(static_cast<BitmapObject*>(object), size, buffer);
    case W16_OBJ_PALETTE: {
        // For a palette the record is just its entry count, 2 bytes holding 20 for the default
        // palette. The colours themselves come from GetPaletteEntries.
        WORD count = (WORD) static_cast<PaletteObject*>(object)->entries.size();
        return copyOut(&count, sizeof count, size, buffer);
    }
    default: return 0;
    }
}

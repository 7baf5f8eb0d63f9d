// What the files of the renderer share: surfaces, the object table, DCs,
// the display device and the span-filling core every primitive goes through.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gdi/surface.h"
#include "w16/gdi.h"

// ---- Pixels and surfaces --------------------------------------------------------------
// Device pixel values ("pels") are held in uint32_t whatever the format:
// Rgb32 0x00RRGGBB, Index8 a system-palette index, Index4 one of the 16
// device colours, Mono 0 (black) or 1 (white). Raster operations work on the
// bits of pels, as display drivers do on their frame buffers.
enum class PixelFormat : uint8_t { Mono, Index4, Index8, Rgb32 };

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

struct W16Surface {
    PixelFormat format = PixelFormat::Rgb32;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
    int rows = 0;    // rows the pixels hold at that stride (a window's surface may hold more than its height)
    std::unique_ptr<uint8_t[], FreeDeleter> pixels;
    bool whiteLater = false;  // a window's surface not used yet: all white, its pixels not made
    uint8_t* row(int y) { return pixels.get() + (size_t)y * (size_t)stride; }
    const uint8_t* row(int y) const { return pixels.get() + (size_t)y * (size_t)stride; }
};

constexpr int kMaxSurfaceSide = 16384;

int pelBytes(PixelFormat format);
uint32_t pelMask(PixelFormat format);
uint32_t whitePel(PixelFormat format);
// A zero-filled (black) surface, or null when the size is bad or memory is
// short; `allowEmpty` admits a width or height of 0. With `pixelsLater` it
// has no pixels until surfaceAttachPixels gives it some (zeroed or not).
W16Surface* surfaceAllocate(PixelFormat format, int width, int height, bool allowEmpty = false,
                            bool pixelsLater = false);
bool surfaceAttachPixels(W16Surface* surface, bool zero);
// Makes a window surface's pixels (white) if nothing used them yet; false
// when memory is short. Whatever draws into or reads a surface calls it.
bool surfaceMakePixels(W16Surface* surface);
void surfaceFillRect(W16Surface* surface, const RECT& rect, uint32_t pel);
// Reads / writes n pels of row y from x, converting to and from uint32_t.
void surfaceLoadRow(const W16Surface* surface, int x, int y, int n, uint32_t* out);
void surfaceStoreRow(W16Surface* surface, int x, int y, int n, const uint32_t* in);

// ---- The display device ------------------------------------------------------------------
PixelFormat displayFormat();
// 0x00RRGGBB of a pel of `format` (Index8 through the current system palette).
uint32_t pelToRgb(PixelFormat format, uint32_t pel);
// The current system palette (Index8), 256 0x00RRGGBB values.
const uint32_t* systemPaletteRgb();
// The 16 colours of the 4-bit device, 0x00RRGGBB, in device index order.
const uint32_t* deviceColours16();
int rgbDistance(uint32_t a, uint32_t b);  // squared Euclidean
// Index of the candidate nearest to rgb (squared distance, lowest index on ties).
int nearestOf(const uint32_t* candidates, int count, uint32_t rgb);
// Nearest pel of a plain colour on a device format: Rgb32 itself, Index8 one
// of the 20 static colours, Index4 one of 16, Mono black or white.
uint32_t nearestStaticPel(PixelFormat format, uint32_t rgb);
bool isStaticIndex(int index);
void systemPaletteSet(int index, uint32_t rgb);
void systemPaletteResetFree();  // foreground realization starts here
bool systemPaletteIsFree(int index);
void systemPaletteClaim(int index);
void notifyPaletteChanged(WORD owner);
int screenWidth();
int screenHeight();
bool realizesInForeground(WORD owner);

constexpr uint32_t rgbOf(COLORREF c) {
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}
constexpr COLORREF colorrefOf(uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// ---- Objects ------------------------------------------------------------------------------
struct GdiObject {
    int kind = 0;  // W16_OBJ_*
    bool stock = false;
    int selected = 0;  // how many DCs hold it selected
    virtual ~GdiObject() = default;
};

struct PenObject : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

// A pattern of up to 8 x 8 pixels as colours, resolved to pels when drawing.
struct BrushPattern {
    int width = 0, height = 0;
    COLORREF colours[64] = {};  // RGB, PALETTEINDEX or a mono flag below
    bool mono = false;          // colours are 0 (text colour) / 1 (background colour)
    bool hatch = false;         // mono with background gaps (transparent in TRANSPARENT mode)
};
struct BrushObject : GdiObject {
    int style = BS_SOLID;
    COLORREF colour = 0;
    int hatch = 0;
    BrushPattern pattern;
};

struct FontObject : GdiObject {};

// DIB rows a bitmap was given whole while nothing used its pixels, with the
// pels their colour indices stand for: decoded when something first does.
struct DeferredDib {
    int width = 0, height = 0, bits = 0;
    size_t rowBytes = 0;
    UINT scanLines = 0;
    std::unique_ptr<uint8_t[]> rows;  // a copy, written whole
    uint32_t lut[256];
};

struct BitmapObject : GdiObject {
    W16Surface* surface = nullptr;  // its pixels are made on first use: see bitmapPixels
    std::unique_ptr<DeferredDib> deferred;
    int planes = 1, bitsPixel = 1;
    ~BitmapObject() override;
};
// The bitmap's surface with its pixels made (black, or decoded from the DIB
// rows it was given); null when memory is short. Whatever draws into or
// reads a bitmap goes through here.
W16Surface* bitmapPixels(BitmapObject* bitmap);

struct PaletteObject : GdiObject {
    std::vector<PALETTEENTRY> entries;
    std::vector<uint8_t> map;     // system index of each entry (8-bit display)
    std::vector<uint8_t> oldMap;  // the map before the last realization
    bool realized = false;
};

struct RegionObject : GdiObject {
    std::vector<RECT> rects;  // disjoint
};

// Clip regions as lists of disjoint rectangles: enough for rectangles minus
// rectangles (child windows, ExcludeClipRect).
void regionIntersect(std::vector<RECT>& region, const RECT& rect);
void regionSubtract(std::vector<RECT>& region, const RECT& rect);
RECT regionBounds(const std::vector<RECT>& region);
int regionType(const std::vector<RECT>& region);
void regionOffset(std::vector<RECT>& region, int dx, int dy);

enum class DcType : uint8_t { Memory, Window, Info, Display };

// A DC's plain attributes, as a new DC has them.
struct DcAttributes {
    bool paletteBackground = false;
    int rop2 = R2_COPYPEN;
    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, viewportOrg{0, 0}, brushOrg{0, 0}, position{0, 0};
    UINT textAlign = TA_LEFT | TA_TOP;
    bool userClip = false;
};

struct DcState : DcAttributes {
    HPEN pen;
    HBRUSH brush;
    HFONT font;
    HPALETTE palette;
    std::vector<RECT> clip;  // device coordinates, when userClip
};

struct DcObject : GdiObject {
    DcType type = DcType::Memory;
    W16Surface* surface = nullptr;
    HBITMAP bitmap;         // memory DCs
    POINT origin{0, 0};     // surface position of device (0, 0)
    RECT area{0, 0, 0, 0};  // surface area the DC may draw in (window DCs)
    WORD owner = 0;
    bool touched = false;  // window DCs: drawn into or read since handed out
    DcState state;
    std::vector<DcState> saved;
    std::vector<RECT> clip;  // effective clip, surface coordinates
    // The surface size `clip` was made for, while it is just the window
    // DC's area on the surface (no clip of its own): a cached DC given the
    // same area again keeps its clip.
    int clipWidth = -1, clipHeight = -1;
    void updateClip();
};

// The table: 16-bit handles, stock objects first.
WORD gdiAddObject(GdiObject* object, int kind);
GdiObject* gdiObject(WORD handle, int kind);  // kind 0: any
template <class T>
T* gdiGet(WORD handle, int kind) {
    return static_cast<T*>(gdiObject(handle, kind));
}
inline DcObject* dcOf(HDC dc) {
    return gdiGet<DcObject>(dc.value(), W16_OBJ_DC);
}
void gdiRemoveObject(WORD handle);
// A parked window DC (released, kept for the next GetDC) keeps its handle
// but is not live: the handle names nothing until it is taken back.
void gdiParkDc(WORD handle);
DcObject* gdiUnparkDc(WORD handle);
HGDIOBJ stockObject(int index);
HBITMAP stockBitmap();
// Moves a selection from one object to another, keeping the counts.
void selectionChange(WORD oldHandle, WORD newHandle);
template <class H>
void selectInto(H& slot, H object) {
    selectionChange(slot.value(), object.value());
    slot = object;
}

// Where a DC draws: surface, logical-to-surface offset and clip.
struct Target {
    W16Surface* surface = nullptr;
    int dx = 0, dy = 0;
    const std::vector<RECT>* clip = nullptr;
    POINT patternOrigin{0, 0};  // surface position of the brush pattern's (0, 0)
};
bool targetOf(DcObject* dc, Target* target);

// ---- Colours in a DC ----------------------------------------------------------------------
uint32_t dcPel(DcObject* dc, COLORREF colour);
uint32_t dcRgb(DcObject* dc, COLORREF colour);  // the colour a COLORREF names, 0x00RRGGBB
PaletteObject* dcPalette(DcObject* dc);
PixelFormat dcFormat(DcObject* dc);
// System index of entry `index` of a palette: its realized map, else the
// nearest system colour.
uint8_t paletteSystemIndex(PaletteObject* palette, int index);
uint32_t paletteEntryRgb(const PaletteObject* palette, int index);

// ---- Fills: spans through a binary raster operation -----------------------------------------
struct Fill {
    int rop2 = R2_COPYPEN;
    bool solid = true;
    uint32_t pel = 0;
    int width = 0, height = 0;  // pattern
    uint32_t pels[64] = {};
    uint64_t mask = ~0ull;  // pattern pixels that are drawn (bit y * 8 + x)
};
void fillSpan(const Target& target, int y, int x0, int x1, const Fill& fill);  // logical, [x0, x1)
void fillRectangle(const Target& target, RECT rect, const Fill& fill);         // logical
// Brushes and pens of a DC as fills; false for a null brush or pen.
bool brushFill(DcObject* dc, HBRUSH brush, int rop2, Fill* fill);
bool dcBrushFill(DcObject* dc, Fill* fill);
void solidFill(DcObject* dc, COLORREF colour, int rop2, Fill* fill);
// A plain RGB brush colour on the 8- and 4-bit devices: unless the device
// shows it as it is, the fill becomes an 8 x 8 dither of the 16 VGA colours.
void ditherFill(PixelFormat format, uint32_t rgb, Fill* fill);

// ---- Pens ------------------------------------------------------------------------------------
// A pen as it draws: the pixels of a path are "on" (pen colour) or "off"
// (a gap of a styled pen: background colour when OPAQUE, else untouched),
// both through the DC's binary raster operation.
struct PenStroke {
    int width = 1;
    bool insideFrame = false;
    int cycle = 0;        // styled pens: length of the on/off cycle, 0 for solid
    uint32_t onBits = 0;  // bit i: pixel i of the cycle is on
    int phase = 0;        // pixels drawn so far along the path
    bool gaps = false;
    Fill on, off;
};
// False for a null pen.
bool penStroke(DcObject* dc, PenStroke* stroke);
// The pixels from a to b, b excluded; one-pixel pens visit each pixel once,
// so an XOR path drawn twice leaves no trace.
void strokeLine(const Target& target, PenStroke& stroke, POINT a, POINT b);

// ---- Raster operations of three operands (BitBlt, PatBlt, StretchDIBits) --------------------
// `rop` is the full DWORD; false when it is not one (bits 24-31 set).
bool ropValid(DWORD rop);
inline uint8_t ropCode(DWORD rop) {
    return (uint8_t)(rop >> 16);
}
bool ropUsesSource(uint8_t code);
bool ropUsesPattern(uint8_t code);
// dst = rop(pattern, source, dst) for n pels; `src`/`pat` may be null when unused.
void rop3Row(uint32_t* dst, const uint32_t* src, const uint32_t* pat, int n, uint8_t code, uint32_t mask);
// The pels of a fill for surface pixels [sx, sx + n) of row sy.
void fillPels(const Target& target, const Fill& fill, int sx, int sy, int n, uint32_t* out);

// ---- DIBs -------------------------------------------------------------------------------------
struct DibInfo {
    int width = 0, height = 0, bits = 0;
    int colours = 0;  // colour table entries (1-, 4- and 8-bit DIBs)
    size_t rowBytes = 0;
    size_t tableBytes = 0;
    const uint8_t* table = nullptr;
};
bool dibParse(const BITMAPINFO* info, UINT usage, DibInfo* out);
// The raw value of pixel x of a DIB row: a colour index, or 0x00RRGGBB (24 bits).
uint32_t dibPixel(const DibInfo& dib, const uint8_t* row, int x);
// The pel of each colour index of a DIB on `format` (256 entries; indices
// past the table give its first colour).
void dibColourLut(DcObject* dc, const DibInfo& dib, UINT usage, PixelFormat format, uint32_t* lut);
// Converts pixels [x0, x0 + n) of one DIB row to pels of `format`.
void dibDecodeRow(DcObject* dc, const DibInfo& dib, const uint8_t* row, int x0, int n, const uint32_t* lut,
                  PixelFormat format, uint32_t* out);
// The pel nearest to a colour on `format` for pictures drawn through the DC:
// on the 8-bit device the static colours and the entries its palette holds.
struct NearestPels {
    PixelFormat format;
    std::vector<uint32_t> candidates;  // 0x00RRGGBB
    std::vector<uint8_t> indices;
    uint32_t lastRgb = 0xFFFFFFFF, lastPel = 0;
    NearestPels(DcObject* dc, PixelFormat format);
    uint32_t pel(uint32_t rgb);
};

// ---- Text ---------------------------------------------------------------------------------------
constexpr int kFontHeight = 16;
constexpr int kFontAscent = 14;
// Every byte is 8 pixels wide: a double-byte character takes a 16-pixel cell.
int textWidth(const char* text, int length);
// Draws one character cell with its top left at logical (x, y), glyph pixels only.
void drawGlyph(const Target& target, int x, int y, unsigned code, int cellWidth, const Fill& fill);
// Draws CP932 text with its top left at logical (x, y): the cells in the
// background colour when OPAQUE, the glyphs in the text colour. `dx` gives
// each byte's advance, or is null. Returns the width drawn.
int drawTextRun(DcObject* dc, const Target& target, int x, int y, const char* text, int length, const INT* dx);
// The target with its clip cut to a logical rectangle; `storage` keeps the rectangles.
Target clippedTarget(const Target& target, const RECT& rect, std::vector<RECT>& storage);

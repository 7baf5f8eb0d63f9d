// GDI: device contexts, bitmaps and DIBs, palettes, pens, brushes, raster
// operations, drawing primitives and text in the System font.
#pragma once

#include "w16/types.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// ---- DIB records (byte layouts of the file formats) ---------------------------
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive for rows stored from the bottom up. Each row is padded to a multiple of four bytes,
    // ((width * bits + 31) / 32) * 4: 10 pixels of 24 bits are 240 bits and take 32 bytes, not 30.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB; the size then has to be worked out from the padded row length and the
    // height.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 stands for the full table of the depth, 256 entries at 8 bits, and not for an empty one.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Headers in files have exactly this layout, so a LONG or DWORD that grew to eight bytes has to
// stop the build here.
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct RGBQUAD {
    // Blue comes first, the reverse of PALETTEENTRY; copying one into the other as raw bytes swaps
    // red and blue.
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // The first entry of a table as long as the depth needs: a 16-colour DIB takes 40 + 16 * 4 =
    // 104 bytes, more than sizeof(BITMAPINFO). With DIB_PAL_COLORS the table holds 16-bit palette
    // indices instead of colours.
    RGBQUAD bmiColors[1];
};

#pragma pack(push, 2)
// Needs the packing of 2: bfSize follows a single WORD at offset 2, and natural alignment would
// move it to 4 and make the record 16 bytes.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes");

struct BITMAP {
    INT bmType;
    INT bmWidth;
    INT bmHeight;
    // Rows of a device bitmap are padded to two bytes, not to four as in a DIB: a monochrome row
    // of 10 pixels takes 2 bytes here and 4 there.
    INT bmWidthBytes;
    BYTE bmPlanes;
    BYTE bmBitsPixel;
    void* bmBits;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // The first of palNumEntries entries; a palette of 256 needs 4 + 256 * 4 = 1028 bytes.
    PALETTEENTRY palPalEntry[1];
};
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    INT lbHatch;
};
struct LOGPEN {
    UINT lopnStyle;
    // A POINT although a pen has one width: x holds it and y is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct TEXTMETRIC {
    INT tmHeight;
    INT tmAscent;
    INT tmDescent;
    INT tmInternalLeading;
    INT tmExternalLeading;
    INT tmAveCharWidth;
    INT tmMaxCharWidth;
    INT tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    INT tmOverhang;
    INT tmDigitizedAspectX;
    INT tmDigitizedAspectY;
};

#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
// Without this flag CreateDIBitmap leaves the new bitmap's pixels unset, whatever bits are passed.
#define CBM_INIT 0x04

// ---- Device contexts and capabilities --------------------------------------------
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
INT SaveDC(HDC dc);
// Takes the number SaveDC returned, or a negative one counted back from the latest: -1 undoes the
// last SaveDC. States saved after the restored one are gone too.
BOOL RestoreDC(HDC dc, INT saved);
INT GetDeviceCaps(HDC dc, INT index);

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
// Bits of one plane; the colour depth is this times PLANES.
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define RC_BITBLT 0x0001
#define RC_BITMAP64 0x0008
#define RC_DI_BITMAP 0x0080
// Test RASTERCAPS for this bit before relying on SIZEPALETTE, NUMRESERVED or COLORRES, which
// describe palette devices.
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define DT_RASDISPLAY 1

// ---- Objects ------------------------------------------------------------------------
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The object must not be selected in a DC at that moment: keep what SelectObject returned and
// select it back first. Stock objects need no deletion.
BOOL DeleteObject(HGDIOBJ object);
INT GetObject(HGDIOBJ object, INT size, void* buffer);
HGDIOBJ GetStockObject(INT index);
BOOL UnrealizeObject(HGDIOBJ object);

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// ---- Bitmaps and DIBs ------------------------------------------------------------------
HBITMAP CreateBitmap(INT width, INT height, UINT planes, UINT bitsPerPixel, const void* bits);
// A new memory DC holds a 1 x 1 monochrome bitmap, so passing that DC here gives a monochrome
// bitmap. Pass the screen's DC to get its colours.
HBITMAP CreateCompatibleBitmap(HDC dc, INT width, INT height);
// header gives the size of the new bitmap, info the format of the bits, and the two may differ.
// The result can be 0, which tests provoke with W16_FAULT_CREATEDIBITMAP.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
// startScan counts from the first row of the DIB in memory, the bottom one of the picture when
// biHeight is positive. The bitmap must not be selected in a DC during the call.
INT SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage);
INT GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage);
INT SetDIBitsToDevice(HDC dc, INT x, INT y, INT width, INT height, INT srcX, INT srcY, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
INT StretchDIBits(HDC dc, INT x, INT y, INT width, INT height, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
BOOL BitBlt(HDC dest, INT x, INT y, INT width, INT height, HDC src, INT srcX, INT srcY, DWORD rop);
BOOL PatBlt(HDC dc, INT x, INT y, INT width, INT height, DWORD rop);
COLORREF SetPixel(HDC dc, INT x, INT y, COLORREF colour);
COLORREF GetPixel(HDC dc, INT x, INT y);

// Bits 16 to 23 are the truth table of the operation, found by applying it to pattern 0xF0, source
// 0xCC and destination 0xAA. SRCAND is 0xCC & 0xAA = 0x88, SRCINVERT is 0xCC ^ 0xAA = 0x66. PatBlt
// has no source, so it takes codes whose table does not depend on one, such as PATCOPY or
// DSTINVERT.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#define PATCOPY 0x00F00021u
#define PATPAINT 0x00FB0A09u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

// ---- Palettes ------------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// Palettes go through this call, not SelectObject, and their colours reach the device with
// RealizePalette afterwards.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
INT UpdateColors(HDC dc);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
COLORREF GetNearestColor(HDC dc, COLORREF colour);
#define GDI_ERROR 0xFFFFu
// Has the top byte set, which no RGB value 0x00BBGGRR has, so it cannot be mistaken for white.
#define CLR_INVALID 0xFFFFFFFFu

// ---- Pens and brushes ------------------------------------------------------------------
HPEN CreatePen(INT style, INT width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(INT hatch, COLORREF colour);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
// packedDib is one block with header, colour table and bits directly behind each other; usage says
// what the table holds, as for the DIB calls.
HBRUSH CreateDIBPatternBrush(HGLOBAL packedDib, UINT usage);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// Brush styles, which share the BS_ prefix with the button styles of dialog.h but not their
// meaning: 3 is BS_PATTERN here and BS_AUTOCHECKBOX there.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_DIBPATTERN 5
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// ---- Drawing state ----------------------------------------------------------------------
INT SetROP2(HDC dc, INT mode);
INT GetROP2(HDC dc);
INT SetBkMode(HDC dc, INT mode);
INT GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
INT SetMapMode(HDC dc, INT mode);
INT GetMapMode(HDC dc);
BOOL DPtoLP(HDC dc, POINT* points, INT count);
BOOL LPtoDP(HDC dc, POINT* points, INT count);
// Returns the origin before the call, x in the low and y in the high word. In MM_TEXT a logical x
// becomes x - window origin + viewport origin: 100 with origins 20 and 5 lands on 85.
DWORD SetWindowOrg(HDC dc, INT x, INT y);
DWORD GetWindowOrg(HDC dc);
DWORD SetViewportOrg(HDC dc, INT x, INT y);
DWORD GetViewportOrg(HDC dc);
DWORD SetBrushOrg(HDC dc, INT x, INT y);
DWORD GetBrushOrg(HDC dc);
DWORD MoveTo(HDC dc, INT x, INT y);
DWORD GetCurrentPosition(HDC dc);

// Each code less one is a truth table for pen 1100 and destination 1010: R2_COPYPEN is 13 - 1 =
// 1100, R2_XORPEN is 7 - 1 = 0110.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define TRANSPARENT 1
#define OPAQUE 2
#define MM_TEXT 1

// ---- Clipping --------------------------------------------------------------------------
INT IntersectClipRect(HDC dc, INT left, INT top, INT right, INT bottom);
INT ExcludeClipRect(HDC dc, INT left, INT top, INT right, INT bottom);
INT GetClipBox(HDC dc, RECT* rect);
INT SelectClipRgn(HDC dc, HRGN region);
HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// A macro with a plain word for its name: it also replaces an enumerator or variable called ERROR
// in code that includes this header. As a region result it is the failure, while an empty region
// is NULLREGION.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// ---- Primitives ------------------------------------------------------------------------
BOOL LineTo(HDC dc, INT x, INT y);
// right and bottom lie just outside the figure, so its width is right - left. LineTo likewise
// leaves out its end point.
BOOL Rectangle(HDC dc, INT left, INT top, INT right, INT bottom);
BOOL Ellipse(HDC dc, INT left, INT top, INT right, INT bottom);
BOOL Polyline(HDC dc, const POINT* points, INT count);
BOOL Polygon(HDC dc, const POINT* points, INT count);

// ---- Text ----------------------------------------------------------------------------
BOOL TextOut(HDC dc, INT x, INT y, LPCSTR text, INT count);
BOOL ExtTextOut(HDC dc, INT x, INT y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx);
// Width in the low word, height in the high word; count is in bytes, so a double-byte character
// counts as two.
DWORD GetTextExtent(HDC dc, LPCSTR text, INT count);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
UINT SetTextAlign(HDC dc, UINT align);
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the bit of TA_RIGHT, as TA_BASELINE (24) contains that of TA_BOTTOM (8). Mask with 6 or
// 24 and compare instead of testing single bits.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define SHIFTJIS_CHARSET 128

// ---- Rectangles (USER exports these in Win16; they live with GDI here) -----------------
INT FillRect(HDC dc, const RECT* rect, HBRUSH brush);
INT FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverting the same rectangle twice restores it. DrawFocusRect works by XOR too, so a second call
// with the same rectangle erases the frame.
void InvertRect(HDC dc, const RECT* rect);
void DrawFocusRect(HDC dc, const RECT* rect);
// With DT_CALCRECT nothing is drawn and rect is changed to fit the text. A count of -1 takes the
// text up to its terminating null, and DT_VCENTER and DT_BOTTOM need DT_SINGLELINE.
INT DrawText(HDC dc, LPCSTR text, INT count, RECT* rect, UINT format);
void SetRect(RECT* rect, INT left, INT top, INT right, INT bottom);
void SetRectEmpty(RECT* rect);
void CopyRect(RECT* dest, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
void OffsetRect(RECT* rect, INT dx, INT dy);
void InflateRect(RECT* rect, INT dx, INT dy);
BOOL EqualRect(const RECT* a, const RECT* b);
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// ---- Test and tool support ---------------------------------------------------------------
// Live objects by kind, so tests can prove that nothing leaks.
#define W16_OBJ_DC 1
#define W16_OBJ_PEN 2
#define W16_OBJ_BRUSH 3
#define W16_OBJ_FONT 4
#define W16_OBJ_BITMAP 5
#define W16_OBJ_PALETTE 6
#define W16_OBJ_REGION 7
INT W16GdiLiveObjects(INT kind);  // stock objects are not counted
// Writes the pixels of a bitmap (or of the bitmap selected in a memory DC) as
// an RGB PNG; 0 on success, -1 on failure.
INT W16WriteBitmapPng(HBITMAP bitmap, LPCSTR hostPathUtf8);
// The display's colour depth: 24 (default), 8 or 4; chosen by W16_DISPLAY_BITS.
INT W16DisplayBits(void);

#pragma GCC visibility pop

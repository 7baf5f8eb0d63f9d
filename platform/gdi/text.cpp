// Text output in the System font: TextOut, ExtTextOut, extents, metrics and
// alignment, all on CP932 strings.
#include <cstring>

#include "gdi/gdi_private.h"
#include "w16/text/cp932.h"

// Draws and measures text runs in a fixed-cell font where a character takes 8 pixels per byte
// unless the caller gives its own spacing. TextOut is a plain case of ExtTextOut, which fills the
// optional rectangle, narrows the clip, measures the run, applies the alignment kept by
// SetTextAlign and hands the result to drawTextRun. Both the alignment and the opaque background
// take their width from runWidth, so they agree with each other.
static int runWidth(const char* text, int length, const INT* dx) {
    if (!dx) return textWidth(text, length);
    int width = 0;
    for (int i = 0; i < length; i++) width += dx[i];
    return width;
}

// The result points into `storage`, so the caller must keep that vector alive and unchanged while
// it draws. The rectangle is shifted by the target's offset before it meets the clip: with dx 10,
// a left edge of 5 becomes 15.
Target clippedTarget(const Target& target, const RECT& rect, std::vector<RECT>& storage) {
    storage = *target.clip;
    regionIntersect(storage, RECT{(INT)(rect.left + target.dx), (INT)(rect.top + target.dy),
                                  (INT)(rect.right + target.dx), (INT)(rect.bottom + target.dy)});
    Target clipped = target;
    clipped.clip = &storage;
    return clipped;
}

int drawTextRun(DcObject* dc, const Target& t, int x, int y, const char* text, int length, const INT* dx) {
    int width = runWidth(text, length, dx);
    // The background goes down before the glyphs, since filling it afterwards would cover them.
    if (dc->state.bkMode == OPAQUE) {
        Fill back;
        solidFill(dc, dc->state.bkColor, R2_COPYPEN, &back);
        fillRectangle(t, RECT{(INT)x, (INT)y, (INT)(x + width), (INT)(y + kFontHeight)}, back);
    }
    Fill ink;
    solidFill(dc, dc->state.textColor, R2_COPYPEN, &ink);
    int cx = x;
    for (int i = 0; i < length;) {
        size_t n;
        unsigned code = cp932CodeAt(text + i, (size_t)(length - i), &n);
        int bytes = (int)n;
        // `dx` has one entry per byte, not per character, so a double-byte character moves on by
        // the sum of its two entries.
        int advance = dx ? dx[i] + (bytes == 2 ? dx[i + 1] : 0) : 8 * bytes;
        drawGlyph(t, cx, y, code, 8 * bytes, ink);
        cx += advance;
        i += bytes;
    }
    return width;
}

static int alignedX(UINT align, int x, int width) {
    // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the whole value is compared first. With x
    // 100 and width 40, centred text starts at 80 and right-aligned text at 60.
    if ((align & TA_CENTER) == TA_CENTER) return x - width / 2;
    if (align & TA_RIGHT) return x - width;
    return x;
}

static int alignedY(UINT align, int y) {
    // TA_BASELINE (24) likewise contains TA_BOTTOM (8) and has to be tested before it.
    if ((align & TA_BASELINE) == TA_BASELINE) return y - kFontAscent;
    if (align & TA_BOTTOM) return y - kFontHeight;
    return y;
}

BOOL ExtTextOut(HDC handle, INT x, INT y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    DcObject* dc = dcOf(handle);
    Target t;
    if (!dc || !targetOf(dc, &t) || (count > 0 && !text)) return FALSE;
    // This fill happens even for a count of 0, and it uses the target's own clip.
    if (options & ETO_OPAQUE && rect) {
        Fill back;
        solidFill(dc, dc->state.bkColor, R2_COPYPEN, &back);
        fillRectangle(t, *rect, back);
    }
    std::vector<RECT> storage;
    Target drawTo = (options & ETO_CLIPPED) && rect ? clippedTarget(t, *rect, storage) : t;
    // Capped while still unsigned, so that a huge count cannot turn negative as an int.
    int length = (int)std::min<UINT>(count, 0x7FFF);
    int width = runWidth(text, length, dx);
    drawTextRun(dc, drawTo, alignedX(dc->state.textAlign, x, width), alignedY(dc->state.textAlign, y), text, length,
                dx);
    return TRUE;
}

BOOL TextOut(HDC dc, INT x, INT y, LPCSTR text, INT count) {
    // Rejected before the cast, which would turn -1 into a huge unsigned count.
    if (count < 0) return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, (UINT)count, nullptr);
}

DWORD GetTextExtent(HDC handle, LPCSTR text, INT count) {
    if (!dcOf(handle) || count < 0 || (count > 0 && !text)) return 0;
    return MAKELONG((WORD)textWidth(text, count), (WORD)kFontHeight);
}

UINT SetTextAlign(HDC handle, UINT align) {
    DcObject* dc = dcOf(handle);
    if (!dc) return 0;
    UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

// The metrics of the Japanese System font: 8 x 16 cells, double-byte
// characters twice as wide, fixed pitch (the pitch bit clear means fixed).
BOOL GetTextMetrics(HDC handle, TEXTMETRIC* tm) {
    if (!dcOf(handle) || !tm) return FALSE;
    // Fields not set below stay 0.
    std::memset(tm, 0, sizeof *tm);
    tm->tmHeight = kFontHeight;
    tm->tmAscent = kFontAscent;
    tm->tmDescent = kFontHeight - kFontAscent;
    tm->tmAveCharWidth = 8;
    tm->tmMaxCharWidth = 16;
    tm->tmWeight = 400;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x20;
    tm->tmBreakChar = 0x20;
    tm->tmPitchAndFamily = 0x30;  // FF_MODERN, fixed pitch
    tm->tmCharSet = 128;          // SHIFTJIS_CHARSET
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    return TRUE;
}

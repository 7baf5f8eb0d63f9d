// The System font: CP932 characters in cells of 8 (single-byte) or 16
// (double-byte) by 16 pixels, glyphs from the embedded unifont tables.
#include <cstring>

#include "gdi/gdi_private.h"
#include "gdi/systemfont.h"
#include "w16/text/cp932.h"

namespace {

// Index of code point u in a sorted table, or -1.
int findIn(const uint16_t* codes, int count, uint32_t u) {
    const uint16_t* end = codes + count;
    const uint16_t* it = std::lower_bound(codes, end, (uint16_t)u);
    return it != end && *it == u ? (int)(it - codes) : -1;
}

struct Glyph {
    const uint8_t* bits = nullptr;
    int width = 0;  // 8 or 16; 0: no glyph
};

Glyph glyphOf(uint32_t u) {
    if (u > 0xFFFF) return Glyph{};
    int half = findIn(kSystemFontHalfCodes, kSystemFontHalfCount, u);
    if (half >= 0) return Glyph{kSystemFontHalfBits[half], 8};
    int full = findIn(kSystemFontFullCodes, kSystemFontFullCount, u);
    if (full >= 0) return Glyph{kSystemFontFullBits[full], 16};
    return Glyph{};
}

// The Japanese System font shows byte 0x5C as the yen sign, as JIS X 0201
// has it; the code page itself calls it a backslash. Deliberate.
uint32_t codePointOf(unsigned code) {
    if (code == 0x5C) return 0x00A5;
    return cp932ToUnicode((uint16_t)code);
}

// Set pixels of one glyph row as runs, so each becomes one span.
void drawRow(const Target& t, int x, int y, uint32_t bits, int width, const Fill& fill) {
    for (int i = 0; i < width;) {
        if (!((bits >> (width - 1 - i)) & 1)) {
            i++;
            continue;
        }
        int j = i;
        while (j < width && ((bits >> (width - 1 - j)) & 1)) j++;
        fillSpan(t, y, x + i, x + j, fill);
        i = j;
    }
}

// Characters without a glyph show as an empty box.
void drawMissing(const Target& t, int x, int y, int cellWidth, const Fill& fill) {
    fillSpan(t, y + 2, x + 1, x + cellWidth - 1, fill);
    fillSpan(t, y + 13, x + 1, x + cellWidth - 1, fill);
    for (int row = y + 3; row < y + 13; row++) {
        fillSpan(t, row, x + 1, x + 2, fill);
        fillSpan(t, row, x + cellWidth - 2, x + cellWidth - 1, fill);
    }
}

}  // namespace

int textWidth(const char*, int length) {
    return length * 8;
}

void drawGlyph(const Target& t, int x, int y, unsigned code, int cellWidth, const Fill& fill) {
    if (code < 0x20 || code == 0x7F) return;  // control characters show as blank cells
    uint32_t u = codePointOf(code);
    Glyph glyph = u ? glyphOf(u) : Glyph{};
    if (!glyph.bits) {
        if (code != 0x20) drawMissing(t, x, y, cellWidth, fill);
        return;
    }
    int offset = std::max(0, (cellWidth - glyph.width) / 2);
    int width = std::min(glyph.width, cellWidth);
    for (int row = 0; row < kFontHeight; row++) {
        uint32_t bits =
            glyph.width == 8 ? glyph.bits[row] : (uint32_t)glyph.bits[2 * row] << 8 | glyph.bits[2 * row + 1];
        drawRow(t, x + offset, y + row, bits >> (glyph.width - width), width, fill);
    }
}

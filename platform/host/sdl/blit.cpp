// Integer scaling and software cursor composition for the SDL host.
#include "host/sdl/blit.h"

#include <cstring>

// Decodes text cursors, lays them over pixels and enlarges pixel rectangles by whole factors.
// cursorShapeFromRows fills a CursorShape that cursorCompose later reads, while blitScaled works
// on its own. Buffers belong to the caller, and strides count pixels, not bytes.
static CursorPixel cursorPixelOf(char c) {
    switch (c) {
    case 'X': return CursorBlack;
    case 'O': return CursorWhite;
    case 'I': return CursorInvert;
    default: return CursorClear;
    }
}

void cursorShapeFromRows(const char* const* rows, int hotX, int hotY, CursorShape& shape) {
    // Clearing first is what makes missing rows, and the rest of short ones, read as clear.
    shape = CursorShape{};
    shape.hotX = hotX;
    shape.hotY = hotY;
    for (int y = 0; rows && y < CURSOR_SIZE; ++y) {
        const char* row = rows[y];
        for (int x = 0; row && x < CURSOR_SIZE && row[x]; ++x) {
            CursorPixel p = cursorPixelOf(row[x]);
            shape.pixels[y * CURSOR_SIZE + x] = p;
            shape.inverts |= p == CursorInvert;
        }
    }
}

static void scaleRow(const uint32_t* src, uint32_t* dst, int width, int scale) {
    for (int x = 0; x < width; ++x) {
        uint32_t p = src[x];
        for (int i = 0; i < scale; ++i) *dst++ = p;
    }
}

void blitScaled(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int width, int height, int scale) {
    if (width <= 0 || height <= 0) return;
    // The size of an enlarged row: width 3 at scale 2 gives 24 bytes.
    size_t rowBytes = sizeof(uint32_t) * width * scale;
    for (int y = 0; y < height; ++y, src += srcStride) {
        uint32_t* first = dst;
        if (scale == 1)
            memcpy(first, src, rowBytes);
        else
            scaleRow(src, first, width, scale);
        dst += dstStride;
        // Each source row is widened once, then copied scale - 1 times. At scale 3 that is two
        // copies, and `dst` ends three rows further down.
        for (int i = 1; i < scale; ++i, dst += dstStride) memcpy(dst, first, rowBytes);
    }
}

static uint32_t cursorPixelOver(uint8_t kind, uint32_t under) {
    switch (kind) {
    case CursorBlack: return 0x000000;
    case CursorWhite: return 0xFFFFFF;
    // The mask keeps the unused top byte 0: 0xFF8000 becomes 0x007FFF.
    case CursorInvert: return ~under & 0xFFFFFF;
    default: return under;
    }
}

void cursorCompose(const CursorShape& shape, int left, int top, const uint32_t* frame, int frameStride, int x, int y,
                   int width, int height, uint32_t* out, int outStride) {
    for (int row = 0; row < height; ++row) {
        const uint32_t* src = frame + (size_t)(y + row) * frameStride + x;
        uint32_t* dst = out + (size_t)row * outStride;
        // The row within the cursor: y 100, row 5 and top 98 give 7.
        int cy = y + row - top;
        for (int col = 0; col < width; ++col) {
            int cx = x + col - left;
            // The rectangle may reach past the cursor on any side; pixels out there are copied
            // unchanged.
            bool inside = cx >= 0 && cx < CURSOR_SIZE && cy >= 0 && cy < CURSOR_SIZE;
            uint8_t kind = inside ? shape.pixels[cy * CURSOR_SIZE + cx] : (uint8_t)CursorClear;
            dst[col] = cursorPixelOver(kind, src[col]);
        }
    }
}

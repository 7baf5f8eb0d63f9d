// Pixel copies of the SDL host: integer scaling and the software cursor.
// Plain functions over 0x00RRGGBB buffers, so they are testable and
// measurable without a display.
#pragma once

#include <cstdint>

// A cursor shape decoded from its text rows: what each of its pixels does.
enum CursorPixel : uint8_t { CursorClear, CursorBlack, CursorWhite, CursorInvert };

#define CURSOR_SIZE 32

struct CursorShape {
    int hotX = 0, hotY = 0;
    uint8_t pixels[CURSOR_SIZE * CURSOR_SIZE] = {};  // CursorPixel values, row by row
    bool inverts = false;                            // some pixel is CursorInvert
};

// Reads 32 rows of 32 characters ('.' clear, 'X' black, 'O' white, 'I'
// invert); a short or missing row reads as clear.
void cursorShapeFromRows(const char* const* rows, int hotX, int hotY, CursorShape& shape);

// Copies width x height pixels, each becoming a scale x scale block.
void blitScaled(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int width, int height, int scale);

// Puts the cursor, its top-left corner at (left, top), over the pixels of the
// rectangle (x, y, width, height) of `frame`; `out` holds that rectangle.
void cursorCompose(const CursorShape& shape, int left, int top, const uint32_t* frame, int frameStride, int x, int y,
                   int width, int height, uint32_t* out, int outStride);

// Test helpers: a window-like surface with a DC over it, pixel reads, the
// display depth for one test, and golden PNG comparison.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/surface.h"
#include "w16/windows.h"

struct Canvas {
    W16Surface* surface;
    HDC dc;
    Canvas(int width, int height, POINT origin = {0, 0}, WORD owner = 0x1234);
    ~Canvas();
    uint32_t at(int x, int y) const;  // 0x00RRGGBB, surface coordinates
    std::vector<uint32_t> pixels() const;
};

// Switches the display for the lifetime of the object.
struct DisplayDepth {
    explicit DisplayDepth(int bits) { gdiResetDisplay(bits); }
    ~DisplayDepth() { gdiResetDisplay(24); }
};

// Compares a surface with golden/<name>.png; with KELVARO_RECORD_GOLDEN=1
// set, writes the picture instead.
void expectGolden(const W16Surface* surface, const char* name);

// A BITMAPINFO with room for 256 colours.
struct DibHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};
DibHeader makeDib(int width, int height, int bits, int colours = 0);

// Test helpers: canvases, display depth, golden PNGs.
#include "canvas.h"

#include <cstring>
#include <string>

#include "golden.h"

// Builds and reads back the surfaces that the drawing tests work on. A canvas owns a surface and a
// DC over the whole of it; at() and pixels() read the surface itself, so their coordinates ignore
// the DC's origin, and expectGolden passes the same kind of read to the golden comparison. The DC
// lives inside the surface's lifetime: made after it, released before it.
Canvas::Canvas(int width, int height, POINT origin, WORD owner) {
    surface = surfaceCreate(width, height);
    dc = gdiCreateSurfaceDC(surface, origin, RECT{0, 0, (INT)width, (INT)height}, owner);
}

Canvas::~Canvas() {
    gdiReleaseSurfaceDC(dc);
    surfaceDestroy(surface);
}

uint32_t Canvas::at(int x, int y) const {
    uint32_t rgb = 0;
    surfaceReadRgb(surface, RECT{(INT)x, (INT)y, (INT)(x + 1), (INT)(y + 1)}, &rgb, 1);
    return rgb;
}

std::vector<uint32_t> Canvas::pixels() const {
    int w = surfaceWidth(surface), h = surfaceHeight(surface);
    std::vector<uint32_t> out((size_t)w * (size_t)h);
    surfaceReadRgb(surface, RECT{0, 0, (INT)w, (INT)h}, out.data(), w);
    return out;
}

void expectGolden(const W16Surface* surface, const char* name) {
    RECT whole{0, 0, (INT)surfaceWidth(surface), (INT)surfaceHeight(surface)};
    golden::Picture shown;
    shown.width = whole.right;
    shown.height = whole.bottom;
    shown.pixels.resize((size_t)shown.width * (size_t)shown.height);
    surfaceReadRgb(surface, whole, shown.pixels.data(), shown.width);
    golden::expectMatches(shown, golden::file(name),
                          [&](const std::string& path) { return surfaceWritePng(surface, whole, path.c_str()); });
}

DibHeader makeDib(int width, int height, int bits, int colours) {
    DibHeader dib;
    // Zeroing everything leaves biCompression 0 (BI_RGB) and the colours black, so a caller sets
    // just what its case needs.
    std::memset(&dib, 0, sizeof dib);
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = (WORD)bits;
    dib.header.biClrUsed = (DWORD)colours;
    return dib;
}

// Test helpers: canvases, display depth, golden PNGs.
#include "canvas.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

// Gives the GDI tests a surface to draw on and ways to judge the result. A Canvas owns its surface
// and the DC over it; drawing goes through the DC, while at and pixels read the surface itself, so
// the origin plays no part in reading. expectGolden compares a surface with a stored PNG or
// records one, and makeDib prepares the headers for DIB calls.
Canvas::Canvas(int width, int height, POINT origin, WORD owner) {
    surface = surfaceCreate(width, height);
    dc = gdiCreateSurfaceDC(surface, origin, RECT{0, 0, (INT)width, (INT)height}, owner);
}

Canvas::~Canvas() {
    // The DC refers to the surface, so it is released first.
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

static bool readPng(const std::string& path, int* width, int* height, std::vector<uint8_t>* rgb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks libpng for tightly packed rows, which the 3 * i indexing in
    // expectGolden relies on.
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
    *width = (int)image.width;
    *height = (int)image.height;
    return true;
}

void expectGolden(const W16Surface* surface, const char* name) {
    std::string path = std::string(W16_GOLDEN_DIR) + "/" + name + ".png";
    int w = surfaceWidth(surface), h = surfaceHeight(surface);
    const char* update = std::getenv("W16_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        ASSERT_TRUE(surfaceWritePng(surface, RECT{0, 0, (INT)w, (INT)h}, path.c_str())) << path;
        return;
    }
    int gw = 0, gh = 0;
    std::vector<uint8_t> golden;
    ASSERT_TRUE(readPng(path, &gw, &gh, &golden)) << path << " (record it with W16_UPDATE_GOLDEN=1)";
    // The sizes must agree before the loop, because golden is indexed by the surface's pixel
    // count.
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    std::vector<uint32_t> rgb((size_t)w * (size_t)h);
    surfaceReadRgb(surface, RECT{0, 0, (INT)w, (INT)h}, rgb.data(), w);
    int wrong = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < rgb.size(); i++) {
        uint32_t g = (uint32_t)golden[3 * i] << 16 | (uint32_t)golden[3 * i + 1] << 8 | golden[3 * i + 2];
        // The counter moves only on a differing pixel, and the position is kept for the first one:
        // index 9 at width 4 gives (1, 2).
        if (g != rgb[i] && wrong++ == 0) {
            firstX = (int)(i % (size_t)w);
            firstY = (int)(i / (size_t)w);
        }
    }
    EXPECT_EQ(wrong, 0) << name << ": first difference at (" << firstX << ", " << firstY << ")";
}

DibHeader makeDib(int width, int height, int bits, int colours) {
    DibHeader dib;
    // Zeroing leaves biCompression at BI_RGB and the colour table black; a biClrUsed of 0 stands
    // for the full table of the depth, 16 entries at four bits.
    std::memset(&dib, 0, sizeof dib);
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = (WORD)bits;
    dib.header.biClrUsed = (DWORD)colours;
    return dib;
}

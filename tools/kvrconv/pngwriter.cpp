// The shown picture as an indexed PNG: the DIB's pixels top row first, its
// colour table as the PNG palette.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kvrconv.h"
#include "viewer.h"

static bool writePng(FILE* file, const BITMAPINFO& info, const BYTE* bits) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pngInfo = png ? png_create_info_struct(png) : nullptr;
    if (!pngInfo) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &pngInfo);
        return false;
    }
    const BITMAPINFOHEADER& h = info.bmiHeader;
    int depth = h.biBitCount == 4 ? 4 : 8;
    int colours = depth == 4 ? 16 : 256;
    png_init_io(png, file);
    png_set_IHDR(png, pngInfo, (png_uint_32)h.biWidth, (png_uint_32)h.biHeight, depth,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(colours);
    for (int i = 0; i < colours; ++i)
        palette[i] = {info.bmiColors[i].rgbRed, info.bmiColors[i].rgbGreen,
                      info.bmiColors[i].rgbBlue};
    png_set_PLTE(png, pngInfo, palette.data(), colours);
    png_set_compression_level(png, 1);  // speed over size: these are previews
    png_write_info(png, pngInfo);
    size_t rowBytes = (size_t)h.biWidth * depth / 8;
    for (LONG row = h.biHeight - 1; row >= 0; --row)
        png_write_row(png, bits + (size_t)row * rowBytes);
    png_write_end(png, pngInfo);
    png_destroy_write_struct(&png, &pngInfo);
    return true;
}

int writeShownPng(const std::string& path) {
    if (!vs.pictureLoaded) return -1;
    std::string temporary = path + ".kvrconv-part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return -1;
    const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
    bool ok = bits && writePng(file, vs.bmiShown, bits);
    GlobalUnlock(vs.hDibBits);
    ok = (std::fclose(file) == 0) && ok;
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return 0;
    std::remove(temporary.c_str());
    return -1;
}

// The shown picture as an indexed PNG: the DIB's pixels top row first (a
// 4-bit row packs its pixels as PNG does, the left one in the high bits), its
// colour table as the PNG palette.
#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kvrconv.h"
#include "viewer.h"

// As good encoders do for palette pictures: no filter (a palette index is no
// quantity that predicts its neighbour) and zlib's default level and strategy,
// whose longer matches take the flat areas and repeated rows of MSX pictures
// in far fewer bytes than the fastest level, at a small cost per picture.
static void setCompression(png_structp png) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 6);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
}

// Nothing here has a destructor: libpng leaves by longjmp on an error.
static bool encodePng(FILE* file, const BITMAPINFO& info, const BYTE* bits) {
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
    int colours = 1 << depth;
    png_init_io(png, file);
    png_set_IHDR(png, pngInfo, (png_uint_32)h.biWidth, (png_uint_32)h.biHeight, depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < colours; ++i)
        palette[i] = {info.bmiColors[i].rgbRed, info.bmiColors[i].rgbGreen, info.bmiColors[i].rgbBlue};
    png_set_PLTE(png, pngInfo, palette, colours);
    setCompression(png);
    png_write_info(png, pngInfo);
    size_t rowBytes = (size_t)h.biWidth * (size_t)depth / 8;
    for (LONG row = h.biHeight - 1; row >= 0; --row) png_write_row(png, bits + (size_t)row * rowBytes);
    png_write_end(png, pngInfo);
    png_destroy_write_struct(&png, &pngInfo);
    return true;
}

static mode_t newFileMode() {
    static mode_t mode = [] {
        mode_t mask = umask(0);
        umask(mask);
        return (mode_t)(0666 & ~mask);
    }();
    return mode;
}

// A fresh file beside the target, created exclusively, with the mode a new
// file gets.
static FILE* createTemporary(const std::string& path, std::string& temporary) {
    temporary = hostDirName(path) + "/." + hostBaseName(path) + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0) return nullptr;
    FILE* file = fchmod(fd, newFileMode()) == 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
    }
    return file;
}

int writeShownPng(const std::string& path) {
    if (!vs.pictureLoaded) return -1;
    std::string temporary;
    FILE* file = createTemporary(path, temporary);
    if (!file) return -1;
    const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
    errno = 0;
    bool ok = bits && encodePng(file, vs.bmiShown, bits);
    GlobalUnlock(vs.hDibBits);
    int error = errno;  // what a failed write left
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return 0;
    if (ok) error = errno;
    unlink(temporary.c_str());
    errno = error ? error : EIO;
    return -1;
}

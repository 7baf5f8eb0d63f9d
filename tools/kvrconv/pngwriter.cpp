// The shown picture as an indexed PNG: the DIB's pixels top row first (a
// 4-bit row packs its pixels as PNG does, the left one in the high bits), its
// colour table as the PNG palette.
#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kvrconv.h"
#include "viewer.h"

// Each write fits the platform's 16-bit count.
#define PNG_PIECE 0x8000u

// What stopped the encoder: the write's errno, or EIO for libpng's own
// complaint, told by the caller rather than printed by libpng.
static int encodeError = 0;

static void onPngError(png_structp png, png_const_charp) {
    if (!encodeError) encodeError = EIO;
    png_longjmp(png, 1);
}

static void onPngWarning(png_structp, png_const_charp) {}

static void writePngData(png_structp png, png_bytep data, png_size_t length) {
    HFILE file = *static_cast<HFILE*>(png_get_io_ptr(png));
    for (png_size_t done = 0; done < length;) {
        UINT piece = (UINT)(length - done < PNG_PIECE ? length - done : PNG_PIECE);
        errno = 0;
        if (_lwrite(file, data + done, piece) != piece) {
            encodeError = errno ? errno : EIO;
            png_error(png, "write");
        }
        done += piece;
    }
}

static void flushPngData(png_structp) {}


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
static bool encodePng(HFILE file, const BITMAPINFO& info, const BYTE* bits) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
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
    png_set_write_fn(png, &file, writePngData, flushPngData);
    png_set_IHDR(png, pngInfo, (png_uint_32)h.biWidth, (png_uint_32)h.biHeight, depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < colours; ++i)
        palette[i] = {info.bmiColors[i].rgbRed, info.bmiColors[i].rgbGreen, info.bmiColors[i].rgbBlue};
    png_set_PLTE(png, pngInfo, palette, colours);
    setCompression(png);
    setPngAspect(png, pngInfo);
    png_write_info(png, pngInfo);
    size_t rowBytes = (size_t)h.biWidth * (size_t)depth / 8;
    for (LONG row = h.biHeight - 1; row >= 0; --row) png_write_row(png, bits + (size_t)row * rowBytes);
    png_write_end(png, pngInfo);
    png_destroy_write_struct(&png, &pngInfo);
    return true;
}

int writeShownPng(LPCSTR path) {
    if (!vs.pictureLoaded) return -1;
    HFILE file = W16CreateReplacement(path);
    if (file == HFILE_ERROR) return -1;
    const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
    encodeError = 0;
    bool ok = bits && encodePng(file, vs.bmiShown, bits);
    GlobalUnlock(vs.hDibBits);
    if (!ok) {
        W16DiscardReplacement(file);
        errno = encodeError ? encodeError : EIO;
        return -1;
    }
    return W16CommitReplacement(file) == 0 ? 0 : -1;
}

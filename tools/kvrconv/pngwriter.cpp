// The shown picture as an indexed PNG: the DIB's pixels top row first (a
// 4-bit row packs its pixels as PNG does, the left one in the high bits), its
// colour table as the PNG palette.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "kvrconv.h"
#include "pngencoder.h"
#include "viewer.h"

// Each write fits the platform's 16-bit count.
#define PNG_PIECE 0x8000u

// The file's bytes through the platform, in pieces; the write's errno when
// one falls short.
static int writePieces(HFILE file, const std::vector<uint8_t>& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        UINT piece = (UINT)(bytes.size() - done < PNG_PIECE ? bytes.size() - done : PNG_PIECE);
        errno = 0;
        if (_lwrite(file, bytes.data() + done, piece) != piece) return errno ? errno : EIO;
        done += piece;
    }
    return 0;
}

// The DIB's rows bottom row first, as the PNG's top row first.
static bool encodeShown(const BITMAPINFO& info, const BYTE* bits, std::vector<uint8_t>& png) {
    const BITMAPINFOHEADER& h = info.bmiHeader;
    PngImage image;
    image.width = (unsigned)h.biWidth;
    image.height = (unsigned)h.biHeight;
    image.bitDepth = h.biBitCount == 4 ? 4 : 8;
    image.colours = 1 << image.bitDepth;
    uint8_t palette[256 * 3];
    for (int i = 0; i < image.colours; ++i) {
        palette[3 * i] = info.bmiColors[i].rgbRed;
        palette[3 * i + 1] = info.bmiColors[i].rgbGreen;
        palette[3 * i + 2] = info.bmiColors[i].rgbBlue;
    }
    image.palette = palette;
    ptrdiff_t rowBytes = (ptrdiff_t)h.biWidth * image.bitDepth / 8;
    image.topRow = bits + (ptrdiff_t)(h.biHeight - 1) * rowBytes;
    image.rowStride = -rowBytes;
    pngPixelShape(image.shapeX, image.shapeY);
    return encodePng(image, png);
}

int encodeShownPng(std::vector<uint8_t>& png) {
    const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
    int error = !bits ? EIO : encodeShown(vs.bmiShown, bits, png) ? 0 : ENOMEM;
    GlobalUnlock(vs.hDibBits);
    return error;
}

int writeShownPng(LPCSTR path) {
    if (!vs.pictureLoaded) return -1;
    HFILE file = W16CreateReplacement(path);
    if (file == HFILE_ERROR) return -1;
    static std::vector<uint8_t> png;  // kept: its pages are reused by the next picture
    int error = encodeShownPng(png);
    if (!error) error = writePieces(file, png);
    if (error) {
        W16DiscardReplacement(file);
        errno = error;
        return -1;
    }
    return W16CommitReplacement(file) == 0 ? 0 : -1;
}

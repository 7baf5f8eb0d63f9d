// Pictures of surfaces and bitmaps as RGB PNG files, for tests, the
// clipboard and looking at what was drawn.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "gdi/gdi_private.h"

namespace {

// Turns a rectangle of a surface into an RGB PNG, in memory or on disk. surfaceEncodePng clips the
// area, reads it as 0xRRGGBB pixels, repacks them as three bytes each and hands row pointers to
// encode, which drives libpng; libpng's output comes back through a write callback that appends to
// the caller's vector. surfaceWritePng puts that vector in a file, and W16WriteBitmapPng does so
// for a whole bitmap.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = (std::vector<uint8_t>*)png_get_io_ptr(png);
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// libpng reports errors by longjmp; only plain data lives across setjmp.
bool encode(png_structp png, png_infop info, const std::vector<png_bytep>& rows, int width, int height) {
    // A libpng error in the calls below lands here a second time with a nonzero value. The output
    // vector may then hold part of a picture, so callers must go by the result.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, (png_bytepp)rows.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

bool surfaceEncodePng(const W16Surface* surface, const RECT& area, std::vector<uint8_t>& out) {
    RECT r{std::max<INT>(area.left, 0), std::max<INT>(area.top, 0), std::min<INT>(area.right, (INT)surface->width),
           std::min<INT>(area.bottom, (INT)surface->height)};
    // An area wholly off the surface fails here, before `out` is cleared.
    if (r.left >= r.right || r.top >= r.bottom) return false;
    int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<uint32_t> rgb((size_t)width * (size_t)height);
    surfaceReadRgb(surface, r, rgb.data(), width);
    std::vector<uint8_t> bytes(rgb.size() * 3);
    for (size_t i = 0; i < rgb.size(); i++) {
        bytes[3 * i] = (uint8_t)(rgb[i] >> 16);
        bytes[3 * i + 1] = (uint8_t)(rgb[i] >> 8);
        bytes[3 * i + 2] = (uint8_t)rgb[i];
    }
    std::vector<png_bytep> rows((size_t)height);
    // Rows are packed without padding: at width 10, row 2 starts at byte 60.
    for (int y = 0; y < height; y++) rows[(size_t)y] = bytes.data() + (size_t)y * (size_t)width * 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    out.clear();
    bool ok = false;
    if (info) {
        png_set_write_fn(png, &out, appendBytes, flushNothing);
        ok = encode(png, info, rows, width, height);
    }
    // Reached on failure too; libpng accepts null pointers here.
    png_destroy_write_struct(&png, &info);
    return ok;
}

bool surfaceWritePng(const W16Surface* surface, const RECT& rect, const char* path) {
    std::vector<uint8_t> png;
    if (!path || !surfaceEncodePng(surface, rect, png)) return false;
    // The picture is written beside its destination and renamed only when complete, so a failed
    // write leaves `path` as it was.
    std::string tmp = std::string(path) + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that the file is closed even after a short write; it can also report
    // an error from the last flush.
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(tmp.c_str(), path) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

INT W16WriteBitmapPng(HBITMAP bitmap, LPCSTR path) {
    W16Surface* surface = gdiSurfaceOfBitmap(bitmap);
    if (!surface) return -1;
    return surfaceWritePng(surface, RECT{0, 0, (INT)surface->width, (INT)surface->height}, path) ? 0 : -1;
}

// kvrconv's true-colour output and the MSX aspect: the loaded picture through
// KVRLIB's true-colour rendering into a 24-bit BMP or PNG, and the DIB size
// that shows its pixels as an MSX screen does.
#include <png.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "kvrconv.h"
#include "kvrtrue.h"
#include "viewer.h"

#define MIN_WIDTH 256
#define MAX_WIDTH 2048
#define MIN_HEIGHT 212
#define MAX_HEIGHT 1280

// Any aspect other than Ntsc or Pal becomes Square.
static kvrtrue::Aspect aspectOf(PixelAspect aspect) {
    if (aspect == PixelAspect::Ntsc) return kvrtrue::Aspect::Ntsc;
    return aspect == PixelAspect::Pal ? kvrtrue::Aspect::Pal : kvrtrue::Aspect::Square;
}

static long clampTo(long v, long low, long high) {
    return v < low ? low : v > high ? high : v;
}

// What the pHYs chunk says: pixel height / width of the last size chosen.
static double pixelShape = 0;

// The size the run started with (the default, --size or the settings) is the
// one every picture's aspect starts from.
static UINT baseWidth = 0, baseHeight = 0;

void keepRunSize(UINT width, UINT height) {
    baseWidth = width;
    baseHeight = height;
}

// Takes the current size in and gives the adjusted one back. It restarts from the kept base on
// each call, so rounding for one picture doesn't build up in the next. A base width of 0 means
// none is kept yet, and this call's size becomes it. It also sets pixelShape, so it has to run
// before the PNG is encoded.
void sizeForAspect(const Options& options, UINT& width, UINT& height) {
    if (!baseWidth) keepRunSize(width, height);
    width = baseWidth;
    height = baseHeight;
    pixelShape = 0;
    if (options.aspect == PixelAspect::Square) return;
    const double ratio = kvrtrue::frameRatio(vs.screenMode, aspectOf(options.aspect));
    if (options.width) {
        // A chosen width stays, and the height follows, rounded to an even number: width 512 at a
        // ratio of 1.3 gives 393.8, so 394.
        height = (UINT)clampTo(2 * std::lround(width / ratio / 2), MIN_HEIGHT, MAX_HEIGHT);
    } else {
        // Otherwise the height stays and the width becomes a multiple of 8: height 424 at 1.3
        // gives 551.2, so 552.
        width = (UINT)clampTo(8 * std::lround(height * ratio / 8), MIN_WIDTH, MAX_WIDTH);
    }
    // What rounding and clamping left over, as a pixel's width over its height: 1.3 * 424 / 552 is
    // 0.9986. The pHYs chunk carries it, so a viewer can still show the exact aspect.
    pixelShape = ratio * height / width;
}

// On false both values stay as the caller set them.
bool pngPixelShape(uint32_t& across, uint32_t& down) {
    if (pixelShape <= 0) return false;
    // Only the proportion matters, as the unit is unknown: a shape of 0.9986 gives 10000 across
    // and 9986 down.
    across = 10000;
    down = (uint32_t)std::lround(across * pixelShape);
    return true;
}

void setPngAspect(void* png, void* info) {
    uint32_t across, down;
    if (pngPixelShape(across, down))
        png_set_pHYs((png_structp)png, (png_infop)info, across, down, PNG_RESOLUTION_UNKNOWN);
}

// ---- Writing through the platform's file replacement --------------------------

static bool writeAll(HFILE file, const void* data, size_t length) {
    const BYTE* bytes = (const BYTE*)data;
    // 70000 bytes go out as 32768, 32768 and 4464; a short write ends it as a failure.
    for (size_t done = 0; done < length;) {
        UINT piece = (UINT)(length - done < 0x8000 ? length - done : 0x8000);
        if (_lwrite(file, bytes + done, piece) != piece) return false;
        done += piece;
    }
    return true;
}

static void putLe(std::vector<BYTE>& out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((BYTE)(value >> (8 * i)));
}

// A bottom-up 24-bit BMP, rows padded to four bytes, blue first.
static bool encodeBmp24(HFILE file, const std::vector<uint8_t>& rgb, UINT width, UINT height) {
    // Width 257 has 771 bytes of colour and takes 772 with its padding.
    const DWORD rowBytes = ((DWORD)width * 3 + 3) & ~3u, image = rowBytes * height;
    std::vector<BYTE> out;
    out.reserve(54 + image);
    out.push_back('B');
    out.push_back('M');
    // File size, reserved, offset of the pixels (14 + 40 header bytes), info header size, width
    // and height. The positive height is what declares the rows bottom-up.
    for (DWORD v : {54 + image, (DWORD)0, (DWORD)54, (DWORD)40, (DWORD)width, (DWORD)height}) putLe(out, v, 4);
    putLe(out, 1, 2);
    putLe(out, 24, 2);
    for (DWORD v : {0u, image, 0u, 0u, 0u, 0u}) putLe(out, v, 4);
    // The test comes before the decrement, so the unsigned r runs from height - 1 to 0 without
    // wrapping.
    for (UINT r = height; r-- > 0;) {
        const uint8_t* p = rgb.data() + (size_t)r * width * 3;
        for (UINT x = 0; x < width; ++x, p += 3) {
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
        }
        out.resize(out.size() + rowBytes - width * 3, 0);
    }
    return writeAll(file, out.data(), out.size());
}

// libpng requires that an error handler never return; this one jumps to the setjmp in
// encodeRgbPng.
static void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
static void onWarning(png_structp, png_const_charp) {}
static void onWrite(png_structp png, png_bytep data, png_size_t length) {
    const ByteSink& sink = *static_cast<const ByteSink*>(png_get_io_ptr(png));
    // png_error doesn't return, so a failed sink abandons the whole image.
    if (!sink(data, length)) png_error(png, "write");
}
static void onFlush(png_structp) {}

// Nothing here has a destructor: libpng leaves by longjmp on an error.
bool encodeRgbPng(const ByteSink& sink, const uint8_t* rgb, unsigned width, unsigned height, bool quick) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Errors in the calls below land here. png and info are set before setjmp and not changed
    // after it, so they still hold their values for the clean-up.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, const_cast<ByteSink*>(&sink), onWrite, onFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Must precede png_write_info, which writes the pHYs chunk.
    setPngAspect(png, info);
    // Trades file size for speed: one fixed filter instead of a choice per row, and the fastest
    // compression.
    if (quick) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    for (unsigned r = 0; r < height; ++r) png_write_row(png, (png_bytep)rgb + (size_t)r * width * 3);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

static bool encodeTrueColour(const Options& options, HFILE file, const std::vector<uint8_t>& rgb, UINT width,
                             UINT height) {
    if (options.format == OutputFormat::Bmp) return encodeBmp24(file, rgb, width, height);
    return encodeRgbPng([file](const void* data, size_t length) { return writeAll(file, data, length); }, rgb.data(),
                        width, height, false);
}

static bool renderLoaded(std::vector<uint8_t>& rgb, UINT width, UINT height) {
    rgb.assign((size_t)width * height * 3, 0);
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    bool ok = kvrtrue::render(vram, vs.palette, vs.screenMode, width, height, rgb.data());
    GlobalUnlock(vs.hVram);
    return ok;
}

bool writeTrueColour(const Options& options, const std::string& picture, OutputTarget& target) {
    UINT width = vs.dibWidth, height = vs.dibHeight;
    sizeForAspect(options, width, height);
    std::vector<uint8_t> rgb;
    // Rendering comes before the replacement is created, so an unsupported screen mode leaves no
    // file to discard.
    if (!renderLoaded(rgb, width, height)) {
        reportLine(picture, "not converted: its screen mode has no true-colour rendering");
        return false;
    }
    // Keeps an earlier errno out of the message below; EIO stands in when nothing sets one.
    errno = 0;
    HFILE file = W16CreateReplacement(target.of.szPathName);
    bool written = file != HFILE_ERROR && encodeTrueColour(options, file, rgb, width, height);
    // An opened replacement is either discarded here or handed to the commit; a failed commit
    // falls through to the report.
    if (file != HFILE_ERROR && !written) W16DiscardReplacement(file);
    if (written && W16CommitReplacement(file) == 0) return true;
    reportLine(picture, "cannot write " + target.host + ": " + std::strerror(errno ? errno : EIO));
    return false;
}

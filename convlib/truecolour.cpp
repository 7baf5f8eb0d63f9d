// The true-colour rendering: MSX lines decoded to their own colours and laid
// on any size with the conversion's column and line maps.
#include "kvrtrue.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kvrprivate.h"

namespace kvrtrue {

namespace {

// One decoded MSX line, three bytes a pixel.
struct PixelLine {
    uint8_t rgb[kvr::maxMsxColumns * 3];
};

void put(PixelLine& out, int x, int red, int green, int blue) {
    out.rgb[3 * x] = (uint8_t)red;
    out.rgb[3 * x + 1] = (uint8_t)green;
    out.rgb[3 * x + 2] = (uint8_t)blue;
}

// Palette colours at the levels' values, as the palettes KVRLIB builds.
void paletteColours(const BYTE* vram, const WORD* palette, INT mode, int y, PixelLine& out) {
    BYTE indices[kvr::maxMsxColumns];
    kvr::fetchIndexLine(vram, mode, y, indices);
    for (int x = 0; x < kvr::msxColumns(mode); ++x) {
        const WORD word = palette[indices[x]] & kvr::paletteWordMask;
        put(out, x, kvr::scaleLevel3(kvr::wordRed(word)), kvr::scaleLevel3(kvr::wordGreen(word)),
            kvr::scaleLevel3(kvr::wordBlue(word)));
    }
}

// SCREEN 8's fixed colours: the byte is g2 g1 g0 r2 r1 r0 b1 b0.
void screen8Colours(const BYTE* vram, int y, PixelLine& out) {
    const BYTE* bytes = kvr::screen8Line(vram, y);
    for (int x = 0; x < 256; ++x)
        put(out, x, kvr::scaleLevel3((bytes[x] >> 2) & 7), kvr::scaleLevel3(bytes[x] >> 5),
            kvr::scaleLevel2(bytes[x] & 3));
}

void copyRgbLine(const kvr::RgbLine& line, PixelLine& out) {
    for (int x = 0; x < 256; ++x) put(out, x, line.red[x], line.green[x], line.blue[x]);
}

// SCREEN 12 through the library's YJK decoding; SCREEN 10 and 11 with their
// palette colours mixed in.
void yjkColours(const BYTE* vram, const WORD* palette, INT mode, int y, PixelLine& out) {
    kvr::RgbLine line;
    if (mode == 12)
        kvr::fetchRgbLine(vram, y, line);
    else
        kvr::fetchYjkPaletteLine(vram, palette, y, line);
    copyRgbLine(line, out);
}

void decodeLine(const BYTE* vram, const WORD* palette, INT mode, int y, PixelLine& out) {
    if (kvr::isPaletteScreen(mode))
        paletteColours(vram, palette, mode, y, out);
    else if (mode == 8)
        screen8Colours(vram, y, out);
    else
        yjkColours(vram, palette, mode, y, out);
}

// Where frame line `line` lies: an interlaced pair's odd lines are a page on.
const BYTE* fieldOf(const BYTE* vram, INT screenMode, int line, int& y) {
    y = line;
    if (!(screenMode & KVRLIB_LINES_424)) return vram;
    const INT base = kvr::baseScreen(screenMode);
    y = line >> 1;
    return vram + (line & 1) * (base == 5 || base == 6 ? 0x8000 : 0x10000);
}

// Output column -> MSX pixel, as KVRLIB's column map: an interlaced pair of a
// 256-pixel mode maps as 512 columns, halved.
std::vector<unsigned> columnsFor(INT screenMode, unsigned width) {
    const unsigned shown = pictureGrid(screenMode).columns;
    const unsigned halve = shown > (unsigned)kvr::msxColumns(kvr::baseScreen(screenMode)) ? 1 : 0;
    std::vector<unsigned> map(width);
    for (unsigned i = 0; i < width; ++i) map[i] = (unsigned)(((uint64_t)i * (shown - 1) / (width - 1)) >> halve);
    return map;
}

}  // namespace

Grid pictureGrid(INT screenMode) {
    if (!kvr::isKnownScreen(screenMode)) return {0, 0};
    const unsigned columns = (unsigned)kvr::msxColumns(kvr::baseScreen(screenMode));
    const bool pair = (screenMode & KVRLIB_LINES_424) != 0;
    return {pair ? 512u : columns, (unsigned)kvr::frameLines(screenMode)};
}

bool render(const BYTE* vram, const WORD* palette, INT screenMode, unsigned width, unsigned height, uint8_t* rgb) {
    const Grid grid = pictureGrid(screenMode);
    if (!vram || !rgb || grid.lines == 0 || width < 2 || height < 2 || !palette) return false;
    const std::vector<unsigned> columns = columnsFor(screenMode, width);
    PixelLine line;
    int decoded = -1;
    for (unsigned r = 0; r < height; ++r) {
        const int frameLine = (int)((uint64_t)r * (grid.lines - 1) / (height - 1));
        if (frameLine != decoded) {
            int y;
            const BYTE* field = fieldOf(vram, screenMode, frameLine, y);
            decodeLine(field, palette, kvr::baseScreen(screenMode), y, line);
            decoded = frameLine;
        }
        uint8_t* row = rgb + (size_t)r * width * 3;
        for (unsigned i = 0; i < width; ++i) std::memcpy(row + 3 * i, line.rgb + 3 * columns[i], 3);
    }
    return true;
}

// NTSC shows a 256-pixel line 8/7 as wide as its pixels, PAL about 7/5; an
// interlaced line is half as tall as a line of one field.
double frameRatio(INT screenMode, Aspect aspect) {
    const Grid grid = pictureGrid(screenMode);
    if (grid.lines == 0) return 1.0;
    if (aspect == Aspect::Square) return (double)grid.columns / grid.lines;
    const double fieldLines = (screenMode & KVRLIB_LINES_424) ? grid.lines / 2.0 : grid.lines;
    const double width = aspect == Aspect::Ntsc ? 256.0 * 8 / 7 : 256.0 * 7 / 5;
    return width / fieldLines;
}

Grid shownSize(INT screenMode, Aspect aspect) {
    const Grid grid = pictureGrid(screenMode);
    const double ratio = frameRatio(screenMode, aspect);
    const double width = std::max((double)grid.columns, std::round(grid.lines * ratio));
    return {(unsigned)width, (unsigned)std::lround(width / ratio)};
}

Grid fittedSize(Grid shown, unsigned limit) {
    const double scale = std::min(1.0, (double)limit / std::max(shown.columns, shown.lines));
    return {(unsigned)std::max(1L, std::lround(shown.columns * scale)),
            (unsigned)std::max(1L, std::lround(shown.lines * scale))};
}

}  // namespace kvrtrue

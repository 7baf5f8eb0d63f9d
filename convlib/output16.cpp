// KVRLIB's sixteen-colour output: the dither cells and checkerboards, SCREEN 12 error diffusion, swatch brushes.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "kvrlib.h"
#include "kvrprivate.h"
#include "w16/kernel.h"

namespace kvr {

namespace {

// SCREEN 5 and 8 show the MSX pixel of the left column of each pair as one
// half of its 2 x 2 cell.
void writeScreen5Row(const RowJob& job)
{
    BYTE indices[256];
    fetchIndexLine(job.vram, 5, job.line, indices);
    BYTE cell[16];
    for (int k = 0; k < 16; ++k)
        cell[k] = screen5Dither[job.palette[k] & paletteWordMask][job.parity];
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t j = 0; j < width; j += 2)
        row[j / 2] = cell[indices[col[j]]];
}

void writeScreen8Row(const RowJob& job)
{
    const BYTE* line = screen8Line(job.vram, job.line);
    const BYTE(*cells)[2] = screen8Dither;
    const int parity = job.parity;
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t j = 0; j < width; j += 2)
        row[j / 2] = cells[line[col[j]]][parity];
}

// SCREEN 6 and 7 show every MSX pixel; a colour of two indices a < b is a
// checkerboard: b then a on even rows, a then b on odd rows.
void writeScreen67Row(const RowJob& job)
{
    BYTE indices[512];
    fetchIndexLine(job.vram, job.screenMode, job.line, indices);
    BYTE left[16], right[16];
    for (int k = 0; k < 16; ++k) {
        const BYTE* pair = screen67Dither[job.palette[k] & paletteWordMask];
        left[k] = (BYTE)(pair[1 - job.parity] << 4);
        right[k] = pair[job.parity];
    }
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t j = 0; j < width; j += 2)
        row[j / 2] = left[indices[col[j]]] | right[indices[col[j + 1]]];
}

// ---- SCREEN 12 error diffusion ---------------------------------------------------

constexpr int gridIndex(int32_t accumulator) { return std::min(16, std::max(0, accumulator) / 16); }

// The grid position of every accumulator sum (accumulator plus component,
// before the upper limit) from -gridBias to gridTop, so a step needs no
// clamping; sums further below 0 take the distant path. The sum is
// top + colour - taken; the tables run backwards from gridTop so that, with
// top + colour known early, the component just taken is the index itself and
// the chain from one choice to the next is two look-ups and an addition. The
// red table holds the rows of the nearest table itself.
//
// The nearest table is nearestFixed with the chosen colour's components beside
// it, one plane each for red, green, blue and the index, so one position
// gives all four at fixed distances.
constexpr int gridBias = 512;
constexpr int gridTop = 1023 + 255;
constexpr int gridSums = gridBias + gridTop + 1;

enum Plane { redPlane, greenPlane, bluePlane, indexPlane };

struct DiffusionTables {
    uint8_t nearest[4][nearestEntries];
    const uint8_t* redRow[gridSums];
    uint16_t greenOffset[gridSums];
    uint16_t blueOffset[gridSums];

    DiffusionTables()
    {
        for (int i = 0; i < nearestEntries; ++i) {
            const FixedRgb& c = fixedRgb[nearestFixed[i]];
            nearest[redPlane][i] = c.red;
            nearest[greenPlane][i] = c.green;
            nearest[bluePlane][i] = c.blue;
            nearest[indexPlane][i] = nearestFixed[i];
        }
        for (int s = -gridBias; s <= gridTop; ++s) {
            const int g = gridIndex(std::min(s, accumulatorMax));
            redRow[gridTop - s] = nearest[redPlane] + g * 289;
            greenOffset[gridTop - s] = (uint16_t)(g * 17);
            blueOffset[gridTop - s] = (uint16_t)g;
        }
    }
};

// Made when the library is loaded, never during a conversion.
const DiffusionTables diffusion;

// The grid entry for sums the tables do not cover (far below 0).
const uint8_t* distantEntry(intptr_t sr, intptr_t sg, intptr_t sb)
{
    const auto g = [](intptr_t s) { return gridIndex((int32_t)std::min<intptr_t>(s, accumulatorMax)); };
    return diffusion.nearest[redPlane] + g(sr) * 289 + g(sg) * 17 + g(sb);
}

// Hides a pointer's origin from the optimiser, so that it stays a base
// register instead of being folded into the index (which would put an
// addition back on the chain).
template <class T> KVR_ALWAYS_INLINE T* opaque(T* p)
{
    asm("" : "+r"(p));
    return p;
}

// One channel of the diffusion: the accumulator is top - taken, top being the
// last sum limited to 1020 and taken the component of the colour chosen.
struct Channel {
    intptr_t top, taken;
};

KVR_ALWAYS_INLINE void takeColour(Channel& c, intptr_t sum, int component)
{
    c.top = std::min<intptr_t>(sum, accumulatorMax);
    c.taken = component;
}

// One diffusion step: the accumulators gain the colour (up to 1020), the
// nearest fixed colour is chosen and taken off again, with no lower limit.
KVR_ALWAYS_INLINE int diffuseStep(Channel& r, Channel& g, Channel& b, int pr, int pg, int pb)
{
    const intptr_t ur = r.top + pr, ug = g.top + pg, ub = b.top + pb;
    const intptr_t sr = ur - r.taken, sg = ug - g.taken, sb = ub - b.taken;
    const uint8_t* e;
    if (__builtin_expect(((sr + gridBias) | (sg + gridBias) | (sb + gridBias)) < 0, 0)) {
        e = distantEntry(sr, sg, sb);
    } else {
        const uint8_t* const* red = opaque(diffusion.redRow + (gridTop - ur));
        const uint16_t* green = opaque(diffusion.greenOffset + (gridTop - ug));
        const uint16_t* blue = opaque(diffusion.blueOffset + (gridTop - ub));
        e = red[r.taken] + ((size_t)green[g.taken] + (size_t)blue[b.taken]);
    }
    takeColour(r, sr, e[redPlane * nearestEntries]);
    takeColour(g, sg, e[greenPlane * nearestEntries]);
    takeColour(b, sb, e[bluePlane * nearestEntries]);
    return e[indexPlane * nearestEntries];
}

// ---- Swatch brushes ------------------------------------------------------------

constexpr DWORD swatchBytes = 136;
constexpr int swatchRows = 8;
static_assert(sizeof(DibTemplate) + swatchRows * 4 == swatchBytes, "header, colours, 8 rows");

// The bytes of the swatch's row i (row 0 at the bottom), or -1 when the
// ScreenMode has no pattern.
int swatchByte(WORD word, INT screenMode, int i)
{
    const int q = i % 2;
    if (screenMode == 5)
        return screen5Dither[word][q];
    if (screenMode == 6 || screenMode == 7)
        return screen67Dither[word][1 - q] << 4 | screen67Dither[word][q];
    return -1;
}

void fillSwatch(BYTE* block, WORD word, INT screenMode)
{
    std::memcpy(block, &dibTemplate, sizeof(DibTemplate));
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    header->biWidth = 8;
    header->biHeight = 8;
    for (int i = 0; i < swatchRows; ++i) {
        const int byte = swatchByte(word, screenMode, i);
        if (byte >= 0)
            std::memset(block + sizeof(DibTemplate) + 4 * i, byte, 4);
    }
}

HBRUSH makePatternBrush(WORD word, INT screenMode, HGLOBAL swatchBlock)
{
    if (GlobalSize(swatchBlock) < swatchBytes)
        return 0;
    BYTE* block = static_cast<BYTE*>(GlobalLock(swatchBlock));
    if (!block)
        return 0;
    fillSwatch(block, word, screenMode);
    GlobalUnlock(swatchBlock);
    return CreateDIBPatternBrush(swatchBlock, DIB_RGB_COLORS);
}

}  // namespace

void writeRow16(const RowJob& job, Accumulators& acc)
{
    switch (job.screenMode) {
    case 5:
        writeScreen5Row(job);
        break;
    case 6:
    case 7:
        writeScreen67Row(job);
        break;
    case 8:
        writeScreen8Row(job);
        break;
    case 12: {
        RgbLine line;
        fetchRgbLine(job.vram, job.line, line);
        diffuseRow16(line, job.columns, job.width, job.row, acc);
        break;
    }
    default:
        break;
    }
}

// Two steps on the same colour for each pair of DIB columns, the colour of
// the pair's left column.
void diffuseRow16(const RgbLine& line, const WORD* columns, UINT width, BYTE* row,
                  Accumulators& acc)
{
    Channel r{acc.red, 0}, g{acc.green, 0}, b{acc.blue, 0};
    for (size_t j = 0; j < width; j += 2) {
        const size_t x = columns[j];
        const int pr = line.red[x], pg = line.green[x], pb = line.blue[x];
        const int first = diffuseStep(r, g, b, pr, pg, pb);
        row[j / 2] = (BYTE)(first << 4 | diffuseStep(r, g, b, pr, pg, pb));
    }
    acc = {(int32_t)(r.top - r.taken), (int32_t)(g.top - g.taken), (int32_t)(b.top - b.taken)};
}

}  // namespace kvr

using namespace kvr;

HBRUSH KVRLIBMAKEBRUSH(HDC, INT colourIndex, const WORD* palette, LOGPALETTE*, HPALETTE,
                       INT convMode, INT screenMode, HGLOBAL swatchBlock)
{
    if (!palette || colourIndex < 0 || colourIndex > 15)
        return 0;
    const WORD word = palette[colourIndex] & paletteWordMask;
    if (convMode == 8)
        return CreateSolidBrush(RGB(scaleLevel3(wordRed(word)), scaleLevel3(wordGreen(word)),
                                    scaleLevel3(wordBlue(word))));
    if (convMode == 4)
        return makePatternBrush(word, screenMode, swatchBlock);
    return 0;
}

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

// The grid offset of every accumulator sum (accumulator plus component, before
// the upper limit) from -gridBias to 1023 + 255, one table per channel, so the
// step needs no clamping; sums further below 0 take the slow step.
constexpr int gridBias = 512;
constexpr int gridSums = gridBias + 1024 + 255;
struct GridOffsets {
    uint16_t red[gridSums], green[gridSums], blue[gridSums];
};
constexpr GridOffsets makeGridOffsets()
{
    GridOffsets t{};
    for (int s = -gridBias; s < gridSums - gridBias; ++s) {
        const int g = gridIndex(std::min(s, accumulatorMax));
        t.red[s + gridBias] = (uint16_t)(g * 289);
        t.green[s + gridBias] = (uint16_t)(g * 17);
        t.blue[s + gridBias] = (uint16_t)g;
    }
    return t;
}
constexpr GridOffsets gridOffsets = makeGridOffsets();

// nearestFixed with the chosen colour's components beside its index, so a
// step needs one look-up; made when the library is loaded.
struct NearestEntry {
    uint8_t red, green, blue, index;
};
struct NearestTable {
    NearestEntry entries[nearestEntries];
    NearestTable()
    {
        for (int i = 0; i < nearestEntries; ++i) {
            const FixedRgb& c = fixedRgb[nearestFixed[i]];
            entries[i] = {c.red, c.green, c.blue, nearestFixed[i]};
        }
    }
};
const NearestTable nearestTable;

// The step for sums the grid tables do not cover (far below 0).
int slowStep(int sr, int sg, int sb, Accumulators& acc)
{
    acc = {std::min(sr, accumulatorMax), std::min(sg, accumulatorMax), std::min(sb, accumulatorMax)};
    const NearestEntry& e =
        nearestTable.entries[gridIndex(acc.red) * 289 + gridIndex(acc.green) * 17 + gridIndex(acc.blue)];
    acc.red -= e.red;
    acc.green -= e.green;
    acc.blue -= e.blue;
    return e.index;
}

// One diffusion step: the accumulators gain the colour (up to 1020), the
// nearest fixed colour is chosen and taken off again, with no lower limit.
inline int diffuseStep(const Rgb& p, Accumulators& acc)
{
    const int sr = acc.red + p.red, sg = acc.green + p.green, sb = acc.blue + p.blue;
    if (((sr + gridBias) | (sg + gridBias) | (sb + gridBias)) < 0)
        return slowStep(sr, sg, sb, acc);
    const NearestEntry e = nearestTable.entries[gridOffsets.red[sr + gridBias] +
                                                gridOffsets.green[sg + gridBias] +
                                                gridOffsets.blue[sb + gridBias]];
    acc.red = std::min(sr, accumulatorMax) - e.red;
    acc.green = std::min(sg, accumulatorMax) - e.green;
    acc.blue = std::min(sb, accumulatorMax) - e.blue;
    return e.index;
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
        Rgb line[256];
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
void diffuseRow16(const Rgb* line, const WORD* columns, UINT width, BYTE* row,
                  Accumulators& acc)
{
    Accumulators a = acc;
    for (size_t j = 0; j < width; j += 2) {
        const Rgb p = line[columns[j]];
        const int first = diffuseStep(p, a);
        row[j / 2] = (BYTE)(first << 4 | diffuseStep(p, a));
    }
    acc = a;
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

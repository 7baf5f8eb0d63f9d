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
    for (size_t j = 0; j < width; j += 4, row += 2) {
        const ColumnQuad q = columnQuad(col + j);
        const BYTE left = cell[indices[q.c[0]]], right = cell[indices[q.c[2]]];
        row[0] = left;
        row[1] = right;
    }
}

void writeScreen8Row(const RowJob& job)
{
    const BYTE* line = screen8Line(job.vram, job.line);
    const BYTE(*cells)[2] = screen8Dither;
    const int parity = job.parity;
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t j = 0; j < width; j += 4, row += 2) {
        const ColumnQuad q = columnQuad(col + j);
        const BYTE left = cells[line[q.c[0]]][parity], right = cells[line[q.c[2]]][parity];
        row[0] = left;
        row[1] = right;
    }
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
    for (size_t j = 0; j < width; j += 4, row += 2) {
        const ColumnQuad q = columnQuad(col + j);
        const BYTE first = left[indices[q.c[0]]] | right[indices[q.c[1]]];
        const BYTE second = left[indices[q.c[2]]] | right[indices[q.c[3]]];
        row[0] = first;
        row[1] = second;
    }
}

// ---- SCREEN 12 error diffusion ---------------------------------------------------

constexpr int gridIndex(int32_t accumulator) { return std::min(16, std::max(0, accumulator) / 16); }

// Each channel is kept as the last sum limited to 1020 (top) and the component
// of the colour chosen there (taken); the accumulator is top - taken. A step
// forms the next sum, top + colour - taken, as the index gridTop - sum into
// tables that run backwards: with far = gridTop - top and the colour known
// early, the table pointer moved by them is ready before the component taken
// arrives, and the component itself is the last part of the index. The chain
// from one choice to the next is then one grid look-up, one addition and the
// look-up of the choice. Sums of gridTop - gridIndices or less (far below 0)
// take the distant path.
constexpr int gridTop = 1023 + 255;  // the largest sum: an unchecked state plus a component
constexpr int gridIndices = 2048;    // a power of two, so one test checks three indices
constexpr int farMin = gridTop - accumulatorMax;

// The nearest table is nearestFixed with the chosen colour's components beside
// it, one plane each for red, green, blue and the index, so one position gives
// all four at fixed distances. The red grid table holds rows of it.
enum Plane { redPlane, greenPlane, bluePlane, indexPlane };

// The grid tables start colourRoom entries early, so that a table pointer
// moved back by a colour still points into its table.
constexpr int colourRoom = 255;

struct DiffusionTables {
    uint8_t nearest[4][nearestEntries];
    const uint8_t* redRow[colourRoom + gridIndices];
    uint32_t greenOffset[colourRoom + gridIndices];
    uint8_t blueOffset[colourRoom + gridIndices];

    DiffusionTables()
    {
        for (int i = 0; i < nearestEntries; ++i) {
            const FixedRgb& c = fixedRgb[nearestFixed[i]];
            nearest[redPlane][i] = c.red;
            nearest[greenPlane][i] = c.green;
            nearest[bluePlane][i] = c.blue;
            nearest[indexPlane][i] = nearestFixed[i];
        }
        for (int index = 0; index < gridIndices; ++index) {
            const int g = gridIndex(std::min(gridTop - index, accumulatorMax));
            redRow[colourRoom + index] = nearest[redPlane] + g * 289;
            greenOffset[colourRoom + index] = (uint32_t)(g * 17);
            blueOffset[colourRoom + index] = (uint8_t)g;
        }
    }
};

// Made when the library is loaded, never during a conversion.
const DiffusionTables diffusion;

struct Channel {
    intptr_t far;    // gridTop - top, at least farMin
    intptr_t taken;  // the component of the colour chosen last
};

// The step's sum as a grid index, gridTop - sum.
KVR_ALWAYS_INLINE intptr_t sumIndex(const Channel& c, intptr_t colour)
{
    return c.far - colour + c.taken;
}

// Limiting the sum to 1020 is keeping far at farMin or more.
KVR_ALWAYS_INLINE void takeColour(Channel& c, intptr_t index, intptr_t component)
{
    c.far = std::max<intptr_t>(index, farMin);
    c.taken = component;
}

// The grid entry for sums the tables do not cover (far below 0).
const uint8_t* distantEntry(intptr_t ir, intptr_t ig, intptr_t ib)
{
    const auto g = [](intptr_t index) {
        return gridIndex((int32_t)std::min<intptr_t>(gridTop - index, accumulatorMax));
    };
    return diffusion.nearest[redPlane] + g(ir) * 289 + g(ig) * 17 + g(ib);
}

// Keeps the optimiser from seeing where a value came from, so that a table
// pointer moved early stays the base of its look-up instead of being folded
// back into the index (which would put an addition on the chain again).
template <class T> KVR_ALWAYS_INLINE T opaque(T v)
{
    asm("" : "+r"(v));
    return v;
}

// The two look-ups of a step: the grid position, from the three tables moved
// to the step's sums and indexed by the components taken, then the four planes
// of the nearest entry there. On x86-64 the eight loads are written out, so
// that nothing the compiler might add (a spill, an address addition) comes
// between them; the tables operand only tells the compiler what is read.
KVR_ALWAYS_INLINE void lookUpNearest(const uint8_t* const* red, const uint32_t* green,
                                     const uint8_t* blue, intptr_t& takenR, intptr_t& takenG,
                                     intptr_t& takenB, intptr_t& index)
{
#if defined(__x86_64__)
    const uint8_t* row;
    uintptr_t column, blueColumn;
    asm("movq (%[red],%[r],8), %[row]\n\t"
        "movl (%[green],%[g],4), %k[column]\n\t"
        "movzbl (%[blue],%[b]), %k[blueColumn]\n\t"
        "addq %[blueColumn], %[column]\n\t"
        "movzbl %c[redPlane](%[row],%[column]), %k[r]\n\t"
        "movzbl %c[greenPlane](%[row],%[column]), %k[g]\n\t"
        "movzbl %c[bluePlane](%[row],%[column]), %k[b]\n\t"
        "movzbl %c[indexPlane](%[row],%[column]), %k[index]"
        : [r] "+&r"(takenR), [g] "+&r"(takenG), [b] "+&r"(takenB), [index] "=&r"(index),
          [row] "=&r"(row), [column] "=&r"(column), [blueColumn] "=&r"(blueColumn)
        : [red] "r"(red), [green] "r"(green), [blue] "r"(blue),
          [redPlane] "i"(redPlane * nearestEntries), [greenPlane] "i"(greenPlane * nearestEntries),
          [bluePlane] "i"(bluePlane * nearestEntries), [indexPlane] "i"(indexPlane * nearestEntries),
          [tables] "m"(diffusion));
#else
    const uint8_t* row = red[takenR];
    const size_t column = (size_t)green[takenG] + blue[takenB];
    takenR = row[column + redPlane * nearestEntries];
    takenG = row[column + greenPlane * nearestEntries];
    takenB = row[column + bluePlane * nearestEntries];
    index = row[column + indexPlane * nearestEntries];
#endif
}

// One diffusion step: the accumulators gain the colour (up to 1020), the
// nearest fixed colour is chosen and taken off again, with no lower limit.
// The three table pointers come moved back by the pair's colour.
KVR_ALWAYS_INLINE int diffuseStep(Channel& r, Channel& g, Channel& b,
                                  const uint8_t* const* redRows, const uint32_t* greens,
                                  const uint8_t* blues, intptr_t pr, intptr_t pg, intptr_t pb)
{
    const intptr_t ir = sumIndex(r, pr), ig = sumIndex(g, pg), ib = sumIndex(b, pb);
    intptr_t takenR = r.taken, takenG = g.taken, takenB = b.taken, index;
    if (__builtin_expect((size_t)(ir | ig | ib) >= (size_t)gridIndices, 0)) {
        const uint8_t* e = distantEntry(ir, ig, ib);
        takenR = e[redPlane * nearestEntries];
        takenG = e[greenPlane * nearestEntries];
        takenB = e[bluePlane * nearestEntries];
        index = e[indexPlane * nearestEntries];
    } else {
        lookUpNearest(opaque(redRows + r.far), opaque(greens + g.far), opaque(blues + b.far),
                      takenR, takenG, takenB, index);
    }
    takeColour(r, ir, takenR);
    takeColour(g, ig, takenG);
    takeColour(b, ib, takenB);
    return (int)index;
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
    Channel r{gridTop - acc.red, 0}, g{gridTop - acc.green, 0}, b{gridTop - acc.blue, 0};
    for (const WORD* col = columns; col != columns + width; col += 2, ++row) {
        const size_t x = *col;
        const intptr_t pr = line.red[x], pg = line.green[x], pb = line.blue[x];
        const uint8_t* const* redRows = diffusion.redRow + (colourRoom - pr);
        const uint32_t* greens = diffusion.greenOffset + (colourRoom - pg);
        const uint8_t* blues = diffusion.blueOffset + (colourRoom - pb);
        const int first = diffuseStep(r, g, b, redRows, greens, blues, pr, pg, pb);
        *row = (BYTE)(first << 4 | diffuseStep(r, g, b, redRows, greens, blues, pr, pg, pb));
    }
    acc = {(int32_t)(gridTop - r.far - r.taken), (int32_t)(gridTop - g.far - g.taken),
           (int32_t)(gridTop - b.far - b.taken)};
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

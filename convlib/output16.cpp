// KVRLIB's sixteen-colour output: the dither cells and checkerboards, the rows of every ScreenMode (SCREEN 12 through diffuse16.cpp), swatch brushes.
#include <cstring>

#include "kvrlib.h"
#include "kvrprivate.h"
#include "w16/kernel.h"

namespace kvr {

namespace {

// SCREEN 5 and 8 show the MSX pixel of the left column of each pair as one
// half of its 2 x 2 cell.
void writeScreen5Row(const RowJob& job) {
    BYTE indices[256];
    fetchIndexLine(job.vram, 5, job.line, indices);
    BYTE cell[16];
    for (int k = 0; k < 16; ++k) cell[k] = screen5Dither[job.palette[k] & paletteWordMask][job.parity];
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

void writeScreen8Row(const RowJob& job) {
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

// The pattern halves of the 16 colours for the row's parity: the left
// column's in bits 7-4, the right column's in bits 3-0.
struct CheckerHalves {
    BYTE left[16], right[16];
};

CheckerHalves checkerHalves(const RowJob& job) {
    CheckerHalves h;
    for (int k = 0; k < 16; ++k) {
        const BYTE* pair = screen67Dither[job.palette[k] & paletteWordMask];
        h.left[k] = (BYTE)(pair[1 - job.parity] << 4);
        h.right[k] = pair[job.parity];
    }
    return h;
}

// At the picture's width a SCREEN 7 byte is the pair of pixels a row byte
// shows, and a SCREEN 6 byte two such pairs.
void writeScreen67Direct(const RowJob& job, const CheckerHalves& h) {
    const BYTE* bytes = paletteScreenLine(job.vram, job.screenMode, job.line);
    BYTE* row = job.row;
    if (job.screenMode == 7) {
        for (int i = 0; i < 256; ++i) row[i] = h.left[bytes[i] >> 4] | h.right[bytes[i] & 15];
        return;
    }
    BYTE pairs[16];  // two 2-bit pixels, the left one in bits 3-2
    for (int n = 0; n < 16; ++n) pairs[n] = h.left[n >> 2] | h.right[n & 3];
    for (int i = 0; i < 128; ++i, row += 2) {
        row[0] = pairs[bytes[i] >> 4];
        row[1] = pairs[bytes[i] & 15];
    }
}

// SCREEN 6 and 7 show every MSX pixel; a colour of two indices a < b is a
// checkerboard: b then a on even rows, a then b on odd rows.
void writeScreen67Row(const RowJob& job) {
    const CheckerHalves h = checkerHalves(job);
    if (showsEveryColumnOnce(job)) {
        writeScreen67Direct(job, h);
        return;
    }
    BYTE indices[512];
    fetchIndexLine(job.vram, job.screenMode, job.line, indices);
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t j = 0; j < width; j += 4, row += 2) {
        const ColumnQuad q = columnQuad(col + j);
        const BYTE first = h.left[indices[q.c[0]]] | h.right[indices[q.c[1]]];
        const BYTE second = h.left[indices[q.c[2]]] | h.right[indices[q.c[3]]];
        row[0] = first;
        row[1] = second;
    }
}

// ---- Swatch brushes ------------------------------------------------------------

constexpr DWORD swatchBytes = 136;
constexpr int swatchRows = 8;
static_assert(sizeof(DibTemplate) + swatchRows * 4 == swatchBytes, "header, colours, 8 rows");

// The bytes of the swatch's row i (row 0 at the bottom), or -1 when the
// ScreenMode has no pattern. SCREEN 10 and 11 colours show as SCREEN 5's
// cells: their pixels go through the diffusion, which has no cell of its own.
int swatchByte(WORD word, INT screenMode, int i) {
    const int q = i % 2;
    if (screenMode == 5 || isYjkPaletteScreen(screenMode)) return screen5Dither[word][q];
    if (screenMode == 6 || screenMode == 7) return screen67Dither[word][1 - q] << 4 | screen67Dither[word][q];
    return -1;
}

void fillSwatch(BYTE* block, WORD word, INT screenMode) {
    std::memcpy(block, &dibTemplate, sizeof(DibTemplate));
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    header->biWidth = 8;
    header->biHeight = 8;
    for (int i = 0; i < swatchRows; ++i) {
        const int byte = swatchByte(word, screenMode, i);
        if (byte >= 0) std::memset(block + sizeof(DibTemplate) + 4 * i, byte, 4);
    }
}

HBRUSH makePatternBrush(WORD word, INT screenMode, HGLOBAL swatchBlock) {
    if (GlobalSize(swatchBlock) < swatchBytes) return 0;
    BYTE* block = static_cast<BYTE*>(GlobalLock(swatchBlock));
    if (!block) return 0;
    fillSwatch(block, word, screenMode);
    GlobalUnlock(swatchBlock);
    return CreateDIBPatternBrush(swatchBlock, DIB_RGB_COLORS);
}

}  // namespace

void writeRow16Plain(const RowJob& job, Accumulators& acc) {
    switch (job.screenMode) {
    case 5: writeScreen5Row(job); break;
    case 6:
    case 7: writeScreen67Row(job); break;
    case 8: writeScreen8Row(job); break;
    case 12:
        diffuseRow16(cachedLine(sixteenColourLines(), job.vram, job.line), job.columns, job.width, job.row, acc);
        break;
    case KVRLIB_SCREEN10:
    case KVRLIB_SCREEN11: diffuseRow16(yjkPaletteLine(job), job.columns, job.width, job.row, acc); break;
    default: break;
    }
}

void writeRow16(const RowJob& job, Accumulators& acc) {
    if (!writeRow16Vector(job)) writeRow16Plain(job, acc);
}

}  // namespace kvr

using namespace kvr;

HBRUSH KVRLIBMAKEBRUSH(HDC, INT colourIndex, const WORD* palette, LOGPALETTE*, HPALETTE, INT convMode, INT screenMode,
                       HGLOBAL swatchBlock) {
    if (!palette || colourIndex < 0 || colourIndex > 15) return 0;
    const WORD word = palette[colourIndex] & paletteWordMask;
    if (convMode == 8)
        return CreateSolidBrush(
            RGB(scaleLevel3(wordRed(word)), scaleLevel3(wordGreen(word)), scaleLevel3(wordBlue(word))));
    if (convMode == 4) return makePatternBrush(word, baseScreen(screenMode), swatchBlock);
    return 0;
}

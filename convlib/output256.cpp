// KVRLIB's 256-colour output: palette indices, SCREEN 8 colours through the remap, SCREEN 12 rows through diffuse256.cpp.
#include <array>
#include <cstring>

#include "kvrprivate.h"

namespace kvr {

namespace {

LineCache lines;  // SCREEN 12 lines as last decoded

// Every DIB column reads its own MSX pixel; two columns share a byte.
// At the picture's width a SCREEN 5 or 7 line already is the row; a SCREEN 6
// byte's four 2-bit indices become two row bytes.
void writeIndexRowDirect(const RowJob& job) {
    const BYTE* bytes = paletteScreenLine(job.vram, job.screenMode, job.line);
    if (job.screenMode != 6) {
        std::memcpy(job.row, bytes, job.width / 2);
        return;
    }
    static const auto spread = [] {
        std::array<BYTE, 16> t{};
        for (int n = 0; n < 16; ++n) t[n] = (BYTE)((n >> 2) << 4 | (n & 3));
        return t;
    }();
    BYTE* row = job.row;
    for (int i = 0; i < 128; ++i, row += 2) {
        row[0] = spread[bytes[i] >> 4];
        row[1] = spread[bytes[i] & 15];
    }
}

void writeIndexRow(const RowJob& job) {
    if (showsEveryColumnOnce(job)) {
        writeIndexRowDirect(job);
        return;
    }
    BYTE indices[maxMsxColumns];
    fetchIndexLine(job.vram, job.screenMode, job.line, indices);
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t j = 0; j < width; j += 4, row += 2) {
        const ColumnQuad q = columnQuad(col + j);
        const BYTE first = (BYTE)(indices[q.c[0]] << 4 | indices[q.c[1]]);
        const BYTE second = (BYTE)(indices[q.c[2]] << 4 | indices[q.c[3]]);
        row[0] = first;
        row[1] = second;
    }
}

// Four DIB columns a time, each through its column byte and the remap.
void writeScreen8Row(const RowJob& job) {
    const BYTE* line = screen8Line(job.vram, job.line);
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t i = 0; i < width; i += 4, row += 4) {
        const ColumnQuad q = columnQuad(col + i);
        const BYTE four[4] = {screen8Remap[line[q.c[0]]], screen8Remap[line[q.c[1]]], screen8Remap[line[q.c[2]]],
                              screen8Remap[line[q.c[3]]]};
        std::memcpy(row, four, 4);
    }
}

// Rows four times as wide as the line or more: the line is remapped first, so
// each column costs one look-up.
void writeWideScreen8Row(const RowJob& job) {
    const BYTE* line = screen8Line(job.vram, job.line);
    BYTE mapped[256];
    for (int x = 0; x < 256; ++x) mapped[x] = screen8Remap[line[x]];
    const WORD* col = job.columns;
    BYTE* row = job.row;
    const size_t width = job.width;
    for (size_t i = 0; i < width; i += 4, row += 4) {
        const ColumnQuad q = columnQuad(col + i);
        const BYTE four[4] = {mapped[q.c[0]], mapped[q.c[1]], mapped[q.c[2]], mapped[q.c[3]]};
        std::memcpy(row, four, 4);
    }
}

}  // namespace

void writeRow256Plain(const RowJob& job, Accumulators& acc) {
    switch (job.screenMode) {
    case 5:
    case 6:
    case 7: writeIndexRow(job); break;
    case 8:
        if (job.width >= 4 * 256)
            writeWideScreen8Row(job);
        else
            writeScreen8Row(job);
        break;
    case 12: diffuseRow256(cachedLine(lines, job.vram, job.line), job.columns, job.width, job.row, acc); break;
    case KVRLIB_SCREEN10:
    case KVRLIB_SCREEN11: diffuseRow256(yjkPaletteLine(job), job.columns, job.width, job.row, acc); break;
    default: break;
    }
}

void writeRow256(const RowJob& job, Accumulators& acc) {
    if (!writeRow256Vector(job)) writeRow256Plain(job, acc);
}

}  // namespace kvr

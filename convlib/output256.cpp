// KVRLIB's 256-colour output: palette indices, SCREEN 8 colours through the remap, SCREEN 12 error diffusion.
#include <algorithm>
#include <cassert>
#include <cstring>

#include "kvrprivate.h"

namespace kvr {

namespace {

// An accumulator enters a pixel at 0-1023 (1021-1023 only from a state the
// library did not make) and gains at most 255 there.
constexpr int sumCount = 1024 + 255;

// For every accumulator sum: the quantised level and what remains after the
// level's value is taken off, clamped to the accumulator range.
struct Quantiser {
    BYTE level[sumCount];
    uint16_t rest[sumCount];
};

constexpr Quantiser makeQuantiser(int top)
{
    Quantiser q{};
    for (int s = 0; s < sumCount; ++s) {
        const int level = std::min(s, 255) * top / 255;
        q.level[s] = (BYTE)level;
        q.rest[s] = (uint16_t)std::clamp(s - level * 255 / top, 0, accumulatorMax);
    }
    return q;
}

constexpr Quantiser quantise7 = makeQuantiser(7);
constexpr Quantiser quantise3 = makeQuantiser(3);
static_assert(quantise7.level[100] == 2 && quantise7.rest[100] == 28, "100 becomes level 2");
static_assert(quantise3.level[160] == 1 && quantise3.rest[160] == 75, "160 becomes level 1");

// Every DIB column reads its own MSX pixel; two columns share a byte.
void writeIndexRow(const RowJob& job)
{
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

void writeScreen8Row(const RowJob& job)
{
    const BYTE* line = screen8Line(job.vram, job.line);
    BYTE mapped[256];
    for (int x = 0; x < 256; ++x)
        mapped[x] = screen8Remap[line[x]];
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

void writeRow256(const RowJob& job, Accumulators& acc)
{
    switch (job.screenMode) {
    case 5:
    case 6:
    case 7:
        writeIndexRow(job);
        break;
    case 8:
        writeScreen8Row(job);
        break;
    case 12: {
        RgbLine line;
        fetchRgbLine(job.vram, job.line, line);
        diffuseRow256(line, job.columns, job.width, job.row, acc);
        break;
    }
    default:
        break;
    }
}

// Each channel carries its whole error into the next pixel to the right.
void diffuseRow256(const RgbLine& line, const WORD* columns, UINT width, BYTE* row,
                   Accumulators& acc)
{
    assert(acc.red >= 0 && acc.red < 1024 && acc.green >= 0 && acc.green < 1024 &&
           acc.blue >= 0 && acc.blue < 1024);
    int red = acc.red, green = acc.green, blue = acc.blue;
    for (size_t i = 0; i < width; ++i) {
        const size_t x = columns[i];
        red += line.red[x];
        green += line.green[x];
        blue += line.blue[x];
        const int v = quantise7.level[green] << 5 | quantise7.level[red] << 2 | quantise3.level[blue];
        row[i] = screen8Remap[v];
        red = quantise7.rest[red];
        green = quantise7.rest[green];
        blue = quantise3.rest[blue];
    }
    acc = {red, green, blue};
}

}  // namespace kvr

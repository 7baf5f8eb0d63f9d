// KVRLIB's vector rows of SCREEN 5 to 8 against the plain rows: every width, both modes, random VRAM and palettes.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kvrtest.h"

namespace {

// The ScreenMode arguments whose column maps differ: an interlaced pair of a
// 256-pixel mode reads the 512-pixel map halved.
const INT screens[] = {5, 6, 7, 8, 5 | KVRLIB_LINES_424, 6 | KVRLIB_LINES_424, 8 | KVRLIB_LINES_424};

struct Rows {
    std::vector<BYTE> vector, plain;
};

// One row both ways, each into a buffer that runs on past the row, so that a
// byte written beyond it shows. Rows narrower than the MSX line may be left
// to the plain rows; the others must run on the vector unit.
Rows bothRows(kvr::RowJob job, int convMode) {
    const size_t bytes = convMode == 4 || job.screenMode != 8 ? job.width / 2 : job.width;
    Rows rows{std::vector<BYTE>(bytes + 32, 0xA5), std::vector<BYTE>(bytes + 32, 0xA5)};
    kvr::Accumulators acc{0, 0, 0};
    const auto plain = convMode == 4 ? kvr::writeRow16Plain : kvr::writeRow256Plain;
    job.row = rows.vector.data();
    const bool ran = convMode == 4 ? kvr::writeRow16Vector(job) : kvr::writeRow256Vector(job);
    if (job.width >= (UINT)kvr::msxColumns(job.screenMode)) {
        EXPECT_TRUE(ran);
    }
    if (!ran) (convMode == 4 ? kvr::writeRow16 : kvr::writeRow256)(job, acc);
    job.row = rows.plain.data();
    plain(job, acc);
    return rows;
}

// Lines are drawn from a few, so that rows meet a line again, sometimes with
// a byte of it changed in between, and the palette changes in place: what the
// vector rows keep from one row to the next must follow the bytes.
TEST(KvrlibVectorRows, MatchThePlainRowsAtEveryWidth) {
    if (!kvr::vectorRowsAvailable()) GTEST_SKIP() << "this machine has no vector rows";
    std::mt19937 rng(20261231);
    kvrtest::Vram vram;
    for (BYTE& b : vram.bytes) b = (BYTE)rng();
    kvrtest::makeScreen8Remap(8);
    ASSERT_NE(kvr::screen8Remap[0], kvr::screen8Remap[1]);
    const int lines[] = {0, 1, 106, 211};
    WORD palette[16];
    for (UINT width = 256; width <= kvr::maxWidth; width += 8)
        for (INT screen : screens) {
            for (WORD& word : palette) word = (WORD)(rng() % 512);
            kvr::updateColumnMap(screen, width);
            for (int convMode : {4, 8})
                for (int parity : {0, 1}) {
                    const int line = lines[rng() % 4];
                    if (rng() % 2) vram.bytes[line * 256 + rng() % 128] ^= (BYTE)(1 + rng() % 255);
                    SCOPED_TRACE(testing::Message() << "ScreenMode " << screen << " width " << width << " mode "
                                                    << convMode << " parity " << parity << " line " << line);
                    const kvr::RowJob job{vram.data(), palette, kvr::columnMap.entries,
                                          nullptr,     width,   kvr::baseScreen(screen),
                                          line,        parity,  &kvr::columnMap.plans};
                    const Rows rows = bothRows(job, convMode);
                    ASSERT_EQ(rows.vector, rows.plain);
                }
        }
}

// At twice a 256-column line's width the rows take fixed shuffles instead of
// the plans: the map must be recognised exactly where it doubles each column.
TEST(KvrlibVectorRows, RecogniseTheDoubledColumnMaps) {
    struct Case {
        INT screen;
        UINT width;
        int shift;
    };
    const Case cases[] = {
        {5, 512, 1},
        {8, 512, 1},
        {5 | KVRLIB_LINES_424, 512, 0},
        {8 | KVRLIB_LINES_424, 512, 0},
        {5, 504, -1},
        {5, 1024, -1},
        {5, 256, -1},
        {6, 512, -1},
        {7, 512, -1},
        {6 | KVRLIB_LINES_424, 1024, -1},
    };
    for (const Case& c : cases) {
        kvr::updateColumnMap(c.screen, c.width);
        EXPECT_EQ(kvr::columnMap.plans.doubling, c.shift) << "ScreenMode " << c.screen << " width " << c.width;
    }
}

}  // namespace

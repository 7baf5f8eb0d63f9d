// KVRLIB's SCREEN 12 diffusion rows against the steps worked out as defined, over random lines, column maps and states.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kvrtest.h"

namespace {

using Row = void (*)(const kvr::RgbLine&, const WORD*, UINT, BYTE*, kvr::Accumulators&);

// Kinds of line: each reaches a different part of the tables.
enum class Colours { Noise, Yjk, Pink, Teal, Extremes, Ramp };

kvr::RgbLine randomLine(Colours kind, std::mt19937& rng) {
    std::uniform_int_distribution<int> any(0, 255), near(-20, 20), level(0, 31);
    kvr::RgbLine line;
    for (int x = 0; x < 256; ++x) {
        int c[3];
        for (int& v : c) {
            switch (kind) {
            case Colours::Noise: v = any(rng); break;
            case Colours::Yjk: v = std::min(255, 8 * level(rng)); break;
            case Colours::Extremes: v = any(rng) < 128 ? 0 : 255; break;
            case Colours::Ramp: v = x; break;
            default: v = std::clamp(128 + near(rng), 0, 255); break;
            }
        }
        if (kind == Colours::Pink) c[0] = 255;  // red above what grey takes: the 1020 limit at every step
        if (kind == Colours::Teal) c[0] = 0;    // grey takes 128 of red at every step: far below 0
        line.red[x] = (uint8_t)c[0];
        line.green[x] = (uint8_t)c[1];
        line.blue[x] = (uint8_t)c[2];
    }
    return line;
}

// The library's map for the width, or any MSX column for any DIB column.
std::vector<WORD> columnMap(UINT width, bool scrambled, std::mt19937& rng) {
    std::vector<WORD> cols(width);
    std::uniform_int_distribution<int> any(0, 255);
    for (UINT i = 0; i < width; ++i) cols[i] = scrambled ? (WORD)any(rng) : (WORD)(i * 255 / std::max(width - 1, 1));
    return cols;
}

struct Lines {
    Colours kind;
    bool scrambled;
};

const Lines lineKinds[] = {{Colours::Noise, false}, {Colours::Noise, true}, {Colours::Yjk, false},
                           {Colours::Pink, false},  {Colours::Teal, false}, {Colours::Extremes, true},
                           {Colours::Ramp, false}};

// Several rows in a row through both functions, each keeping its own state,
// `between` applied to both states after every row.
template <class Between>
void expectSameRows(Row fast, Row plain, UINT width, size_t rowBytes, const Lines& lines, kvr::Accumulators start,
                    std::mt19937& rng, Between between) {
    kvr::Accumulators a = start, b = start;
    for (int r = 0; r < 4; ++r) {
        const kvr::RgbLine line = randomLine(lines.kind, rng);
        const std::vector<WORD> cols = columnMap(width, lines.scrambled, rng);
        std::vector<BYTE> got(rowBytes, 0xEE), want(rowBytes, 0xEE);
        fast(line, cols.data(), width, got.data(), a);
        plain(line, cols.data(), width, want.data(), b);
        ASSERT_EQ(got, want) << "row " << r;
        ASSERT_EQ(a.red, b.red) << "row " << r;
        ASSERT_EQ(a.green, b.green) << "row " << r;
        ASSERT_EQ(a.blue, b.blue) << "row " << r;
        between(a);
        between(b);
    }
}

// Every width with every kind of line from every state.
template <class Between>
void expectSameRowsEverywhere(Row fast, Row plain, bool fourBits, std::initializer_list<UINT> widths,
                              std::initializer_list<kvr::Accumulators> starts, std::mt19937 rng, Between between) {
    for (UINT width : widths)
        for (const Lines& lines : lineKinds)
            for (const kvr::Accumulators& start : starts) {
                SCOPED_TRACE(testing::Message() << "width " << width << " kind " << (int)lines.kind
                                                << (lines.scrambled ? " scrambled" : "") << " state " << start.red
                                                << "," << start.green << "," << start.blue);
                expectSameRows(fast, plain, width, fourBits ? width / 2 : width, lines, start, rng, between);
            }
}

// Sixteen colours: the error runs on without a limit from row to row, as from
// a call's first row into its second. The states include the 1020 limit,
// 1021-1023 from outside the library, and sums far below 0 on both sides of
// the point where the fast loop hands a channel to the plain steps.
TEST(KvrlibDiffusion, SixteenColourRowsMatchThePlainSteps) {
    expectSameRowsEverywhere(kvr::diffuseRow16, kvr::diffuseRow16Plain, true, {2, 6, 8, 14, 16, 264, 512, 1022, 2048},
                             {{0, 0, 0},
                              {1020, 1020, 1020},
                              {1023, 1021, 1022},
                              {-1027, -1028, 5},
                              {-1029, 300, 1020},
                              {-100000, 0, 700},
                              {-4000, -3000, -2000}},
                             std::mt19937(20240611), [](kvr::Accumulators&) {});
}

// 256 colours: every call starts from the clamped state of the one before.
// The palette is made first, so that the remap tells the colour bytes apart.
TEST(KvrlibDiffusion, TwoFiftySixColourRowsMatchThePlainSteps) {
    kvrtest::makeScreen8Remap(12);
    ASSERT_NE(kvr::screen8Remap[0], kvr::screen8Remap[1]);
    const auto clamped = [](kvr::Accumulators& acc) {
        for (int32_t* v : {&acc.red, &acc.green, &acc.blue}) *v = std::clamp(*v, 0, 1020);
    };
    expectSameRowsEverywhere(kvr::diffuseRow256, kvr::diffuseRow256Plain, false, {1, 8, 255, 264, 512, 2048},
                             {{0, 0, 0}, {1020, 1020, 1020}, {1023, 1021, 1022}, {255, 36, 1000}},
                             std::mt19937(19861022), clamped);
}

}  // namespace

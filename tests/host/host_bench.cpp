// How fast the SDL host puts frames together: scaling a 2048 x 1280 frame
// and drawing the software cursor.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/sdl/blit.h"

#define FRAME_W 2048
#define FRAME_H 1280

static void BM_BlitFrame(benchmark::State& state) {
    int scale = (int)state.range(0);
    std::vector<uint32_t> src((size_t)FRAME_W * FRAME_H, 0x336699);
    std::vector<uint32_t> dst(src.size() * scale * scale);
    for (auto _ : state) {
        blitScaled(src.data(), FRAME_W, dst.data(), FRAME_W * scale, FRAME_W, FRAME_H, scale);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)dst.size() * 4);
}
BENCHMARK(BM_BlitFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

static void BM_ComposeCursor(benchmark::State& state) {
    static const char* const rows[32] = {"XOIIIIIIIIIIIIIIIIIIIIIIIIIIIIII"};
    CursorShape shape;
    cursorShapeFromRows(rows, 0, 0, shape);
    std::vector<uint32_t> frame(64 * 64, 0x336699), out(32 * 32);
    for (auto _ : state) {
        cursorCompose(shape, 10, 10, frame.data(), 64, 10, 10, 32, 32, out.data(), 32);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ComposeCursor);

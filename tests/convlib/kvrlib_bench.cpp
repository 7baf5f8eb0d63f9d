// KVRLIB benchmark: whole conversions through the real call sequence, in ns per DIB pixel, beside a memcpy of the DIB.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvrlib.h"
#include "w16/gdi.h"

namespace {

const WORD msxPalette[16] = {0, 0, 393, 475, 79, 215, 105, 407, 121, 251, 433, 435, 265, 181, 365, 511};

// A busy picture, so the dither and diffusion paths see every kind of colour.
std::vector<BYTE> noisePicture()
{
    std::vector<BYTE> vram(0xFFFE);
    uint32_t x = 12345;
    for (BYTE& b : vram) {
        x = x * 1103515245u + 12345u;
        b = (BYTE)(x >> 16);
    }
    return vram;
}

size_t dibBytes(UINT width, UINT height, INT screenMode, INT convMode)
{
    const bool fourBits = convMode == 4 || screenMode < 8;
    return (size_t)width * height / (fourBits ? 2 : 1);
}

void setPixelRate(benchmark::State& state, UINT width, UINT height)
{
    state.counters["ns_per_pixel"] =
        benchmark::Counter((double)width * height * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// KVRLIBMAKEPALETTE, then every KVRLIBCONVDIB call with the state passed on.
void BM_Convert(benchmark::State& state)
{
    const INT screenMode = (INT)state.range(0), convMode = (INT)state.range(1);
    const UINT width = (UINT)state.range(2), height = (UINT)state.range(3);
    const std::vector<BYTE> vram = noisePicture();
    std::vector<BYTE> bits(dibBytes(width, height, screenMode, convMode));
    std::vector<BYTE> bmiBytes(40 + 1024), logBytes(4 + 1024);
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(bmiBytes.data());
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(logBytes.data());
    for (auto _ : state) {
        const HPALETTE palette =
            KVRLIBMAKEPALETTE(HDC(), msxPalette, convMode, screenMode, width, height, log, bmi);
        const UINT calls = KVRLIBGETCONVCALLS(width, height, convMode, screenMode);
        DWORD convState = 0;
        for (UINT c = 0; c < calls; ++c)
            convState = KVRLIBCONVDIB(HDC(), vram.data(), bmi, bits.data(), msxPalette, width,
                                      height, screenMode, convMode, c, convState, HBITMAP(), palette);
        benchmark::DoNotOptimize(convState);
        benchmark::ClobberMemory();
        if (palette)
            DeleteObject(palette);
    }
    setPixelRate(state, width, height);
}

// The yardstick: copying the same number of DIB bytes.
void BM_Memcpy(benchmark::State& state)
{
    const UINT width = (UINT)state.range(2), height = (UINT)state.range(3);
    const size_t bytes = dibBytes(width, height, (INT)state.range(0), (INT)state.range(1));
    std::vector<BYTE> from(bytes, 0x5A), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    setPixelRate(state, width, height);
}

void pictureSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"screen", "mode", "width", "height"});
    for (int64_t size : {0, 1}) {
        const int64_t width = size ? 2048 : 512, height = size ? 1280 : 424;
        for (int64_t convMode : {4, 8})
            for (int64_t screenMode : {5, 6, 7, 8, 12})
                b->Args({screenMode, convMode, width, height});
    }
}

void memcpySizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"screen", "mode", "width", "height"});
    b->Args({5, 4, 512, 424})->Args({8, 8, 512, 424})->Args({5, 4, 2048, 1280})->Args({8, 8, 2048, 1280});
}

BENCHMARK(BM_Convert)->Apply(pictureSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Apply(memcpySizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// KVRLIB benchmark: whole conversions through the real call sequence, in ns per DIB pixel, beside a memcpy of the DIB.
// The counter ns_per_pixel reads in nanoseconds (the tool prints it with an "s").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "kvrlib.h"
#include "w16/gdi.h"

namespace {

const WORD msxPalette[16] = {0, 0, 393, 475, 79, 215, 105, 407, 121, 251, 433, 435, 265, 181, 365, 511};

// A busy picture, so the dither and diffusion paths see every kind of colour.
std::vector<BYTE> noisePicture() {
    std::vector<BYTE> vram(0xFFFE);
    uint32_t x = 12345;
    for (BYTE& b : vram) {
        x = x * 1103515245u + 12345u;
        b = (BYTE)(x >> 16);
    }
    return vram;
}

size_t dibBytes(UINT width, UINT height, INT screenMode, INT convMode) {
    const bool fourBits = convMode == 4 || screenMode < 8;
    return (size_t)width * height / (fourBits ? 2 : 1);
}

void setPixelRate(benchmark::State& state, UINT width, UINT height) {
    state.counters["ns_per_pixel"] = benchmark::Counter(
        (double)width * height * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// KVRLIBMAKEPALETTE, then every KVRLIBCONVDIB call with the state passed on,
// into dc and bitmap (both 0: the library's work alone, the last call's
// SetDIBits refused at once).
void convertPictures(benchmark::State& state, HDC dc, HBITMAP bitmap) {
    const INT screenMode = (INT)state.range(0), convMode = (INT)state.range(1);
    const UINT width = (UINT)state.range(2), height = (UINT)state.range(3);
    const std::vector<BYTE> vram = noisePicture();
    std::vector<BYTE> bits(dibBytes(width, height, screenMode, convMode));
    std::vector<BYTE> bmiBytes(40 + 1024), logBytes(4 + 1024);
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(bmiBytes.data());
    LOGPALETTE* log = reinterpret_cast<LOGPALETTE*>(logBytes.data());
    for (auto _ : state) {
        const HPALETTE palette = KVRLIBMAKEPALETTE(dc, msxPalette, convMode, screenMode, width, height, log, bmi);
        const UINT calls = KVRLIBGETCONVCALLS(width, height, convMode, screenMode);
        DWORD convState = 0;
        for (UINT c = 0; c < calls; ++c)
            convState = KVRLIBCONVDIB(dc, vram.data(), bmi, bits.data(), msxPalette, width, height, screenMode,
                                      convMode, c, convState, bitmap, palette);
        benchmark::DoNotOptimize(convState);
        benchmark::ClobberMemory();
        if (palette) {
            SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
            DeleteObject(palette);
        }
    }
    setPixelRate(state, width, height);
}

void BM_Convert(benchmark::State& state) {
    convertPictures(state, HDC(), HBITMAP());
}

// The same with a display DC and a bitmap of the DIB's size, so the last call
// also puts the bits into the bitmap (the platform's SetDIBits).
void BM_ConvertIntoBitmap(benchmark::State& state) {
    const HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, (INT)state.range(2), (INT)state.range(3));
    if (!bitmap) {
        state.SkipWithError("the platform made no bitmap");
        DeleteDC(dc);
        return;
    }
    convertPictures(state, dc, bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// The yardstick: copying the same number of DIB bytes. The destination is
// 64 bytes off the source's page offset: two buffers with the same offset in
// their pages slow a string copy down on some processors many times over,
// which would say nothing about memory.
void BM_Memcpy(benchmark::State& state) {
    const UINT width = (UINT)state.range(2), height = (UINT)state.range(3);
    const size_t bytes = dibBytes(width, height, (INT)state.range(0), (INT)state.range(1));
    std::vector<BYTE> from(bytes, 0x5A), to(bytes + 64);
    for (auto _ : state) {
        std::memcpy(to.data() + 64, from.data(), bytes);
        benchmark::ClobberMemory();
    }
    setPixelRate(state, width, height);
}

void pictureSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"screen", "mode", "width", "height"});
    for (int64_t size : {0, 1}) {
        const int64_t width = size ? 2048 : 512, height = size ? 1280 : 424;
        for (int64_t convMode : {4, 8})
            for (int64_t screenMode : {5, 6, 7, 8, 12}) b->Args({screenMode, convMode, width, height});
    }
}

void memcpySizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"screen", "mode", "width", "height"});
    b->Args({5, 4, 512, 424})->Args({8, 8, 512, 424})->Args({5, 4, 2048, 1280})->Args({8, 8, 2048, 1280});
}

BENCHMARK(BM_Convert)->Apply(pictureSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertIntoBitmap)->Apply(pictureSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Apply(memcpySizes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The viewer's two big transfers against memcpy of the same bytes: BitBlt of
// a 2048 x 1280 bitmap to a window surface, and SetDIBits of a 2048 x 1280
// 8-bit DIB. Each reports "x_memcpy", its time over memcpy of the bytes it
// reads; SetDIBits also "x_memcpy_out", over memcpy of the bytes it writes
// (four per pixel on the true-colour display). DrawText of menu and dialog
// texts, for the cost of the text layer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "gdi/surface.h"
#include "w16/sjis.h"
#include "w16/windows.h"

namespace {

constexpr int kWidth = 2048, kHeight = 1280;

// The best of several memcpy runs of `bytes`, in seconds.
double memcpySeconds(size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    double best = 1e9;
    for (int i = 0; i < 20; i++) {
        auto start = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void reportRatio(benchmark::State& state, size_t bytes, double seconds) {
    state.counters["x_memcpy"] = seconds / memcpySeconds(bytes);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

// Best-of timing: the benchmark's mean includes noise the ratio should not.
template <class Op>
double bestOf(benchmark::State& state, Op op) {
    double best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        op();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void BM_BitBltToWindow(benchmark::State& state) {
    W16Surface* window = surfaceCreate(kWidth, kHeight);
    HDC dc = gdiCreateSurfaceDC(window, POINT{0, 0}, RECT{0, 0, kWidth, kHeight}, 1);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
    HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    double seconds = bestOf(state, [&] { BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY); });
    int bytesPerPixel = W16DisplayBits() == 24 ? 4 : 1;
    reportRatio(state, (size_t)kWidth * kHeight * (size_t)bytesPerPixel, seconds);
    DeleteDC(memory);
    DeleteObject(bitmap);
    gdiReleaseSurfaceDC(dc);
    surfaceDestroy(window);
}
BENCHMARK(BM_BitBltToWindow)->Unit(benchmark::kMillisecond);

// The last call of a 256-colour conversion: an 8-bit DIB of palette indices.
void BM_SetDIBits8(benchmark::State& state) {
    W16Surface* window = surfaceCreate(64, 64);
    HDC dc = gdiCreateSurfaceDC(window, POINT{0, 0}, RECT{0, 0, 64, 64}, 1);
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{};
    info.header = BITMAPINFOHEADER{40, kWidth, kHeight, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; i++) info.indices[i] = (WORD)i;
    std::vector<uint8_t> log(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = (LOGPALETTE*)log.data();
    lp->palVersion = 0x300;
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; i++)
        lp->palPalEntry[i] = PALETTEENTRY{(BYTE)i, (BYTE)(255 - i), (BYTE)(i * 3), PC_NOCOLLAPSE};
    HPALETTE palette = CreatePalette(lp);
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    std::vector<uint8_t> bits((size_t)kWidth * kHeight);
    for (size_t i = 0; i < bits.size(); i++) bits[i] = (uint8_t)(i * 7 + i / kWidth);
    HBITMAP bitmap = CreateDIBitmap(dc, &info.header, 0, nullptr, nullptr, 0);
    double seconds = bestOf(
        state, [&] { SetDIBits(dc, bitmap, 0, kHeight, bits.data(), (const BITMAPINFO*)&info, DIB_PAL_COLORS); });
    reportRatio(state, bits.size(), seconds);
    BITMAP bm{};
    GetObject(bitmap, sizeof bm, &bm);
    size_t written = (size_t)kWidth * kHeight * (bm.bmBitsPixel == 24 ? 4 : 1);
    state.counters["x_memcpy_out"] = seconds / memcpySeconds(written);
    DeleteObject(bitmap);
    SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
    gdiReleaseSurfaceDC(dc);
    surfaceDestroy(window);
}
BENCHMARK(BM_SetDIBits8)->Unit(benchmark::kMillisecond);

// Labels with mnemonics, Japanese and a wrapped paragraph, as dialogs draw them.
void BM_DrawText(benchmark::State& state) {
    W16Surface* window = surfaceCreate(320, 200);
    HDC dc = gdiCreateSurfaceDC(window, POINT{0, 0}, RECT{0, 0, 320, 200}, 1);
    const char* labels[] = {SJ("開く(&O)...\tCtrl+O"), SJ("名前を付けて保存(&A)..."), "&File", "A&&B &Save",
                            SJ("変換モード(&M)")};
    const char* paragraph = SJ("ファイル PIC.SC5 は MSX の画像ではありません。別のファイルを選んでください。");
    for (auto _ : state) {
        RECT r{0, 0, 320, 16};
        for (const char* label : labels) DrawText(dc, label, -1, &r, DT_SINGLELINE | DT_EXPANDTABS);
        RECT box{0, 20, 200, 200};
        DrawText(dc, paragraph, -1, &box, DT_WORDBREAK);
    }
    gdiReleaseSurfaceDC(dc);
    surfaceDestroy(window);
}
BENCHMARK(BM_DrawText);

}  // namespace

BENCHMARK_MAIN();

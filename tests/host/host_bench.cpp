// How fast the SDL host shows frames: scaling a 2048 x 1280 frame, drawing
// the software cursor, and presenting on an X server.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/host.h"
#include "host/sdl/blit.h"
#include "xdisplay.h"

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

// An SDL host on a private Xvfb with one window shown, or the reason there is none.
static std::unique_ptr<Host> sdlHostOn(Xvfb& server, int width, int height, uint32_t* window, std::string* error) {
    if (!haveProgram("Xvfb")) {
        *error = "Xvfb is not installed";
        return nullptr;
    }
    if (!server.start(2560, 1600, error)) return nullptr;
    setenv("W16_SCALE", "1", 1);
    char reason[256] = "";
    std::unique_ptr<Host> host(hostCreateSdl(reason, sizeof reason));
    if (!host) {
        *error = reason;
        return nullptr;
    }
    HostWindowDesc desc;
    desc.width = width, desc.height = height;
    *window = host->createWindow(desc);
    host->showWindow(*window, true);
    return host;
}

// A look at an empty queue, as a program's pump makes between slices of its work.
static void BM_EmptyLook(benchmark::State& state) {
    Xvfb server;
    std::string error;
    uint32_t id = 0;
    std::unique_ptr<Host> host = sdlHostOn(server, 320, 200, &id, &error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    HostEvent e;
    while (host->waitEvent(e, 50)) {
    }
    for (auto _ : state) benchmark::DoNotOptimize(host->waitEvent(e, 0));
    host.reset();
}
BENCHMARK(BM_EmptyLook);

// The whole path of a full-window present on a real X server (a private Xvfb):
// out to the server from the frame itself (no copy of the window is kept).
static void BM_PresentFrame(benchmark::State& state) {
    Xvfb server;
    std::string error;
    uint32_t id = 0;
    std::unique_ptr<Host> host = sdlHostOn(server, FRAME_W, FRAME_H, &id, &error);
    if (!host) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<uint32_t> frame((size_t)FRAME_W * FRAME_H);
    uint32_t colour = 0;
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), colour += 0x010203);
        host->present(id, HostFrame{frame.data(), FRAME_W, FRAME_H, FRAME_W}, HostRect{0, 0, FRAME_W, FRAME_H});
        HostEvent e;
        while (host->waitEvent(e, 0)) {
        }
    }
    host.reset();
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

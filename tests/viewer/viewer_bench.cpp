// Start-up to the first painted picture, and the conversion run against the
// library's own conversion time for the same picture.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kvrlib.h"
#include "picture/kinds.h"
#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"

namespace {

using Clock = std::chrono::steady_clock;

// From the first slice's start to the last slice's end: the conversion loop
// alone, without the preparation and the window fitting around it.
Clock::time_point loopStart, loopEnd;

}  // namespace

// The program's and the benchmark's calls bind here; the library's own
// follows in the search order.
extern "C" DWORD KVRLIBCONVDIB(HDC hdc, const BYTE* vram, BITMAPINFO* bmi, BYTE* bits, const WORD* palette, UINT width,
                               UINT height, INT screenMode, INT convMode, UINT callIndex, DWORD state, HBITMAP bitmap,
                               HPALETTE hPalette) {
    using Convert = DWORD (*)(HDC, const BYTE*, BITMAPINFO*, BYTE*, const WORD*, UINT, UINT, INT, INT, UINT, DWORD,
                              HBITMAP, HPALETTE);
    static Convert library = (Convert)dlsym(RTLD_NEXT, "KVRLIBCONVDIB");
    if (callIndex == 0) {
        loopStart = Clock::now();
    }
    DWORD next =
        library(hdc, vram, bmi, bits, palette, width, height, screenMode, convMode, callIndex, state, bitmap, hPalette);
    loopEnd = Clock::now();
    return next;
}

namespace {

double loopSeconds() {
    return std::chrono::duration<double>(loopEnd - loopStart).count();
}

struct Picture {
    const char* name;
    UINT width, height;
};

// A session with its own Windows directory, and the picture's files.
class BenchSession {
public:
    explicit BenchSession(const Picture& picture) {
        char pattern[] = "/tmp/kelvarobenchXXXXXX";
        dir_ = mkdtemp(pattern);
        std::filesystem::create_directories(dir_ + "/windows");
        setenv("W16_WINDIR", (dir_ + "/windows").c_str(), 1);
        std::ofstream(dir_ + "/windows/KELVARO.INI")
            << "[KELVARO]\nWidthOfDIB=" << picture.width << "pixels\nHeightOfDIB=" << picture.height
            << "pixels\nModeOfConversion=0\n";
        writePicture(picture.name);
        W16StartSession(W16_HOST_HEADLESS);
        instance_ = W16CreateInstance(&kelvaroResources, "KELVARO");
        char program[] = "kelvaro";
        std::string file = dir_ + "/" + picture.name;
        char* argv[] = {program, file.data(), nullptr};
        W16BuildCommandLine(2, argv, commandLine_, sizeof commandLine_);
    }
    ~BenchSession() {
        W16EndSession();
        std::filesystem::remove_all(dir_);
    }
    // Runs WinMain on the picture; `atIdle` runs once the picture is painted.
    INT run(std::function<void()> atIdle) {
        w16auto::setScript({std::move(atIdle), [] { PostMessage(vs.hwndMain, WM_CLOSE, 0, 0); }});
        char line[sizeof commandLine_];
        std::copy(commandLine_, commandLine_ + sizeof line, line);
        return WinMain(instance_, HINSTANCE(), line, SW_SHOWNORMAL);
    }

private:
    void writePicture(const char* name) {
        std::vector<char> file(7 + 0xD400);
        file[0] = (char)0xFE;
        for (size_t n = 7; n < file.size(); n++) {
            file[n] = (char)((n * 131 + (n >> 8) * 7) & 0xFF);
        }
        std::ofstream(dir_ + "/" + name, std::ios::binary).write(file.data(), (std::streamsize)file.size());
    }
    std::string dir_;
    HINSTANCE instance_;
    char commandLine_[512] = {};
};

const Picture kPictures[] = {{"PIC.SC5", 512, 424}, {"PIC.SCC", 2048, 1280}};

void firstPaint(benchmark::State& state) {
    BenchSession session(kPictures[state.range(0)]);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        double seconds = 0;
        session.run([&] { seconds = std::chrono::duration<double>(Clock::now() - start).count(); });
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(firstPaint)->Arg(0)->Arg(1)->ArgName("picture")->UseManualTime()->Unit(benchmark::kMillisecond);

// The library alone: the palette, then every slice with the blocks locked
// once and no messages in between.
double libraryConversion() {
    HDC dc = GetDC(vs.hwndMain);
    Clock::time_point start = Clock::now();
    HPALETTE palette = KVRLIBMAKEPALETTE(dc, vs.palette, vs.convMode, vs.screenMode, vs.dibWidth, vs.dibHeight,
                                         &vs.logPalette, &vs.bmiWork);
    HBITMAP bitmap = CreateDIBitmap(dc, &vs.bmiWork.bmiHeader, 0, NULL, NULL, 0);
    const BITMAPINFOHEADER& header = vs.bmiWork.bmiHeader;
    HGLOBAL bits = GlobalAlloc(GHND, (DWORD)header.biWidth * header.biHeight * header.biBitCount / 8);
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    BYTE* out = (BYTE*)GlobalLock(bits);
    UINT n = KVRLIBGETCONVCALLS(vs.dibWidth, vs.dibHeight, vs.convMode, vs.screenMode);
    DWORD convState = 0;
    for (UINT i = 0; i < n; i++) {
        convState = KVRLIBCONVDIB(dc, vram, &vs.bmiWork, out, vs.palette, vs.dibWidth, vs.dibHeight, vs.screenMode,
                                  vs.convMode, i, convState, bitmap, palette);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    GlobalUnlock(bits);
    GlobalUnlock(vs.hVram);
    GlobalFree(bits);
    DeleteObject(bitmap);
    if (palette) {
        DeleteObject(palette);
    }
    ReleaseDC(vs.hwndMain, dc);
    return seconds;
}

double timedRun() {
    Clock::time_point start = Clock::now();
    runConversion(vs.hwndMain, vs.pictureName);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole run (preparation, slices with pumping and captions, window
// fitting, repaint) against the library's whole conversion; and the run's
// slice loop against the library's slices called back to back: the second
// figure is what pumping and captions add.
void conversionRun(benchmark::State& state) {
    BenchSession session(kPictures[state.range(0)]);
    session.run([&] {
        double library = 0, libraryLoop = 0, run = 0, runLoop = 0;
        for (auto _ : state) {
            library += libraryConversion();
            libraryLoop += loopSeconds();
            double seconds = timedRun();
            run += seconds;
            runLoop += loopSeconds();
            state.SetIterationTime(seconds);
        }
        state.counters["run_vs_library_pct"] = (run / library - 1) * 100;
        state.counters["pumping_pct"] = (runLoop / libraryLoop - 1) * 100;
    });
}
BENCHMARK(conversionRun)->Arg(0)->Arg(1)->ArgName("picture")->UseManualTime()->Unit(benchmark::kMillisecond);

// A compressed Graph Saurus stream of a 54 KB SCREEN 7/8/12 bitmap: plain
// bytes only (the copy), runs only (the fill), what a YJK picture gives (a
// value below 0x10 in one byte of sixteen), or the costliest mix, a lone value
// below 0x10 (two bytes in) after each plain byte. Target: 0.1 ms.
std::vector<BYTE> packedStream(int kind) {
    std::vector<BYTE> data;
    for (size_t out = 0; out < 0xD400;) {
        if (kind == 0) {
            data.push_back((BYTE)(0x10 + out % 0xF0));
            out++;
        } else if (kind == 1) {
            data.insert(data.end(), {0x00, 0x00, (BYTE)out});
            out += 256;
        } else if (kind == 2) {
            BYTE value = (BYTE)((out * 2654435761u) >> 13);
            if (value < 0x10) {
                data.push_back(0x01);
            }
            data.push_back(value);
            out++;
        } else {
            data.insert(data.end(), {(BYTE)(0x10 + out % 0xF0), 0x01, (BYTE)(out & 0x0F)});
            out += 2;
        }
    }
    data.resize(std::min(data.size(), (size_t)54 * 1024));  // a file holds 64 KB at the most
    return data;
}

void unpackGraphSaurusFile(benchmark::State& state) {
    std::vector<BYTE> data = packedStream((int)state.range(0));
    std::vector<BYTE> vram(0xFFFE);
    for (auto _ : state) {
        benchmark::DoNotOptimize(unpackGraphSaurus(data.data(), (DWORD)data.size(), vram.data(), 0xFFFE));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 0xD400);
}
BENCHMARK(unpackGraphSaurusFile)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->ArgName("stream")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

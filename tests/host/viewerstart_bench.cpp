// The viewer's start on the SDL host, exec to its window on a private Xvfb.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "xdisplay.h"

// Waits up to timeoutMs for a top-level window to be mapped on `display`.
static bool waitForMap(Display* display, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect) return true;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, 5) == 0) waited += 5;
    }
    return false;
}

static pid_t startViewer(const char* viewer, const std::string& picture) {
    pid_t pid = fork();
    if (pid == 0) {
        execl(viewer, viewer, picture.c_str(), (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Exec to the viewer's window on the screen, 512 x 424 SCREEN 5: the SDL host
// maps a window with its first frame drawn. KELVARO_BENCH_VIEWER names
// another build's kelvaro to compare with.
static void BM_ViewerStart(benchmark::State& state) {
    Xvfb server;
    std::string error = "Xvfb is not installed";
    if (!haveProgram("Xvfb") || !server.start(1280, 1024, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    char windir[] = "/tmp/viewer-start-XXXXXX";
    setenv("W16_WINDIR", mkdtemp(windir), 1);
    setenv("W16_SCALE", "1", 1);
    unsetenv("W16_HOST");
    const char* viewer = getenv("KELVARO_BENCH_VIEWER") ? getenv("KELVARO_BENCH_VIEWER") : KELVARO_PATH;
    for (auto _ : state) {
        pid_t pid = startViewer(viewer, KELVARO_SAMPLES_DIR "/SUNSET.SC5");
        bool shown = waitForMap(display, 10000);
        state.PauseTiming();
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        XSync(display, True);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the viewer showed no window");
            break;
        }
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_ViewerStart)->Unit(benchmark::kMillisecond)->UseRealTime();

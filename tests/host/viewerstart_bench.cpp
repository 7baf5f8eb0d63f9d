// The viewer's start on the SDL host, exec to its window on a private Xvfb.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "xdisplay.h"

// ---- Exec to the first full-window picture ----------------------------------------

#define NOBODY 65534  // libX11 keeps no Compose cache for root: the starts run as nobody then

// A window's pixels as the X server holds them.
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<char> bytes;  // rows of 4-byte pixels
    bool operator==(const WindowPixels&) const = default;
};

static int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;  // a window read as it goes away
}

static bool readWindow(Display* display, Window window, WindowPixels& out) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(display, window, &attrs)) return false;
    XImage* image = XGetImage(display, window, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool whole = image->bits_per_pixel == 32;
    out.width = attrs.width, out.height = attrs.height;
    size_t row = (size_t)attrs.width * 4;
    out.bytes.resize(whole ? row * attrs.height : 0);
    for (int y = 0; whole && y < attrs.height; ++y)
        memcpy(&out.bytes[row * y], image->data + (size_t)y * image->bytes_per_line, row);
    XDestroyImage(image);
    return whole;
}

static bool isPictureSized(Display* display, Window window) {
    XWindowAttributes attrs;
    return XGetWindowAttributes(display, window, &attrs) && attrs.width >= 256 && attrs.height >= 256;
}

// The top-level window of a picture's size mapped next, or 0 after timeoutMs.
static Window waitForMapped(Display* display, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect && isPictureSized(display, e.xmap.window))
                return e.xmap.window;
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, 1) == 0) waited += 1;
    }
    return 0;
}

// Reads the window again and again until it shows `want` (at most timeoutMs).
static bool waitForPicture(Display* display, Window window, const WindowPixels& want, int timeoutMs) {
    WindowPixels now;
    for (int waited = 0; waited < timeoutMs; waited += 1) {
        if (readWindow(display, window, now) && now == want) return true;
        usleep(1000);
    }
    return false;
}

// The user the starts run as, with a home of their own holding the windows folder.
static void becomeUser(const std::string& home) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(126);
    for (const char* name : {"XCOMPOSECACHE", "XCOMPOSEFILE", "XDG_CACHE_HOME", "XMODIFIERS", "LC_ALL", "LC_CTYPE"})
        unsetenv(name);
    setenv("HOME", home.c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("W16_WINDIR", (home + "/windows").c_str(), 1);
    setenv("W16_SCALE", "1", 1);
    unsetenv("W16_HOST");
}

static pid_t startProgram(const char* program, const char* argument, const std::string& home, const char* cache) {
    pid_t pid = fork();
    if (pid == 0) {
        becomeUser(home);
        if (cache) setenv("XCOMPOSECACHE", cache, 1);
        execl(program, program, argument, (char*)nullptr);
        _exit(127);
    }
    return pid;
}

static void stopProgram(Display* display, pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSync(display, True);
}

// The program, its argument, and what each start begins with.
struct StartCase {
    const char* program;
    const char* argument;
    bool keepComposeCache;  // false: every start finds no Compose cache (as before the cache)
    bool offerCache;        // the yardstick is given the viewer's cache folder
};

// A home for the starts with its windows and Compose cache folders: nobody's when root.
static std::string makeHome() {
    char home[] = "/tmp/viewer-first-picture-XXXXXX";
    std::string path = mkdtemp(home);
    for (const char* sub : {"", "/windows", "/.cache", "/.cache/kelvaro", "/.cache/kelvaro/compose"}) {
        std::string folder = path + sub;
        mkdir(folder.c_str(), 0700);
        if (geteuid() == 0 && chown(folder.c_str(), NOBODY, NOBODY) != 0) return "";
    }
    return path;
}

// Exec to the first full-window picture: the window mapped and its content
// the same as a first, untimed start showed a second and a half after it.
static void firstPicture(benchmark::State& state, const StartCase& c) {
    Xvfb server;
    std::string error = "Xvfb is not installed";
    if (!haveProgram("Xvfb") || !server.start(1280, 1024, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string home = makeHome();
    if (home.empty()) {
        state.SkipWithError("cannot make a home for nobody");
        return;
    }
    std::string cache = home + "/.cache/kelvaro/compose";
    Display* display = XOpenDisplay(nullptr);
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    const char* offered = c.offerCache ? cache.c_str() : nullptr;
    pid_t pid = startProgram(c.program, c.argument, home, offered);
    Window window = waitForMapped(display, 10000);
    usleep(1500 * 1000);
    WindowPixels want;
    bool ok = window && readWindow(display, window, want);
    stopProgram(display, pid);
    if (!ok) {
        state.SkipWithError("the program showed no window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!c.keepComposeCache) std::filesystem::remove_all(cache);
        state.ResumeTiming();
        pid = startProgram(c.program, c.argument, home, offered);
        window = waitForMapped(display, 10000);
        bool shown = window && waitForPicture(display, window, want, 10000);
        state.PauseTiming();
        stopProgram(display, pid);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the program did not show its picture");
            break;
        }
    }
    XCloseDisplay(display);
    std::filesystem::remove_all(home);
}

static const char* viewerPath() {
    return getenv("KELVARO_BENCH_VIEWER") ? getenv("KELVARO_BENCH_VIEWER") : KELVARO_PATH;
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
    const char* viewer = viewerPath();
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            execl(viewer, viewer, KELVARO_SAMPLES_DIR "/SUNSET.SC5", (char*)nullptr);
            _exit(127);
        }
        bool shown = waitForMapped(display, 10000) != 0;
        state.PauseTiming();
        stopProgram(display, pid);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the viewer showed no window");
            break;
        }
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_ViewerStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 512 x 424 SCREEN 5 picture; the Compose cache kept from start to start, or none.
static void BM_ViewerFirstPicture(benchmark::State& state) {
    static std::string picture = KELVARO_SAMPLES_DIR "/SUNSET.SC5";
    firstPicture(state, StartCase{viewerPath(), picture.c_str(), state.range(0) != 0, false});
}
BENCHMARK(BM_ViewerFirstPicture)->ArgName("cached")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: a bare SDL program shows one window of the same size,
// libX11 given the same Compose cache folder.
static void BM_BareSdlFirstPicture(benchmark::State& state) {
    firstPicture(state, StartCase{FIRSTWINDOW_PATH, nullptr, true, true});
}
BENCHMARK(BM_BareSdlFirstPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

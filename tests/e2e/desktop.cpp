// The desktop side of the end-to-end tests: programs run with time limits,
// windows found and read through xdotool and Xlib, screenshots, the clipboard.
#include "desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef E2E_LSAN_SUPPRESSIONS
// Gives the end-to-end tests their hands and eyes on an X display: programs are started with time
// limits, windows driven through xdotool and read through Xlib, the screen grabbed and the
// clipboard fetched by xclip. Windows travel between these functions as decimal id strings, so an
// id found by title can be handed to xdotool and compared with its answers. Waiting is done by
// polling through waitUntil, and each Xlib query opens and closes its own connection. Environment
// changes made for one program stay in this process for the next.
#define E2E_LSAN_SUPPRESSIONS ""
#endif
#ifndef E2E_ARTIFACT_DIR
#define E2E_ARTIFACT_DIR "."
#endif

// A 32-bit millisecond count wraps after about 49.7 days, so two readings may be compared only
// through their signed difference. The monotonic clock is not moved by changes to the time of day.
static uint32_t nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

std::string missingDesktopPrograms() {
    std::string missing;
    for (const char* name : {"Xvfb", "xdotool", "xclip"})
        if (!haveProgram(name)) missing += missing.empty() ? name : std::string(", ") + name;
    return missing;
}

// The condition is tested before the deadline, so it gets one try even with a timeout of 0 and a
// last one after the final sleep. The wait can overrun by that sleep and by however long done
// takes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs, int stepMs) {
    uint32_t deadline = nowMs() + timeoutMs;
    for (;;) {
        if (done()) return true;
        // Holds across a wrap too: with deadline 5 and now 0xFFFFFFFF the difference is 6, so
        // there is still time left.
        if ((int32_t)(deadline - nowMs()) <= 0) return false;
        usleep(stepMs * 1000);
    }
}

// ---- Folders and programs -----------------------------------------------------------

TempFolder::TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/e2e-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer with a terminating null.
    // If it fails, path_ stays empty, which is how a caller can tell.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data())) path_ = name.data();
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code form reports a failed removal instead of throwing out of a destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

ProgramRun::~ProgramRun() {
    if (started_ && !finished_) finish(0);
}

// The child inherits this process's environment, so the changes are made here.
static void applyEnvironment(const std::vector<std::string>& environment) {
    for (const std::string& entry : environment) {
        // Split at the first '=', so LSAN_OPTIONS=suppressions=x keeps suppressions=x as its
        // value. An entry must contain an '='.
        size_t eq = entry.find('=');
        std::string name = entry.substr(0, eq), value = entry.substr(eq + 1);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

bool ProgramRun::start(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    applyEnvironment(environment);
    started_ = startChild(child_, argv);
    return started_;
}

// Can be called again: once finished_ is set, the stored status is returned without another wait.
// A program that never started gives -1, as a killed one does.
int ProgramRun::finish(int timeoutMs) {
    if (!started_) return -1;
    if (!finished_) finishChild(child_, timeoutMs, nullptr);
    finished_ = true;
    return child_.status;
}

bool ProgramRun::running() {
    if (!started_ || finished_) return false;
    finished_ = pollChild(child_);
    return !finished_;
}

std::vector<std::string> kelvaroEnvironment(const std::string& windir, int scale, int displayBits) {
    // A 0 becomes an empty value, which applyEnvironment turns into a removal. That matters
    // because the changes stay in this process: after a run at scale 3, a run with scale 0 would
    // otherwise still see W16_SCALE=3.
    return {"W16_WINDIR=" + windir, "W16_SCALE=" + (scale ? std::to_string(scale) : std::string()),
            "W16_DISPLAY_BITS=" + (displayBits ? std::to_string(displayBits) : std::string()),
            "W16_HOST=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=",
            // Read only by sanitizer builds, whose exit code counts leaks.
            "LSAN_OPTIONS=suppressions=" E2E_LSAN_SUPPRESSIONS ":print_suppressions=0"};
}

// ---- Windows ----------------------------------------------------------------------------

bool xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The 10 seconds cover the whole chain of xdotool commands, its sleeps included.
    return runCommand(argv, 10000) == 0;
}

static std::string xdotoolOutput(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    if (runCommand(argv, 10000, &out) != 0) return "";
    return out.substr(0, out.find('\n'));
}

// Xlib reports windows that vanish between two calls as errors; here they
// only mean the window is gone.
static int ignoreXErrors(Display*, XErrorEvent*) {
    // Returning lets the failed call report to its caller; Xlib's default handler would end the
    // test process.
    return 0;
}

static Display* openDisplay() {
    XSetErrorHandler(ignoreXErrors);
    return XOpenDisplay(nullptr);
}

// _NET_WM_NAME, the UTF-8 title (xdotool's own name search reads the legacy
// WM_NAME, which holds Japanese titles as compound text).
static std::string netWmName(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length is in 32-bit units, so up to 4096 bytes of title are read. A window without the
    // property still gives Success, but with format 0, and the name stays empty.
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 8)
        name.assign((const char*)data, count);
    if (data) XFree(data);
    return name;
}

// IsViewable requires the ancestors to be mapped too, so a window inside a hidden frame does not
// count. A window already gone fails the call and gives false.
static bool isShown(Display* d, Window w) {
    XWindowAttributes attrs;
    return XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable;
}

// A shown window with this title among `parent`'s children and, `depth`
// levels down, theirs: a window manager puts each top-level window in a frame.
static std::string findTitled(Display* d, Window parent, const std::string& title, int depth) {
    // Each level down lowers depth by one, and 0 looks at the direct children only: called on the
    // root with 2, this reaches three levels. The search stops at the first match.
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    std::string found;
    if (XQueryTree(d, parent, &root, &up, &children, &count))
        for (unsigned i = 0; i < count && found.empty(); ++i) {
            if (isShown(d, children[i]) && netWmName(d, children[i]) == title)
                found = std::to_string(children[i]);
            else if (depth > 0)
                found = findTitled(d, children[i], title, depth - 1);
        }
    if (children) XFree(children);
    return found;
}

// A shown top-level window with this title, as a task bar would list it.
static std::string windowTitled(const std::string& title) {
    Display* d = openDisplay();
    if (!d) return "";
    std::string found = findTitled(d, DefaultRootWindow(d), title, 2);
    XCloseDisplay(d);
    return found;
}

std::string waitForWindow(const std::string& title, int timeoutMs) {
    std::string found;
    waitUntil(
        [&] {
            found = windowTitled(title);
            return !found.empty();
        },
        timeoutMs, 100);
    return found;
}

static Window xid(const std::string& window) {
    return strtoul(window.c_str(), nullptr, 10);
}

bool waitWindowGone(const std::string& window, int timeoutMs) {
    return waitUntil(
        [&] {
            Display* d = openDisplay();
            // Unmapped and destroyed both count as gone. Without a display nothing is known, so
            // the wait goes on.
            bool gone = d && !isShown(d, xid(window));
            if (d) XCloseDisplay(d);
            return gone;
        },
        timeoutMs, 100);
}

std::string windowName(const std::string& window) {
    Display* d = openDisplay();
    if (!d) return "";
    std::string name = netWmName(d, xid(window));
    XCloseDisplay(d);
    return name;
}

// Where the window lies on the screen: xdotool's own answer counts a window
// manager's frame in twice.
bool windowRect(const std::string& window, Rect* r) {
    Display* d = openDisplay();
    if (!d) return false;
    XWindowAttributes attrs;
    Window child = 0;
    int x = 0, y = 0;
    // The attributes give a position relative to the parent, which may be the window manager's
    // frame; translating the window's own origin to the root gives the place on the screen.
    bool ok = XGetWindowAttributes(d, xid(window), &attrs) &&
              XTranslateCoordinates(d, xid(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
    XCloseDisplay(d);
    *r = ok ? Rect{x, y, attrs.width, attrs.height} : Rect{};
    return ok && r->width > 0 && r->height > 0;
}

// A format-32 property's first `count` values (Xlib hands them over as longs).
static std::vector<unsigned long> readLongs(const std::string& window, const char* name, long count) {
    std::vector<unsigned long> values;
    Display* d = openDisplay();
    if (!d) return values;
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    // For format 32 the length equals the number of values. Each arrives in an unsigned long, 8
    // bytes on 64-bit Linux, so the data must not be read as uint32_t.
    if (XGetWindowProperty(d, xid(window), XInternAtom(d, name, False), 0, count, False, AnyPropertyType, &type,
                           &format, &n, &after, &data) == Success &&
        data && format == 32)
        values.assign((unsigned long*)data, (unsigned long*)data + n);
    if (data) XFree(data);
    XCloseDisplay(d);
    return values;
}

Rect outerRect(const std::string& window) {
    Rect r;
    if (!windowRect(window, &r)) return r;
    // The border a window manager draws around it: left, right, top, bottom.
    std::vector<unsigned long> e = readLongs(window, "_NET_FRAME_EXTENTS", 4);
    if (e.size() != 4) return r;
    // With extents 1, 1, 20, 5 a 512 x 444 window at (100, 100) becomes 514 x 469 at (99, 80).
    // Without the property, as when no window manager runs, the window's own rectangle was
    // returned above.
    return Rect{r.x - (int)e[0], r.y - (int)e[2], r.width + (int)(e[0] + e[1]), r.height + (int)(e[2] + e[3])};
}

std::string focusedWindow() {
    return xdotoolOutput({"getwindowfocus"});
}

bool waitForFocus(const std::string& window, int timeoutMs) {
    return waitUntil([&] { return focusedWindow() == window; }, timeoutMs, 100);
}

std::string windowClass(const std::string& window) {
    Display* d = openDisplay();
    if (!d) return "";
    XClassHint hint = {};
    std::string name;
    if (XGetClassHint(d, xid(window), &hint) && hint.res_class) name = hint.res_class;
    // XGetClassHint allocates both strings, so both are freed though only the class is used; hint
    // starts zeroed, so a failed call leaves nothing to free.
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    XCloseDisplay(d);
    return name;
}

bool windowIcon(const std::string& window, Image* icon) {
    // Width, height, then the pixels.
    std::vector<unsigned long> longs = readLongs(window, "_NET_WM_ICON", 2 + 256 * 256);
    size_t count = longs.size();
    // The order matters: the count is checked before the sizes are read, and the 256 limit before
    // they are multiplied, which keeps the product small. A 32 x 32 icon needs 2 + 1024 values;
    // anything after them is ignored.
    bool ok = count >= 2 && longs[0] > 0 && longs[0] <= 256 && longs[1] > 0 && longs[1] <= 256 &&
              count >= 2 + longs[0] * longs[1];
    if (ok) {
        icon->width = (int)longs[0];
        icon->height = (int)longs[1];
        icon->pixels.assign(longs.begin() + 2, longs.begin() + 2 + longs[0] * longs[1]);
    }
    return ok;
}

// ---- The screen -------------------------------------------------------------------------

Image captureRect(const Rect& r) {
    Screenshot shot;
    if (!captureScreen(shot)) return Image{};
    Image whole{shot.width, shot.height, std::move(shot.pixels)};
    return cropImage(whole, r);
}

Image captureSettled(const Rect& r, int timeoutMs) {
    Image last = captureRect(r), now;
    waitUntil(
        [&] {
            now = captureRect(r);
            // Two failed grabs are both empty and would pass as equal, hence the first test. On a
            // timeout the caller still gets the latest grab.
            bool same = !now.pixels.empty() && now.pixels == last.pixels;
            last = now;
            return same;
        },
        timeoutMs, 150);
    return last;
}

Image waitForPixels(const Rect& r, const Image& expected, int timeoutMs) {
    Image last;
    waitUntil(
        [&] {
            last = captureRect(r);
            // The sizes are compared as well, since equal pixel data could belong to another
            // shape.
            return last.width == expected.width && last.height == expected.height && last.pixels == expected.pixels;
        },
        timeoutMs, 100);
    return last;
}

std::string keepScreenshot(const std::string& name, const Image& image) {
    std::error_code ignored;
    std::filesystem::create_directories(E2E_ARTIFACT_DIR, ignored);
    std::string path = std::string(E2E_ARTIFACT_DIR) + "/" + name + ".png";
    // An empty grab writes no file, though the path is returned all the same.
    if (image.width > 0) writePng(path.c_str(), image.pixels.data(), image.width, image.height, image.width);
    return path;
}

Rect unionRect(const Rect& a, const Rect& b) {
    // {10, 20, 100, 50} and {50, 60, 100, 50} span x 10..150 and y 20..110, giving {10, 20, 140,
    // 90}.
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// ---- The clipboard ----------------------------------------------------------------------

std::vector<uint8_t> readClipboard(const std::string& target) {
    Child child;
    if (!startChild(child, {"xclip", "-selection", "clipboard", "-t", target, "-o"})) return {};
    finishChild(child, 10000, nullptr);
    return child.status == 0 ? child.output : std::vector<uint8_t>{};
}

bool waitForClipboardTarget(const std::string& target, int timeoutMs) {
    return waitUntil(
        [&] {
            std::vector<uint8_t> targets = readClipboard("TARGETS");
            std::string text(targets.begin(), targets.end());
            // The added newlines let the last line match and keep image/png from matching a longer
            // name that merely starts with it.
            return (text + "\n").find(target + "\n") != std::string::npos;
        },
        timeoutMs, 100);
}

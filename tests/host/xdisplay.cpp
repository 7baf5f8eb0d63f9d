// Xvfb, child processes and screen read-back for the SDL host tests.
#include "xdisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// The count is cut to 32 bits and wraps after about 49.7 days, so callers don't compare two times
// directly. They subtract and read the difference as signed, which stays right across the wrap for
// timeouts this short.
static uint32_t monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// Walks PATH entry by entry, or "/usr/bin:/bin" when PATH is unset. With that default the colon is
// at 8 and the size is 13: the first pass tests /usr/bin, start becomes 9, the second tests /bin,
// and start becomes 14, which ends the loop.
bool haveProgram(const char* name) {
    const char* path = getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Builds the null-terminated array that the exec calls expect. The pointers borrow the strings in
// `args`, so `args` must stay alive and unchanged while the result is in use.
static std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Kills and reaps a child that did not end in time.
static void killChild(pid_t pid) {
    kill(pid, SIGKILL);
    // SIGKILL can't be caught, so this blocking wait is short. It also collects the exit status,
    // without which the child would stay a zombie.
    waitpid(pid, nullptr, 0);
}

// Waits up to timeoutMs for the child to end; its exit code, or -1.
static int reapWithin(pid_t pid, int timeoutMs) {
    uint32_t deadline = monotonicMs() + timeoutMs;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop looks every 2 ms and
    // can keep an eye on the deadline. The child is checked before the time, so even a timeout of
    // 0 gives it one look.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if ((int32_t)(deadline - monotonicMs()) <= 0) {
            killChild(pid);
            return -1;
        }
        usleep(2000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- Xvfb -----------------------------------------------------------------------

Xvfb::~Xvfb() {
    stop();
}

// Collects what the server writes until a newline arrives, since the number may come in pieces:
// "9" and then "9\n" give "99". It gives up after 10 seconds in all, because `left` shrinks with
// each pass, and at end of file, which is how a server that died early shows itself.
static bool readDisplayNumber(int fd, std::string* number) {
    uint32_t deadline = monotonicMs() + 10000;
    char buf[32];
    for (;;) {
        int left = (int)(deadline - monotonicMs());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) return false;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        number->append(buf, n);
        if (number->find('\n') != std::string::npos) {
            number->resize(number->find('\n'));
            return !number->empty();
        }
    }
}

// Starts the server on a display number it picks itself: -displayfd makes Xvfb choose a free one
// and write it to the pipe once it is ready for clients. Servers can therefore run side by side,
// and no sleep is needed before the first connection. With 1280, 1024 and a depth of 24 the screen
// argument is "1280x1024x24".
bool Xvfb::start(int width, int height, std::string* error, int depth, bool sharedMemory) {
    int fds[2];
    if (pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    std::string fd = std::to_string(fds[1]);
    // -noreset matters because the helpers here each open and close a connection of their own.
    // Without it the server would reset when its last client left and lose root window properties
    // such as the one setDesktopResources sets.
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (!sharedMemory) {
        args.push_back("-extension");
        args.push_back("MIT-SHM");
    }
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        execvp("Xvfb", argvOf(args).data());
        // _exit skips the exit handlers and buffered output copied from the parent by fork. 127 is
        // the shell's code for a command that could not be run.
        _exit(127);
    }
    // The parent must drop its copy of the write end before reading. Otherwise the pipe would
    // never reach end of file when Xvfb dies, and readDisplayNumber would sit out its full 10
    // seconds.
    close(fds[1]);
    std::string number;
    bool ok = pid_ > 0 && readDisplayNumber(fds[0], &number);
    close(fds[0]);
    if (!ok) {
        *error = "Xvfb did not start";
        stop();
        return false;
    }
    display_ = ":" + number;
    // Changes the environment of the whole process: each later XOpenDisplay(nullptr) and each
    // child started from here on reaches this server. Starting a second Xvfb moves them all over
    // to that one.
    setenv("DISPLAY", display_.c_str(), 1);
    return true;
}

// Whether `w` sits in a frame, shown: a window manager took it in.
static bool framedAndShown(Display* d, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XWindowAttributes attrs;
    // A window manager that frames a window makes it the child of a window of its own, so a parent
    // other than the root is the sign. XQueryTree also allocates the list of children, which has
    // to be freed though it isn't used.
    bool framed = XQueryTree(d, w, &root, &parent, &children, &count) && parent != root;
    if (children) XFree(children);
    // IsViewable means that the window and all its ancestors are mapped, so a frame that exists
    // but isn't shown yet doesn't count.
    return framed && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable;
}

// A window manager that has just claimed the screen may still drop the
// requests of its first moments: it manages windows once a probe window,
// asked again as need be, gets its frame.
static bool windowManagerRuns() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    bool managed = false;
    // Up to five tries of about 100 ms each. Unmapping first makes the next XMapWindow a fresh
    // request, since mapping a window that is already mapped does nothing.
    for (int attempt = 0; attempt < 5 && !managed; ++attempt) {
        XUnmapWindow(d, probe);
        XMapWindow(d, probe);
        XSync(d, False);
        for (int waited = 0; waited < 100 && !managed; waited += 10) {
            usleep(10000);
            managed = framedAndShown(d, probe);
        }
    }
    XDestroyWindow(d, probe);
    XCloseDisplay(d);
    return managed;
}

// Needs a running server, as openbox and the probe both find it through DISPLAY. The deadline is
// checked between probes, and one failed probe takes about half a second, so the wait can run
// somewhat past 10 seconds. After a timeout wmPid_ stays set, and stop() ends the process.
bool Xvfb::startWindowManager(std::string* error) {
    wmPid_ = fork();
    if (wmPid_ == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("openbox", "openbox", "--sm-disable", (char*)nullptr);
        _exit(127);
    }
    uint32_t deadline = monotonicMs() + 10000;
    while (wmPid_ > 0 && !windowManagerRuns()) {
        if ((int32_t)(deadline - monotonicMs()) <= 0) {
            *error = "openbox did not start";
            return false;
        }
        usleep(10000);
    }
    return wmPid_ > 0;
}

// Ends the window manager before the server, because it is a client of that server and would
// otherwise lose its connection. SIGTERM comes first so that Xvfb can remove its lock file and
// socket. Both pids end up as -1, so the destructor can call this again after an explicit stop().
void Xvfb::stop() {
    if (wmPid_ > 0) {
        kill(wmPid_, SIGTERM);
        if (reapWithin(wmPid_, 5000) == -1) killChild(wmPid_);
        wmPid_ = -1;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (reapWithin(pid_, 5000) == -1) killChild(pid_);
    pid_ = -1;
}

// ---- Child processes ------------------------------------------------------------

bool startChild(Child& child, const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    child.pid = fork();
    if (child.pid == 0) {
        // Only standard output goes to the pipe. Standard input is /dev/null, so a child that
        // reads gets end of file at once, and standard error stays the parent's.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        execvp(argv[0].c_str(), argvOf(argv).data());
        // A program that can't be run still counts as started: startChild returns true and the
        // failure shows later as exit status 127.
        _exit(127);
    }
    close(fds[1]);
    child.out = fds[0];
    // Lets drainOutput read until the pipe is empty and then return instead of blocking. The flag
    // is set on the read end only, so the child's own writes still block as usual.
    fcntl(child.out, F_SETFL, O_NONBLOCK);
    return child.pid > 0;
}

// Takes everything the pipe holds at the moment. A pipe has a limited size and a child that fills
// it stops in its write, so this has to run repeatedly while the child lives, not just at its end.
static void drainOutput(Child& child) {
    uint8_t buf[65536];
    ssize_t n;
    while (child.out >= 0 && (n = read(child.out, buf, sizeof buf)) > 0)
        child.output.insert(child.output.end(), buf, buf + n);
}

// Returns false while the child runs, and true once, when it has been reaped and its pipe closed.
// After that the pid is no longer ours to wait for, so don't poll the same child again. A child
// ended by a signal gets status -1.
bool pollChild(Child& child) {
    drainOutput(child);
    int status = 0;
    if (waitpid(child.pid, &status, WNOHANG) != child.pid) return false;
    // The child may have written more between the first drain and its exit. Now that it has ended,
    // this second pass picks up the rest before the pipe is closed.
    drainOutput(child);
    close(child.out);
    child.out = -1;
    child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// Polls until the child ends or time runs out; on a timeout the child is killed, its status is -1
// and the output read so far is kept. `pump` lets the caller do work of its own between polls, and
// then nothing here sleeps, so `pump` sets the pace.
bool finishChild(Child& child, int timeoutMs, const std::function<void()>& pump) {
    uint32_t deadline = monotonicMs() + timeoutMs;
    while (!pollChild(child)) {
        if ((int32_t)(deadline - monotonicMs()) <= 0) {
            killChild(child.pid);
            close(child.out);
            child.out = -1;
            child.status = -1;
            return false;
        }
        if (pump)
            pump();
        else
            usleep(2000);
    }
    return true;
}

// -1 stands for a command that could not be started, ran out of time or was ended by a signal.
// After a timeout `output` still receives what was written until then, but it is left untouched
// when the start fails.
int runCommand(const std::vector<std::string>& argv, int timeoutMs, std::string* output) {
    Child child;
    if (!startChild(child, argv)) return -1;
    finishChild(child, timeoutMs, nullptr);
    if (output) output->assign(child.output.begin(), child.output.end());
    return child.status;
}

// ---- Pixels ---------------------------------------------------------------------

bool captureScreen(Screenshot& shot) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window root = DefaultRootWindow(d);
    XWindowAttributes attrs;
    XGetWindowAttributes(d, root, &attrs);
    XImage* image = XGetImage(d, root, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap);
    if (image) {
        shot.width = attrs.width;
        shot.height = attrs.height;
        shot.pixels.resize((size_t)shot.width * shot.height);
        // XGetPixel handles the image's byte order and pixel size, which is slower than copying
        // rows but needs no assumption about the layout. The mask drops whatever lies above the
        // lower 24 bits, so shots compare equal by colour alone.
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                shot.pixels[(size_t)y * shot.width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return image != nullptr;
}

// `stride` counts pixels, not bytes, and may exceed `width` when the source rows are padded. The
// result has no padding: 0x112233 becomes the bytes 0x11, 0x22, 0x33, the narrowing to uint8_t
// cutting off the higher bits.
static std::vector<uint8_t> toRgb(const uint32_t* pixels, int width, int height, int stride) {
    std::vector<uint8_t> rgb((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t p = pixels[(size_t)y * stride + x];
            uint8_t* o = &rgb[((size_t)y * width + x) * 3];
            o[0] = p >> 16, o[1] = p >> 8, o[2] = p;
        }
    return rgb;
}

static png_image pngImage(int width, int height) {
    png_image image;
    // libpng's simplified API requires the structure to be zeroed, its `opaque` pointer above all,
    // before the version and the other fields are set.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return image;
}

bool writePng(const char* path, const uint32_t* pixels, int width, int height, int stride) {
    std::vector<uint8_t> rgb = toRgb(pixels, width, height, stride);
    png_image image = pngImage(width, height);
    // The row stride of 0 tells libpng that rows are packed tightly, as toRgb leaves them.
    return png_image_write_to_file(&image, path, 0, rgb.data(), 0, nullptr) != 0;
}

std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height) {
    std::vector<uint8_t> rgb = toRgb(pixels, width, height, width);
    png_image image = pngImage(width, height);
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size it needs. The second call writes into a
    // buffer of that size and sets `size` to the bytes written, to which the vector is then
    // trimmed. A failure in either gives an empty vector.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
    png.resize(size);
    return png;
}

bool decodePng(const std::vector<uint8_t>& png, std::vector<uint32_t>& pixels, int* width, int* height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // The header has been read by now, so width and height are known. The format must be set
    // before PNG_IMAGE_SIZE, which computes the buffer size from it, and it makes libpng convert
    // other kinds of PNG to 3 bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // No background colour is given, so transparent pixels are blended onto what the buffer holds,
    // which is black as the vector starts zeroed. The outputs are written only after this
    // succeeds.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    *width = image.width;
    *height = image.height;
    pixels.resize((size_t)image.width * image.height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = rgb[i * 3] << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
    return true;
}

// ---- What the window manager sees -----------------------------------------------

// Sends a client message about `window`, its data filled in by `fill`: to
// the root window when `toRoot` (a request to the window manager), else to
// the window itself.
static bool sendClientMessage(unsigned long window, const char* type, bool toRoot,
                              const std::function<void(Display*, long*)>& fill) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    // Zeroed so that the data words `fill` leaves alone are sent as 0. Format 32 gives it five
    // longs to fill.
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, type, False);
    ev.xclient.format = 32;
    fill(d, ev.xclient.data.l);
    if (toRoot)
        XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    else
        XSendEvent(d, window, False, NoEventMask, &ev);
    // Closing the connection also flushes the queued event. A true result therefore means that the
    // message was sent, not that anyone has acted on it.
    XCloseDisplay(d);
    return true;
}

// Asks the way a window manager does when the user clicks the close button: the program gets the
// message and decides for itself, so the window may still be there when this returns.
bool sendCloseRequest(unsigned long window) {
    return sendClientMessage(window, "WM_PROTOCOLS", false, [](Display* d, long* data) {
        data[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
        data[1] = CurrentTime;
    });
}

// Reads at most `count` items and ignores the rest. Xlib hands format-32 items over as C longs, 8
// bytes each on 64-bit Linux, hence the cast to unsigned long. A property that is absent or has
// another format gives an empty vector.
static std::vector<unsigned long> readLongs(Display* d, Window w, const char* name, long count) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, count, False, AnyPropertyType, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 32)
        out.assign((unsigned long*)data, (unsigned long*)data + n);
    if (data) XFree(data);
    return out;
}

static std::string readString(Display* d, Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    // The length is counted in 32-bit units, so 1024 allows 4096 bytes of text.
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, AnyPropertyType, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 8)
        out.assign((const char*)data, n);
    if (data) XFree(data);
    return out;
}

static std::vector<std::string> readAtomNames(Display* d, Window w, const char* name) {
    std::vector<std::string> names;
    for (unsigned long atom : readLongs(d, w, name, 64)) {
        char* text = XGetAtomName(d, (Atom)atom);
        names.push_back(text ? text : "");
        if (text) XFree(text);
    }
    return names;
}

static void readWmName(Display* d, Window w, WindowFacts& facts) {
    XTextProperty text{};
    if (!XGetWMName(d, w, &text)) return;
    char* encoding = text.encoding ? XGetAtomName(d, text.encoding) : nullptr;
    facts.nameEncoding = encoding ? encoding : "";
    if (encoding) XFree(encoding);
    char** list = nullptr;
    int count = 0;
    // The result is negative on an error, while a positive one counts characters that could not be
    // converted. The text is still usable then, so both 0 and above are accepted.
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= 0 && count > 0) facts.name = list[0];
    if (list) XFreeStringList(list);
    XFree(text.value);
}

// The result only says whether the window's attributes could be read. Absent properties leave
// empty lists and strings, and transientFor is written only when the window has that hint.
bool readWindowFacts(unsigned long window, WindowFacts& facts) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XWindowAttributes attrs;
    bool ok = XGetWindowAttributes(d, window, &attrs) != 0;
    facts.overrideRedirect = ok && attrs.override_redirect;
    facts.viewable = ok && attrs.map_state == IsViewable;
    facts.width = ok ? attrs.width : 0;
    facts.height = ok ? attrs.height : 0;
    facts.types = readAtomNames(d, window, "_NET_WM_WINDOW_TYPE");
    facts.states = readAtomNames(d, window, "_NET_WM_STATE");
    facts.allowedActions = readAtomNames(d, window, "_NET_WM_ALLOWED_ACTIONS");
    facts.motif = readLongs(d, window, "_MOTIF_WM_HINTS", 5);
    readWmName(d, window, facts);
    Window owner = 0;
    if (XGetTransientForHint(d, window, &owner)) facts.transientFor = owner;
    XSizeHints hints = {};
    long supplied = 0;
    if (XGetWMNormalHints(d, window, &hints, &supplied)) {
        // A window can't be resized when it states both limits and they agree in each direction,
        // for example a minimum and a maximum of 512 x 424.
        facts.fixedSize = (hints.flags & PMinSize) && (hints.flags & PMaxSize) && hints.min_width == hints.max_width &&
                          hints.min_height == hints.max_height;
        facts.minWidth = hints.min_width;
        facts.maxWidth = hints.max_width;
    }
    // The property starts with the width and height of the first icon, followed by its pixels, so
    // four longs give the size and two pixels without fetching the whole picture.
    facts.icon = readLongs(d, window, "_NET_WM_ICON", 4);
    facts.title = readString(d, window, "_NET_WM_NAME");
    XCloseDisplay(d);
    return ok;
}

// In this message 1 adds a state and 0 removes it. Both directions go in one request, so the
// window manager changes them together. It answers in its own time, so look for the outcome in the
// states that readWindowFacts reads.
bool requestMaximized(unsigned long window, bool maximized) {
    return sendClientMessage(window, "_NET_WM_STATE", true, [&](Display* d, long* data) {
        data[0] = maximized ? 1 : 0;
        data[1] = (long)XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        data[2] = (long)XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        data[3] = 2;  // a pager or taskbar: the user's own request
    });
}

unsigned long inputFocus() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    XCloseDisplay(d);
    // PointerRoot is a special value and no window, so it is turned into 0, as None already is. A
    // display that can't be opened gives 0 too.
    return focus == PointerRoot ? 0 : focus;
}

bool rootPosition(unsigned long window, int* x, int* y) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window child = None;
    // Translates the window's own top left corner, so for a framed window this is where its
    // content starts, not its frame.
    bool ok = XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, x, y, &child);
    XCloseDisplay(d);
    return ok;
}

// Replaces the whole resource string, the one xrdb sets. Xlib fetches it when a program opens the
// display, so call this before starting the program that should see it.
bool setDesktopResources(const char* resources) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    (const unsigned char*)resources, (int)strlen(resources));
    XCloseDisplay(d);
    return true;
}

// ---- A clipboard manager --------------------------------------------------------

// A clipboard manager's side of the hand-over: it owns CLIPBOARD_MANAGER and,
// asked to SAVE_TARGETS, fetches image/png from the clipboard's owner.
void runFakeClipboardManager(std::atomic<bool>* ready, std::vector<uint8_t>* saved) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        *ready = true;
        return;
    }
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom manager = XInternAtom(d, "CLIPBOARD_MANAGER", False);
    Atom save = XInternAtom(d, "SAVE_TARGETS", False);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    Atom data = XInternAtom(d, "SAVED_DATA", False);
    XSetSelectionOwner(d, manager, w, CurrentTime);
    // Waits until the server has handled the ownership request, so that whoever sees `ready` set
    // can rely on the manager being in place. `ready` is set on a failed connection as well, or
    // the waiting side would hang.
    XSync(d, False);
    *ready = true;
    XSelectionRequestEvent request = {};
    for (int waited = 0; waited < 8000; waited += 2) {
        while (XPending(d)) {
            XEvent ev;
            XNextEvent(d, &ev);
            if (ev.type == SelectionRequest && ev.xselectionrequest.target == save) {
                // The request can't be answered yet: the picture arrives in a later
                // SelectionNotify event. Its requestor, property and time are kept for the reply
                // sent then.
                request = ev.xselectionrequest;
                XConvertSelection(d, clipboard, XInternAtom(d, "image/png", False), data, w, CurrentTime);
            } else if (ev.type == SelectionNotify && ev.xselection.selection == clipboard) {
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* bytes = nullptr;
                // Reads up to 1 << 24 units of 4 bytes, 64 MiB, and deletes the property once
                // read. If the owner delivered nothing, `bytes` stays null, `saved` is left as it
                // was, and the reply still goes out.
                XGetWindowProperty(d, w, data, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                                   &bytes);
                if (bytes) {
                    saved->assign(bytes, bytes + count);
                    XFree(bytes);
                }
                XEvent reply = {};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = request.requestor;
                reply.xselection.selection = manager;
                reply.xselection.target = save;
                reply.xselection.property = request.property;
                reply.xselection.time = request.time;
                XSendEvent(d, request.requestor, False, NoEventMask, &reply);
                // Makes sure the reply has reached the server before the connection closes.
                // `saved` has no lock of its own, so read it after this function has returned.
                XSync(d, False);
                XCloseDisplay(d);
                return;
            }
        }
        usleep(2000);
    }
    XCloseDisplay(d);
}

// Returns the data as it lies in memory, which differs from its size on the server for format 32:
// two atoms are 8 bytes there but 16 here with 8-byte longs. requestMultiple counts on that when
// it reads the result as unsigned longs.
static std::vector<uint8_t> readBytes(Display* d, Window w, Atom property) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* bytes = nullptr;
    std::vector<uint8_t> out;
    if (XGetWindowProperty(d, w, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after, &bytes) ==
            Success &&
        bytes)
        // Xlib hands format-32 data over as longs.
        out.assign(bytes, bytes + count * (format == 32 ? sizeof(long) : format / 8));
    if (bytes) XFree(bytes);
    return out;
}

// Other events that arrive meanwhile are thrown away. The 5 seconds are counted in sleeps of 2 ms,
// so time spent on events comes on top.
static bool waitSelectionNotify(Display* d, XEvent* ev) {
    for (int waited = 0; waited < 5000; waited += 2) {
        while (XPending(d)) {
            XNextEvent(d, ev);
            if (ev->type == SelectionNotify) return true;
        }
        usleep(2000);
    }
    return false;
}

// Asks the clipboard's owner for several formats in one MULTIPLE request. For "image/png" and
// "text/plain" the list holds image/png, PART0, text/plain, PART1: each target is followed by the
// property that is to receive its data. Results are appended in the order of the targets, so pass
// an empty vector.
bool requestMultiple(const std::vector<std::string>& targets,
                     std::vector<std::optional<std::vector<uint8_t>>>* results) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    std::vector<Atom> pairs;
    for (size_t i = 0; i < targets.size(); ++i) {
        pairs.push_back(XInternAtom(d, targets[i].c_str(), False));
        pairs.push_back(XInternAtom(d, ("PART" + std::to_string(i)).c_str(), False));
    }
    Atom list = XInternAtom(d, "PARTS", False);
    // The list must be on the window before the request is sent, because the owner reads it from
    // there. Atom is an unsigned long, which is the form Xlib expects for format-32 data.
    XChangeProperty(d, w, list, XInternAtom(d, "ATOM_PAIR", False), 32, PropModeReplace,
                    (const unsigned char*)pairs.data(), (int)pairs.size());
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "MULTIPLE", False), list, w, CurrentTime);
    XEvent ev;
    bool answered = waitSelectionNotify(d, &ev) && ev.xselection.property == list;
    if (answered) {
        std::vector<uint8_t> raw = readBytes(d, w, list);
        const unsigned long* got = (const unsigned long*)raw.data();
        // The owner may have changed the list, so it is read again and its length checked before
        // each pair: with 8-byte longs the first pair needs 16 bytes, the second 32. A shorter
        // list gives fewer results than targets, while a None in a pair's second place marks a
        // refused target and gives an empty optional.
        for (size_t i = 0; i < targets.size() && (i * 2 + 2) * sizeof(long) <= raw.size(); ++i) {
            if (got[i * 2 + 1] == None)
                results->push_back(std::nullopt);
            else
                results->push_back(readBytes(d, w, pairs[i * 2 + 1]));
        }
    }
    XCloseDisplay(d);
    return answered;
}

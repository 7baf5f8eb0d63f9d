// Test helpers for the SDL host: a private Xvfb server, child processes with
// time limits, and reading the screen back.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Whether a program can be found on PATH.
bool haveProgram(const char* name);

// An Xvfb on a display number it picks itself (-displayfd); DISPLAY points
// at it while it runs.
class Xvfb {
public:
    ~Xvfb();
    // Without shared memory, the server is like one across the network.
    bool start(int width, int height, std::string* error, int depth = 24, bool sharedMemory = true);
    void stop();
    const std::string& display() const { return display_; }
    // Starts openbox on the server and waits until it manages windows.
    bool startWindowManager(std::string* error);

private:
    pid_t pid_ = -1, wmPid_ = -1;
    std::string display_;
};

// A child process with its standard output captured.
struct Child {
    pid_t pid = -1;
    int out = -1;
    std::vector<uint8_t> output;
    int status = -1;  // exit code once finished, -1 when killed or failed
};

bool startChild(Child& child, const std::vector<std::string>& argv);
// Reads output without blocking; true once the child has ended (and been reaped).
bool pollChild(Child& child);
// Runs `pump` until the child ends or timeoutMs passes (then the child is
// killed); true when it ended by itself.
bool finishChild(Child& child, int timeoutMs, const std::function<void()>& pump);
// Runs a short command to the end (at most timeoutMs); its exit code or -1.
int runCommand(const std::vector<std::string>& argv, int timeoutMs, std::string* output = nullptr);

// The root window's pixels as 0x00RRGGBB.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
bool captureScreen(Screenshot& shot);
bool writePng(const char* path, const uint32_t* pixels, int width, int height, int stride);
std::vector<uint8_t> encodePng(const uint32_t* pixels, int width, int height);
// Decodes a PNG to 0x00RRGGBB; false when it cannot be read.
bool decodePng(const std::vector<uint8_t>& png, std::vector<uint32_t>& pixels, int* width, int* height);

// What a window manager would read off a window (by its X id).
struct WindowFacts {
    bool overrideRedirect = false;
    unsigned long transientFor = 0;
    bool fixedSize = false;
    int minWidth = 0, maxWidth = 0;
    std::vector<unsigned long> icon;  // the first longs of _NET_WM_ICON
    std::string title;                // _NET_WM_NAME, UTF-8
    // Atom names: _NET_WM_WINDOW_TYPE, _NET_WM_STATE, and the actions a
    // window manager allows (_NET_WM_ALLOWED_ACTIONS).
    std::vector<std::string> types, states, allowedActions;
    std::vector<unsigned long> motif;  // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    std::string nameEncoding, name;    // WM_NAME's type and its text as UTF-8
    bool viewable = false;
    int width = 0, height = 0;
};
bool readWindowFacts(unsigned long window, WindowFacts& facts);
// What a pager or a maximize button asks of the window manager:
// _NET_WM_STATE_MAXIMIZED_VERT and _HORZ added or removed.
bool requestMaximized(unsigned long window, bool maximized);
// The window with the keyboard focus (0: none).
unsigned long inputFocus();
// Where the window's (0, 0) lies on the screen.
bool rootPosition(unsigned long window, int* x, int* y);
// What a window manager sends when the close button is pressed.
bool sendCloseRequest(unsigned long window);
// A clipboard manager's side of the hand-over at exit, run on a thread with
// its own connection: it owns CLIPBOARD_MANAGER and, asked to SAVE_TARGETS,
// fetches image/png from the clipboard's owner into `saved` (gives up after 8 s).
void runFakeClipboardManager(std::atomic<bool>* ready, std::vector<uint8_t>* saved);
// Replaces the root window's resources (what xrdb would load).
bool setDesktopResources(const char* resources);
// Asks the CLIPBOARD owner for several targets at once (MULTIPLE), as a
// separate client would; run it on a thread while the owner answers. For each
// target: its data, or nullopt when refused. False when no answer came in 5 s.
bool requestMultiple(const std::vector<std::string>& targets,
                     std::vector<std::optional<std::vector<uint8_t>>>* results);

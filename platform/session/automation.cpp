// The automation interface over the headless host: the script, injected
// input, and reading back windows, surfaces, message boxes and the clipboard.
#include <cstdio>
#include <cstring>

#include "gdi/surface.h"
#include "host/headless/headless.h"
#include "user/user_internal.h"
#include "w16/automation.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

namespace w16auto {

// ---- The script -------------------------------------------------------------------

void setScript(std::vector<Step> steps) {
    // Replaces whatever was still queued and clears the exhaustion state, so a new script can
    // start after an earlier one ran out. Each entry pairs a function with a hold time, which is 0
    // for an ordinary step.
    HeadlessState& s = headlessState();
    s.steps.clear();
    for (Step& step : steps) s.steps.push_back(HeadlessState::ScriptStep{std::move(step), 0});
    s.exhausted = false;
    s.waitsAfterExhaustion = 0;
}

void addStep(Step step) {
    headlessState().steps.push_back(HeadlessState::ScriptStep{std::move(step), 0});
}

bool scriptExhausted() {
    return headlessState().exhausted;
}

size_t stepsLeft() {
    return headlessState().steps.size();
}

// A program that never lets the queue run dry (a WM_PAINT nobody
// validates) is reported instead of spinning for ever.
static const long kMaxMessagesWhileIdling = 1000000;

// Alternates between draining the message queue, letting scripted time pass and running the next
// step. It returns when no step is left to run, on WM_QUIT, or at the message limit, which counts
// over the whole call and not per step.
void runUntilIdle() {
    long messages = 0;
    for (;;) {
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return;
            if (++messages > kMaxMessagesWhileIdling) {
                fprintf(stderr, "w16 automation: the program never becomes idle (last message 0x%04X)\n", m.message);
                return;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        HeadlessState& s = headlessState();
        // A hold moves the scripted clock without sleeping, and stops at the next timer on the
        // way. With 100 ms to hold and a timer due in 30, the clock moves 30, the queue is drained
        // again, and 70 ms remain.
        if (s.holdMs > 0) {
            int timeout = userTimerTimeout();
            int pass = timeout > 0 && timeout < s.holdMs ? timeout : s.holdMs;
            s.clock += (uint32_t)pass;
            s.holdMs -= pass;
            continue;
        }
        if (!headlessRunStep()) return;
    }
}

// Queues a hold among the steps and returns at once; the time passes when the script reaches it.
// Zero or a negative time adds nothing.
void wait(int ms) {
    if (ms > 0) headlessState().steps.push_back(HeadlessState::ScriptStep{nullptr, ms});
}

uint32_t now() {
    return headlessState().clock;
}

// ---- Input ----------------------------------------------------------------------

static HostEvent event(HostEvent::Kind kind) {
    HostEvent e;
    e.kind = kind;
    // The time is the scripted clock's, so events made without a hold between them carry the same
    // time.
    e.time = headlessState().clock;
    e.mods = headlessState().mods;
    return e;
}

// Input is only queued here. The program handles none of it inside these calls, so its messages
// have to be run before a result is read.
static void push(const HostEvent& e) {
    headlessState().input.push_back(e);
}

// Any other key gives 0, which leaves the held modifiers as they are in keyDown and keyUp.
static unsigned modifierOf(int vk) {
    return vk == VK_SHIFT ? HOST_MOD_SHIFT : vk == VK_CONTROL ? HOST_MOD_CTRL : vk == VK_MENU ? HOST_MOD_ALT : 0;
}

void keyDown(int vk, unsigned mods) {
    // The held state changes before the event is built, so pressing Shift already carries the
    // Shift bit. The `mods` argument goes into this one event and is not held afterwards.
    headlessState().mods |= modifierOf(vk);
    HostEvent e = event(HostEvent::KeyDown);
    e.vk = vk;
    e.mods |= mods;
    push(e);
}

void keyUp(int vk, unsigned mods) {
    // Cleared first, so the release of a modifier no longer carries its own bit unless `mods` adds
    // it.
    headlessState().mods &= ~modifierOf(vk);
    HostEvent e = event(HostEvent::KeyUp);
    e.vk = vk;
    e.mods |= mods;
    push(e);
}

void key(int vk, unsigned mods) {
    keyDown(vk, mods);
    keyUp(vk, mods);
}

// Text goes in pieces that fit an event, split between characters.
void type(const char* utf8) {
    size_t n = utf8 ? strlen(utf8) : 0, i = 0;
    while (i < n) {
        HostEvent e = event(HostEvent::Text);
        size_t used = 0;
        while (i < n) {
            size_t bytes;
            utf8DecodeAt(utf8 + i, n - i, &bytes);
            // Keeps at least one byte of the event's text free. A character that does not fit
            // whole starts the next event.
            if (used + bytes >= sizeof(e.text)) break;
            memcpy(e.text + used, utf8 + i, bytes);
            used += bytes;
            i += bytes;
        }
        push(e);
    }
}

// The text lies between the key's press and release. It carries the held modifiers only, as `mods`
// is not passed on to it.
void press(int vk, const char* utf8, unsigned mods) {
    keyDown(vk, mods);
    type(utf8);
    keyUp(vk, mods);
}

// An event at a client point of the window, in its host window's pixels.
static bool atClientPoint(HostEvent& e, HWND hwnd, int x, int y, const char* what) {
    UserWindow* w = userWindow(hwnd);
    if (!w) {
        fprintf(stderr, "w16 automation: %s for a window that does not exist\n", what);
        return false;
    }
    POINT o = userClientOrigin(w);
    // A child has no host window of its own here, so the event goes to its top-level window's.
    // With the client origin at (4, 42), point (10, 5) becomes (14, 47).
    e.window = userTopLevel(w)->host;
    e.x = o.x + x;
    e.y = o.y + y;
    return true;
}

static void mouseAt(HostEvent::Kind kind, HWND hwnd, int x, int y, int button) {
    HostEvent e = event(kind);
    e.button = button;
    // An event for a missing window is reported and dropped.
    if (atClientPoint(e, hwnd, x, y, "mouse input")) push(e);
}

void mouseMove(HWND hwnd, int x, int y) {
    mouseAt(HostEvent::MouseMove, hwnd, x, y, 0);
}

void mouseDown(HWND hwnd, int x, int y, int button) {
    mouseAt(HostEvent::MouseDown, hwnd, x, y, button);
}

void mouseUp(HWND hwnd, int x, int y, int button) {
    mouseAt(HostEvent::MouseUp, hwnd, x, y, button);
}

void click(HWND hwnd, int x, int y, int button) {
    mouseDown(hwnd, x, y, button);
    mouseUp(hwnd, x, y, button);
}

// Both clicks have the same position and time, so neither can keep them from counting as one
// double click.
void doubleClick(HWND hwnd, int x, int y) {
    click(hwnd, x, y);
    click(hwnd, x, y);
}

// Down, four steps of movement, up.
void drag(HWND hwnd, int x0, int y0, int x1, int y1) {
    mouseDown(hwnd, x0, y0);
    // Multiplying before dividing keeps short distances exact, and the last move lands on the end
    // point: from 10 to 30 the moves are at 15, 20, 25 and 30.
    for (int i = 1; i <= 4; i++) mouseMove(hwnd, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
    mouseUp(hwnd, x1, y1);
}

// The window under the point is looked up now, not when the event is handled, so windows must
// already be in place. Screen x 130 over a top-level window whose left edge is at 100 becomes 30.
// With no host window there, the screen coordinates stay as they are.
static void screenEvent(HostEvent::Kind kind, int x, int y, int button) {
    HostEvent e = event(kind);
    POINT p{(INT)x, (INT)y};
    UserWindow* w = userWindowFromScreen(p, nullptr);
    UserWindow* top = userTopLevel(w);
    if (top && top->host) {
        e.window = top->host;
        e.x = x - top->rect.left;
        e.y = y - top->rect.top;
    } else {
        e.x = x;
        e.y = y;
    }
    e.button = button;
    push(e);
}

void mouseMoveScreen(int x, int y) {
    screenEvent(HostEvent::MouseMove, x, y, 0);
}

void mouseDownScreen(int x, int y, int button) {
    screenEvent(HostEvent::MouseDown, x, y, button);
}

void mouseUpScreen(int x, int y, int button) {
    screenEvent(HostEvent::MouseUp, x, y, button);
}

void clickScreen(int x, int y, int button) {
    mouseDownScreen(x, y, button);
    mouseUpScreen(x, y, button);
}

// Takes any window of the tree and addresses its top-level one; a missing window is ignored
// without a message. For a resize, x and y carry the width and height.
static void windowEvent(HostEvent::Kind kind, HWND topLevel, int x, int y) {
    UserWindow* w = userTopLevel(userWindow(topLevel));
    if (!w) return;
    HostEvent e = event(kind);
    e.window = w->host;
    e.x = x;
    e.y = y;
    push(e);
}

void closeWindow(HWND topLevel) {
    windowEvent(HostEvent::Close, topLevel, 0, 0);
}

void resizeWindow(HWND topLevel, int width, int height) {
    windowEvent(HostEvent::Resize, topLevel, width, height);
}

void hostFocus(HWND topLevel, bool gained) {
    windowEvent(gained ? HostEvent::FocusIn : HostEvent::FocusOut, topLevel, 0, 0);
}

void dropFiles(HWND hwnd, const std::vector<std::string>& pathsUtf8, int x, int y) {
    HostEvent e = event(HostEvent::Drop);
    e.files = pathsUtf8;
    if (atClientPoint(e, hwnd, x, y, "a drop")) push(e);
}

// ---- Finding windows ---------------------------------------------------------------

HWND findWindow(const char* className, const char* titleCp932) {
    // A null class or title matches anything. Class names compare without regard to case, titles
    // exactly, and menu popups are passed over. The first match in window order wins, and a null
    // handle means none.
    std::string cls = className ? userAtomName(className) : std::string();
    for (HWND h : userWindowsInOrder()) {
        UserWindow* w = userWindow(h);
        if (!w || w->menuPopup) continue;
        if (className && lstrcmpi(w->cls->name.c_str(), cls.c_str()) != 0) continue;
        if (titleCp932 && windowText(h) != titleCp932) continue;
        return h;
    }
    return HWND();
}

std::vector<HWND> topLevelWindows() {
    return userTopLevelWindows();
}

HWND activeWindow() {
    return GetActiveWindow();
}

std::string windowText(HWND hwnd) {
    INT n = GetWindowTextLength(hwnd);
    if (n <= 0) return std::string();
    // The spare bytes leave room for the terminating zero, which the returned string does not
    // count.
    std::vector<char> buffer((size_t)n + 2);
    INT got = GetWindowText(hwnd, buffer.data(), (INT)buffer.size());
    return std::string(buffer.data(), (size_t)std::max<INT>(0, got));
}

HWND findChild(HWND parent, int controlId) {
    for (HWND h : userWindowsInOrder()) {
        UserWindow* w = userWindow(h);
        // The id is compared in 16 bits, so -1 looks for 65535. IsChild also accepts deeper
        // descendants, so a control inside a nested child window is found.
        if (w && (w->style & WS_CHILD) && w->id == (WORD)controlId && IsChild(parent, h)) return h;
    }
    return HWND();
}

static HeadlessWindow* hostWindowOf(HWND topLevel) {
    UserWindow* w = userTopLevel(userWindow(topLevel));
    if (!w) return nullptr;
    auto it = headlessState().windows.find(w->host);
    return it == headlessState().windows.end() ? nullptr : &it->second;
}

std::string hostTitle(HWND topLevel) {
    // Has to come before the look-up, so that a title still waiting to reach the host is included.
    userFlushTitles();
    HeadlessWindow* w = hostWindowOf(topLevel);
    return w ? w->title : std::string();
}

bool hostWindowShown(HWND topLevel) {
    HeadlessWindow* w = hostWindowOf(topLevel);
    return w && w->shown;
}

int menuBarLines(HWND topLevel) {
    UserWindow* w = userWindow(topLevel);
    return w && userHasMenuBar(w) ? w->menuLines : 0;
}

// ---- Message boxes --------------------------------------------------------------------

const std::vector<MessageBoxRecord>& messageBoxes() {
    return userMessageBoxRecords();
}

void clearMessageBoxes() {
    userClearMessageBoxes();
}

HWND openMessageBox() {
    return userOpenMessageBox();
}

// Pressing a button is its BN_CLICKED reaching the box.
void answerMessageBox(int id) {
    HWND box = userOpenMessageBox();
    if (!box) {
        fprintf(stderr, "w16 automation: no message box is open to answer\n");
        return;
    }
    HWND button = findChild(box, id);
    if (!button) fprintf(stderr, "w16 automation: the message box has no button %d\n", id);
    // Posted, not sent: the box acts on it when its messages next run. A missing button is
    // reported, but the command still goes out with a null handle. The zero high word is
    // BN_CLICKED.
    PostMessage(box, WM_COMMAND, (WPARAM)id, MAKELPARAM(button.value(), 0));
}

void autoAnswerMessageBoxes(int id) {
    userSetMessageBoxAutoAnswer(id);
}

void setMessageBoxAnswerer(std::function<int(const MessageBoxRecord&)> answer) {
    userSetMessageBoxAnswerer(std::move(answer));
}

void leaveFramesUnpainted(bool unpainted) {
    userSetFramesUnseen(unpainted);
}

// ---- What the user sees and hears -------------------------------------------------------

int beepCount() {
    return headlessState().beeps;
}

HCURSOR currentCursor() {
    return userCurrentCursor();
}

bool cursorShownByHost() {
    const HostCursor& c = headlessState().cursor;
    return c.rows || c.system;
}

// A top-level window's whole surface, or a child's part of it.
static bool areaOf(HWND hwnd, W16Surface** surface, RECT* r) {
    UserWindow* w = userWindow(hwnd);
    UserWindow* top = userTopLevel(w);
    if (!top || !top->surface) return false;
    *surface = top->surface;
    // Only the size comes from the window's own rectangle; the place comes from its origin on the
    // surface. An origin of (20, 50) and a size of 100 by 50 give the area (20, 50) to (120, 100).
    POINT o = userWindowOrigin(w);
    *r = RECT{o.x, o.y, (INT)(o.x + w->rect.right - w->rect.left), (INT)(o.y + w->rect.bottom - w->rect.top)};
    return true;
}

std::vector<uint32_t> windowPixels(HWND hwnd, int* width, int* height) {
    W16Surface* s;
    RECT r;
    // Zeroed first, so a missing or empty window leaves 0 by 0 beside the empty result. Otherwise
    // the pixels are rows of `width` values without gaps.
    if (width) *width = 0;
    if (height) *height = 0;
    if (!areaOf(hwnd, &s, &r) || r.right <= r.left || r.bottom <= r.top) return {};
    int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint32_t> pixels((size_t)w * (size_t)h);
    surfaceReadRgb(s, r, pixels.data(), w);
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
}

// Counts from the client area's corner, while windowPixels starts at the window's own corner,
// frame included. A missing window gives 0, so a 0 alone does not prove that a pixel was read.
uint32_t clientPixel(HWND hwnd, int x, int y) {
    UserWindow* w = userWindow(hwnd);
    UserWindow* top = userTopLevel(w);
    if (!top || !top->surface) return 0;
    POINT o = userClientOrigin(w);
    RECT r{(INT)(o.x + x), (INT)(o.y + y), (INT)(o.x + x + 1), (INT)(o.y + y + 1)};
    uint32_t p = 0;
    surfaceReadRgb(top->surface, r, &p, 1);
    return p;
}

bool writeWindowPng(HWND hwnd, const char* pathUtf8) {
    W16Surface* s;
    RECT r;
    // The order matters: the surface and rectangle are set only when areaOf succeeds.
    return areaOf(hwnd, &s, &r) && surfaceWritePng(s, r, pathUtf8);
}

void setDesktopSize(int width, int height) {
    // The host and the GDI each keep the screen size, so both are set together.
    headlessState().desktop = HostRect{0, 0, width, height};
    gdiSetScreenSize(width, height);
}

std::vector<unsigned> clipboardFormats() {
    return userClipboardFormats();
}

// This and the next two return copies of what the host's clipboard holds; a later change there
// does not alter a result already taken.
std::vector<uint8_t> desktopClipboardPng() {
    return headlessState().clipboardPng;
}

std::vector<uint8_t> desktopClipboardBmp() {
    return headlessState().clipboardBmp;
}

std::string desktopClipboardText() {
    return headlessState().clipboardText;
}

}  // namespace w16auto

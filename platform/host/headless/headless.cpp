// The headless host: windows, cursor, bell and clipboard in memory, input
// from the automation script, time on a virtual clock.
#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "host/headless/headless.h"
#include "w16/user.h"

// A program that keeps waiting after the script ended (a loop that ignores
// WM_QUIT) is stopped rather than left hanging the test.
static const int kMaxWaitsAfterExhaustion = 10000;
static const uint32_t kThinkTimeMs = 1000;

HeadlessState& headlessState(void) {
    static HeadlessState state;
    return state;
}

bool headlessRunStep(void) {
    HeadlessState& s = headlessState();
    if (s.steps.empty()) return false;
    HeadlessState::ScriptStep step = std::move(s.steps.front());
    s.steps.pop_front();
    if (step.holdMs > 0) {
        s.holdMs += step.holdMs;
        return true;
    }
    s.clock += kThinkTimeMs;
    if (step.run) step.run();
    return true;
}

void headlessExhausted(void) {
    HeadlessState& s = headlessState();
    if (!s.exhausted)
        fprintf(stderr, "w16 headless: script exhausted: the program waits for input and no step is left\n");
    s.exhausted = true;
    if (++s.waitsAfterExhaustion > kMaxWaitsAfterExhaustion) {
        fprintf(stderr, "w16 headless: the program keeps waiting after the script ended; stopping\n");
        fflush(stderr);
        abort();
    }
    PostQuitMessage(0);
}

namespace {

class HeadlessHost : public Host {
public:
    // Each session starts from a fresh state; only what a test may set up
    // before the session starts (its script, the desktop size) carries over.
    HeadlessHost() {
        HeadlessState& s = headlessState();
        HeadlessState fresh;
        fresh.steps = std::move(s.steps);
        fresh.desktop = s.desktop;
        s = std::move(fresh);
    }
    // A desktop size a test chose holds for its session only.
    ~HeadlessHost() override { headlessState().desktop = kHeadlessDesktop; }

    uint32_t createWindow(const HostWindowDesc& desc) override {
        HeadlessState& s = headlessState();
        uint32_t id = s.nextWindow++;
        HeadlessWindow w;
        w.desc = desc;
        w.title = desc.titleUtf8 ? desc.titleUtf8 : "";
        w.desc.titleUtf8 = nullptr;
        s.windows[id] = w;
        return id;
    }
    void destroyWindow(uint32_t window) override { headlessState().windows.erase(window); }
    void showWindow(uint32_t window, bool show) override {
        if (HeadlessWindow* w = find(window)) w->shown = show;
    }
    void moveWindow(uint32_t window, int x, int y, int width, int height) override {
        if (HeadlessWindow* w = find(window)) {
            w->desc.x = x, w->desc.y = y, w->desc.width = width, w->desc.height = height;
        }
    }
    void setTitle(uint32_t window, const char* utf8) override {
        if (HeadlessWindow* w = find(window)) w->title = utf8 ? utf8 : "";
    }
    void setIcon(uint32_t, const uint32_t*) override {}
    void present(uint32_t, const HostFrame&, const HostRect&) override { headlessState().presents++; }
    void setCursor(const HostCursor& cursor) override { headlessState().cursor = cursor; }
    void beep() override { headlessState().beeps++; }
    void setClipboardImage(const uint8_t* png, size_t size) override {
        headlessState().clipboardPng.assign(png, png + size);
    }
    void setClipboardImageBmp(const uint8_t* bmp, size_t size) override {
        headlessState().clipboardBmp.assign(bmp, bmp + size);
    }
    void setClipboardText(const char* utf8) override { headlessState().clipboardText = utf8 ? utf8 : ""; }
    void setWindowState(uint32_t window, int state) override {
        if (HeadlessWindow* w = find(window)) w->state = state;
    }
    HostRect desktopArea() override { return headlessState().desktop; }
    int scale() override { return 1; }
    // A program's pump looks at an empty queue between slices of its work.
    bool waitEvent(HostEvent& event, int timeoutMs) override {
        if (timeoutMs == 0 && state_.input.empty()) return false;
        return wait(event, timeoutMs);
    }
    uint32_t now() override { return state_.clock; }
    bool showsPixels() override { return false; }

private:
    bool wait(HostEvent& event, int timeoutMs);
    HeadlessState& state_ = headlessState();

    static HeadlessWindow* find(uint32_t id) {
        auto it = headlessState().windows.find(id);
        return it == headlessState().windows.end() ? nullptr : &it->second;
    }
};

static bool takeInput(HostEvent& event) {
    HeadlessState& s = headlessState();
    if (s.input.empty()) return false;
    event = s.input.front();
    s.input.pop_front();
    return true;
}

// A zero timeout only looks. A real wait first lets held time pass (timers
// fire at their pace), then runs the next step; with none left the script
// is exhausted.
bool HeadlessHost::wait(HostEvent& event, int timeoutMs) {
    HeadlessState& s = state_;
    if (takeInput(event)) return true;
    if (timeoutMs == 0) return false;
    if (s.holdMs > 0) {
        int pass = timeoutMs < 0 ? s.holdMs : std::min(timeoutMs, s.holdMs);
        s.clock += (uint32_t)pass;
        s.holdMs -= pass;
        return false;
    }
    if (headlessRunStep()) return takeInput(event);
    headlessExhausted();
    return false;
}

}  // namespace

Host* hostCreateHeadless() {
    return new HeadlessHost;
}

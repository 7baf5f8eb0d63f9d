// The SDL host's event loop: SDL events turned into host events in program pixels.
#include <time.h>

#include <algorithm>
#include <cstring>

#include "host/sdl/keymap.h"
#include "host/sdl/sdlhost.h"
#include "host/sdl/x11link.h"

int SdlHost::toProgram(int sdlPixels) const {
    // Rounds toward minus infinity: a drag left of the window stays negative.
    return sdlPixels >= 0 ? sdlPixels / scale_ : -((-sdlPixels + scale_ - 1) / scale_);
}

void SdlHost::push(HostEvent::Kind kind, uint32_t window, int x, int y) {
    HostEvent e;
    e.kind = kind;
    e.window = window;
    e.x = x;
    e.y = y;
    e.mods = sdlModsToHost(SDL_GetModState());
    e.time = SDL_GetTicks();
    pending_.push_back(e);
}

// Our own resizes come back from the window manager; only other sizes are
// the user's and are reported.
void SdlHost::windowResized(SdlWindow& w, int sdlWidth, int sdlHeight) {
    auto& asked = w.requestedSizes;
    auto it = std::find_if(asked.begin(), asked.end(),
                           [&](const SDL_Point& p) { return p.x == sdlWidth && p.y == sdlHeight; });
    bool echo = it != asked.end();
    asked.erase(asked.begin(), echo ? it + 1 : asked.end());
    int width = std::max(1, sdlWidth / scale_), height = std::max(1, sdlHeight / scale_);
    bool changed = !echo && (width != w.width || height != w.height);
    if (changed) {
        w.width = width;
        w.height = height;
    }
    refreshAll(w);
    if (changed) push(HostEvent::Resize, w.id, width, height);
}

void SdlHost::translateWindowEvent(const SDL_WindowEvent& e) {
    SdlWindow* w = find(e.windowID);
    if (!w) return;
    int x = 0, y = 0;
    switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // The host reads the layer's frame again, so the layer need not repaint.
        refreshAll(*w);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: windowResized(*w, e.data1, e.data2); break;
    case SDL_WINDOWEVENT_MOVED: push(HostEvent::Move, w->id, toProgram(e.data1), toProgram(e.data2)); break;
    case SDL_WINDOWEVENT_ENTER:
        SDL_GetMouseState(&x, &y);
        moveSoftCursor(w->id, toProgram(x), toProgram(y));
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (mouseWindow_ == w->id) moveSoftCursor(0, mouseX_, mouseY_);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!w->popup) focusWindow_ = w->id;
        push(HostEvent::FocusIn, w->id);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST: push(HostEvent::FocusOut, w->id); break;
    case SDL_WINDOWEVENT_CLOSE: push(HostEvent::Close, w->id); break;
    default: break;
    }
}

// SDL numbers the buttons left, middle, right; the layer left, right, middle.
static int buttonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

// The files of one drop come one event each between its begin and its end;
// they go to the program together, at the point where the mouse let go.
void SdlHost::translateDrop(const SDL_DropEvent& e) {
    switch (e.type) {
    case SDL_DROPBEGIN: dropping_.clear(); break;
    case SDL_DROPFILE:
        if (e.file) dropping_.emplace_back(e.file);
        break;
    case SDL_DROPCOMPLETE: {
        SDL_Window* window = SDL_GetWindowFromID(e.windowID);
        if (!window || !find(e.windowID) || dropping_.empty()) break;
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window, &wx, &wy);
        push(HostEvent::Drop, e.windowID, toProgram(gx - wx), toProgram(gy - wy));
        pending_.back().files.swap(dropping_);
        break;
    }
    default: break;
    }
    SDL_free(e.file);
}

void SdlHost::translate(const SDL_Event& e) {
    size_t before = pending_.size();
    switch (e.type) {
    case SDL_WINDOWEVENT: translateWindowEvent(e.window); break;
    case SDL_MOUSEMOTION: {
        if (!find(e.motion.windowID)) break;
        int x = toProgram(e.motion.x), y = toProgram(e.motion.y);
        if (softCursor_) {
            moveSoftCursor(e.motion.windowID, x, y);
        } else {
            mouseWindow_ = e.motion.windowID;
            mouseX_ = x;
            mouseY_ = y;
        }
        push(HostEvent::MouseMove, e.motion.windowID, x, y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = buttonOf(e.button.button);
        if (!button || !find(e.button.windowID)) break;
        push(e.type == SDL_MOUSEBUTTONDOWN ? HostEvent::MouseDown : HostEvent::MouseUp, e.button.windowID,
             toProgram(e.button.x), toProgram(e.button.y));
        pending_.back().button = button;
        // A third quick click starts the next pair, as on Windows.
        pending_.back().clicks = e.button.clicks % 2 == 0 ? 2 : 1;
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (!find(e.wheel.windowID) || e.wheel.y == 0) break;
        push(HostEvent::MouseWheel, e.wheel.windowID, toProgram(e.wheel.mouseX), toProgram(e.wheel.mouseY));
        pending_.back().wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = sdlKeyToVk(e.key.keysym);
        if (!vk) break;
        push(e.type == SDL_KEYDOWN ? HostEvent::KeyDown : HostEvent::KeyUp, e.key.windowID);
        pending_.back().vk = vk;
        pending_.back().repeat = e.key.repeat != 0;
        pending_.back().mods = sdlModsToHost(e.key.keysym.mod);
        break;
    }
    case SDL_TEXTINPUT:
        // Committed text, typed or from an input method; SDL leaves out
        // control characters, which come from the key events.
        push(HostEvent::Text, e.text.windowID);
        static_assert(sizeof e.text.text == sizeof pending_.back().text);
        memcpy(pending_.back().text, e.text.text, sizeof e.text.text);
        pending_.back().text[sizeof pending_.back().text - 1] = 0;
        break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE: translateDrop(e.drop); break;
    case SDL_SYSWMEVENT:
        if (x11_ && e.syswm.msg) x11HandleEvent(x11_, *e.syswm.msg);
        break;
    default: break;
    }
    for (size_t i = before; i < pending_.size(); ++i) pending_[i].time = e.common.timestamp;
}

static int remainingMs(int timeoutMs, uint32_t start) {
    if (timeoutMs < 0) return -1;
    int elapsed = (int)(SDL_GetTicks() - start);
    return elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
}

// The kernel's coarse clock: a few milliseconds' grain for a fifth of the
// price of a fine reading.
static uint32_t coarseTicks() {
    timespec t;
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) != 0) return SDL_GetTicks();
    return (uint32_t)((uint64_t)t.tv_sec * 1000 + (uint64_t)t.tv_nsec / 1000000);
}

// A look without waiting is mostly a program's pump between slices of its
// work, thousands of times a second, and SDL asking the display for new
// events takes microseconds: it asks once per tick of the coarse clock (a
// few milliseconds at most), and what it holds already is taken at once.
bool SdlHost::pollEvent(SDL_Event& e) {
    uint32_t now = coarseTicks();
    if (now != lastPump_) {
        lastPump_ = now;
        if (x11_) x11DropStaleTransfers(x11_, SDL_GetTicks());
        SDL_PumpEvents();
    }
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

bool SdlHost::takePending(HostEvent& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
}

bool SdlHost::waitEvent(HostEvent& event, int timeoutMs) {
    ++waitGeneration_;
    if (timeoutMs == 0) {
        SDL_Event e;
        while (pending_.empty() && pollEvent(e)) translate(e);
        return takePending(event);
    }
    // Only a real wait: a look between two messages comes before the paint.
    mapAllPending();
    uint32_t start = SDL_GetTicks();
    for (;;) {
        if (takePending(event)) return true;
        int wait = remainingMs(timeoutMs, start);
        if (x11_) {
            x11DropStaleTransfers(x11_, SDL_GetTicks());
            int due = x11NextDeadline(x11_, SDL_GetTicks());
            if (due >= 0 && (wait < 0 || due < wait)) wait = due;
        }
        SDL_Event e;
        if (wait == 0 ? pollEvent(e) : SDL_WaitEventTimeout(&e, wait)) {
            translate(e);
            continue;
        }
        if (timeoutMs >= 0 && remainingMs(timeoutMs, start) == 0) return false;
    }
}

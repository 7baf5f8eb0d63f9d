// The SDL host: opening the display, scale, desktop, bell and clipboard offers.
#include "host/sdl/sdlhost.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/sdl/composecache.h"
#include "host/sdl/x11canvas.h"
#include "host/sdl/x11link.h"

#define MAX_SCALE 3
#define HAND_OVER_MS 3000

// SDL defaults that suit a 1990s desktop program: closing one window is not
// the end, Ctrl+C in a terminal still stops it, the screen saver may run, and
// the click that activates a window also counts. Window surfaces stay plain
// X images: the accelerated kind would re-create each X window on first use
// and lose what the window manager was told (a dialog's owner).
static void setHints() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "500");
}

static bool envSet(const char* name) {
    const char* value = getenv(name);
    return value && *value;
}

// A user's SDL_VIDEODRIVER is respected; otherwise only the desktops named
// by the environment are tried, so that a console never gets a full-screen
// DRM surprise (and libwayland no complaint about a desktop that is not there).
static bool initVideo(std::string* failure) {
    if (envSet("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *failure = std::string("SDL_VIDEODRIVER=") + getenv("SDL_VIDEODRIVER") + ": " + SDL_GetError();
        return false;
    }
    const struct {
        const char* driver;
        const char* variable;
    } desktops[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
    *failure = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    for (const auto& desktop : desktops) {
        if (!envSet(desktop.variable)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        *failure = std::string(desktop.variable) + "=" + getenv(desktop.variable) + " cannot be reached (" +
                   SDL_GetError() + ")";
    }
    return false;
}

static int clampScale(int s) {
    return s < 1 ? 1 : s > MAX_SCALE ? MAX_SCALE : s;
}

static int scaleOfDpi(float dpi) {
    // Rounding leans down: a 1.5x desktop stays at 1, a 1.75x one goes to 2.
    return clampScale((int)floor(dpi / 96.0f + 0.25f));
}

// W16_SCALE decides; otherwise the desktop's own scale: its font DPI on X
// (what GNOME, KDE and Xfce set when scaling), else the DPI SDL reports for
// the screen, a 96-DPI pixel being one program pixel.
static int detectScale() {
    const char* env = getenv("W16_SCALE");
    if (env && *env) return clampScale(atoi(env));
    const char* driver = SDL_GetCurrentVideoDriver();
    int xftDpi = driver && strcmp(driver, "x11") == 0 ? x11DesktopDpi() : 0;
    if (xftDpi > 0) return scaleOfDpi((float)xftDpi);
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0 || hdpi <= 0) return 1;
    return scaleOfDpi(hdpi);
}

bool SdlHost::open(char* error, size_t errorSize) {
    setHints();
    // Before SDL opens its connections: SDL puts back the handler it found
    // when it closes them, and the errors of its wake-up connection (a
    // wake-up sent to a window that has just gone) are read only then.
    x11IgnoreVanishedWindows();
    useComposeCache();  // before SDL opens its input method
    std::string failure = "SDL could not start its events";
    if (SDL_Init(SDL_INIT_EVENTS) != 0 || !initVideo(&failure)) {
        snprintf(error, errorSize, "cannot open a display: %s", failure.c_str());
        return false;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);  // windows take files; dropped text is no file
    SDL_EventState(SDL_DROPTEXT, SDL_DISABLE);
    scale_ = detectScale();
    // Windows takes a second click within two pixels each way as a double click.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, std::to_string(2 * scale_).c_str());
    return true;
}

// Serves the clipboard manager's requests until it has our data, so a
// picture copied just before quitting can still be pasted.
static void handOverClipboard(X11Link* link) {
    if (!x11HandOverStart(link)) return;
    uint32_t deadline = SDL_GetTicks() + HAND_OVER_MS;
    SDL_Event e;
    while (!x11HandOverFinished(link) && (int32_t)(deadline - SDL_GetTicks()) > 0) {
        if (SDL_WaitEventTimeout(&e, 20) && e.type == SDL_SYSWMEVENT) x11HandleEvent(link, *e.syswm.msg);
    }
}

SdlHost::~SdlHost() {
    if (x11_) {
        handOverClipboard(x11_);
        x11LinkDestroy(x11_);
    }
    x11CanvasDestroy(canvas_);
    for (auto& [id, w] : windows_) SDL_DestroyWindow(w.window);
    for (auto& [idc, c] : systemCursors_) SDL_FreeCursor(c);
    for (auto& [key, c] : colorCursors_) SDL_FreeCursor(c);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void SdlHost::ensureX11(SDL_Window* window) {
    if (!x11_) x11_ = x11LinkCreate(window);
    if (!canvas_) canvas_ = x11CanvasCreate(window);
}

HostRect SdlHost::desktopArea() {
    SDL_Rect r{0, 0, 640 * scale_, 480 * scale_};
    SDL_GetDisplayUsableBounds(0, &r);
    return HostRect{r.x / scale_, r.y / scale_, r.w / scale_, r.h / scale_};
}

// XBell reaches the desktop's sound theme; without X the taskbar entry flashes.
void SdlHost::beep() {
    if (x11_) {
        x11Bell(x11_);
        return;
    }
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus) SDL_FlashWindow(focus, SDL_FLASH_BRIEFLY);
}

void SdlHost::offerClipboard() {
    if (x11_) {
        x11ClipboardOffer(x11_, clipPng_, clipBmp_, clipText_);
        return;
    }
    // Without X (Wayland alone) SDL can carry text but no image.
    if (!clipText_.empty()) SDL_SetClipboardText(clipText_.c_str());
}

// Offers made in one turn of the program (between two waits for events)
// together replace whatever the desktop clipboard held before.
void SdlHost::beginOffer() {
    if (clipGeneration_ != waitGeneration_) {
        clipPng_.clear();
        clipBmp_.clear();
        clipText_.clear();
    }
    clipGeneration_ = waitGeneration_;
}

void SdlHost::setClipboardImage(const uint8_t* png, size_t size) {
    beginOffer();
    clipPng_.assign(png, png + (png ? size : 0));
    offerClipboard();
}

void SdlHost::setClipboardImageBmp(const uint8_t* bmp, size_t size) {
    beginOffer();
    clipBmp_.assign(bmp, bmp + (bmp ? size : 0));
    offerClipboard();
}

void SdlHost::setClipboardText(const char* utf8) {
    beginOffer();
    clipText_ = utf8 ? utf8 : "";
    offerClipboard();
}

Host* hostCreateSdl(char* error, size_t errorSize) {
    SdlHost* host = new SdlHost;
    if (!host->open(error, errorSize)) {
        delete host;
        return nullptr;
    }
    return host;
}

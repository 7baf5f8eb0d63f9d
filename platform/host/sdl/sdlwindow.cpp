// The SDL host's windows: creation, showing, placement, state, the keyboard
// focus, titles and icons.
#include <algorithm>

#include "host/sdl/sdlhost.h"
#include "host/sdl/x11canvas.h"
#include "host/sdl/x11wm.h"

#define MAX_REQUESTED_SIZES 8

SdlWindow* SdlHost::find(uint32_t id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
}

static Uint32 windowFlags(const HostWindowDesc& desc) {
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (desc.popup) return flags | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
    if (desc.resizable && !desc.dialog) flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

static bool isDialog(const HostWindowDesc& desc) {
    return desc.dialog && !desc.popup;
}

// SDL declares the window's kind when it creates it.
static SDL_Window* createSdlWindow(const HostWindowDesc& desc, const char* title, SDL_Rect r) {
    if (isDialog(desc)) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
    SDL_Window* window = SDL_CreateWindow(title, r.x, r.y, r.w, r.h, windowFlags(desc));
    SDL_ResetHint(SDL_HINT_X11_WINDOW_TYPE);
    return window;
}

uint32_t SdlHost::createWindow(const HostWindowDesc& desc) {
    int width = std::max(desc.width, 1), height = std::max(desc.height, 1);
    const char* title = desc.titleUtf8 ? desc.titleUtf8 : "";
    SDL_Window* window =
        createSdlWindow(desc, title, SDL_Rect{desc.x * scale_, desc.y * scale_, width * scale_, height * scale_});
    if (!window) return 0;
    SdlWindow& w = windows_[SDL_GetWindowID(window)];
    w.window = window;
    w.id = SDL_GetWindowID(window);
    w.width = width;
    w.height = height;
    w.popup = desc.popup;
    SdlWindow* owner = desc.owner ? find(desc.owner) : nullptr;
    w.owner = owner ? desc.owner : 0;
    if (desc.dialog && owner) SDL_SetWindowModalFor(window, owner->window);
    if (isDialog(desc)) x11DeclareDialog(window, desc.modal);
    x11SetWindowName(window, title);
    ensureX11(window);
    w.xwindow = x11CanvasWindow(canvas_, window);
    return w.id;
}

void SdlHost::destroyWindow(uint32_t window) {
    SdlWindow* w = find(window);
    if (!w) return;
    if (mouseWindow_ == window) {
        mouseWindow_ = 0;
        softDrawn_ = false;
    }
    bool hadFocus = w->popup && x11HasInputFocus(w->window);
    SDL_DestroyWindow(w->window);
    if (hadFocus) giveFocusBack(*w);
    if (focusWindow_ == window) focusWindow_ = 0;
    windows_.erase(window);
    // Events already queued for it would name a window that is gone.
    std::erase_if(pending_, [window](const HostEvent& e) { return e.window == window; });
}

// Without a window manager SDL gives each window it maps the keyboard, to
// come back to nobody when it goes: a closing popup hands it back.
void SdlHost::giveFocusBack(const SdlWindow& popup) {
    SdlWindow* to = find(popup.owner);
    if (!to || to->popup) to = find(focusWindow_);
    if (to && !to->mapPending) SDL_SetWindowInputFocus(to->window);
}

void SdlHost::showWindow(uint32_t window, bool show) {
    SdlWindow* w = find(window);
    if (!w) return;
    if (show) {
        w->mapPending = !(SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN);
        return;
    }
    w->mapPending = w->raisePending = false;
    bool hadFocus = w->popup && x11HasInputFocus(w->window);
    SDL_HideWindow(w->window);
    if (hadFocus) giveFocusBack(*w);
}

void SdlHost::mapNow(SdlWindow& w) {
    w.mapPending = false;
    SDL_ShowWindow(w.window);
    refreshAll(w);
    if (w.raisePending) raiseNow(w);
}

// A window shown without a frame since (a program that does not paint) is
// mapped when the program waits.
void SdlHost::mapAllPending() {
    for (auto& [id, w] : windows_)
        if (w.mapPending) mapNow(w);
}

void SdlHost::moveWindow(uint32_t window, int x, int y, int width, int height) {
    SdlWindow* w = find(window);
    if (!w) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // SDL waits a moment for the window manager on every move: skip non-moves.
    int oldX = 0, oldY = 0;
    SDL_GetWindowPosition(w->window, &oldX, &oldY);
    if (oldX != x * scale_ || oldY != y * scale_) SDL_SetWindowPosition(w->window, x * scale_, y * scale_);
    if (width == w->width && height == w->height) return;
    if (w->requestedSizes.size() >= MAX_REQUESTED_SIZES) w->requestedSizes.erase(w->requestedSizes.begin());
    w->requestedSizes.push_back(SDL_Point{width * scale_, height * scale_});
    // The frame keeps its size until the caller hands over a new one: its
    // top-left part shows meanwhile, as the layer's surfaces keep it.
    w->width = width;
    w->height = height;
    SDL_SetWindowSize(w->window, width * scale_, height * scale_);
    refreshAll(*w);
}

// The window manager carries these out; a size change comes back as Resize.
void SdlHost::setWindowState(uint32_t window, int state) {
    SdlWindow* w = find(window);
    if (!w) return;
    switch (state) {
    case HOST_STATE_MINIMIZED: SDL_MinimizeWindow(w->window); break;
    case HOST_STATE_MAXIMIZED: SDL_MaximizeWindow(w->window); break;
    default:
        // The user may have maximized it a moment ago, before SDL heard of it.
        x11EndMaximize(w->window);
        SDL_RestoreWindow(w->window);
        break;
    }
}

void SdlHost::raiseWindow(uint32_t window) {
    SdlWindow* w = find(window);
    if (!w) return;
    if (!w->popup) focusWindow_ = window;
    w->raisePending = w->mapPending;
    if (!w->mapPending) raiseNow(*w);
}

void SdlHost::raiseNow(SdlWindow& w) {
    w.raisePending = false;
    SDL_RaiseWindow(w.window);
    // Activation takes the keyboard too: without a window manager nobody else
    // would give it back to an owner whose dialog has just closed.
    SDL_SetWindowInputFocus(w.window);
}

void SdlHost::setTitle(uint32_t window, const char* utf8) {
    SdlWindow* w = find(window);
    if (!w) return;
    SDL_SetWindowTitle(w->window, utf8 ? utf8 : "");
    x11SetWindowName(w->window, utf8);
}

void SdlHost::setIcon(uint32_t window, const uint32_t* argb32x32) {
    SdlWindow* w = find(window);
    if (!w || !argb32x32) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb32x32), 32, 32, 32, 32 * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(w->window, icon);
    SDL_FreeSurface(icon);
}

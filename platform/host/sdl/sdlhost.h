// What the files of the SDL host share: the host object and its windows.
// Every coordinate crossing the Host interface is in program pixels; SDL
// sees them multiplied by the display scale.
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/sdl/blit.h"

struct X11Canvas;
struct X11Link;

struct SdlWindow {
    SDL_Window* window = nullptr;
    uint32_t id = 0;
    int width = 0, height = 0;  // program pixels
    // What the window shows, without the cursor: the program's own pixels,
    // read in place (the Host contract keeps them alive).
    HostFrame frame;
    bool exposeWanted = false;  // the frame was withdrawn: ask for it on the next refresh
    // Sizes asked of the window manager and not yet confirmed: their echoes
    // are not the user's doing and must not come back as Resize.
    std::vector<SDL_Point> requestedSizes;
    std::vector<SDL_Rect> dirty;  // SDL pixels written but not yet shown
    unsigned long xwindow = 0;    // drawn into directly; 0: through SDL's window surface
    uint32_t owner = 0;
    bool popup = false;
    // Shown by the program and mapped with its first frame drawn (or when the
    // program next waits), so no empty window flashes up before it.
    bool mapPending = false;
    bool raisePending = false;
};

class SdlHost : public Host {
public:
    SdlHost() = default;
    ~SdlHost() override;
    bool open(char* error, size_t errorSize);

    uint32_t createWindow(const HostWindowDesc& desc) override;
    void destroyWindow(uint32_t window) override;
    void showWindow(uint32_t window, bool show) override;
    void moveWindow(uint32_t window, int x, int y, int width, int height) override;
    void setTitle(uint32_t window, const char* utf8) override;
    void setIcon(uint32_t window, const uint32_t* argb32x32) override;
    void present(uint32_t window, const HostFrame& frame, const HostRect& changed) override;
    void setCursor(const HostCursor& cursor) override;
    void beep() override;
    void setClipboardImage(const uint8_t* png, size_t size) override;
    void setClipboardText(const char* utf8) override;
    void setClipboardImageBmp(const uint8_t* bmp, size_t size) override;
    void setWindowState(uint32_t window, int state) override;
    void raiseWindow(uint32_t window) override;
    HostRect desktopArea() override;
    int scale() override { return scale_; }
    bool waitEvent(HostEvent& event, int timeoutMs) override;
    uint32_t now() override { return SDL_GetTicks(); }

private:
    SdlWindow* find(uint32_t id);
    // Shows a rectangle of the frame (program pixels), with the software
    // cursor over it where it lies, and white where the frame does not reach;
    // the update reaches the screen at flush().
    void refresh(SdlWindow& w, SDL_Rect rect);
    void writeFrame(SDL_Surface* s, const SdlWindow& w, SDL_Rect r);
    void paintWhite(const SdlWindow& w, SDL_Surface* s, SDL_Rect to);
    void whitenOutside(const SdlWindow& w, SDL_Surface* s, SDL_Rect outer, SDL_Rect inner);
    void paintPixels(const SdlWindow& w, SDL_Surface* s, const uint32_t* src, int stride, SDL_Rect r);
    void refreshAll(SdlWindow& w);
    void flush(SdlWindow& w);

    // Windows (sdlwindow.cpp).
    void mapNow(SdlWindow& w);
    void mapAllPending();
    void raiseNow(SdlWindow& w);
    void giveFocusBack(const SdlWindow& popup);

    // Cursors (sdlcursor.cpp).
    SDL_Cursor* systemCursor(int idc);
    SDL_Cursor* colorCursor(const CursorShape& shape);
    SDL_Rect cursorRect() const;  // program pixels in the cursor's window
    void moveSoftCursor(uint32_t window, int x, int y);
    void applyCursorVisibility();

    // Events (sdlevents.cpp).
    void translate(const SDL_Event& e);
    bool pollEvent(SDL_Event& e);
    bool takePending(HostEvent& event);
    void translateWindowEvent(const SDL_WindowEvent& e);
    void translateDrop(const SDL_DropEvent& e);
    void windowResized(SdlWindow& w, int sdlWidth, int sdlHeight);
    void push(HostEvent::Kind kind, uint32_t window, int x = 0, int y = 0);
    int toProgram(int sdlPixels) const;

    void ensureX11(SDL_Window* window);
    void beginOffer();
    void offerClipboard();

    int scale_ = 1;
    std::map<uint32_t, SdlWindow> windows_;
    std::deque<HostEvent> pending_;
    std::vector<std::string> dropping_;  // files of a drop not complete yet

    // The cursor: a system or colour cursor, or the software one (a shape
    // with inverted pixels) drawn over the frame of the window under the mouse.
    std::map<int, SDL_Cursor*> systemCursors_;
    std::map<std::string, SDL_Cursor*> colorCursors_;
    bool cursorHidden_ = false;
    bool systemShown_ = true;
    bool softCursor_ = false;
    CursorShape softShape_;
    uint32_t focusWindow_ = 0;  // the last window other than a popup with the keyboard
    uint32_t mouseWindow_ = 0;  // window the mouse is over
    int mouseX_ = 0, mouseY_ = 0;
    bool softDrawn_ = false;  // softShape_ is shown in mouseWindow_

    // The desktop clipboard: what was offered last. Offers made between two
    // waits for events belong together (one OpenClipboard..CloseClipboard).
    std::vector<uint8_t> clipPng_, clipBmp_;
    std::string clipText_;
    unsigned waitGeneration_ = 0, clipGeneration_ = ~0u;
    uint32_t lastPump_ = 0;  // coarse clock of the last look at the display
    X11Link* x11_ = nullptr;
    X11Canvas* canvas_ = nullptr;
};

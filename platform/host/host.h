// The narrow interface between the window system and whatever shows its
// windows: the SDL host (real windows) or the headless host (tests, tools).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "w16/keymods.h"  // the bits of HostEvent::mods

struct HostEvent {
    enum Kind {
        None,
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        KeyDown,  // vk is a Windows virtual-key code; repeat set for auto-repeat
        KeyUp,
        Text,   // committed text in UTF-8
        Close,  // the user asked to close the host window
        FocusIn,
        FocusOut,
        Resize,  // the host window's content size changed by the user
        Expose,  // contents must be presented again
        Move,    // the host window moved (x, y: new position on the desktop)
        Drop,    // files dropped on the window at (x, y), in `files`
    };
    Kind kind = None;
    uint32_t window = 0;  // host window id
    int x = 0, y = 0;     // in the window's pixels (Resize: new width and height)
    int button = 0;       // 1 left, 2 right, 3 middle
    int clicks = 1;       // 2 for the second press of a double click
    int wheel = 0;
    int vk = 0;
    bool repeat = false;
    unsigned mods = 0;
    char text[32] = {};
    uint32_t time = 0;               // milliseconds
    std::vector<std::string> files;  // Drop: absolute host paths in UTF-8
};

struct HostWindowDesc {
    int x = 0, y = 0, width = 1, height = 1;  // desktop pixels; content area
    const char* titleUtf8 = "";
    bool popup = false;   // menus and drop-down lists: no decoration, no task bar entry
    bool dialog = false;  // fixed size, transient for `owner`
    bool modal = false;   // a dialog whose owner waits for it (disabled meanwhile)
    bool resizable = true;
    uint32_t owner = 0;
};

// A cursor as 32 x 32 pixels: '.' transparent, 'X' black, 'O' white, 'I' invert.
// Neither rows nor system: no cursor is shown (ShowCursor count below 0, or
// SetCursor(NULL)).
struct HostCursor {
    int hotX = 0, hotY = 0;
    const char* const* rows = nullptr;
    int system = 0;  // nonzero: a system cursor by its IDC_ number instead of rows
};

struct HostRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's whole frame as 0x00RRGGBB pixels. Its size is the window's,
// except a moment after a resize, when it may still be the old one.
struct HostFrame {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int stride = 0;  // pixels from one row to the next
};

class Host {
public:
    virtual ~Host() = default;
    virtual uint32_t createWindow(const HostWindowDesc& desc) = 0;  // 0 on failure
    virtual void destroyWindow(uint32_t window) = 0;
    virtual void showWindow(uint32_t window, bool show) = 0;
    virtual void moveWindow(uint32_t window, int x, int y, int width, int height) = 0;
    virtual void setTitle(uint32_t window, const char* utf8) = 0;
    virtual void setIcon(uint32_t window, const uint32_t* argb32x32) = 0;
    // Shows the rectangle `changed` of the window's frame. The host keeps no
    // copy: it may read the whole frame again (expose, resize, a cursor drawn
    // over it) until the next present() to the window or the window's
    // destruction, so the caller keeps the pixels alive until then; drawing
    // into them meanwhile is allowed (it shows at the latest with the next
    // present). An empty `changed` only hands over a new frame, as after the
    // caller reallocated it; a frame without pixels withdraws the old one, and
    // the host then sends Expose when it must show the window again.
    virtual void present(uint32_t window, const HostFrame& frame, const HostRect& changed) = 0;
    virtual void setCursor(const HostCursor& cursor) = 0;
    virtual void beep() = 0;
    // The desktop clipboard: an image as PNG bytes, or UTF-8 text.
    virtual void setClipboardImage(const uint8_t* png, size_t size) = 0;
    virtual void setClipboardText(const char* utf8) = 0;
    virtual HostRect desktopArea() = 0;
    virtual int scale() = 0;
    // Waits up to timeoutMs (-1 forever) for the next event; false on timeout.
    virtual bool waitEvent(HostEvent& event, int timeoutMs) = 0;
    virtual uint32_t now() = 0;  // milliseconds

    // Optional (the defaults do nothing unless said): a BMP file of the image last given
    // to setClipboardImage, offered as image/bmp; the window's state
    // (minimized or maximized by the program); bringing a window to the front.
    virtual void setClipboardImageBmp(const uint8_t* bmp, size_t size) { (void)bmp, (void)size; }
    virtual void setWindowState(uint32_t window, int state) { (void)window, (void)state; }
    virtual void raiseWindow(uint32_t window) { (void)window; }
    // False for a host that shows nothing (headless): the window system then
    // spares itself converting pixels for present().
    virtual bool showsPixels() { return true; }
};
#define HOST_STATE_NORMAL 0
#define HOST_STATE_MINIMIZED 1
#define HOST_STATE_MAXIMIZED 2

Host* hostCurrent();
void hostSet(Host* host);
Host* hostCreateHeadless();
Host* hostCreateSdl(char* error, size_t errorSize);  // null with a reason when no display
// The SDL host lives in a module of its own (libw16-sdl.so beside libw16), so
// that programs without a display never load SDL and X11: hostLoadSdl loads
// it and calls its factory, which is hostCreateSdl under a plain C name.
Host* hostLoadSdl(char* error, size_t errorSize);
extern "C" Host* w16HostSdlCreate(char* error, size_t errorSize);
#define W16_HOST_SDL_MODULE "libw16-sdl.so"
#define W16_HOST_SDL_FACTORY "w16HostSdlCreate"

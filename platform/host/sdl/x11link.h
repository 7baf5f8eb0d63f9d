// The SDL host's direct line to X11, for what SDL2 cannot do: images on the
// CLIPBOARD selection and the bell. Needs no Xlib types of its callers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct X11Link;

// Attaches to the X display of an SDL window; null when SDL does not run on X11.
X11Link* x11LinkCreate(SDL_Window* window);
// A window that another client (or a closing dialog) destroyed a moment ago
// must not end the program: BadWindow and BadDrawable errors are ignored
// process-wide, every other X error goes to the handler that was there before.
void x11IgnoreVanishedWindows(void);
void x11LinkDestroy(X11Link* link);
void x11Bell(X11Link* link);
// The desktop's font DPI (the Xft.dpi resource that desktops scale with),
// 0 when the X server has none.
int x11DesktopDpi();

// Owns CLIPBOARD with this data (image/png and image/bmp for the image, the
// BMP made from the PNG unless given; UTF8_STRING and friends for the text),
// or gives it up when all are empty. false when the selection could not be taken.
bool x11ClipboardOffer(X11Link* link, const std::vector<uint8_t>& png, const std::vector<uint8_t>& bmp,
                       const std::string& text);
bool x11ClipboardOwned(const X11Link* link);
// Every X event reaches the link through SDL_SYSWMEVENT.
void x11HandleEvent(X11Link* link, const SDL_SysWMmsg& msg);
// Milliseconds until unfinished transfers need looking at again, or -1.
int x11NextDeadline(const X11Link* link, uint32_t now);
void x11DropStaleTransfers(X11Link* link, uint32_t now);
// At exit: asks a running clipboard manager to keep our data. false when
// there is nothing to hand over or no manager; then nothing is to be waited for.
bool x11HandOverStart(X11Link* link);
bool x11HandOverFinished(const X11Link* link);

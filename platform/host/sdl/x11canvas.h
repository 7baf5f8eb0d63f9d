// Drawing the SDL host's windows straight into their X windows from the
// program's own 0x00RRGGBB frames, so the host keeps no window-sized image
// (SDL's window surface is one). Needs no Xlib types of its callers.
#pragma once

#include <SDL.h>

#include <cstdint>

struct X11Canvas;

// Null when SDL does not run on X11.
X11Canvas* x11CanvasCreate(SDL_Window* window);
void x11CanvasDestroy(X11Canvas* canvas);
// The X window of `window` when the canvas can draw into it (its visual
// takes 0x00RRGGBB pixels as they are: 24-bit colour stored in 32 bits),
// else 0: the host then draws through SDL's window surface.
unsigned long x11CanvasWindow(X11Canvas* canvas, SDL_Window* window);

// Coordinates are the X window's pixels.
void x11CanvasFill(X11Canvas* canvas, unsigned long xwindow, int x, int y, int width, int height, uint32_t rgb);
// Shows width x height pixels of `pixels` (`stride` apart) at (x, y), each
// as a scale x scale block; they are read before this returns.
void x11CanvasPut(X11Canvas* canvas, unsigned long xwindow, const uint32_t* pixels, int stride, int width, int height,
                  int x, int y, int scale);
// Waits until the server has drawn everything sent.
void x11CanvasFlush(X11Canvas* canvas);

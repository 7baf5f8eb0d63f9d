// What the SDL host tells the window manager beyond what SDL2 says, and who
// holds the keyboard. Needs no Xlib types of its callers beyond the display.
#pragma once

#include <SDL.h>

struct _XDisplay;

// The X display and window of an SDL window; false when it is not on X11.
bool x11WindowOf(SDL_Window* window, _XDisplay** display, unsigned long* xwindow);
// Before the window is first shown: a frame without minimize and maximize
// buttons, and for a modal dialog the modal state.
void x11DeclareDialog(SDL_Window* window, bool modal);
// WM_NAME as the X conventions have it: STRING when the title is Latin-1,
// else COMPOUND_TEXT (SDL writes the UTF-8 bytes as STRING).
void x11SetWindowName(SDL_Window* window, const char* utf8);
bool x11HasInputFocus(SDL_Window* window);
// Asks the window manager to end a maximize of a shown window, whether or not
// SDL has heard of it yet.
void x11EndMaximize(SDL_Window* window);

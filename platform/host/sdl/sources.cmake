# Sources of this module, sorted. Xlib (from libx11-dev, which libsdl2-dev
# depends on) serves the CLIPBOARD selection and the bell, shows frames and tells the
# window manager what SDL does not.
set(W16_MODULE_SOURCES
  blit.cpp
  clipformats.cpp
  composecache.cpp
  keymap.cpp
  sdlcursor.cpp
  sdlevents.cpp
  sdlhost.cpp
  sdlmodule.cpp
  sdlpresent.cpp
  sdlwindow.cpp
  x11canvas.cpp
  x11link.cpp
  x11wm.cpp
)
find_package(X11 REQUIRED)
list(APPEND W16_SDL_LIBS X11::X11 X11::Xext)

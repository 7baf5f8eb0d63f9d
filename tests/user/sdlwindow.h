// What the programs that drive the SDL host under Xvfb share: a session
// with one main window of a class of its own and its menu.
#pragma once

#include "w16/session.h"
#include "w16/windows.h"

// Starts the SDL session and shows a window whose class, menu and title are
// `name`; null when there is no display.
inline HWND openSdlMenuWindow(const W16Resources* resources, const char* name, WNDPROCFN proc, HINSTANCE* instance) {
    if (W16StartSession(W16_HOST_SDL) != 0) return HWND();
    *instance = W16CreateInstance(resources, name);
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = *instance;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszMenuName = name;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    return CreateWindow(name, name, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, HWND(), HMENU(), *instance,
                        nullptr);
}

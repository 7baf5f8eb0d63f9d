// The whole window system on a real display: under Xvfb, a window with a
// menu bar appears on the SDL host, and clicks on the bar and on a popup
// item reach the program as its command. Run by CTest through xvfb-run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdlwindow.h"

static const W16MenuItemTemplate smokeMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_END, 101, "&Open..."},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_END, 301, "&About..."},
};
static const W16NamedMenu smokeMenus[] = {{"SMOKE", smokeMenu}};
static const W16Resources smokeResources = {nullptr, 0, smokeMenus, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};
static WPARAM command = 0;

static LRESULT smokeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) command = wParam;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Pumps messages for up to `ms`, or until the command came.
static void pumpFor(int ms) {
    for (int t = 0; t < ms && !command; t += 10) {
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        usleep(10000);
    }
}

// Both clicks go in one background command: the menu runs its own loop
// once the first has opened it.
static void clickTwice(int x1, int y1, int x2, int y2) {
    std::string cmd = "xdotool mousemove " + std::to_string(x1) + " " + std::to_string(y1) +
                      " click 1 sleep 1 mousemove " + std::to_string(x2) + " " + std::to_string(y2) + " click 1 &";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "smoke: xdotool failed\n");
}

int main() {
    if (system("command -v xdotool > /dev/null") != 0) return 77;  // skipped
    HINSTANCE instance;
    HWND w = openSdlMenuWindow(&smokeResources, "SMOKE", smokeProc, &instance);
    if (!w) return 1;
    pumpFor(1000);
    RECT r;
    GetWindowRect(w, &r);
    // "File" on the bar, then "Open..." in its popup.
    clickTwice(r.left + 12, r.top + 8, r.left + 30, r.top + GetSystemMetrics(SM_CYMENU) + 9);
    pumpFor(5000);
    W16EndSession();
    if (command != 101) {
        fprintf(stderr, "smoke: expected command 101, got %u\n", command);
        return 1;
    }
    return 0;
}

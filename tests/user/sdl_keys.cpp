// The keyboard in menus on a real display: under Xvfb, xdotool chooses a
// command with Alt then F then S, and again with Alt held while F goes
// down. The menu stays open until S chooses, and neither letter is typed
// into the edit field that has the focus; text typed afterwards is. With
// the pointer resting where Save appears, Enter still chooses the first
// item. Run by CTest through xvfb-run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sdlwindow.h"

static const W16MenuItemTemplate keysMenu[] = {
    {MF_POPUP | MF_END, 0, "&File"},
    {0, 101, "&Open..."},
    {MF_END, 102, "&Save..."},
};
static const W16NamedMenu keysMenus[] = {{"KEYS", keysMenu}};
static const W16Resources keysResources = {nullptr, 0, keysMenus, 1, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

static WPARAM command = 0;
static DWORD menuOpened = 0, menuClosed = 0;  // GetTickCount of the last popup and of the menu's end

static void menuSelect(LPARAM lParam) {
    if (LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0) menuClosed = GetTickCount();
}

static LRESULT keysProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (!LOWORD(lParam)) command = wParam;  // from the menu, not the edit field
        break;
    case WM_INITMENUPOPUP: menuOpened = GetTickCount(); break;
    case WM_MENUSELECT: menuSelect(lParam); break;
    default: break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

static void pumpFor(int ms) {
    for (int t = 0; t < ms; t += 10) {
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        usleep(10000);
    }
}

// The keys go in one background command: the menu runs its own loop while
// they arrive. The window is given the keyboard first (there is no window
// manager to do it), and again before the text, as a popup took it.
static void xdotool(const std::string& keys, const std::string& text) {
    std::string focus = "xdotool search --name '^KEYS$' windowfocus --sync";
    std::string cmd =
        "(" + focus + " && xdotool " + keys + " && sleep 0.5 && " + focus + " && xdotool type " + text + ") &";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "sdl_keys: xdotool failed\n");
}

struct Case {
    const char* what;
    const char* keys;
    const char* text;
    bool pointerOnSave;  // the pointer rests where Save will appear
    WPARAM command;
};
static const Case cases[] = {
    {"Alt tapped", "key alt sleep 0.3 key f sleep 0.3 key s", "ab", false, 102},
    {"Alt held", "keydown alt sleep 0.2 key f sleep 0.2 keyup alt sleep 0.5 key s", "cd", false, 102},
    {"pointer at rest", "key alt sleep 0.3 key f sleep 0.3 key Return", "ef", true, 101},
};

// Below the bar, in the popup's second row.
static std::string pointerOnSave(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    int y = r.top + GetSystemMetrics(SM_CYMENU) + 18 + 9;
    return "mousemove " + std::to_string(r.left + 30) + " " + std::to_string(y) + " sleep 0.3 ";
}

static bool run(const Case& c, HWND w, HWND edit) {
    command = 0;
    menuOpened = menuClosed = 0;
    SetWindowText(edit, "");
    xdotool((c.pointerOnSave ? pointerOnSave(w) : std::string()) + c.keys, c.text);
    pumpFor(4000);
    char typed[32] = "";
    GetWindowText(edit, typed, sizeof typed);
    bool ok = command == c.command && std::string(typed) == c.text && menuClosed - menuOpened >= 250;
    if (!ok)
        fprintf(stderr, "sdl_keys: %s: command %u, typed \"%s\", menu open %lu ms\n", c.what, (unsigned)command, typed,
                (unsigned long)(menuClosed - menuOpened));
    return ok;
}

int main() {
    if (system("command -v xdotool > /dev/null") != 0) return 77;  // skipped
    HINSTANCE instance;
    HWND w = openSdlMenuWindow(&keysResources, "KEYS", keysProc, &instance);
    if (!w) return 1;
    HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 24, w,
                             HMENU(1), instance, nullptr);
    SetFocus(edit);
    pumpFor(1000);
    bool ok = true;
    for (const Case& c : cases) ok = run(c, w, edit) && ok;
    W16EndSession();
    return ok ? 0 : 1;
}

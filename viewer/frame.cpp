// Helpers of the main window's frame: its caption, its size for the DIB, and
// placing a dialog over its client area.
#include "viewer.h"

void setTitle(HWND hwnd, LPCSTR name) {
    char caption[KELVARO_TEXT_BUFFER];
    wsprintf(caption, "Kelvaro - %s", name ? name : SJ("(無題)"));
    SetWindowText(hwnd, caption);
}

void mainWindowSize(INT* width, INT* height) {
    *width = 2 * GetSystemMetrics(SM_CXFRAME) + (INT)vs.dibWidth;
    *height = 2 * GetSystemMetrics(SM_CYFRAME) + (INT)vs.dibHeight + GetSystemMetrics(SM_CYCAPTION) +
              GetSystemMetrics(SM_CYMENU);
}

// Deliberately not kept inside the screen: a main window at a screen edge
// can leave part of the dialog outside.
void centreDialog(HWND dialog, INT offset) {
    RECT window;
    GetWindowRect(dialog, &window);
    INT width = window.right - window.left;
    INT height = window.bottom - window.top;
    RECT client;
    GetClientRect(vs.hwndMain, &client);
    POINT centre = {(INT)((client.right - client.left) / 2), (INT)((client.bottom - client.top) / 2)};
    ClientToScreen(vs.hwndMain, &centre);
    INT x = centre.x - width / 2;
    INT y = centre.y - height / 2 + offset;
    MoveWindow(dialog, x, y, width, height, FALSE);
}

// The test dialog with every control kind on the SDL host, on a real X
// display: it must appear, take a real Tab key (sent with xdotool) to the
// next control, and end. Exit code 0 when it did; the dialog's picture is
// written to the path given as the first argument.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness.h"

using namespace ctltest;

namespace {

const char* picturePath = nullptr;
int ticks = 0;
bool tabbed = false;

// Puts the pointer over the dialog (without a window manager the keyboard
// goes where the pointer is) and presses Tab.
void pressTab(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    std::string command =
        "xdotool mousemove " + std::to_string(r.left + 4) + " " + std::to_string(r.bottom - 4) + " sleep 0.2 key Tab";
    if (system(command.c_str()) != 0) fprintf(stderr, "controls_sdl: xdotool failed\n");
}

void tick(HWND dialog) {
    ticks++;
    if (ticks == 2) pressTab(dialog);
    if (GetFocus() == GetDlgItem(dialog, ID_CHECK)) tabbed = true;
    if (tabbed && picturePath) w16auto::writeWindowPng(dialog, picturePath);
    if (tabbed || ticks > 40) EndDialog(dialog, tabbed ? IDOK : IDCANCEL);
}

BOOL smokeProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        fillAllControls(dialog);
        SetTimer(dialog, 1, 250, nullptr);
        return TRUE;
    case WM_TIMER: tick(dialog); return TRUE;
    case WM_DRAWITEM: return ownerDrawRed(message, lParam);
    default: return FALSE;
    }
}

}  // namespace

int main(int argc, char** argv) {
    picturePath = argc > 1 ? argv[1] : nullptr;
    if (W16StartSession(W16_HOST_SDL) != 0) return 2;
    HINSTANCE instance = W16CreateInstance(&testResources, "CTLTEST");
    int result = DialogBox(instance, MAKEINTRESOURCE(kAllControls), HWND(), smokeProc);
    W16EndSession();
    if (result != IDOK) fprintf(stderr, "controls_sdl: the dialog did not take the Tab key (result %d)\n", result);
    return result == IDOK ? 0 : 1;
}

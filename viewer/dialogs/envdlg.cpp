// The environment dialog (500): the display's colour count and the choice of
// the conversion mode setting.
#include "dialogs/dialogs.h"

#include <iterator>

// Radio buttons and the ModeOfConversion values they stand for.
struct ModeButton {
    INT id;
    INT mode;
};
static const ModeButton modeButtons[] = {
    {IDC_MODEAUTO, 0},
    {IDC_MODE16, 4},
    {IDC_MODE256, 8},
};
static_assert(std::size(modeButtons) == 3, "three conversion mode choices");

// Above 24 bits per pixel the count stays at 2^24: 2^32 does not fit 32 bits,
// and no display shows more colours than that anyway.
static DWORD displayColours(void) {
    HDC ic = CreateIC("DISPLAY", NULL, NULL, NULL);
    INT bits = GetDeviceCaps(ic, BITSPIXEL) * GetDeviceCaps(ic, PLANES);
    DeleteDC(ic);
    if (bits < 0) {
        bits = 0;
    }
    return (DWORD)1 << (bits < 24 ? bits : 24);
}

static INT buttonForMode(INT mode) {
    for (const ModeButton& b : modeButtons) {
        if (b.mode == mode) {
            return b.id;
        }
    }
    return IDC_MODEAUTO;
}

static BOOL initDialog(HWND dialog) {
    centreDialog(dialog, 0);
    char text[32];
    wsprintf(text, SJ("%lu色"), displayColours());
    SetDlgItemText(dialog, IDC_COLOURS, text);
    CheckRadioButton(dialog, IDC_MODEAUTO, IDC_MODE256, buttonForMode(vs.modeSetting));
    vs.modeChoice = vs.modeSetting;
    return TRUE;
}

static void chooseMode(HWND dialog, WPARAM id) {
    for (const ModeButton& b : modeButtons) {
        if (b.id == id) {
            CheckRadioButton(dialog, IDC_MODEAUTO, IDC_MODE256, b.id);
            vs.modeChoice = b.mode;
        }
    }
}

BOOL KELVADLGENVPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_CLOSE: return closeAsCancel(dialog);
    case WM_COMMAND:
        if (!endDialogCommand(dialog, wParam)) {
            chooseMode(dialog, wParam);
        }
        return TRUE;
    default: return FALSE;
    }
}

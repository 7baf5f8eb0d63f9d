// Temporary stand-ins for the dialogs and the export until their units land:
// each says plainly that the dialog is not there yet.
#include "viewer.h"

static INT notThereYet(HWND owner) {
    MessageBox(owner, "This dialog is not available yet.", "Kelvaro", MB_OK | MB_ICONINFORMATION);
    return 0;
}

INT runOpenDialog(HINSTANCE, HWND owner, LPSTR, OFSTRUCT*) { return notThereYet(owner); }
INT runSaveDialog(HINSTANCE, HWND owner, LPSTR, LPCSTR, LPCSTR, OFSTRUCT*) { return notThereYet(owner); }
INT runSizeDialog(HINSTANCE, HWND owner) { return notThereYet(owner); }
INT runPaletteDialog(HINSTANCE, HWND owner) { return notThereYet(owner); }
BOOL KELVADLGENVPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
BOOL KELVADLGMSGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
INT writeBmpFile(LPCSTR, OFSTRUCT*) { return -1; }
void drawSelection(HWND, POINT*, POINT*, INT, INT) {}
void selectionButtonDown(HWND, LPARAM) {}
void selectionMouseMove(HWND, LPARAM) {}
void selectionButtonUp(HWND, LPARAM) {}
void copySelection(HWND) {}

// The version dialog (100): the program's and the library's version and the
// free global memory.
#include "dialogs/dialogs.h"

#include "kvrlib.h"

// Both texts are filled in once, on WM_INITDIALOG, so the free memory shown does not change while
// the dialog stays open.
static BOOL initDialog(HWND dialog) {
    centreDialog(dialog, 0);
    char text[64];
    wsprintf(text, "Ver.%s", KVRLIBGETVERSION());
    SetDlgItemText(dialog, IDC_LIBRARYVERSION, text);
    wsprintf(text, "%lu KB", (DWORD)(GetFreeSpace(0) / 1024));
    SetDlgItemText(dialog, IDC_MEMORY, text);
    return TRUE;
}

BOOL KELVADLGMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_CLOSE: return closeAsCancel(dialog);
    case WM_COMMAND: endDialogCommand(dialog, wParam); return TRUE;
    default: return FALSE;
    }
}

// Running a modal dialog through a procedure instance, and ending it.
#include "dialogs/dialogs.h"

// A dialog that cannot be created (DialogBox -1) counts as cancelled, so a
// failure never passes for the user's OK.
INT runDialog(HINSTANCE instance, HWND owner, INT number, DLGPROC procedure) {
    FARPROC procInstance = MakeProcInstance(reinterpret_cast<FARPROC>(procedure), instance);
    INT result = DialogBox(instance, MAKEINTRESOURCE(number), owner, reinterpret_cast<DLGPROC>(procInstance));
    FreeProcInstance(procInstance);
    return result < 0 ? 0 : result;
}

BOOL endDialogCommand(HWND dialog, WPARAM id) {
    if (id != IDOK && id != IDCANCEL) {
        return FALSE;
    }
    EndDialog(dialog, id == IDOK ? 1 : 0);
    return TRUE;
}

BOOL closeAsCancel(HWND dialog) {
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// Files dropped on the main window: the first one opens as if it had been
// chosen in the open dialog.
#include "mainwnd.h"

// A drop that came while the window was busy, waiting for the work to end.
static HDROP keptDrop;

static BOOL busy(HWND hwnd) {
    return vs.converting || !IsWindowEnabled(hwnd);
}

// The first name, when it fits the records a chosen file goes into; a name
// that does not fit beeps as the dialog beeps for a file it cannot take.
static void openFirstFile(HWND hwnd, HDROP drop) {
    char name[OFS_MAXPATHNAME];
    UINT files = DragQueryFile(drop, 0xFFFF, NULL, 0);
    BOOL fits = files > 0 && DragQueryFile(drop, 0, NULL, 0) < sizeof name;
    if (fits) {
        DragQueryFile(drop, 0, name, sizeof name);
    }
    DragFinish(drop);
    if (files == 0) {
        return;
    }
    if (!fits) {
        MessageBeep(0);
        return;
    }
    if (chooseOpenFile(name, vs.pictureName, &vs.pictureOf)) {
        openChosenPicture(hwnd);
    }
}

// A later drop replaces one kept before: the user's last choice wins.
LRESULT openDroppedFile(HWND hwnd, HDROP drop) {
    if (busy(hwnd)) {
        if (keptDrop && keptDrop != drop) {
            DragFinish(keptDrop);
        }
        keptDrop = drop;
        return 0;
    }
    openFirstFile(hwnd, drop);
    return 0;
}

// A close already waiting wins over the kept drop, which is let go.
LRESULT resumeDrop(HWND hwnd, LRESULT result) {
    if (!keptDrop || busy(hwnd)) {
        return result;
    }
    MSG waiting;
    if (PeekMessage(&waiting, hwnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE)) {
        DragFinish(keptDrop);
    } else {
        PostMessage(hwnd, WM_DROPFILES, keptDrop.value(), 0);
    }
    keptDrop = 0;
    return result;
}

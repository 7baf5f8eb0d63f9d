// The main window's menu commands: each hands the work to the part that
// does it (loading, conversion, export, copy, the dialogs).
#include <cstring>

#include "commands.h"
#include "dialogs/kelvadlg.h"
#include "kvrlib.h"
#include "mainwnd.h"

#define BMP_EXTENSION ".BMP"

void openChosenPicture(HWND hwnd) {
    UpdateWindow(hwnd);  // repaint under the closed dialog
    if (loadPicture(hwnd, vs.pictureName, &vs.pictureOf) != -1) {
        runConversion(hwnd, vs.pictureName);
    }
}

static void openCommand(HWND hwnd) {
    if (runOpenDialog(vs.hInstance, hwnd, vs.pictureName, &vs.pictureOf) == 0) {
        return;
    }
    openChosenPicture(hwnd);
}

// The picture's name with ".BMP" for its extension. A long name is cut at a
// character boundary so that the extension still fits.
static void proposeBmpName(LPSTR out, LPCSTR pictureName) {
    const INT room = (INT)(sizeof vs.bmpName - sizeof BMP_EXTENSION);
    LPCSTR dot = findLastChar(pictureName, '.');
    INT length = dot ? (INT)(dot - pictureName) : lstrlen(pictureName);
    LPCSTR end = pictureName;
    while (end - pictureName < length && AnsiNext(end) - pictureName <= room) {
        end = AnsiNext(end);
    }
    std::memcpy(out, pictureName, end - pictureName);
    lstrcpy(out + (end - pictureName), BMP_EXTENSION);
}

static void saveCommand(HWND hwnd) {
    if (!vs.pictureLoaded) {
        return;
    }
    proposeBmpName(vs.bmpName, vs.pictureName);
    if (runSaveDialog(vs.hInstance, hwnd, vs.bmpName, "*.BMP", BMP_EXTENSION, &vs.bmpOf) == 0) {
        return;
    }
    UpdateWindow(hwnd);
    if (writeBmpFile(vs.bmpName, &vs.bmpOf) == -1) {
        MessageBox(hwnd, SJ("BMPファイルを作成することができませんでした。"), "Kelvaro",
                   MB_OK | MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
    }
}

static BOOL displayHasPalette(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    BOOL palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    ReleaseDC(hwnd, dc);
    return palette;
}

// In 256-colour mode the edit rewrites the shown palette in place. On a
// display without a hardware palette the shown bitmap holds colours rather
// than indices, so there the picture is deliberately converted again to
// bring the edit to the screen. Like saving, the command needs a picture with
// colours to edit: one posted while the item is grayed does nothing.
static void paletteCommand(HWND hwnd) {
    if (!paletteEditable() || runPaletteDialog(vs.hInstance, hwnd) == 0) {
        return;
    }
    // SCREEN 10 and 11 colours are in the pixels of every mode's bitmap.
    if (vs.convMode == 4 || baseScreenMode(vs.screenMode) == 10 || baseScreenMode(vs.screenMode) == 11) {
        runConversion(hwnd, vs.pictureName);
        return;
    }
    HDC dc = GetDC(hwnd);
    vs.hPalette = KVRLIBUPDATEPALETTE(dc, vs.hPalette, vs.palette, vs.convMode, vs.screenMode,
                                      &vs.logPalette, &vs.bmiShown);
    ReleaseDC(hwnd, dc);
    if (!displayHasPalette(hwnd)) {
        runConversion(hwnd, vs.pictureName);
    }
}

static void sizeCommand(HWND hwnd) {
    if (runSizeDialog(vs.hInstance, hwnd) != 0 && vs.pictureLoaded) {
        runConversion(hwnd, vs.pictureName);
    }
}

// The display is measured again whatever the dialog's result; a dialog that
// could not be made counts as Cancel.
static void environmentCommand(HWND hwnd) {
    if (runDialog(vs.hInstance, hwnd, DLG_ENVIRONMENT, KELVADLGENVPROC) != 0) {
        vs.modeSetting = vs.modeChoice;
    }
    INT mode = effectiveConvMode();
    if (mode != vs.convMode) {
        vs.convMode = mode;
        if (vs.pictureLoaded) {
            runConversion(hwnd, vs.pictureName);
        }
    }
}

static BOOL isOwnCommand(WPARAM command) {
    switch (command) {
    case IDM_OPEN: case IDM_SAVE: case IDM_QUIT: case IDM_COPY: case IDM_PALETTE:
    case IDM_SIZE: case IDM_ENVIRONMENT: case IDM_CONTENTS: case IDM_VERSION:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT runCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
    if (!isOwnCommand(command)) {
        return DefWindowProc(hwnd, WM_COMMAND, command, lParam);
    }
    // A command that reaches the window during a run (posted by another
    // program; the user's means are grayed) would start a second run over
    // the first one's memory. Only quitting goes through, as a close request.
    if (vs.converting && command != IDM_QUIT) {
        return 0;
    }
    switch (command) {
    case IDM_OPEN: openCommand(hwnd); break;
    case IDM_SAVE: saveCommand(hwnd); break;
    case IDM_QUIT: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case IDM_COPY: copySelection(hwnd); break;
    case IDM_PALETTE: paletteCommand(hwnd); break;
    case IDM_SIZE: sizeCommand(hwnd); break;
    case IDM_ENVIRONMENT: environmentCommand(hwnd); break;
    case IDM_VERSION: runDialog(vs.hInstance, hwnd, DLG_VERSION, KELVADLGMSGPROC); break;
    default: break;  // contents: nothing
    }
    return 0;
}

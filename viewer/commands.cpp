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
    vs.hPalette =
        KVRLIBUPDATEPALETTE(dc, vs.hPalette, vs.palette, vs.convMode, vs.screenMode, &vs.logPalette, &vs.bmiShown);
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

static void quitCommand(HWND hwnd) {
    SendMessage(hwnd, WM_CLOSE, 0, 0);
}

static void versionCommand(HWND hwnd) {
    runDialog(vs.hInstance, hwnd, DLG_VERSION, KELVADLGMSGPROC);
}

// The menu has a Contents item but the program has no help to show.
static void contentsCommand(HWND) {}

struct Command {
    WPARAM id;
    void (*run)(HWND hwnd);
};

#define COMMAND_COUNT 9
static const Command commands[COMMAND_COUNT] = {
    {IDM_OPEN, openCommand},
    {IDM_SAVE, saveCommand},
    {IDM_QUIT, quitCommand},
    {IDM_COPY, copySelection},
    {IDM_PALETTE, paletteCommand},
    {IDM_SIZE, sizeCommand},
    {IDM_ENVIRONMENT, environmentCommand},
    {IDM_CONTENTS, contentsCommand},
    {IDM_VERSION, versionCommand},
};
static_assert(sizeof commands / sizeof commands[0] == COMMAND_COUNT);

static const Command* findCommand(WPARAM id) {
    for (const Command& command : commands) {
        if (command.id == id) {
            return &command;
        }
    }
    return nullptr;
}

LRESULT runCommand(HWND hwnd, WPARAM id, LPARAM lParam) {
    const Command* command = findCommand(id);
    if (!command) {
        return DefWindowProc(hwnd, WM_COMMAND, id, lParam);
    }
    // A command that reaches the window during a run (posted by another
    // program; the user's means are grayed) would start a second run over
    // the first one's memory. Only quitting goes through, as a close request.
    if (vs.converting && id != IDM_QUIT) {
        return 0;
    }
    command->run(hwnd);
    return 0;
}

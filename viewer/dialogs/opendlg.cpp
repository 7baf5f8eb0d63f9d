// The open-picture dialog (600): file types, directory and drive navigation,
// and the home directory remembered in KELVARO.INI.
#include "dialogs/dialogs.h"

#include <iterator>

// Search patterns of the file-type list, row by row beside the descriptions
// in fileTypeDescriptions; the row is `searchType`.
static const LPCSTR searchPatterns[] = {"*.SC?", "*.SR?", "*.PIC", "*.*"};
static_assert(std::size(searchPatterns) == 4, "four file types");

// The row shown; a value the settings could not have produced shows row 0.
static INT typeRow(void) {
    return vs.searchType >= 0 && vs.searchType < (INT)std::size(searchPatterns) ? vs.searchType : 0;
}

static const char iniFile[] = "KELVARO.INI";
static const char homeKey[] = "HomeDirectory";

void changeDirectory(LPCSTR path) {
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = (char)(letter - 'a' + 'A');
    }
    // Both results are ignored: a missing drive or directory leaves things as they are.
    dosSetDrive(letter - 64);
    dosChdir(path);
}

// The current directory of the current drive; `buffer` stays as it was when
// the directory cannot be read.
static void readCurrentDirectory(LPSTR buffer) {
    char directory[128] = "";
    if (dosGetCwd(directory, sizeof directory)) {
        lstrcpy(buffer, directory);
    }
}

// The lists for the chosen file type's pattern, which also goes into the
// name field.
static void refreshWithTypePattern(HWND dialog) {
    char searchString[128];
    lstrcpy(searchString, searchPatterns[typeRow()]);
    refreshFileLists(dialog, searchString, searchPatterns[typeRow()]);
}

static BOOL initDialog(HWND dialog) {
    for (LPCSTR description : fileTypeDescriptions) {
        SendDlgItemMessage(dialog, IDC_FILETYPE, CB_ADDSTRING, 0, (LPARAM)description);
    }
    SendDlgItemMessage(dialog, IDC_FILETYPE, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)fileTypeDescriptions[typeRow()]);
    SendDlgItemMessage(dialog, IDC_FILENAME, CB_LIMITTEXT, 80, 0);
    refreshWithTypePattern(dialog);
    return TRUE;
}

// A chosen name must be an existing file: its record goes to `dialogOf`
// and its name to `dialogFileName`; a name of no file beeps.
static BOOL takeExistingFile(LPCSTR name) {
    if (OpenFile(name, vs.dialogOf, OF_EXIST) == HFILE_ERROR) {
        MessageBeep(0);
        return FALSE;
    }
    takeChosenFileName();
    return TRUE;
}

static BOOL okCommand(HWND dialog) {
    if (enterSelectedDirectory(dialog, searchPatterns[typeRow()], searchPatterns[typeRow()])) {
        return TRUE;
    }
    GetDlgItemText(dialog, IDC_FILENAME, vs.dialogFileName, sizeof vs.dialogFileName);
    if (takeExistingFile(vs.dialogFileName)) {
        EndDialog(dialog, 1);
    }
    return TRUE;
}

BOOL chooseOpenFile(LPCSTR path, LPSTR nameBuffer, OFSTRUCT* fileRecord) {
    vs.dialogOf = fileRecord;
    if (!takeExistingFile(path)) {
        return FALSE;
    }
    lstrcpy(nameBuffer, vs.dialogFileName);
    return TRUE;
}

static BOOL fileTypeCommand(HWND dialog, UINT code) {
    if (code != CBN_SELCHANGE) {
        return FALSE;
    }
    char text[128];
    GetDlgItemText(dialog, IDC_FILETYPE, text, sizeof text);
    for (INT row = 0; row < (INT)std::size(searchPatterns); row++) {
        if (lstrcmp(text, fileTypeDescriptions[row]) == 0) {
            vs.searchType = row;
            refreshWithTypePattern(dialog);
            break;
        }
    }
    return TRUE;
}

BOOL FILEOPENDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_COMMAND:
        if (wParam == IDC_FILETYPE) {
            return fileTypeCommand(dialog, HIWORD(lParam));
        }
        return fileDialogCommand(dialog, wParam, HIWORD(lParam), okCommand);
    default: return FALSE;
    }
}

INT runOpenDialog(HINSTANCE instance, HWND owner, LPSTR nameBuffer, OFSTRUCT* fileRecord) {
    // Starts empty so that a failed read can never put garbage into the settings.
    char home[128] = "";
    readCurrentDirectory(home);
    GetPrivateProfileString(vs.appName, homeKey, home, home, sizeof home, iniFile);
    if (home[0]) {
        changeDirectory(home);
    }
    vs.dialogOf = fileRecord;
    INT result = runDialog(instance, owner, DLG_OPEN, FILEOPENDLGPROC);
    // Away from a fixed disk (a floppy, the network) the program goes back home.
    if (home[0] && GetDriveType(dosGetDrive() - 1) != DRIVE_FIXED) {
        changeDirectory(home);
    }
    readCurrentDirectory(home);
    if (home[0]) {
        WritePrivateProfileString(vs.appName, homeKey, home, iniFile);
    }
    if (result == 1) {
        lstrcpy(nameBuffer, vs.dialogFileName);
    }
    return result;
}

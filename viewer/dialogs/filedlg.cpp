// The parts of the open and save dialogs that work the same way: the name
// field's list, the directory list, entering a directory on OK, the chosen
// file's name.
#include "dialogs/dialogs.h"

LPCSTR fileNamePart(LPCSTR path) {
    LPCSTR slash = findLastChar(path, '\\');
    return slash ? AnsiNext(slash) : path;
}

void takeChosenFileName(void) {
    lstrcpy(vs.dialogFileName, fileNamePart(vs.dialogOf->szPathName));
    OemToAnsi(vs.dialogFileName, vs.dialogFileName);
}

// The directory list gets "*.*" whatever the file pattern: with "*.BMP" a
// platform that matches directory names too would hide every ordinary
// subdirectory from the save dialog. A writable copy, as for the other list.
void refreshFileLists(HWND dialog, LPSTR searchString, LPCSTR fieldText) {
    DlgDirListComboBox(dialog, searchString, IDC_FILENAME, IDC_CURRENTDIR, DDL_READWRITE);
    char everything[] = "*.*";
    DlgDirList(dialog, everything, IDC_DIRLIST, IDC_CURRENTDIR, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY);
    SetDlgItemText(dialog, IDC_FILENAME, fieldText);
}

BOOL enterSelectedDirectory(HWND dialog, LPCSTR pattern, LPCSTR fieldText) {
    if (!DlgDirSelect(dialog, vs.dialogFileName, IDC_DIRLIST)) {
        return FALSE;
    }
    if (lstrlen(vs.dialogFileName) + lstrlen(pattern) >= (INT)sizeof vs.dialogFileName) {
        MessageBeep(0);  // the search string would overrun the name buffer
        return TRUE;
    }
    lstrcat(vs.dialogFileName, pattern);
    refreshFileLists(dialog, vs.dialogFileName, fieldText);
    return TRUE;
}

// A file picked from the name field's list replaces the field's text.
static void takeListedFile(HWND dialog) {
    DlgDirSelectComboBox(dialog, vs.dialogFileName, IDC_FILENAME);
    SetDlgItemText(dialog, IDC_FILENAME, vs.dialogFileName);
}

static BOOL fileFieldCommand(HWND dialog, UINT code) {
    switch (code) {
    case CBN_SELCHANGE: takeListedFile(dialog); return TRUE;
    case CBN_DBLCLK:
        takeListedFile(dialog);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case CBN_EDITCHANGE: {
        // Only the user's own edits arrive here, so texts the dialog puts into
        // the field leave the button as it is.
        LRESULT length = SendMessage(GetDlgItem(dialog, IDC_FILENAME), WM_GETTEXTLENGTH, 0, 0);
        EnableWindow(GetDlgItem(dialog, IDOK), length != 0);
        return TRUE;
    }
    default: return FALSE;
    }
}

static BOOL directoryListCommand(HWND dialog, UINT code) {
    switch (code) {
    case LBN_SELCHANGE:
        // A single click only selects; OK then enters the entry.
        return TRUE;
    case LBN_DBLCLK: SendMessage(dialog, WM_COMMAND, IDOK, 0); return TRUE;
    default: return FALSE;
    }
}

BOOL fileDialogCommand(HWND dialog, WPARAM id, UINT code, BOOL (*ok)(HWND dialog)) {
    switch (id) {
    case IDOK: return ok(dialog);
    case IDC_FILENAME: return fileFieldCommand(dialog, code);
    case IDC_DIRLIST: return directoryListCommand(dialog, code);
    default: return endDialogCommand(dialog, id);
    }
}

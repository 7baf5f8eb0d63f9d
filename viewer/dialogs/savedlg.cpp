// The save-BMP dialog (400): the target's name and directory, the default
// extension, and the question before an existing file is overwritten.
#include "dialogs/dialogs.h"

// The name field shows the initial name on opening and after every move.
static BOOL initDialog(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_FILENAME, CB_LIMITTEXT, 80, 0);
    refreshFileLists(dialog, vs.savePattern, vs.saveInitialName);
    return TRUE;
}

static BOOL hasWildcard(LPCSTR name) {
    return findFirstChar(name, '*') || findFirstChar(name, '?');
}

// Adds the default extension when the file-name part has no dot after its
// first character: a dot in a directory name deliberately does not count, and
// one that starts the name (".X") makes no extension. FALSE when the path
// would no longer fit its 128 bytes.
static BOOL addDefaultExtension(LPSTR path) {
    LPCSTR name = fileNamePart(path);
    if (*name && findFirstChar(AnsiNext(name), '.')) {
        return TRUE;
    }
    if (lstrlen(path) + lstrlen(vs.saveDefaultExt) >= OFS_MAXPATHNAME) {
        return FALSE;
    }
    lstrcat(path, vs.saveDefaultExt);
    return TRUE;
}

static BOOL okCommand(HWND dialog) {
    if (enterSelectedDirectory(dialog, vs.savePattern, vs.saveInitialName)) {
        return TRUE;
    }
    GetDlgItemText(dialog, IDC_FILENAME, vs.dialogFileName, sizeof vs.dialogFileName);
    if (hasWildcard(vs.dialogFileName) || OpenFile(vs.dialogFileName, vs.dialogOf, OF_PARSE) == HFILE_ERROR ||
        !addDefaultExtension(vs.dialogOf->szPathName)) {
        MessageBeep(0);
        return TRUE;
    }
    takeChosenFileName();
    EndDialog(dialog, 1);
    return TRUE;
}

BOOL FILESAVEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_COMMAND: return fileDialogCommand(dialog, wParam, HIWORD(lParam), okCommand);
    default: return FALSE;
    }
}

// TRUE unless the target exists, may be written, and the user declines to
// overwrite it. A read-only file does not count as existing: the export then
// fails and says so.
static BOOL mayOverwrite(HWND owner, OFSTRUCT* fileRecord) {
    if (OpenFile(vs.dialogFileName, fileRecord, OF_REOPEN | OF_EXIST | OF_WRITE) == HFILE_ERROR) {
        return TRUE;
    }
    // Room for the longest name (127 bytes) and the whole question.
    char question[KELVARO_TEXT_BUFFER];
    wsprintf(question, SJ("ファイル %s は既に存在します。上書きしてよろしいですか?"), (LPCSTR)vs.dialogFileName);
    return MessageBox(owner, question, "Kelvaro", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL) != IDCANCEL;
}

INT runSaveDialog(HINSTANCE instance, HWND owner, LPSTR nameBuffer, LPCSTR pattern, LPCSTR defaultExt,
                  OFSTRUCT* fileRecord) {
    lstrcpy(vs.saveInitialName, nameBuffer);
    lstrcpy(vs.saveDefaultExt, defaultExt);
    lstrcpy(vs.savePattern, pattern);
    vs.dialogOf = fileRecord;
    INT result = runDialog(instance, owner, DLG_SAVE, FILESAVEDLGPROC);
    if (result != 1 || !mayOverwrite(owner, fileRecord)) {
        return 0;
    }
    lstrcpy(nameBuffer, vs.dialogFileName);
    return result;
}

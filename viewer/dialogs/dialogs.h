// What the dialog units share: the file dialogs' common handling of the name
// field and the directory list.
#pragma once

#include "dialogs/kelvadlg.h"
#include "viewer.h"

// OK ends a dialog with 1 and Cancel with 0 (TRUE); FALSE for other commands.
BOOL endDialogCommand(HWND dialog, WPARAM id);

// WM_CLOSE of the environment and version dialogs: Cancel is posted (TRUE).
BOOL closeAsCancel(HWND dialog);

// WM_COMMAND of both file dialogs: `ok` is the dialog's own OK step; the
// name field, the directory list and Cancel work alike in both.
BOOL fileDialogCommand(HWND dialog, WPARAM id, UINT code, BOOL (*ok)(HWND dialog));

// Fills the name field's list with the files matching `searchString` (a
// drive or directory in front of it becomes current first; DlgDirListComboBox
// leaves the pattern alone in `searchString`, so it must be writable), the
// directory list with every subdirectory and the drives, and puts
// `fieldText` into the name field.
void refreshFileLists(HWND dialog, LPSTR searchString, LPCSTR fieldText);

// The first step of OK in both file dialogs. When the directory list has a
// directory or drive selected, it is entered with `pattern` as the search string and
// the lists refreshed, the name field then holding `fieldText`; a search string that
// would not fit the 128-byte `dialogFileName` beeps instead. TRUE when an
// entry was selected (the dialog stays open), FALSE when none was.
BOOL enterSelectedDirectory(HWND dialog, LPCSTR pattern, LPCSTR fieldText);

// `dialogFileName` = the part of the chosen file's full path behind its last
// backslash, in the ANSI character set.
void takeChosenFileName(void);

// The name part of a full path: behind the last backslash, or the whole path.
LPCSTR fileNamePart(LPCSTR path);

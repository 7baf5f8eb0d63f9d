// What the dialog units share: the file dialogs' common handling of the name
// field and the directory list.
#pragma once

#include "dialogs/kelvadlg.h"
#include "viewer.h"

// OK ends a dialog with 1 and Cancel with 0 (TRUE); FALSE for other commands.
BOOL endDialogCommand(HWND dialog, WPARAM id);

// WM_COMMAND of both file dialogs: `ok` is the dialog's own OK step; the
// name field, the directory list and Cancel work alike in both.
BOOL fileDialogCommand(HWND dialog, WPARAM id, UINT code, BOOL (*ok)(HWND dialog));

// The first step of OK in both file dialogs. When the directory list has a
// directory or drive selected, `dialogFileName` becomes it followed by
// `pattern` (a spec for the list refresh) and the result is 1; with nothing
// selected the result is 0. A spec that would not fit the 128-byte buffer
// beeps and gives -1; the dialog stays as it is.
INT selectedDirectorySpec(HWND dialog, LPCSTR pattern);

// `dialogFileName` = the part of the chosen file's full path behind its last
// backslash, in the ANSI character set.
void takeChosenFileName(void);

// The name part of a full path: behind the last backslash, or the whole path.
LPCSTR fileNamePart(LPCSTR path);

// What the dialog manager's files share: the state of a dialog window,
// creation from a template, the modal loop and focus moves.
#pragma once

#include <memory>
#include <vector>

#include "user/controls/controls.h"
#include "w16/resource.h"

struct DialogState : ControlState {
    DLGPROC proc = nullptr;
    INT result = 0;
    bool ended = false;
    bool modal = false;
    WORD defId = 0;              // DM_GETDEFID's id; 0 for none
    HWND defLook;                // the push button drawn as the default one
    HWND focus;                  // the control to give the focus back to
    std::vector<HWND> disabled;  // windows the modal loop disabled
};

std::shared_ptr<DialogState> dialogState(HWND dialog);

// Creates a dialog window and its controls from a template, sends
// WM_INITDIALOG and sets the first focus; null when the window or one of
// its controls cannot be made (the caller then enables `disabled` again).
// The window is not shown yet; `disabled` are the windows a modal dialog
// enables again when it ends.
HWND dialogCreate(HINSTANCE instance, const W16DialogTemplate* dialog, HWND owner, DLGPROC proc, LPARAM param,
                  bool modal, std::vector<HWND> disabled);
// Runs the modal loop until EndDialog (or WM_QUIT, which stays posted),
// shows the dialog when the queue first runs dry, re-enables the windows
// listed in the dialog's state, destroys the dialog and returns its result.
INT dialogRunModal(HWND dialog);
// Disables `owner` (a top-level window) for a modal dialog; the windows
// disabled are returned for the dialog to enable again.
std::vector<HWND> dialogDisableOwner(HWND owner);
HWND dialogTopLevel(HWND hwnd);

// The direct child of `dialog` that is or holds `hwnd`, or null.
HWND dialogChildOf(HWND dialog, HWND hwnd);
// Moves the focus to a control as the keyboard interface does: an edit
// field gets its whole text selected.
void dialogSetFocus(HWND dialog, HWND control);
// Keeps the thick border on the push button that Enter would press.
void dialogFocusChanged(HWND dialog, HWND control);

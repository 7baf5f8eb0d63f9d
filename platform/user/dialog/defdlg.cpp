// The dialog class's window procedure: the program's dialog procedure
// first, then the default dialog behaviour (DefDlgProc).
#include "user/dialog/dialog.h"

static WindowStates<DialogState> dialogs;

std::shared_ptr<DialogState> dialogState(HWND dialog) {
    return dialogs.find(dialog);
}

// ---- Focus ----------------------------------------------------------------------------

HWND dialogChildOf(HWND dialog, HWND hwnd) {
    while (hwnd && hwnd != dialog) {
        HWND parent = GetParent(hwnd);
        if (parent == dialog) return hwnd;
        if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return HWND();
        hwnd = parent;
    }
    return HWND();
}

void dialogSetFocus(HWND dialog, HWND control) {
    (void)dialog;
    if (!control) return;
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(control);
}

static bool isPushButton(HWND hwnd) {
    return hwnd && (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

static void drawAsDefault(HWND button, bool isDefault) {
    if (isPushButton(button)) SendMessage(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

static void moveDefaultLook(DialogState& st, HWND to) {
    if (to == st.defLook) return;
    drawAsDefault(st.defLook, false);
    drawAsDefault(to, true);
    st.defLook = to;
}

// A push button with the focus is what Enter presses, so it wears the thick
// border; any other control gives it back to the default button.
void dialogFocusChanged(HWND dialog, HWND control) {
    std::shared_ptr<DialogState> st = dialogState(dialog);
    HWND child = dialogChildOf(dialog, control);
    if (!st || !child) return;
    HWND to = isPushButton(child) ? child : (st->defId ? GetDlgItem(dialog, st->defId) : HWND());
    moveDefaultLook(*st, to);
}

static void saveFocus(HWND dialog, DialogState& st) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) st.focus = focus;
}

static void restoreFocus(HWND dialog, DialogState& st) {
    if (st.focus && IsWindow(st.focus) && IsChild(dialog, st.focus)) {
        SetFocus(st.focus);
        return;
    }
    dialogSetFocus(dialog, GetNextDlgTabItem(dialog, HWND(), FALSE));
}

// wParam names the control when lParam is non-zero; otherwise it asks for
// the next (0) or previous tab stop from the focus.
static void nextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND target;
    if (LOWORD(lParam)) {
        target = HWND(wParam);
    } else {
        HWND current = dialogChildOf(dialog, GetFocus());
        target = GetNextDlgTabItem(dialog, current, wParam != 0);
    }
    if (target && IsChild(dialog, target)) dialogSetFocus(dialog, target);
}

// ---- Defaults ---------------------------------------------------------------------------

static LRESULT eraseBackground(HWND dialog, HDC dc) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    LRESULT brush = SendMessage(dialog, WM_CTLCOLOR, dc.value(), MAKELPARAM(dialog.value(), CTLCOLOR_DLG));
    HBRUSH b = (WORD)brush ? HBRUSH((WORD)brush) : controlDefaultBrush(CTLCOLOR_DLG);
    RECT rc;
    GetClientRect(dialog, &rc);
    FillRect(dc, &rc, b);
    return 1;
}

// Closing a dialog is its Cancel button, unless that button is disabled.
static void close(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return;
    PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value(), BN_CLICKED));
}

static LRESULT setDefId(HWND dialog, DialogState& st, WPARAM id) {
    st.defId = (WORD)id;
    moveDefaultLook(st, id ? GetDlgItem(dialog, (INT)id) : HWND());
    return TRUE;
}

static LRESULT getDefId(const DialogState& st) {
    return st.defId ? (LRESULT)MAKELONG(st.defId, DC_HASDEFID) : 0;
}

static LRESULT activate(HWND dialog, DialogState& st, WPARAM wParam) {
    if (LOWORD(wParam) == WA_INACTIVE)
        saveFocus(dialog, st);
    else
        restoreFocus(dialog, st);
    return 0;
}

static LRESULT defaults(HWND dialog, DialogState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return eraseBackground(dialog, HDC((WORD)wParam));
    case WM_CTLCOLOR: return 0;  // each control keeps its own default colours
    case WM_CLOSE: close(dialog); return 0;
    case DM_GETDEFID: return getDefId(st);
    case DM_SETDEFID: return setDefId(dialog, st, wParam);
    case WM_NEXTDLGCTL: nextControl(dialog, wParam, lParam); return 0;
    case WM_SETFOCUS: restoreFocus(dialog, st); return 0;
    case WM_ACTIVATE: return activate(dialog, st, wParam);
    case WM_SHOWWINDOW:
        if (!wParam) saveFocus(dialog, st);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_INITDIALOG: return 0;
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// Messages whose answer is the dialog procedure's own return value; for
// the others a handled message answers DWL_MSGRESULT.
static bool answersDirectly(UINT message) {
    return message == WM_CTLCOLOR || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
           message == WM_CHARTOITEM || message == WM_INITDIALOG;
}

// The program's dialog procedure sees every message first; a dialog it
// destroys answers 0 without touching the state that is going away.
static LRESULT dispatch(HWND dialog, DialogState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WMP_FOCUSED) {
        dialogFocusChanged(dialog, HWND(wParam));
        return 0;
    }
    BOOL handled = FALSE;
    if (st.proc) {
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        handled = st.proc(dialog, message, wParam, lParam);
        if (st.gone) return 0;
    }
    if (!handled) return defaults(dialog, st, message, wParam, lParam);
    if (answersDirectly(message)) return (LRESULT)(WORD)handled;
    return GetWindowLong(dialog, DWL_MSGRESULT);
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(dialogs, dialog, message, wParam, lParam, dispatch);
}

LRESULT DialogWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

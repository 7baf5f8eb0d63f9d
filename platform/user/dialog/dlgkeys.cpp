// IsDialogMessage: the keyboard interface of dialogs (Tab, arrows within a
// group, Enter, Esc and mnemonics); every other message is dispatched.
#include "text/prefix.h"
#include "user/dialog/dialog.h"
#include "w16/text/cp932.h"

// Passing the message lets a control answer for that particular key; a null message asks about the
// control in general.
static LRESULT dialogCode(HWND hwnd, MSG* msg) {
    return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, 0, (LPARAM)msg) : 0;
}

static bool isPushButton(LRESULT code) {
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The same WM_COMMAND a click sends. `control` may be null, when the id has no control in the
// dialog.
static void command(HWND dialog, INT id, HWND control) {
    SendMessage(dialog, WM_COMMAND, (WPARAM)id, MAKELPARAM(control.value(), BN_CLICKED));
}

// Enter presses the focused push button, else the default button (IDOK
// when there is none); a disabled default button takes the key and does
// nothing.
static void pressDefault(HWND dialog) {
    HWND focus = dialogChildOf(dialog, GetFocus());
    if (focus && isPushButton(dialogCode(focus, nullptr))) {
        if (IsWindowEnabled(focus)) command(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
    // The low word counts only when the high word is DC_HASDEFID. A plain 0 therefore means no
    // default button and gives IDOK, not id 0.
    INT id = HIWORD(def) == DC_HASDEFID ? (INT)LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    command(dialog, id, button);
}

static bool isAutoRadio(HWND hwnd) {
    return controlIsClass(hwnd, "BUTTON") && (controlStyle(hwnd) & 0x0F) == BS_AUTORADIOBUTTON;
}

// Arrows move within the group; landing on an auto radio button checks it.
static void moveInGroup(HWND dialog, HWND from, bool previous) {
    // The focus may be in a window nested inside a control, while group order is defined among the
    // dialog's direct children.
    HWND current = dialogChildOf(dialog, from);
    if (!current) return;
    HWND next = GetNextDlgGroupItem(dialog, current, previous);
    if (!next || next == current) return;
    if (dialogCode(next, nullptr) & DLGC_RADIOBUTTON) {
        SetFocus(next);
        // A button that is already checked is not clicked again, so moving onto it causes no
        // second click.
        if (isAutoRadio(next) && !SendMessage(next, BM_GETCHECK, 0, 0)) SendMessage(next, WMP_CLICK, 0, 0);
        return;
    }
    dialogSetFocus(dialog, next);
}

static bool keyDown(HWND dialog, MSG* msg) {
    LRESULT code = dialogCode(msg->hwnd, msg);
    // The control wants the key itself, so even Enter and Esc are left to it; returning false
    // makes IsDialogMessage dispatch the message.
    if (code & DLGC_WANTMESSAGE) return false;
    switch (msg->wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        // A negative key state means Shift is down, which asks for the previous stop. The zero
        // lParam marks wParam as a direction, not a window handle.
        SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS) return false;
        moveInGroup(dialog, msg->hwnd, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        return true;
    case VK_RETURN: pressDefault(dialog); return true;
    // Sent even when there is no Cancel control; boxCommand relies on this to close a message box
    // that has OK alone.
    case VK_ESCAPE: command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL)); return true;
    default: return false;
    }
}

// ---- Mnemonics -------------------------------------------------------------------------

static std::vector<HWND> childrenFrom(HWND dialog, HWND after) {
    std::vector<HWND> all, out;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) all.push_back(w);
    size_t start = 0;
    for (size_t i = 0; i < all.size(); i++)
        if (all[i] == after) start = i + 1;
    // Starts after the given child and wraps round, which puts that child last: A, B, C after B
    // gives C, A, B. Pressing the same mnemonic again thus moves on to the next control sharing
    // it. An unknown or null `after` starts at the first child.
    for (size_t k = 0; k < all.size(); k++) out.push_back(all[(start + k) % all.size()]);
    return out;
}

static bool usable(HWND w) {
    DWORD style = controlStyle(w);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

static bool hasMnemonic(HWND w, BYTE key) {
    // Such a static shows its ampersands as plain text, so they mark no key.
    if (controlIsClass(w, "STATIC") && (controlStyle(w) & SS_NOPREFIX)) return false;
    return cp932Mnemonic(controlText(w)) == key;
}

// A static's (or group box's) mnemonic moves the focus to the next tab
// stop after it; a button's clicks the button.
static bool mnemonic(HWND dialog, BYTE key) {
    HWND focus = dialogChildOf(dialog, GetFocus());
    for (HWND w : childrenFrom(dialog, focus)) {
        if (!usable(w)) continue;
        LRESULT code = dialogCode(w, nullptr);
        if (!(code & (DLGC_STATIC | DLGC_BUTTON)) || !hasMnemonic(w, key)) continue;
        if (code & DLGC_STATIC) {
            HWND next = GetNextDlgTabItem(dialog, w, FALSE);
            // The key counts as used even when there is no other tab stop to move to.
            if (next && next != w) dialogSetFocus(dialog, next);
            return true;
        }
        SetFocus(w);
        SendMessage(w, WMP_CLICK, 0, 0);
        return true;
    }
    return false;
}

static BYTE mnemonicKey(BYTE c) {
    // Zero means the byte cannot be a mnemonic. Letters are folded to capitals, so 'f' (0x66)
    // becomes 'F' (0x46).
    if (c < 0x20 || c == 0x7F || cp932IsLeadByte(c)) return 0;
    return c >= 'a' && c <= 'z' ? (BYTE)(c - 'a' + 'A') : c;
}

static bool character(HWND dialog, MSG* msg, bool alt) {
    // Without Alt, a control that takes characters keeps them, so typing in an edit field triggers
    // no mnemonic. With Alt the control is not asked.
    if (!alt && (dialogCode(msg->hwnd, msg) & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) return false;
    BYTE key = mnemonicKey((BYTE)msg->wParam);
    return key && mnemonic(dialog, key);
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    bool done = false;
    if (msg->message == WM_KEYDOWN) done = keyDown(dialog, msg);
    if (msg->message == WM_CHAR) done = character(dialog, msg, false);
    if (msg->message == WM_SYSCHAR) done = character(dialog, msg, true);
    if (done) return TRUE;
    // Handled keys skip this, so a Tab that moved the focus produces no WM_CHAR. Everything else
    // is dispatched here, and the TRUE below tells the caller not to dispatch it again.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

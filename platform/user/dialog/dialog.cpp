// Dialogs from templates: DialogBox, CreateDialog, the modal loop,
// EndDialog and dialog units.
#include <algorithm>

#include "user/dialog/dialog.h"

// ---- Dialog units -------------------------------------------------------------------

// The System font's cell: 8 x 16 pixels, so a dialog unit is 2 pixels each way.
DWORD GetDialogBaseUnits(void) {
    // The width goes in the low word and the height in the high one. Programs that convert units
    // themselves divide these by 4 and 8, as unitsX and unitsY do.
    return MAKELONG((WORD)systemFontAverageWidth(), (WORD)systemFontHeight());
}

// A horizontal unit is a quarter of the average character width. Multiplying before dividing keeps
// the fraction until the end: 10 units at a width of 8 give 80 / 4 = 20 pixels.
static INT unitsX(int units) {
    return (INT)(units * systemFontAverageWidth() / 4);
}

// A vertical unit is an eighth of the character height: 5 units at a height of 16 give 80 / 8 = 10
// pixels.
static INT unitsY(int units) {
    return (INT)(units * systemFontHeight() / 8);
}

void MapDialogRect(HWND dialog, RECT* rect) {
    (void)dialog;  // every dialog uses the System font
    if (!rect) return;
    *rect = RECT{unitsX(rect->left), unitsY(rect->top), unitsX(rect->right), unitsY(rect->bottom)};
}

// ---- Creation --------------------------------------------------------------------------

HWND dialogTopLevel(HWND hwnd) {
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
    // Null when `hwnd` is null or the chain of parents runs out before a window without WS_CHILD
    // is found.
    return hwnd;
}

// Relative to the owner's client area unless DS_ABSALIGN, then pushed
// inside the screen.
static RECT placement(const W16DialogTemplate* t, HWND owner) {
    // The far edges are converted from the sums, not from the sizes: x = 10 and cx = 100 give left
    // 20 and right 220 with an 8-pixel cell.
    RECT r{unitsX(t->x), unitsY(t->y), unitsX(t->x + t->cx), unitsY(t->y + t->cy)};
    // A child dialog stays in its parent's client coordinates, so neither the owner's offset nor
    // the screen limits apply to it.
    if (t->style & WS_CHILD) return r;
    POINT origin{0, 0};
    if (owner && !(t->style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
    OffsetRect(&r, origin.x, origin.y);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Zero unless the dialog sticks out on the right or at the bottom: on a 640-pixel screen a
    // right edge of 700 gives dx = -60.
    int dx = std::min(0, sw - r.right), dy = std::min(0, sh - r.bottom);
    OffsetRect(&r, (INT)dx, (INT)dy);
    // This must come after the shift above, which can push a dialog larger than the screen past
    // the left or top edge. A dialog from 0 to 700 on 640 pixels moves to -60 and then back to 0,
    // so its top left corner stays visible.
    OffsetRect(&r, (INT)std::max(0, -(int)r.left), (INT)std::max(0, -(int)r.top));
    return r;
}

// Null for an item without a class name, which createControls takes as a failure of the whole
// dialog.
static HWND createControl(HWND dialog, HINSTANCE instance, const W16DialogItemTemplate& item) {
    if (!item.className) return HWND();
    RECT r{unitsX(item.x), unitsY(item.y), unitsX(item.x + item.cx), unitsY(item.y + item.cy)};
    // The style must say child whatever the template holds, because CreateWindowEx takes its menu
    // argument as the control's id just for child windows.
    DWORD style = (item.style | WS_CHILD) & ~(DWORD)WS_POPUP;
    return CreateWindowEx(0, item.className, item.text ? item.text : "", style, r.left, r.top, (INT)(r.right - r.left),
                          (INT)(r.bottom - r.top), dialog, HMENU(item.id), instance, nullptr);
}

static bool isDefaultButton(const W16DialogItemTemplate& item) {
    return item.className && lstrcmpi(item.className, "BUTTON") == 0 && (item.style & 0x0F) == BS_DEFPUSHBUTTON;
}

// Controls in template order, which is the tab order; the last default
// push button gives the default id.
static bool createControls(HWND dialog, HINSTANCE instance, const W16DialogTemplate* t, DialogState& st) {
    for (WORD i = 0; i < t->itemCount && t->items; i++) {
        const W16DialogItemTemplate& item = t->items[i];
        HWND control = createControl(dialog, instance, item);
        // `gone` is tested after each control, since a dialog destroyed in the meantime must not
        // be given more children.
        if (!control || st.gone) return false;
        if (isDefaultButton(item)) {
            st.defId = item.id;
            st.defLook = control;
        }
    }
    return true;
}

static HWND createWindow(HINSTANCE instance, const W16DialogTemplate* t, HWND owner) {
    RECT r = placement(t, owner);
    // The window starts hidden whatever the template says, so it does not appear before its
    // controls exist. CreateDialogParam or the modal loop shows it later.
    DWORD style = t->style & ~(DWORD)WS_VISIBLE;
    DWORD exStyle = 0;
    if (t->style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (t->style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
    return CreateWindowEx(exStyle, kDialogClass, t->caption ? t->caption : "", style, r.left, r.top,
                          (INT)(r.right - r.left), (INT)(r.bottom - r.top), owner, HMENU(), instance, nullptr);
}

// WM_INITDIALOG names the first tab stop; TRUE asks for the focus there.
static void initialise(HWND dialog, DialogState& st, LPARAM param) {
    HWND first = GetNextDlgTabItem(dialog, HWND(), FALSE);
    LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, first.value(), param);
    if (st.gone) return;
    // Looked up a second time because the WM_INITDIALOG handler may have hidden, disabled or added
    // controls.
    HWND focus = GetNextDlgTabItem(dialog, HWND(), FALSE);
    if (wantsFocus && focus) dialogSetFocus(dialog, focus);
    HWND now = GetFocus();
    // A handler that returned FALSE may have set the focus itself. That choice is remembered if it
    // lies inside the dialog, otherwise the first tab stop is.
    st.focus = (now && IsChild(dialog, now)) ? now : focus;
}

HWND dialogCreate(HINSTANCE instance, const W16DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param, bool modal,
                  std::vector<HWND> disabled) {
    if (!t) return HWND();
    HWND dialog = createWindow(instance, t, owner);
    // Holding the shared pointer keeps the state readable even if the window is destroyed during
    // the calls below, which is what makes the tests of `gone` possible.
    std::shared_ptr<DialogState> st = dialog ? dialogState(dialog) : nullptr;
    if (!st) return HWND();
    st->modal = modal;
    // Stored before WM_INITDIALOG is sent, so an EndDialog called from that handler already finds
    // the windows to enable.
    st->disabled = std::move(disabled);
    if (!createControls(dialog, instance, t, *st)) {
        st->disabled.clear();  // the caller enables them again
        if (!st->gone) DestroyWindow(dialog);
        return HWND();
    }
    st->proc = proc;
    initialise(dialog, *st, param);
    if (st->gone) return HWND();
    return dialog;
}

// ---- The modal loop -----------------------------------------------------------------------

static void enableAgain(std::vector<HWND>& windows) {
    for (HWND w : windows)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    // Emptying the list makes a second call harmless: EndDialog enables the windows first, and
    // dialogRunModal calls this again on its way out.
    windows.clear();
}

std::vector<HWND> dialogDisableOwner(HWND owner) {
    std::vector<HWND> disabled;
    HWND top = dialogTopLevel(owner);
    // A window that is already disabled is not listed, so it stays disabled when this dialog ends,
    // as nested modal dialogs need.
    if (top && IsWindowEnabled(top)) {
        EnableWindow(top, FALSE);
        disabled.push_back(top);
    }
    return disabled;
}

// A dialog that its template leaves hidden is shown once everything queued
// before it (WM_INITDIALOG's posts, paints) has run.
static void showWhenIdle(HWND dialog, bool& shown) {
    MSG peek;
    if (shown || PeekMessage(&peek, HWND(), 0, 0, PM_NOREMOVE)) return;
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    shown = true;
}

INT dialogRunModal(HWND dialog) {
    std::shared_ptr<DialogState> st = dialogState(dialog);
    if (!st) return -1;
    // Read now because the dialog no longer exists when the owner is needed at the end.
    HWND owner = GetWindow(dialog, GW_OWNER);
    bool shown = IsWindowVisible(dialog) != 0;
    // If EndDialog was already called during WM_INITDIALOG, the loop body does not run and the
    // dialog is not shown here.
    while (!st->ended && !st->gone) {
        showWhenIdle(dialog, shown);
        MSG msg;
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            PostQuitMessage((INT)msg.wParam);  // the enclosing loop ends too
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    INT result = st->result;
    // Needed for the exits without EndDialog, such as WM_QUIT. It comes before DestroyWindow
    // because a disabled owner could not take the activation.
    enableAgain(st->disabled);
    if (!st->gone) DestroyWindow(dialog);
    if (owner && IsWindow(owner) && IsWindowEnabled(owner) && !GetActiveWindow()) SetActiveWindow(owner);
    return result;
}

// ---- The public calls ---------------------------------------------------------------------

INT DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const W16DialogTemplate* t = W16FindDialogResource(instance, templateName);
    if (!t) return -1;
    std::vector<HWND> disabled = dialogDisableOwner(owner);
    // The list is passed as a copy, so this function can still enable the windows if creation
    // fails.
    HWND dialog = dialogCreate(instance, t, owner, proc, param, true, disabled);
    if (!dialog) {
        enableAgain(disabled);
        return -1;
    }
    return dialogRunModal(dialog);
}

INT DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const W16DialogTemplate* t = W16FindDialogResource(instance, templateName);
    HWND dialog = dialogCreate(instance, t, owner, proc, param, false, {});
    // A null template gives a null dialog, so `t` is read only when it is valid. The test uses the
    // template's style because the window was created without WS_VISIBLE.
    if (dialog && (t->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

// Only flags the end: the modal loop destroys the dialog when it returns.
// The owner is enabled first, so it gets the activation back.
void EndDialog(HWND dialog, INT result) {
    std::shared_ptr<DialogState> st = dialogState(dialog);
    if (!st) return;
    st->result = result;
    st->ended = true;
    // For a modeless dialog just the result and the flag are recorded; the window is neither
    // hidden nor destroyed here.
    if (!st->modal) return;
    enableAgain(st->disabled);
    ShowWindow(dialog, SW_HIDE);
    PostMessage(dialog, WM_NULL, 0, 0);  // wakes the loop if it is waiting
}

// The dialog item functions: finding controls, their texts and numbers,
// buttons' checks, and the tab and group order.
#include <vector>

#include "user/dialog/dialog.h"

static std::vector<HWND> children(HWND dialog) {
    std::vector<HWND> out;
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
}

HWND GetDlgItem(HWND dialog, INT id) {
    for (HWND w : children(dialog))
        if (GetDlgCtrlID(w) == id) return w;
    return HWND();
}

INT GetDlgCtrlID(HWND hwnd) {
    if (!hwnd || !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return 0;
    return (INT)GetWindowWord(hwnd, GWW_ID);
}

LRESULT SendDlgItemMessage(HWND dialog, INT id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

// Through WM_SETTEXT, so an edit field reports EN_CHANGE before this returns.
void SetDlgItemText(HWND dialog, INT id, LPCSTR text) {
    SendDlgItemMessage(dialog, id, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

INT GetDlgItemText(HWND dialog, INT id, LPSTR buffer, INT size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    HWND control = GetDlgItem(dialog, id);
    if (!control) return 0;
    return (INT)SendMessage(control, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

void SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        wsprintf(text, "%d", (INT)value);
    else
        wsprintf(text, "%u", value);
    SetDlgItemText(dialog, id, text);
}

static std::string itemText(HWND dialog, INT id) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return std::string();
    LRESULT length = SendMessage(control, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) return std::string();
    std::string text((size_t)length + 1, '\0');
    LRESULT got = SendMessage(control, WM_GETTEXT, (WPARAM)text.size(), (LPARAM)text.data());
    text.resize((size_t)(got < 0 ? 0 : got));
    return text;
}

static bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A decimal number between blanks; false for anything else. The value
// stops growing once it is out of every range, so long texts cannot wrap.
static bool parseNumber(const std::string& text, bool allowSign, long* value) {
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) i++;
    bool negative = allowSign && i < n && text[i] == '-';
    if (negative) i++;
    size_t digits = i;
    long v = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; i++)
        if (v < 1000000) v = v * 10 + (text[i] - '0');
    if (i == digits) return false;
    while (i < n && isBlank(text[i])) i++;
    if (i != n) return false;
    *value = negative ? -v : v;
    return true;
}

// 0 and not translated for an empty field, a text that is not a number, or
// a number the 16-bit result cannot hold (nothing above 65,535 wraps round).
UINT GetDlgItemInt(HWND dialog, INT id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    long v = 0;
    if (!parseNumber(itemText(dialog, id), isSigned != 0, &v)) return 0;
    long low = isSigned ? -32768 : 0, high = isSigned ? 32767 : 65535;
    if (v < low || v > high) return 0;
    if (translated) *translated = TRUE;
    return (UINT)(v & 0xFFFF);
}

void CheckDlgButton(HWND dialog, INT id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, INT id) {
    return (UINT)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0);
}

void CheckRadioButton(HWND dialog, INT first, INT last, INT check) {
    for (HWND w : children(dialog)) {
        INT id = GetDlgCtrlID(w);
        if (id >= first && id <= last) SendMessage(w, BM_SETCHECK, id == check ? 1 : 0, 0);
    }
}

// ---- Tab and group order ----------------------------------------------------------------

// The window's own WS_VISIBLE, not its parent's: a dialog's controls are
// looked up before the dialog is first shown.
static bool usable(HWND w) {
    DWORD style = (DWORD)GetWindowLong(w, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

static bool styled(HWND w, DWORD bit) {
    return (GetWindowLong(w, GWL_STYLE) & bit) != 0;
}

static int indexOf(const std::vector<HWND>& list, HWND w) {
    for (size_t i = 0; i < list.size(); i++)
        if (list[i] == w) return (int)i;
    return -1;
}

// With no control, the first tab stop going forward and none going back;
// the control itself when no other one qualifies.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = children(dialog);
    int n = (int)kids.size();
    HWND from = dialogChildOf(dialog, control);
    int at = indexOf(kids, from);
    if (at < 0) {
        if (previous) return HWND();
        for (HWND w : kids)
            if (styled(w, WS_TABSTOP) && usable(w)) return w;
        return HWND();
    }
    for (int k = 1; k < n; k++) {
        HWND w = kids[(size_t)((at + (previous ? n - k : k)) % n)];
        if (styled(w, WS_TABSTOP) && usable(w)) return w;
    }
    return from;
}

// A group runs from a WS_GROUP control up to the next one. Statics are
// passed over: the arrows move between controls that can use the focus.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> kids = children(dialog);
    HWND from = dialogChildOf(dialog, control);
    int at = indexOf(kids, from);
    if (at < 0) return kids.empty() ? HWND() : kids[0];
    int start = at, end = at + 1, n = (int)kids.size();
    while (start > 0 && !styled(kids[(size_t)start], WS_GROUP)) start--;
    while (end < n && !styled(kids[(size_t)end], WS_GROUP)) end++;
    int size = end - start;
    for (int k = 1; k < size; k++) {
        int offset = (at - start + (previous ? size - k : k)) % size;
        HWND w = kids[(size_t)(start + offset)];
        if (usable(w) && !(SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return w;
    }
    return from;
}

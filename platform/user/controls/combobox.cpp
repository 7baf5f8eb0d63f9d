// The COMBOBOX class: CBS_SIMPLE (an edit field over a list always shown),
// CBS_DROPDOWN and CBS_DROPDOWNLIST (a field and a drop-down list that is a
// popup window of its own, so it may reach below the dialog).
#include <algorithm>

#include "user/controls/controls.h"

namespace {

// Combines an optional edit field, a list window and a painted field and button into one control,
// with a ComboState per window as the shared state. Messages enter through ComboBoxWndProc and
// dispatch, and item requests go on to the list, which holds the items and the selection. Changes
// come back as WM_COMMAND notices from the edit field and the list, which update shownSel and the
// window text before the parent is notified. A notification runs the parent's code, so gone is
// tested afterwards where more work on the state follows.
struct ComboState : ControlState {
    // A CBS_DROPDOWNLIST box has no edit field, so a null edit also means that the combo box
    // paints the text and takes the keys itself.
    HWND edit, list;
    // Set from the creation height less the field; it stays 0 for a simple combo box.
    int droppedHeight = 0;  // of the drop-down list
    // An index into the list, or -1 when the field shows no item. It can differ from the list's
    // own selection until showSelection or closeUp brings the two together.
    int shownSel = -1;      // the item the field shows
    bool dropped = false;
    bool writing = false;  // the combo box is writing its own edit field
    // True while the edit field has the focus or, without an edit field, the combo box itself.
    bool focus = false;
    HFONT font;
};

WindowStates<ComboState> states;

}  // namespace

#define CBS_TYPEMASK 0x03
#define COMBO_GAP 2  // between a simple combo box's field and its list

// A style with neither type bit set is treated as CBS_SIMPLE, so callers can compare with the
// three types without a case for 0.
static UINT comboType(HWND hwnd) {
    UINT type = (UINT)(controlStyle(hwnd) & CBS_TYPEMASK);
    return type ? type : CBS_SIMPLE;
}

static int fieldHeight() {
    return systemFontHeight() + 6;
}

static int buttonWidth() {
    return (int)GetSystemMetrics(SM_CXVSCROLL);
}

// The button is as wide as a vertical scroll bar and sits at the right edge. In a window narrower
// than that, the left edge is held at the client edge and the button fills the width.
static RECT buttonRect(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left = (INT)std::max<int>(rc.left, rc.right - buttonWidth());
    return rc;
}

// Without a list, before creation or after destroy, the answer is CB_ERR. That is negative like
// LB_ERR, so callers need only one test for failure.
static LRESULT toList(const ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    return st.list ? SendMessage(st.list, message, wParam, lParam) : CB_ERR;
}

// ---- The field ------------------------------------------------------------------------

static std::string itemText(const ComboState& st, int index) {
    LRESULT length = toList(st, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (length < 0) return std::string();
    std::string text((size_t)length + 1, '\0');
    toList(st, LB_GETTEXT, (WPARAM)index, (LPARAM)text.data());
    text.resize((size_t)length);
    return text;
}

// The combo box writes its own edit field without CBN_EDITCHANGE.
static void writeEdit(ComboState& st, const std::string& text) {
    if (!st.edit) return;
    // The edit field sends its notices during the SendMessage call, so the flag has to be set
    // before it and cleared after it; editNotice reads it to tell this write from typing.
    st.writing = true;
    SendMessage(st.edit, WM_SETTEXT, 0, (LPARAM)text.c_str());
    st.writing = false;
}

// Copies the list's selection to the field, the window text and the edit field. With nothing
// selected, shownSel becomes -1 and the text is empty. The parent is not told here; callers that
// need a notification send it themselves.
static void showSelection(HWND hwnd, ComboState& st) {
    st.shownSel = (int)toList(st, LB_GETCURSEL, 0, 0);
    std::string text = st.shownSel >= 0 ? itemText(st, st.shownSel) : std::string();
    // The default procedure stores the text directly. Sending WM_SETTEXT to the window would end
    // in setText, which calls this function again for a box without an edit field.
    DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM)text.c_str());
    if (st.edit) {
        writeEdit(st, text);
        // Start 0 in the low word and end 0xFFFF in the high word select the whole text.
        if (st.focus) SendMessage(st.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

static void paintButton(HWND hwnd, HDC dc, const ComboState& st) {
    RECT b = buttonRect(hwnd);
    RECT face = paintPushButton(dc, b, st.dropped, false);
    paintDownArrow(dc, face, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

static void paintField(HWND hwnd, HDC dc, const ComboState& st) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The field reaches one pixel under the button so that their borders share a column. With a
    // width of 100 and a button of 16, the field ends at 85 and the button starts at 84.
    rc.right = (INT)std::max<int>(rc.left, rc.right - buttonWidth() + 1);
    HBRUSH brush = controlColors(hwnd, dc, CTLCOLOR_EDIT);
    FillRect(dc, &rc, brush);
    paintFrame(dc, rc, GetSysColor(COLOR_WINDOWFRAME));
    RECT text = rc;
    InflateRect(&text, -2, -2);
    std::string shown = st.shownSel >= 0 ? itemText(st, st.shownSel) : std::string();
    // The highlight shows only while the list is closed; once dropped, the field keeps just the
    // focus rectangle.
    if (st.focus && !st.dropped) {
        paintFill(dc, text, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    // Comes after the highlight so that a disabled box gets grey text in either case.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    SaveDC(dc);
    IntersectClipRect(dc, text.left, text.top, text.right, text.bottom);
    // Centres the line in the inner rectangle: from 2 to 20 with a font height of 16, y is 2 + (18
    // - 16) / 2 = 3.
    int y = text.top + (text.bottom - text.top - systemFontHeight()) / 2;
    TextOut(dc, (INT)(text.left + 1), (INT)y, shown.data(), (INT)shown.size());
    RestoreDC(dc, -1);
    if (st.focus) DrawFocusRect(dc, &text);
}

// The button is painted after the field because it covers the column they share. A simple box, or
// one with an edit field, leaves the text to its child windows, but BeginPaint and EndPaint still
// have to run to validate the window.
static void paint(HWND hwnd, ComboState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    UINT type = comboType(hwnd);
    if (type == CBS_DROPDOWNLIST) paintField(hwnd, dc, st);
    if (type != CBS_SIMPLE) paintButton(hwnd, dc, st);
    EndPaint(hwnd, &ps);
}

static LRESULT erase(HWND hwnd, HDC dc) {
    controlFill(hwnd, dc, CTLCOLOR_DLG);
    // Nonzero tells the system that the background has been erased.
    return 1;
}

// ---- Dropping down ----------------------------------------------------------------------

// The list shows whole items (at least one) inside its border unless the
// combo box says CBS_NOINTEGRALHEIGHT.
static int listHeight(HWND hwnd, const ComboState& st) {
    const int border = 2, item = systemFontHeight();
    // The lower limit of one item plus the border also keeps the rounding below from reaching zero
    // items.
    int height = std::max(st.droppedHeight, item + border);
    if (controlStyle(hwnd) & CBS_NOINTEGRALHEIGHT) return height;
    // Whole items only, by integer division: a height of 100 with items of 16 gives 98 / 16 = 6
    // items, so 6 * 16 + 2 = 98.
    return (height - border) / item * item + border;
}

static void placeList(HWND hwnd, const ComboState& st) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    int height = listHeight(hwnd, st);
    int y = rc.bottom;
    // The list goes above the field only if it would pass the bottom of the screen and fits above.
    // With a screen height of 480, a field from 440 to 462 and a list of 98, 560 is too low, so y
    // becomes 342. If it fits neither way, it stays below.
    if (y + height > GetSystemMetrics(SM_CYSCREEN) && rc.top - height >= 0) y = rc.top - height;
    MoveWindow(st.list, rc.left, (INT)y, (INT)(rc.right - rc.left), (INT)height, FALSE);
}

static void dropDown(HWND hwnd, ComboState& st) {
    if (st.dropped || comboType(hwnd) == CBS_SIMPLE || !st.list) return;
    // The parent hears of the drop before the list is placed and shown, so it can still fill the
    // list in its handler. The dropped flag is still false during this call.
    controlNotify(hwnd, CBN_DROPDOWN);
    if (st.gone) return;
    st.dropped = true;
    placeList(hwnd, st);
    // The list is raised and shown without activation, so the keyboard focus stays with the combo
    // box or its edit field.
    SetWindowPos(st.list, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // With the capture, the list also receives mouse messages from outside its own window while it
    // is open.
    SetCapture(st.list);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closing takes the list's selection (after the list reported it) or puts
// back the item the field shows.
static void closeUp(HWND hwnd, ComboState& st, bool take) {
    if (!st.dropped) return;
    // Cleared first, so that a second call made while the list is closing, such as from a loss of
    // focus or a parent's handler, returns at once and does not repeat the notifications.
    st.dropped = false;
    // Released only if the list still holds it; another window may have taken the capture
    // meanwhile.
    if (GetCapture() == st.list) ReleaseCapture();
    ShowWindow(st.list, SW_HIDE);
    // If shownSel is -1, this clears the list's selection.
    if (!take) toList(st, LB_SETCURSEL, (WPARAM)st.shownSel, 0);
    InvalidateRect(hwnd, nullptr, FALSE);
    controlNotify(hwnd, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (st.gone) return;
    controlNotify(hwnd, CBN_CLOSEUP);
}

static void toggle(HWND hwnd, ComboState& st) {
    if (st.dropped)
        closeUp(hwnd, st, true);
    else
        dropDown(hwnd, st);
}

// ---- Notifications from the parts ----------------------------------------------------------

// A simple combo box's list follows what the user types: the first item
// that starts with the text is selected, silently.
static void followEdit(ComboState& st) {
    if (!st.edit || !st.list) return;
    std::string text = controlText(st.edit);
    // An empty string would be a prefix of the first item, so it counts as no match. The start
    // index -1 searches from the top, and a failed search gives -1, which clears the selection.
    LRESULT found = text.empty() ? LB_ERR : toList(st, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text.c_str());
    toList(st, LB_SETCURSEL, (WPARAM)(INT)found, 0);
    st.shownSel = (int)found;
}

static void editNotice(HWND hwnd, ComboState& st, WORD code) {
    switch (code) {
    case EN_SETFOCUS:
        // The focus is reported once; a repeated notice while it is already held is dropped.
        if (st.focus) return;
        st.focus = true;
        controlNotify(hwnd, CBN_SETFOCUS);
        if (!st.gone) controlGotFocus(hwnd);
        return;
    case EN_KILLFOCUS:
        st.focus = false;
        // The list closes without taking its selection, and its closing notifications go out
        // before CBN_KILLFOCUS.
        closeUp(hwnd, st, false);
        if (!st.gone) controlNotify(hwnd, CBN_KILLFOCUS);
        return;
    case EN_CHANGE:
        // The window's own text follows the edit field even when the combo box did the writing;
        // only the steps after the test below are reserved for the user's typing.
        DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM)controlText(st.edit).c_str());
        if (st.writing) return;
        followEdit(st);
        controlNotify(hwnd, CBN_EDITCHANGE);
        return;
    case EN_UPDATE:
        if (!st.writing) controlNotify(hwnd, CBN_EDITUPDATE);
        return;
    default: return;
    }
}

// A change of the list's selection: the field shows the item, then the
// parent hears of it (a change made while the list is closed is final).
static void listNotice(HWND hwnd, ComboState& st, WORD code) {
    if (code == LBN_DBLCLK) return controlNotify(hwnd, CBN_DBLCLK);
    if (code != LBN_SELCHANGE) return;
    showSelection(hwnd, st);
    // With the list open, CBN_SELENDOK is left to closeUp, which knows whether the choice was
    // taken or cancelled.
    if (!st.dropped) {
        controlNotify(hwnd, CBN_SELENDOK);
        if (st.gone) return;
    }
    controlNotify(hwnd, CBN_SELCHANGE);
}

// The low word of lParam is the sender's handle and the high word its notice code. Both the id and
// the handle must match, so a WM_COMMAND from another window is ignored.
static LRESULT command(HWND hwnd, ComboState& st, WPARAM id, LPARAM lParam) {
    WORD code = HIWORD(lParam);
    if (id == COMBO_EDIT_ID && HWND(LOWORD(lParam)) == st.edit) editNotice(hwnd, st, code);
    if (id == COMBO_LIST_ID && HWND(LOWORD(lParam)) == st.list) listNotice(hwnd, st, code);
    return 0;
}

// ---- Keyboard and mouse -----------------------------------------------------------------

static bool isListKey(WPARAM vk) {
    return vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_HOME || vk == VK_END;
}

static bool altDown() {
    return GetKeyState(VK_MENU) < 0;
}

// Keys reach the combo box itself (a drop-down list) or come from its edit
// field, which passes on the keys that belong to the list.
static void keyDown(HWND hwnd, ComboState& st, WPARAM vk) {
    // Tested before the list keys, since Alt+Up and Alt+Down would otherwise also move the
    // selection.
    if (vk == VK_F4 || ((vk == VK_DOWN || vk == VK_UP) && altDown())) return toggle(hwnd, st);
    if (st.dropped && vk == VK_RETURN) return closeUp(hwnd, st, true);
    if (st.dropped && vk == VK_ESCAPE) return closeUp(hwnd, st, false);
    // The list moves its own selection and reports it, so the field is updated through listNotice
    // and not here.
    if (isListKey(vk)) toList(st, WMP_LISTKEY, vk, 0);
}

// The focus goes to the edit field if there is one, otherwise to the combo box. Moving it runs
// notification handlers, hence the test of gone before the list is toggled.
static void mouseDown(HWND hwnd, ComboState& st) {
    HWND target = st.edit ? st.edit : hwnd;
    if (GetFocus() != target) SetFocus(target);
    if (st.gone) return;
    if (comboType(hwnd) != CBS_SIMPLE) toggle(hwnd, st);
}

static LRESULT dialogCode(HWND hwnd, const ComboState& st) {
    (void)hwnd;
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Without this flag the dialog manager would use these keys for the default button and Cancel.
    if (st.dropped) code |= DLGC_WANTMESSAGE;  // Enter and Esc close the list
    return code;
}

// With an edit field the focus is only passed on. The combo box then loses it to its own child, so
// this must not be reported as CBN_KILLFOCUS; editNotice does the real reporting.
static void setFocusState(HWND hwnd, ComboState& st, bool focus) {
    if (st.edit) {
        if (focus) {
            SetFocus(st.edit);
            if (!st.gone) SendMessage(st.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        }
        return;  // the edit field reports the focus
    }
    st.focus = focus;
    // Closes the list before CBN_KILLFOCUS goes out, in the same order as for an edit field.
    if (!focus) closeUp(hwnd, st, false);
    InvalidateRect(hwnd, nullptr, FALSE);
    if (st.gone) return;
    controlNotify(hwnd, focus ? CBN_SETFOCUS : CBN_KILLFOCUS);
    if (focus && !st.gone) controlGotFocus(hwnd);
}

// ---- Creation ----------------------------------------------------------------------------------

// The combo box's own style asks for the list's scroll bar, order and height.
static DWORD listStyle(DWORD style) {
    DWORD ls = WS_BORDER | LBS_NOTIFY | (style & WS_VSCROLL);
    if (style & CBS_SORT) ls |= LBS_SORT;
    if (style & CBS_NOINTEGRALHEIGHT) ls |= LBS_NOINTEGRALHEIGHT;
    return ls;
}

// A simple combo box ends where its list, cut to whole items, ends.
static void fitToList(HWND hwnd, HWND list, int width, int top) {
    RECT rc;
    GetWindowRect(list, &rc);
    SetWindowPos(hwnd, HWND(), 0, 0, (INT)width, (INT)(top + rc.bottom - rc.top),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void createParts(HWND hwnd, ComboState& st, const CREATESTRUCT* cs) {
    UINT type = comboType(hwnd);
    HINSTANCE inst = cs ? cs->hInstance : HINSTANCE();
    // The creation style must be used here: dropScrollBars has already removed the scroll bar bits
    // from the window's style, but listStyle needs WS_VSCROLL.
    DWORD style = cs ? (DWORD)cs->style : controlStyle(hwnd);
    int w = cs ? cs->cx : 0, h = cs ? cs->cy : 0, fh = fieldHeight();
    // One pixel wider than the space beside the button, so that the two borders overlap as in
    // paintField.
    int editWidth = type == CBS_SIMPLE ? w : w - buttonWidth() + 1;
    if (type != CBS_DROPDOWNLIST)
        st.edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, (INT)editWidth,
                               (INT)fh, hwnd, HMENU(COMBO_EDIT_ID), inst, nullptr);
    if (type == CBS_SIMPLE) {
        int top = fh + COMBO_GAP;
        st.list = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | listStyle(style), 0, (INT)top, (INT)w,
                               (INT)std::max(0, h - top), hwnd, HMENU(COMBO_LIST_ID), inst, nullptr);
        // Measured after creation because the list may have cut its height to whole items.
        if (st.list) fitToList(hwnd, st.list, w, top);
    } else {
        // The creation height covers the field and the open list together: 122 with a field of 22
        // leaves 100 for the list. The window is then shrunk to the field alone.
        st.droppedHeight = std::max(0, h - fh);
        // Created without WS_VISIBLE and at 0, 0; dropDown places it, sets its final height and
        // shows it.
        st.list = CreateWindow(kComboListClass, "", WS_POPUP | listStyle(style), 0, 0, (INT)w, (INT)st.droppedHeight,
                               hwnd, HMENU(COMBO_LIST_ID), inst, nullptr);
        SetWindowPos(hwnd, HWND(), 0, 0, (INT)w, (INT)fh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Gives the list the handle of the combo box it belongs to, for a child list and a popup
    // alike.
    if (st.list) SendMessage(st.list, WMP_ATTACHCOMBO, hwnd.value(), 0);
}

static LRESULT create(HWND hwnd, ComboState& st, const CREATESTRUCT* cs) {
    createParts(hwnd, st, cs);
    // Returning -1 makes the window's creation fail. Only the list is required.
    return st.list ? 0 : -1;
}

static void destroy(ComboState& st) {
    // A simple box's list is a child window and is destroyed along with it; the popup is not a
    // child, so it is destroyed here.
    if (st.list && !(controlStyle(st.list) & WS_CHILD)) DestroyWindow(st.list);
    // From here on toList answers CB_ERR and no message goes to a destroyed window.
    st.list = HWND();
}

// ---- Messages ---------------------------------------------------------------------------------

static LRESULT setText(HWND hwnd, ComboState& st, LPCSTR text) {
    if (st.edit) {
        writeEdit(st, text ? text : "");
        DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
        return CB_OKAY;
    }
    LRESULT found = toList(st, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    if (found < 0) return CB_ERR;
    toList(st, LB_SETCURSEL, (WPARAM)found, 0);
    showSelection(hwnd, st);
    return CB_OKAY;
}

static LRESULT getText(const ComboState& st, WPARAM size, LPSTR buffer) {
    if (st.edit) return SendMessage(st.edit, WM_GETTEXT, size, (LPARAM)buffer);
    // A size of 0 must stop here, since size - 1 below would wrap round to a huge limit.
    if (!buffer || size == 0) return 0;
    std::string text = st.shownSel >= 0 ? itemText(st, st.shownSel) : std::string();
    // One byte is kept for the terminating zero: a size of 4 leaves a limit of 3 for the text.
    size_t n = textBoundaryBelow(text.data(), text.size(), (size_t)size - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return (LRESULT)n;
}

static LRESULT getTextLength(const ComboState& st) {
    if (st.edit) return SendMessage(st.edit, WM_GETTEXTLENGTH, 0, 0);
    return st.shownSel >= 0 ? (LRESULT)itemText(st, st.shownSel).size() : 0;
}

static LRESULT setCurSel(HWND hwnd, ComboState& st, WPARAM index) {
    LRESULT r = toList(st, LB_SETCURSEL, index, 0);
    // Runs whatever the result, because index -1 clears the selection and yet returns LB_ERR; the
    // field has to be emptied then too. The parent gets no notification from this function.
    showSelection(hwnd, st);
    return r;
}

static LRESULT selectString(HWND hwnd, ComboState& st, WPARAM start, LPARAM text) {
    LRESULT r = toList(st, LB_SELECTSTRING, start, text);
    // If no item matches, the field and shownSel stay as they were.
    if (r >= 0) showSelection(hwnd, st);
    return r;
}

static LRESULT resetContent(HWND hwnd, ComboState& st) {
    toList(st, LB_RESETCONTENT, 0, 0);
    // The old index would refer to an item that is gone, so it is reset before the field is
    // repainted.
    st.shownSel = -1;
    writeEdit(st, "");
    DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM) "");
    InvalidateRect(hwnd, nullptr, FALSE);
    return CB_OKAY;
}

static LRESULT deleteString(HWND hwnd, ComboState& st, WPARAM index) {
    LRESULT r = toList(st, LB_DELETESTRING, index, 0);
    if (r >= 0 && !st.edit) {
        // Deleting an item can shift the indexes behind it or remove the selected one, so the
        // index is read back from the list.
        st.shownSel = (int)toList(st, LB_GETCURSEL, 0, 0);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    return r;
}

// A CBS_DROPDOWNLIST box has no edit field and gets CB_ERR.
static LRESULT toEdit(const ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    return st.edit ? SendMessage(st.edit, message, wParam, lParam) : CB_ERR;
}

// Hiding the list this way cancels: the selection goes back to the item shown and the parent
// receives CBN_SELENDCANCEL. The result is TRUE even if the list was already in the wanted state.
static LRESULT showDropDown(HWND hwnd, ComboState& st, bool show) {
    if (show)
        dropDown(hwnd, st);
    else
        closeUp(hwnd, st, false);
    return TRUE;
}

static LRESULT limitText(const ComboState& st, WPARAM limit) {
    if (!st.edit) return CB_ERR;
    SendMessage(st.edit, EM_LIMITTEXT, limit, 0);
    return TRUE;
}

// The scroll bars a combo box's style names belong to its list.
static LRESULT dropScrollBars(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    DWORD style = controlStyle(hwnd);
    // The bits are cleared before the default procedure handles WM_NCCREATE, so the combo box gets
    // no scroll bars of its own. createParts reads them later from the CREATESTRUCT.
    SetWindowLong(hwnd, GWL_STYLE, (LONG)(style & ~(DWORD)(WS_VSCROLL | WS_HSCROLL)));
    return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

// The parts are windows of their own and take input directly, so they have to be disabled and
// enabled along with the combo box.
static void enable(HWND hwnd, ComboState& st, BOOL enabled) {
    if (st.edit) EnableWindow(st.edit, enabled);
    if (st.list) EnableWindow(st.list, enabled);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The edit and list inside ask for their colours here; the dialog answers for them.
static LRESULT forwardToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(hwnd);
    return parent ? SendMessage(parent, message, wParam, lParam) : 0;
}

// Alt+Down and Alt+Up open and close the list; other Alt keys keep their
// system meaning (menus, mnemonics).
static LRESULT keyMessage(HWND hwnd, ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    // keyDown sees the key first, also with Alt held. Only Alt+Up and Alt+Down end here among the
    // system keys; the rest go on to the default procedure.
    keyDown(hwnd, st, wParam);
    if (message == WM_SYSKEYDOWN && !(wParam == VK_DOWN || wParam == VK_UP))
        return DefWindowProc(hwnd, message, wParam, lParam);
    return 0;
}

static LRESULT dispatch(HWND hwnd, ComboState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE: return dropScrollBars(hwnd, wParam, lParam);
    case WM_CREATE: return create(hwnd, st, (const CREATESTRUCT*)lParam);
    case WM_DESTROY: destroy(st); return 0;
    case WM_GETDLGCODE: return dialogCode(hwnd, st);
    case WM_ERASEBKGND: return erase(hwnd, HDC((WORD)wParam));
    case WM_PAINT: paint(hwnd, st); return 0;
    case WM_SETFOCUS: setFocusState(hwnd, st, true); return 0;
    case WM_KILLFOCUS: setFocusState(hwnd, st, false); return 0;
    case WM_ENABLE: enable(hwnd, st, wParam); return 0;
    case WM_COMMAND: return command(hwnd, st, wParam, lParam);
    case WM_CTLCOLOR: return forwardToParent(hwnd, message, wParam, lParam);
    case WM_SETTEXT: return setText(hwnd, st, (LPCSTR)lParam);
    case WM_GETTEXT: return getText(st, wParam, (LPSTR)lParam);
    case WM_GETTEXTLENGTH: return getTextLength(st);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return keyMessage(hwnd, st, message, wParam, lParam);
    case WM_CHAR:
        // Without an edit field, typed characters go to the list, which can search its items by
        // them.
        if (!st.edit) toList(st, WM_CHAR, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouseDown(hwnd, st); return 0;
    // A nonzero wParam takes the list's selection, and zero restores the item shown.
    case WMP_CLOSEUP: closeUp(hwnd, st, wParam != 0); return 0;
    case CB_ADDSTRING: return toList(st, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return toList(st, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: return deleteString(hwnd, st, wParam);
    case CB_DIR: return toList(st, LB_DIR, wParam, lParam);
    case CB_GETCOUNT: return toList(st, LB_GETCOUNT, 0, 0);
    // Answers with the list's selection, not shownSel; while the list is open the two may differ.
    case CB_GETCURSEL: return toList(st, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return toList(st, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return toList(st, LB_GETTEXTLEN, wParam, 0);
    case CB_RESETCONTENT: return resetContent(hwnd, st);
    case CB_FINDSTRING: return toList(st, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return toList(st, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: return selectString(hwnd, st, wParam, lParam);
    case CB_SETCURSEL: return setCurSel(hwnd, st, wParam);
    case CB_GETITEMDATA: return toList(st, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return toList(st, LB_SETITEMDATA, wParam, lParam);
    case CB_LIMITTEXT: return limitText(st, wParam);
    case CB_GETEDITSEL: return toEdit(st, EM_GETSEL, 0, 0);
    // The selection's start and end travel together in lParam, so wParam is sent as 0.
    case CB_SETEDITSEL: return toEdit(st, EM_SETSEL, 0, lParam);
    case CB_SHOWDROPDOWN: return showDropDown(hwnd, st, wParam != 0);
    case CB_GETDROPPEDSTATE: return st.dropped;
    case WM_SETFONT: st.font = HFONT(wParam); return 0;
    case WM_GETFONT: return st.font.value();
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(states, hwnd, message, wParam, lParam, dispatch);
}

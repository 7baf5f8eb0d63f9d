// The LISTBOX class (single selection), also the list of a combo box: items
// sorted or in order, the vertical scroll bar, keyboard and mouse, the
// LBN_ notifications and LB_DIR.
#include <algorithm>
#include <cstring>

#include "user/controls/controls.h"
#include "w16/text/cp932.h"

namespace {

// One list row. The caller's 32-bit value sits beside the text, so it moves with the row when
// others are inserted or deleted above it.
struct Item {
    std::string text;
    DWORD data = 0;
};

// State behind one list window. sel, caret and top index into items: whatever adds or removes
// items must shift sel itself and then call contentChanged, which brings caret and top back into
// range. In an empty list sel is -1 while caret and top are 0.
struct ListState : ControlState {
    std::vector<Item> items;
    int sel = -1;   // the selected item, -1 for none
    // Kept when the selection is cleared, so it can differ from sel.
    int caret = 0;  // the item with the focus rectangle
    int top = 0;    // first item shown
    bool focus = false;
    bool tracking = false;   // the mouse is captured after a press
    bool redraw = true;      // WM_SETREDRAW
    bool scrollBar = false;  // made with WS_VSCROLL (the style comes and goes with the bar)
    // Unset until WMP_ATTACHCOMBO arrives; a list without it reports to its parent window instead.
    HWND combo;              // the combo box it belongs to
    bool popup = false;      // a combo box's drop-down list
    // Zero means no lead byte is pending.
    BYTE lead = 0;           // first byte of a double-byte WM_CHAR
    HFONT font;
};

WindowStates<ListState> states;

}  // namespace

#define LIST_MARGIN 2  // pixels left of an item's text

static int itemHeight() {
    return systemFontHeight();
}

static int count(const ListState& st) {
    return (int)st.items.size();
}

static bool validIndex(const ListState& st, int index) {
    return index >= 0 && index < count(st);
}

// The client rectangle in which rows are laid out. If a bordered window's client area is as wide
// as the window itself, the border lies inside the client area, so one pixel is taken off each
// side to keep rows off it.
static RECT itemsArea(HWND hwnd) {
    RECT rc, window;
    GetClientRect(hwnd, &rc);
    GetWindowRect(hwnd, &window);
    if ((controlStyle(hwnd) & WS_BORDER) && (rc.right - rc.left) == (window.right - window.left))
        InflateRect(&rc, -1, -1);
    return rc;
}

// Counts whole rows: an area 100 pixels high with 16-pixel items gives 6. The minimum of 1 keeps
// the scrolling arithmetic valid in a box lower than one item.
static int visibleCount(HWND hwnd) {
    RECT area = itemsArea(hwnd);
    return std::max(1, (area.bottom - area.top) / itemHeight());
}

// ---- Notifications ------------------------------------------------------------------

static bool notifies(HWND hwnd, const ListState& st) {
    // A list attached to a combo box reports even without LBS_NOTIFY.
    return st.combo || (controlStyle(hwnd) & LBS_NOTIFY);
}

// A combo box's list reports to the combo box, even as a popup.
static void notify(HWND hwnd, const ListState& st, WORD code) {
    if (!notifies(hwnd, st)) return;
    HWND to = st.combo ? st.combo : GetParent(hwnd);
    // The combo box recognises its list by the fixed COMBO_LIST_ID, not by the window's own
    // control id.
    WPARAM id = st.combo ? COMBO_LIST_ID : (WPARAM)GetDlgCtrlID(hwnd);
    // Win16 packing of WM_COMMAND: the window handle in the low word of lParam, the notification
    // code in the high word.
    if (to) SendMessage(to, WM_COMMAND, id, MAKELPARAM(hwnd.value(), code));
}

// ---- Scrolling ----------------------------------------------------------------------

static void updateScrollBar(HWND hwnd, const ListState& st) {
    // The flag is tested instead of the current style, since a bar hidden for lack of anything to
    // scroll must come back when the list grows.
    if (!st.scrollBar) return;
    // The range ends at the last useful top item, not the last item: 10 items with 4 visible give
    // 0 to 6.
    int most = std::max(0, count(st) - visibleCount(hwnd));
    SetScrollRange(hwnd, SB_VERT, 0, (INT)most, FALSE);
    SetScrollPos(hwnd, SB_VERT, (INT)st.top, st.redraw);
}

static void invalidate(HWND hwnd, const ListState& st) {
    if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls so that the given item comes first, clamped so that the last page stays full: with 10
// items and 4 visible, a request for 9 gives 6. Callers may therefore pass values out of range, as
// scroll does. An unchanged position causes no repaint.
static void setTop(HWND hwnd, ListState& st, int top) {
    int most = std::max(0, count(st) - visibleCount(hwnd));
    top = std::max(0, std::min(top, most));
    if (top == st.top) return;
    st.top = top;
    updateScrollBar(hwnd, st);
    invalidate(hwnd, st);
}

// Scrolls just far enough to bring the item into view. With 4 rows visible from item 0, asking for
// item 9 makes item 6 the top, so 9 lands on the bottom row.
static void showItem(HWND hwnd, ListState& st, int index) {
    if (!validIndex(st, index)) return;
    int visible = visibleCount(hwnd);
    if (index < st.top) setTop(hwnd, st, index);
    if (index >= st.top + visible) setTop(hwnd, st, index - visible + 1);
}

// Must follow each change to the items or the window size. It leaves sel alone, so callers adjust
// that first.
static void contentChanged(HWND hwnd, ListState& st) {
    int most = std::max(0, count(st) - visibleCount(hwnd));
    st.top = std::max(0, std::min(st.top, most));
    // For an empty list the inner minimum is -1, and the outer maximum turns it back into 0.
    st.caret = std::max(0, std::min(st.caret, count(st) - 1));
    updateScrollBar(hwnd, st);
    invalidate(hwnd, st);
}

static void scroll(HWND hwnd, ListState& st, WPARAM code, LPARAM lParam) {
    // A page is one row less than what is visible, so one row of the old page stays in view as a
    // guide.
    int page = std::max(1, visibleCount(hwnd) - 1);
    switch (code) {
    case SB_LINEUP: setTop(hwnd, st, st.top - 1); break;
    case SB_LINEDOWN: setTop(hwnd, st, st.top + 1); break;
    case SB_PAGEUP: setTop(hwnd, st, st.top - page); break;
    case SB_PAGEDOWN: setTop(hwnd, st, st.top + page); break;
    case SB_THUMBTRACK:
    // A Win16 WM_VSCROLL carries the thumb position in the low word of lParam.
    case SB_THUMBPOSITION: setTop(hwnd, st, (SHORT)LOWORD(lParam)); break;
    case SB_TOP: setTop(hwnd, st, 0); break;
    // One past the last item; setTop reduces it to the last full page.
    case SB_BOTTOM: setTop(hwnd, st, count(st)); break;
    default: break;
    }
}

// ---- Selection ------------------------------------------------------------------------

static void select(HWND hwnd, ListState& st, int index) {
    if (!validIndex(st, index)) index = -1;
    if (index != st.sel) invalidate(hwnd, st);
    st.sel = index;
    if (index >= 0) {
        if (index != st.caret) invalidate(hwnd, st);
        st.caret = index;
        showItem(hwnd, st, index);
    }
}

static LRESULT setCurSel(HWND hwnd, ListState& st, int index) {
    if (index == -1) {
        select(hwnd, st, -1);
        return LB_ERR;  // as Windows answers a cleared selection
    }
    if (!validIndex(st, index)) return LB_ERR;
    select(hwnd, st, index);
    return index;
}

// ---- Items ------------------------------------------------------------------------------

static int sortedPosition(const ListState& st, const char* text) {
    auto at = std::upper_bound(st.items.begin(), st.items.end(), text, [](const char* t, const Item& item) {
        return textCompareNoCase(t, item.text.c_str()) < 0;
    });
    return (int)(at - st.items.begin());
}

// Expects an index from 0 to the item count, which the callers ensure. All insertions end here, so
// this is where the selection and caret are kept on their items.
static LRESULT insertAt(HWND hwnd, ListState& st, int index, const char* text) {
    // Keeps indices and the count within a signed 16-bit value.
    if (count(st) >= 0x7FFF) return LB_ERRSPACE;
    st.items.insert(st.items.begin() + index, Item{text ? text : "", 0});
    // With item 1 selected, an insertion at 1 pushes that item to 2, and the selection follows it.
    if (st.sel >= index) st.sel++;
    // The count already includes the new item, so the first item put into an empty list leaves the
    // caret at 0.
    if (st.caret >= index && count(st) > 1) st.caret++;
    contentChanged(hwnd, st);
    return index;
}

static LRESULT addString(HWND hwnd, ListState& st, LPCSTR text) {
    int index = (controlStyle(hwnd) & LBS_SORT) ? sortedPosition(st, text ? text : "") : count(st);
    return insertAt(hwnd, st, index, text);
}

// Inserts where the caller asks, even with LBS_SORT; -1 appends.
static LRESULT insertString(HWND hwnd, ListState& st, int index, LPCSTR text) {
    if (index == -1) index = count(st);
    if (index < 0 || index > count(st)) return LB_ERR;
    return insertAt(hwnd, st, index, text);
}

// Returns the number of items left. Deleting the selected item clears the selection, while one
// further down moves up with its item.
static LRESULT deleteString(HWND hwnd, ListState& st, int index) {
    if (!validIndex(st, index)) return LB_ERR;
    st.items.erase(st.items.begin() + index);
    if (st.sel == index)
        st.sel = -1;
    else if (st.sel > index)
        st.sel--;
    // A caret on the deleted item stays at the same index and so lands on the next item;
    // contentChanged pulls it back if the last one was deleted.
    if (st.caret > index) st.caret--;
    contentChanged(hwnd, st);
    return count(st);
}

static void resetContent(HWND hwnd, ListState& st) {
    st.items.clear();
    st.sel = -1;
    st.caret = st.top = 0;
    contentChanged(hwnd, st);
}

// The buffer must hold the text and its terminator, one byte more than LB_GETTEXTLEN answers.
static LRESULT getText(const ListState& st, int index, LPSTR buffer) {
    if (!validIndex(st, index) || !buffer) return LB_ERR;
    const std::string& t = st.items[(size_t)index].text;
    memcpy(buffer, t.c_str(), t.size() + 1);
    return (LRESULT)t.size();
}

static LRESULT getTextLength(const ListState& st, int index) {
    if (!validIndex(st, index)) return LB_ERR;
    return (LRESULT)st.items[(size_t)index].text.size();
}

// Searches from the item after `start` round to `start` itself; -1 (or any
// bad index) searches the whole list from the top.
static LRESULT find(const ListState& st, int start, LPCSTR text, bool exact) {
    if (!text) return LB_ERR;
    int n = count(st);
    if (!validIndex(st, start)) start = -1;
    for (int k = 1; k <= n; k++) {
        // With 5 items and start 3 the order is 4, 0, 1, 2, 3; with start -1 it is 0 to 4. An
        // empty list skips the loop, so there is no division by zero.
        int i = (start + k) % n;
        const char* item = st.items[(size_t)i].text.c_str();
        bool hit = exact ? textCompareNoCase(item, text) == 0 : textStartsWithNoCase(item, text);
        if (hit) return i;
    }
    return LB_ERR;
}

// Matches by prefix, ignoring case, and leaves the selection as it was when nothing matches.
static LRESULT selectString(HWND hwnd, ListState& st, int start, LPCSTR text) {
    LRESULT found = find(st, start, text, false);
    if (found != LB_ERR) select(hwnd, st, (int)found);
    return found;
}

// LB_DIR keeps the directory-list order (files, directories, drives) of
// its own, whatever LBS_SORT says.
static LRESULT addDirectory(HWND hwnd, ListState& st, UINT attributes, LPCSTR mask) {
    LRESULT last = LB_ERR;
    for (const std::string& entry : dirListEntries(mask ? mask : "*.*", attributes)) {
        // The search relies on the items present being in dirEntryCompare order.
        auto at = std::upper_bound(st.items.begin(), st.items.end(), entry, [](const std::string& e, const Item& item) {
            return dirEntryCompare(e, item.text) < 0;
        });
        last = insertAt(hwnd, st, (int)(at - st.items.begin()), entry.c_str());
        if (last < 0) break;
    }
    return last;
}

// Also answers for items scrolled out of view: item 2 with top 5 and 16-pixel rows starts 48
// pixels above the area.
static LRESULT itemRect(HWND hwnd, const ListState& st, int index, RECT* rect) {
    if (!validIndex(st, index) || !rect) return LB_ERR;
    RECT area = itemsArea(hwnd);
    int y = area.top + (index - st.top) * itemHeight();
    *rect = RECT{area.left, (INT)y, area.right, (INT)(y + itemHeight())};
    return 0;
}

// ---- Painting ---------------------------------------------------------------------------

static void paintItem(HWND hwnd, HDC dc, const ListState& st, int index, const RECT& row) {
    bool selected = index == st.sel;
    if (selected) {
        paintFill(dc, row, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    }
    const std::string& text = st.items[(size_t)index].text;
    TextOut(dc, (INT)(row.left + LIST_MARGIN), row.top, text.data(), (INT)text.size());
    // Drawn last, so that neither the highlight nor the text covers it.
    if (st.focus && index == st.caret) DrawFocusRect(dc, &row);
}

static void paint(HWND hwnd, ListState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    controlFill(hwnd, dc, CTLCOLOR_LISTBOX, st.combo);
    paintOwnBorder(hwnd, dc);
    RECT area = itemsArea(hwnd);
    // Set after the border is drawn; it keeps long texts and a partly visible last row from
    // running over that border.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    // Lets the highlight or list background show through behind the letters.
    SetBkMode(dc, TRANSPARENT);
    COLORREF text = GetTextColor(dc);
    for (int i = st.top; i < count(st); i++) {
        RECT row;
        itemRect(hwnd, st, i, &row);
        // Tests the row's top, so a last row that fits only in part is still drawn.
        if (row.top >= area.bottom) break;
        paintItem(hwnd, dc, st, i, row);
        SetTextColor(dc, text);
    }
    // An empty list has no row to carry the focus rectangle, so it is drawn where the first item
    // would be.
    if (st.focus && count(st) == 0) {
        RECT row{area.left, area.top, area.right, (INT)(area.top + itemHeight())};
        DrawFocusRect(dc, &row);
    }
    EndPaint(hwnd, &ps);
}

// Returning 1 tells the system that the background is done.
static LRESULT erase(HWND hwnd, const ListState& st, HDC dc) {
    controlFill(hwnd, dc, CTLCOLOR_LISTBOX, st.combo);
    return 1;
}

// ---- Keyboard ---------------------------------------------------------------------------

static int keyTarget(HWND hwnd, const ListState& st, WPARAM vk) {
    int from = st.sel >= 0 ? st.sel : st.caret;
    int page = std::max(1, visibleCount(hwnd) - 1), last = count(st) - 1;
    if (st.sel < 0 && vk != VK_END) return 0;  // the first key selects the first item
    switch (vk) {
    case VK_UP: return std::max(0, from - 1);
    case VK_DOWN: return std::min(last, from + 1);
    case VK_PRIOR: return std::max(0, from - page);
    case VK_NEXT: return std::min(last, from + page);
    case VK_HOME: return 0;
    case VK_END: return last;
    default: return -1;
    }
}

// Each key that moves the selection reports it.
static void moveTo(HWND hwnd, ListState& st, int index) {
    if (!validIndex(st, index)) return;
    // Compared before select overwrites st.sel. VK_UP on the first item, for example, changes
    // nothing and sends nothing.
    bool changed = index != st.sel;
    select(hwnd, st, index);
    if (changed) notify(hwnd, st, LBN_SELCHANGE);
}

static void keyDown(HWND hwnd, ListState& st, WPARAM vk) {
    if (count(st) == 0) return;
    moveTo(hwnd, st, keyTarget(hwnd, st, vk));
}

// A character selects the next item that starts with it.
static void character(HWND hwnd, ListState& st, BYTE c) {
    char key[3] = {0, 0, 0};
    // A double-byte character arrives as two WM_CHAR messages; the search waits for the second, so
    // that half a character is not matched.
    if (st.lead) {
        key[0] = (char)st.lead;
        key[1] = (char)c;
        st.lead = 0;
    } else if (cp932IsLeadByte(c)) {
        st.lead = c;
        return;
    } else if (c < 0x20) {
        return;
    } else {
        key[0] = (char)c;
    }
    // Starting after the selection makes a repeated letter step through its matches and wrap
    // round. A sole match leads back to itself, which moveTo does not report.
    LRESULT found = find(st, st.sel >= 0 ? st.sel : -1, key, false);
    if (found != LB_ERR) moveTo(hwnd, st, (int)found);
}

// ---- Mouse --------------------------------------------------------------------------------

static int itemAt(HWND hwnd, const ListState& st, int y) {
    RECT area = itemsArea(hwnd);
    // Needed because integer division rounds towards zero: 5 pixels above the area would otherwise
    // count as the top row. The result may lie outside the list, so trackTo clamps it.
    if (y < area.top) return st.top - 1;
    return st.top + (y - area.top) / itemHeight();
}

static bool insideItems(HWND hwnd, LPARAM lParam) {
    RECT area = itemsArea(hwnd);
    // Coordinates are signed, since a captured mouse can be above or left of the window.
    POINT p{(INT)(SHORT)LOWORD(lParam), (INT)(SHORT)HIWORD(lParam)};
    return PtInRect(&area, p) != 0;
}

// Dragging above or below the list scrolls it one item at a time.
static void trackTo(HWND hwnd, ListState& st, LPARAM lParam) {
    int index = itemAt(hwnd, st, (SHORT)HIWORD(lParam));
    // A press in the blank space below the last item therefore selects that last item.
    index = std::max(0, std::min(index, count(st) - 1));
    if (count(st) > 0) select(hwnd, st, index);
}

static void takeFocus(HWND hwnd, ListState& st) {
    if (st.popup) return;  // the combo box keeps the focus while its list is down
    HWND target = st.combo ? st.combo : hwnd;
    // If a child of the combo box, such as its edit field, already has the focus, it keeps it.
    if (GetFocus() != target && !(st.combo && IsChild(st.combo, GetFocus()))) SetFocus(target);
}

// While the mouse is captured, presses on the scroll bar arrive as client messages, so the point
// is converted and hit-tested here. The screen position is passed back for popupDown to forward.
static bool onScrollBar(HWND hwnd, LPARAM lParam, POINT* screen) {
    POINT p{(INT)(SHORT)LOWORD(lParam), (INT)(SHORT)HIWORD(lParam)};
    ClientToScreen(hwnd, &p);
    *screen = p;
    LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM((WORD)p.x, (WORD)p.y));
    return hit == HTVSCROLL;
}

// A drop-down list holds the mouse: a press outside it closes it, a press
// on its scroll bar scrolls it.
static void popupDown(HWND hwnd, ListState& st, LPARAM lParam) {
    POINT screen;
    if (onScrollBar(hwnd, lParam, &screen)) {
        // The scroll bar needs the mouse for its own tracking, so the list lets go first. It takes
        // the capture back afterwards unless scrolling ended with the window destroyed or hidden.
        ReleaseCapture();
        SendMessage(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM((WORD)screen.x, (WORD)screen.y));
        if (!st.gone && IsWindowVisible(hwnd)) SetCapture(hwnd);
        return;
    }
    if (!insideItems(hwnd, lParam)) {
        // FALSE goes with a press outside, TRUE in popupUp with a chosen item.
        SendMessage(st.combo, WMP_CLOSEUP, FALSE, 0);
        return;
    }
    st.tracking = true;
    trackTo(hwnd, st, lParam);
}

static void popupUp(HWND hwnd, ListState& st, LPARAM lParam) {
    st.tracking = false;
    // Releasing outside the items leaves the list open, so the button press that opened it does
    // not also close it on release.
    if (!insideItems(hwnd, lParam) || count(st) == 0) return;
    trackTo(hwnd, st, lParam);
    notify(hwnd, st, LBN_SELCHANGE);
    // The program may destroy the combo box while handling the notification, so the state is
    // checked before the list uses it again.
    if (!st.gone) SendMessage(st.combo, WMP_CLOSEUP, TRUE, 0);
}

static void mouseDown(HWND hwnd, ListState& st, LPARAM lParam) {
    if (st.popup) return popupDown(hwnd, st, lParam);
    takeFocus(hwnd, st);
    // Changing the focus runs other windows' code, which may destroy this list before SetFocus
    // returns.
    if (st.gone || !insideItems(hwnd, lParam)) return;
    st.tracking = true;
    // With the capture, moves and the release still arrive here when the mouse leaves the window.
    SetCapture(hwnd);
    trackTo(hwnd, st, lParam);
}

static void mouseMove(HWND hwnd, ListState& st, LPARAM lParam) {
    // A drop-down list's selection follows the mouse without a button held; popupUp reports it.
    bool hover = st.popup && insideItems(hwnd, lParam);
    if (st.tracking || hover) trackTo(hwnd, st, lParam);
}

// The selection made with the mouse is reported when the button comes up.
static void mouseUp(HWND hwnd, ListState& st, LPARAM lParam) {
    if (st.popup) return popupUp(hwnd, st, lParam);
    if (!st.tracking) return;
    // Cleared before the notification, whose handler may send this list further messages.
    st.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
    if (count(st) > 0) notify(hwnd, st, LBN_SELCHANGE);
}

static void doubleClick(HWND hwnd, ListState& st, LPARAM lParam) {
    // In a drop-down list the second press of a quick pair counts as an ordinary press.
    if (st.popup) return popupDown(hwnd, st, lParam);
    // The first click already made the selection. No tracking starts here, so the release that
    // follows sends no second LBN_SELCHANGE.
    if (insideItems(hwnd, lParam)) notify(hwnd, st, LBN_DBLCLK);
}

// ---- Focus and creation ---------------------------------------------------------------------

static void setFocusState(HWND hwnd, ListState& st, bool focus) {
    st.focus = focus;
    // Losing the focus ends a drag: the selection stays where it was, but the later release
    // reports nothing.
    if (!focus && st.tracking) {
        st.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    invalidate(hwnd, st);
    notify(hwnd, st, focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
    if (focus && !st.gone) controlGotFocus(hwnd);
}

// Without LBS_NOINTEGRALHEIGHT the box shrinks to a whole number of items.
static void integralHeight(HWND hwnd) {
    if (controlStyle(hwnd) & (LBS_NOINTEGRALHEIGHT | WS_POPUP)) return;
    RECT area = itemsArea(hwnd), window;
    GetWindowRect(hwnd, &window);
    // An area of 100 pixels with 16-pixel items leaves 4 over, so the window becomes 4 pixels
    // lower. An area below one item is left alone, as it would shrink to nothing.
    int extra = (area.bottom - area.top) % itemHeight();
    if (extra == 0 || (area.bottom - area.top) < itemHeight()) return;
    SetWindowPos(hwnd, HWND(), 0, 0, (INT)(window.right - window.left), (INT)(window.bottom - window.top - extra),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static LRESULT create(HWND hwnd, ListState& st, const CREATESTRUCT* cs) {
    // Recorded before integralHeight, because its resize can send WM_SIZE, which updates the
    // scroll bar through this flag.
    st.scrollBar = cs && (cs->style & WS_VSCROLL);
    integralHeight(hwnd);
    updateScrollBar(hwnd, st);
    return 0;
}

static LRESULT attachCombo(HWND hwnd, ListState& st, HWND combo) {
    st.combo = combo;
    // The window style tells a drop-down list from one that stays visible inside its combo box.
    st.popup = (controlStyle(hwnd) & WS_POPUP) != 0;
    return 0;
}

// While redrawing is off, items, selection and top keep changing without a repaint; turning it on
// brings the bar up to date and repaints once for all of it.
static void setRedraw(HWND hwnd, ListState& st, bool on) {
    st.redraw = on;
    if (!on) return;
    updateScrollBar(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
}

static LRESULT setItemData(ListState& st, int index, LPARAM data) {
    if (!validIndex(st, index)) return LB_ERR;
    st.items[(size_t)index].data = (DWORD)data;
    return 0;
}

static LRESULT getItemData(const ListState& st, int index) {
    if (!validIndex(st, index)) return LB_ERR;
    return (LRESULT)st.items[(size_t)index].data;
}

static LRESULT getSel(const ListState& st, int index) {
    if (!validIndex(st, index)) return LB_ERR;
    return index == st.sel ? 1 : 0;
}

// The item need not end up first: near the end of the list setTop stops at the last full page.
static LRESULT setTopIndex(HWND hwnd, ListState& st, int index) {
    if (!validIndex(st, index)) return LB_ERR;
    setTop(hwnd, st, index);
    return 0;
}

static LRESULT dispatch(HWND hwnd, ListState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    // So a wParam of 0xFFFF is read as -1, which means none, append or search from the top,
    // depending on the message.
    int index = (INT)wParam;  // list indices are signed 16-bit
    switch (message) {
    case WM_CREATE: return create(hwnd, st, (const CREATESTRUCT*)lParam);
    // Asks the dialog manager to leave the arrow keys and characters to the list; Tab still moves
    // between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND: return erase(hwnd, st, HDC((WORD)wParam));
    case WM_PAINT: paint(hwnd, st); return 0;
    // The number of visible rows may have changed, so top and the scroll range are worked out
    // again.
    case WM_SIZE: contentChanged(hwnd, st); return 0;
    case WM_SETFOCUS: setFocusState(hwnd, st, true); return 0;
    case WM_KILLFOCUS: setFocusState(hwnd, st, false); return 0;
    case WM_ENABLE: invalidate(hwnd, st); return 0;
    case WM_SETREDRAW: setRedraw(hwnd, st, wParam != 0); return 0;
    case WM_VSCROLL: scroll(hwnd, st, wParam, lParam); return 0;
    case WM_KEYDOWN: keyDown(hwnd, st, wParam); return 0;
    case WM_CHAR: character(hwnd, st, (BYTE)wParam); return 0;
    case WM_LBUTTONDOWN: mouseDown(hwnd, st, lParam); return 0;
    case WM_LBUTTONDBLCLK: doubleClick(hwnd, st, lParam); return 0;
    case WM_MOUSEMOVE: mouseMove(hwnd, st, lParam); return 0;
    case WM_LBUTTONUP: mouseUp(hwnd, st, lParam); return 0;
    case LB_ADDSTRING: return addString(hwnd, st, (LPCSTR)lParam);
    case LB_INSERTSTRING: return insertString(hwnd, st, index, (LPCSTR)lParam);
    case LB_DELETESTRING: return deleteString(hwnd, st, index);
    case LB_RESETCONTENT: resetContent(hwnd, st); return 0;
    case LB_SETCURSEL: return setCurSel(hwnd, st, index);
    case LB_GETCURSEL: return st.sel >= 0 ? st.sel : LB_ERR;
    case LB_GETSEL: return getSel(st, index);
    case LB_SETSEL: return LB_ERR;  // single-selection lists only
    case LB_GETTEXT: return getText(st, index, (LPSTR)lParam);
    case LB_GETTEXTLEN: return getTextLength(st, index);
    case LB_GETCOUNT: return count(st);
    case LB_FINDSTRING: return find(st, index, (LPCSTR)lParam, false);
    case LB_FINDSTRINGEXACT: return find(st, index, (LPCSTR)lParam, true);
    case LB_SELECTSTRING: return selectString(hwnd, st, index, (LPCSTR)lParam);
    case LB_DIR: return addDirectory(hwnd, st, wParam, (LPCSTR)lParam);
    case LB_GETTOPINDEX: return st.top;
    case LB_SETTOPINDEX: return setTopIndex(hwnd, st, index);
    case LB_GETITEMRECT: return itemRect(hwnd, st, index, (RECT*)lParam);
    case LB_GETITEMDATA: return getItemData(st, index);
    case LB_SETITEMDATA: return setItemData(st, index, lParam);
    case WMP_ATTACHCOMBO: return attachCombo(hwnd, st, HWND(wParam));
    // Runs a key through the same path as WM_KEYDOWN, so the list can be moved while another
    // window has the focus.
    case WMP_LISTKEY: keyDown(hwnd, st, wParam); return 0;
    case WM_SETFONT: st.font = HFONT(wParam); return 0;
    case WM_GETFONT: return st.font.value();
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(states, hwnd, message, wParam, lParam, dispatch);
}

// Popup menus: each is a window of its own (a host window, so it may reach
// past its owner), laid out as a column of items with their hints (the
// accelerators) in a column of their own.
#include <algorithm>

#include "user/user_internal.h"

// Lays out, paints and hit-tests popup menus, and supplies the window class that shows them.
// userLayoutPopup stores a rectangle in each item, and both painting and hit testing read those,
// so it has to run first; userOpenPopup does this before creating the window. The window keeps its
// menu handle and highlighted index in its extra words, from which WM_PAINT can redraw everything.
// Moving the highlight updates the word and paints at once. Choosing items and closing windows is
// left to the caller.
const char kUserMenuClass[] = "#32768";

// Two more than the 16 pixels allowed for text, so labels and hints start one pixel below the
// item's top.
static const int kItemHeight = 18;
static const int kSeparatorHeight = 8;
static const int kLeftMargin = 16;   // room for a check mark
static const int kRightMargin = 16;  // room for a submenu arrow
static const int kHintGap = 16;

// Byte offsets of two WORDs in the window's extra bytes: the menu handle, then the highlighted
// index, with -1 for none. The class must reserve POPUP_EXTRA_BYTES for them.
#define POPUP_EXTRA_MENU 0
#define POPUP_EXTRA_HILITE 2
#define POPUP_EXTRA_BYTES 4

// Finds the widest label and the widest hint separately, as they may belong to different items.
// Separators count for neither.
static void measure(HDC dc, const UserMenu* m, int* label, int* hint) {
    *label = *hint = 0;
    for (const UserMenuItem& item : m->items) {
        if (item.flags & MF_SEPARATOR) continue;
        std::string l, h;
        userSplitMenuText(item.text, &l, &h);
        *label = std::max(*label, prefixedTextWidth(dc, l));
        *hint = std::max(*hint, textWidth(dc, h));
    }
}

// Call it again after items change, or their rectangles no longer match what is drawn. A handle
// without a menu gives a size of 0 by 0.
SIZE userLayoutPopup(HMENU menu) {
    UserMenu* m = userMenu(menu);
    if (!m) return SIZE{0, 0};
    UserMeasureDC dc;
    int label, hint;
    measure(dc.dc, m, &label, &hint);
    // The outer ones are the frame. A label of 60 with a hint of 40 gives 1 + 16 + 60 + 16 + 40 +
    // 16 + 1 = 150; with no hints at all the gap goes too, which leaves 94.
    int width = 1 + kLeftMargin + label + (hint ? kHintGap + hint : 0) + kRightMargin + 1;
    // Starts below the top frame line. Two items and a separator end at 1 + 18 + 18 + 8 = 45, so
    // the height is 46 with the bottom line.
    int y = 1;
    for (UserMenuItem& item : m->items) {
        int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        item.rect = RECT{1, (INT)y, (INT)(width - 1), (INT)(y + h)};
        y += h;
    }
    return SIZE{(INT)width, (INT)(y + 1)};
}

static COLORREF itemColour(const UserMenuItem& item, bool hilite) {
    // Tested before the highlight, so a grayed item keeps its gray text on the highlight bar.
    if (item.flags & (MF_GRAYED | MF_DISABLED)) return GetSysColor(COLOR_GRAYTEXT);
    return GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

// A check mark of Windows 3.1: a short stroke down and a long one up.
static void drawCheck(HDC dc, const RECT& r, COLORREF colour) {
    // Each column is 3 pixels tall. With the middle at y = 9 the short stroke starts on rows 8 to
    // 10 and sinks to 10 to 12, then the long one climbs six columns to rows 5 to 7.
    int x = r.left + 3, y = (r.top + r.bottom) / 2;
    for (int i = 0; i < 3; i++)
        paintFillColour(dc, RECT{(INT)(x + i), (INT)(y - 1 + i), (INT)(x + i + 1), (INT)(y + 2 + i)}, colour);
    for (int i = 0; i < 6; i++)
        paintFillColour(dc, RECT{(INT)(x + 3 + i), (INT)(y + 1 - i), (INT)(x + 4 + i), (INT)(y + 4 - i)}, colour);
}

// Hints start where the widest label ends, a gap after it.
static int hintColumn(HDC dc, const UserMenu* m) {
    int label, hint;
    measure(dc, m, &label, &hint);
    // Counted from the item's left edge, which is already inside the frame, so the frame's pixel
    // is not added.
    return kLeftMargin + label + kHintGap;
}

static void drawHint(HDC dc, const RECT& r, const std::string& hint, bool right, int column, COLORREF colour) {
    int y = r.top + (kItemHeight - 16) / 2;
    int x = right ? r.right - kRightMargin - textWidth(dc, hint) : r.left + column;
    paintPrefixedText(dc, x, y, hint, colour);
}

static void drawItem(HDC dc, const UserMenuItem& item, bool hilite, int column) {
    const RECT& r = item.rect;
    // A separator paints no background of its own and relies on userDrawPopup having filled the
    // client area.
    if (item.flags & MF_SEPARATOR) {
        int y = (r.top + r.bottom) / 2;
        paintFill(dc, RECT{r.left, (INT)y, r.right, (INT)(y + 1)}, COLOR_MENUTEXT);
        return;
    }
    paintFill(dc, r, hilite ? COLOR_HIGHLIGHT : COLOR_MENU);
    COLORREF colour = itemColour(item, hilite);
    std::string label, hint;
    bool right = false;
    userSplitMenuText(item.text, &label, &hint, &right);
    paintPrefixedText(dc, r.left + kLeftMargin, r.top + (kItemHeight - 16) / 2, label, colour);
    if (!hint.empty()) drawHint(dc, r, hint, right, column, colour);
    if (item.flags & MF_CHECKED) drawCheck(dc, RECT{r.left, r.top, (INT)(r.left + kLeftMargin), r.bottom}, colour);
    if (item.flags & MF_POPUP)
        paintArrow(dc, RECT{(INT)(r.right - kRightMargin), r.top, r.right, r.bottom}, ARROW_RIGHT, colour);
}

// The box is painted before the menu is looked up, so a popup whose menu has been destroyed still
// shows an empty frame.
void userDrawPopup(HDC dc, HMENU menu, int hilite, const RECT& client) {
    paintFill(dc, client, COLOR_MENU);
    paintFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
    UserMenu* m = userMenu(menu);
    if (!m) return;
    int column = hintColumn(dc, m);
    for (size_t i = 0; i < m->items.size(); i++) drawItem(dc, m->items[i], (int)i == hilite, column);
}

int userPopupHit(HMENU menu, POINT client) {
    UserMenu* m = userMenu(menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); i++) {
        const RECT& r = m->items[i].rect;
        // A separator gives -1 just like a point outside the items, so callers cannot highlight or
        // choose it.
        if (PtInRect(&r, client)) return (m->items[i].flags & MF_SEPARATOR) ? -1 : (int)i;
    }
    return -1;
}

// ---- The popup window --------------------------------------------------------------------------

static void paintPopup(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HMENU menu(GetWindowWord(hwnd, POPUP_EXTRA_MENU));
    userDrawPopup(dc, menu, (INT)GetWindowWord(hwnd, POPUP_EXTRA_HILITE), client);
    EndPaint(hwnd, &ps);
}

static LRESULT popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paintPopup(hwnd); return 0;
    // Claims the background is erased: painting fills the whole client area anyway, and erasing
    // first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the owner stays active
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

void userRegisterMenuClass(void) {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = popupProc;
    wc.cbWndExtra = POPUP_EXTRA_BYTES;
    wc.lpszClassName = kUserMenuClass;
    RegisterClass(&wc);
}

// Opens a popup window for `menu` with its top left at `screen`, kept on the
// screen; returns the window.
HWND userOpenPopup(HMENU menu, HWND owner, POINT screen) {
    SIZE size = userLayoutPopup(menu);
    int right = GetSystemMetrics(SM_CXSCREEN), bottom = GetSystemMetrics(SM_CYSCREEN);
    // Moves the popup left until it fits, but never past the left edge: on a screen 640 wide, a
    // popup of 150 asked for at 600 opens at 490.
    int x = std::max(0, std::min<int>(screen.x, right - size.cx));
    int y = screen.y + size.cy > bottom ? std::max(0, bottom - size.cy) : screen.y;
    HWND hwnd = CreateWindowEx(0, kUserMenuClass, "", WS_POPUP, (INT)x, (INT)y, size.cx, size.cy, owner, HMENU(),
                               HINSTANCE(), nullptr);
    if (!hwnd) return HWND();
    // Both words must be set before the window is shown, because UpdateWindow paints from them at
    // once.
    SetWindowWord(hwnd, POPUP_EXTRA_MENU, menu.value());
    SetWindowWord(hwnd, POPUP_EXTRA_HILITE, (WORD)-1);
    // Shows the window without activating it, so the owner keeps the activation.
    ShowWindow(hwnd, SW_SHOWNA);
    UpdateWindow(hwnd);
    return hwnd;
}

void userSetPopupHilite(HWND popup, int hilite) {
    if ((INT)GetWindowWord(popup, POPUP_EXTRA_HILITE) == hilite) return;
    // Stored before drawing, so a later WM_PAINT shows the same item highlighted.
    SetWindowWord(popup, POPUP_EXTRA_HILITE, (WORD)hilite);
    HDC dc = GetDC(popup);
    RECT client;
    GetClientRect(popup, &client);
    userDrawPopup(dc, HMENU(GetWindowWord(popup, POPUP_EXTRA_MENU)), hilite, client);
    ReleaseDC(popup, dc);
}

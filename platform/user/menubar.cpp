// The menu bar: items laid out in lines that wrap when the window is narrow,
// drawn white with black text, the selected item in navy.
#include <algorithm>

#include "user/user_internal.h"

static const int kItemPadding = 8;  // each side of an item's text

static int itemWidth(HDC dc, const UserMenuItem& item) {
    std::string label, hint;
    userSplitMenuText(item.text, &label, &hint);
    return prefixedTextWidth(dc, label) + 2 * kItemPadding;
}

// Item rectangles are relative to the bar's top left. An item that does not
// fit the rest of a line starts the next one; one too wide for any line
// still gets a line of its own.
int userLayoutMenuBar(HMENU menu, HDC dc, int width) {
    UserMenu* m = userMenu(menu);
    if (!m) return 0;
    int x = 0, line = 0;
    for (UserMenuItem& item : m->items) {
        int w = (item.flags & MF_SEPARATOR) ? 0 : itemWidth(dc, item);
        bool breakHere = (item.flags & (MF_MENUBARBREAK | MF_MENUBREAK)) && x > 0;
        if (breakHere || (x > 0 && x + w > width)) {
            line++;
            x = 0;
        }
        item.rect = RECT{(INT)x, (INT)(line * USER_MENU_LINE), (INT)(x + w), (INT)((line + 1) * USER_MENU_LINE)};
        x += w;
    }
    return line + 1;
}

static COLORREF textColour(const UserMenuItem& item, bool hilite) {
    if (item.flags & (MF_GRAYED | MF_DISABLED)) return GetSysColor(COLOR_GRAYTEXT);
    return GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
}

static void drawItem(HDC dc, const UserMenuItem& item, const RECT& bar, bool hilite) {
    if (item.flags & MF_SEPARATOR) return;
    RECT r = item.rect;
    OffsetRect(&r, bar.left, bar.top);
    r.bottom = std::min(r.bottom, (INT)(bar.bottom - 1));
    if (hilite) paintFill(dc, r, COLOR_HIGHLIGHT);
    std::string label, hint;
    userSplitMenuText(item.text, &label, &hint);
    paintPrefixedText(dc, r.left + kItemPadding, r.top, label, textColour(item, hilite));
}

void userDrawMenuBar(UserWindow* w, HDC dc, const RECT& bar, int hilite) {
    UserMenu* m = userMenu(w->menu);
    if (!m) return;
    RECT body{bar.left, bar.top, bar.right, (INT)(bar.bottom - 1)};
    paintFill(dc, body, COLOR_MENU);
    paintFill(dc, RECT{bar.left, (INT)(bar.bottom - 1), bar.right, bar.bottom}, COLOR_WINDOWFRAME);
    for (size_t i = 0; i < m->items.size(); i++) drawItem(dc, m->items[i], bar, (int)i == hilite);
}

int userMenuBarHit(UserWindow* w, POINT p) {
    UserMenu* m = userMenu(w->menu);
    if (!m || !userHasMenuBar(w)) return -1;
    UserNcLayout l = userNcLayout(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    POINT q{(INT)(p.x - l.menuBar.left), (INT)(p.y - l.menuBar.top)};
    for (size_t i = 0; i < m->items.size(); i++) {
        const RECT& r = m->items[i].rect;
        if (!(m->items[i].flags & MF_SEPARATOR) && q.x >= r.left && q.x < r.right && q.y >= r.top && q.y < r.bottom)
            return (int)i;
    }
    return -1;
}

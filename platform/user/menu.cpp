// Menu objects: creating them and loading them from resources, items by
// command or position, their states.
#include <algorithm>
#include <cstring>

#include "user/user_internal.h"
#include "w16/resource.h"

// A bad template without MF_END stops here instead of running off its table.
static const int kMaxTemplateItems = 1024;
// Levels 0 to 8 are handled. The limit also ends a command search through a popup that was
// appended to itself, which would otherwise recurse forever.
static const int kMaxMenuDepth = 8;
// The state flags an item keeps. Others, such as MF_BYPOSITION, only steer the call and are masked
// off before storing.
static const UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK;

// Maps handles to heap-allocated menus. An entry must leave the table when its menu is deleted,
// since handles kept in items and windows are looked up here again on each use.
static HandleTable<UserMenu*, USER_HMENU_BASE, USER_HMENU_COUNT> menus;

UserMenu* userMenu(HMENU menu) {
    return menus.get(menu.value());
}

HMENU userCreateMenu(bool popup) {
    UserMenu* m = new UserMenu;
    WORD value = menus.add(m);
    // A zero handle means the table took no entry, so the menu is still ours to delete.
    if (!value) {
        delete m;
        return HMENU();
    }
    m->handle = HMENU(value);
    m->isPopup = popup;
    return m->handle;
}

HMENU CreateMenu(void) {
    return userCreateMenu(false);
}

HMENU CreatePopupMenu(void) {
    return userCreateMenu(true);
}

static void destroyTree(HMENU menu, int depth) {
    UserMenu* m = userMenu(menu);
    if (!m || depth > kMaxMenuDepth) return;
    // The handle is removed before the items are visited. A menu reached again through its own
    // submenus is then no longer found, and is not deleted twice.
    menus.remove(menu.value());
    for (UserMenuItem& item : m->items)
        if (item.flags & MF_POPUP) destroyTree(item.popup, depth + 1);
    delete m;
}

BOOL DestroyMenu(HMENU menu) {
    if (!userMenu(menu)) return FALSE;
    destroyTree(menu, 0);
    return TRUE;
}

// Works on a list of handles because removing entries while forEach walks the table would change
// it underneath. It does not descend into popups: each has its own entry and gets its own turn.
void userDestroyMenus(void) {
    std::vector<HMENU> all;
    menus.forEach([&](UserMenu* m) { all.push_back(m->handle); });
    for (HMENU h : all)
        if (UserMenu* m = userMenu(h)) {
            menus.remove(h.value());
            delete m;
        }
}

// ---- Items ------------------------------------------------------------------------------

static UserMenuItem* findByCommand(UserMenu* m, UINT id, UserMenu** holder, int* index, int depth) {
    if (!m || depth > kMaxMenuDepth) return nullptr;
    for (size_t i = 0; i < m->items.size(); i++) {
        UserMenuItem& item = m->items[i];
        // A popup item is searched but never matches itself, as it has a handle in place of a
        // command. The search goes depth first in item order, so the first of two equal ids wins.
        if (item.flags & MF_POPUP) {
            if (UserMenuItem* found = findByCommand(userMenu(item.popup), id, holder, index, depth + 1)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            // `holder` is the menu that really contains the item, perhaps a submenu of the one
            // asked about; `index` counts within it.
            if (holder) *holder = m;
            if (index) *index = (int)i;
            return &item;
        }
    }
    return nullptr;
}

// By position only this menu is looked at, by command its submenus as well. The result points into
// the holder's item vector, so inserting or erasing items there makes it invalid.
UserMenuItem* userFindMenuItem(HMENU menu, UINT item, UINT flags, UserMenu** holder, int* index) {
    UserMenu* m = userMenu(menu);
    if (!m) return nullptr;
    if (!(flags & MF_BYPOSITION)) return findByCommand(m, item, holder, index, 0);
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = m;
    if (index) *index = (int)item;
    return &m->items[item];
}

// Fills an item that is not yet in any menu, so a failure leaves the menus' item lists as they
// were.
static bool fillItem(UserMenuItem& item, UINT flags, UINT id, LPCSTR text) {
    item.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        // For a popup `id` carries the submenu's handle. That menu may have come from CreateMenu,
        // so it is marked as a popup here.
        item.popup = HMENU(id);
        if (!userMenu(item.popup)) return false;
        userMenu(item.popup)->isPopup = true;
    } else {
        item.id = id;
    }
    // A null text becomes an empty string, and a separator ignores its text.
    if (!(flags & MF_SEPARATOR)) item.text = text ? text : "";
    return true;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
    UserMenu* m = userMenu(menu);
    UserMenuItem item;
    if (!m || !fillItem(item, flags, id, text)) return FALSE;
    m->items.push_back(item);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text) {
    UserMenu* holder = nullptr;
    int index = 0;
    UserMenuItem item;
    if (!userMenu(menu) || !fillItem(item, flags, id, text)) return FALSE;
    // If the position or command is not found, the item goes to the end of `menu` itself.
    if (!userFindMenuItem(menu, position, flags, &holder, &index)) return AppendMenu(menu, flags, id, text);
    // The new item takes the found one's place in its own menu: inserting at index 2 moves the old
    // item 2 to 3.
    holder->items.insert(holder->items.begin() + index, item);
    return TRUE;
}

// The whole item is replaced, states included, so the flags passed must repeat those that should
// stay. It is built separately first, and a bad popup handle leaves the old one untouched.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text) {
    UserMenuItem* found = userFindMenuItem(menu, position, flags, nullptr, nullptr);
    UserMenuItem item;
    if (!found || !fillItem(item, flags, id, text)) return FALSE;
    *found = item;
    return TRUE;
}

static BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroy) {
    UserMenu* holder = nullptr;
    int index = 0;
    UserMenuItem* found = userFindMenuItem(menu, position, flags, &holder, &index);
    if (!found) return FALSE;
    // The popup's handle is copied out first, as `found` is no longer valid after the erase.
    // RemoveMenu leaves that popup alive for the caller, DeleteMenu destroys it with its submenus.
    HMENU popup = (found->flags & MF_POPUP) ? found->popup : HMENU();
    holder->items.erase(holder->items.begin() + index);
    if (destroy && popup) DestroyMenu(popup);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return removeItem(menu, position, flags, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return removeItem(menu, position, flags, false);
}

HMENU GetSubMenu(HMENU menu, INT position) {
    UserMenu* m = userMenu(menu);
    if (!m || position < 0 || (size_t)position >= m->items.size()) return HMENU();
    const UserMenuItem& item = m->items[(size_t)position];
    // The handle is looked up again because the submenu may have been destroyed while the item
    // still names it.
    return (item.flags & MF_POPUP) && userMenu(item.popup) ? item.popup : HMENU();
}

INT GetMenuItemCount(HMENU menu) {
    UserMenu* m = userMenu(menu);
    return m ? (INT)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, INT position) {
    UserMenu* m = userMenu(menu);
    if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
    const UserMenuItem& item = m->items[(size_t)position];
    // A popup item has no command id, so it gives the same -1 as a position out of range.
    return (item.flags & MF_POPUP) ? (UINT)-1 : item.id;
}

// A popup's state carries its item count in the high byte.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    UserMenuItem* found = userFindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!found) return (UINT)-1;
    UINT state = found->flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
    // Only the low byte of the flags is kept, to make room for the count, which stops at 255. A
    // plain popup with 3 items gives 0x0310: MF_POPUP is 0x10 and the count 3 sits above it.
    if (UserMenu* sub = (found->flags & MF_POPUP) ? userMenu(found->popup) : nullptr)
        state = (UINT)((state & 0xFF) | (std::min<size_t>(255, sub->items.size()) << 8));
    return state;
}

INT GetMenuString(HMENU menu, UINT item, LPSTR buffer, INT size, UINT flags) {
    UserMenuItem* found = userFindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!found || !buffer || size <= 0) return 0;
    // `size` includes the terminator: with size 5, "&Open" is cut to "&Ope" and 4 is returned. The
    // text still has its '&' and its hint.
    size_t n = std::min(found->text.size(), (size_t)(size - 1));
    memcpy(buffer, found->text.data(), n);
    buffer[n] = 0;
    return (INT)n;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    UserMenuItem* found = userFindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!found) return -1;
    UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones are set, so flags with neither of them enable the
    // item again. The return value holds the two old bits, or -1 if there is no such item.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return (BOOL)previous;
}

BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    UserMenuItem* found = userFindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!found) return -1;
    UINT previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return (BOOL)previous;
}

// ---- Windows' menus -------------------------------------------------------------------------

HMENU GetMenu(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    if (!w || (w->style & WS_CHILD)) return HMENU();
    return userMenu(w->menu) ? w->menu : HMENU();
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    UserWindow* w = userWindow(hwnd);
    // A null menu is accepted and takes the bar away; a handle that names no menu is refused. The
    // previous menu is not destroyed.
    if (!w || (w->style & WS_CHILD) || (menu && !userMenu(menu))) return FALSE;
    w->menu = menu;
    userFrameChanged(w);
    return TRUE;
}

// The bar is drawn again only when asked: changes to its items wait for this.
void DrawMenuBar(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    if (!w || (w->style & WS_CHILD)) return;
    // Remembered before the layout runs, to tell whether the bar now wraps onto a different number
    // of lines. If so the frame has changed; otherwise repainting the non-client area is enough.
    int lines = w->menuLines;
    userLayoutClient(w);
    if (lines != w->menuLines)
        userFrameChanged(w);
    else
        userPaintNonClient(w);
}

// ---- Loading ------------------------------------------------------------------------------------

static bool parseLevel(const W16MenuItemTemplate* t, int& i, UserMenu* m, int depth) {
    if (depth > kMaxMenuDepth) return false;
    // The table is flat: a popup's items follow it directly, and `i` is shared by all levels so
    // the parent resumes after them. For File (popup), Open, Exit (MF_END), Help (MF_END), the
    // nested call takes Open and Exit and the outer one goes on with Help. Reaching the limit
    // without MF_END fails the load.
    while (i < kMaxTemplateItems) {
        const W16MenuItemTemplate& e = t[i++];
        UserMenuItem item;
        item.flags = e.flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
        item.id = e.id;
        // An entry with no text that is not a popup is a separator, even without the flag.
        if (!e.text && !(e.flags & MF_POPUP)) item.flags |= MF_SEPARATOR;
        if (e.text) item.text = e.text;
        if (e.flags & MF_POPUP) {
            item.popup = userCreateMenu(true);
            UserMenu* sub = userMenu(item.popup);
            if (!sub || !parseLevel(t, i, sub, depth + 1)) return false;
        }
        // Added only when its submenu is complete. MF_END is tested after that, since on a popup
        // entry it ends this level and its children still have to be read.
        m->items.push_back(item);
        if (e.flags & MF_END) return true;
    }
    return false;
}

HMENU userLoadMenuTemplate(HINSTANCE instance, LPCSTR name) {
    const W16MenuItemTemplate* t = W16FindMenuResource(instance, name);
    if (!t) return HMENU();
    HMENU menu = userCreateMenu(false);
    int i = 0;
    // When parsing fails, the partly built menu is destroyed and the caller gets a null handle.
    if (!menu || !parseLevel(t, i, userMenu(menu), 0)) {
        DestroyMenu(menu);
        return HMENU();
    }
    return menu;
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    return userLoadMenuTemplate(instance, name);
}

// Accelerator tables and TranslateAccelerator: a key becomes the command of
// a menu item, after the menus had their chance to gray it.
#include <algorithm>

#include "user/user_internal.h"
#include "w16/resource.h"

// Maps loaded accelerator tables to handles and turns matching key messages into commands.
// TranslateAccelerator takes the first entry that matches, and runAccelerator looks for its
// command in the system menu, then in the window's menu. sendCommand announces the menu before it
// sends the command, so handlers run in between and may change the item or destroy the window. The
// handle entries last until userResetAccelerators deletes them.
struct UserAccel {
    const W16NamedAccelerators* table;
};

static HandleTable<UserAccel*, USER_HACCEL_BASE, USER_SMALL_COUNT> accels;

// One handle per resource, however often it is loaded.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    const W16NamedAccelerators* table = W16FindAcceleratorResource(instance, name);
    if (!table) return HACCEL();
    WORD found = 0;
    // Searches the handle range for an entry with the same table; the test on found ends the loop
    // at the first hit.
    for (WORD v = USER_HACCEL_BASE; v < USER_HACCEL_BASE + USER_SMALL_COUNT && !found; v++)
        if (UserAccel* a = accels.get(v)) found = a->table == table ? v : 0;
    if (found) return HACCEL(found);
    return HACCEL(accels.add(new UserAccel{table}));
}

void userResetAccelerators(void) {
    for (WORD v = USER_HACCEL_BASE; v < USER_HACCEL_BASE + USER_SMALL_COUNT; v++) {
        delete accels.get(v);
        accels.remove(v);
    }
}

static bool isKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP;
}

static bool isCharMessage(UINT m) {
    return m == WM_CHAR || m == WM_SYSCHAR;
}

static bool down(int vk) {
    return GetKeyState((INT)vk) < 0;
}

static bool matches(const W16AccelEntry& e, const MSG* msg) {
    // Bit 29 of a key message's lParam is set while Alt is held; the key state covers messages
    // that lack it.
    bool alt = (msg->lParam & (1L << 29)) || down(VK_MENU);
    if (e.fVirt & FVIRTKEY) {
        if (!isKeyMessage(msg->message) || e.key != msg->wParam) return false;
        // Modifiers must match exactly: an entry for Ctrl+S without FSHIFT does not fire on
        // Ctrl+Shift+S.
        return ((e.fVirt & FSHIFT) != 0) == down(VK_SHIFT) && ((e.fVirt & FCONTROL) != 0) == down(VK_CONTROL) &&
               ((e.fVirt & FALT) != 0) == alt;
    }
    if (!isCharMessage(msg->message) || e.key != msg->wParam) return false;
    return ((e.fVirt & FALT) != 0) == alt;
}

// The position of `sub` in the menu that holds it.
static int positionIn(HMENU parent, HMENU sub, HMENU* holder, int depth) {
    UserMenu* m = userMenu(parent);
    // The depth limit ends the recursion even if a popup contains itself.
    if (!m || depth > 8) return -1;
    for (size_t i = 0; i < m->items.size(); i++) {
        const UserMenuItem& item = m->items[i];
        if (!(item.flags & MF_POPUP)) continue;
        if (item.popup == sub) {
            *holder = parent;
            return (int)i;
        }
        int found = positionIn(item.popup, sub, holder, depth + 1);
        if (found >= 0) return found;
    }
    return -1;
}

// The menus are told first, so they can gray the item; a grayed or disabled
// item sends nothing (the key is eaten all the same).
static void sendCommand(UserWindow* w, HMENU menu, UINT cmd, bool system) {
    UserMenu* holder = nullptr;
    int index = 0;
    if (!userFindMenuItem(menu, cmd, MF_BYCOMMAND, &holder, &index)) return;
    userSend(w, WM_INITMENU, menu.value(), 0);
    // An item directly in the top menu has no popup to announce. The dead flag is tested because
    // the WM_INITMENU handler may have destroyed the window.
    if (holder && holder->handle != menu && !w->dead) {
        HMENU parent = menu;
        int pos = system ? 0 : positionIn(menu, holder->handle, &parent, 0);
        userSend(w, WM_INITMENUPOPUP, holder->handle.value(), MAKELPARAM((WORD)std::max(0, pos), system ? 1 : 0));
    }
    if (w->dead) return;
    // Read after the init messages, since their handlers may just have grayed or enabled the item.
    UINT state = GetMenuState(menu, cmd, MF_BYCOMMAND);
    if (state == (UINT)-1 || (state & (MF_GRAYED | MF_DISABLED))) return;
    if (!system && (w->style & WS_MINIMIZE)) return;
    if (system)
        userSend(w, WM_SYSCOMMAND, cmd, 0);
    else
        userSend(w, WM_COMMAND, cmd, MAKELPARAM(0, 1));
}

static void runAccelerator(UserWindow* w, UINT cmd) {
    // The command is dropped while the window is disabled or the mouse is captured, yet
    // TranslateAccelerator still returns 1.
    if ((w->style & WS_DISABLED) || GetCapture()) return;
    HMENU sys = userMenu(w->sysMenu) ? w->sysMenu : userDefaultSystemMenu();
    if ((w->style & WS_SYSMENU) && userFindMenuItem(sys, cmd, MF_BYCOMMAND, nullptr, nullptr)) {
        sendCommand(w, sys, cmd, true);
        return;
    }
    HMENU menu = GetMenu(w->hwnd);
    if (menu && userFindMenuItem(menu, cmd, MF_BYCOMMAND, nullptr, nullptr)) {
        sendCommand(w, menu, cmd, false);
        return;
    }
    userSend(w, WM_COMMAND, cmd, MAKELPARAM(0, 1));  // in no menu: sent as it is
}

INT TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
    UserWindow* w = userWindow(hwnd);
    UserAccel* a = accels.get(accel.value());
    if (!w || !a || !msg) return 0;
    if (!isKeyMessage(msg->message) && !isCharMessage(msg->message)) return 0;
    for (WORD i = 0; i < a->table->count; i++) {
        const W16AccelEntry& e = a->table->entries[i];
        if (!matches(e, msg)) continue;
        // The release of an accelerator key is swallowed without a second command.
        if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) return 1;
        // Held across the sends because sendCommand still reads the window after its handlers have
        // run.
        userLock(w);
        runAccelerator(w, e.cmd);
        userUnlock(w);
        return 1;
    }
    return 0;
}

// The system menu: one shared standard menu, and a window's own copy once
// the program asks for it to change it.
#include "user/user_internal.h"
#include "w16/sjis.h"

// Builds system menus from one fixed table and answers queries about their items. Windows without
// a copy of their own share one menu, built on first use. GetSystemMenu gives a window its private
// copy, which userSystemMenuState then reads in preference to the shared one.
struct SysItem {
    UINT id;  // 0: separator
    LPCSTR text;
};

#define SYS_ITEM_COUNT 9
static const SysItem sysItems[SYS_ITEM_COUNT] = {
    {SC_RESTORE, SJ("元のサイズに戻す(&R)")},
    {SC_MOVE, SJ("移動(&M)")},
    {SC_SIZE, SJ("サイズ変更(&S)")},
    {SC_MINIMIZE, SJ("アイコン化(&N)")},
    {SC_MAXIMIZE, SJ("最大化(&X)")},
    {0, nullptr},
    {SC_CLOSE, SJ("閉じる(&C)\tAlt+F4")},
    {0, nullptr},
    {SC_TASKLIST, SJ("タスク リスト(&W)...\tCtrl+Esc")},
};
static_assert(sizeof(sysItems) / sizeof(sysItems[0]) == SYS_ITEM_COUNT, "system menu items");

static HMENU standard;

static HMENU buildSystemMenu(void) {
    HMENU menu = userCreateMenu(true);
    UserMenu* m = userMenu(menu);
    if (!m) return HMENU();
    m->isSystem = true;
    for (const SysItem& item : sysItems) {
        if (item.id)
            AppendMenu(menu, MF_STRING, item.id, item.text);
        else
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    }
    return menu;
}

HMENU userDefaultSystemMenu(void) {
    // Testing the handle through userMenu covers both first use and a menu destroyed since.
    if (!userMenu(standard)) standard = buildSystemMenu();
    return standard;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    UserWindow* w = userWindow(hwnd);
    if (!w || (w->style & WS_CHILD)) return HMENU();
    // Reverting discards the private copy and returns a null handle, so later state queries fall
    // back to the shared menu.
    if (revert) {
        if (w->sysMenu) DestroyMenu(w->sysMenu);
        w->sysMenu = HMENU();
        return HMENU();
    }
    if (!userMenu(w->sysMenu)) w->sysMenu = buildSystemMenu();
    return w->sysMenu;
}

UINT userSystemMenuState(UserWindow* w, UINT command) {
    HMENU menu = w && userMenu(w->sysMenu) ? w->sysMenu : userDefaultSystemMenu();
    return GetMenuState(menu, command, MF_BYCOMMAND);
}

// Forgets the handle without destroying the menu; the next userDefaultSystemMenu call builds
// another.
void userResetSystemMenu(void) {
    standard = HMENU();
}

// Menu tracking: the modal loop that runs while the menu bar or a popup is
// in use, by mouse or keyboard. The chosen command is posted to the owner
// once every popup is closed.
#include <algorithm>

#include "host/host.h"
#include "user/user_internal.h"

// Runs a menu from the first press or key until a command is chosen or the menu is dismissed. A
// stack of levels holds the bar, if there is one, at index 0 and then the open popups, the last
// being the deepest. Host events go through handle() to the mouse and key functions, which move
// highlights and push or pop levels, and set `done` to end the loop. The owner gets messages along
// the way and may destroy its window or menus in answer, so handles are looked up again after such
// calls. finish() closes what is open and then posts the choice.
struct Level {
    HMENU menu;
    HWND window;  // the popup's window; none for the bar
    int hilite = -1;
};

// Lives on the stack of the function that starts tracking. While the loop runs `levels` is never
// empty, which is why the handlers can take size() - 1 as the deepest level.
struct Tracker {
    HWND owner;
    bool hasBar = false;
    std::vector<Level> levels;  // the bar (when there is one), then open popups
    bool done = false;
    // Kept apart from `done`, which is also set when the menu is dismissed without a choice.
    bool chosen = false;
    bool systemCommand = false;
    UINT id = 0;
    bool dragging = false;  // a button has been held since the press
    POINT pointer{0, 0};    // where the mouse was last seen
};
// Set while a menu is in use. It keeps a second loop from starting and lets userMenuBarHilite
// answer when the bar is repainted during tracking.
static Tracker* tracking = nullptr;

int userMenuBarHilite(UserWindow* w) {
    if (!tracking || !tracking->hasBar || tracking->owner != w->hwnd) return -1;
    return tracking->levels[0].hilite;
}

// Null for an index of -1, for one past the end and for a menu that no longer exists.
static UserMenuItem* itemAt(const Level& l, int index) {
    UserMenu* m = userMenu(l.menu);
    if (!m || index < 0 || (size_t)index >= m->items.size()) return nullptr;
    return &m->items[(size_t)index];
}

// A missing item counts as off, so callers can pass itemAt's result without testing it.
static bool isOff(const UserMenuItem* item) {
    return !item || (item->flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

static bool isSystemMenu(HMENU menu) {
    UserMenu* m = userMenu(menu);
    return m && m->isSystem;
}

// ---- Drawing and notices -----------------------------------------------------------------

static void redrawBar(Tracker& t) {
    UserWindow* w = userWindow(t.owner);
    // Does nothing for a popup tracked on its own, which has no bar.
    if (!w || !t.hasBar) return;
    UserNcLayout l = userNcLayout(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    HDC dc = userGetDC(w, true, nullptr, false);
    if (!dc) return;
    userDrawMenuBar(w, dc, l.menuBar, t.levels[0].hilite);
    userReleaseDC(w, dc);
}

static void menuSelect(Tracker& t, const Level& l, int index) {
    UserMenuItem* item = itemAt(l, index);
    if (!item) return;
    bool popup = (item->flags & MF_POPUP) != 0;
    WORD flags = (WORD)((item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP)) | MF_HILITE |
                        (isSystemMenu(l.menu) ? MF_SYSMENU : 0));
    // A submenu is reported by its handle, a plain item by its command id. The flags travel in the
    // low word of lParam and the menu's handle in the high one.
    SendMessage(t.owner, WM_MENUSELECT, popup ? item->popup.value() : (WPARAM)item->id,
                MAKELPARAM(flags, l.menu.value()));
}

static void setHilite(Tracker& t, size_t level, int index) {
    Level& l = t.levels[level];
    // An unchanged highlight neither repaints nor sends WM_MENUSELECT again.
    if (l.hilite == index) return;
    l.hilite = index;
    if (l.window)
        userSetPopupHilite(l.window, index);
    else
        redrawBar(t);
    // Sent after the highlight is drawn. Clearing it with -1 sends nothing.
    if (index >= 0) menuSelect(t, l, index);
}

// `level` is the number of levels to keep: 1 leaves just the bar, 0 nothing. Windows go deepest
// first, so a submenu is gone before the popup it came from.
static void closeFrom(Tracker& t, size_t level) {
    while (t.levels.size() > level) {
        if (t.levels.back().window) DestroyWindow(t.levels.back().window);
        t.levels.pop_back();
    }
}

// ---- Opening popups --------------------------------------------------------------------------

static POINT barItemCorner(Tracker& t, const UserMenuItem& item) {
    UserWindow* w = userWindow(t.owner);
    UserNcLayout l = userNcLayout(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
    POINT o = userScreenOrigin(w);
    return POINT{(INT)(o.x + l.menuBar.left + item.rect.left), (INT)(o.y + l.menuBar.top + item.rect.bottom)};
}

// A submenu opens at the item's top right. Item rectangles are relative to the popup's window, so
// adding the window's corner gives screen coordinates.
static POINT popupItemCorner(const Level& l, const UserMenuItem& item) {
    RECT wr;
    GetWindowRect(l.window, &wr);
    return POINT{(INT)(wr.left + item.rect.right), (INT)(wr.top + item.rect.top)};
}

static int firstSelectable(HMENU menu, int from, int step) {
    UserMenu* m = userMenu(menu);
    if (!m || m->items.empty()) return -1;
    int n = (int)m->items.size();
    // Tries each item once, wrapping at both ends. With 5 items, from = -1 starts at item 4 and
    // from = 5 at item 0. Grayed items do count, only separators are passed over; a menu of
    // nothing but separators gives -1.
    for (int k = 0, i = from; k < n; k++, i = (i + step + n) % n)
        if (!(m->items[(size_t)((i + n) % n)].flags & MF_SEPARATOR)) return (i + n) % n;
    return -1;
}

static bool openPopup(Tracker& t, HMENU popup, POINT corner, int position, bool selectFirst) {
    // Sent before the popup is measured, so the owner can still change its items. Owner and menu
    // are checked afterwards because the handler may have destroyed either.
    SendMessage(t.owner, WM_INITMENUPOPUP, popup.value(), MAKELPARAM((WORD)position, isSystemMenu(popup) ? 1 : 0));
    if (!userWindow(t.owner) || !userMenu(popup)) return false;
    HWND window = userOpenPopup(popup, t.owner, corner);
    if (!window) return false;
    // The push may move the vector's storage, so a Level reference taken before this call must not
    // be used after it.
    t.levels.push_back(Level{popup, window, -1});
    if (selectFirst) setHilite(t, t.levels.size() - 1, firstSelectable(popup, 0, 1));
    return true;
}

// Opens the submenu of the item selected at `level` (a grayed one stays shut).
static bool openSubmenu(Tracker& t, size_t level, bool selectFirst) {
    // Deeper popups go first, so that the new one is stacked directly above `level`.
    closeFrom(t, level + 1);
    Level& l = t.levels[level];
    UserMenuItem* item = itemAt(l, l.hilite);
    if (!item || !(item->flags & MF_POPUP) || isOff(item)) return false;
    // Worked out before openPopup, while `l` and `item` are still valid.
    POINT corner = l.window ? popupItemCorner(l, *item) : barItemCorner(t, *item);
    return openPopup(t, item->popup, corner, l.hilite, selectFirst);
}

static void choose(Tracker& t, size_t level, int index) {
    UserMenuItem* item = itemAt(t.levels[level], index);
    // Choosing a grayed item or a separator does nothing, and the menu stays open.
    if (isOff(item)) return;
    setHilite(t, level, index);
    if (item->flags & MF_POPUP) {
        openSubmenu(t, level, true);
        return;
    }
    // The id and the kind of menu are noted here but sent only by finish(), after the popups are
    // closed.
    t.chosen = t.done = true;
    t.id = item->id;
    t.systemCommand = isSystemMenu(t.levels[level].menu);
}

// ---- Where the mouse is ------------------------------------------------------------------------

static int levelAt(Tracker& t, POINT screen, int* index) {
    // Goes from the deepest popup outwards, because later ones lie over earlier ones and the bar.
    // `index` can still be -1 when a level is hit but no item in it.
    for (size_t i = t.levels.size(); i-- > 0;) {
        Level& l = t.levels[i];
        if (l.window) {
            RECT wr;
            GetWindowRect(l.window, &wr);
            if (!PtInRect(&wr, screen)) continue;
            *index = userPopupHit(l.menu, POINT{(INT)(screen.x - wr.left), (INT)(screen.y - wr.top)});
            return (int)i;
        }
        UserWindow* w = userWindow(t.owner);
        POINT o = userScreenOrigin(w);
        POINT p{(INT)(screen.x - o.x), (INT)(screen.y - o.y)};
        UserNcLayout nl = userNcLayout(w, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top);
        if (!PtInRect(&nl.menuBar, p)) continue;
        *index = userMenuBarHit(w, p);
        return (int)i;
    }
    return -1;
}

static void mouseMove(Tracker& t, POINT screen) {
    int index = -1;
    int level = levelAt(t, screen, &index);
    if (level < 0) {
        // Off the menus, only the deepest popup loses its highlight. The bar keeps its own, which
        // still marks the open title.
        size_t last = t.levels.size() - 1;
        if (t.levels[last].window) setHilite(t, last, -1);
        return;
    }
    size_t l = (size_t)level;
    if (!t.levels[l].window) {
        // Moving along the bar opens popups only if one was already open or a button is held;
        // otherwise just the highlight follows. It is read before closeFrom changes the number of
        // levels.
        bool open = t.levels.size() > 1 || t.dragging;
        if (index < 0 || index == t.levels[l].hilite) return;
        closeFrom(t, 1);
        setHilite(t, 0, index);
        if (open) openSubmenu(t, 0, false);
        return;
    }
    // Returning from a submenu to the item that opened it changes nothing, so the submenu stays
    // open.
    if (index == t.levels[l].hilite) return;
    closeFrom(t, l + 1);
    setHilite(t, l, index);
    openSubmenu(t, l, false);
}

static void mouseDown(Tracker& t, POINT screen) {
    int index = -1;
    int level = levelAt(t, screen, &index);
    // A press outside all the menus ends tracking without a choice.
    if (level < 0) {
        t.done = true;
        return;
    }
    t.dragging = true;
    size_t l = (size_t)level;
    // A press in a popup only highlights; the choice is made when the button is released.
    if (t.levels[l].window) {
        setHilite(t, l, index);
        return;
    }
    if (index < 0) return;
    if (index == t.levels[0].hilite && t.levels.size() > 1) {
        t.done = true;  // a second press on the open title closes the menu
        return;
    }
    closeFrom(t, 1);
    setHilite(t, 0, index);
    openSubmenu(t, 0, false);
}

static void mouseUp(Tracker& t, POINT screen) {
    int index = -1;
    int level = levelAt(t, screen, &index);
    bool wasDragging = t.dragging;
    t.dragging = false;
    // A release outside ends tracking only if a press was seen in this loop. The release of a
    // button that was already down when a popup opened on its own therefore does not close it.
    if (level < 0) {
        if (wasDragging) t.done = true;
        return;
    }
    // A release on a bar title leaves its popup open, so both click and click, and press, drag and
    // release work. Separators are skipped because their index is -1.
    if (t.levels[(size_t)level].window && index >= 0) choose(t, (size_t)level, index);
}

// ---- Keys ----------------------------------------------------------------------------------------

static void moveOnBar(Tracker& t, int step) {
    // Read before closing, so that an open menu stays open on the next title while a bare
    // highlight merely moves.
    bool wasOpen = t.levels.size() > 1;
    closeFrom(t, 1);
    // May step past either end and wraps: from the last of 4 titles, 3 + 1 = 4 leads back to title
    // 0.
    int next = firstSelectable(t.levels[0].menu, t.levels[0].hilite + step, step);
    setHilite(t, 0, next);
    if (wasOpen) openSubmenu(t, 0, true);
}

// `key` has to be upper case: keyDown passes letters that way and startBar converts them. If two
// items share a mnemonic, the first is taken.
static int findMnemonic(const Level& l, BYTE key) {
    UserMenu* m = userMenu(l.menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); i++)
        if (!(m->items[i].flags & MF_SEPARATOR) && userMenuMnemonic(m->items[i].text) == key) return (int)i;
    return -1;
}

static void mnemonic(Tracker& t, BYTE key) {
    // Only the deepest open level is searched, so a letter never reaches a title behind an open
    // popup.
    size_t last = t.levels.size() - 1;
    int index = findMnemonic(t.levels[last], key);
    if (index < 0) {
        MessageBeep(0);
        return;
    }
    if (!t.levels[last].window) {
        closeFrom(t, 1);
        setHilite(t, 0, index);
        UserMenuItem* item = itemAt(t.levels[0], index);
        // A bar item without a submenu is a command and is chosen right away.
        if (item && !(item->flags & MF_POPUP))
            choose(t, 0, index);
        else
            openSubmenu(t, 0, true);
        return;
    }
    choose(t, last, index);
}

static void escape(Tracker& t) {
    size_t last = t.levels.size() - 1;
    // Each Escape closes one level. With a bar, the first popup closes back to the highlighted
    // title and the next Escape ends tracking; a popup tracked on its own ends at once.
    if (last == 0) {
        t.done = true;
        return;
    }
    closeFrom(t, last);
}

static void enter(Tracker& t) {
    size_t last = t.levels.size() - 1;
    Level& l = t.levels[last];
    if (l.hilite < 0) return;
    choose(t, last, l.hilite);
}

static void upDown(Tracker& t, int step) {
    size_t last = t.levels.size() - 1;
    // On the bar, Up and Down both open the highlighted title's popup with its first item
    // selected.
    if (!t.levels[last].window) {
        openSubmenu(t, 0, true);
        return;
    }
    Level& l = t.levels[last];
    // With nothing highlighted, Down starts at item 0 and Up at -1, which firstSelectable wraps to
    // the last item.
    int from = l.hilite < 0 ? (step > 0 ? 0 : -1) : l.hilite + step;
    setHilite(t, last, firstSelectable(l.menu, from, step));
}

static void keyDown(Tracker& t, int vk) {
    size_t last = t.levels.size() - 1;
    switch (vk) {
    case VK_ESCAPE: escape(t); break;
    case VK_MENU:
    case VK_F10: t.done = true; break;
    case VK_LEFT:
        // Left closes a popup only if another popup lies beneath it: with a bar that is level 2 or
        // deeper, without one level 1. In a title's own popup it moves to the previous title
        // instead.
        if (last >= 2 || (!t.hasBar && last >= 1))
            closeFrom(t, last);
        else if (t.hasBar)
            moveOnBar(t, -1);
        break;
    case VK_RIGHT:
        // A submenu under the highlight is opened first. If there is none, or it is grayed, Right
        // goes on to the next title.
        if (last >= 1 && openSubmenu(t, last, true)) break;
        if (t.hasBar) moveOnBar(t, 1);
        break;
    case VK_UP: upDown(t, -1); break;
    case VK_DOWN: upDown(t, 1); break;
    case VK_RETURN: enter(t); break;
    default:
        if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) mnemonic(t, (BYTE)vk);
        break;
    }
}

// ---- The loop -------------------------------------------------------------------------------------

// A pointer that has not moved (the host reports it again when a popup
// shows under it) leaves the keyboard's selection alone.
static void pointerMoved(Tracker& t, POINT screen) {
    if (screen.x == t.pointer.x && screen.y == t.pointer.y) return;
    // Stored before the move is handled, so the same position reported again is ignored.
    t.pointer = screen;
    mouseMove(t, screen);
}

static void handle(Tracker& t, const HostEvent& e) {
    POINT screen = userEventScreenPoint(e);
    switch (e.kind) {
    case HostEvent::MouseMove: pointerMoved(t, screen); break;
    case HostEvent::MouseDown: mouseDown(t, screen); break;
    case HostEvent::MouseUp: mouseUp(t, screen); break;
    case HostEvent::KeyDown:
        if (!(e.repeat && (e.vk == VK_MENU || e.vk == VK_F10))) keyDown(t, e.vk);  // held, not pressed anew
        break;
    default: break;
    }
}

// The owner is checked before each event because a message sent by the last one may have destroyed
// it. `done` is tested first, so no further event is taken once tracking has ended.
static void run(Tracker& t) {
    HostEvent e;
    while (!t.done && userWindow(t.owner) && userNextTrackEvent(e)) handle(t, e);
}

static void finish(Tracker& t) {
    // Keeps the bar's level, since redrawBar still needs it to paint the bar without a highlight.
    closeFrom(t, t.hasBar ? 1 : 0);
    if (t.hasBar && !t.levels.empty()) {
        t.levels[0].hilite = -1;
        redrawBar(t);
    }
    // Cleared before the owner is told, so its handler can start a new menu without being refused.
    // It also must not outlive the Tracker it points to.
    tracking = nullptr;
    if (!userWindow(t.owner)) return;
    // Flags of 0xFFFF with a null menu tell the owner that the menu is closed.
    SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    // Posted, not sent, so the command is handled after this function has returned. Commands from
    // a system menu go out as WM_SYSCOMMAND.
    if (t.chosen) PostMessage(t.owner, t.systemCommand ? WM_SYSCOMMAND : WM_COMMAND, (WPARAM)t.id, 0);
}

static void startBar(Tracker& t, UserWindow* w, POINT screen, bool byMouse, BYTE key) {
    t.hasBar = true;
    // The bar's level must exist before mouseDown, mnemonic or setHilite runs, as they all use
    // levels[0].
    t.levels.push_back(Level{w->menu, HWND(), -1});
    if (byMouse) {
        POINT o = userScreenOrigin(w);
        int index = userMenuBarHit(w, POINT{(INT)(screen.x - o.x), (INT)(screen.y - o.y)});
        if (index < 0)
            t.done = true;
        else
            mouseDown(t, screen);
        return;
    }
    if (key) {
        // Letters are folded to upper case to match findMnemonic: 'f' is looked up as 'F'. When no
        // title matches, the highlight is still -1 and tracking ends at once.
        mnemonic(t, key >= 'a' && key <= 'z' ? (BYTE)(key - 'a' + 'A') : key);
        if (t.levels[0].hilite < 0) t.done = true;
        return;
    }
    // Started by key without a letter, the first title is highlighted but its popup stays shut.
    setHilite(t, 0, firstSelectable(w->menu, 0, 1));
}

static void startSystemMenu(Tracker& t, UserWindow* w) {
    HMENU sys = userMenu(w->sysMenu) ? w->sysMenu : userDefaultSystemMenu();
    // Without WS_SYSMENU openPopup is not reached. Either way a failure sets `done`, so run() does
    // not loop with no levels.
    if (!(w->style & WS_SYSMENU) || !openPopup(t, sys, userScreenOrigin(w), 0, true)) t.done = true;
}

void userTrackMenuBar(UserWindow* w, POINT screen, bool byMouse, BYTE key) {
    if (tracking || !w || (w->style & WS_CHILD)) return;
    // A space from the keyboard asks for the system menu, which also works for windows without a
    // menu bar.
    bool system = !byMouse && key == ' ';
    if (!system && !userHasMenuBar(w)) return;
    Tracker t;
    t.owner = w->hwnd;
    // Starts at the current position, so the first report of a mouse that has not moved does not
    // take the selection from the keyboard.
    t.pointer = userCursorScreen();
    tracking = &t;
    SendMessage(t.owner, WM_INITMENU,
                (system ? (userMenu(w->sysMenu) ? w->sysMenu : userDefaultSystemMenu()) : w->menu).value(), 0);
    // The WM_INITMENU handler may have destroyed the window, and `w` may only be used while it
    // exists. finish() runs in either case, so `tracking` is cleared.
    if (userWindow(t.owner)) {
        if (system)
            startSystemMenu(t, w);
        else
            startBar(t, w, screen, byMouse, key);
        run(t);
    }
    finish(t);
}

// FALSE means that tracking was refused: a menu is already in use, or the menu or owner does not
// exist. TRUE does not mean something was chosen; that reaches the owner as a posted command.
BOOL userTrackPopup(HMENU menu, HWND owner, POINT screen) {
    if (tracking || !userMenu(menu) || !userWindow(owner)) return FALSE;
    Tracker t;
    t.owner = owner;
    t.pointer = userCursorScreen();
    tracking = &t;
    SendMessage(owner, WM_INITMENU, menu.value(), 0);
    // Nothing is preselected, so the first item lights up only when the mouse or a key reaches it.
    if (userWindow(owner) && openPopup(t, menu, screen, 0, false)) run(t);
    finish(t);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, INT x, INT y, INT reserved, HWND hwnd, const RECT* rect) {
    (void)flags, (void)reserved, (void)rect;
    return userTrackPopup(menu, hwnd, POINT{x, y});
}

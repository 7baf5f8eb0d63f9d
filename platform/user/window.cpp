// Windows: the handle table, the window tree, creation and destruction.
#include <algorithm>

#include "host/host.h"
#include "user/user_internal.h"
#include "w16/kernel.h"

// newWindow enters a window here to get its handle, and freeWindow takes it out again. Code that
// keeps an HWND across a message looks it up again rather than keeping the pointer.
UserWindowTable userWindowTable;
// The session's windows; a new session starts with none.
static struct WindowState {
    std::vector<HWND> topLevels;  // z-order, top first
    int cascade = 0;              // default positions handed out
} windows;

UserWindow* userParent(UserWindow* w) {
    // This follows the parent link only. newWindow fills that link for child windows and records
    // an owner for the others, so climbing by parent stops at the top-level window.
    return w ? userWindow(w->parent) : nullptr;
}

UserWindow* userTopLevel(UserWindow* w) {
    while (w && (w->style & WS_CHILD) && userParent(w)) w = userParent(w);
    return w;
}

// A window counts as visible only if its ancestors are too. Owners are not looked at, and a null
// window yields true, so callers check for null themselves.
bool userIsVisible(UserWindow* w) {
    for (; w; w = userParent(w))
        if (!(w->style & WS_VISIBLE)) return false;
    return true;
}

bool userIsEnabledChain(UserWindow* w) {
    // One disabled ancestor is enough to make the whole branch below it count as disabled.
    for (; w; w = userParent(w))
        if (w->style & WS_DISABLED) return false;
    return true;
}

UserWindow* userWindowOfHost(uint32_t host) {
    // Zero stands for having no host window. Without this test it would match the first window
    // that was never given one.
    if (!host) return nullptr;
    for (HWND h : windows.topLevels) {
        UserWindow* w = userWindow(h);
        if (w && w->host == host) return w;
    }
    return nullptr;
}

static void appendTree(HWND hwnd, std::vector<HWND>& out) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return;
    // A parent comes before its children, and siblings follow in z-order, so the result is a
    // depth-first walk from the topmost window down.
    out.push_back(hwnd);
    for (HWND child : w->children) appendTree(child, out);
}

std::vector<HWND> userWindowsInOrder(void) {
    std::vector<HWND> out;
    for (HWND h : windows.topLevels) appendTree(h, out);
    return out;
}

// Looked at on every PeekMessage, so it walks the tree without copying it.
static bool treeNeedsPaint(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    // A hidden window ends the search of its branch, as nothing below it can be painted. Its
    // pending update stays recorded until it is shown.
    if (!w || !(w->style & WS_VISIBLE)) return false;
    if (w->hasUpdate || w->ncDirty) return true;
    for (HWND child : w->children)
        if (treeNeedsPaint(child)) return true;
    return false;
}

// True means that something may need painting and may be out of date; false is taken at its word.
// Code that creates paint work or makes a window visible must therefore set it.
bool userPaintMaybePending = true;

bool userAnyPaintPending(void) {
    if (!userPaintMaybePending) return false;
    for (HWND h : windows.topLevels)
        if (treeNeedsPaint(h)) return true;
    // A complete walk found nothing, so later calls return at once until the flag is set again.
    userPaintMaybePending = false;
    return false;
}

std::vector<HWND> userTopLevelWindows(void) {
    return windows.topLevels;
}

void userRaiseTopLevel(UserWindow* w) {
    auto it = std::find(windows.topLevels.begin(), windows.topLevels.end(), w->hwnd);
    // A window that is not in the top-level list is left alone, and the host is not told either.
    if (it == windows.topLevels.end()) return;
    windows.topLevels.erase(it);
    windows.topLevels.insert(windows.topLevels.begin(), w->hwnd);
    if (w->host && hostCurrent()) hostCurrent()->raiseWindow(w->host);
}

void userLock(UserWindow* w) {
    // A lock keeps the structure allocated, not the window alive. After sending a message under a
    // lock, the holder must test w->dead before going on.
    w->locks++;
}

void userUnlock(UserWindow* w) {
    // The structure is freed here if the window died while it was locked, so the caller must not
    // touch w afterwards unless it holds another lock.
    if (--w->locks == 0 && w->dead) delete w;
}

// ---- Creation ----------------------------------------------------------------------

// Overlapped windows without a position cascade down from the desktop's top left.
static void defaultPlacement(INT& x, INT& y, INT& width, INT& height) {
    HostRect desk = hostCurrent() ? hostCurrent()->desktopArea() : HostRect{0, 0, 1024, 768};
    if (x == CW_USEDEFAULT) {
        // Positions step by 24 and start over after eight: offsets run 0, 24, up to 168, and the
        // ninth window is back at 0. A defaulted x replaces the given y as well.
        int step = (windows.cascade++ % 8) * 24;
        x = (INT)(desk.x + step);
        y = (INT)(desk.y + step);
    }
    if (width == CW_USEDEFAULT) {
        // A defaulted width replaces the height too. On the 1024 by 768 desktop assumed without a
        // host this gives 768 by 576.
        width = (INT)(desk.width * 3 / 4);
        height = (INT)(desk.height * 3 / 4);
    }
}

static HMENU menuForWindow(UserClass* cls, DWORD style, HMENU given, HINSTANCE instance) {
    // For a child window the menu argument carries its id, so it must not be taken for a menu. For
    // the others a given menu wins over the one named by the class.
    if (style & WS_CHILD) return HMENU();
    if (given) return given;
    if (cls->menuName.empty()) return HMENU();
    return LoadMenu(instance, cls->wc.lpszMenuName);
}

static void linkWindow(UserWindow* w) {
    UserWindow* parent = userParent(w);
    if (parent)
        parent->children.push_back(w->hwnd);  // bottom of the z-order: tab order is creation order
    else
        windows.topLevels.insert(windows.topLevels.begin(), w->hwnd);
}

static void unlinkWindow(UserWindow* w) {
    std::vector<HWND>* list = &windows.topLevels;
    if (UserWindow* parent = userWindowTable.get(w->parent.value())) list = &parent->children;
    // A window without a living parent is taken from the top-level list. Erasing a handle that is
    // not in the list does no harm.
    list->erase(std::remove(list->begin(), list->end(), w->hwnd), list->end());
}

static void createHostWindow(UserWindow* w) {
    Host* host = hostCurrent();
    // A window can exist without a host. Code that talks to the host tests w->host for that
    // reason.
    if (!host) return;
    std::string title = userUtf8(w->text);
    UserWindow* owner = userWindow(w->owner);
    HostWindowDesc desc;
    desc.x = w->rect.left;
    desc.y = w->rect.top;
    // A window may have an empty rectangle, but the host is asked for at least one pixel each way.
    desc.width = std::max(1, w->rect.right - w->rect.left);
    desc.height = std::max(1, w->rect.bottom - w->rect.top);
    desc.titleUtf8 = title.c_str();
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared. A
    // popup with just a border still counts as a popup here.
    desc.popup = w->menuPopup || ((w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION);
    desc.dialog = (w->exStyle & WS_EX_DLGMODALFRAME) || ((w->style & WS_POPUP) && owner);
    desc.modal = desc.dialog && owner && (owner->style & WS_DISABLED);  // DialogBox disables it first
    desc.resizable = (w->style & WS_THICKFRAME) != 0;
    desc.owner = owner ? owner->host : 0;
    w->host = host->createWindow(desc);
    // A host that shows no pixels shows no icon either: it is not drawn for it.
    uint32_t argb[32 * 32];
    if (w->host && w->cls->wc.hIcon && host->showsPixels() && userIconArgb(w->cls->wc.hIcon, argb))
        host->setIcon(w->host, argb);
}

static UserWindow* newWindow(UserClass* cls, DWORD exStyle, DWORD style, HWND parent) {
    UserWindow* w = new UserWindow;
    WORD value = userWindowTable.add(w);
    // When the table gives no handle the window is dropped before the class count is raised, so
    // there is nothing else to undo.
    if (!value) {
        delete w;
        return nullptr;
    }
    w->hwnd = HWND(value);
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    w->style = style & ~WS_VISIBLE;  // shown once creation has finished
    w->exStyle = exStyle;
    w->extra.assign((size_t)cls->wc.cbWndExtra, 0);
    if (style & WS_CHILD) {
        w->parent = parent;
    } else if (UserWindow* o = userTopLevel(userWindow(parent))) {
        // An owner is always recorded as a top-level window: if a dialog names a button as its
        // parent, the window holding that button becomes the owner.
        w->owner = o->hwnd;
    }
    w->menuPopup = cls->name == kUserMenuClass;
    userInitScrollBars(w);
    // freeWindow lowers this count again, so it follows the windows that still use the class.
    cls->windows++;
    return w;
}

// A top-level window asked for larger than the screen gets the largest
// size it may have, so its surface is never built larger.
static void placeWindow(UserWindow* w, INT x, INT y, INT width, INT height) {
    if (w->style & WS_CHILD) {
        if (x == CW_USEDEFAULT) x = y = 0;
        if (width == CW_USEDEFAULT) width = height = 0;
    } else {
        defaultPlacement(x, y, width, height);
        // Working out the limit can send WM_GETMINMAXINFO, and its handler may destroy the window.
        // The caller therefore holds a lock and checks w->dead afterwards.
        userLimitSize(w, &width, &height);
    }
    // Negative sizes become zero, so right and bottom never lie before left and top.
    w->rect = RECT{x, y, (INT)(x + std::max<int>(0, width)), (INT)(y + std::max<int>(0, height))};
}

static void notifyParents(UserWindow* w, WORD event) {
    if (!(w->style & WS_CHILD)) return;
    LPARAM l = MAKELPARAM(w->hwnd.value(), w->id);
    for (UserWindow* p = userParent(w); p; p = userParent(p)) {
        userSend(p, WM_PARENTNOTIFY, event, l);
        // The ancestors are told one after another, up to and including the first that is not a
        // child itself.
        if (!(p->style & WS_CHILD)) break;
    }
}

static void sendInitialSize(UserWindow* w) {
    int cw = w->client.right - w->client.left, ch = w->client.bottom - w->client.top;
    userSend(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM((WORD)cw, (WORD)ch));
    POINT o = userClientOrigin(w);
    if (w->style & WS_CHILD) {
        POINT po = userClientOrigin(userParent(w));
        // A child reports its client origin relative to the parent's client area. With the
        // parent's at (10,30) and its own at (15,50), WM_MOVE carries (5,20).
        o = POINT{(INT)(o.x - po.x), (INT)(o.y - po.y)};
    } else {
        // userClientOrigin counts from the surface of the top-level window, so for that window
        // itself the screen position has to come from its rectangle.
        o = POINT{(INT)(w->rect.left + w->client.left), (INT)(w->rect.top + w->client.top)};
    }
    userSend(w, WM_MOVE, 0, MAKELPARAM((WORD)o.x, (WORD)o.y));
}

// Runs WM_NCCREATE and WM_CREATE; false when the window refused or was
// destroyed meanwhile (a window destroyed during WM_CREATE makes
// CreateWindow return 0).
static bool runCreation(UserWindow* w, CREATESTRUCT* cs) {
    // Zero refuses the window. The handler may also have destroyed it already, in which case it
    // must not be destroyed twice.
    if (!userSend(w, WM_NCCREATE, 0, (LPARAM)cs) && !w->dead) {
        DestroyWindow(w->hwnd);
        return false;
    }
    if (w->dead) return false;
    // The WM_NCCREATE handler may have altered the window, so the client area is worked out again
    // before WM_CREATE can ask for it.
    userLayoutClient(w);
    if (userSend(w, WM_CREATE, 0, (LPARAM)cs) == -1 && !w->dead) {
        DestroyWindow(w->hwnd);
        return false;
    }
    return !w->dead;
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width,
                    INT height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    UserClass* cls = userFindClass(className, instance);
    if (!cls) return HWND();
    // A child without a living parent is refused before anything is allocated, since it would have
    // no list or surface to belong to.
    if ((style & WS_CHILD) && !userWindow(parent)) return HWND();
    UserWindow* w = newWindow(cls, exStyle, style, parent);
    if (!w) return HWND();
    w->instance = instance;
    // A resource number passed as the name is not a string and must not be read as one.
    if (windowName && !IS_INTRESOURCE(windowName)) w->text = windowName;
    linkWindow(w);
    // From here on messages run program code that may destroy the window; the lock keeps w
    // readable until creation is done.
    userLock(w);
    placeWindow(w, x, y, width, height);
    if (w->dead) {  // destroyed by its own WM_GETMINMAXINFO
        userUnlock(w);
        return HWND();
    }
    if (style & WS_CHILD)
        w->id = menu.value();
    else
        w->menu = menuForWindow(cls, style, menu, instance);
    userLayoutClient(w);
    if (!(style & WS_CHILD)) {
        // Only top-level windows get a host window and a surface; children take their coordinates
        // within the surface of their top-level window.
        createHostWindow(w);
        userSurfaceCreate(w);
    }
    // The height precedes the width, and y precedes x, as CREATESTRUCT lays them out. They come
    // from w->rect, so the program sees the final values rather than CW_USEDEFAULT, while the
    // style is the caller's with WS_VISIBLE still in it.
    CREATESTRUCT cs{param,
                    instance,
                    menu,
                    parent,
                    (INT)rectHeight(w->rect),
                    (INT)rectWidth(w->rect),
                    w->rect.top,
                    w->rect.left,
                    (LONG)style,
                    windowName,
                    className,
                    exStyle};
    // The handle is copied because userUnlock may free w.
    HWND hwnd = w->hwnd;
    bool created = runCreation(w, &cs);
    if (created) sendInitialSize(w);
    if (created && !w->dead) notifyParents(w, WM_CREATE);
    created = created && !w->dead;
    userUnlock(w);
    if (!created) return HWND();
    // newWindow held WS_VISIBLE back, so showing runs last, after WM_CREATE, WM_SIZE and WM_MOVE.
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width, INT height, HWND parent,
                  HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// ---- Destruction -------------------------------------------------------------------

static void hideForDestroy(UserWindow* w) {
    if (!(w->style & WS_VISIBLE)) return;
    // The bit is cleared before the parent is invalidated, so the parent repaints the area without
    // this window. No WM_SHOWWINDOW is sent on this path.
    w->style &= ~WS_VISIBLE;
    if (w->host && hostCurrent()) hostCurrent()->showWindow(w->host, false);
    if (UserWindow* parent = userParent(w)) {
        RECT r = w->rect;
        userInvalidate(parent, &r, true);
    }
}

// WM_DESTROY goes to the window first, then to its children.
static void sendDestroy(UserWindow* w) {
    // Children are marked here as well, so a DestroyWindow call for one from inside its own
    // WM_DESTROY returns FALSE instead of starting over.
    w->destroying = true;
    userSend(w, WM_DESTROY, 0, 0);
    // Handlers may change the children list, so a copy is walked and each handle is looked up
    // again.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        if (UserWindow* cw = userWindow(c)) sendDestroy(cw);
}

static void releaseResources(UserWindow* w) {
    userKillWindowTimers(w->hwnd);
    userPurgeQueue(w->hwnd);
    userCaretWindowGone(w);
    userClipboardWindowGone(w->hwnd);
    userForgetDCs(w);
    // A top-level window's menu goes with it, whether it was passed in or loaded from the class.
    if (w->menu && !(w->style & WS_CHILD)) DestroyMenu(w->menu);
    if (w->sysMenu) DestroyMenu(w->sysMenu);
    userSurfaceDestroy(w);
    if (w->host && hostCurrent()) hostCurrent()->destroyWindow(w->host);
    w->host = 0;
}

// WM_NCDESTROY goes to the children first; then the window is freed.
static void freeWindow(UserWindow* w) {
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        if (UserWindow* cw = userWindow(c)) freeWindow(cw);
    w->destroying = true;
    userSend(w, WM_NCDESTROY, 0, 0);
    // The WM_NCDESTROY handler may have led to the window being freed already; its resources must
    // not be released a second time.
    if (w->dead) return;
    unlinkWindow(w);
    releaseResources(w);
    w->cls->windows--;
    // The handle stops resolving before the structure goes. If a lock is still held, as
    // DestroyWindow does for its own window, the last userUnlock deletes it instead.
    userWindowTable.remove(w->hwnd.value());
    w->dead = true;
    if (w->locks == 0) delete w;
}

static void destroyOwned(HWND owner) {
    // Each DestroyWindow changes the top-level list, so a copy is walked. Windows already on their
    // way out are skipped.
    std::vector<HWND> tops = windows.topLevels;
    for (HWND h : tops) {
        UserWindow* t = userWindow(h);
        if (t && t->owner == owner && !t->destroying) DestroyWindow(h);
    }
}

BOOL DestroyWindow(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    // The flag stops a window from being destroyed again from inside its own destruction messages.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    userLock(w);
    hideForDestroy(w);
    userWindowGone(w);
    // Owned windows go first, while their owner still exists. Then the parents are notified,
    // WM_DESTROY travels down the tree, and freeWindow works from the children up.
    destroyOwned(hwnd);
    notifyParents(w, WM_DESTROY);
    if (!w->dead) sendDestroy(w);
    if (!w->dead) freeWindow(w);
    userUnlock(w);
    return TRUE;
}

void userDestroyAllWindows(void) {
    while (!windows.topLevels.empty()) {
        HWND h = windows.topLevels.front();
        // An entry that cannot be destroyed, such as a stale handle, is taken out by hand;
        // otherwise the loop would meet it at the front forever.
        if (!DestroyWindow(h)) windows.topLevels.erase(windows.topLevels.begin());
    }
    windows = WindowState{};
}

// Window attributes: text, window words and longs, relations, enabling.
#include <algorithm>
#include <cstring>

#include "user/user_internal.h"
#include "w16/kernel.h"

// ---- Text ------------------------------------------------------------------------------

void SetWindowText(HWND hwnd, LPCSTR text) {
    // A null text goes out as an empty string, so the window procedure gets a readable pointer
    // either way. The text itself is not stored here; that is left to whatever handles WM_SETTEXT.
    if (UserWindow* w = userWindow(hwnd)) userSend(w, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

INT GetWindowText(HWND hwnd, LPSTR buffer, INT size) {
    UserWindow* w = userWindow(hwnd);
    if (!buffer || size <= 0) return 0;
    // The buffer is terminated before the handle is checked, so an invalid window still leaves the
    // caller an empty string. A null buffer or a size of zero or less has already returned, as
    // there is no room even for the terminator.
    buffer[0] = 0;
    if (!w) return 0;
    return (INT)userSend(w, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

INT GetWindowTextLength(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    return w ? (INT)userSend(w, WM_GETTEXTLENGTH, 0, 0) : 0;
}

// ---- Window procedures as 32-bit values -------------------------------------------------
// GetWindowLong(GWL_WNDPROC) must fit a procedure into a LONG: procedures
// are numbered, and the numbers are accepted wherever a procedure is.
// The numbers are kept per process, so one a program kept stays valid.
static std::vector<WNDPROCFN> procs;
// A number is this base plus the index into procs, so the third procedure registered is
// 0x7F000002. The base is below 0x80000000, which keeps the numbers positive in a 32-bit LONG.
static const uintptr_t kProcTokenBase = 0x7F000000u;

static LONG procToken(WNDPROCFN proc) {
    // Searching first gives a procedure the same number each time it is asked for. Entries are
    // only ever appended: removing or reordering one would make numbers already handed out name
    // another procedure.
    for (size_t i = 0; i < procs.size(); i++)
        if (procs[i] == proc) return (LONG)(kProcTokenBase + i);
    procs.push_back(proc);
    return (LONG)(kProcTokenBase + procs.size() - 1);
}

WNDPROCFN userResolveProc(WNDPROCFN proc) {
    uintptr_t v = (uintptr_t)proc;
    // Only numbers already issued are translated. With two procedures registered, 0x7F000001 gives
    // procs[1], while 0x7F000002 is passed through unchanged as an ordinary procedure address.
    if (v >= kProcTokenBase && v < kProcTokenBase + procs.size()) return procs[v - kProcTokenBase];
    return proc;
}

WNDPROCFN W16GetWindowProc(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    return w ? w->proc : nullptr;
}

WNDPROCFN W16SetWindowProc(HWND hwnd, WNDPROCFN proc) {
    UserWindow* w = userWindow(hwnd);
    // A null procedure is refused and leaves the window as it was. On success the result is the
    // previous procedure itself, not its number.
    if (!w || !proc) return nullptr;
    WNDPROCFN old = w->proc;
    // Numbers are resolved before storing, so w->proc holds the procedure itself, and
    // W16GetWindowProc can return it as it is.
    w->proc = userResolveProc(proc);
    return old;
}

// ---- Window words and longs -------------------------------------------------------------

static bool extraFits(UserWindow* w, INT index, size_t size) {
    // The sign is tested before the cast, since a negative index would become a huge size_t. With
    // 6 extra bytes, a 4-byte access fits at index 2 but not at index 3.
    return index >= 0 && (size_t)index + size <= w->extra.size();
}

WORD GetWindowWord(HWND hwnd, INT index) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWW_ID: return w->id;
    case GWW_HINSTANCE: return w->instance.value();
    // The same word means the parent for a child window and the owner for the others, as in
    // GetParent.
    case GWW_HWNDPARENT: return (w->style & WS_CHILD) ? w->parent.value() : w->owner.value();
    }
    if (!extraFits(w, index, 2)) return 0;
    WORD v;
    // The extra bytes are addressed by byte offset, so the index may be odd; memcpy avoids a
    // misaligned read.
    memcpy(&v, &w->extra[(size_t)index], 2);
    return v;
}

WORD SetWindowWord(HWND hwnd, INT index, WORD value) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return 0;
    // The old value is read first and returned even if no branch below stores anything. For a
    // child window GWW_HWNDPARENT is read but not written: changing the parent also means moving
    // the handle between two children lists, which SetParent does.
    WORD old = GetWindowWord(hwnd, index);
    if (index == GWW_ID) {
        w->id = value;
    } else if (index == GWW_HWNDPARENT && !(w->style & WS_CHILD)) {
        w->owner = HWND(value);
    } else if (extraFits(w, index, 2)) {
        memcpy(&w->extra[(size_t)index], &value, 2);
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, INT index) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->exStyle;
    // The caller gets a number from procToken, which SetWindowLong accepts back through
    // W16SetWindowProc.
    case GWL_WNDPROC: return procToken(w->proc);
    }
    if (!extraFits(w, index, 4)) return 0;
    LONG v;
    memcpy(&v, &w->extra[(size_t)index], 4);
    return v;
}

// Scroll-bar style bits changed through the style take effect at once.
static void setStyle(UserWindow* w, DWORD style) {
    DWORD frame = WS_HSCROLL | WS_VSCROLL | WS_BORDER;
    // The exclusive or leaves just the bits that differ, so the frame is laid out again only if a
    // scroll bar or the border was switched.
    bool frameChanged = (w->style ^ style) & frame;
    w->style = style;
    // userAnyPaintPending skips its walk while this flag is false, so an update already waiting in
    // a window that just became visible would otherwise go unnoticed.
    userPaintMaybePending = true;  // WS_VISIBLE may have come with it
    if (frameChanged) userFrameChanged(w);
}

LONG SetWindowLong(HWND hwnd, INT index, LONG value) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return 0;
    // For GWL_WNDPROC this is the number of the old procedure, so a program that subclasses a
    // window can later pass the result back to restore it.
    LONG old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_STYLE: setStyle(w, (DWORD)value); return old;
    case GWL_EXSTYLE: w->exStyle = (DWORD)value; return old;
    // Going through uint32_t widens the value with zeros. A LONG with its top bit set would
    // otherwise be sign-extended into a different address where pointers are 64 bits wide.
    case GWL_WNDPROC: W16SetWindowProc(hwnd, (WNDPROCFN)(uintptr_t)(uint32_t)value); return old;
    }
    if (extraFits(w, index, 4)) memcpy(&w->extra[(size_t)index], &value, 4);
    return old;
}

// ---- Relations ------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return HWND();
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND parent) {
    UserWindow* w = userWindow(child);
    UserWindow* p = userWindow(parent);
    // Only child windows can be moved, and only to an existing parent. A refused call, or one
    // naming the present parent, changes nothing and returns the current parent.
    if (!w || !p || !(w->style & WS_CHILD) || w->parent == parent) return w ? w->parent : HWND();
    HWND old = w->parent;
    if (UserWindow* op = userWindow(old)) {
        auto& list = op->children;
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
        // The rectangle is in the old parent's client coordinates, so it marks the area the child
        // uncovers there. The same numbers are then kept relative to the new parent.
        RECT r = w->rect;
        userInvalidate(op, &r, true);
    }
    w->parent = parent;
    // The end of the list is the bottom of the z-order, so the child arrives beneath its new
    // siblings.
    p->children.push_back(child);
    userInvalidate(w, nullptr, true);
    return old;
}

static const std::vector<HWND>* siblingList(UserWindow* w) {
    static std::vector<HWND> tops;
    // For a child this is the parent's live list. For others it is one shared static copy,
    // overwritten by the next such call, so the pointer must not be kept. A child whose parent is
    // gone is looked up among the top-level windows.
    if ((w->style & WS_CHILD) && userParent(w)) return &userParent(w)->children;
    tops = userTopLevelWindows();
    return &tops;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return HWND();
    if (relation == GW_CHILD) return w->children.empty() ? HWND() : w->children.front();
    if (relation == GW_OWNER) return (w->style & WS_CHILD) ? HWND() : w->owner;
    const std::vector<HWND>* list = siblingList(w);
    auto it = std::find(list->begin(), list->end(), hwnd);
    if (list->empty() || it == list->end()) return HWND();
    switch (relation) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // Stepping past either end gives a null handle; the order does not wrap round.
    case GW_HWNDNEXT: return it + 1 == list->end() ? HWND() : *(it + 1);
    case GW_HWNDPREV: return it == list->begin() ? HWND() : *(it - 1);
    }
    return HWND();
}

HWND GetTopWindow(HWND hwnd) {
    // With no desktop window to ask, a null handle means the topmost top-level window.
    if (!hwnd) {
        std::vector<HWND> tops = userTopLevelWindows();
        return tops.empty() ? HWND() : tops.front();
    }
    return GetWindow(hwnd, GW_CHILD);
}

// There is no desktop window of the layer's own: the desktop is the host's.
HWND GetDesktopWindow(void) {
    return HWND();
}

static bool textMatches(UserWindow* w, LPCSTR title) {
    // A null title matches any window; otherwise the whole text must be equal, including case.
    return !title || w->text == title;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    std::string cls = userAtomName(className);
    for (HWND h : userTopLevelWindows()) {
        UserWindow* w = userWindow(h);
        if (!w || w->menuPopup) continue;
        // An empty class name matches any class, and class names are compared without regard to
        // case, unlike titles. Menu popups were skipped above, so a search cannot return one.
        if (!cls.empty() && lstrcmpi(w->cls->name.c_str(), cls.c_str()) != 0) continue;
        if (textMatches(w, windowName)) return h;
    }
    return HWND();
}

BOOL IsWindow(HWND hwnd) {
    return userWindow(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    // userIsVisible answers true for a null window, so the second test is what makes an invalid
    // handle count as not visible.
    return userIsVisible(userWindow(hwnd)) && userWindow(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    UserWindow* w = userWindow(hwnd);
    // The climb ends at the first window that is not a child, so being owned by `parent` does not
    // count. A window is not its own child either.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = userParent(w);
    }
    return FALSE;
}

// A window that is disabled loses the focus and the capture.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return FALSE;
    // The result is the earlier state, not success. WM_ENABLE is sent only when the state changes,
    // so enabling an enabled window does nothing.
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        userSend(w, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // The bit is set before the focus is taken away, so code run by that change already sees
        // the window as disabled.
        w->style |= WS_DISABLED;
        HWND focus = userFocus();
        // The focus may sit in a control inside the window, such as an edit field in a disabled
        // dialog, so descendants are checked too.
        if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(HWND());
        if (GetCapture() == hwnd) ReleaseCapture();
        userSend(w, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

// Cursors and icons: the system ones and the program's own pictures, the
// current cursor with its display count, icons drawn through GDI, the bell.
#include "gdi/surface.h"
#include "host/host.h"
#include "user/user_internal.h"
#include "w16/resource.h"

// Hands out handles for cursors and icons and tells the host which cursor to show. Loading
// resolves a system id or a resource, and findOrAdd then reuses the entry with the same source or
// adds one. SetCursor and ShowCursor change the shared state in shown, then userApplyCursor works
// out the visible result and calls the host only if it differs from the last one sent. Icons are
// drawn through GDI or turned into ARGB pixels.
struct UserIcon {
    int system = 0;
    const W16PictureTemplate* picture = nullptr;
};

// Both tables hold objects made with new in findOrAdd; userDestroyCursors deletes them.
static HandleTable<UserCursor*, USER_HCURSOR_BASE, USER_SMALL_COUNT> cursors;
static HandleTable<UserIcon*, USER_HICON_BASE, USER_SMALL_COUNT> icons;
// The handle tables outlive sessions, so handles stay unique across them;
// the rest starts afresh with each session.
static struct CursorState {
    HCURSOR current;
    // The cursor is visible while the count is zero or more.
    int showCount = 0;
    HostCursor applied;
    // Lets the first cursor through even if it equals the default value in applied.
    bool appliedOnce = false;
} shown;

UserCursor* userCursor(HCURSOR cursor) {
    return cursors.get(cursor.value());
}

// The same resource always gives the same handle, as in Windows.
template <class Table, class T, class Match>
static WORD findOrAdd(Table& table, WORD base, Match match, T value) {
    for (WORD v = base; v < base + USER_SMALL_COUNT; v++)
        if (T* o = table.get(v))
            if (match(*o)) return v;
    return table.add(new T(value));
}

// The accepted ids form two runs, 32512 to 32516 and 32640 to 32645, so 32517 is refused.
static bool isSystemCursor(int id) {
    switch (id) {
    case 32512:
    case 32513:
    case 32514:
    case 32515:
    case 32516:
    case 32640:
    case 32641:
    case 32642:
    case 32643:
    case 32644:
    case 32645: return true;
    }
    return false;
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (!instance) {
        // A string name without an instance becomes id 0, which isSystemCursor refuses.
        int id = IS_INTRESOURCE(name) ? (int)(uintptr_t)name : 0;
        if (!isSystemCursor(id)) return HCURSOR();
        UserCursor c{id, nullptr};
        return HCURSOR(findOrAdd(
            cursors, USER_HCURSOR_BASE, [id](const UserCursor& o) { return o.system == id; }, c));
    }
    const W16PictureTemplate* picture = W16FindCursorResource(instance, name);
    if (!picture) return HCURSOR();
    // A cursor has either a system id or a picture, and the zero id marks this one as a picture.
    // Matching compares picture pointers, not their contents.
    UserCursor c{0, picture};
    return HCURSOR(findOrAdd(
        cursors, USER_HCURSOR_BASE, [picture](const UserCursor& o) { return o.picture == picture; }, c));
}

static bool sameCursor(const HostCursor& a, const HostCursor& b) {
    return a.system == b.system && a.rows == b.rows && a.hotX == b.hotX && a.hotY == b.hotY;
}

void userApplyCursor(void) {
    HostCursor hc;
    // A negative count or a null cursor leaves hc at its default value.
    UserCursor* c = shown.showCount >= 0 ? userCursor(shown.current) : nullptr;
    if (c && c->system) hc.system = c->system;
    if (c && c->picture) hc = HostCursor{c->picture->hotX, c->picture->hotY, c->picture->rows, 0};
    Host* host = hostCurrent();
    // Without a host nothing is recorded as applied, so a later call still sends the cursor.
    if (!host || (shown.appliedOnce && sameCursor(hc, shown.applied))) return;
    shown.applied = hc;
    shown.appliedOnce = true;
    host->setCursor(hc);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = shown.current;
    // An unknown handle is stored as null, so the next SetCursor does not return it as the old
    // cursor.
    shown.current = userCursor(cursor) ? cursor : HCURSOR();
    userApplyCursor();
    return old;
}

INT ShowCursor(BOOL show) {
    // Calls must balance: from 0, two hides give -2, and only the second show brings the count
    // back to 0 and the cursor back.
    shown.showCount += show ? 1 : -1;
    userApplyCursor();
    return (INT)shown.showCount;
}

HCURSOR userCurrentCursor(void) {
    return shown.current;
}

// ---- Icons -------------------------------------------------------------------------------

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    const W16PictureTemplate* picture = nullptr;
    int id = 0;
    if (!instance) {
        id = IS_INTRESOURCE(name) ? (int)(uintptr_t)name : 0;
        picture = userSystemIconPicture(id);
    } else {
        picture = W16FindIconResource(instance, name);
    }
    if (!picture) return HICON();
    // System icons have pictures too, unlike system cursors, so one match on the picture serves
    // both sources.
    UserIcon icon{id, picture};
    return HICON(findOrAdd(
        icons, USER_HICON_BASE, [picture](const UserIcon& o) { return o.picture == picture; }, icon));
}

const W16PictureTemplate* userIconPicture(HICON icon) {
    UserIcon* i = icons.get(icon.value());
    return i ? i->picture : nullptr;
}

BOOL DrawIcon(HDC dc, INT x, INT y, HICON icon) {
    const W16PictureTemplate* picture = userIconPicture(icon);
    if (!picture || !dc) return FALSE;
    gdiDrawPicture(dc, x, y, picture->rows, false);
    return TRUE;
}

// Drawn twice, over white and over black, so that clear pixels show as
// the ones that differ.
static void renderOver(const W16PictureTemplate* picture, COLORREF background, uint32_t* out) {
    W16Surface* s = surfaceCreate(32, 32);
    RECT all{0, 0, 32, 32};
    HDC dc = gdiCreateSurfaceDC(s, POINT{0, 0}, all, 0);
    paintFillColour(dc, all, background);
    gdiDrawPicture(dc, 0, 0, picture->rows, false);
    // The DC draws into the surface, so it is released before the surface is read and destroyed.
    gdiReleaseSurfaceDC(dc);
    surfaceReadRgb(s, all, out, 32);
    surfaceDestroy(s);
}

// The caller provides room for 32 * 32 values; they are left untouched when the icon is unknown.
bool userIconArgb(HICON icon, uint32_t* argb) {
    const W16PictureTemplate* picture = userIconPicture(icon);
    if (!picture) return false;
    std::vector<uint32_t> white(32 * 32), black(32 * 32);
    renderOver(picture, RGB(255, 255, 255), white.data());
    renderOver(picture, RGB(0, 0, 0), black.data());
    // A pixel that reads 0x123456 in both renderings is opaque and becomes 0xFF123456. One that
    // reads white in the first and black in the second is background showing through and becomes
    // 0.
    for (int i = 0; i < 32 * 32; i++) argb[i] = white[i] == black[i] ? 0xFF000000u | white[i] : 0;
    return true;
}

// ---- The bell ------------------------------------------------------------------------------

void MessageBeep(UINT type) {
    (void)type;
    if (Host* host = hostCurrent()) host->beep();
}

void userDestroyCursors(void) {
    // Both tables have the same number of slots, so one loop serves them, moving v from the cursor
    // base to the icon base. Each object is deleted before remove drops its pointer.
    for (WORD v = USER_HCURSOR_BASE; v < USER_HCURSOR_BASE + USER_SMALL_COUNT; v++) {
        delete cursors.get(v);
        cursors.remove(v);
        delete icons.get((WORD)(v - USER_HCURSOR_BASE + USER_HICON_BASE));
        icons.remove((WORD)(v - USER_HCURSOR_BASE + USER_HICON_BASE));
    }
    // This also clears appliedOnce, so the next session sends its first cursor to the host.
    shown = CursorState{};
}

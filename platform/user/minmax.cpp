// The size limits of top-level windows: WM_GETMINMAXINFO and the maximum
// tracking size that caps what a program asks for.
#include <algorithm>

#include "host/host.h"
#include "user/user_internal.h"

// Windows with a sizing frame, and overlapped windows, are kept within the
// limits; plain popups (dialogs, message boxes, menus) are not.
static bool hasLimits(DWORD style) {
    return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

static MINMAXINFO defaultLimits(void) {
    HostRect d = hostCurrent() ? hostCurrent()->desktopArea() : HostRect{0, 0, 1024, 768};
    MINMAXINFO info{};
    info.ptMaxSize = POINT{(INT)d.width, (INT)d.height};
    info.ptMaxPosition = POINT{(INT)d.x, (INT)d.y};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    return info;
}

MINMAXINFO userMinMaxInfo(UserWindow* w) {
    MINMAXINFO info = defaultLimits();
    userSend(w, WM_GETMINMAXINFO, 0, (LPARAM)&info);
    return info;
}

void userLimitSize(UserWindow* w, INT* width, INT* height) {
    if (!hasLimits(w->style)) return;
    MINMAXINFO info = userMinMaxInfo(w);
    if (w->dead) return;
    *width = std::min(*width, info.ptMaxTrackSize.x);
    *height = std::min(*height, info.ptMaxTrackSize.y);
}

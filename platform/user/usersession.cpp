// Starting and ending the window system with a session.
#include "gdi/surface.h"
#include "host/host.h"
#include "kernel/profile.h"
#include "user/controls/controls.h"
#include "user/user_internal.h"

// Palettes realize in the foreground for the active window and its children.
static bool isForeground(WORD owner) {
    UserWindow* w = userWindow(HWND(owner));
    UserWindow* top = userTopLevel(w);
    return top && (top->hwnd == userActive() || top->menuPopup);
}

void userStartSession(void) {
    userPaintMaybePending = true;
    userResetMessageBoxes();
    userClearMessageBoxes();
    userCreateLookObjects();
    userInstallPaletteHook();
    gdiSetForegroundQuery(isForeground);
    if (Host* host = hostCurrent()) {
        HostRect d = host->desktopArea();
        gdiSetScreenSize(d.x + d.width, d.y + d.height);
    }
    userRegisterMenuClass();
    userRegisterControlClasses();
    profileWriteBehind(true);
}

// Everything the session made goes, windows first (they may still talk to
// the clipboard and their menus while they are destroyed).
void userEndSession(void) {
    profileWriteBehind(false);
    DestroyCaret();
    userDestroyAllWindows();
    userResetClipboard();
    userDestroyMenus();
    userResetSystemMenu();
    userResetAccelerators();
    userDestroyCursors();
    userDestroyClasses();
    userResetTimers();
    userResetQueue();
    userResetPresent();
    userResetInput();
    userResetDrops();
    userResetFocus();
    userResetCaret();
    userResetMessageBoxes();
    userSetFramesUnseen(false);
    userDeleteLookObjects();
    gdiEndSession();
}

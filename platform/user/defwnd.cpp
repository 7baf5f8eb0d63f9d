// DefWindowProc: what a window does with the messages its procedure passes on.
#include <cstring>

#include "host/host.h"
#include "user/user_internal.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

// Gives the standard answer to messages that a window procedure does not handle itself.
// DefWindowProc finds the UserWindow and passes the message to a helper for text, painting, mouse
// or keyboard. Presses on the menu and scroll bars, F10, Alt taps and Alt characters are not acted
// on at once: they become WM_SYSCOMMAND, sent through the window's own procedure, so a program can
// step in before sysCommand acts. Child windows put cursor and activation questions to their
// parent first.
#define CTLCOLOR_SCROLLBAR_TYPE 5

static POINT pointOf(LPARAM lParam) {
    // Coordinates are signed 16-bit values: 0xFFF6 means -10, a point left of or above the origin.
    return POINT{(INT)(int16_t)LOWORD(lParam), (INT)(int16_t)HIWORD(lParam)};
}

static UserWindow* topOf(UserWindow* w) {
    return userTopLevel(w);
}

// ---- Text --------------------------------------------------------------------------------

// The host shows a new title when the layer next presents, so a program
// that retitles its window in a tight loop pays for one conversion per frame.
static LRESULT setText(UserWindow* w, LPCSTR text) {
    w->text = text ? text : "";
    // Only a window that is not a child and has a host has a title to update.
    if (!(w->style & WS_CHILD) && w->host) userNoteTitleChanged(w);
    return TRUE;
}

// A double-byte character that does not fit whole is left out.
static LRESULT getText(UserWindow* w, WPARAM size, LPSTR buffer) {
    if (!buffer || size == 0) return 0;
    // One byte is kept for the terminator. With size 5 and a text of one single-byte and two
    // double-byte characters, n goes 1, 3 and stops, since 3 + 2 exceeds 4; the result is 3.
    size_t n = 0, limit = (size_t)size - 1;
    while (n < w->text.size()) {
        size_t len = cp932CharBytes(w->text.data(), w->text.size(), n);
        if (n + len > limit) break;
        n += len;
    }
    memcpy(buffer, w->text.data(), n);
    buffer[n] = 0;
    return (LRESULT)n;
}

// ---- Painting ------------------------------------------------------------------------------

static HBRUSH classBrush(UserWindow* w) {
    WORD v = w->cls->wc.hbrBackground.value();
    // A class may give a system colour plus one instead of a brush handle: COLOR_WINDOW is 5, so 6
    // selects its brush. Zero is no brush, and larger values are real handles.
    if (v >= 1 && v <= COLOR_BTNHIGHLIGHT + 1) return W16SysColorBrush((INT)(v - 1));
    return w->cls->wc.hbrBackground;
}

static LRESULT eraseBackground(UserWindow* w, HDC dc) {
    HBRUSH brush = classBrush(w);
    // Answering 0 says that the background has not been erased.
    if (!brush || !dc) return 0;
    // The brush is laid in client coordinates, so only the size of w->client is used and the
    // origin is 0, 0.
    RECT r{0, 0, (INT)(w->client.right - w->client.left), (INT)(w->client.bottom - w->client.top)};
    FillRect(dc, &r, brush);
    return 1;
}

static LRESULT defaultPaint(HWND hwnd) {
    PAINTSTRUCT ps;
    // The empty pair validates the update region; without it WM_PAINT would keep coming back.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

// Sets the text colours in the DC and answers with the brush for the control's background, so both
// parts of the reply matter to the caller.
static LRESULT ctlColor(HDC dc, LPARAM lParam) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    if (HIWORD(lParam) == CTLCOLOR_SCROLLBAR_TYPE) {
        SetBkColor(dc, RGB(255, 255, 255));
        return (LRESULT)W16SysColorBrush(COLOR_SCROLLBAR).value();
    }
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return (LRESULT)W16SysColorBrush(COLOR_WINDOW).value();
}

// ---- Mouse -----------------------------------------------------------------------------------

static LRESULT setCursor(UserWindow* w, WPARAM wParam, LPARAM lParam) {
    // A non-zero answer means the parent has dealt with the cursor, and the child's class cursor
    // is not used.
    if ((w->style & WS_CHILD) && userParent(w) && userSend(userParent(w), WM_SETCURSOR, wParam, lParam)) return TRUE;
    int hit = (int)(int16_t)LOWORD(lParam);
    if (hit == HTCLIENT) {
        // Without a class cursor the current one is left alone, so a cursor the program set itself
        // stays.
        if (!w->cls->wc.hCursor) return FALSE;
        SetCursor(w->cls->wc.hCursor);
        return TRUE;
    }
    if (hit == HTERROR) return FALSE;
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    return TRUE;
}

static LRESULT mouseActivate(UserWindow* w, WPARAM wParam, LPARAM lParam) {
    if ((w->style & WS_CHILD) && userParent(w)) {
        LRESULT r = userSend(userParent(w), WM_MOUSEACTIVATE, wParam, lParam);
        // Zero counts as no answer from the parent, and the default activation follows.
        if (r) return r;
    }
    return MA_ACTIVATE;
}

static LRESULT ncButtonDown(UserWindow* w, WPARAM hit, LPARAM lParam) {
    switch ((int)(int16_t)hit) {
    // The hit code travels in the low four bits of the command, which sysCommand masks off:
    // SC_VSCROLL | HTVSCROLL is 0xF077 and becomes 0xF070 again.
    case HTMENU: userSend(w, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam); break;
    case HTVSCROLL: userSend(w, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lParam); break;
    case HTHSCROLL: userSend(w, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lParam); break;
    }
    return 0;
}

// ---- System commands ------------------------------------------------------------------------

static bool commandRefused(UserWindow* w, UINT command) {
    // The class style and system menu of the top-level window decide, even when the command
    // reached a child.
    UserWindow* top = topOf(w);
    if (command == SC_CLOSE && (top->cls->wc.style & CS_NOCLOSE)) return true;
    UINT state = userSystemMenuState(top, command);
    // (UINT)-1 means the menu has no such item, which is no refusal. It needs its own test because
    // all its bits are set and it would otherwise look greyed.
    return state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED));
}

static LRESULT sysCommand(UserWindow* w, WPARAM wParam, LPARAM lParam) {
    UINT command = wParam & 0xFFF0;
    POINT pt = pointOf(lParam);
    switch (command) {
    case SC_CLOSE:
        if (!commandRefused(w, SC_CLOSE)) userSend(w, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        if (!commandRefused(w, command)) ShowWindow(w->hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        if (!commandRefused(w, command)) ShowWindow(w->hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        if (!commandRefused(w, command)) ShowWindow(w->hwnd, SW_RESTORE);
        break;
    // The low byte of lParam is the character from sysChar, or 0 when sysKeyUp opened the menu
    // with Alt or F10.
    case SC_KEYMENU: userTrackMenuBar(topOf(w), pt, false, (BYTE)lParam); break;
    case SC_MOUSEMENU: userTrackMenuBar(w, pt, true, 0); break;
    case SC_VSCROLL: userTrackWindowScrollBar(w, SB_VERT, pt); break;
    case SC_HSCROLL: userTrackWindowScrollBar(w, SB_HORZ, pt); break;
    default: break;
    }
    return 0;
}

// ---- Keyboard ----------------------------------------------------------------------------------

static bool altHeld(LPARAM lParam) {
    // Bit 29 is set while Alt is down. System key messages also arrive without it when no window
    // has the focus.
    return (lParam & (1L << 29)) != 0;
}

static LRESULT sysKeyDown(UserWindow* w, WPARAM vk, LPARAM lParam) {
    UserWindow* top = topOf(w);
    // The close command is posted, not sent, so the window is not destroyed while this key message
    // is still being handled.
    if (vk == VK_F4 && altHeld(lParam) && !(top->cls->wc.style & CS_NOCLOSE))
        PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

static LRESULT sysKeyUp(UserWindow* w, WPARAM vk) {
    // The tap is taken only when Alt itself is released; F10 opens the menu without that test.
    bool tap = vk == VK_MENU && userTakeAltTap();
    if (tap || vk == VK_F10) userSend(topOf(w), WM_SYSCOMMAND, SC_KEYMENU, 0);
    return 0;
}

static LRESULT sysChar(UserWindow* w, WPARAM ch, LPARAM lParam) {
    if (!altHeld(lParam)) return 0;
    UserWindow* top = topOf(w);
    // Alt+Space goes through even without a menu bar; other characters then have nothing to open
    // and only beep.
    if (ch != ' ' && !userHasMenuBar(top)) {
        MessageBeep(0);
        return 0;
    }
    userSend(top, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)(BYTE)ch);
    return 0;
}

// ---- The procedure ---------------------------------------------------------------------------------

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UserWindow* w = userWindow(hwnd);
    if (!w) return 0;
    switch (message) {
    // Zero here would make window creation fail.
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return userHitTest(w, pointOf(lParam));
    case WM_NCPAINT: userPaintNonClient(w); return 0;
    case WM_NCACTIVATE: return TRUE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return ncButtonDown(w, wParam, lParam);
    case WM_SETCURSOR: return setCursor(w, wParam, lParam);
    case WM_MOUSEACTIVATE: return mouseActivate(w, wParam, lParam);
    case WM_ACTIVATE:
        // A non-zero high word means the window is minimized, and such a window is not given the
        // focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam)) SetFocus(hwnd);
        return 0;
    case WM_SETTEXT: return setText(w, (LPCSTR)lParam);
    case WM_GETTEXT: return getText(w, wParam, (LPSTR)lParam);
    // Counts bytes, so a double-byte character counts as two, and the terminator is not included.
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_PAINT: return defaultPaint(hwnd);
    case WM_ERASEBKGND: return eraseBackground(w, HDC(wParam));
    case WM_CTLCOLOR: return ctlColor(HDC(wParam), lParam);
    // A program that wants to ask the user first must handle WM_CLOSE itself.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION: return TRUE;
    case WM_SYSCOMMAND: return sysCommand(w, wParam, lParam);
    case WM_SYSKEYDOWN: return sysKeyDown(w, wParam, lParam);
    case WM_SYSKEYUP: return sysKeyUp(w, wParam);
    case WM_SYSCHAR: return sysChar(w, wParam, lParam);
    case WM_VKEYTOITEM:
    // -1 tells the list box to carry out its own action for the key.
    case WM_CHARTOITEM: return -1;
    default: return 0;
    }
}

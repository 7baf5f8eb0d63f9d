// Sending and dispatching: window procedures called directly, nested freely.
#include <cstdio>

#include "user/user_internal.h"

// Far deeper than any real program nests; past it a runaway recursion gets 0
// instead of overflowing the stack.
static const int kMaxSendDepth = 2000;
static int sendDepth = 0;

LRESULT userSend(UserWindow* w, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!w || w->dead || !w->proc) return 0;
    if (sendDepth >= kMaxSendDepth) {
        fprintf(stderr, "w16: messages nested too deeply; message 0x%04X dropped\n", message);
        return 0;
    }
    sendDepth++;
    userLock(w);
    LRESULT result = w->proc(w->hwnd, message, wParam, lParam);
    userUnlock(w);
    sendDepth--;
    return result;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return userSend(userWindow(hwnd), message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROCFN proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    proc = userResolveProc(proc);
    if (!proc) return 0;
    UserWindow* w = userWindow(hwnd);
    if (w) userLock(w);
    LRESULT result = proc(hwnd, message, wParam, lParam);
    if (w) userUnlock(w);
    return result;
}

// There is one task: nothing is ever sent from another one.
BOOL InSendMessage(void) {
    return FALSE;
}

typedef void (*TimerProcFn)(HWND, UINT, UINT, DWORD);

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam && userIsTimerProc(msg->lParam)) {
        TimerProcFn proc = (TimerProcFn)msg->lParam;
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return userSend(userWindow(msg->hwnd), msg->message, msg->wParam, msg->lParam);
}

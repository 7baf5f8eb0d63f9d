// The caret: one per session, drawn by inverting pixels, blinking on an
// internal timer, hidden while its window paints or scrolls.
#include "user/user_internal.h"

// Keeps the one caret's state and draws it by inverting pixels, so that a second inversion at the
// same place removes it. The drawn flag tells which of the two comes next, and position or size
// may change only while the caret is erased. It is visible when both hideCount and suspended are
// 0; the program drives the first, and painting and scrolling drive the second.
static const DWORD kBlinkTime = 500;

struct Caret {
    HWND hwnd;
    int width = 0, height = 0;
    POINT pos{0, 0};
    int hideCount = 1;  // a new caret is hidden until ShowCaret
    int suspended = 0;  // painting or scrolling in its window
    bool drawn = false;
    UINT timer = 0;
};
static Caret caret;

static void invert(void) {
    UserWindow* w = userWindow(caret.hwnd);
    if (!w) return;
    HDC dc = userGetDC(w, false, nullptr, false);
    if (dc) {
        PatBlt(dc, caret.pos.x, caret.pos.y, (INT)caret.width, (INT)caret.height, DSTINVERT);
        userReleaseDC(w, dc);
    }
    caret.drawn = !caret.drawn;
}

static bool shouldShow(void) {
    return caret.hwnd && caret.hideCount == 0 && caret.suspended == 0;
}

static void erase(void) {
    if (caret.drawn) invert();
}

static void blink(void*) {
    // A caret that is drawn but should no longer show is still inverted, which erases it.
    if (shouldShow() || caret.drawn) invert();
}

static void restartBlink(void) {
    if (caret.timer) userStopTimer(caret.timer);
    caret.timer = userStartTimer(kBlinkTime, kBlinkTime, blink, nullptr);
}

void CreateCaret(HWND hwnd, HBITMAP bitmap, INT width, INT height) {
    (void)bitmap;
    if (!userWindow(hwnd)) return;
    // Must precede the new state: erasing needs the old window, position and size.
    DestroyCaret();
    caret = Caret{};
    caret.hwnd = hwnd;
    caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    restartBlink();
}

void DestroyCaret(void) {
    erase();
    if (caret.timer) userStopTimer(caret.timer);
    caret = Caret{};
}

void ShowCaret(HWND hwnd) {
    if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return;
    // Hides nest: after two HideCaret calls on a visible caret, two ShowCaret calls are needed.
    // Extra shows do not push the count below 0.
    if (caret.hideCount > 0) caret.hideCount--;
    if (shouldShow() && !caret.drawn) {
        invert();
        restartBlink();
    }
}

void HideCaret(HWND hwnd) {
    if (!caret.hwnd || (hwnd && hwnd != caret.hwnd)) return;
    caret.hideCount++;
    erase();
}

void SetCaretPos(INT x, INT y) {
    if (!caret.hwnd) return;
    bool wasDrawn = caret.drawn;
    // Erased at the old position first; inverting after the move would leave the old image behind.
    erase();
    caret.pos = POINT{x, y};
    if (wasDrawn || shouldShow()) {
        invert();
        restartBlink();
    }
}

void GetCaretPos(POINT* point) {
    if (point) *point = caret.pos;
}

void userCaretHide(UserWindow* w) {
    if (!w || w->hwnd != caret.hwnd) return;
    caret.suspended++;
    erase();
}

void userCaretRestore(UserWindow* w) {
    if (!w || w->hwnd != caret.hwnd || caret.suspended == 0) return;
    // With nested suspensions only the last restore draws the caret again.
    if (--caret.suspended == 0 && shouldShow()) invert();
}

// The window's pixels are gone with it: nothing to erase.
void userCaretWindowGone(UserWindow* w) {
    if (w->hwnd != caret.hwnd) return;
    if (caret.timer) userStopTimer(caret.timer);
    caret = Caret{};
}

void userResetCaret(void) {
    caret = Caret{};
}

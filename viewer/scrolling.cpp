// Scrolling the picture in the main window: the scroll ranges after a size
// change, the scroll bar codes, and the eight scroll keys.
#include "mainwnd.h"

#define SCROLL_KEY_COUNT 8
#define LINE_STEPS_PER_CLIENT 24

struct ScrollKey {
    WORD key;
    UINT message;
    WPARAM code;
};
static const ScrollKey scrollKeys[SCROLL_KEY_COUNT] = {
    {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},    {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN}, {VK_END, WM_VSCROLL, SB_BOTTOM},
    {VK_HOME, WM_VSCROLL, SB_TOP},        {VK_LEFT, WM_HSCROLL, SB_LINELEFT}, {VK_UP, WM_VSCROLL, SB_LINEUP},
    {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT}, {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
};
static_assert(sizeof scrollKeys / sizeof scrollKeys[0] == SCROLL_KEY_COUNT);

// One direction of scrolling: the bar, the position it moves and the extents
// it is limited by.
struct Axis {
    INT bar;
    INT* position;
    INT client;
    INT bitmap;
};

// The shown bitmap's extent: the low 16 bits of bmiShown's size, signed.
static INT bitmapExtent(INT bar) {
    LONG extent = bar == SB_VERT ? vs.bmiShown.bmiHeader.biHeight : vs.bmiShown.bmiHeader.biWidth;
    return (INT)(WORD)extent;
}

static Axis axisOf(HWND hwnd, INT bar) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (bar == SB_VERT) {
        return {SB_VERT, &vs.scrollY, (INT)(client.bottom - client.top), bitmapExtent(SB_VERT)};
    }
    return {SB_HORZ, &vs.scrollX, (INT)(client.right - client.left), bitmapExtent(SB_HORZ)};
}

static INT limitPosition(int position, const Axis& axis) {
    int limit = axis.bitmap - axis.client;
    if (position > limit) {
        position = limit;
    }
    return (INT)(position < 0 ? 0 : position);
}

static void fitBar(HWND hwnd, INT bar) {
    Axis axis = axisOf(hwnd, bar);
    int limit = axis.bitmap - axis.client;
    *axis.position = limitPosition(*axis.position, axis);
    SetScrollRange(hwnd, bar, 0, (INT)(limit > 0 ? limit : 0), FALSE);
    SetScrollPos(hwnd, bar, *axis.position, TRUE);
}

// While the conversion run hides the bars, size changes only reset the view.
void scrollOnSize(HWND hwnd) {
    if (vs.inResize) {
        SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
        SetScrollRange(hwnd, SB_HORZ, 0, 0, FALSE);
        vs.scrollX = 0;
        vs.scrollY = 0;
        return;
    }
    fitBar(hwnd, SB_VERT);
    fitBar(hwnd, SB_HORZ);  // after the vertical bar, which may have changed the width
}

// The new position a scroll code asks for; FALSE for a code that does nothing.
static BOOL targetPosition(const Axis& axis, WPARAM code, LPARAM lParam, int* target) {
    int line = axis.client / LINE_STEPS_PER_CLIENT;
    line = line < 1 ? 1 : line;
    int bottom = axis.bitmap - axis.client;
    switch (code) {
    case SB_LINEUP: *target = *axis.position - line; return TRUE;
    case SB_LINEDOWN: *target = *axis.position + line; return TRUE;
    case SB_PAGEUP: *target = *axis.position - axis.client; return TRUE;
    case SB_PAGEDOWN: *target = *axis.position + axis.client; return TRUE;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: *target = (INT)LOWORD(lParam); return TRUE;
    // Deliberately vertical only: SB_LEFT and SB_RIGHT do nothing.
    case SB_TOP: *target = 0; return axis.bar == SB_VERT;
    case SB_BOTTOM: *target = bottom > 0 ? bottom : 0; return axis.bar == SB_VERT;
    default: return FALSE;
    }
}

static void scrollAxis(HWND hwnd, INT bar, WPARAM code, LPARAM lParam) {
    Axis axis = axisOf(hwnd, bar);
    int target;
    if (!targetPosition(axis, code, lParam, &target)) {
        return;
    }
    INT old = *axis.position;
    *axis.position = limitPosition(target, axis);
    if (*axis.position == GetScrollPos(hwnd, bar)) {
        return;
    }
    INT moved = (INT)(old - *axis.position);
    ScrollWindow(hwnd, bar == SB_HORZ ? moved : 0, bar == SB_VERT ? moved : 0, NULL, NULL);
    SetScrollPos(hwnd, bar, *axis.position, TRUE);
    UpdateWindow(hwnd);
}

void scrollVertically(HWND hwnd, WPARAM code, LPARAM lParam) {
    scrollAxis(hwnd, SB_VERT, code, lParam);
}

void scrollHorizontally(HWND hwnd, WPARAM code, LPARAM lParam) {
    scrollAxis(hwnd, SB_HORZ, code, lParam);
}

void scrollByKey(HWND hwnd, WPARAM key) {
    for (const ScrollKey& entry : scrollKeys) {
        if (entry.key == key) {
            SendMessage(hwnd, entry.message, entry.code, 0);
            return;
        }
    }
}

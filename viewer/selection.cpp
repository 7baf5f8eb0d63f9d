// The selection rectangle dragged over the picture, and the copy command that
// puts the selected part of the window on the clipboard.
#include "viewer.h"

static POINT pointFrom(LPARAM lParam) {
    return POINT{(INT)LOWORD(lParam), (INT)HIWORD(lParam)};
}

static INT clampInt(INT v, INT low, INT high) {
    return v < low ? low : (v > high ? high : v);
}

// The moving corner stays inside the client area (its right and bottom edges
// included) and never goes past the bitmap's right or bottom edge.
static void limitCorner(HWND hwnd, POINT* corner, INT scrollY, INT scrollX) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    corner->x = clampInt(corner->x, rc.left, rc.right);
    corner->y = clampInt(corner->y, rc.top, rc.bottom);
    INT bitmapRight = (INT)((LONG)vs.dibWidth - scrollX);
    INT bitmapBottom = (INT)((LONG)vs.dibHeight - scrollY);
    if (corner->x > bitmapRight) {
        corner->x = bitmapRight;
    }
    if (corner->y > bitmapBottom) {
        corner->y = bitmapBottom;
    }
}

// The black dots of the pen and the black brush leave pixels alone under
// R2_XORPEN; the white gaps of the dotted pen (opaque background) invert
// them. So the frame shows as inverted dots, and drawing it again removes it.
void drawSelection(HWND hwnd, POINT* anchor, POINT* corner, INT scrollY, INT scrollX) {
    limitCorner(hwnd, corner, scrollY, scrollX);
    HDC dc = GetDC(hwnd);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    INT oldMode = SetROP2(dc, R2_XORPEN);
    Rectangle(dc, anchor->x, anchor->y, corner->x, corner->y);
    SetROP2(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(hwnd, dc);
}

static void toggleSelection(HWND hwnd) {
    drawSelection(hwnd, &vs.selStart, &vs.selEnd, vs.scrollY, vs.scrollX);
}

void selectionButtonDown(HWND hwnd, LPARAM lParam) {
    if (vs.converting || !vs.pictureLoaded) {
        return;
    }
    if (vs.selectionShown) {
        toggleSelection(hwnd);
    }
    vs.selStart = pointFrom(lParam);
    // A click right of or below the bitmap starts nothing; its edge lines count as inside.
    if (vs.selStart.x > (LONG)vs.dibWidth - vs.scrollX || vs.selStart.y > (LONG)vs.dibHeight - vs.scrollY) {
        vs.selecting = FALSE;
        vs.selectionShown = FALSE;
        return;
    }
    vs.selEnd = vs.selStart;
    vs.selecting = TRUE;
    vs.selectionShown = TRUE;
    SetCapture(hwnd);
    SetCursor(LoadCursor(NULL, IDC_ARROW));
    toggleSelection(hwnd);
}

void selectionMouseMove(HWND hwnd, LPARAM lParam) {
    if (!vs.selecting) {
        return;
    }
    toggleSelection(hwnd);
    vs.selEnd = pointFrom(lParam);
    toggleSelection(hwnd);
}

void selectionButtonUp(HWND, LPARAM) {
    if (!vs.selecting) {
        return;
    }
    vs.selecting = FALSE;
    SetCursor(LoadCursor(NULL, IDC_CROSS));
    ReleaseCapture();
}

// Hands the bitmap, and in ConversionMode 8 a copy of the picture's palette,
// to the clipboard. Whatever the clipboard does not take is deleted here, so
// nothing leaks when it cannot be opened or refuses a format.
static void putOnClipboard(HWND hwnd, HBITMAP bitmap) {
    if (!OpenClipboard(hwnd)) {
        DeleteObject(bitmap);
        return;
    }
    EmptyClipboard();
    if (vs.convMode == 8) {
        HPALETTE palette = CreatePalette(&vs.logPalette);
        if (palette && !SetClipboardData(CF_PALETTE, palette)) {
            DeleteObject(palette);
        }
    }
    if (!SetClipboardData(CF_BITMAP, bitmap)) {
        DeleteObject(bitmap);
    }
    CloseClipboard();
}

// The pixels the client area shows in `area`, as a bitmap of the screen's
// format; 0 when none could be made.
static HBITMAP copyOfClient(HWND hwnd, const RECT& area) {
    INT width = (INT)(area.right - area.left);
    INT height = (INT)(area.bottom - area.top);
    HDC windowDc = GetDC(hwnd);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    if (bitmap) {
        HGDIOBJ old = SelectObject(memoryDc, bitmap);
        BitBlt(memoryDc, 0, 0, width, height, windowDc, area.left, area.top, SRCCOPY);
        SelectObject(memoryDc, old);
    }
    DeleteDC(memoryDc);
    ReleaseDC(hwnd, windowDc);
    return bitmap;
}

void copySelection(HWND hwnd) {
    RECT area = {vs.selStart.x < vs.selEnd.x ? vs.selStart.x : vs.selEnd.x,
                 vs.selStart.y < vs.selEnd.y ? vs.selStart.y : vs.selEnd.y,
                 vs.selStart.x < vs.selEnd.x ? vs.selEnd.x : vs.selStart.x,
                 vs.selStart.y < vs.selEnd.y ? vs.selEnd.y : vs.selStart.y};
    // The rectangle leaves the screen before any pixel is copied.
    toggleSelection(hwnd);
    vs.selectionShown = FALSE;
    // An empty selection (a click without a drag) copies nothing and leaves the
    // clipboard's contents alone.
    if (area.right == area.left || area.bottom == area.top) {
        return;
    }
    HBITMAP bitmap = copyOfClient(hwnd, area);
    if (bitmap) {
        putOnClipboard(hwnd, bitmap);
    }
}

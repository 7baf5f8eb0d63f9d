// Icons and monochrome cursors drawn from their text pictures (32 rows of 32
// characters), for hosts that cannot show them themselves.
#include "gdi/gdi_private.h"

// The 16 icon colours in the IBM VGA order, with Windows' levels.
static const COLORREF kIconColours[16] = {
    RGB(0, 0, 0),     RGB(0, 0, 128),     RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(128, 0, 0), RGB(128, 0, 128),
    RGB(128, 128, 0), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 255),     RGB(0, 255, 0), RGB(0, 255, 255),
    RGB(255, 0, 0),   RGB(255, 0, 255),   RGB(255, 255, 0),   RGB(255, 255, 255),
};
static_assert(sizeof(kIconColours) / sizeof(kIconColours[0]) == 16);

static int iconIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Cursor pixels: 'X' black, 'O' white, 'I' inverts; anything else is clear.
static bool cursorFill(DcObject* dc, char c, Fill* fill) {
    if (c == 'X')
        solidFill(dc, RGB(0, 0, 0), R2_COPYPEN, fill);
    else if (c == 'O')
        solidFill(dc, RGB(255, 255, 255), R2_COPYPEN, fill);
    else if (c == 'I')
        solidFill(dc, 0, R2_NOT, fill);
    else
        return false;
    return true;
}

void gdiDrawPicture(HDC handle, int x, int y, const char* const* rows, bool cursor) {
    DcObject* dc = dcOf(handle);
    Target t;
    if (!dc || !rows || !targetOf(dc, &t)) return;
    for (int row = 0; row < 32 && rows[row]; row++) {
        for (int col = 0; col < 32 && rows[row][col]; col++) {
            char c = rows[row][col];
            Fill fill;
            if (cursor) {
                if (!cursorFill(dc, c, &fill)) continue;
            } else {
                int index = iconIndex(c);
                if (index < 0) continue;
                solidFill(dc, kIconColours[index], R2_COPYPEN, &fill);
            }
            fillSpan(t, y + row, x + col, x + col + 1, fill);
        }
    }
}

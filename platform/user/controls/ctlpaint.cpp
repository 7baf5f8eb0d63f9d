// The controls' shared plumbing: notifications to the parent, WM_CTLCOLOR,
// and what only controls draw (wrapped text, own borders, small pictures).
#include <algorithm>

#include "user/controls/controls.h"

// Sent rather than posted, so the parent's handler has run by the time this returns and may have
// destroyed `hwnd`; a caller that goes on must look at its state's `gone` first.
void controlNotify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd.value(), code));
}

HBRUSH controlDefaultBrush(int type) {
    return W16SysColorBrush(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

// The colours go into the DC before the message so that a parent can change just one of them and
// leave the other at its default.
HBRUSH controlColors(HWND hwnd, HDC dc, int type, HWND to) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW));
    HWND parent = to ? to : GetParent(hwnd);
    LRESULT brush = 0;
    if (parent) brush = SendMessage(parent, WM_CTLCOLOR, dc.value(), MAKELPARAM(hwnd.value(), (WORD)type));
    // Handles are 16 bits wide, so only the low word counts; zero there, or no parent at all,
    // picks the default brush.
    if ((WORD)brush) return HBRUSH((WORD)brush);
    return controlDefaultBrush(type);
}

// The colours chosen on the way stay set in `dc`, so text drawn afterwards uses what the parent
// picked.
HBRUSH controlFill(HWND hwnd, HDC dc, int type, HWND to) {
    HBRUSH brush = controlColors(hwnd, dc, type, to);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, brush);
    return brush;
}

bool controlIsClass(HWND hwnd, const char* className) {
    char name[32];
    if (!GetClassName(hwnd, name, sizeof name)) return false;
    return lstrcmpi(name, className) == 0;
}

DWORD controlStyle(HWND hwnd) {
    return (DWORD)GetWindowLong(hwnd, GWL_STYLE);
}

// Climbs only while the window is a child: for a popup GetParent gives the owner, which does not
// contain it. With nested dialogs the innermost one is returned.
HWND controlDialog(HWND hwnd) {
    for (HWND w = hwnd; w && (controlStyle(w) & WS_CHILD);) {
        w = GetParent(w);
        if (w && controlIsClass(w, kDialogClass)) return w;
    }
    return HWND();
}

void controlGotFocus(HWND hwnd) {
    if (HWND dialog = controlDialog(hwnd)) SendMessage(dialog, WMP_FOCUSED, hwnd.value(), 0);
}

std::string controlText(HWND hwnd) {
    INT length = GetWindowTextLength(hwnd);
    if (length <= 0) return std::string();
    std::string text((size_t)length + 1, '\0');
    INT got = GetWindowText(hwnd, text.data(), (INT)text.size());
    text.resize((size_t)std::max<INT>(0, got));
    return text;
}

// ---- Drawing ------------------------------------------------------------------------

void paintWrappedText(HDC dc, const RECT& r, const std::string& text, bool prefix, int align) {
    // Byte offset in `shown`, not in `text`; -1 means no underlined character.
    int underline = -1;
    std::string shown = prefix ? textWithoutPrefix(text, &underline) : text;
    int lineHeight = systemFontHeight();
    int y = r.top;
    for (const TextLine& line : textWrap(dc, shown, r.right - r.left)) {
        if (y >= r.bottom) break;
        std::string part = shown.substr(line.start, line.end - line.start);
        int w = textWidth(dc, part.data(), part.size());
        int x = r.left;
        if (align == DT_CENTER) x = r.left + (r.right - r.left - w) / 2;
        if (align == DT_RIGHT) x = r.right - w;
        // Turns the offset into one within this line: 8 in a line of bytes [6, 11) becomes 2, and
        // a line without it gets -1.
        int mark = underline >= (int)line.start && underline < (int)line.end ? underline - (int)line.start : -1;
        paintText(dc, x, y, part, mark);
        y += lineHeight;
    }
}

RECT paintOwnBorder(HWND hwnd, HDC dc) {
    RECT client, window;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    // A client area narrower than the window means the border already lies outside it, as with 98
    // of 100 pixels; with equal widths the frame is drawn here and costs one pixel on each side.
    bool drawnOutside = (client.right - client.left) < (window.right - window.left);
    if (!(controlStyle(hwnd) & WS_BORDER) || drawnOutside) return client;
    paintFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
    InflateRect(&client, -1, -1);
    return client;
}

static int pictureColour(char c) {
    switch (c) {
    case 'K': return COLOR_WINDOWFRAME;
    case 'W': return COLOR_BTNHIGHLIGHT;
    case 'G': return COLOR_BTNSHADOW;
    case 'L': return COLOR_BTNFACE;
    default: return -1;
    }
}

void paintPicture(HDC dc, int x, int y, const char* const* rows, int count) {
    for (int r = 0; r < count; r++) {
        for (int c = 0; rows[r][c]; c++) {
            int colour = pictureColour(rows[r][c]);
            if (colour >= 0) SetPixel(dc, (INT)(x + c), (INT)(y + r), GetSysColor(colour));
        }
    }
}

// The System font's cell: read once from the display.
static TEXTMETRIC systemMetrics() {
    static TEXTMETRIC tm = [] {
        TEXTMETRIC m{};
        HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        if (dc) {
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            GetTextMetrics(dc, &m);
            DeleteDC(dc);
        }
        // Without a display context `m` is still all zero; these values keep line steps and caret
        // heights positive.
        if (m.tmHeight <= 0) m.tmHeight = 16;
        if (m.tmAveCharWidth <= 0) m.tmAveCharWidth = 8;
        return m;
    }();
    return tm;
}

int systemFontHeight(void) {
    return systemMetrics().tmHeight;
}

int systemFontAverageWidth(void) {
    return systemMetrics().tmAveCharWidth;
}

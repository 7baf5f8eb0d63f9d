// The controls' shared plumbing: notifications to the parent, WM_CTLCOLOR,
// and the drawing of the Windows 3.1 look in the System font.
#include <algorithm>
#include <cstring>

#include "user/controls/controls.h"

// Sends a control's notifications and colour requests to its parent, finds the dialog around it
// and paints the parts that controls have in common. A colour request sets defaults in the DC,
// lets the parent answer with a brush and falls back to a system one; filling the client area
// builds on that and leaves the chosen colours in the DC for text drawn afterwards. Wrapped text
// is split by the text helpers, then drawn line by line, spaced by System font metrics that are
// read once and kept.
void controlNotify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, (WPARAM)GetDlgCtrlID(hwnd), MAKELPARAM(hwnd.value(), code));
}

HBRUSH controlDefaultBrush(int type) {
    return W16SysColorBrush(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

// The defaults go into the DC before the message is sent, so whatever colours the parent's handler
// sets there win. Only the low word of the answer is taken as a brush; zero, or having no parent
// to ask, selects the default brush.
HBRUSH controlColors(HWND hwnd, HDC dc, int type, HWND to) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW));
    HWND parent = to ? to : GetParent(hwnd);
    LRESULT brush = 0;
    if (parent)
        brush = SendMessage(parent, WM_CTLCOLOR, dc.value(), MAKELPARAM(hwnd.value(), (WORD)type));
    if ((WORD)brush) return HBRUSH((WORD)brush);
    return controlDefaultBrush(type);
}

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

HWND controlDialog(HWND hwnd) {
    // The climb goes on only from child windows. GetParent gives a popup's owner, so without the
    // WS_CHILD test a popup opened over a dialog would count as one of its controls. With nested
    // dialogs the innermost one is returned.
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
    // The extra byte holds the terminator that GetWindowText writes; the resize below drops it and
    // also covers a copy shorter than the announced length.
    std::string text((size_t)length + 1, '\0');
    INT got = GetWindowText(hwnd, text.data(), (INT)text.size());
    text.resize((size_t)std::max<INT>(0, got));
    return text;
}

// ---- Drawing ------------------------------------------------------------------------

void paintFill(HDC dc, const RECT& r, int sysColour) {
    FillRect(dc, &r, W16SysColorBrush(sysColour));
}

void paintFrame(HDC dc, const RECT& r, COLORREF colour) {
    // This brush is created for the one call and must be deleted here, unlike the system colour
    // brush used by paintFill, which is not deleted after use.
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// x1 is exclusive, so a line from 2 to 5 covers pixels 2, 3 and 4. An empty or reversed span draws
// nothing.
static void hline(HDC dc, int x0, int x1, int y, int sysColour) {
    RECT r{(INT)x0, (INT)y, (INT)x1, (INT)(y + 1)};
    if (x1 > x0) paintFill(dc, r, sysColour);
}

static void vline(HDC dc, int x, int y0, int y1, int sysColour) {
    RECT r{(INT)x, (INT)y0, (INT)(x + 1), (INT)y1};
    if (y1 > y0) paintFill(dc, r, sysColour);
}

// The black outline with its corner pixels left out, so the button looks rounded.
static void roundedOutline(HDC dc, const RECT& r) {
    hline(dc, r.left + 1, r.right - 1, r.top, COLOR_WINDOWFRAME);
    hline(dc, r.left + 1, r.right - 1, r.bottom - 1, COLOR_WINDOWFRAME);
    vline(dc, r.left, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
    vline(dc, r.right - 1, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
}

RECT paintPushButton(HDC dc, const RECT& r, bool pushed, bool isDefault) {
    // Below 4 pixels either way there is no room for outline and bevel, so the area is filled flat
    // and returned whole.
    if (r.right - r.left < 4 || r.bottom - r.top < 4) {
        paintFill(dc, r, COLOR_BTNFACE);
        return r;
    }
    roundedOutline(dc, r);
    RECT in{(INT)(r.left + 1), (INT)(r.top + 1), (INT)(r.right - 1), (INT)(r.bottom - 1)};
    // The second black frame takes one more pixel on each side, so the face of a default button
    // starts 2 pixels in instead of 1.
    if (isDefault) {
        paintFrame(dc, in, GetSysColor(COLOR_WINDOWFRAME));
        InflateRect(&in, -1, -1);
    }
    paintFill(dc, in, COLOR_BTNFACE);
    if (pushed) {
        hline(dc, in.left, in.right, in.top, COLOR_BTNSHADOW);
        vline(dc, in.left, in.top, in.bottom, COLOR_BTNSHADOW);
        return RECT{(INT)(in.left + 2), (INT)(in.top + 2), (INT)(in.right + 1), (INT)(in.bottom + 1)};
    }
    // One pixel of highlight, two of shadow, as Windows 3.1 draws its buttons.
    hline(dc, in.left, in.right - 1, in.top, COLOR_BTNHIGHLIGHT);
    vline(dc, in.left, in.top, in.bottom - 1, COLOR_BTNHIGHLIGHT);
    // The second pass starts one pixel further in at the left and top, which gives the shadow a
    // slanted end where it meets the highlight. For a face from 1 to 19, the bottom shadow covers
    // x 1 to 18 on row 18, then x 2 to 18 on row 17.
    for (int k = 0; k < 2; k++) {
        hline(dc, in.left + k, in.right, in.bottom - 1 - k, COLOR_BTNSHADOW);
        vline(dc, in.right - 1 - k, in.top + k, in.bottom, COLOR_BTNSHADOW);
    }
    return RECT{(INT)(in.left + 1), (INT)(in.top + 1), (INT)(in.right - 2), (INT)(in.bottom - 2)};
}

void paintText(HDC dc, int x, int y, const std::string& shown, int underline) {
    TextOut(dc, (INT)x, (INT)y, shown.data(), (INT)shown.size());
    // The text is already out; only the underline is skipped for -1 or an index past the end.
    if (underline < 0 || (size_t)underline >= shown.size()) return;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int left = x + textWidth(dc, shown.data(), (size_t)underline);
    size_t n = textCharLength(shown.data(), shown.size(), (size_t)underline);
    int right = left + textWidth(dc, shown.data() + underline, n);
    // The line sits one row below the baseline position but stays inside the character cell:
    // ascent 13 and height 16 give row 14, while ascent 16 and height 16 give row 15.
    int baseline = y + std::min<int>(tm.tmAscent + 1, tm.tmHeight - 1);
    HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
    RECT line{(INT)left, (INT)baseline, (INT)right, (INT)(baseline + 1)};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
}

void paintWrappedText(HDC dc, const RECT& r, const std::string& text, bool prefix, int align) {
    int underline = -1;
    // Prefixes are removed before wrapping, so the line ranges and the underline index both count
    // bytes of `shown`.
    std::string shown = prefix ? textWithoutPrefix(text, &underline) : text;
    int lineHeight = systemFontHeight();
    int y = r.top;
    for (const TextLine& line : textWrap(dc, shown, r.right - r.left)) {
        // A line is drawn if its top is inside the rectangle, even when its lower part reaches
        // past the bottom.
        if (y >= r.bottom) break;
        std::string part = shown.substr(line.start, line.end - line.start);
        int w = textWidth(dc, part.data(), part.size());
        int x = r.left;
        if (align == DT_CENTER) x = r.left + (r.right - r.left - w) / 2;
        if (align == DT_RIGHT) x = r.right - w;
        // Turns the index in the whole text into one within this line: underline 12 in a line
        // covering [10, 18) becomes 2. Other lines get -1.
        int mark = underline >= (int)line.start && underline < (int)line.end
                       ? underline - (int)line.start
                       : -1;
        paintText(dc, x, y, part, mark);
        y += lineHeight;
    }
}

// The arrow stands on a short bar, as on Windows 3.1's combo box buttons.
void paintDownArrow(HDC dc, const RECT& box, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // The four rows are 7, 5, 3 and 1 pixels wide, followed by an empty row and the bar. In a box
    // from 0 to 16 the centre is 8 and `top` is 5, so the arrow fills rows 5 to 8 and the bar row
    // 10.
    int cx = (box.left + box.right) / 2, top = (box.top + box.bottom) / 2 - 3;
    for (int k = 0; k < 4; k++) {
        RECT row{(INT)(cx - 3 + k), (INT)(top + k), (INT)(cx + 4 - k), (INT)(top + k + 1)};
        FillRect(dc, &row, brush);
    }
    RECT bar{(INT)(cx - 3), (INT)(top + 5), (INT)(cx + 4), (INT)(top + 6)};
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
}

RECT paintOwnBorder(HWND hwnd, HDC dc) {
    RECT client, window;
    GetClientRect(hwnd, &client);
    GetWindowRect(hwnd, &window);
    // A client area narrower than the window means a frame already lies outside it, and drawing
    // another would double the border.
    bool drawnOutside = (client.right - client.left) < (window.right - window.left);
    if (!(controlStyle(hwnd) & WS_BORDER) || drawnOutside) return client;
    paintFrame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
    InflateRect(&client, -1, -1);
    return client;
}

// Returns a system colour index, so pictures follow the colour settings; -1 marks a pixel to leave
// alone.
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
    // The initializer runs on the first call only, so later calls need no DC. If no context can be
    // had or a metric is not positive, 16 and 8 stand in, which keeps line spacing above zero.
    static TEXTMETRIC tm = [] {
        TEXTMETRIC m{};
        HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        if (dc) {
            SelectObject(dc, GetStockObject(SYSTEM_FONT));
            GetTextMetrics(dc, &m);
            DeleteDC(dc);
        }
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

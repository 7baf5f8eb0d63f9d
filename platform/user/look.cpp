// The Windows 3.1 look: fills, frames, 3-D boxes, arrows and '&'-prefixed
// text in the System font, shared by the menus, the scroll bars and the controls.
#include "user/user_internal.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

UserMeasureDC::UserMeasureDC() : dc(CreateCompatibleDC(HDC())) {}

UserMeasureDC::~UserMeasureDC() {
    if (dc) DeleteDC(dc);
}

void userCreateLookObjects(void) {
    userCreateSysBrushes();
}

void userDeleteLookObjects(void) {
    userDeleteSysBrushes();
}

void userFill(HDC dc, const RECT& r, COLORREF colour) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void userFillSys(HDC dc, const RECT& r, int colourIndex) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillRect(dc, &r, W16SysColorBrush((INT)colourIndex));
}

static void fillSysRect(HDC dc, int l, int t, int r, int b, int colourIndex) {
    userFillSys(dc, RECT{(INT)l, (INT)t, (INT)r, (INT)b}, colourIndex);
}

void userFrame(HDC dc, const RECT& r, COLORREF colour) {
    userFill(dc, RECT{r.left, r.top, r.right, (INT)(r.top + 1)}, colour);
    userFill(dc, RECT{r.left, (INT)(r.bottom - 1), r.right, r.bottom}, colour);
    userFill(dc, RECT{r.left, r.top, (INT)(r.left + 1), r.bottom}, colour);
    userFill(dc, RECT{(INT)(r.right - 1), r.top, r.right, r.bottom}, colour);
}

// Raised: white above and left, grey shadow below and right; sunken: the
// shadow above and left only, as a pressed button of Windows 3.1.
void userDraw3dBox(HDC dc, const RECT& r, bool sunken, int depth) {
    userFillSys(dc, r, COLOR_BTNFACE);
    if (sunken) {
        fillSysRect(dc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
        fillSysRect(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
        return;
    }
    for (int i = 0; i < depth; i++) {
        fillSysRect(dc, r.left + i, r.top + i, r.right - 1 - i, r.top + i + 1, COLOR_BTNHIGHLIGHT);
        fillSysRect(dc, r.left + i, r.top + i, r.left + i + 1, r.bottom - 1 - i, COLOR_BTNHIGHLIGHT);
        fillSysRect(dc, r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - i, COLOR_BTNSHADOW);
        fillSysRect(dc, r.right - 1 - i, r.top + i, r.right - i, r.bottom - i, COLOR_BTNSHADOW);
    }
}

int userTextWidth(HDC dc, const std::string& text) {
    if (text.empty()) return 0;
    return LOWORD(GetTextExtent(dc, text.c_str(), (INT)text.size()));
}

// Splits "&File" into the shown text and the byte index of the underlined
// character ("&&" is a plain '&').
static std::string stripPrefix(const std::string& text, int* underline) {
    std::string out;
    *underline = -1;
    for (size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (IsDBCSLeadByte((BYTE)c) && i + 1 < text.size()) {
            out += c;
            out += text[++i];
            continue;
        }
        if (c == '&' && i + 1 < text.size()) {
            c = text[++i];
            if (c != '&' && *underline < 0) *underline = (int)out.size();
        }
        out += c;
    }
    return out;
}

static int charBytes(const std::string& s, size_t i) {
    return IsDBCSLeadByte((BYTE)s[i]) && i + 1 < s.size() ? 2 : 1;
}

int userDrawPrefixedText(HDC dc, int x, int y, const std::string& text, COLORREF colour) {
    int underline;
    std::string shown = stripPrefix(text, &underline);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, colour);
    if (!shown.empty()) TextOut(dc, (INT)x, (INT)y, shown.c_str(), (INT)shown.size());
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (underline >= 0) {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        int ux = x + userTextWidth(dc, shown.substr(0, (size_t)underline));
        int uw = userTextWidth(dc, shown.substr((size_t)underline, (size_t)charBytes(shown, (size_t)underline)));
        int uy = y + (tm.tmAscent > 0 ? tm.tmAscent : 14) + 1;
        userFill(dc, RECT{(INT)ux, (INT)uy, (INT)(ux + uw), (INT)(uy + 1)}, colour);
    }
    return userTextWidth(dc, shown);
}

int userPrefixedTextWidth(HDC dc, const std::string& text) {
    int underline;
    return userTextWidth(dc, stripPrefix(text, &underline));
}

// A solid triangle of 4 rows (7 pixels at its base) centred in `box`.
void userDrawArrow(HDC dc, const RECT& box, int direction, COLORREF colour) {
    const int rows = 4;
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    for (int i = 0; i < rows; i++) {
        int half = i;
        int along = i - rows / 2;
        RECT r;
        switch (direction) {
        case 0: r = RECT{(INT)(cx - half), (INT)(cy + along), (INT)(cx + half + 1), (INT)(cy + along + 1)}; break;
        case 1: r = RECT{(INT)(cx - half), (INT)(cy - along), (INT)(cx + half + 1), (INT)(cy - along + 1)}; break;
        case 2: r = RECT{(INT)(cx + along), (INT)(cy - half), (INT)(cx + along + 1), (INT)(cy + half + 1)}; break;
        default: r = RECT{(INT)(cx - along), (INT)(cy - half), (INT)(cx - along + 1), (INT)(cy + half + 1)}; break;
        }
        userFill(dc, r, colour);
    }
}

// ---- Menu texts ---------------------------------------------------------------------------------

// A hint after \t starts in the popup's hint column; after \a (or the \b a
// resource compiler makes of it) it is aligned on the right.
static bool isRightMark(char c) {
    return c == '\a' || c == '\b';
}

void userSplitMenuText(const std::string& text, std::string* label, std::string* hint, bool* right) {
    size_t mark = std::string::npos;
    for (size_t i = 0; i < text.size() && mark == std::string::npos; i += (size_t)charBytes(text, i))
        if (text[i] == '\t' || isRightMark(text[i])) mark = i;
    *label = mark == std::string::npos ? text : text.substr(0, mark);
    *hint = mark == std::string::npos ? std::string() : text.substr(mark + 1);
    bool r = mark != std::string::npos && isRightMark(text[mark]);
    if (!r && !hint->empty() && isRightMark((*hint)[0])) {
        hint->erase(0, 1);
        r = true;
    }
    if (right) *right = r;
}

BYTE userMenuMnemonic(const std::string& text) {
    int underline;
    std::string label, hint;
    userSplitMenuText(text, &label, &hint);
    std::string shown = stripPrefix(label, &underline);
    if (underline < 0 || charBytes(shown, (size_t)underline) != 1) return 0;
    BYTE c = (BYTE)shown[(size_t)underline];
    return c >= 'a' && c <= 'z' ? (BYTE)(c - 'a' + 'A') : c;
}

std::string userUtf8(const std::string& cp932) {
    return cp932ToUtf8(cp932);
}

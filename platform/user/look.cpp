// The Windows 3.1 look: fills, frames, 3-D boxes, arrows and '&'-prefixed
// text in the System font, shared by the menus, the scroll bars and the controls.
#include "user/look.h"

#include <algorithm>

#include "text/prefix.h"
#include "user/user_internal.h"
#include "w16/text/cp932.h"

// Builds the look from filled rectangles: bevels, outlines, arrow rows and mnemonic underlines all
// end in FillRect, with right and bottom edges excluded. System colours are passed as indexes and
// use W16SysColorBrush, while a COLORREF gets a brush that lives only for the call. Prefixed text
// goes through textWithoutPrefix before it is drawn or measured, so the removed '&' takes no room.
// Menu texts are first cut into label and hint by userSplitMenuText. The measuring DC is a memory
// DC, so text can be measured before a window exists.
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

// An inverted rectangle counts as empty too, so callers may compute edges that cross on very small
// boxes and still draw nothing.
static bool isEmpty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

void paintFill(HDC dc, const RECT& r, int sysColour) {
    if (!isEmpty(r)) FillRect(dc, &r, W16SysColorBrush((INT)sysColour));
}

// The empty test comes before the brush is created, so the early return has nothing to delete.
void paintFillColour(HDC dc, const RECT& r, COLORREF colour) {
    if (isEmpty(r)) return;
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void paintFrame(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// x1 is exclusive: x0 = 2 and x1 = 5 colour pixels 2, 3 and 4. If x1 is not beyond x0, paintFill
// drops the line.
static void hline(HDC dc, int x0, int x1, int y, int sysColour) {
    paintFill(dc, RECT{(INT)x0, (INT)y, (INT)x1, (INT)(y + 1)}, sysColour);
}

static void vline(HDC dc, int x, int y0, int y1, int sysColour) {
    paintFill(dc, RECT{(INT)x, (INT)y0, (INT)(x + 1), (INT)y1}, sysColour);
}

// Pressed: the shadow above and left only, as Windows 3.1 draws it.
static void sunkenEdges(HDC dc, const RECT& r) {
    hline(dc, r.left, r.right, r.top, COLOR_BTNSHADOW);
    vline(dc, r.left, r.top, r.bottom, COLOR_BTNSHADOW);
}

// The face is filled first because the edges are painted over it. A sunken box ignores `depth`.
void paint3dBox(HDC dc, const RECT& r, bool sunken, int depth) {
    paintFill(dc, r, COLOR_BTNFACE);
    if (sunken) return sunkenEdges(dc, r);
    // Ring i lies i pixels inside the box. The highlight stops one pixel short, which leaves the
    // top right and bottom left corners to the shadow. For a box 0..10 the first highlight row
    // covers x = 0..8 and the right-hand shadow stands at x = 9; the second highlight row covers x
    // = 1..7 at y = 1.
    for (int i = 0; i < depth; i++) {
        hline(dc, r.left + i, r.right - 1 - i, r.top + i, COLOR_BTNHIGHLIGHT);
        vline(dc, r.left + i, r.top + i, r.bottom - 1 - i, COLOR_BTNHIGHLIGHT);
        hline(dc, r.left + i, r.right - i, r.bottom - 1 - i, COLOR_BTNSHADOW);
        vline(dc, r.right - 1 - i, r.top + i, r.bottom - i, COLOR_BTNSHADOW);
    }
}

// The black outline with its corner pixels left out, so the button looks rounded.
static void roundedOutline(HDC dc, const RECT& r) {
    hline(dc, r.left + 1, r.right - 1, r.top, COLOR_WINDOWFRAME);
    hline(dc, r.left + 1, r.right - 1, r.bottom - 1, COLOR_WINDOWFRAME);
    vline(dc, r.left, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
    vline(dc, r.right - 1, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
}

RECT paintPushButton(HDC dc, const RECT& r, bool pushed, bool isDefault) {
    // Below 4 pixels either way there is no room for outline and bevel, so only the face is
    // painted and the whole rectangle is returned.
    if (r.right - r.left < 4 || r.bottom - r.top < 4) {
        paintFill(dc, r, COLOR_BTNFACE);
        return r;
    }
    roundedOutline(dc, r);
    RECT in{(INT)(r.left + 1), (INT)(r.top + 1), (INT)(r.right - 1), (INT)(r.bottom - 1)};
    // The default button's second black ring lies just inside the outline, and the face shrinks to
    // match: a button 0..20 has its face at 1..19, or at 2..18 when it is the default.
    if (isDefault) {
        paintFrame(dc, in, GetSysColor(COLOR_WINDOWFRAME));
        InflateRect(&in, -1, -1);
    }
    paintFill(dc, in, COLOR_BTNFACE);
    if (pushed) {
        sunkenEdges(dc, in);
        // The result lies further right and down than for a raised button, so a centred caption
        // moves when pushed. With the face at 1..19 this gives 3..20 against 2..17, and the centre
        // goes from 9 to 11.
        return RECT{(INT)(in.left + 2), (INT)(in.top + 2), (INT)(in.right + 1), (INT)(in.bottom + 1)};
    }
    // One pixel of highlight, two of shadow, as Windows 3.1 draws its buttons.
    hline(dc, in.left, in.right - 1, in.top, COLOR_BTNHIGHLIGHT);
    vline(dc, in.left, in.top, in.bottom - 1, COLOR_BTNHIGHLIGHT);
    // The second shadow line starts one pixel further in at its left or top end, so it does not
    // overwrite the highlight already drawn there.
    for (int k = 0; k < 2; k++) {
        hline(dc, in.left + k, in.right, in.bottom - 1 - k, COLOR_BTNSHADOW);
        vline(dc, in.right - 1 - k, in.top + k, in.bottom, COLOR_BTNSHADOW);
    }
    return RECT{(INT)(in.left + 1), (INT)(in.top + 1), (INT)(in.right - 2), (INT)(in.bottom - 2)};
}

// Rows of 1, 3, 5 and 7 pixels: the point two rows from (cx, cy) in the
// arrow's direction, the base one row back from it.
static void arrowAt(HDC dc, int cx, int cy, PaintArrow direction, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    // `half` is the row's half width and `along` its distance from the centre towards the point.
    // For a down arrow with cy = 10, half = 0 gives one pixel at y = 12 and half = 3 gives seven
    // pixels at y = 9.
    for (int half = 0; half < 4; half++) {
        int along = 2 - half;
        RECT r;
        switch (direction) {
        case ARROW_UP:
            r = RECT{(INT)(cx - half), (INT)(cy - along), (INT)(cx + half + 1), (INT)(cy - along + 1)};
            break;
        case ARROW_DOWN:
            r = RECT{(INT)(cx - half), (INT)(cy + along), (INT)(cx + half + 1), (INT)(cy + along + 1)};
            break;
        case ARROW_LEFT:
            r = RECT{(INT)(cx - along), (INT)(cy - half), (INT)(cx - along + 1), (INT)(cy + half + 1)};
            break;
        case ARROW_RIGHT:
            r = RECT{(INT)(cx + along), (INT)(cy - half), (INT)(cx + along + 1), (INT)(cy + half + 1)};
            break;
        }
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

void paintArrow(HDC dc, const RECT& box, PaintArrow direction, COLORREF colour) {
    arrowAt(dc, (box.left + box.right) / 2, (box.top + box.bottom) / 2, direction, colour);
}

// The arrow stands on a short bar, as on Windows 3.1's combo box buttons.
void paintDownArrow(HDC dc, const RECT& box, COLORREF colour) {
    // For a box 0..16 the centre is 8 and `top` is 5: the arrow fills rows 5 to 8, row 9 stays
    // blank and the bar is row 10. The bar runs from cx - 3 to cx + 3, as wide as the arrow's
    // base.
    int cx = (box.left + box.right) / 2, top = (box.top + box.bottom) / 2 - 3;
    arrowAt(dc, cx, top + 1, ARROW_DOWN, colour);
    paintFillColour(dc, RECT{(INT)(cx - 3), (INT)(top + 5), (INT)(cx + 4), (INT)(top + 6)}, colour);
}

// ---- Text ---------------------------------------------------------------------------------

int textWidth(HDC dc, const char* text, size_t length) {
    if (length == 0) return 0;
    // GetTextExtent packs the height into the high word and the width into the low one.
    return LOWORD(GetTextExtent(dc, text, (INT)length));
}

std::string textWithoutPrefix(const std::string& text, int* underline) {
    Cp932Prefixed stripped = cp932StripPrefixes(text);
    // The mark has to be read before the next line moves `shown` out of `stripped`.
    if (underline) *underline = cp932MnemonicMark(stripped);
    return std::move(stripped.shown);
}

void paintText(HDC dc, int x, int y, const std::string& shown, int underline) {
    TextOut(dc, (INT)x, (INT)y, shown.data(), (INT)shown.size());
    // Covers both -1 for no mnemonic and an index past the end; the text itself is already drawn
    // by then.
    if (underline < 0 || (size_t)underline >= shown.size()) return;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int left = x + textWidth(dc, shown.data(), (size_t)underline);
    // Takes the length of the whole character, so a double-byte one is underlined over its full
    // width.
    size_t n = cp932CharBytes(shown.data(), shown.size(), (size_t)underline);
    int right = left + textWidth(dc, shown.data() + underline, n);
    // The line goes just below the baseline but never below the character cell. With height 16 and
    // ascent 13 it is at y + 14; with height 14 it is held at y + 13.
    int baseline = y + std::min<int>(tm.tmAscent + 1, tm.tmHeight - 1);
    paintFillColour(dc, RECT{(INT)left, (INT)baseline, (INT)right, (INT)(baseline + 1)}, GetTextColor(dc));
}

// Leaves the DC's background mode and text colour as it found them. The underline takes its colour
// from the DC, so the colour must stay set until paintText returns.
int paintPrefixedText(HDC dc, int x, int y, const std::string& text, COLORREF colour) {
    int underline;
    std::string shown = textWithoutPrefix(text, &underline);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, colour);
    paintText(dc, x, y, shown, underline);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return textWidth(dc, shown);
}

int prefixedTextWidth(HDC dc, const std::string& text) {
    return textWidth(dc, textWithoutPrefix(text, nullptr));
}

// ---- Menu texts ---------------------------------------------------------------------------------

// A hint after \t starts in the popup's hint column; after \a (or the \b a
// resource compiler makes of it) it is aligned on the right.
static bool isRightMark(char c) {
    return c == '\a' || c == '\b';
}

// `label` and `hint` are both required, `right` may be null. Text without a mark becomes all label
// with an empty hint.
void userSplitMenuText(const std::string& text, std::string* label, std::string* hint, bool* right) {
    size_t mark = std::string::npos;
    // Steps by whole CP932 characters and stops at the first mark; later marks stay in the hint.
    for (size_t i = 0; i < text.size() && mark == std::string::npos; i += cp932CharBytes(text.data(), text.size(), i))
        if (text[i] == '\t' || isRightMark(text[i])) mark = i;
    *label = mark == std::string::npos ? text : text.substr(0, mark);
    *hint = mark == std::string::npos ? std::string() : text.substr(mark + 1);
    bool r = mark != std::string::npos && isRightMark(text[mark]);
    // A tab followed directly by a right mark also means right alignment: "Open\t\aCtrl+O" gives
    // the label "Open" and the hint "Ctrl+O", with the second mark removed.
    if (!r && !hint->empty() && isRightMark((*hint)[0])) {
        hint->erase(0, 1);
        r = true;
    }
    if (right) *right = r;
}

// Only the label is searched, so an '&' in the hint never becomes a mnemonic.
BYTE userMenuMnemonic(const std::string& text) {
    std::string label, hint;
    userSplitMenuText(text, &label, &hint);
    return cp932Mnemonic(label);
}

std::string userUtf8(const std::string& cp932) {
    return cp932ToUtf8(cp932);
}

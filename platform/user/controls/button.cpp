// The BUTTON class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons.
#include <algorithm>
#include <iterator>

#include "user/controls/controls.h"

namespace {

// Implements the window procedure of buttons, with the low style bits choosing how each one looks
// and reacts. dispatch hands every message to a handler along with the window's ButtonState. A
// press by mouse or space bar sets pushed, and the matching release clears it and calls click,
// which updates an automatic check mark and then notifies. Losing the focus in between cancels the
// press. Owner-drawn buttons are redrawn by their parent at each change, while the other kinds are
// invalidated and painted in WM_PAINT.
struct ButtonState : ControlState {
    UINT check = 0;       // BST_UNCHECKED, BST_CHECKED, or 2 for a 3-state's third state
    bool pushed = false;  // drawn pressed
    bool focus = false;
    bool tracking = false;   // the mouse is captured after a press
    bool spaceDown = false;  // pressed by the space bar
    HFONT font;
};

WindowStates<ButtonState> states;

}  // namespace

#define BUTTON_BOX 13      // side of the check box and radio button pictures
#define BUTTON_TEXT_GAP 4  // between the picture and the text
// The kind of button is a number in the low four style bits, not a set of flags, so it has to be
// compared as a whole.
#define BS_TYPEMASK 0x0F

static UINT buttonType(HWND hwnd) {
    return (UINT)(controlStyle(hwnd) & BS_TYPEMASK);
}

static bool isCheckType(UINT type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

static bool isRadioType(UINT type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

static bool isPushType(UINT type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// ---- Pictures ---------------------------------------------------------------------

static const char* const radioOff[] = {
    "....KKKK....", "..KKWWWWKK..", ".KWWWWWWWWK.", ".KWWWWWWWWK.", "KWWWWWWWWWWK", "KWWWWWWWWWWK",
    "KWWWWWWWWWWK", "KWWWWWWWWWWK", ".KWWWWWWWWK.", ".KWWWWWWWWK.", "..KKWWWWKK..", "....KKKK....",
};
static const char* const radioDot[] = {
    "............", "............", "............", ".....KK.....", "....KKKK....", "...KKKKKK...",
    "...KKKKKK...", "....KKKK....", ".....KK.....", "............", "............", "............",
};
#define RADIO_ROWS 12
static_assert(std::size(radioOff) == RADIO_ROWS && std::size(radioDot) == RADIO_ROWS, "radio pictures are 12 rows");

// The check box: a black square, white inside (grey while pressed), with
// the Windows 3.1 cross when checked; a 3-state's third state is grey.
static void paintCheckBox(HDC dc, int x, int y, UINT check, bool pushed) {
    RECT box{(INT)x, (INT)y, (INT)(x + BUTTON_BOX), (INT)(y + BUTTON_BOX)};
    paintFrame(dc, box, GetSysColor(COLOR_WINDOWFRAME));
    // Shrinks the 13-pixel square to the 11 by 11 inside of the frame, which the cross below
    // relies on.
    InflateRect(&box, -1, -1);
    paintFill(dc, box, pushed || check == 2 ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check == 0) return;
    COLORREF mark = GetSysColor(check == 2 ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    // Draws both diagonals row by row. At k = 5 they meet, since left + 5 and right - 1 - 5 are
    // the same column of an 11-pixel box.
    for (int k = 0; k < BUTTON_BOX - 2; k++) {
        SetPixel(dc, (INT)(box.left + k), (INT)(box.top + k), mark);
        SetPixel(dc, (INT)(box.right - 1 - k), (INT)(box.top + k), mark);
    }
}

static void paintRadio(HDC dc, int x, int y, bool checked, bool pushed) {
    paintPicture(dc, x, y, radioOff, RADIO_ROWS);
    if (pushed) {
        // The 6 by 6 square lies inside the circle and covers just the area of the dot, so it has
        // to be filled before the dot is drawn.
        RECT inner{(INT)(x + 3), (INT)(y + 3), (INT)(x + 9), (INT)(y + 9)};
        paintFill(dc, inner, COLOR_BTNFACE);
    }
    if (checked) paintPicture(dc, x, y, radioDot, RADIO_ROWS);
}

// ---- Drawing ------------------------------------------------------------------------

static void textColour(HWND hwnd, HDC dc, int normal) {
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? normal : COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
}

static void paintPush(HWND hwnd, HDC dc, const ButtonState& st) {
    controlColors(hwnd, dc, CTLCOLOR_BTN);
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT face = paintPushButton(dc, rc, st.pushed, buttonType(hwnd) == BS_DEFPUSHBUTTON);
    int underline;
    std::string shown = textWithoutPrefix(controlText(hwnd), &underline);
    int w = textWidth(dc, shown.data(), shown.size()), h = systemFontHeight();
    // Centred in the face: with a face 100 wide and text 40 wide, the text starts 30 from the
    // left. Wider text gives a negative offset and is cut on both sides by the clip below.
    int x = face.left + (face.right - face.left - w) / 2;
    int y = face.top + (face.bottom - face.top - h) / 2;
    textColour(hwnd, dc, COLOR_BTNTEXT);
    // Saves the DC so that the clip to the face applies to the text alone.
    SaveDC(dc);
    IntersectClipRect(dc, face.left, face.top, face.right, face.bottom);
    paintText(dc, x, y, shown, underline);
    RestoreDC(dc, -1);
    if (!st.focus || shown.empty()) return;
    RECT focus{(INT)(x - 2), (INT)(y), (INT)(x + w + 2), (INT)(y + h)};
    // The focus rectangle reaches two pixels beyond the text on each side; this keeps it within
    // the face when the caption is long.
    IntersectRect(&focus, &focus, &face);
    DrawFocusRect(dc, &focus);
}

static void paintCheckOrRadio(HWND hwnd, HDC dc, const ButtonState& st, bool radio) {
    controlFill(hwnd, dc, CTLCOLOR_BTN);
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool leftText = (controlStyle(hwnd) & BS_LEFTTEXT) != 0;
    // With BS_LEFTTEXT the box moves to the right edge and the text ends before it.
    int boxX = leftText ? rc.right - BUTTON_BOX : rc.left;
    int boxY = rc.top + (rc.bottom - rc.top - BUTTON_BOX) / 2;
    if (radio)
        paintRadio(dc, boxX, boxY, st.check != 0, st.pushed);
    else
        paintCheckBox(dc, boxX, boxY, st.check, st.pushed);
    int underline;
    std::string shown = textWithoutPrefix(controlText(hwnd), &underline);
    int w = textWidth(dc, shown.data(), shown.size()), h = systemFontHeight();
    // In a client area 100 wide with text 40 wide, left text has its box at 87 and starts at 43;
    // otherwise the text starts at 17.
    int x = leftText ? boxX - BUTTON_TEXT_GAP - w : rc.left + BUTTON_BOX + BUTTON_TEXT_GAP;
    int y = rc.top + (rc.bottom - rc.top - h) / 2;
    textColour(hwnd, dc, COLOR_WINDOWTEXT);
    paintText(dc, x, y, shown, underline);
    if (!st.focus || shown.empty()) return;
    // Clamped vertically because the text line may be taller than the control.
    RECT focus{(INT)(x - 1), (INT)std::max<int>(rc.top, y), (INT)(x + w + 1), (INT)std::min<int>(rc.bottom, y + h)};
    DrawFocusRect(dc, &focus);
}

// The frame runs through the middle of the first text line; the text
// interrupts it. The inside is not touched: the controls in it draw there.
static void paintGroupBox(HWND hwnd, HDC dc) {
    HBRUSH background = controlColors(hwnd, dc, CTLCOLOR_BTN);
    RECT rc;
    GetClientRect(hwnd, &rc);
    int h = systemFontHeight();
    RECT frame{rc.left, (INT)(rc.top + h / 2), rc.right, rc.bottom};
    paintFrame(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
    int underline;
    std::string shown = textWithoutPrefix(controlText(hwnd), &underline);
    if (shown.empty()) return;
    int w = textWidth(dc, shown.data(), shown.size());
    // Cuts the gap in the frame just drawn, two pixels wider than the text on each side: the text
    // starts at 8, the gap at 6. Filling before the frame would let the line run through the
    // caption.
    RECT behind{(INT)(rc.left + 6), rc.top, (INT)(rc.left + 10 + w), (INT)(rc.top + h)};
    FillRect(dc, &behind, background);
    textColour(hwnd, dc, COLOR_WINDOWTEXT);
    paintText(dc, rc.left + 8, rc.top, shown, underline);
}

static UINT ownerDrawState(HWND hwnd, const ButtonState& st) {
    UINT state = 0;
    if (st.pushed) state |= ODS_SELECTED;
    if (st.focus) state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

static void drawItem(HWND hwnd, HDC dc, const ButtonState& st, UINT action) {
    HWND parent = GetParent(hwnd);
    // The parent does the drawing, so a button without one stays blank.
    if (!parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID(hwnd);
    dis.itemAction = action;
    dis.itemState = ownerDrawState(hwnd, st);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    // Sent, not posted: the structure is on this stack and the DC is released after the call.
    SendMessage(parent, WM_DRAWITEM, (WPARAM)dis.CtlID, (LPARAM)&dis);
}

// Owner-drawn buttons are told about a change at once, on a DC of their
// own; the others repaint on the next paint cycle.
static void redraw(HWND hwnd, const ButtonState& st, UINT action) {
    if (buttonType(hwnd) != BS_OWNERDRAW) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    drawItem(hwnd, dc, st, action);
    ReleaseDC(hwnd, dc);
}

static void paint(HWND hwnd, ButtonState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    UINT type = buttonType(hwnd);
    // BS_USERBUTTON looks like a push button, though isPushType leaves it out.
    if (isPushType(type) || type == BS_USERBUTTON)
        paintPush(hwnd, dc, st);
    else if (isCheckType(type))
        paintCheckOrRadio(hwnd, dc, st, false);
    else if (isRadioType(type))
        paintCheckOrRadio(hwnd, dc, st, true);
    else if (type == BS_GROUPBOX)
        paintGroupBox(hwnd, dc);
    else if (type == BS_OWNERDRAW)
        drawItem(hwnd, dc, st, ODA_DRAWENTIRE);
    EndPaint(hwnd, &ps);
}

// ---- Behaviour ----------------------------------------------------------------------

static void setPushed(HWND hwnd, ButtonState& st, bool pushed) {
    // Mouse moves call this repeatedly; without the test an owner-drawn button would get
    // ODA_SELECT for every move.
    if (st.pushed == pushed) return;
    st.pushed = pushed;
    redraw(hwnd, st, ODA_SELECT);
}

static void setCheck(HWND hwnd, ButtonState& st, UINT check) {
    UINT type = buttonType(hwnd);
    // Push buttons, group boxes and owner-drawn buttons hold no check mark and ignore the request.
    if (!isCheckType(type) && !isRadioType(type)) return;
    UINT most = (type == BS_3STATE || type == BS_AUTO3STATE) ? 2 : 1;
    // A value above the kind's highest state is lowered to it: 2 sent to a two-state check box
    // checks it.
    check = std::min(check, most);
    if (st.check == check) return;
    st.check = check;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The group of a control: from the WS_GROUP sibling at or before it to the
// next WS_GROUP sibling (the first and last sibling when none is marked).
static HWND groupStart(HWND hwnd) {
    HWND start = hwnd;
    while (!(controlStyle(start) & WS_GROUP)) {
        HWND prev = GetWindow(start, GW_HWNDPREV);
        if (!prev) break;
        start = prev;
    }
    return start;
}

static void uncheckGroupRadios(HWND hwnd) {
    for (HWND w = groupStart(hwnd); w; w = GetWindow(w, GW_HWNDNEXT)) {
        // The first control of the group usually carries WS_GROUP itself, so the flag ends the
        // walk only on a later sibling.
        if (w != groupStart(hwnd) && (controlStyle(w) & WS_GROUP)) break;
        // Skips the clicked button, which click sets right afterwards, and any radio button that
        // is not automatic. The others are changed by message because their state belongs to their
        // own windows.
        if (w != hwnd && controlIsClass(w, "BUTTON") && (controlStyle(w) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The automatic state change comes first, then BN_CLICKED.
static void click(HWND hwnd, ButtonState& st) {
    switch (buttonType(hwnd)) {
    case BS_AUTOCHECKBOX: setCheck(hwnd, st, st.check ? 0 : 1); break;
    // Cycles 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: setCheck(hwnd, st, (st.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        uncheckGroupRadios(hwnd);
        setCheck(hwnd, st, BST_CHECKED);
        break;
    default: break;
    }
    // Kept last because the parent's handler may destroy the button; nothing here reads st
    // afterwards. For kinds that are not automatic this is the whole click, and the program
    // changes the mark itself.
    controlNotify(hwnd, BN_CLICKED);
}

// These kinds report a double click as BN_DOUBLECLICKED. For the rest the second click is another
// press, so rapid clicking on a check box toggles it each time.
static bool clicksAsDouble(UINT type) {
    return type == BS_OWNERDRAW || type == BS_RADIOBUTTON || type == BS_USERBUTTON;
}

static void press(HWND hwnd, ButtonState& st) {
    SetFocus(hwnd);
    // SetFocus runs other handlers, which may destroy this window; capturing the mouse for it
    // would then be wrong.
    if (st.gone) return;
    SetCapture(hwnd);
    st.tracking = true;
    setPushed(hwnd, st, true);
}

static void mouseMove(HWND hwnd, ButtonState& st, LPARAM lParam) {
    if (!st.tracking) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Coordinates are signed: with the mouse captured, a pointer one pixel left of the button
    // arrives as 0xFFFF and must become -1.
    POINT p{(INT)(SHORT)LOWORD(lParam), (INT)(SHORT)HIWORD(lParam)};
    // The button pops up while the pointer is outside and goes down again when it returns.
    setPushed(hwnd, st, PtInRect(&rc, p) != 0);
}

static void release(HWND hwnd, ButtonState& st) {
    if (!st.tracking) return;
    // Cleared before ReleaseCapture, so that messages caused by it find the press already over.
    st.tracking = false;
    ReleaseCapture();
    // Letting go outside the button ends the press without a click.
    if (!st.pushed) return;
    // Drawn up before click, whose notification may open a dialog or destroy the window.
    setPushed(hwnd, st, false);
    click(hwnd, st);
}

static void keyDown(HWND hwnd, ButtonState& st, WPARAM vk, LPARAM lParam) {
    // Bit 30 of lParam tells that the key was already down, so a held space bar counts as one
    // press.
    bool repeat = (lParam & 0x40000000) != 0;
    if (vk != VK_SPACE || repeat || st.tracking) return;
    st.spaceDown = true;
    setPushed(hwnd, st, true);
}

static void keyUp(HWND hwnd, ButtonState& st, WPARAM vk) {
    if (vk != VK_SPACE || !st.spaceDown) return;
    st.spaceDown = false;
    // BM_SETSTATE may have raised the button while the key was down; then there is no click.
    if (!st.pushed) return;
    setPushed(hwnd, st, false);
    click(hwnd, st);
}

static void setFocusState(HWND hwnd, ButtonState& st, bool focus) {
    st.focus = focus;
    if (!focus && (st.tracking || st.spaceDown)) {
        // Remembered before the flags are cleared, since only a mouse press took the capture.
        bool hadCapture = st.tracking;
        st.tracking = st.spaceDown = false;
        if (hadCapture && GetCapture() == hwnd) ReleaseCapture();
        // Raises the button without calling click, so moving the focus away cancels the press.
        setPushed(hwnd, st, false);
    }
    UINT type = buttonType(hwnd);
    // Runs after the focus flag has changed, so an owner-drawn button sees the new ODS_FOCUS state
    // at once.
    if (type != BS_GROUPBOX) redraw(hwnd, st, ODA_FOCUS);
    if (focus) controlGotFocus(hwnd);
}

static LRESULT dialogCode(HWND hwnd) {
    UINT type = buttonType(hwnd);
    // Lets the dialog manager tell the current default button from one that could become it.
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (isRadioType(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

static void setStyle(HWND hwnd, WPARAM style, LPARAM redrawNow) {
    // Only the kind is replaced; flags outside the mask, such as WS_GROUP, survive.
    DWORD s = (controlStyle(hwnd) & ~(DWORD)BS_TYPEMASK) | (style & BS_TYPEMASK);
    SetWindowLong(hwnd, GWL_STYLE, (LONG)s);
    if (LOWORD(redrawNow)) InvalidateRect(hwnd, nullptr, TRUE);
}

static LRESULT buttonState(const ButtonState& st) {
    // The check mark takes the low two bits, so a checked button with the focus and not pressed
    // returns 1 + 8 = 9.
    return (LRESULT)(st.check | (st.pushed ? 0x0004 : 0) | (st.focus ? 0x0008 : 0));
}

static LRESULT mouseDoubleClick(HWND hwnd, ButtonState& st) {
    if (clicksAsDouble(buttonType(hwnd))) {
        controlNotify(hwnd, BN_DOUBLECLICKED);
        return 0;
    }
    press(hwnd, st);
    return 0;
}

static LRESULT erase(HWND hwnd, HDC dc) {
    if (buttonType(hwnd) == BS_OWNERDRAW) controlFill(hwnd, dc, CTLCOLOR_BTN);
    return 1;  // the other kinds paint every pixel they own in WM_PAINT
}

// The new caption shows at once; WM_SETTEXT itself is the default's.
static LRESULT setText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The default procedure stores the text first; the repaint then reads the new caption. Erasing
    // is requested because the new text may be shorter.
    LRESULT r = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    return r;
}

static LRESULT dispatch(HWND hwnd, ButtonState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    bool group = buttonType(hwnd) == BS_GROUPBOX;
    switch (message) {
    case WM_NCHITTEST:
        // A group box lets clicks through to the controls inside it.
        if (group) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return dialogCode(hwnd);
    case WM_ERASEBKGND: return erase(hwnd, HDC((WORD)wParam));
    case WM_PAINT: paint(hwnd, st); return 0;
    case WM_SETFOCUS: setFocusState(hwnd, st, true); return 0;
    case WM_KILLFOCUS: setFocusState(hwnd, st, false); return 0;
    // The text colour depends on the enabled state, so a change needs a repaint.
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: return setText(hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (!group) press(hwnd, st);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (group) return 0;
        return mouseDoubleClick(hwnd, st);
    case WM_MOUSEMOVE: mouseMove(hwnd, st, lParam); return 0;
    case WM_LBUTTONUP: release(hwnd, st); return 0;
    case WM_KEYDOWN: keyDown(hwnd, st, wParam, lParam); return 0;
    case WM_KEYUP: keyUp(hwnd, st, wParam); return 0;
    case BM_GETCHECK: return (LRESULT)st.check;
    case BM_SETCHECK: setCheck(hwnd, st, wParam); return 0;
    case BM_GETSTATE: return buttonState(st);
    // Changes the pressed look alone: no click follows, and neither tracking nor spaceDown is
    // touched.
    case BM_SETSTATE: setPushed(hwnd, st, wParam != 0); return 0;
    case BM_SETSTYLE: setStyle(hwnd, wParam, lParam); return 0;
    // Performs a full click, including the automatic check change, without showing the button
    // pressed.
    case WMP_CLICK:
        if (!group) click(hwnd, st);
        return 0;
    case WM_SETFONT: st.font = HFONT(wParam); return 0;
    case WM_GETFONT: return st.font.value();
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(states, hwnd, message, wParam, lParam, dispatch);
}

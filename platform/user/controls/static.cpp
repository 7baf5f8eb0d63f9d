// The STATIC class: text (left, centred, right, wrapped or not), icons,
// filled rectangles and frames; a directory line shown by its end.
#include "user/controls/controls.h"

namespace {

struct StaticState : ControlState {
    HICON icon;
    HFONT font;
    bool path = false;  // shows a directory (WMP_SHOWSPATH)
};

WindowStates<StaticState> states;

}  // namespace

// The type is a number in the low four bits, not a set of flags, so it is compared whole. A style
// of 0x82 gives SS_RIGHT, with SS_NOPREFIX left above the mask.
#define SS_TYPEMASK 0x0F

static UINT staticType(HWND hwnd) {
    return (UINT)(controlStyle(hwnd) & SS_TYPEMASK);
}

// Rectangles and frames take the colours Windows gives them: black as the
// window frame, grey as the desktop, white as a window's background.
static int shapeColour(UINT type) {
    // Yields a COLOR_ index, not a colour: paintFill takes it as it is, while for paintFrame it
    // goes through GetSysColor. The white types fall to the default.
    switch (type) {
    case SS_BLACKRECT:
    case SS_BLACKFRAME: return COLOR_WINDOWFRAME;
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return COLOR_BACKGROUND;
    default: return COLOR_WINDOW;
    }
}

static bool isFrame(UINT type) {
    return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME;
}

static bool isRect(UINT type) {
    return type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT;
}

// "..." and the longest end of `shown` that fits `width` with it, cut between
// characters; the underline index follows the characters it marks.
static std::string shownEnd(HDC dc, const std::string& shown, int width, int* underline) {
    static const char dots[] = "...";
    int room = width - textWidth(dc, dots, 3);
    size_t start = 0;
    while (start < shown.size() && textWidth(dc, shown.data() + start, shown.size() - start) > room)
        start = textNextChar(shown, start);
    *underline = *underline >= (int)start ? *underline - (int)start + 3 : -1;
    return dots + shown.substr(start);
}

// A directory too long for its line shows its end, so a deep folder can
// still be told apart; the window text keeps the whole path.
static bool paintPathEnd(HWND hwnd, HDC dc, const RECT& rc, bool prefix) {
    int underline = -1;
    std::string text = controlText(hwnd);
    std::string shown = prefix ? textWithoutPrefix(text, &underline) : text;
    if (textWidth(dc, shown.data(), shown.size()) <= rc.right - rc.left) return false;
    shown = shownEnd(dc, shown, rc.right - rc.left, &underline);
    paintText(dc, rc.left, rc.top, shown, underline);
    return true;
}

static void paintTextStatic(HWND hwnd, const StaticState& st, HDC dc, UINT type) {
    controlColors(hwnd, dc, CTLCOLOR_STATIC);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool prefix = !(controlStyle(hwnd) & SS_NOPREFIX);
    if (st.path && paintPathEnd(hwnd, dc, rc, prefix)) return;
    std::string text = controlText(hwnd);
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) {
        int underline = -1;
        std::string shown = prefix ? textWithoutPrefix(text, &underline) : text;
        paintText(dc, rc.left, rc.top, shown, underline);
        return;
    }
    int align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    paintWrappedText(dc, rc, text, prefix, align);
}

static void paint(HWND hwnd, StaticState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    UINT type = staticType(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (isFrame(type))
        paintFrame(dc, rc, GetSysColor(shapeColour(type)));
    else if (isRect(type))
        paintFill(dc, rc, shapeColour(type));
    else if (type == SS_ICON) {
        if (st.icon) DrawIcon(dc, 0, 0, st.icon);
    } else
        paintTextStatic(hwnd, st, dc, type);
    EndPaint(hwnd, &ps);
}

static LRESULT erase(HWND hwnd, HDC dc) {
    controlFill(hwnd, dc, CTLCOLOR_STATIC);
    return 1;
}

// An icon static shows the icon the text names and takes the icon's size.
static void loadIcon(HWND hwnd, StaticState& st, HINSTANCE instance, LPCSTR name) {
    if (!name || (!IS_INTRESOURCE(name) && !*name)) return;
    st.icon = LoadIcon(instance, name);
    if (!st.icon) return;
    SetWindowPos(hwnd, HWND(), 0, 0, (INT)GetSystemMetrics(SM_CXICON), (INT)GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static LRESULT create(HWND hwnd, StaticState& st, const CREATESTRUCT* cs) {
    if (staticType(hwnd) == SS_ICON && cs) loadIcon(hwnd, st, cs->hInstance, cs->lpszName);
    return 0;
}

static LRESULT setText(HWND hwnd, StaticState& st, WPARAM wParam, LPARAM lParam) {
    LRESULT r = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
    if (staticType(hwnd) == SS_ICON) loadIcon(hwnd, st, HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE)), (LPCSTR)lParam);
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return r;
}

// Hands the previous icon back without destroying it, so the caller can put it back later. Unlike
// loadIcon, this leaves the window's size alone.
static LRESULT setIcon(HWND hwnd, StaticState& st, WPARAM icon) {
    HICON old = st.icon;
    st.icon = HICON(icon);
    InvalidateRect(hwnd, nullptr, TRUE);
    return old.value();
}

static LRESULT dispatch(HWND hwnd, StaticState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return create(hwnd, st, (const CREATESTRUCT*)lParam);
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return erase(hwnd, HDC((WORD)wParam));
    case WM_PAINT: paint(hwnd, st); return 0;
    case WM_SETTEXT: return setText(hwnd, st, wParam, lParam);
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case STM_SETICON: return setIcon(hwnd, st, wParam);
    case STM_GETICON: return st.icon.value();
    case WMP_SHOWSPATH: st.path = wParam != 0; return 0;
    case WM_SETFONT: st.font = HFONT(wParam); return 0;
    case WM_GETFONT: return st.font.value();
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(states, hwnd, message, wParam, lParam, dispatch);
}

// The bitmap size dialog (200): the DIB size typed, scrolled, halved, doubled
// or reset to 512 x 424, kept inside its ranges at every step.
#include "dialogs/dialogs.h"

#define MIN_WIDTH 256
#define MAX_WIDTH 2048
#define MIN_HEIGHT 212
#define MAX_HEIGHT 1280
// The width bar counts in steps of 8 pixels, the height bar in steps of 2.
#define WIDTH_UNIT 8
#define HEIGHT_UNIT 2

static UINT limitWidth(UINT a) {
    UINT w = a / WIDTH_UNIT * WIDTH_UNIT;
    if (w >= MAX_WIDTH) {
        w = MAX_WIDTH;
    }
    return w <= MIN_WIDTH ? MIN_WIDTH : w;
}

static UINT limitHeight(UINT b) {
    UINT h = b / HEIGHT_UNIT * HEIGHT_UNIT;
    if (h >= MAX_HEIGHT) {
        h = MAX_HEIGHT;
    }
    return h <= MIN_HEIGHT ? MIN_HEIGHT : h;
}

// Disables a button whose result would leave the ranges; a button losing the
// focus hands it on to the next tab stop first.
static void enableButton(HWND dialog, INT id, BOOL enable) {
    HWND button = GetDlgItem(dialog, id);
    if (!enable && GetFocus() == button) {
        SetFocus(GetNextDlgTabItem(dialog, button, FALSE));
    }
    EnableWindow(button, enable);
}

// `a` and `b` are the numbers as typed: OK tests them before rounding.
static void updateButtons(HWND dialog, UINT a, UINT b) {
    BOOL typedInRange = a >= MIN_WIDTH && a <= MAX_WIDTH && b >= MIN_HEIGHT && b <= MAX_HEIGHT;
    EnableWindow(GetDlgItem(dialog, IDOK), typedInRange);
    enableButton(dialog, IDC_HALF, vs.sizeWidth / 16 * 8 >= MIN_WIDTH && vs.sizeHeight / 4 * 2 >= MIN_HEIGHT);
    enableButton(dialog, IDC_DOUBLE, vs.sizeWidth * 2 <= MAX_WIDTH && vs.sizeHeight * 2 <= MAX_HEIGHT);
}

// The change handlers leave the field's text as typed; only the working copy
// and the bar follow it.
static BOOL fieldChanged(HWND dialog, INT field) {
    UINT a = GetDlgItemInt(dialog, IDC_WIDTH, NULL, FALSE);
    UINT b = GetDlgItemInt(dialog, IDC_HEIGHT, NULL, FALSE);
    if (field == IDC_WIDTH) {
        vs.sizeWidth = limitWidth(a);
        SetScrollPos(GetDlgItem(dialog, IDC_WIDTHBAR), SB_CTL, vs.sizeWidth / WIDTH_UNIT, TRUE);
    } else {
        vs.sizeHeight = limitHeight(b);
        SetScrollPos(GetDlgItem(dialog, IDC_HEIGHTBAR), SB_CTL, vs.sizeHeight / HEIGHT_UNIT, TRUE);
    }
    updateButtons(dialog, a, b);
    return TRUE;
}

// Each field write runs that field's change handler before it returns, which
// rounds, limits and updates the buttons once more.
static void showWidth(HWND dialog, UINT width) {
    vs.sizeWidth = width;
    SetScrollPos(GetDlgItem(dialog, IDC_WIDTHBAR), SB_CTL, vs.sizeWidth / WIDTH_UNIT, TRUE);
    SetDlgItemInt(dialog, IDC_WIDTH, vs.sizeWidth, FALSE);
}

static void showHeight(HWND dialog, UINT height) {
    vs.sizeHeight = height;
    SetScrollPos(GetDlgItem(dialog, IDC_HEIGHTBAR), SB_CTL, vs.sizeHeight / HEIGHT_UNIT, TRUE);
    SetDlgItemInt(dialog, IDC_HEIGHT, vs.sizeHeight, FALSE);
}

static BOOL initDialog(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_WIDTH, EM_LIMITTEXT, 10, 0);
    SendDlgItemMessage(dialog, IDC_HEIGHT, EM_LIMITTEXT, 10, 0);
    SetDlgItemInt(dialog, IDC_WIDTH, vs.sizeWidth, FALSE);
    SetDlgItemInt(dialog, IDC_HEIGHT, vs.sizeHeight, FALSE);
    HWND widthBar = GetDlgItem(dialog, IDC_WIDTHBAR);
    SetScrollRange(widthBar, SB_CTL, MIN_WIDTH / WIDTH_UNIT, MAX_WIDTH / WIDTH_UNIT, FALSE);
    SetScrollPos(widthBar, SB_CTL, vs.sizeWidth / WIDTH_UNIT, FALSE);
    HWND heightBar = GetDlgItem(dialog, IDC_HEIGHTBAR);
    SetScrollRange(heightBar, SB_CTL, MIN_HEIGHT / HEIGHT_UNIT, MAX_HEIGHT / HEIGHT_UNIT, FALSE);
    SetScrollPos(heightBar, SB_CTL, vs.sizeHeight / HEIGHT_UNIT, FALSE);
    return TRUE;
}

// A bar's new value for a scroll code: a line is one unit, a page eight.
// -1 for a code that changes nothing.
static LONG scrolledValue(UINT code, LONG value, LONG unit, LONG least, LONG most, WORD thumb) {
    switch (code) {
    case SB_LINELEFT: return value - unit > least ? value - unit : least;
    case SB_LINERIGHT: return value + unit < most ? value + unit : most;
    case SB_PAGELEFT: return value - 8 * unit > least ? value - 8 * unit : least;
    case SB_PAGERIGHT: return value + 8 * unit < most ? value + 8 * unit : most;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return (LONG)thumb * unit;
    case SB_LEFT: return least;
    case SB_RIGHT: return most;
    default: return -1;
    }
}

static BOOL barScrolled(HWND dialog, UINT code, LPARAM lParam) {
    HWND bar = HWND(HIWORD(lParam));
    WORD id = GetWindowWord(bar, GWW_ID);
    if (id == IDC_WIDTHBAR) {
        LONG w = scrolledValue(code, vs.sizeWidth, WIDTH_UNIT, MIN_WIDTH, MAX_WIDTH, LOWORD(lParam));
        if (w < 0) {
            return FALSE;
        }
        showWidth(dialog, (UINT)w);
        return TRUE;
    }
    if (id == IDC_HEIGHTBAR) {
        LONG h = scrolledValue(code, vs.sizeHeight, HEIGHT_UNIT, MIN_HEIGHT, MAX_HEIGHT, LOWORD(lParam));
        if (h < 0) {
            return FALSE;
        }
        showHeight(dialog, (UINT)h);
        return TRUE;
    }
    return FALSE;
}

static BOOL command(HWND dialog, WPARAM id, UINT code) {
    switch (id) {
    case IDC_WIDTH:
    case IDC_HEIGHT: return code == EN_CHANGE ? fieldChanged(dialog, id) : FALSE;
    case IDC_STANDARD:
        showWidth(dialog, 512);
        showHeight(dialog, 424);
        return TRUE;
    case IDC_HALF:
        showWidth(dialog, vs.sizeWidth / 16 * 8);
        showHeight(dialog, vs.sizeHeight / 4 * 2);
        return TRUE;
    case IDC_DOUBLE:
        showWidth(dialog, vs.sizeWidth * 2);
        showHeight(dialog, vs.sizeHeight * 2);
        return TRUE;
    default: return endDialogCommand(dialog, id);
    }
}

BOOL SIZEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_COMMAND: return command(dialog, wParam, HIWORD(lParam));
    case WM_HSCROLL: return barScrolled(dialog, wParam, lParam);
    default: return FALSE;
    }
}

INT runSizeDialog(HINSTANCE instance, HWND owner) {
    vs.sizeWidth = vs.dibWidth;
    vs.sizeHeight = vs.dibHeight;
    INT result = runDialog(instance, owner, DLG_SIZE, SIZEDLGPROC);
    if (result == 1 && vs.sizeWidth == vs.dibWidth && vs.sizeHeight == vs.dibHeight) {
        result = 0;
    }
    if (result == 1) {
        vs.dibWidth = vs.sizeWidth;
        vs.dibHeight = vs.sizeHeight;
    }
    return result;
}

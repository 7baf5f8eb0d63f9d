// The palette dialog (300): the 16 colours of a SCREEN 5, 6 or 7 picture
// edited as swatches and three level bars, on a working copy.
#include "dialogs/dialogs.h"

#include <cstring>

#include "kvrlib.h"

#define MAX_LEVEL 7
// SCREEN 6 has four colours; the swatches from here on are not used there.
#define SCREEN6_COLOURS 4

// PaletteWord levels: green in bits 8-6, red in 5-3, blue in 2-0.
struct Levels {
    INT red, green, blue;
};

static Levels levelsOf(WORD colour) {
    return Levels{(INT)((colour >> 3) & 7), (INT)((colour >> 6) & 7), (INT)(colour & 7)};
}

static WORD colourOf(Levels l) {
    return (WORD)(l.green * 64 + l.red * 8 + l.blue);
}

static HBRUSH swatchBrush(HDC dc, INT index) {
    return KVRLIBMAKEBRUSH(dc, index, vs.paletteEdit, &vs.logPalette, vs.hPalette, vs.convMode, vs.screenMode,
                           vs.hBrushBits);
}

static void drawPreview(HWND preview, INT index) {
    // The static control first repaints its black frame and background.
    InvalidateRect(preview, NULL, TRUE);
    UpdateWindow(preview);
    HDC dc = GetDC(preview);
    RECT rc;
    GetClientRect(preview, &rc);
    HBRUSH brush = swatchBrush(dc, index);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    ReleaseDC(preview, dc);
}

// Clears the button to white with the focus mark drawn (dotted black) or
// erased (dotted white).
static void drawSwatchBackground(HDC dc, const RECT* rc, BOOL focus) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HPEN pen = CreatePen(PS_DOT, 1, focus ? RGB(0, 0, 0) : RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, rc->left, rc->top, rc->right, rc->bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

static void drawSwatch(HDC dc, HWND button, BOOL focus, BOOL selected, INT index) {
    if (baseScreenMode(vs.screenMode) == 6 && index >= SCREEN6_COLOURS) {
        return;
    }
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    INT mx = tm.tmAveCharWidth / 4;
    INT my = tm.tmHeight / 8;
    RECT rc;
    GetClientRect(button, &rc);
    drawSwatchBackground(dc, &rc, focus);
    // The selected colour gets the thicker border.
    HBRUSH brush = swatchBrush(dc, index);
    HPEN pen = CreatePen(PS_SOLID, selected ? mx + 1 : 1, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Rectangle(dc, rc.left + 2 * mx, rc.top + 2 * my, rc.right - 2 * mx, rc.bottom - 2 * my);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    ValidateRect(button, &rc);
}

// Repaints swatch `index` outside WM_DRAWITEM, through a DC of its own.
static void repaintSwatch(HWND dialog, INT index, BOOL focus, BOOL selected) {
    HWND button = GetDlgItem(dialog, IDC_SWATCH0 + index);
    HDC dc = GetDC(button);
    drawSwatch(dc, button, focus, selected, index);
    ReleaseDC(button, dc);
}

static void setLevelBars(HWND dialog, WORD colour, BOOL redraw) {
    Levels l = levelsOf(colour);
    SetScrollPos(GetDlgItem(dialog, IDC_RED), SB_CTL, l.red, redraw);
    SetScrollPos(GetDlgItem(dialog, IDC_GREEN), SB_CTL, l.green, redraw);
    SetScrollPos(GetDlgItem(dialog, IDC_BLUE), SB_CTL, l.blue, redraw);
}

// After the selection or the whole palette changed: the preview and the bars.
static void refreshSelection(HWND dialog) {
    drawPreview(GetDlgItem(dialog, IDC_PREVIEW), vs.selectedSwatch);
    setLevelBars(dialog, vs.paletteEdit[vs.selectedSwatch], TRUE);
}

static BOOL initDialog(HWND dialog) {
    vs.selectedSwatch = 0;
    for (INT id : {IDC_RED, IDC_GREEN, IDC_BLUE}) {
        SetScrollRange(GetDlgItem(dialog, id), SB_CTL, 0, MAX_LEVEL, FALSE);
    }
    setLevelBars(dialog, vs.paletteEdit[0], FALSE);
    for (INT i = SCREEN6_COLOURS; i < SWATCH_COUNT; i++) {
        EnableWindow(GetDlgItem(dialog, IDC_SWATCH0 + i), baseScreenMode(vs.screenMode) != 6);
    }
    return TRUE;
}

// The dialog's own painting (its background; it draws nothing else) is
// deliberately done here before the preview rather than after it, so the
// preview stays visible however the background is erased.
static void paintDialog(HWND dialog) {
    PAINTSTRUCT ps = {};
    BeginPaint(dialog, &ps);
    EndPaint(dialog, &ps);
    drawPreview(GetDlgItem(dialog, IDC_PREVIEW), vs.selectedSwatch);
}

static BOOL drawItem(const DRAWITEMSTRUCT* item) {
    INT index = (INT)item->CtlID - IDC_SWATCH0;
    if (index < 0 || index >= SWATCH_COUNT) {
        return FALSE;
    }
    BOOL selected = (item->itemState & ODS_SELECTED) != 0 || index == vs.selectedSwatch;
    drawSwatch(item->hDC, item->hwndItem, (item->itemState & ODS_FOCUS) != 0, selected, index);
    return TRUE;
}

static void restoreDefaultPalette(HWND dialog) {
    std::memcpy(vs.paletteEdit, defaultPalette, sizeof vs.paletteEdit);
    for (INT i = 0; i < SWATCH_COUNT; i++) {
        repaintSwatch(dialog, i, FALSE, i == vs.selectedSwatch);
    }
    refreshSelection(dialog);
}

static void selectSwatch(HWND dialog, INT index) {
    repaintSwatch(dialog, vs.selectedSwatch, FALSE, FALSE);
    vs.selectedSwatch = index;
    repaintSwatch(dialog, vs.selectedSwatch, TRUE, TRUE);
    refreshSelection(dialog);
}

static BOOL command(HWND dialog, WPARAM id) {
    switch (id) {
    case IDC_STANDARD: restoreDefaultPalette(dialog); return TRUE;
    default:
        if (id >= IDC_SWATCH0 && id <= IDC_SWATCHLAST) {
            selectSwatch(dialog, id - IDC_SWATCH0);
            return TRUE;
        }
        return endDialogCommand(dialog, id);  // Cancel is also the system menu's Close
    }
}

// A level's new value for a scroll code; -1 when the code changes nothing.
static INT scrolledLevel(UINT code, INT level, WORD thumb) {
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: return level > 0 ? level - 1 : 0;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: return level < MAX_LEVEL ? level + 1 : MAX_LEVEL;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The bar's range is 0-7; a level never spills into the next colour's bits.
        return thumb > MAX_LEVEL ? MAX_LEVEL : thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return MAX_LEVEL;
    default: return -1;
    }
}

// The level a bar stands for; null for any other scroll bar.
static INT* levelOfBar(Levels* l, WORD id) {
    switch (id) {
    case IDC_RED: return &l->red;
    case IDC_GREEN: return &l->green;
    case IDC_BLUE: return &l->blue;
    default: return nullptr;
    }
}

static BOOL levelScrolled(HWND dialog, UINT code, LPARAM lParam) {
    HWND bar = HWND(HIWORD(lParam));
    Levels l = levelsOf(vs.paletteEdit[vs.selectedSwatch]);
    INT* level = levelOfBar(&l, GetWindowWord(bar, GWW_ID));
    if (!level) {
        return FALSE;
    }
    INT changed = scrolledLevel(code, *level, LOWORD(lParam));
    if (changed < 0) {
        return FALSE;
    }
    *level = changed;
    SetScrollPos(bar, SB_CTL, changed, TRUE);
    vs.paletteEdit[vs.selectedSwatch] = colourOf(l);
    drawPreview(GetDlgItem(dialog, IDC_PREVIEW), vs.selectedSwatch);
    repaintSwatch(dialog, vs.selectedSwatch, FALSE, TRUE);
    return TRUE;
}

BOOL PALETTEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_PAINT: paintDialog(dialog); return TRUE;
    case WM_DRAWITEM: return drawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND: return command(dialog, wParam);
    case WM_HSCROLL: return levelScrolled(dialog, wParam, lParam);
    default: return FALSE;
    }
}

INT runPaletteDialog(HINSTANCE instance, HWND owner) {
    std::memcpy(vs.paletteEdit, vs.palette, sizeof vs.paletteEdit);
    INT result = runDialog(instance, owner, DLG_PALETTE, PALETTEDLGPROC);
    if (result == 1) {
        std::memcpy(vs.palette, vs.paletteEdit, sizeof vs.palette);
    }
    return result;
}

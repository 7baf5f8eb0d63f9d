// The main window's procedure: creation with the command line's picture,
// painting, palettes, closing and the menu states; scrolling and the menu
// commands live in their own units.
#include "commands.h"
#include "mainwnd.h"

#define VRAM_SIZE 0xFFFE
#define BRUSH_BLOCK_SIZE 136

INT effectiveConvMode(void) {
    HDC ic = CreateIC("DISPLAY", NULL, NULL, NULL);
    INT colourBits = GetDeviceCaps(ic, PLANES) * GetDeviceCaps(ic, BITSPIXEL);
    DeleteDC(ic);
    if (vs.modeSetting != 0) {
        return vs.modeSetting == 4 ? 4 : 8;
    }
    return colourBits > 4 ? 8 : 4;  // more than 16 colours
}

void drawBitmap(HDC dc, HBITMAP bitmap, INT x, INT y) {
    HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, bitmap);
    SetMapMode(memory, GetMapMode(dc));
    BITMAP info = {};
    GetObject(bitmap, sizeof info, &info);
    POINT size = {info.bmWidth, info.bmHeight};
    DPtoLP(dc, &size, 1);
    POINT origin = {0, 0};
    DPtoLP(memory, &origin, 1);
    BitBlt(dc, x, y, size.x, size.y, memory, origin.x, origin.y, SRCCOPY);
    DeleteDC(memory);
}

// What follows the last backslash, slash or drive colon of a command line.
static LPCSTR lastComponent(LPCSTR path) {
    LPCSTR name = path;
    for (LPCSTR p = path; *p; p = AnsiNext(p)) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            name = p + 1;
        }
    }
    return name;
}

// A parsed path without a backslash is taken whole as the picture's name.
BOOL parseCommandLine(LPCSTR commandLine) {
    if (OpenFile(commandLine, &vs.pictureOf, OF_PARSE) == HFILE_ERROR) {
        return FALSE;
    }
    vs.pictureOf.szPathName[OFS_MAXPATHNAME - 1] = 0;
    LPCSTR backslash = findLastChar(vs.pictureOf.szPathName, '\\');
    lstrcpy(vs.pictureName, backslash ? AnsiNext(backslash) : vs.pictureOf.szPathName);
    OemToAnsi(vs.pictureName, vs.pictureName);
    return TRUE;
}

// The whole command line is one file name. A line the platform cannot parse
// into a path gets the loader's message.
static void openCommandLine(HWND hwnd, LPCSTR commandLine) {
    if (!parseCommandLine(commandLine)) {
        showNotFoundMessage(hwnd, lastComponent(commandLine));
        return;
    }
    if (loadPicture(hwnd, vs.pictureName, &vs.pictureOf) == -1) {
        InvalidateRect(hwnd, NULL, TRUE);
        UpdateWindow(hwnd);
    } else {
        runConversion(hwnd, vs.pictureName);
    }
}

// The window is closed at once without the memory it needs; -1 makes sure
// CreateWindow reports no window.
static LRESULT outOfMemory(HWND hwnd) {
    MessageBox(hwnd, SJ("メモリ不足のため、動作できません。"), "Kelvaro", MB_OK | MB_ICONSTOP);
    SendMessage(hwnd, WM_CLOSE, 0, 0);
    return -1;
}

static LRESULT onCreate(HWND hwnd, const CREATESTRUCT* create) {
    vs.convMode = effectiveConvMode();
    setTitle(hwnd, nullptr);
    vs.hVram = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, VRAM_SIZE);
    if (!vs.hVram) {
        return outOfMemory(hwnd);
    }
    vs.hBrushBits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BRUSH_BLOCK_SIZE);
    if (!vs.hBrushBits) {
        GlobalFree(vs.hVram);
        return outOfMemory(hwnd);
    }
    vs.buffersAllocated = 1;
    LPCSTR commandLine = (LPCSTR)create->lpCreateParams;
    if (commandLine && lstrlen(commandLine) != 0) {
        openCommandLine(hwnd, commandLine);
    }
    return 0;
}

static void realizePicturePalette(HDC dc) {
    SelectPalette(dc, vs.hPalette, FALSE);
    RealizePalette(dc);
}

static BOOL paletteInUse(void) {
    return vs.pictureLoaded && vs.convMode != 4;
}

static void onPaint(HWND hwnd) {
    if (vs.selectionShown) {
        InvalidateRect(hwnd, NULL, FALSE);  // the whole repaint removes the rectangle
        vs.selectionShown = 0;
    }
    if (vs.selecting) {
        selectionButtonUp(hwnd, 0);
    }
    PAINTSTRUCT ps = {};
    HDC dc = BeginPaint(hwnd, &ps);
    if (paletteInUse()) {
        realizePicturePalette(dc);
    }
    if (vs.pictureLoaded) {
        drawBitmap(dc, vs.hBitmap, (INT)-vs.scrollX, (INT)-vs.scrollY);
    }
    EndPaint(hwnd, &ps);
}

static void onPaletteChanged(HWND hwnd, HWND changer) {
    if (changer == hwnd || !paletteInUse()) {
        return;
    }
    HDC dc = GetDC(hwnd);
    realizePicturePalette(dc);
    UpdateColors(dc);
    ReleaseDC(hwnd, dc);
}

// A close during a conversion run is left to the run: it stops, releases
// what it made and posts the close again once its handler has unwound.
static void onClose(HWND hwnd) {
    if (vs.converting) {
        vs.closePending = 1;
        return;
    }
    DestroyWindow(hwnd);
    if (hwnd == vs.hwndMain) {
        PostQuitMessage(0);
    }
}

static void enableCommand(HMENU menu, UINT command, BOOL enabled) {
    EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// SCREEN 10 and 11 pictures have 16 palette colours among their YJK pixels.
BOOL paletteEditable(void) {
    INT mode = baseScreenMode(vs.screenMode);
    return vs.pictureLoaded && ((mode >= 5 && mode <= 7) || mode == 10 || mode == 11);
}

static void onInitMenuPopup(HWND hwnd) {
    HMENU menu = GetMenu(hwnd);
    enableCommand(menu, IDM_SAVE, vs.pictureLoaded);
    enableCommand(menu, IDM_COPY, vs.selectionShown);
    enableCommand(menu, IDM_PALETTE, paletteEditable());
}

LRESULT WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: DragAcceptFiles(hwnd, TRUE); return resumeDrop(hwnd, onCreate(hwnd, (const CREATESTRUCT*)lParam));
    case WM_SIZE: scrollOnSize(hwnd); return 0;
    case WM_MOVE:
    case WM_QUERYNEWPALETTE: return 0;  // the palette is realized while painting and on WM_PALETTECHANGED
    case WM_SETFOCUS:
        if (paletteInUse()) {
            InvalidateRect(hwnd, NULL, FALSE);
        }
        return 0;
    case WM_PAINT: onPaint(hwnd); return 0;
    case WM_CLOSE: onClose(hwnd); return 0;
    case WM_KEYDOWN: scrollByKey(hwnd, wParam); return 0;
    case WM_VSCROLL: scrollVertically(hwnd, wParam, lParam); return 0;
    case WM_HSCROLL: scrollHorizontally(hwnd, wParam, lParam); return 0;
    case WM_INITMENUPOPUP: onInitMenuPopup(hwnd); return 0;
    case WM_PALETTECHANGED: onPaletteChanged(hwnd, HWND(wParam)); return 0;
    case WM_MOUSEMOVE: selectionMouseMove(hwnd, lParam); return 0;
    case WM_LBUTTONDOWN: selectionButtonDown(hwnd, lParam); return 0;
    case WM_LBUTTONUP: selectionButtonUp(hwnd, lParam); return 0;
    case WM_COMMAND: return resumeDrop(hwnd, runCommand(hwnd, wParam, lParam));
    case WM_DROPFILES: return resumeDrop(hwnd, openDroppedFile(hwnd, HDROP(wParam)));
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

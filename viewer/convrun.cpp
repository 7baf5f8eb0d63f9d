// The conversion run: the loaded VRAM image becomes the shown bitmap, one
// library call per slice, with the window kept alive between calls.
#include <cstring>

#include "kvrlib.h"
#include "viewer.h"

#define PROGRESS_EVERY 20
#define MIN_WINDOW_WIDTH 160
#define MIN_WINDOW_HEIGHT 120

// The packed DIB's size from the header the library filled.
static DWORD dibBitsSize(void) {
    const BITMAPINFOHEADER& header = vs.bmiWork.bmiHeader;
    if (header.biBitCount == 0 || header.biBitCount > 8) {
        return 0;
    }
    UINT pixelsPerByte = (UINT)(8 / header.biBitCount);
    return (DWORD)header.biWidth * (DWORD)header.biHeight / pixelsPerByte;
}

void dropShownPicture(void) {
    if (vs.pictureLoaded) {
        DeleteObject(vs.hBitmap);
    }
    if (vs.hDibBits) {
        GlobalFree(vs.hDibBits);
    }
    vs.hBitmap = 0;
    vs.hDibBits = 0;
    vs.pictureLoaded = 0;
}

// Common end of a run that could not start: no picture is left on screen.
// The message deliberately carries the question icon, as it always has.
static INT runFailed(HWND hwnd) {
    dropShownPicture();
    if (vs.hNewPalette) {
        DeleteObject(vs.hNewPalette);
    }
    vs.hNewPalette = 0;
    vs.hNewBitmap = 0;
    MessageBox(hwnd, SJ("メモリ不足のため変換処理を行なうことができません。"), "Kelvaro", MB_OK | MB_ICONQUESTION);
    setTitle(hwnd, nullptr);
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    return -1;
}

// Grays every popup of the menu bar and the system menu's Close, or gives
// them back; the item count is asked again each time round.
static void shutMenus(HWND hwnd) {
    HMENU menu = GetMenu(hwnd);
    for (INT p = 0; p < GetMenuItemCount(menu); p++) {
        EnableMenuItem(menu, p, MF_BYPOSITION | MF_GRAYED);
    }
    DrawMenuBar(hwnd);
    EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_GRAYED);
}

static void openMenus(HWND hwnd) {
    HMENU menu = GetMenu(hwnd);
    for (INT p = 0; p < GetMenuItemCount(menu); p++) {
        EnableMenuItem(menu, p, MF_BYPOSITION | MF_ENABLED);
    }
    DrawMenuBar(hwnd);
    GetSystemMenu(hwnd, TRUE);
}

static void showProgress(HWND hwnd, LPCSTR name, INT i, UINT n) {
    char caption[KELVARO_TEXT_BUFFER];
    DWORD percent = ((DWORD)(i + 1) * 100) / n;
    wsprintf(caption, SJ("%d%% - %sを変換中..."), (INT)percent, name);
    SetWindowText(hwnd, caption);
}

// Both blocks are locked and the DC held for this one call only.
static DWORD convertSlice(HWND hwnd, INT i, DWORD state) {
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    BYTE* bits = (BYTE*)GlobalLock(vs.hDibBits);
    HDC dc = GetDC(hwnd);
    state = KVRLIBCONVDIB(dc, vram, &vs.bmiWork, bits, vs.palette, vs.dibWidth, vs.dibHeight, vs.screenMode,
                          vs.convMode, (UINT)i, state, vs.hNewBitmap, vs.hNewPalette);
    ReleaseDC(hwnd, dc);
    GlobalUnlock(vs.hVram);
    GlobalUnlock(vs.hDibBits);
    return state;
}

// Dispatches every waiting message, without accelerators. A WM_QUIT taken
// from the queue here is posted again for the message loop, and ends the run.
static BOOL pumpMessages(void) {
    MSG msg;
    while (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage((INT)msg.wParam);
            return FALSE;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return TRUE;
}

// FALSE when the run has to stop early: a quit or close request, or the
// window went away under it.
static BOOL convertAll(HWND hwnd, LPCSTR name, UINT n) {
    DWORD state = 0;
    for (INT i = 0; i < (INT)n; i++) {
        if (i % PROGRESS_EVERY == 0) {
            showProgress(hwnd, name, i, n);
        }
        state = convertSlice(hwnd, i, state);
        if (!pumpMessages() || vs.closePending || !IsWindow(hwnd)) {
            return FALSE;
        }
    }
    return TRUE;
}

// A run stopped early keeps nothing: its bitmap, palette and bits go, and
// the older picture, whose bits were released at the start, goes too. A
// close request is posted again so the window closes once the command that
// started the run has returned.
static void releaseRun(void) {
    DeleteObject(vs.hNewBitmap);
    if (vs.hNewPalette) {
        DeleteObject(vs.hNewPalette);
    }
    vs.hNewBitmap = 0;
    vs.hNewPalette = 0;
    dropShownPicture();
}

static INT abandonRun(HWND hwnd) {
    releaseRun();
    vs.converting = 0;
    if (IsWindow(hwnd)) {
        setTitle(hwnd, nullptr);
        InvalidateRect(hwnd, NULL, TRUE);
        if (vs.closePending) {
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        }
    }
    vs.closePending = 0;
    return -1;
}

static void handOver(void) {
    if (vs.pictureLoaded) {
        DeleteObject(vs.hBitmap);
    }
    if (vs.hPalette) {
        DeleteObject(vs.hPalette);
    }
    vs.hBitmap = vs.hNewBitmap;
    vs.hPalette = vs.hNewPalette;
    vs.hNewBitmap = 0;
    vs.hNewPalette = 0;
    static_assert(sizeof vs.bmiShownBytes == sizeof vs.bmiWorkBytes);
    std::memcpy(vs.bmiShownBytes, vs.bmiWorkBytes, sizeof vs.bmiShownBytes);
    vs.converting = 0;
    vs.pictureLoaded = 1;
}

static INT atLeast(INT value, INT minimum) {
    return value < minimum ? minimum : value;
}

// Whatever the first size left missing in the client area (a menu bar that
// wraps) is added, and the window stops at the screen's right and bottom
// edges, never smaller than a usable minimum.
static void correctSize(HWND hwnd, const RECT& window, INT width, INT height) {
    RECT client;
    GetClientRect(hwnd, &client);
    INT cw = (INT)(client.right - client.left);
    INT ch = (INT)(client.bottom - client.top);
    INT screenWidth = GetSystemMetrics(SM_CXSCREEN);
    INT screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (cw >= (INT)vs.dibWidth && ch >= (INT)vs.dibHeight && window.left + width <= screenWidth &&
        window.top + height <= screenHeight) {
        return;
    }
    width = (INT)(width + (INT)vs.dibWidth - cw);
    height = (INT)(height + (INT)vs.dibHeight - ch);
    if (window.left + width > screenWidth) {
        width = (INT)(screenWidth - window.left);
    }
    if (window.top + height > screenHeight) {
        height = (INT)(screenHeight - window.top);
    }
    width = atLeast(width, atLeast(GetSystemMetrics(SM_CXMINTRACK), MIN_WINDOW_WIDTH));
    height = atLeast(height, atLeast(GetSystemMetrics(SM_CYMINTRACK), MIN_WINDOW_HEIGHT));
    MoveWindow(hwnd, window.left, window.top, width, height, FALSE);
}

// Hiding both bars while inResize is set brings the view back to the top
// left corner; the correction then shows the bars the final size needs.
static void fitWindow(HWND hwnd) {
    ShowWindow(hwnd, SW_RESTORE);
    RECT window;
    GetWindowRect(hwnd, &window);
    INT width, height;
    mainWindowSize(&width, &height);
    MoveWindow(hwnd, window.left, window.top, width, height, FALSE);
    vs.inResize = 1;
    SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
    SetScrollRange(hwnd, SB_HORZ, 0, 0, FALSE);
    vs.inResize = 0;
    correctSize(hwnd, window, width, height);
}

// Makes the palette, the bitmap and the bits block for the run; -1 after
// the failure has been shown.
static INT prepareRun(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    vs.hNewPalette = KVRLIBMAKEPALETTE(dc, vs.palette, vs.convMode, vs.screenMode, vs.dibWidth, vs.dibHeight,
                                       &vs.logPalette, &vs.bmiWork);
    if (vs.pictureLoaded) {
        GlobalFree(vs.hDibBits);  // the shown bitmap stays on screen until the hand-over
        vs.hDibBits = 0;
    }
    // In 256-colour mode a missing palette would give wrong colours
    // reported as success; it counts as a failed bitmap.
    BOOL paletteMissing = vs.convMode == 8 && !vs.hNewPalette;
    vs.hNewBitmap = paletteMissing ? HBITMAP() : CreateDIBitmap(dc, &vs.bmiWork.bmiHeader, 0, NULL, NULL, 0);
    ReleaseDC(hwnd, dc);
    if (!vs.hNewBitmap) {
        return runFailed(hwnd);
    }
    DWORD size = dibBitsSize();
    vs.hDibBits = size ? GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size) : HGLOBAL();
    if (!vs.hDibBits) {
        DeleteObject(vs.hNewBitmap);
        return runFailed(hwnd);
    }
    return 0;
}

INT runConversion(HWND hwnd, LPCSTR name) {
    if (prepareRun(hwnd) == -1) {
        return -1;
    }
    UINT n = KVRLIBGETCONVCALLS(vs.dibWidth, vs.dibHeight, vs.convMode, vs.screenMode);
    shutMenus(hwnd);
    vs.converting = 1;
    BOOL finished = convertAll(hwnd, name, n);
    if (IsWindow(hwnd)) {
        openMenus(hwnd);
    }
    if (!finished) {
        return abandonRun(hwnd);
    }
    handOver();
    fitWindow(hwnd);
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    setTitle(hwnd, name);
    return 0;
}

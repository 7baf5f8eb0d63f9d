// The program's entry: class registration, settings, the main window, the
// message loop with the accelerators, and the clean-up at the end.
#include "viewer.h"

// What the process returns when start-up fails; WinMain maps the VIEWER_ codes to these, since
// those codes serve as string ids as well.
#define EXIT_NO_CLASS (-1)
#define EXIT_NO_WINDOW 2

INT registerMainClass(void) {
    WNDCLASS wc = {};
    wc.style = CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WNDPROC;
    wc.hInstance = vs.hInstance;
    wc.hIcon = LoadIcon(vs.hInstance, KELVARO_MODULE_NAME);
    wc.hCursor = LoadCursor(vs.hInstance, KELVARO_MODULE_NAME);
    // A system colour passed as a class brush needs 1 added, so that colour index 0 is not taken
    // for no brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszMenuName = vs.appName;
    wc.lpszClassName = vs.appName;
    return RegisterClass(&wc) ? 0 : -1;
}

// The two start-up failures have neither owner nor caption of their own;
// the failed step is the number of the string that tells of it.
static void startupFailure(UINT stringId) {
    LoadString(vs.hInstance, stringId, vs.messageBuffer, sizeof vs.messageBuffer);
    MessageBox(NULL, vs.messageBuffer, NULL, MB_OK | MB_ICONEXCLAMATION);
}

// The command line travels as the creation parameter: onCreate reads it during WM_CREATE, so a
// picture named there is loaded before CreateWindow returns.
HWND createMainWindow(LPCSTR commandLine) {
    INT width, height;
    mainWindowSize(&width, &height);
    return CreateWindow(vs.appName, "Kelvaro", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, 0, width, height, NULL, NULL, vs.hInstance, const_cast<LPSTR>(commandLine));
}

static INT runMessageLoop(void) {
    MSG msg = {};
    while (GetMessage(&msg, NULL, 0, 0)) {
        // A keystroke that matched an accelerator has already been sent as a command; dispatching
        // it too would handle it twice.
        if (!TranslateAccelerator(vs.hwndMain, vs.hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return (INT)msg.wParam;
}

void releaseViewerObjects(void) {
    // The flag is set only once both blocks exist. When the second allocation fails, onCreate
    // frees hVram itself and leaves the handle set, so testing the handle here would free it
    // twice.
    if (vs.buffersAllocated) {
        GlobalFree(vs.hVram);
        GlobalFree(vs.hBrushBits);
    }
    dropShownPicture();
    if (vs.hPalette) {
        DeleteObject(vs.hPalette);
    }
}

INT startViewer(HINSTANCE instance, HINSTANCE previous, LPCSTR commandLine, void (*configure)(void)) {
    resetViewerState();
    W16SetProgramName(KELVARO_PROGRAM_NAME);
    lstrcpy(vs.appName, KELVARO_MODULE_NAME);
    vs.hInstance = instance;
    if (!previous && registerMainClass() == -1) {
        return VIEWER_NO_CLASS;
    }
    // Runs after the state reset, which would wipe its values, and before the window, which takes
    // its size from vs.dibWidth and vs.dibHeight and reads vs.modeSetting in WM_CREATE.
    configure();
    vs.hwndMain = createMainWindow(commandLine);
    return vs.hwndMain ? VIEWER_STARTED : VIEWER_NO_WINDOW;
}

void stopViewer(BOOL keepSettings) {
    releaseViewerObjects();
    if (keepSettings) {
        writeSettings();
    }
    UnregisterClass(vs.appName, vs.hInstance);
}

INT WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, INT show) {
    INT failure = startViewer(instance, previous, commandLine, readSettings);
    if (failure != VIEWER_STARTED) {
        startupFailure((UINT)failure);
        return failure == VIEWER_NO_CLASS ? EXIT_NO_CLASS : EXIT_NO_WINDOW;
    }
    ShowWindow(vs.hwndMain, show);
    vs.hAccel = LoadAccelerators(vs.hInstance, vs.appName);
    INT exitCode = runMessageLoop();
    stopViewer(TRUE);
    return exitCode;
}

// Kelvaro's global state and the routines its parts share.
#pragma once

#include "w16/windows.h"

// 256 bytes: a file name can now be up to 124 bytes, far more than the 8.3
// names the captions were once sized for.
#define KELVARO_TEXT_BUFFER 256

struct ViewerState {
    HINSTANCE hInstance;
    HWND hwndMain;
    HACCEL hAccel;
    char appName[20];

    BOOL pictureLoaded;
    BOOL buffersAllocated;
    BOOL selectionShown;
    BOOL selecting;
    BOOL converting;
    BOOL inResize;
    // A close request that arrived during a conversion run; the run ends
    // cleanly and the window closes afterwards.
    BOOL closePending;

    UINT dibWidth;
    UINT dibHeight;
    INT searchType;
    INT modeSetting;
    INT modeChoice;
    INT scrollY;
    INT scrollX;
    INT screenMode;
    INT convMode;

    HGLOBAL hVram;
    HGLOBAL hBrushBits;
    WORD palette[16];
    WORD paletteEdit[16];

    union {
        BITMAPINFO bmiWork;
        BYTE bmiWorkBytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)];
    };
    union {
        BITMAPINFO bmiShown;
        BYTE bmiShownBytes[sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD)];
    };
    union {
        LOGPALETTE logPalette;
        BYTE logPaletteBytes[2 * sizeof(WORD) + 256 * sizeof(PALETTEENTRY)];
    };

    HPALETTE hNewPalette;
    HPALETTE hPalette;
    HBITMAP hNewBitmap;
    HBITMAP hBitmap;
    HGLOBAL hDibBits;

    char pictureName[128];
    OFSTRUCT pictureOf;
    char bmpName[128];
    OFSTRUCT bmpOf;

    POINT selStart;
    POINT selEnd;

    char messageBuffer[128];

    // Working fields of the dialogs.
    char dialogFileName[128];
    OFSTRUCT* dialogOf;
    char saveInitialName[128];
    char savePattern[128];
    char saveDefaultExt[128];
    UINT sizeWidth;
    UINT sizeHeight;
    INT selectedSwatch;
};
static_assert(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) == 1064, "BITMAPINFO buffers hold 1,064 bytes");

extern ViewerState vs;

// Resets the state record to its starting values (all zero but the DIB size).
void resetViewerState(void);

// ---- Start-up and settings (kelvaro.cpp, settings.cpp) -------------------------
// The program's name: its module, class and menu (upper case) and the folder
// of its settings (lower case).
#define KELVARO_MODULE_NAME "KELVARO"
#define KELVARO_PROGRAM_NAME "kelvaro"
// What the viewer does before its message loop: the state, the class (unless
// an earlier instance registered it), `configure` (reading the settings, or a
// tool's own setup of the state), then the main window, which opens
// `commandLine`. VIEWER_STARTED, or the step that failed, nothing shown.
#define VIEWER_STARTED 0
#define VIEWER_NO_CLASS 1
#define VIEWER_NO_WINDOW 2
INT startViewer(HINSTANCE instance, HINSTANCE previous, LPCSTR commandLine, void (*configure)(void));
// What it does after the loop: releases its objects, writes the settings
// when asked, and unregisters the class.
void stopViewer(BOOL keepSettings);
INT registerMainClass(void);
// The main window of the registered class, sized for a client area of the
// DIB size; `commandLine` (a picture's name, or empty) is opened during
// creation. 0 when no window was created.
HWND createMainWindow(LPCSTR commandLine);
// What the program releases at its end: the VramImage and brush block, the
// shown picture's bitmap and bits, its palette.
void releaseViewerObjects(void);
void readSettings(void);
void writeSettings(void);
void setTitle(HWND hwnd, LPCSTR name);
void centreDialog(HWND dialog, INT offset);
// The main window's size for a client area of exactly dibWidth x dibHeight
// below a one-line menu bar.
void mainWindowSize(INT* width, INT* height);
extern const char* const fileTypeDescriptions[4];

// ---- Main window (mainwnd.cpp) -----------------------------------------------------
LRESULT WNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT effectiveConvMode(void);
void drawBitmap(HDC dc, HBITMAP bitmap, INT x, INT y);
// The picture's file record and name from a command line, as the viewer
// opens it; FALSE when the platform cannot parse it into a path.
BOOL parseCommandLine(LPCSTR commandLine);

// ---- Conversion run (convrun.cpp) ---------------------------------------------------
INT runConversion(HWND hwnd, LPCSTR name);
// Releases the shown picture's bitmap and DIB bits, and no picture is shown.
// Its palette stays, for the display's sake, until a new picture's replaces it.
void dropShownPicture(void);

// ---- Picture loading (picture/loader.cpp) -------------------------------------------
INT loadPicture(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf);
INT readPictureFile(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf);
INT findPictureType(LPCSTR name);
void readPaletteFile(LPCSTR path);
void decodePalette(void);
void clearVram(void);
LONG fileLength(HFILE file);
LPSTR findLastChar(LPCSTR string, char ch);
LPSTR findFirstChar(LPCSTR string, char ch);
INT compareNoCase(LPCSTR a, LPCSTR b);
extern const WORD defaultPalette[16];
// The ScreenMode without the line-count bits the loader may add to it.
INT baseScreenMode(INT screenMode);
// The loader's "file not found" message, owned by hwnd; a long name is cut at
// a character boundary.
void showNotFoundMessage(HWND hwnd, LPCSTR name);

// ---- Files a picture reads besides itself (picture/companions.cpp) ------------------
#define MAX_COMPANIONS 4
#define COMPANION_NAME_SIZE 260
// The names (in the picture's folder, CP932) of the files the loader reads
// for the picture `name`; how many there are. The platform finds each under
// any case of its letters.
INT pictureCompanions(LPCSTR name, CHAR companions[MAX_COMPANIONS][COMPANION_NAME_SIZE]);
// The palette file's extension of a picture type of findPictureType (".pl5"),
// null when the type has none.
LPCSTR paletteExtensionOf(INT type);
INT pictureTypeScreenMode(INT type);

// ---- BMP export (picture/bmpexport.cpp) ----------------------------------------------
INT writeBmpFile(LPCSTR name, OFSTRUCT* fileRecord);

// ---- Selection and copy (selection.cpp) -----------------------------------------------
void drawSelection(HWND hwnd, POINT* anchor, POINT* corner, INT scrollY, INT scrollX);
void selectionButtonDown(HWND hwnd, LPARAM lParam);
void selectionMouseMove(HWND hwnd, LPARAM lParam);
void selectionButtonUp(HWND hwnd, LPARAM lParam);
void copySelection(HWND hwnd);

// ---- Dialogs (dialogs/) ------------------------------------------------------------------
INT runOpenDialog(HINSTANCE instance, HWND owner, LPSTR nameBuffer, OFSTRUCT* fileRecord);
// A file chosen without the dialog (dropped on the window), taken as its OK
// takes a typed name: TRUE with the file's record in `fileRecord` and its
// name in `nameBuffer`; FALSE, after a beep, when no such file exists.
BOOL chooseOpenFile(LPCSTR path, LPSTR nameBuffer, OFSTRUCT* fileRecord);
INT runSaveDialog(HINSTANCE instance, HWND owner, LPSTR nameBuffer, LPCSTR pattern, LPCSTR defaultExt,
                  OFSTRUCT* fileRecord);
INT runSizeDialog(HINSTANCE instance, HWND owner);
INT runPaletteDialog(HINSTANCE instance, HWND owner);
BOOL FILEOPENDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL FILESAVEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SIZEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PALETTEDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL KELVADLGENVPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL KELVADLGMSGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs dialog `number` modally through a procedure instance and returns the
// DialogBox result, with a dialog that could not be created (-1) as 0, Cancel.
INT runDialog(HINSTANCE instance, HWND owner, INT number, DLGPROC procedure);
// Makes the drive and directory of a full path current.
void changeDirectory(LPCSTR path);

// ---- Resources (resources/) ----------------------------------------------------------------
extern const W16Resources kelvaroResources;

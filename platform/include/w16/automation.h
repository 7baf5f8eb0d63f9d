// Driving a headless session from tests and tools: scripted input, reading
// windows, surfaces, message boxes, beeps and the clipboard.
//
// A test starts a headless session (W16StartSession(W16_HOST_HEADLESS)),
// installs a script and calls the program's WinMain. Whenever the program
// would wait for input (GetMessage or a modal loop with an empty queue and
// nothing left to paint), the next step of the script runs; it may look at
// windows and inject input. When the program waits again after the last step
// has run, the session reports "script exhausted" on standard error, counts a
// failure (scriptExhausted()) and posts WM_QUIT to end the program's loops,
// so a test never hangs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "w16/keymods.h"  // the modifier bits the input functions take
#include "w16/types.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

namespace w16auto {

using Step = std::function<void()>;

// ---- The script -------------------------------------------------------------------
void setScript(std::vector<Step> steps);
void addStep(Step step);
bool scriptExhausted();  // the program waited with no step left
size_t stepsLeft();
// Runs the message loop of the calling code until nothing is queued, nothing
// needs painting and no step is left to run (for tests outside WinMain).
void runUntilIdle();
// A step that lets `ms` of virtual time pass while the program waits, as a
// user holding a button does: timers (scroll-bar repeat, caret blink) fire at
// their pace meanwhile. Every other step starts a second after the one
// before, so separate clicks never make a double click.
void wait(int ms);
uint32_t now();  // the virtual clock, in milliseconds

// ---- Input (coordinates in the window's client area unless said otherwise) -----------
void keyDown(int vk, unsigned mods = 0);  // mods: HOST_MOD_SHIFT/CTRL/ALT
void keyUp(int vk, unsigned mods = 0);
void key(int vk, unsigned mods = 0);  // down and up
void type(const char* utf8);          // text input, as a user typing it
// A key that types: its press, the text it types as an event of its own
// (as a real keyboard's host sends it), its release.
void press(int vk, const char* utf8, unsigned mods = 0);
void mouseMove(HWND hwnd, int x, int y);
void mouseDown(HWND hwnd, int x, int y, int button = 1);
void mouseUp(HWND hwnd, int x, int y, int button = 1);
void click(HWND hwnd, int x, int y, int button = 1);
void doubleClick(HWND hwnd, int x, int y);
void drag(HWND hwnd, int x0, int y0, int x1, int y1);
void closeWindow(HWND topLevel);  // the host's close button
// The same in screen coordinates (the window under the point gets them, or
// the window that has captured the mouse).
void mouseMoveScreen(int x, int y);
void mouseDownScreen(int x, int y, int button = 1);
void mouseUpScreen(int x, int y, int button = 1);
void clickScreen(int x, int y, int button = 1);
void resizeWindow(HWND topLevel, int width, int height);  // the user resizing the frame
// The desktop gives the keyboard to the window, or (gained false) takes it
// away to another program's window.
void hostFocus(HWND topLevel, bool gained);
// Files (host paths, UTF-8) dragged from the desktop and dropped on the
// window at (x, y) of its client area.
void dropFiles(HWND hwnd, const std::vector<std::string>& pathsUtf8, int x = 0, int y = 0);

// ---- Finding windows -----------------------------------------------------------------
HWND findWindow(const char* className, const char* titleCp932);  // null pointers match anything
std::vector<HWND> topLevelWindows();
HWND activeWindow();
std::string windowText(HWND hwnd);           // CP932
HWND findChild(HWND parent, int controlId);  // searches all descendants
std::string hostTitle(HWND topLevel);        // UTF-8, as the host shows it
bool hostWindowShown(HWND topLevel);
int menuBarLines(HWND topLevel);  // 0 without a menu bar

// ---- Message boxes (every MessageBox call is recorded) ------------------------------------
struct MessageBoxRecord {
    HWND owner;
    std::string text;     // CP932
    std::string caption;  // CP932, as shown (the default caption for a null one)
    unsigned type;        // MB_ flags
    int result;
};
const std::vector<MessageBoxRecord>& messageBoxes();
void clearMessageBoxes();
HWND openMessageBox();          // the message box waiting for an answer, or null
void answerMessageBox(int id);  // IDOK, IDYES...: presses that button
// Answers every later message box at once with `id` (0: leave them to the script).
// An id that is not one of the box's buttons presses its default button.
void autoAnswerMessageBoxes(int id);
// Answers every later message box at once with what `answer` returns for it
// (the record's result is not filled yet); an empty function turns this off.
// Used by tools that run the program's code without a user (kvrconv).
void setMessageBoxAnswerer(std::function<int(const MessageBoxRecord&)> answer);
// Nobody will look at the windows' frames: borders, menu bars and scroll bars
// are left as they are, by WM_NCPAINT's default, DrawMenuBar and the redraw of
// SetScrollPos and SetScrollRange alike (the messages still reach the
// windows). For tools like the one above; the session's end clears it.
void leaveFramesUnpainted(bool unpainted);

// ---- What the user sees and hears ------------------------------------------------------------
int beepCount();
HCURSOR currentCursor();   // what SetCursor made current (or the class cursor)
bool cursorShownByHost();  // the host was asked to show a cursor
// Pixels of a top-level window's whole surface (menu bar, scroll bars, client)
// as 0x00RRGGBB, or of a child window's part of it.
std::vector<uint32_t> windowPixels(HWND hwnd, int* width, int* height);
uint32_t clientPixel(HWND hwnd, int x, int y);
bool writeWindowPng(HWND hwnd, const char* pathUtf8);
// The display's usable desktop (SM_CXSCREEN, SM_CYSCREEN): 1024 x 768 unless set;
// back to that when the session ends.
void setDesktopSize(int width, int height);
std::vector<unsigned> clipboardFormats();
std::vector<uint8_t> desktopClipboardPng();  // what the host was given last
std::vector<uint8_t> desktopClipboardBmp();  // the same image as a BMP file
std::string desktopClipboardText();          // UTF-8

}  // namespace w16auto

#pragma GCC visibility pop

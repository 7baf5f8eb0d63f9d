// What the files of the window system share: windows, classes, menus, the
// input and paint machinery, and the hooks other parts of w16 call.
// Internal to w16; not part of the program's interface.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/handletable.h"
#include "user/look.h"
#include "w16/gdi.h"
#include "w16/user.h"

struct W16Surface;
struct HostEvent;
struct W16PictureTemplate;
namespace w16auto {
struct MessageBoxRecord;
}

// ---- Rectangles -----------------------------------------------------------------
inline int rectWidth(const RECT& r) {
    return r.right - r.left;
}
inline int rectHeight(const RECT& r) {
    return r.bottom - r.top;
}

// ---- Handle tables --------------------------------------------------------------
// Each kind has a range of its own (windows 0x8000-0x9FFF, menus 0xA000-0xAFFF, accelerator
// tables 0xB000-0xB3FF, cursors 0xB400-0xB7FF, icons 0xB800-0xBBFF, drops 0xBC00-0xBFFF).
#define USER_HWND_BASE 0x8000
#define USER_HWND_COUNT 0x2000
#define USER_HMENU_BASE 0xA000
#define USER_HMENU_COUNT 0x1000
#define USER_HACCEL_BASE 0xB000
#define USER_HCURSOR_BASE 0xB400
#define USER_HICON_BASE 0xB800
#define USER_HDROP_BASE 0xBC00
#define USER_SMALL_COUNT 0x400

// ---- Classes ---------------------------------------------------------------------
struct UserClass {
    std::string name;      // CP932, or "#n" for an integer atom
    std::string menuName;  // "" for none, "#n" for an integer resource
    WNDCLASS wc;           // name pointers point into this record
    std::vector<BYTE> extra;
    int windows = 0;  // live windows of the class
};
UserClass* userFindClass(LPCSTR name, HINSTANCE instance);
std::string userAtomName(LPCSTR name);  // "#n" for MAKEINTRESOURCE(n)
void userDestroyClasses(void);

// ---- Windows -------------------------------------------------------------------------
struct UserScroll {
    INT min = 0, max = 0, pos = 0;
    bool shown = false;  // the bar takes room in the non-client area
};

struct UserWindow {
    HWND hwnd;
    UserClass* cls = nullptr;
    WNDPROCFN proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HINSTANCE instance;
    HWND parent;                 // WS_CHILD windows only
    HWND owner;                  // top-level windows only
    std::vector<HWND> children;  // top of the z-order first
    RECT rect{};                 // screen (top-level) or parent-client coordinates
    RECT client{};               // client area in window coordinates
    WORD id = 0;
    HMENU menu;     // top-level windows: the menu bar
    HMENU sysMenu;  // private copy made by GetSystemMenu(FALSE)
    std::string text;
    std::vector<BYTE> extra;
    UserScroll scroll[2];  // SB_HORZ, SB_VERT
    int menuLines = 0;     // lines of the menu bar as last laid out

    // Painting: the update rectangle in client coordinates.
    RECT update{};
    bool hasUpdate = false;
    bool updateErase = false;
    bool ncDirty = false;
    bool painting = false;

    // Top-level windows: the host window and the backing surface.
    uint32_t host = 0;
    W16Surface* surface = nullptr;
    RECT dirty{};  // surface coordinates, not yet presented
    bool hasDirty = false;
    std::vector<uint32_t> rgb;  // palette displays: the frame the host reads, as 0x00RRGGBB
    RECT restore{};             // before minimizing or maximizing
    bool menuPopup = false;     // a popup menu's window (never activated)
    bool hostChange = false;    // the host moved or sized it: nothing to tell the host
    bool titlePending = false;  // the text changed since the host was told

    int locks = 0;  // procedures of this window running
    bool destroying = false;
    bool dead = false;
};

// Looked up on nearly every call a program makes, so found inline.
using UserWindowTable = HandleTable<UserWindow*, USER_HWND_BASE, USER_HWND_COUNT>;
extern UserWindowTable userWindowTable;
inline UserWindow* userWindow(HWND hwnd) {  // null for a handle that names no window
    UserWindow* w = userWindowTable.get(hwnd.value());
    return w && !w->dead ? w : nullptr;
}
UserWindow* userTopLevel(UserWindow* w);
UserWindow* userParent(UserWindow* w);
bool userIsVisible(UserWindow* w);       // it and every ancestor visible
bool userIsEnabledChain(UserWindow* w);  // it and every ancestor enabled
UserWindow* userWindowOfHost(uint32_t host);
// Every live window, in tree order (top-level windows in z-order, each
// followed by its descendants, parents before children).
std::vector<HWND> userWindowsInOrder(void);
std::vector<HWND> userTopLevelWindows(void);
bool userAnyPaintPending(void);  // a shown window has an update or non-client area to paint
// Set wherever a window gains an update region or a non-client area to
// paint, or may come into view holding one; cleared by userAnyPaintPending
// when the windows hold none. An empty look at the queue then costs a load.
extern bool userPaintMaybePending;
inline void userSetNcDirty(UserWindow* w) {
    w->ncDirty = true;
    userPaintMaybePending = true;
}
void userRaiseTopLevel(UserWindow* w);  // to the top of the z-order and the host's front
void userLock(UserWindow* w);
void userUnlock(UserWindow* w);  // frees a window destroyed while locked
void userDestroyAllWindows(void);
// Window class name of a window procedure's window, for the internal classes.
extern const char kUserMenuClass[];

// Coordinates: a window's origin and its client origin in its top-level
// window's coordinates (= surface coordinates), and in screen coordinates.
POINT userWindowOrigin(UserWindow* w);
POINT userClientOrigin(UserWindow* w);
POINT userScreenOrigin(UserWindow* w);    // the window's (0, 0) on the screen
RECT userClientInSurface(UserWindow* w);  // clipped to every ancestor's client area
// Lays out the non-client area (menu bar lines, scroll bars, border) for the
// window's current rectangle; true when the client rectangle changed.
bool userLayoutClient(UserWindow* w);
// Applies a new window rectangle: host, surface, client area, WM_MOVE and
// WM_SIZE, repainting as the class styles ask.
void userSetWindowRect(UserWindow* w, const RECT& rect, bool repaint);
// The client area changed after a non-client change (scroll bar or menu
// bar shown or hidden): invalidates and sends WM_SIZE.
void userFrameChanged(UserWindow* w);
// The window's size limits, after WM_GETMINMAXINFO; userLimitSize keeps a
// size the program asks for within the maximum tracking size (windows with
// a sizing frame and overlapped windows only).
MINMAXINFO userMinMaxInfo(UserWindow* w);
void userLimitSize(UserWindow* w, INT* width, INT* height);
int userHitTest(UserWindow* w, POINT screen);              // the default WM_NCHITTEST
UserWindow* userWindowFromScreen(POINT screen, int* hit);  // also hit-tests

// ---- Messages ---------------------------------------------------------------------
LRESULT userSend(UserWindow* w, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROCFN userResolveProc(WNDPROCFN proc);  // numbers from GetWindowLong(GWL_WNDPROC)
// Takes the next queued message; never waits (the heart of PeekMessage).
bool userPeek(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Waits until there is something to do: a host event, a timer or the
// headless script. Presents what was drawn first.
void userWait(void);
// The next raw host input event for a modal tracker (menus, scroll bars):
// dispatches posted and paint work while it waits. False when a WM_QUIT was
// seen (it stays posted) and the tracker must end.
bool userNextTrackEvent(HostEvent& event);
// Takes the events the host has ready, without waiting.
void userPollHost(void);
// Drops posted messages for a window that is going away.
void userPurgeQueue(HWND hwnd);
void userResetQueue(void);
void userResetPresent(void);

// ---- Input --------------------------------------------------------------------------
// Host events that are not input (close, focus, resize, expose, move) act at
// once; input waits in the raw queue until a message is asked for.
void userTakeHostEvent(const HostEvent& event);
bool userHasRawInput(void);
bool userPopRawInput(HostEvent& event);
// Converts the oldest raw input event into the messages it makes (none when
// it is dropped; several WM_CHARs for text), appended to `out`.
void userConvertRawInput(std::deque<MSG>& out);
// True once after Alt was pressed and released with no other key between
// (the keyboard's way into the menu bar).
bool userTakeAltTap(void);
// A key press a tracker used up: the text the host sent with it is dropped.
void userDropKeyText(const HostEvent& key);
// The text (CP932) the host typed with the key press of `key`, once; "" for none.
std::string userTakeKeyText(const MSG* key);
void userNoteKeyState(const HostEvent& event);
POINT userEventScreenPoint(const HostEvent& event);
void userResetInput(void);
void userReleaseKeys(void);  // no key is held any more (the keyboard went to another program)
POINT userCursorScreen(void);

// ---- Dropped files (shell/dragdrop.cpp) ------------------------------------------------
// A Drop host event becomes WM_DROPFILES for the window under the point that
// accepts files (or its nearest ancestor that does); none when there is no
// such window or it is disabled.
void userDropMessage(const HostEvent& event, std::deque<MSG>& out);
void userResetDrops(void);  // drops the program never finished go with the session

// ---- Painting -----------------------------------------------------------------------
void userInvalidate(UserWindow* w, const RECT* clientRect, bool erase);
void userValidate(UserWindow* w, const RECT* clientRect);
// The next window that needs WM_PAINT (parents first), or null; windows
// whose non-client area only is dirty get it drawn on the way.
UserWindow* userNextPaintWindow(HWND filter);
void userPaintNonClient(UserWindow* w);
// Whether anyone may look at the windows' frames (see w16auto::leaveFramesUnpainted).
void userSetFramesUnseen(bool unseen);
bool userFramesUnseen(void);
// A DC over a window's surface: client or whole window, clipped to what of
// the window is visible; `clip` further limits it (surface coordinates).
HDC userGetDC(UserWindow* w, bool wholeWindow, const RECT* clip, bool clipChildren);
void userReleaseDC(UserWindow* w, HDC dc);
// Presenting: drawn areas wait in the top-level's dirty rectangle until the
// layer is about to wait, then go to the host.
void userMarkDirty(UserWindow* top, const RECT& surfaceRect);
void userPresentAll(void);
void userFlushTitles(void);                // new window texts to the host (done by userPresentAll too)
void userPresentIfDue(void);               // userPresentAll, unless it ran a moment ago or nothing changed
void userNoteTitleChanged(UserWindow* w);  // the host is told at the next present
void userInstallPaletteHook(void);
void userSurfaceCreate(UserWindow* w);  // creates or resizes it to the window's size
void userSurfaceDestroy(UserWindow* w);
void userForgetDCs(UserWindow* w);
void userMarkOutstandingDCs(void);
bool userHoldsDCs(void);  // a program holds a DC it has not released
// A memory DC for measuring text, made for the moment: no DC outlives the
// call that needed it, so the program's DC counts stay its own.
struct UserMeasureDC {
    HDC dc;
    UserMeasureDC();
    ~UserMeasureDC();
    UserMeasureDC(const UserMeasureDC&) = delete;
    UserMeasureDC& operator=(const UserMeasureDC&) = delete;
};

// ---- Non-client area ---------------------------------------------------------------
#define USER_MENU_LINE 17    // one line of the menu bar; SM_CYMENU adds the rule
#define USER_SCROLL_SIZE 17  // SM_CXVSCROLL, SM_CYHSCROLL
struct UserNcLayout {
    RECT menuBar{};  // window coordinates, empty when none
    RECT vscroll{}, hscroll{}, corner{};
    RECT client{};
    int menuLines = 0;
};
UserNcLayout userNcLayout(UserWindow* w, int width, int height);
bool userHasMenuBar(UserWindow* w);

// ---- Scroll bars (window bars; the drawing and tracking serve the control too) ----
// Parts of a scroll bar, as hit-tested.
enum UserScrollPart { SBP_NONE, SBP_ARROW1, SBP_PAGE1, SBP_THUMB, SBP_PAGE2, SBP_ARROW2 };
struct UserScrollGeometry {
    bool vertical;
    RECT bar;  // the whole bar
    RECT arrow1, arrow2, thumb;
    bool thumbShown;
    int trackStart, trackLength, thumbSize;  // along the bar's axis
};
UserScrollGeometry userScrollGeometry(const RECT& bar, bool vertical, int min, int max, int pos);
UserScrollPart userScrollHit(const UserScrollGeometry& g, POINT p);
// Draws a bar into `dc` (coordinates of `g.bar`); `pressed` is the part
// held down (drawn sunken), `enabled` false greys the arrows.
void userDrawScrollBar(HDC dc, const UserScrollGeometry& g, UserScrollPart pressed, bool enabled);
// Thumb position for a point along the bar while dragging, given where in
// the thumb the drag grabbed it.
int userScrollPosFromThumb(const UserScrollGeometry& g, int min, int max, int thumbStart);
// Runs the mouse tracking of a scroll bar from a button press at `p` (in
// the coordinates of `bar`). `notify` gets (code, pos) for each WM_HSCROLL or
// WM_VSCROLL to send; `state` reads min, max and pos afresh. `toBar`
// converts a screen point into the bar's coordinates. Used by the window
// bars and by the SCROLLBAR control.
struct UserScrollTracker {
    HWND hwnd;  // the window whose bar it is
    bool vertical;
    RECT bar;
    void (*notify)(void* ctx, int code, int pos);
    void (*state)(void* ctx, int* min, int* max, int* pos);
    void (*redraw)(void* ctx, UserScrollPart pressed, int trackPos, bool tracking);
    POINT (*toBar)(void* ctx, POINT screen);
    void* ctx;
};
void userTrackScrollBar(const UserScrollTracker& tracker, POINT p);
void userDrawWindowScrollBars(UserWindow* w, HDC windowDC, const UserNcLayout& layout);
void userTrackWindowScrollBar(UserWindow* w, int bar, POINT screen);
// While a window bar is tracked: the part held down and (for the thumb) the
// position it is drawn at.
UserScrollPart userWindowScrollPressed(UserWindow* w, int bar, int* pos);
void userInitScrollBars(UserWindow* w);

// ---- Menus -----------------------------------------------------------------------------
struct UserMenuItem {
    UINT flags = 0;  // MF_ flags (MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED…)
    UINT id = 0;
    HMENU popup;
    std::string text;  // CP932, with '&' and '\t' as given
    RECT rect{};       // last layout: menu-bar or popup-window coordinates
};
struct UserMenu {
    HMENU handle;
    bool isPopup = false;
    bool isSystem = false;
    std::vector<UserMenuItem> items;
};
UserMenu* userMenu(HMENU menu);
HMENU userCreateMenu(bool popup);
// Finds an item by command (searching popups) or position; the menu that
// holds it and its index.
UserMenuItem* userFindMenuItem(HMENU menu, UINT item, UINT flags, UserMenu** holder, int* index);
void userDestroyMenus(void);
HMENU userLoadMenuTemplate(HINSTANCE instance, LPCSTR name);
// Menu bar layout (lines of items wrapped to the width) and drawing.
int userLayoutMenuBar(HMENU menu, HDC dc, int width);  // number of lines
void userDrawMenuBar(UserWindow* w, HDC windowDC, const RECT& bar, int hilite);
int userMenuBarHit(UserWindow* w, POINT windowPoint);  // item index or -1
int userMenuBarHilite(UserWindow* w);                  // the item the menu tracking shows selected, or -1
// Text helpers: an item's text split at '\t' (or '\a') into the label (with
// its '&') and the hint, which `right` says is aligned on the right.
void userSplitMenuText(const std::string& text, std::string* label, std::string* hint, bool* right = nullptr);
BYTE userMenuMnemonic(const std::string& text);  // upper-cased, 0 for none
// Tracking: the menu bar with the mouse or the keyboard, and popups.
void userTrackMenuBar(UserWindow* w, POINT screen, bool byMouse, BYTE key);
BOOL userTrackPopup(HMENU menu, HWND owner, POINT screen);
// Popup windows: layout (item rectangles in the window), drawing, hit test.
SIZE userLayoutPopup(HMENU menu);
void userDrawPopup(HDC dc, HMENU menu, int hilite, const RECT& client);
int userPopupHit(HMENU menu, POINT client);  // item index or -1
void userRegisterMenuClass(void);
HWND userOpenPopup(HMENU menu, HWND owner, POINT screen);
void userSetPopupHilite(HWND popup, int hilite);
HMENU userDefaultSystemMenu(void);                      // the shared template (not for changing)
UINT userSystemMenuState(UserWindow* w, UINT command);  // MF_ flags of an item, or (UINT)-1
void userResetSystemMenu(void);
void userResetAccelerators(void);

// ---- Focus, activation, capture --------------------------------------------------------
void userActivate(UserWindow* top, bool byMouse);
void userWindowGone(UserWindow* w);  // focus, activation and capture leave it
HWND userFocus(void);
HWND userActive(void);
void userResetFocus(void);
// The host's keyboard focus: a window losing it to another program is
// deactivated (WM_NCACTIVATE, WM_ACTIVATE WA_INACTIVE, WM_ACTIVATEAPP,
// WM_KILLFOCUS) when userApplyHostFocus runs after the host's events were
// read, unless one of the program's own windows gained it meanwhile.
void userHostFocusOut(UserWindow* top);
void userHostFocusIn(void);
void userApplyHostFocus(void);

// ---- Cursors, icons, carets --------------------------------------------------------------
struct UserCursor {
    int system = 0;  // IDC_ number, or 0
    const W16PictureTemplate* picture = nullptr;
};
UserCursor* userCursor(HCURSOR cursor);
void userApplyCursor(void);  // tells the host the current cursor
HCURSOR userCurrentCursor(void);
bool userIconArgb(HICON icon, uint32_t* argb32x32);  // for the host's window icon
void userDestroyCursors(void);
const W16PictureTemplate* userIconPicture(HICON icon);
const W16PictureTemplate* userSystemIconPicture(int idi);  // IDI_ numbers
void userCaretWindowGone(UserWindow* w);
void userCaretHide(UserWindow* w);  // around painting and scrolling
void userCaretRestore(UserWindow* w);
void userResetCaret(void);

// ---- Timers ------------------------------------------------------------------------------
// Internal timers: callbacks of the layer's own (caret blink, scroll repeat).
typedef void (*UserTimerFn)(void* ctx);
UINT userStartTimer(DWORD delayMs, DWORD periodMs, UserTimerFn fn, void* ctx);
void userStopTimer(UINT id);
bool userIsTimerProc(LPARAM proc);  // a procedure given to SetTimer
// Runs internal timers that are due; makes program WM_TIMER messages.
void userRunTimers(void);
bool userNextProgramTimer(MSG* msg, HWND filter, bool remove);
bool userHasProgramTimers(void);
int userTimerTimeout(void);  // ms until the next timer, -1 for none
void userKillWindowTimers(HWND hwnd);
void userResetTimers(void);
DWORD userNow(void);

// ---- Clipboard -----------------------------------------------------------------------------
void userClipboardWindowGone(HWND hwnd);
void userFlushClipboard(void);  // offers new contents to the host's clipboard
std::vector<unsigned> userClipboardFormats(void);
void userResetClipboard(void);
// A bitmap (with an optional palette) as PNG and BMP file bytes.
bool userRenderBitmap(HBITMAP bitmap, HPALETTE palette, std::vector<uint8_t>* png, std::vector<uint8_t>* bmp);

// ---- Look (the drawing itself is in look.h) ---------------------------------------------------
void userCreateSysBrushes(void);
void userDeleteSysBrushes(void);
// The system-colour brushes live for the whole session, so the live-object
// counts do not change while a program runs.
void userCreateLookObjects(void);
void userDeleteLookObjects(void);

// ---- Text at the edges ---------------------------------------------------------------------
std::string userUtf8(const std::string& cp932);

// ---- Message boxes (the dialog manager's MessageBox reports here) --------------------------
// The box is up and about to wait for an answer: returns its record index.
// A non-zero automatic answer (set by automation) should be used at once
// instead of waiting; userMessageBoxAnswerFor gives it.
size_t userMessageBoxOpened(HWND box, HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int userMessageBoxAnswerFor(size_t record);  // 0: wait for the user
void userMessageBoxClosed(size_t record, int result);
HWND userOpenMessageBox(void);  // the latest box still waiting, or null
void userClearMessageBoxes(void);
const std::vector<w16auto::MessageBoxRecord>& userMessageBoxRecords(void);
// Automatic answers: `id` for every box, or what `answer` returns (it wins).
void userSetMessageBoxAutoAnswer(int id);
void userSetMessageBoxAnswerer(std::function<int(const w16auto::MessageBoxRecord&)> answer);
void userResetMessageBoxes(void);

// ---- Session ---------------------------------------------------------------------------------
void userStartSession(void);
void userEndSession(void);

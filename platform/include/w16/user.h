// USER: window classes and windows, the message queue, painting, the menu bar
// and window scroll bars, menus and accelerators, focus, capture, cursors,
// the clipboard and message boxes.
#pragma once

#include "w16/types.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// ---- Window classes -------------------------------------------------------------
struct WNDCLASS {
    UINT style;
    // Holds the procedure as a real function pointer, unlike the number GetWindowLong(GWL_WNDPROC)
    // returns, so it can be called directly.
    WNDPROCFN lpfnWndProc;
    // Extra bytes for the class, and in the next field for each window. The window's bytes are
    // addressed from offset 0 upward by GetWindowWord and GetWindowLong, so a procedure must not
    // use an offset beyond what its class asked for.
    INT cbClsExtra;
    INT cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // By Windows convention this may also be a system colour number plus one instead of a brush.
    // The one is added because COLOR_SCROLLBAR is 0 and would otherwise look like no brush.
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

BOOL RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
INT GetClassName(HWND hwnd, LPSTR buffer, INT size);

// ---- Windows ----------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000u
// WS_OVERLAPPED is zero, so no bit test can find it: a window is overlapped when neither this bit
// nor WS_CHILD is set.
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u
#define WS_CLIPSIBLINGS 0x04000000u
#define WS_CLIPCHILDREN 0x02000000u
#define WS_MAXIMIZE 0x01000000u
// Two bits, not one: 0x00C00000 is WS_BORDER | WS_DLGFRAME. A test for a title bar must compare
// the masked value with the whole of WS_CAPTION, since a plain border alone already makes the AND
// nonzero.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
// This bit and the next are used twice: 0x00020000 is also WS_MINIMIZEBOX and 0x00010000 is also
// WS_MAXIMIZEBOX. Controls in a dialog read them as group and tab stop, windows with a caption as
// the two boxes, so check the kind of window before testing them.
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// Comes to 0x00CF0000. WS_VISIBLE is not among the bits, so a window made with this style stays
// hidden until ShowWindow is called.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_ACCEPTFILES 0x00000010u  // DragAcceptFiles (w16/shellapi.h) sets it
// The number depends on the width of INT: -32768 where it has 16 bits, 32768 where it is wider.
// Compare coordinates with the macro, not with a literal.
#define CW_USEDEFAULT ((INT)0x8000)

// What WM_NCCREATE and WM_CREATE point to in lParam. The fields run in the reverse order of
// CreateWindowEx's parameters, so cy comes before cx and y before x; an initializer written in the
// usual x, y order would swap them.
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    INT cy;
    INT cx;
    INT y;
    INT x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

// For a WS_CHILD window the menu argument carries the control's number instead of a menu; GWW_ID
// reads it back.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width, INT height, HWND parent,
                  HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, INT x, INT y, INT width,
                    INT height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
// Returns whether the window was visible before, not whether the call worked, so FALSE is normal
// on the first show.
BOOL ShowWindow(HWND hwnd, INT command);
BOOL MoveWindow(HWND hwnd, INT x, INT y, INT width, INT height, BOOL repaint);
// The SWP_NO... flags switch arguments off: with flags 0 the position, the size and the place in
// the Z order are all applied. A call that only resizes must pass SWP_NOMOVE | SWP_NOZORDER or the
// window jumps to x, y.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, INT x, INT y, INT cx, INT cy, UINT flags);
// WM_GETMINMAXINFO's lParam: a window may change the limits before they apply.
struct MINMAXINFO {
    POINT ptReserved;
    // Size and position when maximized; the two track sizes below limit dragging the frame
    // instead.
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};
// Gives screen coordinates, whereas GetClientRect gives client ones, with left and top 0. Convert
// with ScreenToClient or ClientToScreen before mixing the two.
void GetWindowRect(HWND hwnd, RECT* rect);
void GetClientRect(HWND hwnd, RECT* rect);
// Converts the point in place. A RECT takes two calls, one for each corner.
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
void SetWindowText(HWND hwnd, LPCSTR text);
// The size counts the terminating zero but GetWindowTextLength does not, so a 5 byte title needs a
// buffer and a size of 6.
INT GetWindowText(HWND hwnd, LPSTR buffer, INT size);
INT GetWindowTextLength(HWND hwnd);
WORD GetWindowWord(HWND hwnd, INT index);
WORD SetWindowWord(HWND hwnd, INT index, WORD value);
LONG GetWindowLong(HWND hwnd, INT index);
LONG SetWindowLong(HWND hwnd, INT index, LONG value);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND parent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetDesktopWindow(void);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND hwnd);
HWND FindWindow(LPCSTR className, LPCSTR windowName);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Takes a screen point, while ChildWindowFromPoint takes one in the parent's client coordinates.
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
void BringWindowToTop(HWND hwnd);
// Window procedures installed per window (controls keep theirs here).
// A procedure does not fit a LONG here: GetWindowLong(GWL_WNDPROC) gives a
// number that SetWindowLong and CallWindowProc accept; code of the platform
// uses these two instead.
WNDPROCFN W16GetWindowProc(HWND hwnd);
// A caller that puts its own procedure in front must keep the returned one and pass on through
// CallWindowProc what it does not handle; otherwise the control loses its behaviour.
WNDPROCFN W16SetWindowProc(HWND hwnd, WNDPROCFN proc);  // the previous procedure
// The built-in values have negative indices so that they cannot collide with the class's extra
// window bytes, which count up from 0.
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Not negative, because it lies in the extra bytes of a dialog window: a dialog procedure stores
// its message result there.
#define DWL_MSGRESULT 0
// First means topmost in the Z order. Children are walked with GW_CHILD and then GW_HWNDNEXT until
// the result is null; destroying or reordering windows on the way breaks the walk.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// Same number as SW_SHOWNORMAL, as SW_MAXIMIZE is the same as SW_SHOWMAXIMIZED; a switch that
// lists both names of a pair does not compile.
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
// A default-made handle, so as an insertAfter argument it cannot be told from "no window".
#define HWND_TOP HWND()
#define HWND_BROADCAST ((HWND)0xFFFF)  // PostMessage to every top-level window

// ---- System metrics and colours ----------------------------------------------------------
INT GetSystemMetrics(INT index);
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_DBCSENABLED 42
// The largest a window may be made (the screen plus the frame on both sides).
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60

COLORREF GetSysColor(INT index);
// As a stock object the brush is shared, so callers must not delete it.
HBRUSH W16SysColorBrush(INT index);  // a stock brush of that system colour
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

// ---- Messages -------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
// Keeps coming back until the update region is emptied, which BeginPaint or ValidateRect does. A
// handler that does neither makes the message loop spin.
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// Ends the GetMessage loop and is not dispatched to a window, so no window procedure should wait
// for it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_NEXTDLGCTL 0x0028
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
// An end of a range, not a message of its own: WM_KEYFIRST and WM_KEYLAST serve as first and last
// in GetMessage and PeekMessage. 0x0100 to 0x0108 takes in WM_SYSCHAR at 0x0106; the mouse pair
// works alike.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_DROPFILES 0x0233  // wParam: the HDROP (w16/shellapi.h)
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
// Private messages of a window class start here, clear of the system's numbers above.
#define WM_USER 0x0400

// WM_SIZE wParam
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_ACTIVATE wParam
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// Mouse key states
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
// WM_MOUSEACTIVATE results
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// WM_NCHITTEST results
#define HTERROR (-2)
// Negative, as is HTERROR, so a hit-test result must be taken as a signed value before it is
// compared.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTBORDER 18

// Returns only when the window procedure has handled the message, so lParam may point to the
// caller's locals. PostMessage returns at once and the message is handled later: such a pointer
// would dangle, and the procedure's result is lost.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Only arranges for WM_QUIT; the caller keeps running and must get back to its message loop for
// the program to end.
void PostQuitMessage(INT exitCode);
// FALSE stands for WM_QUIT, which is what ends the usual loop. PeekMessage's result means that a
// message was found, so a loop built on it has to look for WM_QUIT itself.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Leaves the message as it is and posts a WM_CHAR for a key press that yields a character, so it
// is called before DispatchMessage. Without it edit fields get keys but no text.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROCFN proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WaitMessage(void);
// The time of the last message GetMessage took, not the present time; GetMessagePos likewise gives
// the cursor position of that moment.
DWORD GetMessageTime(void);
DWORD GetMessagePos(void);
BOOL InSendMessage(void);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// With a null window the id passed in is ignored and the returned one names the timer, so that is
// the value to keep for KillTimer. With a null proc the timer arrives as WM_TIMER.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, FARPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Painting ---------------------------------------------------------------------------------
struct PAINTSTRUCT {
    HDC hdc;
    // Nonzero when the background has still to be erased by the painter, because handling
    // WM_ERASEBKGND did not do it.
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};
// Must be paired with EndPaint and used only while handling WM_PAINT; elsewhere GetDC with
// ReleaseDC is the pair to use.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
INT ReleaseDC(HWND hwnd, HDC dc);
// Draws nothing itself: it adds to the update region, and a WM_PAINT follows once the queue has
// nothing more pressing. A null rect means the whole client area. Call UpdateWindow afterwards
// when the change has to show at once.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
// Has to be called before BeginPaint, which empties the region it reports.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);
void ScrollWindow(HWND hwnd, INT dx, INT dy, const RECT* scrollRect, const RECT* clipRect);

// ---- Window scroll bars -----------------------------------------------------------------------
#define SB_HORZ 0
// These bar numbers and the SB_LINEUP group below overlap: 1 is both SB_VERT and SB_LINEDOWN. The
// first kind goes into the bar argument, the second arrives with WM_HSCROLL and WM_VSCROLL.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// Sent when the thumb is let go, while SB_THUMBTRACK repeats during the drag. The bar does not
// keep the new place by itself: the handler has to call SetScrollPos.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
INT SetScrollPos(HWND hwnd, INT bar, INT pos, BOOL redraw);
INT GetScrollPos(HWND hwnd, INT bar);
void SetScrollRange(HWND hwnd, INT bar, INT minPos, INT maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, INT bar, INT* minPos, INT* maxPos);
void ShowScrollBar(HWND hwnd, INT bar, BOOL show);

// ---- Menus and accelerators ---------------------------------------------------------------------
#define MF_INSERT 0x0000
// Shares 0x0080 with MF_HILITE, so only the call tells which is meant. MF_INSERT, MF_BYCOMMAND,
// MF_ENABLED, MF_UNCHECKED and MF_STRING are all zero and can only be inferred from the absence of
// other bits.
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
// Turns the item argument from a command id into an index counted from 0. Left out, MF_BYCOMMAND
// applies, and position 2 would be looked up as command 2.
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
// The system uses the low four bits of WM_SYSCOMMAND's wParam, so mask it before comparing: 0xF012
// & 0xFFF0 gives 0xF010, SC_MOVE.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090

HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU CreateMenu(void);
HMENU CreatePopupMenu(void);
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT id, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a popup it held
// Fetch the popup with GetSubMenu beforehand: once removed it belongs to no menu, and the caller
// must attach it again or destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // leaves a popup it held
HMENU GetMenu(HWND hwnd);
// The menu the window had before is not destroyed; the caller still owns it.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetSubMenu(HMENU menu, INT position);
INT GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, INT position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
INT GetMenuString(HMENU menu, UINT item, LPSTR buffer, INT size, UINT flags);
// Compare the result with -1 explicitly: 0 is a valid previous state (MF_ENABLED), and -1 counts
// as true.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // the previous state, or -1
BOOL CheckMenuItem(HMENU menu, UINT item, UINT flags);
// Needed after items of a window's menu bar change, since the change itself does not repaint the
// bar.
void DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL TrackPopupMenu(HMENU menu, UINT flags, INT x, INT y, INT reserved, HWND hwnd, const RECT* rect);
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// Nonzero means the key has been turned into a command; the loop must then skip TranslateMessage
// and DispatchMessage, or the key would act twice.
INT TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);

// ---- Input, focus, capture ---------------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// The other digits follow without names: keypad 7 is 0x60 + 7 = 0x67, and 9 ends at 0x69 just
// before VK_MULTIPLY.
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91

HWND SetFocus(HWND hwnd);
HWND GetFocus(void);
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);
// Gives the state as of the message last taken from the queue, which fits the message being
// handled; GetAsyncKeyState asks about the present moment. Bit 0x8000 means down, bit 1 here means
// toggled on.
INT GetKeyState(INT virtualKey);
INT GetAsyncKeyState(INT virtualKey);
BOOL GetCursorPos(POINT* point);
void SetCursorPos(INT x, INT y);
void MessageBeep(UINT type);
DWORD GetCurrentTime(void);

// ---- Cursors, icons, carets ------------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
// Same number as IDC_ARROW: cursors and icons are separate resource types, so LoadIcon and
// LoadCursor decide what 32512 names.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);
// Works on a counter, so each hide needs its own show before the cursor reappears.
INT ShowCursor(BOOL show);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC dc, INT x, INT y, HICON icon);
// The caret is shared by all windows: create it on WM_SETFOCUS and destroy it on WM_KILLFOCUS. It
// starts hidden, so ShowCaret has to follow.
void CreateCaret(HWND hwnd, HBITMAP bitmap, INT width, INT height);
void DestroyCaret(void);
void ShowCaret(HWND hwnd);
void HideCaret(HWND hwnd);
void SetCaretPos(INT x, INT y);
void GetCaretPos(POINT* point);

// ---- Clipboard --------------------------------------------------------------------------------------
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
// To place data, the order is OpenClipboard, EmptyClipboard, SetClipboardData, CloseClipboard.
// Emptying is what makes the opening window the owner, and until it is closed other programs
// cannot open the clipboard.
BOOL OpenClipboard(HWND hwnd);
BOOL CloseClipboard(void);
BOOL EmptyClipboard(void);
// The clipboard takes over the handle, so the caller must not free it afterwards. Null data
// promises the format for later; the owner is then asked for it with WM_RENDERFORMAT.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle stays the clipboard's: copy the contents before closing and do not free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
INT CountClipboardFormats(void);
// Start with 0 and pass back each result to get the next; 0 ends the list.
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner(void);

// ---- Message boxes ------------------------------------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
// The type packs separate fields: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124, from which
// the masks take 4, 0x20 and 0x0100. Compare the masked field for equality, since
// MB_ICONEXCLAMATION (0x30) contains the bits of both MB_ICONHAND and MB_ICONQUESTION.
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_DEFMASK 0x0F00
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
// Returns the id of the chosen button. IDNO and IDCANCEL are nonzero too, so compare with the
// expected id instead of testing for truth.
INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// ---- Program start -----------------------------------------------------------------------------------
// The program's entry point, called by the platform's main().
typedef INT (*W16WinMainFn)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, INT show);

#pragma GCC visibility pop

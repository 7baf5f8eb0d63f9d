// What the standard controls and the dialog manager share: the class
// procedures, per-window state, the platform's private control messages and
// their text helpers; the Windows 3.1 look itself comes from user/look.h.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "user/look.h"
#include "w16/dialog.h"
#include "w16/gdi.h"
#include "w16/kernel.h"
#include "w16/user.h"

// Registers BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX, COMBOLBOX, SCROLLBAR and
// the dialog class from one list of constant descriptors.
void userRegisterControlClasses(void);

// ---- Class procedures --------------------------------------------------------------
LRESULT ButtonWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DialogWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

extern const char kDialogClass[];     // "#32770"
extern const char kComboListClass[];  // "COMBOLBOX": the drop-down list of a combo box

// Child ids of a combo box's parts, as in Windows.
#define COMBO_LIST_ID 1000
#define COMBO_EDIT_ID 1001

// The window system's SetScrollPos, SetScrollRange, GetScrollPos and
// GetScrollRange with SB_CTL talk to a SCROLLBAR control in its messages:
// SBM_SETPOS (wParam position, lParam redraw; the old position back),
// SBM_GETPOS, SBM_SETRANGE (wParam redraw, lParam MAKELONG(min, max)) and
// SBM_GETRANGE (MAKELONG(min, max) back).

// ---- Private messages -----------------------------------------------------------------
// Sent only between the platform's own controls and dialogs, at the top of
// the WM_USER range where no standard control message lives.
#define WMP_CLICK 0x7F00        // button: act as if clicked (Win16 has no BM_CLICK)
#define WMP_FOCUSED 0x7F01      // to a dialog: wParam control now has the focus
#define WMP_ATTACHCOMBO 0x7F02  // to a list box: wParam combo box it belongs to
#define WMP_CLOSEUP 0x7F03      // list to its combo box: wParam TRUE to take the selection
#define WMP_LISTKEY 0x7F04      // combo to its list: wParam virtual key to act on
#define WMP_SHOWSPATH 0x7F05    // to a static: wParam TRUE when its text is a directory

// ---- Per-window state ------------------------------------------------------------------
// Each control keeps its state here, keyed by handle. A procedure holds its
// shared_ptr while it runs, so a window destroyed by a notification's
// handler leaves the state alive (marked gone) until the procedure returns.
struct ControlState {
    bool gone = false;
};

template <class State>
class WindowStates {
public:
    std::shared_ptr<State> find(HWND hwnd) const {
        auto it = map_.find(hwnd.value());
        return it == map_.end() ? nullptr : it->second;
    }
    std::shared_ptr<State> create(HWND hwnd) {
        auto state = std::make_shared<State>();
        map_[hwnd.value()] = state;
        return state;
    }
    void destroy(HWND hwnd) {
        auto it = map_.find(hwnd.value());
        if (it == map_.end()) return;
        it->second->gone = true;
        map_.erase(it);
    }

private:
    std::unordered_map<WORD, std::shared_ptr<State>> map_;
};

// Runs a control's procedure over its state: made at WM_NCCREATE, dropped
// after WM_NCDESTROY; `dispatch` gets (hwnd, state, message, wParam, lParam)
// for every message in between, WM_NCCREATE included.
template <class State, class Dispatch>
LRESULT controlProc(WindowStates<State>& states, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                    Dispatch dispatch) {
    if (message == WM_NCCREATE) states.create(hwnd);
    std::shared_ptr<State> st = states.find(hwnd);
    if (!st) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        states.destroy(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return dispatch(hwnd, *st, message, wParam, lParam);
}

// ---- Notifications ------------------------------------------------------------------------
// WM_COMMAND to the parent with the control's id, its handle and `code`.
void controlNotify(HWND hwnd, WORD code);
// WM_CTLCOLOR to the parent (or to `to`) after setting the type's default
// colours in the DC; the brush it answers, or the type's default one.
HBRUSH controlColors(HWND hwnd, HDC dc, int type, HWND to = HWND());
HBRUSH controlDefaultBrush(int type);
// Fills the client area with that brush; returns it.
HBRUSH controlFill(HWND hwnd, HDC dc, int type, HWND to = HWND());
// The dialog that holds a control (the control itself excluded), or null.
HWND controlDialog(HWND hwnd);
// Tells the dialog holding `hwnd` that it has the focus now.
void controlGotFocus(HWND hwnd);
bool controlIsClass(HWND hwnd, const char* className);
DWORD controlStyle(HWND hwnd);
// The window's text as CP932 bytes.
std::string controlText(HWND hwnd);

// ---- Text (code page 932; characters step as cp932CharBytes says) ---------------------------
size_t textPrevChar(const std::string& s, size_t pos);
size_t textNextChar(const std::string& s, size_t pos);
// The largest character boundary at or below `limit`.
size_t textBoundaryBelow(const char* s, size_t length, size_t limit);
// Case-insensitive comparison of single-byte letters; double-byte
// characters compare by code, their trail bytes never folded.
int textCompareNoCase(const char* a, const char* b);
bool textStartsWithNoCase(const char* text, const char* prefix);
// ASCII letters only, double-byte characters untouched.
void textLower(std::string& s);
void textUpper(std::string& s);

// A line of wrapped text: bytes [start, end) of the text as shown.
struct TextLine {
    size_t start, end;
};
// Breaks `text` into lines no wider than `width` pixels in the DC's font:
// at blanks, between double-byte characters, at line breaks, and inside a
// word only when the word alone is too wide.
std::vector<TextLine> textWrap(HDC dc, const std::string& text, int width);

// ---- Drawing (the Windows 3.1 look of look.h, and what only controls draw) -------------------
// Wrapped text in a rectangle (DT_LEFT, DT_CENTER or DT_RIGHT per line).
void paintWrappedText(HDC dc, const RECT& r, const std::string& text, bool prefix, int align);
// The window's border when WS_BORDER asks for one that the window system
// did not draw around the client area; returns the client area inside it.
RECT paintOwnBorder(HWND hwnd, HDC dc);
// Draws a 13-pixel picture given as rows of characters ('.' leaves the
// pixel, 'K' black, 'W' white, 'G' dark grey, 'L' light grey).
void paintPicture(HDC dc, int x, int y, const char* const* rows, int count);
int systemFontHeight(void);
int systemFontAverageWidth(void);

// ---- Directory listing for LB_DIR, CB_DIR and the DlgDir functions ---------------------
// The entries of the current directory for `mask` and DDL_ attributes, in the
// order a directory list shows them: files, then "[dir]" entries ("[..]"
// first), then drives "[-c-]"; names lower-cased.
std::vector<std::string> dirListEntries(const char* mask, UINT attributes);
// Order of list entries made by dirListEntries (files < dirs < drives).
int dirEntryCompare(const std::string& a, const std::string& b);

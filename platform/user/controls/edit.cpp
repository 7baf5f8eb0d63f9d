// The EDIT class (single line): typing with double-byte characters kept
// whole, selection by keyboard and mouse, the clipboard, the byte limit and
// the EN_ notifications.
#include <algorithm>
#include <cstring>

#include "user/controls/controls.h"
#include "w16/text/cp932.h"

namespace {

// Positions and the limit count bytes, not characters. Code that changes `text` must leave both
// positions on character boundaries within it, then call syncTitle and refresh so that the
// window's title, the scroll offset and the caret follow.
struct EditState : ControlState {
    std::string text;  // CP932
    // The selection lies between these two, in either order; equal means none. The caret is the
    // end that moves, the anchor the end that stays.
    size_t anchor = 0, caret = 0;
    size_t limit = 0;
    int scroll = 0;  // pixels of text hidden at the left
    bool focus = false;
    bool modified = false;
    bool selecting = false;  // mouse drag in progress
    bool inCombo = false;    // the edit field of a combo box
    BYTE lead = 0;           // first byte of a double-byte WM_CHAR pair
    // The text and caret from before the last edit: a single level, which undo() swaps with the
    // current ones.
    std::string undoText;
    size_t undoCaret = 0;
    bool canUndo = false;
    HFONT font;
};

// Holds the state of every edit window, keyed by handle; controlProc adds and removes the entries.
WindowStates<EditState> states;

}  // namespace

#define EDIT_DEFAULT_LIMIT 30000  // bytes, also what EM_LIMITTEXT 0 gives
#define EDIT_MARGIN 2             // pixels between the border and the text

static size_t selStart(const EditState& st) {
    return std::min(st.anchor, st.caret);
}

static size_t selEnd(const EditState& st) {
    return std::max(st.anchor, st.caret);
}

// The high bit of the key state means "down", which makes the signed result negative.
static bool shiftDown() {
    return GetKeyState(VK_SHIFT) < 0;
}

static bool ctrlDown() {
    return GetKeyState(VK_CONTROL) < 0;
}

// ---- Geometry ---------------------------------------------------------------------

static RECT textArea(HWND hwnd) {
    RECT rc, window;
    GetClientRect(hwnd, &rc);
    GetWindowRect(hwnd, &window);
    // The same case in which paintOwnBorder draws the frame inside the client area; the two must
    // agree or the text would run over the frame. A 100-pixel client with its own border leaves 94
    // for text: 1 for the frame and 2 for the margin on each side.
    bool ownBorder = (controlStyle(hwnd) & WS_BORDER) && (rc.right - rc.left) == (window.right - window.left);
    if (ownBorder) InflateRect(&rc, -1, -1);
    InflateRect(&rc, -EDIT_MARGIN, 0);
    return rc;
}

// Centres the line: an area 20 high and a 16-pixel font put it 2 pixels down. An area lower than
// the font starts the text at its top.
static int textTop(const RECT& area) {
    int h = systemFontHeight();
    return area.top + std::max(0, (area.bottom - area.top - h) / 2);
}

static int widthOf(HWND hwnd, const std::string& s, size_t from, size_t to) {
    if (to <= from) return 0;
    HDC dc = GetDC(hwnd);
    // Without a DC the width is estimated at 8 pixels a byte.
    int w = dc ? textWidth(dc, s.data() + from, to - from) : (int)(to - from) * 8;
    if (dc) ReleaseDC(hwnd, dc);
    return w;
}

// The character boundary nearest to `x` (client coordinates).
static size_t positionAt(HWND hwnd, const EditState& st, int x) {
    RECT area = textArea(hwnd);
    // Scrolled-off pixels are added back, so the target is measured from the start of the text, as
    // the character widths are.
    int target = x - area.left + st.scroll;
    HDC dc = GetDC(hwnd);
    if (!dc) return st.caret;
    size_t at = st.text.size();
    int left = 0;
    for (size_t i = 0; i < st.text.size();) {
        size_t n = cp932CharBytes(st.text.data(), st.text.size(), i);
        int right = left + textWidth(dc, st.text.data() + i, n);
        if (right > target) {
            // The nearer edge wins, the left one on a tie: for a character from 16 to 24, a target
            // of 19 gives the place before it and 21 the one after. Left of the text this gives 0;
            // right of it `at` keeps the text's end.
            at = (target - left) <= (right - target) ? i : i + n;
            break;
        }
        left = right;
        i += n;
    }
    ReleaseDC(hwnd, dc);
    return at;
}

static void scrollToCaret(HWND hwnd, EditState& st) {
    RECT area = textArea(hwnd);
    int visible = std::max(1, area.right - area.left);
    int x = widthOf(hwnd, st.text, 0, st.caret);
    // Jumps a third of the width beyond the caret, so that moving on in the same direction does
    // not scroll at every character.
    if (x < st.scroll) st.scroll = std::max(0, x - visible / 3);
    if (x > st.scroll + visible - 1) st.scroll = x - visible + 1 + visible / 3;
    int total = widthOf(hwnd, st.text, 0, st.text.size());
    // Stops at the end of the text, which also pulls it back to the right after a deletion. With
    // 90 pixels visible and the caret at the end of 100 pixels of text, the line above asks for 41
    // and this cuts it to 11, leaving the caret in the last visible column.
    st.scroll = std::max(0, std::min(st.scroll, std::max(0, total - visible + 1)));
}

static void placeCaret(HWND hwnd, const EditState& st) {
    // The system has one caret for all windows, so an edit without the focus must not move it.
    if (!st.focus) return;
    RECT area = textArea(hwnd);
    int x = area.left + widthOf(hwnd, st.text, 0, st.caret) - st.scroll;
    SetCaretPos((INT)x, (INT)textTop(area));
}

// Scrolling comes first because placeCaret subtracts the new offset. Call this after any change to
// the text, the caret or the size.
static void refresh(HWND hwnd, EditState& st) {
    scrollToCaret(hwnd, st);
    InvalidateRect(hwnd, nullptr, TRUE);
    placeCaret(hwnd, st);
}

// ---- Painting ---------------------------------------------------------------------

static void paintRun(HDC dc, int x, int y, const std::string& s, size_t from, size_t to) {
    if (to > from) TextOut(dc, (INT)x, (INT)y, s.data() + from, (INT)(to - from));
}

// Draws the selected bytes a second time over the plain text, in the highlight colours. Without
// the focus the selection stays hidden unless ES_NOHIDESEL is set.
static void paintSelection(HWND hwnd, HDC dc, const EditState& st, int x0, int y) {
    size_t a = selStart(st), b = selEnd(st);
    if (a == b || (!st.focus && !(controlStyle(hwnd) & ES_NOHIDESEL))) return;
    int x = x0 + widthOf(hwnd, st.text, 0, a);
    int w = widthOf(hwnd, st.text, a, b);
    RECT r{(INT)x, (INT)y, (INT)(x + w), (INT)(y + systemFontHeight())};
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOut(dc, (INT)x, (INT)y, ETO_OPAQUE, &r, st.text.data() + a, (UINT)(b - a), nullptr);
}

static void paint(HWND hwnd, EditState& st) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    // Must come before the colour change below: it sends WM_CTLCOLOR and sets the DC's text
    // colour, which grey then replaces in a disabled edit.
    controlFill(hwnd, dc, CTLCOLOR_EDIT);
    paintOwnBorder(hwnd, dc);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT area = textArea(hwnd);
    // Keeps scrolled text off the margins and the frame; the frame itself is drawn before the
    // clipping starts.
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    int x0 = area.left - st.scroll, y = textTop(area);
    // Transparent, so that the parent's brush shows between the letters instead of blocks of the
    // background colour.
    SetBkMode(dc, TRANSPARENT);
    paintRun(dc, x0, y, st.text, 0, st.text.size());
    SetBkMode(dc, OPAQUE);
    paintSelection(hwnd, dc, st, x0, y);
    EndPaint(hwnd, &ps);
}

// Nonzero tells the window system that the background is done.
static LRESULT erase(HWND hwnd, HDC dc) {
    controlFill(hwnd, dc, CTLCOLOR_EDIT);
    return 1;
}

// ---- Notifications ----------------------------------------------------------------

// Keeps the window system's copy of the text (GetWindowText) in step.
static void syncTitle(HWND hwnd, const EditState& st) {
    // Goes straight to DefWindowProc: a WM_SETTEXT sent to the window would end in setText, which
    // resets the caret, the undo text and the modified flag.
    DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM)st.text.c_str());
}

// EN_UPDATE before the new text is shown, EN_CHANGE after; both are sent,
// so the parent has handled them when the change returns.
static void notifyChange(HWND hwnd, EditState& st) {
    controlNotify(hwnd, EN_UPDATE);
    // The parent's handler may have destroyed the window. After EN_CHANGE the same holds, so
    // callers must check `gone` before they touch the window again.
    if (st.gone) return;
    UpdateWindow(hwnd);
    controlNotify(hwnd, EN_CHANGE);
}

// ---- Changing the text --------------------------------------------------------------

// What the user may insert: one line, no control characters, no lead byte
// without its trail byte.
static std::string cleanInsert(const char* s, size_t length) {
    // Stops at the first line break, so "ab", CR, LF, "cd" gives "ab"; tabs and other control
    // characters are skipped and the rest kept.
    std::string out;
    for (size_t i = 0; i < length && s[i];) {
        unsigned char c = (unsigned char)s[i];
        if (c == '\r' || c == '\n') break;
        size_t n = cp932CharBytes(s, length, i);
        // A lead byte that counts as one byte has no valid trail byte after it.
        if (n == 1 && (c < 0x20 || c == 0x7F || cp932IsLeadByte(c))) {
            i++;
            continue;
        }
        out.append(s + i, n);
        i += n;
    }
    return out;
}

static void applyCase(HWND hwnd, std::string& s) {
    DWORD style = controlStyle(hwnd);
    // With both styles set the text ends up lower case. The length in bytes stays the same either
    // way.
    if (style & ES_UPPERCASE) textUpper(s);
    if (style & ES_LOWERCASE) textLower(s);
}

// Without ES_AUTOHSCROLL a single-line edit holds what fits its width.
static size_t fitWidth(HWND hwnd, const std::string& kept, const std::string& insert) {
    if (controlStyle(hwnd) & ES_AUTOHSCROLL) return insert.size();
    RECT area = textArea(hwnd);
    // The text that stays counts in full, wherever the insertion goes. With 20 pixels of room and
    // 8-pixel characters two fit, as a third would need 24; negative room lets nothing in.
    int room = area.right - area.left - widthOf(hwnd, kept, 0, kept.size());
    HDC dc = GetDC(hwnd);
    if (!dc) return insert.size();
    size_t n = 0;
    for (int used = 0; n < insert.size();) {
        size_t step = cp932CharBytes(insert.data(), insert.size(), n);
        used += textWidth(dc, insert.data() + n, step);
        if (used > room) break;
        n += step;
    }
    ReleaseDC(hwnd, dc);
    return n;
}

// Must run before the text or the caret changes; it overwrites the previous undo text.
static void remember(EditState& st) {
    st.undoText = st.text;
    st.undoCaret = st.caret;
    st.canUndo = true;
}

// Text that did not fit: EN_MAXTEXT, and a beep for a key the user pressed.
static void refuse(HWND hwnd, const EditState& st, bool typed) {
    controlNotify(hwnd, EN_MAXTEXT);
    if (typed && !st.gone) MessageBeep(0);
}

// Replaces the selection with as much of `insert` as the limit (and the
// width, without ES_AUTOHSCROLL) lets in. Returns false when nothing changed.
static bool replaceSelection(HWND hwnd, EditState& st, std::string insert, bool typed) {
    if (controlStyle(hwnd) & ES_READONLY) return false;
    // `insert` is taken by value, so the case change does not reach the caller's string.
    applyCase(hwnd, insert);
    size_t a = selStart(st), b = selEnd(st);
    std::string kept = st.text.substr(0, a) + st.text.substr(b);
    // WM_SETTEXT may have stored more than the limit; the test keeps the unsigned subtraction from
    // wrapping round to a huge value.
    size_t room = kept.size() >= st.limit ? 0 : st.limit - kept.size();
    // Whole characters only: with a limit of 10 and 9 bytes kept, a double-byte character finds
    // room for 1 byte and `n` becomes 0.
    size_t n = textBoundaryBelow(insert.data(), insert.size(), room);
    n = fitWidth(hwnd, kept, insert.substr(0, n));
    bool cut = n < insert.size();
    // With a selection the edit goes ahead even when nothing fits: the selected text is still
    // removed.
    if (a == b && n == 0) {
        if (cut) refuse(hwnd, st, typed);
        return false;
    }
    remember(st);
    st.text = kept.substr(0, a) + insert.substr(0, n) + kept.substr(a);
    st.anchor = st.caret = a + n;
    st.modified = true;
    // Text, caret, title and scroll offset are all up to date before the parent hears of anything,
    // so a handler that reads the control sees the new text.
    syncTitle(hwnd, st);
    refresh(hwnd, st);
    if (cut) refuse(hwnd, st, typed);
    // EN_MAXTEXT has just been sent when text was cut, and its handler may have destroyed the
    // window.
    if (!st.gone) notifyChange(hwnd, st);
    return true;
}

// Without a selection it first selects the character beside the caret, a pair as a whole, and then
// deletes that as a selection. At the matching end of the text it does nothing.
static void deleteAround(HWND hwnd, EditState& st, bool forward) {
    if (st.anchor == st.caret) {
        if (forward && st.caret >= st.text.size()) return;
        if (!forward && st.caret == 0) return;
        st.anchor = forward ? textNextChar(st.text, st.caret) : textPrevChar(st.text, st.caret);
    }
    replaceSelection(hwnd, st, std::string(), false);
}

// WM_SETTEXT replaces everything, ignores the limit, leaves the caret at
// the start and clears the modified flag. A combo box's edit field is
// written by the combo box itself, which reports its own changes.
static LRESULT setText(HWND hwnd, EditState& st, LPCSTR text) {
    st.text = text ? std::string(text) : std::string();
    st.anchor = st.caret = 0;
    st.scroll = 0;
    st.modified = false;
    st.canUndo = false;
    // A lead byte still waiting belonged to the old text; the next WM_CHAR must not be paired with
    // it.
    st.lead = 0;
    syncTitle(hwnd, st);
    refresh(hwnd, st);
    if (!st.inCombo) notifyChange(hwnd, st);
    return TRUE;
}

// `size` includes the terminating zero, the result does not. Two double-byte characters read with
// a size of 4 leave 3 bytes for text, so just the first is copied and 2 returned.
static LRESULT getText(const EditState& st, WPARAM size, LPSTR buffer) {
    if (!buffer || size == 0) return 0;
    size_t n = textBoundaryBelow(st.text.data(), st.text.size(), (size_t)size - 1);
    memcpy(buffer, st.text.data(), n);
    buffer[n] = 0;
    return (LRESULT)n;
}

// ---- Clipboard ----------------------------------------------------------------------

static void copySelection(HWND hwnd, const EditState& st) {
    size_t a = selStart(st), b = selEnd(st);
    if (a == b) return;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (DWORD)(b - a + 1));
    if (!mem) return;
    char* p = (char*)GlobalLock(mem);
    if (p) {
        memcpy(p, st.text.data() + a, b - a);
        p[b - a] = 0;
    }
    GlobalUnlock(mem);
    // Until SetClipboardData succeeds the block belongs to this function, so each failure path
    // frees it; afterwards the clipboard owns it and it must not be freed or written to.
    if (!p || !OpenClipboard(hwnd)) {
        GlobalFree(mem);
        return;
    }
    // Drops the old contents and makes this window the clipboard's owner; it is valid only while
    // the clipboard is open.
    EmptyClipboard();
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
    CloseClipboard();
}

static std::string clipboardText(HWND hwnd) {
    std::string text;
    if (!OpenClipboard(hwnd)) return text;
    // The handle stays the clipboard's: the text is copied out before the clipboard closes, and
    // the block is unlocked but not freed.
    HGLOBAL mem = HGLOBAL(GetClipboardData(CF_TEXT));
    const char* p = mem ? (const char*)GlobalLock(mem) : nullptr;
    if (p) {
        size_t size = GlobalSize(mem);
        // Bounded by the block's size, since the block may hold no terminating zero.
        text.assign(p, strnlen(p, size));
        GlobalUnlock(mem);
    }
    CloseClipboard();
    return text;
}

static void paste(HWND hwnd, EditState& st) {
    std::string text = clipboardText(hwnd);
    std::string clean = cleanInsert(text.data(), text.size());
    // When nothing usable is left, the selection stays as it was.
    if (!clean.empty()) replaceSelection(hwnd, st, clean, false);
}

static void cut(HWND hwnd, EditState& st) {
    // A read-only edit ignores the cut altogether, the copy included.
    if (controlStyle(hwnd) & ES_READONLY) return;
    copySelection(hwnd, st);
    if (st.anchor != st.caret) replaceSelection(hwnd, st, std::string(), false);
}

static void undo(HWND hwnd, EditState& st) {
    if (!st.canUndo || (controlStyle(hwnd) & ES_READONLY)) return;
    // Swapping makes the next undo a redo: after typing "c" behind "ab", the first undo shows "ab"
    // and keeps "abc", the second brings "abc" back. That is why `canUndo` stays set.
    std::swap(st.text, st.undoText);
    std::swap(st.caret, st.undoCaret);
    st.caret = std::min(st.caret, st.text.size());
    st.anchor = st.caret;
    st.modified = true;
    syncTitle(hwnd, st);
    refresh(hwnd, st);
    notifyChange(hwnd, st);
}

// ---- Keyboard -------------------------------------------------------------------------

static void moveCaret(HWND hwnd, EditState& st, size_t to, bool extend) {
    st.caret = std::min(to, st.text.size());
    if (!extend) st.anchor = st.caret;
    refresh(hwnd, st);
}

// Only blanks separate words: punctuation and double-byte characters are part of them. The end of
// the text belongs to no word.
static bool isWordByte(const std::string& s, size_t i) {
    return i < s.size() && s[i] != ' ' && s[i] != '\t';
}

static size_t wordLeft(const EditState& st) {
    // Back over blanks first, then over the word: in "ab cd" followed by two blanks, the caret
    // goes from 7 over 5 to 3.
    size_t i = st.caret;
    while (i > 0 && !isWordByte(st.text, textPrevChar(st.text, i))) i = textPrevChar(st.text, i);
    while (i > 0 && isWordByte(st.text, textPrevChar(st.text, i))) i = textPrevChar(st.text, i);
    return i;
}

static size_t wordRight(const EditState& st) {
    // The other way round, past the word and then the blanks, so it lands on the start of the next
    // word: in "ab  cd" from 0 over 2 to 4.
    size_t i = st.caret;
    while (i < st.text.size() && isWordByte(st.text, i)) i = textNextChar(st.text, i);
    while (i < st.text.size() && !isWordByte(st.text, i)) i = textNextChar(st.text, i);
    return i;
}

static void arrow(HWND hwnd, EditState& st, bool right) {
    bool extend = shiftDown();
    size_t to;
    // Ctrl is tested first, so a word step starts from the caret even when there is a selection to
    // collapse.
    if (ctrlDown())
        to = right ? wordRight(st) : wordLeft(st);
    else if (!extend && st.anchor != st.caret)
        to = right ? selEnd(st) : selStart(st);  // a plain arrow collapses the selection
    else
        to = right ? textNextChar(st.text, st.caret) : textPrevChar(st.text, st.caret);
    moveCaret(hwnd, st, to, extend);
}

// The keys of a combo box's list and of its drop-down state go to the
// combo box: the arrows up and down, the page keys, F4, and Enter and Esc
// while the list is down.
static bool comboKey(HWND hwnd, const EditState& st, WPARAM vk) {
    if (!st.inCombo) return false;
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_F4) return true;
    if (vk != VK_RETURN && vk != VK_ESCAPE) return false;
    // Asked afresh for each key, as the edit keeps no copy of the list's state.
    return SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

static LRESULT dialogCode(HWND hwnd, const EditState& st) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // While the list is down, Enter and Esc must come here and on to the combo box; otherwise the
    // dialog would take them for its default and cancel buttons.
    if (st.inCombo && SendMessage(GetParent(hwnd), CB_GETDROPPEDSTATE, 0, 0)) code |= DLGC_WANTMESSAGE;
    return code;
}

static void keyDown(HWND hwnd, EditState& st, WPARAM vk, LPARAM lParam) {
    // Before the edit's own keys, so that a key meant for the list never moves the caret or
    // changes the text.
    if (comboKey(hwnd, st, vk)) {
        SendMessage(GetParent(hwnd), WM_KEYDOWN, vk, lParam);
        return;
    }
    switch (vk) {
    case VK_LEFT: arrow(hwnd, st, false); break;
    case VK_RIGHT: arrow(hwnd, st, true); break;
    case VK_HOME: moveCaret(hwnd, st, 0, shiftDown()); break;
    case VK_END: moveCaret(hwnd, st, st.text.size(), shiftDown()); break;
    case VK_DELETE:
        if (shiftDown())
            cut(hwnd, st);
        else
            deleteAround(hwnd, st, true);
        break;
    case VK_INSERT:
        if (shiftDown()) paste(hwnd, st);
        if (ctrlDown()) copySelection(hwnd, st);
        break;
    default: break;
    }
}

static void controlChar(HWND hwnd, EditState& st, BYTE c) {
    // Ctrl with a letter arrives as the letter's place in the alphabet: X is the 24th, hence 0x18.
    // 0x08 is Backspace.
    switch (c) {
    case 0x08: deleteAround(hwnd, st, false); break;
    case 0x03: copySelection(hwnd, st); break;  // Ctrl+C
    case 0x16: paste(hwnd, st); break;          // Ctrl+V
    case 0x18: cut(hwnd, st); break;            // Ctrl+X
    case 0x1A: undo(hwnd, st); break;           // Ctrl+Z
    default: break;                             // Tab, Enter, Esc and the rest: nothing
    }
}

// Double-byte characters arrive as two WM_CHARs, lead byte first; a lead
// byte not followed by a trail byte is dropped.
static void character(HWND hwnd, EditState& st, BYTE c) {
    if (st.lead) {
        BYTE lead = st.lead;
        // Cleared before the insertion, whose notifications can bring further messages to this
        // control. If `c` is no trail byte, it goes on below as a character of its own.
        st.lead = 0;
        if (cp932IsTrailByte(c)) {
            char pair[2] = {(char)lead, (char)c};
            // Both bytes go in together, so the limit cannot split them and the parent gets one
            // EN_CHANGE for the character.
            replaceSelection(hwnd, st, std::string(pair, 2), true);
            return;
        }
    }
    if (cp932IsLeadByte(c)) {
        st.lead = c;
        return;
    }
    if (c < 0x20 || c == 0x7F) return controlChar(hwnd, st, c);
    replaceSelection(hwnd, st, std::string(1, (char)c), true);
}

// ---- Mouse ------------------------------------------------------------------------------

static void mouseDown(HWND hwnd, EditState& st, LPARAM lParam) {
    if (!st.focus) SetFocus(hwnd);
    // SetFocus makes setFocusState run and notify the parent, whose handler may destroy the
    // window.
    if (st.gone) return;
    // The coordinate is signed: during a drag left of the window 0xFFF6 means -10, not 65526.
    size_t at = positionAt(hwnd, st, (SHORT)LOWORD(lParam));
    moveCaret(hwnd, st, at, shiftDown());
    st.selecting = true;
    // With the capture, moves and the button's release reach the edit even outside its window.
    SetCapture(hwnd);
}

static void mouseMove(HWND hwnd, EditState& st, LPARAM lParam) {
    if (!st.selecting) return;
    // The anchor stays where the button went down. Dragging past an edge scrolls the text, since
    // moveCaret keeps the caret in view.
    moveCaret(hwnd, st, positionAt(hwnd, st, (SHORT)LOWORD(lParam)), true);
}

static void mouseUp(HWND hwnd, EditState& st) {
    if (!st.selecting) return;
    st.selecting = false;
    // Another window may have taken the capture meanwhile; it must not lose it here.
    if (GetCapture() == hwnd) ReleaseCapture();
}

static void selectWord(HWND hwnd, EditState& st, LPARAM lParam) {
    size_t at = positionAt(hwnd, st, (SHORT)LOWORD(lParam));
    // Widens from the clicked place in both directions up to the nearest blank: in "ab cd" a
    // double click at 4 selects bytes 3 to 5.
    size_t a = at, b = at;
    while (a > 0 && isWordByte(st.text, textPrevChar(st.text, a))) a = textPrevChar(st.text, a);
    while (b < st.text.size() && isWordByte(st.text, b)) b = textNextChar(st.text, b);
    st.anchor = a;
    moveCaret(hwnd, st, b, true);
}

// ---- Selection and focus --------------------------------------------------------------------

// EM_SETSEL: lParam holds start and end; an end of -1 (or past the text)
// means the end, a start of -1 removes the selection.
static void setSel(HWND hwnd, EditState& st, LPARAM lParam) {
    WORD start = LOWORD(lParam), end = HIWORD(lParam);
    size_t size = st.text.size();
    size_t a = start == 0xFFFF ? size : std::min<size_t>(start, size);
    size_t b = end == 0xFFFF ? size : std::min<size_t>(end, size);
    // A start of -1 overrides whatever end was given; the caret stays where it is.
    if (start == 0xFFFF) a = b = st.caret;
    // An offset inside a double-byte character moves down to its first byte. The caret takes the
    // end value, so that is the side scrolled into view.
    st.anchor = textBoundaryBelow(st.text.data(), size, a);
    st.caret = textBoundaryBelow(st.text.data(), size, b);
    refresh(hwnd, st);
}

static void setFocusState(HWND hwnd, EditState& st, bool focus) {
    // Set before placeCaret below, which does nothing without the focus.
    st.focus = focus;
    st.lead = 0;
    if (focus) {
        // The caret must exist before it can be placed, and a new one is hidden until ShowCaret.
        CreateCaret(hwnd, HBITMAP(), 1, (INT)systemFontHeight());
        placeCaret(hwnd, st);
        ShowCaret(hwnd);
    } else {
        // Losing the focus ends a drag, so later mouse moves no longer change the selection.
        if (st.selecting && GetCapture() == hwnd) ReleaseCapture();
        st.selecting = false;
        DestroyCaret();
    }
    // The selection is shown or hidden with the focus, so the text needs repainting.
    InvalidateRect(hwnd, nullptr, TRUE);
    controlNotify(hwnd, focus ? EN_SETFOCUS : EN_KILLFOCUS);
    if (focus && !st.gone) controlGotFocus(hwnd);
}

static LRESULT create(HWND hwnd, EditState& st, const CREATESTRUCT* cs) {
    st.limit = EDIT_DEFAULT_LIMIT;
    HWND parent = GetParent(hwnd);
    st.inCombo = parent && controlIsClass(parent, "COMBOBOX");
    // A resource id in place of a name is not a pointer and must not be read as text.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st.text = cs->lpszName;
    return 0;
}

// Text already longer than the new limit stays; the limit matters at the next insertion.
static LRESULT limitText(EditState& st, WPARAM limit) {
    st.limit = limit ? (size_t)limit : EDIT_DEFAULT_LIMIT;
    return 0;
}

static LRESULT replaceSel(HWND hwnd, EditState& st, LPCSTR text) {
    // An empty string deletes the selection. As nobody typed the text, EN_MAXTEXT comes without a
    // beep.
    if (text) replaceSelection(hwnd, st, cleanInsert(text, strlen(text)), false);
    return 0;
}

static LRESULT getSel(const EditState& st) {
    // Start in the low word, end in the high word, always in ascending order, so which end the
    // caret is at is not told.
    return (LRESULT)MAKELONG((WORD)selStart(st), (WORD)selEnd(st));
}

// Inside a combo box, Alt+Down and Alt+Up belong to the combo box (they
// open and close its list).
static LRESULT sysKeyDown(HWND hwnd, const EditState& st, WPARAM wParam, LPARAM lParam) {
    if (st.inCombo && (wParam == VK_DOWN || wParam == VK_UP))
        return SendMessage(GetParent(hwnd), WM_SYSKEYDOWN, wParam, lParam);
    // Other Alt keys go on to the window system, which opens menus with them.
    return DefWindowProc(hwnd, WM_SYSKEYDOWN, wParam, lParam);
}

static void clearSelection(HWND hwnd, EditState& st) {
    if (st.anchor != st.caret) replaceSelection(hwnd, st, std::string(), false);
}

// `st` stays valid for the whole call even if a handler destroys the window, because controlProc
// holds a reference; using `hwnd` after a notification still needs a check of `gone`.
static LRESULT dispatch(HWND hwnd, EditState& st, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return create(hwnd, st, (const CREATESTRUCT*)lParam);
    case WM_GETDLGCODE: return dialogCode(hwnd, st);
    case WM_ERASEBKGND: return erase(hwnd, HDC((WORD)wParam));
    case WM_PAINT: paint(hwnd, st); return 0;
    // A new width changes how much text is visible, so the scroll offset and the caret are worked
    // out again.
    case WM_SIZE: refresh(hwnd, st); return 0;
    case WM_SETFOCUS: setFocusState(hwnd, st, true); return 0;
    case WM_KILLFOCUS: setFocusState(hwnd, st, false); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETTEXT: return setText(hwnd, st, (LPCSTR)lParam);
    case WM_GETTEXT: return getText(st, wParam, (LPSTR)lParam);
    case WM_GETTEXTLENGTH: return (LRESULT)st.text.size();
    case WM_CHAR: character(hwnd, st, (BYTE)wParam); return 0;
    case WM_KEYDOWN: keyDown(hwnd, st, wParam, lParam); return 0;
    case WM_SYSKEYDOWN: return sysKeyDown(hwnd, st, wParam, lParam);
    case WM_LBUTTONDOWN: mouseDown(hwnd, st, lParam); return 0;
    case WM_LBUTTONDBLCLK: selectWord(hwnd, st, lParam); return 0;
    case WM_MOUSEMOVE: mouseMove(hwnd, st, lParam); return 0;
    case WM_LBUTTONUP: mouseUp(hwnd, st); return 0;
    case WM_CUT: cut(hwnd, st); return 0;
    case WM_COPY: copySelection(hwnd, st); return 0;
    case WM_PASTE: paste(hwnd, st); return 0;
    case WM_CLEAR: clearSelection(hwnd, st); return 0;
    case WM_UNDO:
    case EM_UNDO: undo(hwnd, st); return st.canUndo;
    case EM_CANUNDO: return st.canUndo;
    case EM_GETSEL: return getSel(st);
    case EM_SETSEL: setSel(hwnd, st, lParam); return 0;
    case EM_LIMITTEXT: return limitText(st, wParam);
    case EM_GETMODIFY: return st.modified;
    case EM_SETMODIFY: st.modified = wParam != 0; return 0;
    case EM_REPLACESEL: return replaceSel(hwnd, st, (LPCSTR)lParam);
    case WM_SETFONT: st.font = HFONT(wParam); return 0;
    case WM_GETFONT: return st.font.value();
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT EditWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return controlProc(states, hwnd, message, wParam, lParam, dispatch);
}

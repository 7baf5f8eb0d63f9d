// MessageBox: a dialog of the platform's own with an icon, the wrapped text
// and the buttons of the Japanese Windows 3.1, run modally over its owner.
#include <algorithm>
#include <cstring>

#include "user/dialog/dialog.h"
#include "user/user_internal.h"
#include "w16/sjis.h"

// The caption a box without one shows, as the Japanese Windows 3.1 does.
static const char* defaultCaption() {
    return SJ("エラー");
}

namespace {

struct ButtonChoice {
    INT id;
    const char* text;
};

// Lives on MessageBox's stack and reaches initBox through WM_INITDIALOG's lParam. `text` points at
// the caller's string. boxContent leaves `count` between 1 and 3 and `defaultIndex` below `count`.
struct BoxContent {
    const char* text;
    UINT type;
    ButtonChoice buttons[3];
    int count;
    int defaultIndex;
};

}  // namespace

#define BOX_MARGIN 16  // around the contents
#define BOX_ICON 32
#define BOX_GAP 16         // between icon and text, and text and buttons
#define BOX_BUTTON_GAP 12  // between two buttons
#define BOX_BUTTON_MIN 72
// This id and the icon's must differ from every button id, because boxCommand looks buttons up by
// id among all the children.
#define BOX_TEXT_ID 0xFFFF
#define BOX_ICON_ID 0xFFFE

static BoxContent boxContent(LPCSTR text, UINT type) {
    BoxContent s{text ? text : "", type, {}, 0, 0};
    // Appends to the array without a bounds check; a new box type with more than three buttons
    // needs a larger array.
    auto add = [&s](INT id, const char* label) { s.buttons[s.count++] = ButtonChoice{id, label}; };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        add(IDOK, "OK");
        add(IDCANCEL, SJ("キャンセル"));
        break;
    case MB_ABORTRETRYIGNORE:
        add(IDABORT, SJ("中止(&A)"));
        add(IDRETRY, SJ("再試行(&R)"));
        add(IDIGNORE, SJ("無視(&I)"));
        break;
    case MB_YESNOCANCEL:
        add(IDYES, SJ("はい(&Y)"));
        add(IDNO, SJ("いいえ(&N)"));
        add(IDCANCEL, SJ("キャンセル"));
        break;
    case MB_YESNO:
        add(IDYES, SJ("はい(&Y)"));
        add(IDNO, SJ("いいえ(&N)"));
        break;
    case MB_RETRYCANCEL:
        add(IDRETRY, SJ("再試行(&R)"));
        add(IDCANCEL, SJ("キャンセル"));
        break;
    default: add(IDOK, "OK"); break;
    }
    // The default button's index sits in bits 8 and up: MB_DEFBUTTON2 (0x100) gives 1. An index
    // the box does not have falls back to the first button, as MB_DEFBUTTON3 does in a Yes/No box.
    int wanted = (int)((type & MB_DEFMASK) >> 8);
    s.defaultIndex = wanted < s.count ? wanted : 0;
    return s;
}

static bool hasButton(const BoxContent& s, int id) {
    for (int i = 0; i < s.count; i++)
        if (s.buttons[i].id == id) return true;
    return false;
}

// What closing the box without a choice answers: Cancel when there is
// one, else the default button (so an unanswered question never says yes
// unless yes is its default).
static int escapeAnswer(const BoxContent& s) {
    return hasButton(s, IDCANCEL) ? IDCANCEL : s.buttons[s.defaultIndex].id;
}

// Null means no icon, and initBox then reserves no room for one.
static LPCSTR iconName(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// ---- Layout ------------------------------------------------------------------------------

struct BoxLayout {
    SIZE text;
    int buttonWidth, buttonHeight;
    int width, height;
};

// The width is that of the longest wrapped line, so short texts give a narrow box; three lines at
// a height of 16 give 48 pixels.
static SIZE measureText(HDC dc, const std::string& text, int maxWidth) {
    int width = 0, lines = 0;
    for (const TextLine& line : textWrap(dc, text, maxWidth)) {
        width = std::max(width, textWidth(dc, text.data() + line.start, line.end - line.start));
        lines++;
    }
    return SIZE{(INT)width, (INT)(lines * systemFontHeight())};
}

static BoxLayout layout(HWND box, const BoxContent& s, bool icon) {
    BoxLayout l{};
    HDC dc = GetDC(box);
    int screen = GetSystemMetrics(SM_CXSCREEN);
    int iconRoom = icon ? BOX_ICON + BOX_GAP : 0;
    // The text may use five eighths of the screen less icon and margins: 640 pixels with an icon
    // give 400 - 48 - 32 = 320. The minimum of 64 keeps the wrap width positive on a very small
    // screen.
    int wrap = std::max(64, screen * 5 / 8 - iconRoom - 2 * BOX_MARGIN);
    l.text = dc ? measureText(dc, s.text, wrap) : SIZE{0, (INT)systemFontHeight()};
    l.buttonWidth = BOX_BUTTON_MIN;
    // All buttons share one width, set by the widest label plus 24 pixels but at least
    // BOX_BUTTON_MIN.
    for (int i = 0; i < s.count && dc; i++)
        l.buttonWidth = std::max(l.buttonWidth, textWidth(dc, s.buttons[i].text, strlen(s.buttons[i].text)) + 24);
    std::string caption = controlText(box);
    int captionWidth = dc ? textWidth(dc, caption.data(), caption.size()) + 48 : 0;
    if (dc) ReleaseDC(box, dc);
    l.buttonHeight = systemFontHeight() + 10;
    int buttons = s.count * l.buttonWidth + (s.count - 1) * BOX_BUTTON_GAP;
    // The caption spans the whole window, margins included, so they are taken off before the
    // comparison and added back to the result.
    l.width = std::max({iconRoom + l.text.cx, buttons, captionWidth - 2 * BOX_MARGIN}) + 2 * BOX_MARGIN;
    int body = std::max<int>(icon ? BOX_ICON : 0, l.text.cy);
    // One line of text without an icon gives 16 + 16 + 16 + 26 + 12 = 86 pixels. createButtons
    // counts up from the bottom with the same 12 and must change along with this.
    l.height = BOX_MARGIN + body + BOX_GAP + l.buttonHeight + BOX_MARGIN * 3 / 4;
    return l;
}

static void createIcon(HWND box, LPCSTR name) {
    HICON icon = LoadIcon(HINSTANCE(), name);
    HWND s = CreateWindow("STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, BOX_MARGIN, BOX_MARGIN, BOX_ICON, BOX_ICON,
                          box, HMENU(BOX_ICON_ID), HINSTANCE(), nullptr);
    if (s && icon) SendMessage(s, STM_SETICON, icon.value(), 0);
}

static void createText(HWND box, const BoxContent& s, const BoxLayout& l, bool icon) {
    int x = BOX_MARGIN + (icon ? BOX_ICON + BOX_GAP : 0);
    int y = BOX_MARGIN;
    // Text shorter than the icon is centred beside it: one 16-pixel line moves down by 8.
    if (icon && l.text.cy < BOX_ICON) y += (BOX_ICON - l.text.cy) / 2;
    // SS_NOPREFIX shows an ampersand in the message as it is, and also keeps hasMnemonic from
    // reading a key out of it.
    CreateWindow("STATIC", s.text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, (INT)x, (INT)y, (INT)(l.text.cx + 1),
                 l.text.cy, box, HMENU(BOX_TEXT_ID), HINSTANCE(), nullptr);
}

static HWND createButtons(HWND box, const BoxContent& s, const BoxLayout& l) {
    // The same sum as in layout, which made the box at least this wide plus margins, so `x` cannot
    // start left of the margin.
    int total = s.count * l.buttonWidth + (s.count - 1) * BOX_BUTTON_GAP;
    int x = (l.width - total) / 2;
    int y = l.height - BOX_MARGIN * 3 / 4 - l.buttonHeight;
    HWND def;
    for (int i = 0; i < s.count; i++) {
        // The group starts at the first button, so the arrow keys stay among the buttons and do
        // not reach the icon or text created before them.
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        style |= i == s.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        HWND b = CreateWindow("BUTTON", s.buttons[i].text, style, (INT)x, (INT)y, (INT)l.buttonWidth,
                              (INT)l.buttonHeight, box, HMENU(s.buttons[i].id), HINSTANCE(), nullptr);
        if (i == s.defaultIndex) def = b;
        x += l.buttonWidth + BOX_BUTTON_GAP;
    }
    return def;
}

// Centred on the screen, as Windows 3.1 places its message boxes.
static void place(HWND box, const BoxLayout& l) {
    int x = (GetSystemMetrics(SM_CXSCREEN) - l.width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - l.height) / 2;
    // The box was created with no size, and gets its real one here while still hidden, so no
    // repaint is asked for. A box larger than the screen keeps its top left corner at 0.
    MoveWindow(box, (INT)std::max(0, x), (INT)std::max(0, y), (INT)l.width, (INT)l.height, FALSE);
}

static BOOL initBox(HWND box, const BoxContent& s) {
    LPCSTR icon = iconName(s.type);
    BoxLayout l = layout(box, s, icon != nullptr);
    place(box, l);
    if (icon) createIcon(box, icon);
    createText(box, s, l, icon != nullptr);
    HWND def = createButtons(box, s, l);
    // The buttons are not in the template, so createControls found no default button; without
    // this, Enter with the focus off the buttons would fall back to IDOK.
    SendMessage(box, DM_SETDEFID, (WPARAM)s.buttons[s.defaultIndex].id, 0);
    if (def) SetFocus(def);
    return FALSE;  // the focus is on the default button already
}

// Every button ends the box with its id; Esc and the close box count as
// Cancel, or as OK in a box with OK alone.
static BOOL boxCommand(HWND box, WPARAM id) {
    if (id == IDCANCEL && !GetDlgItem(box, IDCANCEL)) {
        // Yes/No and Abort/Retry/Ignore boxes have no OK, so Esc is swallowed there and the box
        // stays open until a button is chosen.
        if (!GetDlgItem(box, IDOK) || GetDlgItem(box, IDYES)) return TRUE;
        id = IDOK;
    }
    HWND button = GetDlgItem(box, (INT)id);
    if (button && IsWindowEnabled(button)) EndDialog(box, (INT)id);
    return TRUE;
}

static BOOL MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The pointer is valid because WM_INITDIALOG is sent before dialogCreate returns to
    // MessageBox, which owns the content.
    case WM_INITDIALOG: return initBox(box, *(const BoxContent*)lParam);
    case WM_COMMAND: return boxCommand(box, wParam);
    default: return FALSE;
    }
}

// ---- Running a box -------------------------------------------------------------------------

// An application-modal box disables its owner; a system-modal one (or a
// task-modal one without owner) every top-level window there is.
static std::vector<HWND> disableForBox(HWND owner, UINT type) {
    bool all = (type & MB_SYSTEMMODAL) || ((type & MB_TASKMODAL) && !owner);
    if (!all) return dialogDisableOwner(owner);
    std::vector<HWND> disabled;
    for (HWND w : userTopLevelWindows()) {
        // Just the windows disabled here are listed, so those already disabled stay so afterwards.
        // MessageBox calls this before creating the box, which therefore is not among them.
        if (!IsWindowEnabled(w) || !IsWindowVisible(w)) continue;
        EnableWindow(w, FALSE);
        disabled.push_back(w);
    }
    return disabled;
}

// Replaces an answer that matches none of the box's buttons by the default button's id, so callers
// get an id this box offers.
static int validAnswer(const BoxContent& s, int answer) {
    return hasButton(s, answer) ? answer : s.buttons[s.defaultIndex].id;
}

INT MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxContent content = boxContent(text, type);
    LPCSTR shownCaption = caption ? caption : defaultCaption();
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    if (type & MB_SYSTEMMODAL) style |= DS_SYSMODAL;
    // A template without size or items: initBox adds the controls and sets the size. WS_VISIBLE is
    // absent, so the modal loop shows the box once the queue is empty.
    W16DialogTemplate t{style, 0, 0, 0, 0, shownCaption, "System", 14, nullptr, 0};
    std::vector<HWND> disabled = disableForBox(owner, type);
    HWND box = dialogCreate(HINSTANCE(), &t, owner, MessageBoxProc, (LPARAM)&content, true, disabled);
    if (!box) {
        for (HWND w : disabled) EnableWindow(w, TRUE);
        return 0;
    }
    // Set in advance for a loop that ends without EndDialog, by WM_QUIT for instance; the result
    // would otherwise be 0, the value that reports failure.
    if (std::shared_ptr<DialogState> st = dialogState(box)) st->result = escapeAnswer(content);
    size_t record = userMessageBoxOpened(box, owner, content.text, shownCaption, type);
    // A nonzero answer ends the box before its loop starts. dialogRunModal then skips the loop,
    // destroys the box and returns this answer.
    if (int answer = userMessageBoxAnswerFor(record)) EndDialog(box, validAnswer(content, answer));
    INT result = dialogRunModal(box);
    userMessageBoxClosed(record, result);
    return result;
}

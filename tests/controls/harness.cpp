// The test dialogs, the recording dialog procedure and the snapshot check.
#include "harness.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace ctltest {

// ---- Resources ---------------------------------------------------------------------

#define ITEM(x, y, cx, cy, id, cls, style, text) {x, y, cx, cy, id, WS_CHILD | WS_VISIBLE | (style), cls, text}

static const W16DialogItemTemplate allItems[] = {
    ITEM(8, 8, 40, 8, ID_NAMELABEL, "STATIC", SS_LEFT, "&Name:"),
    ITEM(50, 6, 80, 12, ID_NAME, "EDIT", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "Kelvaro"),
    ITEM(8, 24, 122, 56, ID_OPTIONS, "BUTTON", BS_GROUPBOX, "Options"),
    ITEM(16, 36, 100, 10, ID_CHECK, "BUTTON", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, "&Check"),
    ITEM(16, 50, 100, 10, ID_RADIO1, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "Radio &1"),
    ITEM(16, 64, 100, 10, ID_RADIO2, "BUTTON", BS_AUTORADIOBUTTON, "Radio &2"),
    ITEM(140, 8, 60, 8, ID_LISTLABEL, "STATIC", SS_LEFT | WS_GROUP, "&List:"),
    ITEM(140, 18, 70, 60, ID_LIST, "LISTBOX", LBS_STANDARD | WS_TABSTOP, nullptr),
    ITEM(8, 84, 40, 8, ID_COMBOLABEL, "STATIC", SS_LEFT | WS_GROUP, "C&ombo:"),
    ITEM(8, 94, 80, 60, ID_SIMPLE, "COMBOBOX", CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, nullptr),
    ITEM(96, 94, 80, 44, ID_DROPDOWN, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, nullptr),
    ITEM(96, 112, 114, 8, ID_BAR, "SCROLLBAR", SBS_HORZ | WS_TABSTOP, nullptr),
    ITEM(96, 126, 24, 16, ID_OWNERDRAW, "BUTTON", BS_OWNERDRAW | WS_TABSTOP, nullptr),
    ITEM(126, 126, 24, 16, ID_FRAME, "STATIC", SS_BLACKFRAME, nullptr),
    ITEM(156, 124, 16, 16, ID_ICON, "STATIC", SS_ICON, "ctlicon"),
    ITEM(96, 148, 56, 8, ID_CENTRE, "STATIC", SS_CENTER, "Centre"),
    ITEM(154, 148, 56, 8, ID_RIGHT, "STATIC", SS_RIGHT, "Right"),
    ITEM(220, 6, 50, 14, IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK"),
    ITEM(220, 24, 50, 14, IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, SJ("キャンセル")),
    ITEM(220, 42, 50, 14, ID_DISABLED, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, "&Disabled"),
    ITEM(220, 62, 56, 10, ID_THREESTATE, "BUTTON", BS_AUTO3STATE | WS_TABSTOP, "3-&State"),
};
static const W16DialogTemplate allDialog = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 280, 160, SJ("すべてのコントロール"),
    "System", 14, allItems, (WORD)std::size(allItems)};

static const W16DialogItemTemplate tabItems[] = {
    ITEM(4, 6, 40, 8, ID_FIRSTLABEL, "STATIC", SS_LEFT | WS_GROUP, "&First:"),
    ITEM(46, 4, 60, 12, ID_FIRST, "EDIT", WS_BORDER | WS_TABSTOP, nullptr),
    ITEM(4, 20, 80, 10, ID_R1, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "One"),
    ITEM(4, 32, 80, 10, ID_R2, "BUTTON", BS_AUTORADIOBUTTON, "Two"),
    ITEM(4, 44, 80, 10, ID_R3, "BUTTON", BS_AUTORADIOBUTTON, "Three"),
    ITEM(4, 58, 40, 8, ID_SECONDLABEL, "STATIC", SS_LEFT | WS_GROUP, "&Second:"),
    ITEM(46, 56, 60, 12, ID_SECOND, "EDIT", WS_BORDER | WS_TABSTOP, nullptr),
    ITEM(112, 4, 50, 14, IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK"),
    ITEM(112, 20, 50, 14, IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "Cancel"),
    ITEM(112, 36, 50, 14, ID_APPLY, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "&Apply"),
};
static const W16DialogTemplate tabDialog = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 168, 74, "Tab order",
    "System", 14, tabItems, (WORD)std::size(tabItems)};

static const W16NamedDialog dialogs[] = {
    {MAKEINTRESOURCE(kAllControls), &allDialog},
    {MAKEINTRESOURCE(kTabOrder), &tabDialog},
};

static const char* const iconRows[] = {
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", ".CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.",
    "CC0000000000000000000000000000CC", "CC0FFFFFFFFFFFFFFFFFFFFFFFFFF0CC",
    "CC0FFF99999999999999999999FFF0CC", "CC0FFFF999999999999999999FFFF0CC",
    "CC0F9FFF9999999999999999FFF9F0CC", "CC0F99FFF99999999999999FFF99F0CC",
    "CC0F999FFF999999999999FFF999F0CC", "CC0F9999FFF9999999999FFF9999F0CC",
    "CC0F99999FFF99999999FFF99999F0CC", "CC0F999999FFF999999FFF999999F0CC",
    "CC0F9999999FFF9999FFF9999999F0CC", "CC0F99999999FFF99FFF99999999F0CC",
    "CC0F999999999FFFFFF999999999F0CC", "CC0F9999999999FFFF9999999999F0CC",
    "CC0F9999999999FFFF9999999999F0CC", "CC0F999999999FFFFFF999999999F0CC",
    "CC0F99999999FFF99FFF99999999F0CC", "CC0F9999999FFF9999FFF9999999F0CC",
    "CC0F999999FFF999999FFF999999F0CC", "CC0F99999FFF99999999FFF99999F0CC",
    "CC0F9999FFF9999999999FFF9999F0CC", "CC0F999FFF999999999999FFF999F0CC",
    "CC0F99FFF99999999999999FFF99F0CC", "CC0F9FFF9999999999999999FFF9F0CC",
    "CC0FFFF999999999999999999FFFF0CC", "CC0FFF99999999999999999999FFF0CC",
    "CC0FFFFFFFFFFFFFFFFFFFFFFFFFF0CC", "CC0000000000000000000000000000CC",
    ".CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.", "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..",
};
static_assert(std::size(iconRows) == 32, "icons are 32 rows");
static const W16PictureTemplate icon = {0, 0, iconRows};
static const W16NamedPicture icons[] = {{"CTLICON", &icon}};

static const W16Resources resources = {nullptr, 0, nullptr, 0, nullptr, 0, dialogs,
                                       (WORD)std::size(dialogs), icons, 1, nullptr, 0};

// ---- The recording dialog procedure ---------------------------------------------------------

ControlsTest* ControlsTest::current = nullptr;

static Note noteOf(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return Note{message, (int)(INT)wParam, (int)HIWORD(lParam), 0};
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lParam;
        return Note{message, (int)dis->CtlID, (int)dis->itemAction, (int)dis->itemState};
    }
    HWND bar = HWND(HIWORD(lParam));
    return Note{message, GetDlgCtrlID(bar), (int)wParam, (int)(SHORT)LOWORD(lParam)};
}

static bool isNoted(UINT message) {
    return message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_DRAWITEM;
}

BOOL ControlsTest::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlsTest* t = current;
    if (!t) return FALSE;
    if (message == WM_INITDIALOG) {
        t->dialog = hwnd;
        if (t->init) t->init(hwnd);
    }
    if (isNoted(message)) t->notes.push_back(noteOf(message, wParam, lParam));
    if (t->handler && t->handler(hwnd, message, wParam, lParam)) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hwnd, (INT)wParam);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

void ControlsTest::SetUp() {
    ASSERT_EQ(0, W16StartSession(W16_HOST_HEADLESS));
    w16auto::setScript({});
    current = this;
    instance = W16CreateInstance(&resources, "CTLTEST");
}

void ControlsTest::TearDown() {
    handler = nullptr;
    init = nullptr;
    current = nullptr;
    W16EndSession();
}

int ControlsTest::run(int dialogId, std::vector<w16auto::Step> steps, HWND owner) {
    w16auto::setScript(std::move(steps));
    int result = DialogBox(instance, MAKEINTRESOURCE(dialogId), owner, dialogProc);
    EXPECT_FALSE(w16auto::scriptExhausted()) << "the dialog was still waiting when the script ended";
    EXPECT_EQ(w16auto::stepsLeft(), 0u) << "the dialog ended before the script did";
    return result;
}

std::string ControlsTest::text(int id) const {
    char buffer[256];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

std::vector<Note> ControlsTest::notesOf(std::vector<UINT> messages) const {
    std::vector<Note> out;
    for (const Note& n : notes) {
        bool wanted = messages.empty();
        for (UINT m : messages) wanted = wanted || m == n.message;
        if (wanted) out.push_back(n);
    }
    return out;
}

std::string describe(const Note& n) {
    char line[96];
    const char* kind = n.message == WM_COMMAND ? "WM_COMMAND" : n.message == WM_DRAWITEM ? "WM_DRAWITEM"
                       : n.message == WM_HSCROLL ? "WM_HSCROLL" : "WM_VSCROLL";
    snprintf(line, sizeof line, "%s id %d code 0x%X value %d", kind, n.id, n.code, n.value);
    return line;
}

static std::string describeAll(const std::vector<Note>& notes) {
    std::string out;
    for (const Note& n : notes) out += "  " + describe(n) + "\n";
    return out.empty() ? "  (none)\n" : out;
}

void ControlsTest::expectNotes(const std::vector<Note>& expected, std::vector<int> ids,
                               std::vector<UINT> messages) {
    std::vector<Note> got;
    for (const Note& n : notesOf(messages))
        if (ids.empty() || std::find(ids.begin(), ids.end(), n.id) != ids.end()) got.push_back(n);
    EXPECT_EQ(got, expected) << "expected:\n" << describeAll(expected) << "got:\n" << describeAll(got);
}

static LRESULT ownerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND ControlsTest::makeOwner() {
    WNDCLASS wc{};
    wc.lpfnWndProc = ownerProc;
    wc.hInstance = instance;
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "CTLOWNER";
    RegisterClass(&wc);
    HWND owner = CreateWindow("CTLOWNER", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 480,
                              HWND(), HMENU(), instance, nullptr);
    w16auto::runUntilIdle();
    return owner;
}

// ---- Input and reading back ---------------------------------------------------------------

POINT centreOf(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return POINT{(INT)(rc.right / 2), (INT)(rc.bottom / 2)};
}

void clickAt(HWND hwnd, int x, int y) {
    w16auto::click(hwnd, x, y);
}

void clickCentre(HWND hwnd) {
    POINT c = centreOf(hwnd);
    w16auto::click(hwnd, c.x, c.y);
}

std::vector<std::string> listItems(HWND list) {
    std::vector<std::string> out;
    LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
        char buffer[256];
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buffer);
        out.push_back(buffer);
    }
    return out;
}

// ---- Snapshots ------------------------------------------------------------------------------

static bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    width = (int)image.width;
    height = (int)image.height;
    pixels.assign((size_t)width * height, 0);
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return ok;
}

void expectSnapshot(HWND hwnd, const std::string& name) {
    std::string golden = std::string(CONTROLS_SNAPSHOT_DIR) + "/" + name + ".png";
    const char* record = getenv("KELVARO_RECORD_SNAPSHOTS");
    if (record && *record == '1') {
        EXPECT_TRUE(w16auto::writeWindowPng(hwnd, golden.c_str())) << golden;
        return;
    }
    int width = 0, height = 0, goldenWidth = 0, goldenHeight = 0;
    std::vector<uint32_t> shown = w16auto::windowPixels(hwnd, &width, &height), expected;
    ASSERT_TRUE(readPng(golden, expected, goldenWidth, goldenHeight))
        << golden << " is missing; record it with KELVARO_RECORD_SNAPSHOTS=1";
    ASSERT_EQ(width, goldenWidth);
    ASSERT_EQ(height, goldenHeight);
    size_t differing = 0;
    for (size_t i = 0; i < shown.size(); i++) differing += (shown[i] & 0xFFFFFF) != expected[i];
    EXPECT_EQ(differing, 0u) << name << ": pixels differ from " << golden;
}

}  // namespace ctltest

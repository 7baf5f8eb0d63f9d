// The reliability tests' session, fixtures, live-object counts and message
// box records.
#include "harness.h"

#include <stdlib.h>

#include <filesystem>

#include "bsave.h"
#include "viewer.h"
#include "w16/session.h"

namespace fs = std::filesystem;

namespace rel {

// ---- Pictures ----------------------------------------------------------------------------

Bytes screen5Picture() {
    std::vector<uint16_t> palette;
    for (int i = 0; i < 16; i++) {  // red i/2, blue 7-i/2, green i%8
        // Three fields of three bits: blue lowest, then red, then green. For i = 9 green is 1, red
        // 4 and blue 3, giving 64 + 32 + 3 = 99. Red and blue change only with each second entry,
        // and green tells the two of a pair apart, so the 16 colours all differ.
        palette.push_back((uint16_t)((i % 8) << 6 | (i / 2) << 3 | (7 - i / 2)));
    }
    return fixtures::screen5Dump(palette);
}

Bytes screen8Picture() {
    return fixtures::screen8Dump();
}

// ---- Live objects -------------------------------------------------------------------------

// Handle ranges of the window system's tables.
#define WINDOW_HANDLES_FIRST 0x8000
// The END values are exclusive. The window range stops exactly where the menu range begins, so no
// handle is counted twice.
#define WINDOW_HANDLES_END 0xA000
#define MENU_HANDLES_FIRST 0xA000
#define MENU_HANDLES_END 0xB000

// Tries the whole range, 0x2000 values, because IsWindow answers for a single handle only. This
// also finds child windows and windows whose handle the program has lost.
static int liveWindows() {
    int n = 0;
    for (unsigned v = WINDOW_HANDLES_FIRST; v < WINDOW_HANDLES_END; v++) n += IsWindow(HWND(v)) ? 1 : 0;
    return n;
}

static int liveMenus() {
    int n = 0;
    // A value that names no menu gives a negative count, while an empty menu gives 0 and is still
    // alive, hence the >= 0.
    for (unsigned v = MENU_HANDLES_FIRST; v < MENU_HANDLES_END; v++) n += GetMenuItemCount(HMENU(v)) >= 0 ? 1 : 0;
    return n;
}

// A field added to Live must be filled here and printed below. Left out here it stays 0 on both
// sides of a comparison, and a leak of that kind goes unnoticed.
Live liveNow() {
    Live live;
    live.blocks = W16GlobalLiveBlocks();
    live.bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP);
    live.palettes = W16GdiLiveObjects(W16_OBJ_PALETTE);
    live.brushes = W16GdiLiveObjects(W16_OBJ_BRUSH);
    live.pens = W16GdiLiveObjects(W16_OBJ_PEN);
    live.dcs = W16GdiLiveObjects(W16_OBJ_DC);
    live.regions = W16GdiLiveObjects(W16_OBJ_REGION);
    live.fonts = W16GdiLiveObjects(W16_OBJ_FONT);
    live.windows = liveWindows();
    live.menus = liveMenus();
    return live;
}

// GoogleTest prints both values through this when a comparison fails, which shows the kind of
// object that was left over.
std::ostream& operator<<(std::ostream& out, const Live& l) {
    return out << "{blocks " << l.blocks << ", bitmaps " << l.bitmaps << ", palettes " << l.palettes << ", brushes "
               << l.brushes << ", pens " << l.pens << ", DCs " << l.dcs << ", regions " << l.regions << ", fonts "
               << l.fonts << ", windows " << l.windows << ", menus " << l.menus << "}";
}

// ---- Message boxes ------------------------------------------------------------------------

std::vector<Box> boxes() {
    std::vector<Box> shown;
    for (const w16auto::MessageBoxRecord& r : w16auto::messageBoxes()) {
        // Ownership is worked out when boxes() is called, against the value `vs.hwndMain` has
        // then, not when the box was shown. The test for a null owner keeps an ownerless box from
        // matching while `vs.hwndMain` is null too.
        shown.push_back({r.text, r.caption, r.type, r.owner && r.owner == vs.hwndMain});
    }
    return shown;
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
    std::string text;
    // Taken as unsigned char so that CP932 bytes of 0x80 and above do not turn negative: 0x83 is
    // printed as \x83. The escapes keep the test output readable on a terminal that expects
    // another encoding.
    for (unsigned char c : box.text) {
        if (c >= 0x20 && c < 0x7F) {
            text += (char)c;
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        }
    }
    // Goes back to decimal after the type, because std::hex would otherwise stay set on the
    // caller's stream.
    return out << "{\"" << text << "\", \"" << box.caption << "\", 0x" << std::hex << box.type << std::dec
               << (box.owned ? ", owned" : ", no owner") << "}";
}

bool operator==(const Box& a, const Box& b) {
    return a.text == b.text && a.caption == b.caption && a.type == b.type && a.owned == b.owned;
}

// `name` must be CP932 already; only the words around it are converted here.
Box notFoundBox(const std::string& name) {
    return {SJ("ファイル ") + name + SJ(" が見つかりません。"), "Kelvaro", MB_OK | MB_ICONEXCLAMATION, true};
}

Box outOfMemoryBox() {
    // Shown during window creation, before CreateWindow has returned the
    // handle the program keeps; the owner is checked apart.
    return {SJ("メモリ不足のため、動作できません。"), "Kelvaro", MB_OK | MB_ICONSTOP, false};
}

Box noWindowBox() {
    // No caption of its own: the platform's default one.
    return {SJ("ウィンドウの作成に失敗しました。"), SJ("エラー"), MB_OK | MB_ICONEXCLAMATION, false};
}

Box conversionMemoryBox() {
    return {SJ("メモリ不足のため変換処理を行なうことができません。"), "Kelvaro", MB_OK | MB_ICONQUESTION, true};
}

Box bmpFailedBox() {
    // The type is compared as a whole, so a changed icon, button or modality flag fails the tests
    // just as a changed text does.
    return {SJ("BMPファイルを作成することができませんでした。"), "Kelvaro", MB_OK | MB_SYSTEMMODAL | MB_ICONEXCLAMATION,
            true};
}

// ---- The session -----------------------------------------------------------------------------

static LRESULT plainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The platform makes the standard system menu, shared by every window, the
// first time a system command asks for its state. Made here, it is counted
// before a run as the platform's own, and the counts compare the program's
// objects only.
static void makeSharedObjects() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = plainWindowProc;
    wc.lpszClassName = "RELIABILITYWARMUP";
    RegisterClass(&wc);
    // Created without WS_VISIBLE, so the window never shows.
    HWND hwnd = CreateWindow("RELIABILITYWARMUP", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(),
                             nullptr);
    SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);  // refused or not, it reads the menu's state
    // DefWindowProc may answer SC_CLOSE by closing and so destroying the window, hence the check.
    // The window has to be gone before its class can be unregistered.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    UnregisterClass("RELIABILITYWARMUP", HINSTANCE());
}

void Reliability::SetUp() {
    // A writable array, not a pointer to a literal, because mkdtemp puts the real name over the
    // X's.
    char pattern[] = "/tmp/kelvaro-reliability-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    work = root + "/work";
    windows = root + "/windows";
    fs::create_directories(work);
    fs::create_directories(windows);
    // Set before restartSession so that the session starts with the test's own Windows directory
    // and finds no settings from an earlier test.
    setenv("W16_WINDIR", windows.c_str(), 1);
    restartSession();
}

void Reliability::restartSession() {
    // Faults go first so that none left armed can hit the calls that end the old session and start
    // the new one.
    W16FaultsReset();
    W16EndSession();
    ASSERT_EQ(W16StartSession(W16_HOST_HEADLESS), 0);
    w16auto::setDesktopSize(1024, 768);
    w16auto::clearMessageBoxes();
    w16auto::autoAnswerMessageBoxes(IDOK);
    // Comes after the session start, which it needs, and before runViewer takes its counts.
    makeSharedObjects();
}

void Reliability::TearDown() {
    W16FaultsReset();
    W16EndSession();
    std::error_code ignored;
    // Restores the owner's rights on the root folder itself, not on what is below it. With the
    // error code passed, neither this nor the removal throws, so a failed clean-up does not fail
    // the test.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

std::string Reliability::settingsPath() const {
    return windows + "/KELVARO.INI";
}

// Blocks until the program ends, so the whole script has to be handed over beforehand. The steps
// run inside WinMain, on the same thread of control as the test.
int Reliability::runViewer(const std::string& commandLine, std::vector<w16auto::Step> steps) {
    w16auto::setScript(std::move(steps));
    dosSetDrive(3);
    EXPECT_EQ(dosChdir(fixtures::dosPath(work).c_str()), 0);
    HINSTANCE instance = W16CreateInstance(&kelvaroResources, "KELVARO");
    char program[] = "kelvaro";
    // A copy, since argv needs writable characters and `commandLine` is const. It must live until
    // the line has been built.
    std::string argument = commandLine;
    char* argv[] = {program, argument.data(), nullptr};
    char line[1024] = "";
    W16BuildCommandLine(commandLine.empty() ? 1 : 2, argv, line, sizeof line);
    // Taken after the instance is created, so that whatever this makes does not count as the
    // program's. Steps that captured `this` see the value, as they run later.
    before = liveNow();
    return WinMain(instance, HINSTANCE(), line, SW_SHOWNORMAL);
}

// ---- Steps ------------------------------------------------------------------------------------

w16auto::Step closeMain() {
    // Reads `vs.hwndMain` when the step runs. When the script is put together the window does not
    // exist yet.
    return [] { w16auto::closeWindow(vs.hwndMain); };
}

void menu(char popup, char item) {
    // Only the popup letter is sent with Alt; the item letter goes to the menu that is then open.
    w16auto::key(popup, kAlt);
    w16auto::key(item);
}

// Home and Shift+End select the whole line and Delete clears it, so an empty string just leaves
// the field empty.
void retype(const char* utf8) {
    w16auto::key(VK_HOME);
    w16auto::key(VK_END, kShift);
    w16auto::key(VK_DELETE);
    if (*utf8) w16auto::type(utf8);
}

// Matches by caption with no window class given. Callers check the result for null before using
// the dialog.
HWND dialogWithCaption(const char* captionCp932) {
    return w16auto::findWindow(nullptr, captionCp932);
}

void clickControl(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, (INT)id);
    RECT rc;
    GetClientRect(control, &rc);
    // A client rectangle starts at 0, 0, so half of right and bottom is the control's middle.
    w16auto::click(control, rc.right / 2, rc.bottom / 2);
}

bool clientIsBlank(HWND hwnd) {
    COLORREF window = GetSysColor(COLOR_WINDOW);
    // A COLORREF keeps red in its lowest byte, while clientPixel is compared as red, green, blue
    // from the top down, so the bytes are put in that order first. The mask below drops the
    // pixel's top byte.
    uint32_t rgb = (uint32_t)(GetRValue(window) << 16 | GetGValue(window) << 8 | GetBValue(window));
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Looks at one pixel in 49, in steps of 7 both ways, which keeps the check quick. Something
    // smaller than 7 pixels can slip between the samples.
    for (int y = 0; y < rc.bottom; y += 7) {
        for (int x = 0; x < rc.right; x += 7) {
            if ((w16auto::clientPixel(hwnd, x, y) & 0xFFFFFF) != rgb) return false;
        }
    }
    return true;
}

int clipboardBitmaps() {
    return IsClipboardFormatAvailable(CF_BITMAP) ? 1 : 0;
}

int clipboardPalettes() {
    return IsClipboardFormatAvailable(CF_PALETTE) ? 1 : 0;
}

void emptyClipboard() {
    // EmptyClipboard works only on an open clipboard. If it cannot be opened, the contents stay
    // and the caller's count shows it.
    if (OpenClipboard(HWND())) {
        EmptyClipboard();
        CloseClipboard();
    }
}

}  // namespace rel

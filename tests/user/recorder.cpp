// The recording window class, the expected-sequence checker and the test resources.
#include "recorder.h"

#include <algorithm>
#include <cstdio>

// Windows call recordProc as a plain function without an object, so it finds the running test
// here. SetUp sets it and TearDown clears it; while it is null, messages are not logged.
UserTest* UserTest::current = nullptr;

// A flat list of nested menus: the items after an MF_POPUP entry belong to it, up to the one with
// MF_END. "&Help" has both flags, so it is the last on the bar and its own items still follow,
// ending at "&About...".
static const W16MenuItemTemplate testMenu[] = {
    {MF_POPUP, 0, "&File"},
    {0, CMD_OPEN, "&Open...\tCtrl+F12"},
    {0, CMD_SAVE, "&Save...\tF12"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, CMD_QUIT, "E&xit\tAlt+F4"},
    {MF_POPUP, 0, "&Edit"},
    {MF_END, CMD_COPY, "&Copy\tCtrl+Ins"},
    {MF_POPUP, 0, "&Options"},
    {MF_END, 250, "&Palette..."},
    {MF_POPUP | MF_END, 0, "&Help"},
    {MF_GRAYED, CMD_HELP, "&Contents"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_END, 302, "&About..."},
};
static const W16AccelEntry testAccel[] = {
    {FVIRTKEY | FCONTROL, VK_F12, CMD_OPEN},
    {FVIRTKEY, VK_F12, CMD_SAVE},
    {FVIRTKEY | FALT, VK_F4, CMD_QUIT},
    {FVIRTKEY | FCONTROL, VK_INSERT, CMD_COPY},
};
static const W16NamedMenu testMenus[] = {{"TESTMENU", testMenu}};
// The 4 is the number of entries in testAccel and must change with it.
static const W16NamedAccelerators testAccels[] = {{"TESTACC", testAccel, 4}};
const W16Resources testResources = {nullptr, 0, testMenus, 1, testAccels, 1, nullptr, 0, nullptr, 0, nullptr, 0};

// Unlisted messages are formatted into one static buffer, so such a result lasts only until the
// next unlisted message: 0x0400 gives "0x0400".
const char* messageName(UINT message) {
    static char other[16];
    switch (message) {
// The # operator takes the argument unexpanded, so the text is "WM_SIZE" while the case label gets
// its number.
#define NAME(m) \
    case m: return #m;
        NAME(WM_CREATE)
        NAME(WM_DESTROY) NAME(WM_MOVE) NAME(WM_SIZE) NAME(WM_ACTIVATE) NAME(WM_SETFOCUS) NAME(WM_KILLFOCUS)
            NAME(WM_ENABLE) NAME(WM_SETTEXT) NAME(WM_GETTEXT) NAME(WM_PAINT) NAME(WM_CLOSE) NAME(WM_QUIT)
                NAME(WM_ERASEBKGND) NAME(WM_SHOWWINDOW) NAME(WM_SETCURSOR) NAME(WM_MOUSEACTIVATE) NAME(WM_NCCREATE)
                    NAME(WM_NCDESTROY) NAME(WM_NCHITTEST) NAME(WM_NCPAINT) NAME(WM_NCACTIVATE) NAME(WM_NCMOUSEMOVE)
                        NAME(WM_NCLBUTTONDOWN) NAME(WM_KEYDOWN) NAME(WM_KEYUP) NAME(WM_CHAR) NAME(WM_SYSKEYDOWN)
                            NAME(WM_SYSKEYUP) NAME(WM_SYSCHAR) NAME(WM_COMMAND) NAME(WM_SYSCOMMAND) NAME(WM_TIMER)
                                NAME(WM_HSCROLL) NAME(WM_VSCROLL) NAME(WM_INITMENU) NAME(WM_INITMENUPOPUP)
                                    NAME(WM_MENUSELECT) NAME(WM_MOUSEMOVE) NAME(WM_LBUTTONDOWN) NAME(WM_LBUTTONUP)
                                        NAME(WM_LBUTTONDBLCLK) NAME(WM_PARENTNOTIFY) NAME(WM_DESTROYCLIPBOARD)
                                            NAME(WM_QUERYNEWPALETTE) NAME(WM_PALETTECHANGED) NAME(WM_GETTEXTLENGTH)
                                                NAME(WM_GETMINMAXINFO)
#undef NAME
    }
    snprintf(other, sizeof(other), "0x%04X", message);
    return other;
}

// The message is logged before the handler runs, so messages that the handler causes come after it
// in the log. A handler that returns true decides the result, 0 unless it sets one; otherwise
// DefWindowProc answers.
LRESULT UserTest::recordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UserTest* t = current;
    if (t) t->log.push_back(Recorded{hwnd, message, wParam, lParam});
    LRESULT result = 0;
    if (t && t->handler && t->handler(hwnd, message, wParam, lParam, &result)) return result;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void UserTest::SetUp() {
    ASSERT_EQ(0, W16StartSession(W16_HOST_HEADLESS));
    w16auto::setScript({});
    current = this;
    instance = W16CreateInstance(&testResources, "USERTEST");
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = recordProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_CROSS);
    // A class background may be a system colour index plus one, which keeps colour 0 apart from a
    // null brush.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "REC";
    ASSERT_TRUE(RegisterClass(&wc));
}

void UserTest::TearDown() {
    // Handlers may capture a test's locals by reference, and those are gone by now, so the handler
    // goes before the session ends.
    handler = nullptr;
    W16EndSession();
    current = nullptr;
}

HWND UserTest::makeWindow(DWORD style, int x, int y, int width, int height, HWND parent, WORD id, LPCSTR menuName) {
    // For a child window the menu argument of CreateWindow carries its id, so menuName is ignored.
    HMENU menu = (style & WS_CHILD) ? HMENU(id) : (menuName ? LoadMenu(instance, menuName) : HMENU());
    return CreateWindow("REC", "Test", style, (INT)x, (INT)y, (INT)width, (INT)height, parent, menu, instance, nullptr);
}

// An empty filter lets every message through; the order of arrival is kept.
std::vector<Recorded> UserTest::logged(const std::vector<UINT>& filter) const {
    std::vector<Recorded> out;
    for (const Recorded& r : log)
        if (filter.empty() || std::find(filter.begin(), filter.end(), r.message) != filter.end()) out.push_back(r);
    return out;
}

static std::string describe(const std::vector<Recorded>& got) {
    std::string s;
    for (const Recorded& r : got) {
        char line[64];
        snprintf(line, sizeof(line), "  %s hwnd=%04X wParam=%u\n", messageName(r.message), r.hwnd.value(), r.wParam);
        s += line;
    }
    return s;
}

// Only the kinds of message named in expected are compared, so others may come between them, but
// an extra one of a named kind fails by the size. An empty expected list filters nothing and so
// demands an empty log.
void UserTest::expectSequence(const std::vector<Expected>& expected, const char* what) {
    std::vector<UINT> filter;
    for (const Expected& e : expected)
        if (std::find(filter.begin(), filter.end(), e.message) == filter.end()) filter.push_back(e.message);
    std::vector<Recorded> got = logged(filter);
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); i++) {
        const Expected& e = expected[i];
        // A null hwnd in the expectation matches any window; lParam is not compared.
        same = got[i].message == e.message && (!e.hwnd || got[i].hwnd == e.hwnd) &&
               (!e.checkWParam || got[i].wParam == e.wParam);
    }
    EXPECT_TRUE(same) << what << ": got\n" << describe(got);
}

// A null hwnd counts the message for all windows together.
int UserTest::count(UINT message, HWND hwnd) const {
    int n = 0;
    for (const Recorded& r : log)
        if (r.message == message && (!hwnd || r.hwnd == hwnd)) n++;
    return n;
}

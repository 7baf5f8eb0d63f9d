// A session leaves nothing behind: the second session of a process starts
// as the first session of a fresh process does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gdi/surface.h"
#include "w16/automation.h"
#include "w16/kernel.h"
#include "w16/session.h"
#include "w16/windows.h"

// Both processes run on a palette display, where the system palette shows.
struct PaletteDisplay {
    PaletteDisplay() { gdiResetDisplay(8); }
    // The destructor runs on each way out of the test body, the child's early return included, so
    // the depth of 24 is back once the test is over.
    ~PaletteDisplay() { gdiResetDisplay(24); }
};

// Set in the child process: it writes what its first session sees there.
static const char* kFreshFile = "USER_SESSION_FRESH_FILE";

// Every observable a program could read before it made anything.
static std::string observe(void) {
    std::ostringstream s;
    POINT p{-1, -1};
    GetCursorPos(&p);
    s << "cursor " << p.x << "," << p.y << "\n";
    s << "focus " << (UINT)GetFocus() << " capture " << (UINT)GetCapture() << " active " << (UINT)GetActiveWindow()
      << "\n";
    s << "clipboard owner " << (UINT)GetClipboardOwner() << " formats " << CountClipboardFormats() << " text "
      << IsClipboardFormatAvailable(CF_TEXT) << "\n";
    // The two observations are compared as exact text, so the headless tick count has to restart
    // with each session and not follow real time.
    s << "ticks " << GetTickCount() << " message time " << GetMessageTime() << " pos " << GetMessagePos() << "\n";
    POINT c{-1, -1};
    GetCaretPos(&c);
    s << "caret " << c.x << "," << c.y << "\n";
    // Keys at zero print nothing. A Shift still held from an earlier session would add a line of
    // its own and name the key in the mismatch.
    for (int vk = 1; vk < 256; ++vk)
        if (GetKeyState(vk) || GetAsyncKeyState(vk))
            s << "key " << vk << " " << GetKeyState(vk) << " " << GetAsyncKeyState(vk) << "\n";
    // The id given to a windowless timer shows whether numbering starts afresh. The timer is
    // killed before the queue is looked at, so it cannot add a WM_TIMER there.
    UINT timer = SetTimer(HWND(), 0, 10, nullptr);
    s << "timer id " << timer << "\n";
    KillTimer(HWND(), timer);
    MSG m;
    s << "queued " << PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE) << "\n";
    // ShowCursor returns the count after its change, so raising and then lowering it reads the
    // counter and leaves it as it was.
    s << "cursor count " << ShowCursor(TRUE) << "\n";
    ShowCursor(FALSE);
    HDC dc = CreateCompatibleDC(HDC());
    PALETTEENTRY system[256] = {};
    s << "system palette " << GetSystemPaletteEntries(dc, 0, 256, system) << ":";
    // Each colour becomes one number with red highest: 12, 34, 56 gives 786432 + 8704 + 56 =
    // 795192. The flags byte is left out.
    for (const PALETTEENTRY& e : system) s << " " << (e.peRed << 16 | e.peGreen << 8 | e.peBlue);
    s << "\n";
    DeleteDC(dc);
    return s.str();
}

static std::string observeNewSession(void) {
    if (W16StartSession(W16_HOST_HEADLESS) != 0) return "no session";
    std::string seen = observe();
    W16EndSession();
    return seen;
}

static HWND makeWindow(void) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = HINSTANCE(1);
    wc.lpszClassName = "LEFTOVER";
    RegisterClass(&wc);
    return CreateWindow("LEFTOVER", "left over", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 300, 200, HWND(), HMENU(),
                        HINSTANCE(1), nullptr);
}

// Changes everything observe() reads, and ends with it all still in place.
static void useASession(void) {
    ASSERT_EQ(0, W16StartSession(W16_HOST_HEADLESS));
    HWND w = makeWindow();
    w16auto::runUntilIdle();
    w16auto::mouseMove(w, 120, 90);
    // Neither key is released again, so both are still down when the session ends.
    w16auto::keyDown(VK_SHIFT, HOST_MOD_SHIFT);
    w16auto::keyDown('A', HOST_MOD_SHIFT);
    w16auto::runUntilIdle();
    w16auto::wait(500);
    w16auto::runUntilIdle();
    SetFocus(w);
    SetCapture(w);
    CreateCaret(w, HBITMAP(), 2, 12);
    SetCaretPos(17, 23);
    ShowCaret(w);
    SetTimer(w, 5, 20, nullptr);
    SetTimer(HWND(), 0, 20, nullptr);
    SetTimer(HWND(), 0, 20, nullptr);
    // Six bytes hold "hello" and its terminator. SetClipboardData hands the block to the
    // clipboard, so it is not freed here.
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6);
    lstrcpy((LPSTR)GlobalLock(text), "hello");
    GlobalUnlock(text);
    ASSERT_TRUE(OpenClipboard(w));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, text);
    CloseClipboard();
    ShowCursor(FALSE);
    LOGPALETTE lp{0x300, 1, {{12, 34, 56, 0}}};
    HDC dc = GetDC(w);
    SelectPalette(dc, CreatePalette(&lp), FALSE);
    RealizePalette(dc);
    ReleaseDC(w, dc);
    SetCursorPos(300, 200);
    // Nothing pumps after this, so the message is still queued when the session ends.
    PostMessage(w, WM_USER, 0, 0);
    W16EndSession();
}

static std::string freshProcessSees(void) {
    char path[] = "/tmp/user_session_fresh_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "no file";
    // mkstemp has created the file and reserved its name; the child opens it again by path.
    close(fd);
    pid_t child = fork();
    if (child == 0) {
        setenv(kFreshFile, path, 1);
        // A plain fork would inherit this process's state, so exec starts the program anew,
        // limited to this suite. _exit is reached when exec fails, and its 127 makes the parent
        // report a failed child.
        execl("/proc/self/exe", "user_tests", "--gtest_filter=UserSession.*", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::ifstream in(path);
    std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    remove(path);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seen : "the child failed";
}

TEST(UserSession, ASecondSessionStartsAsAFreshProcessDoes) {
    PaletteDisplay display;
    // In the child the variable is set, so it writes its observation and returns before it could
    // start a child of its own. The temporary stream closes, and so flushes, at the end of the
    // statement.
    if (const char* file = getenv(kFreshFile)) {
        std::ofstream(file) << observeNewSession();
        return;
    }
    std::string fresh = freshProcessSees();
    useASession();
    EXPECT_EQ(fresh, observeNewSession());
}

// The test dialogs, the recording dialog procedure and the snapshot check.
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "golden.h"

namespace ctltest {

// ---- The recording dialog procedure ---------------------------------------------------------

ControlsTest* ControlsTest::current = nullptr;

// Flattens a message into plain numbers that can be compared after it has been handled; a
// WM_DRAWITEM structure is read now because its pointer is good only during the message. Whatever
// is neither WM_COMMAND nor WM_DRAWITEM is taken for a scroll message, so callers must check
// isNoted first.
static Note noteOf(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) return Note{message, (int)(INT)wParam, (int)HIWORD(lParam), 0};
    if (message == WM_DRAWITEM) {
        const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lParam;
        return Note{message, (int)dis->CtlID, (int)dis->itemAction, (int)dis->itemState};
    }
    HWND bar = HWND(HIWORD(lParam));
    // The cast to SHORT keeps the sign of the position: 0xFFFF is recorded as -1.
    return Note{message, GetDlgCtrlID(bar), (int)wParam, (int)(SHORT)LOWORD(lParam)};
}

// A message added here also needs its own branch in noteOf and describe, which otherwise treat it
// as scrolling.
static bool isNoted(UINT message) {
    return message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL || message == WM_DRAWITEM;
}

// A plain callback has no object, so it finds the running test through current. The handle is
// stored before init runs, letting init use helpers that need dialog.
BOOL ControlsTest::dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlsTest* t = current;
    if (!t) return FALSE;
    if (message == WM_INITDIALOG) {
        t->dialog = hwnd;
        if (t->init) t->init(hwnd);
    }
    // Recorded before the handler is asked, so a handler that returns true cannot hide a message
    // from expectNotes.
    if (isNoted(message)) t->notes.push_back(noteOf(message, wParam, lParam));
    if (t->handler && t->handler(hwnd, message, wParam, lParam)) return TRUE;
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
        EndDialog(hwnd, (INT)wParam);
        return TRUE;
    }
    // TRUE for WM_INITDIALOG lets the dialog manager set the initial focus; FALSE for the rest
    // asks for default processing.
    return message == WM_INITDIALOG;
}

void ControlsTest::SetUp() {
    ASSERT_EQ(0, W16StartSession(W16_HOST_HEADLESS));
    w16auto::setScript({});
    current = this;
    instance = W16CreateInstance(&testResources, "CTLTEST");
}

// The callbacks may capture a test's locals by reference, so they are dropped before the session
// ends. With current null, dialogProc answers FALSE from here on.
void ControlsTest::TearDown() {
    handler = nullptr;
    init = nullptr;
    current = nullptr;
    W16EndSession();
}

// The script must be set first, because DialogBox returns only once the dialog has ended. Returns
// the EndDialog value, IDCANCEL after Escape. The two checks catch a script that is too short and
// one that is too long.
int ControlsTest::run(int dialogId, std::vector<w16auto::Step> steps, HWND owner) {
    w16auto::setScript(std::move(steps));
    int result = DialogBox(instance, MAKEINTRESOURCE(dialogId), owner, dialogProc);
    EXPECT_FALSE(w16auto::scriptExhausted()) << "the dialog was still waiting when the script ended";
    EXPECT_EQ(w16auto::stepsLeft(), 0u) << "the dialog ended before the script did";
    return result;
}

// Text longer than 255 bytes comes back cut.
std::string ControlsTest::text(int id) const {
    char buffer[256];
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

std::vector<Note> ControlsTest::notesOf(std::vector<UINT> messages) const {
    std::vector<Note> out;
    for (const Note& n : notes) {
        // An empty list means every message; the recorded order is kept.
        bool wanted = messages.empty();
        for (UINT m : messages) wanted = wanted || m == n.message;
        if (wanted) out.push_back(n);
    }
    return out;
}

std::string describe(const Note& n) {
    char line[96];
    const char* kind = n.message == WM_COMMAND    ? "WM_COMMAND"
                       : n.message == WM_DRAWITEM ? "WM_DRAWITEM"
                       : n.message == WM_HSCROLL  ? "WM_HSCROLL"
                                                  : "WM_VSCROLL";
    snprintf(line, sizeof line, "%s id %d code 0x%X value %d", kind, n.id, n.code, n.value);
    return line;
}

static std::string describeAll(const std::vector<Note>& notes) {
    std::string out;
    for (const Note& n : notes) out += "  " + describe(n) + "\n";
    return out.empty() ? "  (none)\n" : out;
}

// Order and count must match exactly. An empty ids list accepts all controls, so a test names ids
// to ignore notes from others.
void ControlsTest::expectNotes(const std::vector<Note>& expected, std::vector<int> ids, std::vector<UINT> messages) {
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
    // A system colour index plus one stands for a brush in a window class.
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "CTLOWNER";
    RegisterClass(&wc);
    HWND owner = CreateWindow("CTLOWNER", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 640, 480, HWND(), HMENU(),
                              instance, nullptr);
    w16auto::runUntilIdle();
    return owner;
}

// ---- Input and reading back ---------------------------------------------------------------

POINT centreOf(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // A client rectangle starts at 0, 0, so half of right and bottom is the centre.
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
        // LB_GETTEXT is given no buffer size, so entries must fit in 255 bytes plus the
        // terminator.
        SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buffer);
        out.push_back(buffer);
    }
    return out;
}

// ---- Snapshots ------------------------------------------------------------------------------

void expectSnapshot(HWND hwnd, const std::string& name) {
    golden::expectWindowMatches(hwnd, golden::file(name));
}

}  // namespace ctltest

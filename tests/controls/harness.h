// The fixture of the control and dialog tests: a headless session, test
// dialog templates, a dialog procedure that records what the controls
// report, and checks of expected report sequences.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "w16/automation.h"
#include "w16/session.h"
#include "w16/windows.h"

namespace ctltest {

// Modifier bits of the automation's key functions.
constexpr unsigned kShift = HOST_MOD_SHIFT;  // the modifier bits w16auto::key takes
constexpr unsigned kCtrl = HOST_MOD_CTRL;
constexpr unsigned kAlt = HOST_MOD_ALT;

// The test dialogs (resource numbers).
constexpr int kAllControls = 100;  // one control of every kind
constexpr int kTabOrder = 200;     // tab stops, groups and mnemonics
constexpr int kMissing = 999;      // not in the resources

// Controls of kAllControls.
enum {
    ID_NAMELABEL = 101,
    ID_NAME,
    ID_OPTIONS,
    ID_CHECK,
    ID_RADIO1,
    ID_RADIO2,
    ID_LISTLABEL,
    ID_LIST,
    ID_COMBOLABEL,
    ID_SIMPLE,
    ID_DROPDOWN,
    ID_BAR,
    ID_OWNERDRAW,
    ID_FRAME,
    ID_ICON,
    ID_CENTRE,
    ID_RIGHT,
    ID_DISABLED = 120,
    ID_THREESTATE
};
// Controls of kTabOrder.
enum { ID_FIRSTLABEL = 201, ID_FIRST, ID_R1, ID_R2, ID_R3, ID_SECONDLABEL, ID_SECOND, ID_APPLY };

// What a control reported to the dialog: WM_COMMAND (id, notification
// code), WM_HSCROLL/WM_VSCROLL (bar id, scroll code, position) or
// WM_DRAWITEM (id, action, state).
struct Note {
    UINT message;
    int id;
    int code;
    int value = 0;
    bool operator==(const Note& o) const {
        return message == o.message && id == o.id && code == o.code && value == o.value;
    }
};
std::string describe(const Note& n);
inline void PrintTo(const Note& n, std::ostream* os) {
    *os << describe(n);
}
inline Note command(int id, int code) {
    return Note{WM_COMMAND, id, code, 0};
}
inline Note hscroll(int id, int code, int pos) {
    return Note{WM_HSCROLL, id, code, pos};
}
inline Note drawItem(int id, int action, int state) {
    return Note{WM_DRAWITEM, id, action, state};
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the dialog modally over `owner`; `steps` run whenever it waits for
    // input. Returns DialogBox's result (the test procedure ends the dialog
    // with the id of OK or Cancel).
    int run(int dialogId, std::vector<w16auto::Step> steps, HWND owner = HWND());
    HWND item(int id) const { return GetDlgItem(dialog, id); }
    std::string text(int id) const;
    // The notes (only those of `messages` when given) since the last clear.
    std::vector<Note> notesOf(std::vector<UINT> messages = {}) const;
    void clearNotes() { notes.clear(); }
    // Compares the notes of `messages` (from the controls in `ids`, or all
    // controls) with `expected`.
    void expectNotes(const std::vector<Note>& expected, std::vector<int> ids = {},
                     std::vector<UINT> messages = {{WM_COMMAND}});
    // A main window for dialogs to be owned by.
    HWND makeOwner();

    HINSTANCE instance;
    HWND dialog;
    std::vector<Note> notes;
    // Sees every message first; returns true when it handled it.
    std::function<bool(HWND, UINT, WPARAM, LPARAM)> handler;
    // Called in WM_INITDIALOG (the lists get their items here).
    std::function<void(HWND)> init;
    static ControlsTest* current;

public:
    // The test dialogs' procedure: notes, `init`, `handler`, and OK and
    // Cancel end the dialog with their ids.
    static BOOL dialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The resources of the test dialogs, and what fills kAllControls for
// pictures of it.
extern const W16Resources testResources;
void fillAllControls(HWND dialog);
bool ownerDrawRed(UINT message, LPARAM lParam);  // WM_DRAWITEM of ID_OWNERDRAW

// Points in a control's client area.
void clickAt(HWND hwnd, int x, int y);
void clickCentre(HWND hwnd);
POINT centreOf(HWND hwnd);
std::vector<std::string> listItems(HWND list);  // LB_GETTEXT of every item

// Compares a window with tests/controls/golden/<name>.png; re-record
// with KELVARO_RECORD_GOLDEN=1.
void expectSnapshot(HWND hwnd, const std::string& name);

}  // namespace ctltest

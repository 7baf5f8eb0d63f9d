// Reading back and driving the dialogs, and their snapshots.
#include "harness.h"

#include <algorithm>

#include "dialogs/kelvadlg.h"
#include "golden.h"

namespace dlgtest {

// Gives the dialog tests their input and read-back by control ID: an ID becomes a window handle,
// from which text and list entries are read, or a rectangle whose middle is clicked. Most helpers
// act through simulated keys and clicks, while scrollBar sends its message straight to the dialog.
// Snapshots compare a whole window through a mask that leaves out the controls whose content
// varies.
int DialogTest::runAndClose(const std::string& picture, std::vector<w16auto::Step> steps) {
    steps.push_back(closeMain());
    return runViewer(picture, std::move(steps));
}

HWND dialogWindow(const char* captionCp932) {
    return w16auto::findWindow(nullptr, captionCp932);
}

HWND control(HWND dialog, int id) {
    return GetDlgItem(dialog, (INT)id);
}

std::string text(HWND hwnd) {
    return w16auto::windowText(hwnd);
}

std::string controlText(HWND dialog, int id) {
    return text(control(dialog, id));
}

std::vector<std::string> listItems(HWND dialog, int id) {
    char className[32] = "";
    GetClassName(control(dialog, id), className, sizeof className);
    // List boxes and combo boxes use different message numbers for the same two requests, so the
    // window class decides which pair is sent.
    bool combo = lstrcmpi(className, "COMBOBOX") == 0;
    UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT, get = combo ? CB_GETLBTEXT : LB_GETTEXT;
    std::vector<std::string> items;
    LRESULT n = SendDlgItemMessage(dialog, (INT)id, count, 0, 0);
    // An error result is negative, so the loop does not run and the list comes back empty.
    for (LRESULT i = 0; i < n; i++) {
        char buffer[256] = "";
        SendDlgItemMessage(dialog, (INT)id, get, (WPARAM)i, (LPARAM)buffer);
        items.push_back(buffer);
    }
    return items;
}

bool enabled(HWND dialog, int id) {
    return IsWindowEnabled(control(dialog, id)) != 0;
}

void retype(const char* utf8) {
    // Home and then Shift+End select the whole line wherever the caret was. An empty string stops
    // after Delete and leaves the field empty.
    w16auto::key(VK_HOME);
    w16auto::key(VK_END, kShift);
    w16auto::key(VK_DELETE);
    if (*utf8) w16auto::type(utf8);
}

// The list box of a control: itself, or the list of a simple combo box.
static HWND listOf(HWND dialog, int id) {
    HWND hwnd = control(dialog, id);
    // A simple combo box has an edit field and a list as children, so the first child that is not
    // an EDIT is the list. A plain list box has no children and is returned itself.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = "";
        GetClassName(child, className, sizeof className);
        if (lstrcmpi(className, "EDIT") != 0) return child;
    }
    return hwnd;
}

void clickListItem(HWND dialog, int id, int index, bool twice) {
    HWND list = listOf(dialog, id);
    RECT item = {};
    SendMessage(list, LB_GETITEMRECT, (WPARAM)index, (LPARAM)&item);
    // The rectangle is in the list's client coordinates, as the click expects: an item from 0,32
    // to 120,48 is clicked at 60,40. The item must be scrolled into view.
    int x = (item.left + item.right) / 2, y = (item.top + item.bottom) / 2;
    if (twice) {
        w16auto::doubleClick(list, x, y);
    } else {
        w16auto::click(list, x, y);
    }
}

void clickDirectoryEntry(HWND dialog, const std::string& entry, bool twice) {
    std::vector<std::string> entries = listItems(dialog, IDC_DIRLIST);
    auto at = std::find(entries.begin(), entries.end(), entry);
    // On a missing entry this returns before the click, so no wrong item is hit. Otherwise the
    // position in the vector is the list index, because listItems keeps the list's order.
    ASSERT_NE(at, entries.end()) << entry;
    clickListItem(dialog, IDC_DIRLIST, (int)(at - entries.begin()), twice);
}

void clickControl(HWND dialog, int id) {
    RECT rc;
    GetClientRect(control(dialog, id), &rc);
    w16auto::click(control(dialog, id), rc.right / 2, rc.bottom / 2);
}

void menu(char popup, char item) {
    w16auto::key(popup, kAlt);
    w16auto::key(item);
}

void scrollBar(HWND dialog, int id, int code, int thumb) {
    HWND bar = control(dialog, id);
    // In the 16-bit layout the code fills wParam, and lParam holds the thumb position in its low
    // word and the bar's handle in its high word.
    SendMessage(dialog, WM_HSCROLL, (WPARAM)code, MAKELPARAM((WORD)thumb, bar.value()));
}

// ---- Snapshots -----------------------------------------------------------------------------------
// The window's pixels, those of the controls in `ids` marked as not compared.
static std::vector<bool> comparedPixels(HWND hwnd, const std::vector<int>& ids) {
    RECT window;
    GetWindowRect(hwnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    std::vector<bool> compared((size_t)width * height, true);
    for (int id : ids) {
        RECT rc;
        GetWindowRect(control(hwnd, id), &rc);
        for (int y = rc.top - window.top; y < rc.bottom - window.top; y++) {
            for (int x = rc.left - window.left; x < rc.right - window.left; x++) {
                // Both rectangles are in screen coordinates, so the window's origin was
                // subtracted: in a window 200 wide at 100,50, a control at 130,70 starts at pixel
                // 30,20, index 20 * 200 + 30 = 4030. The bounds test clips controls that reach
                // past the window's edge.
                if (x >= 0 && y >= 0 && x < width && y < height) compared[(size_t)y * width + x] = false;
            }
        }
    }
    return compared;
}

void expectSnapshot(HWND hwnd, const std::string& name, const std::vector<int>& varying) {
    golden::expectWindowMatches(hwnd, golden::file(name), comparedPixels(hwnd, varying));
}

}  // namespace dlgtest

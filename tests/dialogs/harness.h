// What the dialog tests add to the viewer's test session: a run that closes
// the main window at its end, reading back what a dialog shows, scripted
// input into it, and the dialogs' committed snapshots.
#pragma once

#include <string>
#include <vector>

#include "../viewer/harness.h"

namespace dlgtest {

using namespace vt;

class DialogTest : public ViewerTest {
protected:
    // Runs WinMain on `picture` (a host path, "" for none) with `steps` and a
    // last step closing the main window. Returns the exit code.
    int runAndClose(const std::string& picture, std::vector<w16auto::Step> steps);
};

// ---- Steps and what they read ------------------------------------------------------------
HWND dialogWindow(const char* captionCp932);  // the open dialog with that caption
HWND control(HWND dialog, int id);
std::string text(HWND hwnd);  // CP932
std::string controlText(HWND dialog, int id);
std::vector<std::string> listItems(HWND dialog, int id);  // list box or combo box list
bool enabled(HWND dialog, int id);
// Replaces the text of the focused edit field by typing (UTF-8).
void retype(const char* utf8);
// Clicks item `index` of a list box (or of a simple combo box's list).
void clickListItem(HWND dialog, int id, int index, bool twice = false);
// Clicks the entry of a file dialog's directory list ("[sub]", "[-a-]") that
// reads `entry`; a missing entry fails the test.
void clickDirectoryEntry(HWND dialog, const std::string& entry, bool twice = false);
void clickControl(HWND dialog, int id);
// Chooses a menu command with the keyboard: Alt+popup letter, then the item letter.
void menu(char popup, char item);
// Sends a scroll code to a scroll bar control as the bar itself would.
void scrollBar(HWND dialog, int id, int code, int thumb = 0);

// A PNG of a window compared with the committed one under tests/dialogs/golden
// (KELVARO_RECORD_GOLDEN=1 writes it instead). The controls in `varying`
// (free memory, say) are left out of the comparison.
void expectSnapshot(HWND hwnd, const std::string& name, const std::vector<int>& varying = {});

}  // namespace dlgtest

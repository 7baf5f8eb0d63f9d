// Running Kelvaro headless for the dialog tests: temporary directories, the
// settings file, generated pictures, scripted input and reading back what the
// user would see.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "w16/automation.h"
#include "w16/windows.h"

namespace dlgtest {

// Modifier bits of the automation's key functions.
constexpr unsigned kShift = 0x01;
constexpr unsigned kCtrl = 0x02;
constexpr unsigned kAlt = 0x04;

// ---- Files ---------------------------------------------------------------------------
std::vector<uint8_t> readFile(const std::string& hostPath);
void writeFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);
bool fileExists(const std::string& hostPath);
// The host directory that stands for drive A: (a removable drive).
std::string floppyDirectory();
// The host directory that stands for drive D:, a fixed disk of the tests' own.
std::string driveDRoot();
// The DOS form of a host path on drive C: ("/tmp/x" -> "C:\tmp\x").
std::string dosPath(const std::string& hostPath);

// ---- Pictures ----------------------------------------------------------------------------
// A SCREEN 5 BSAVE dump: pixel (x, y) has colour ((x / 16) + (y / 16)) & 15,
// and the palette table holds `palette` (16 PaletteWords) when it is given.
void writeScreen5(const std::string& hostPath, const std::vector<uint16_t>& palette = {});
// A SCREEN 8 BSAVE dump: pixel (x, y) holds the colour byte x ^ y.
void writeScreen8(const std::string& hostPath);

// ---- The settings file --------------------------------------------------------------------
// Every test runs with an empty Windows directory of its own.
void writeSettings(const std::string& text);   // KELVARO.INI, UTF-8 like on disk
std::string settingValue(const std::string& key);  // "" when missing

// ---- Running the program ---------------------------------------------------------------------
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts WinMain on `picture` ("" for none) with the DOS current directory
    // at `work`, and runs `steps` whenever the program waits for input. A last
    // step closing the main window is added. Returns the exit code.
    int runViewer(const std::string& picture, std::vector<w16auto::Step> steps);

    std::string work;  // host path of the starting directory, empty at first
};

// ---- Steps and what they read ------------------------------------------------------------------
HWND dialogWindow(const char* captionCp932);   // the open dialog with that caption
HWND control(HWND dialog, int id);
std::string text(HWND hwnd);                   // CP932
std::string controlText(HWND dialog, int id);
std::vector<std::string> listItems(HWND dialog, int id);   // list box or combo box list
bool enabled(HWND dialog, int id);
// Replaces the text of the focused edit field by typing (UTF-8).
void retype(const char* utf8);
// Clicks item `index` of a list box (or of a simple combo box's list).
void clickListItem(HWND dialog, int id, int index, bool twice = false);
void clickControl(HWND dialog, int id);
// Chooses a menu command with the keyboard: Alt+popup letter, then the item letter.
void menu(char popup, char item);
// Sends a scroll code to a scroll bar control as the bar itself would.
void scrollBar(HWND dialog, int id, int code, int thumb = 0);

// A PNG of a window compared with the committed one under tests/dialogs/snapshots
// (KELVARO_RECORD_SNAPSHOTS=1 writes it instead). The controls in `varying`
// (free memory, say) are left out of the comparison.
void expectSnapshot(HWND hwnd, const std::string& name, const std::vector<int>& varying = {});

}  // namespace dlgtest

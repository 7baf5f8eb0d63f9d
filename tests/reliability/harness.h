// What the reliability tests share: a headless session with its own folders,
// small pictures, WinMain run under a script, the live objects of every
// platform table, and the message boxes the program showed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files.h"
#include "w16/automation.h"
#include "w16/faults.h"
#include "w16/windows.h"

namespace rel {

constexpr unsigned kShift = HOST_MOD_SHIFT;  // the modifier bits w16auto::key takes
constexpr unsigned kCtrl = HOST_MOD_CTRL;
constexpr unsigned kAlt = HOST_MOD_ALT;

using fixtures::Bytes;
using fixtures::fileExists;
using fixtures::folderNames;
using fixtures::readFile;
using fixtures::writeFile;
using fixtures::writeText;

// A SCREEN 5 BSAVE dump that reaches its palette table (colours in bands),
// and a SCREEN 8 one of 256 x 212 pixels.
Bytes screen5Picture();
Bytes screen8Picture();

// Live objects of every platform table. Windows and menus are counted
// through the public calls over their handle ranges.
struct Live {
    int blocks = 0, bitmaps = 0, palettes = 0, brushes = 0, pens = 0, dcs = 0, regions = 0, fonts = 0;
    int windows = 0, menus = 0;
    bool operator==(const Live&) const = default;
};
Live liveNow();
std::ostream& operator<<(std::ostream& out, const Live& live);

// The message boxes shown so far, and one as the tests expect it.
struct Box {
    std::string text;  // CP932
    std::string caption;
    unsigned type;
    bool owned;  // by the main window
};
std::vector<Box> boxes();
std::ostream& operator<<(std::ostream& out, const Box& box);
bool operator==(const Box& a, const Box& b);

// The loader's message for a name (CP932), and the others by their text.
Box notFoundBox(const std::string& name);
Box outOfMemoryBox();       // at window creation
Box noWindowBox();          // start-up's own, without owner
Box conversionMemoryBox();  // a conversion run that could not start
Box bmpFailedBox();

class Reliability : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts WinMain on a command line (UTF-8; "" for none) with the DOS
    // current directory at `work`; `steps` run whenever the program waits.
    // Live objects are counted into `before` just before WinMain starts.
    int runViewer(const std::string& commandLine, std::vector<w16auto::Step> steps);
    std::string settingsPath() const;  // KELVARO.INI in the Windows directory
    // A fresh session with no fault armed, for tests that run many sessions.
    void restartSession();

    std::string root, work, windows;  // host paths
    Live before;
};

// Steps and what they read.
w16auto::Step closeMain();
void menu(char popup, char item);  // Alt+popup letter, then the item letter
void retype(const char* utf8);     // replaces the focused edit field's text
HWND dialogWithCaption(const char* captionCp932);
void clickControl(HWND dialog, int id);
bool clientIsBlank(HWND hwnd);  // every sampled pixel is the window colour
// The objects the clipboard holds: one per bitmap and palette format on it.
int clipboardBitmaps();
int clipboardPalettes();
void emptyClipboard();

}  // namespace rel

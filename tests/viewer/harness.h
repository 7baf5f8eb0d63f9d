// What the viewer's and the dialogs' end-to-end tests share: a headless
// session with a folder of its own (Windows directory, drives A: and D:, a
// working directory), picture fixtures written on the spot, WinMain run under
// a script, a spy on the library's conversion calls and platform calls that
// can be made to fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bsave.h"
#include "files.h"
#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"

namespace vt {

constexpr unsigned kShift = HOST_MOD_SHIFT;  // the modifier bits w16auto::key takes
constexpr unsigned kCtrl = HOST_MOD_CTRL;
constexpr unsigned kAlt = HOST_MOD_ALT;

// ---- Files and pictures (the shared fixtures) -----------------------------------------
using fixtures::bsave;
using fixtures::Bytes;
using fixtures::dosPath;
using fixtures::fileExists;
using fixtures::paletteEntries;
using fixtures::readFile;
using fixtures::writeFile;

// A VRAM body of `size` bytes whose byte n is (n * 7 + 3) & 0xFF.
Bytes patternBody(size_t size);
// A SCREEN 5 dump: pixel (x, y) has colour ((x / 16) + (y / 16)) & 15, and
// the palette table holds `palette` (16 PaletteWords) when it is given.
void writeScreen5(const std::string& hostPath, const std::vector<WORD>& palette = {});
// A SCREEN 8 dump: pixel (x, y) holds the colour byte x ^ y.
void writeScreen8(const std::string& hostPath);

// ---- The library's conversion calls ----------------------------------------------------
// Every KVRLIBCONVDIB call the program makes goes through the spy: it counts
// the calls, keeps their indices and the caption shown at each, and runs
// `onCall` (if set) before passing the call on to the library.
struct ConversionSpy {
    std::vector<UINT> indices;
    std::vector<std::string> captions;  // CP932
    std::function<void(UINT index)> onCall;
    void reset();
    // The progress captions, each counted once, in order.
    std::vector<std::string> progressCaptions() const;
};
ConversionSpy& conversionSpy();

// The search string of every DlgDirList call the program makes, as it was passed.
std::vector<std::string>& directoryListSearchStrings();

// Faults a test arms: while set, the matching platform calls fail (or, for
// the display depth, answer) as given; every other call goes through.
struct Faults {
    DWORD globalAllocOfSize = 0;  // GlobalAlloc of exactly this many bytes: out of memory
    bool createDIBitmap = false;
    bool createPalette = false;
    bool lclose = false;  // _lclose closes the file but reports an error
    bool setClipboardData = false;
    INT displayBitsPixel = 0;  // GetDeviceCaps(BITSPIXEL) of the display, when not 0
};
Faults& faults();

// ---- What the program shows --------------------------------------------------------------
std::string mainTitle();  // the main window's caption, CP932
SIZE clientSize(HWND hwnd);
// A script step that closes the main window as its close box would.
w16auto::Step closeMain();
// The settings' key lines for a DIB size and mode (0 automatic).
std::string settingsFor(UINT width, UINT height, INT mode);

// ---- The session ------------------------------------------------------------------------------
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the working directory (a host path).
    std::string path(const std::string& name) const;
    std::string floppyDirectory() const;  // the host directory of drive A: (removable)
    std::string driveDRoot() const;       // the host directory of drive D: (fixed)

    // KELVARO.INI in the Windows directory: the whole file as given, or the
    // section [KELVARO] with the given key lines (UTF-8, as on disk).
    void writeSettingsFile(const std::string& text) const;
    void writeSettings(const std::string& keyLines) const;
    bool settingsExist() const;
    std::string settingsText() const;                        // UTF-8, carriage returns dropped
    std::string settingValue(const std::string& key) const;  // "" when missing

    // Runs WinMain with the command line (UTF-8, turned into CP932) and the
    // DOS current directory at `work`; `steps` run whenever the program waits
    // for input, and the program must end before they run out. Returns the
    // exit code.
    INT runViewer(const std::string& commandLine, std::vector<w16auto::Step> steps);
    // Runs WinMain on a file of the working directory.
    INT runOn(const std::string& name, std::vector<w16auto::Step> steps);
    // The road of the open command after its dialog: the file's records,
    // then loading and, when that worked, the conversion run.
    INT openPicture(const std::string& name);

    std::string dir_;  // the test's own folder
    std::string work;  // the working directory, where pictures go
    HINSTANCE instance_;
};

// ---- Naming parameterised cases ------------------------------------------------------------------
// A case's test name is its `name` field (letters and digits only).
inline constexpr auto caseName = [](const auto& info) { return std::string(info.param.name); };

}  // namespace vt

// Lets GoogleTest and ctest show a case by its name instead of its bytes.
#define PRINT_CASE_BY_NAME(Case)                           \
    inline void PrintTo(const Case& c, std::ostream* os) { \
        *os << c.name;                                     \
    }

// What the viewer's end-to-end tests share: a headless session with its own
// Windows directory, tiny picture fixtures written on the spot, WinMain run
// under a script, and a spy on the library's conversion calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"

namespace vt {

// The modifier bits w16auto::key takes.
constexpr unsigned kModCtrl = 0x02;
constexpr unsigned kModAlt = 0x04;

using Bytes = std::vector<uint8_t>;

// A BSAVE picture: the 7-byte header followed by `body` (VRAM from 0).
Bytes bsave(const Bytes& body, uint16_t start = 0, uint16_t end = 0xD3FF, uint16_t exec = 0);
// A VRAM body of `size` bytes whose byte n is (n * 7 + 3) & 0xFF.
Bytes patternBody(size_t size);
// MSX palette entries (two bytes each) for the given levels.
Bytes paletteEntries(const std::vector<WORD>& paletteWords);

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

// Faults a test arms: while set, the matching platform calls fail as if
// memory had run out (every other call goes through).
struct Faults {
    DWORD globalAllocOfSize = 0;  // GlobalAlloc of exactly this many bytes
    bool createDIBitmap = false;
    bool createPalette = false;
};
Faults& faults();

std::string mainTitle();                   // the main window's caption, CP932

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Paths inside the test's own folder (host paths).
    std::string path(const std::string& name) const;
    void writeFile(const std::string& name, const Bytes& bytes) const;
    void writeSettings(const std::string& text) const;
    bool settingsExist() const;
    std::string settingsText() const;  // UTF-8, carriage returns dropped

    // Runs WinMain with the command line (UTF-8, turned into CP932) and the
    // script; returns its exit code.
    INT runViewer(const std::string& commandLine, std::vector<w16auto::Step> steps);
    // Runs WinMain on a file of the test's folder.
    INT runOn(const std::string& name, std::vector<w16auto::Step> steps);
    // The road of the open command after its dialog: the file's records,
    // then loading and, when that worked, the conversion run.
    INT openPicture(const std::string& name);

    std::string dir_;
    HINSTANCE instance_;
};

// A script step that closes the main window as its close box would.
w16auto::Step closeMain();
// The client area's size.
SIZE clientSize(HWND hwnd);
// Sets the settings' DIB size and mode (0 automatic) as text for KELVARO.INI.
std::string settingsFor(UINT width, UINT height, INT mode);

}  // namespace vt

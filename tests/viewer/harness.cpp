// The end-to-end tests' session, fixtures, conversion spy and faults.
#include "harness.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "kvrlib.h"

namespace fs = std::filesystem;

namespace vt {

// ---- Pictures ------------------------------------------------------------------------

Bytes patternBody(size_t size) {
    // The factor 7 is odd, so 256 bytes in a row hold 256 different values before the pattern
    // repeats: byte 36 is 255, byte 37 is 262 & 0xFF = 6.
    Bytes body(size);
    for (size_t n = 0; n < size; n++) {
        body[n] = (uint8_t)((n * 7 + 3) & 0xFF);
    }
    return body;
}

void writeScreen5(const std::string& hostPath, const std::vector<WORD>& palette) {
    writeFile(hostPath, fixtures::screen5Dump(palette));
}

void writeScreen8(const std::string& hostPath) {
    writeFile(hostPath, fixtures::screen8Dump());
}

// ---- The conversion spy ----------------------------------------------------------------

void ConversionSpy::reset() {
    indices.clear();
    captions.clear();
    // A hook often captures a test's locals by reference, so it must not outlive that test.
    onCall = nullptr;
}

std::vector<std::string> ConversionSpy::progressCaptions() const {
    std::vector<std::string> shown;
    for (const std::string& caption : captions) {
        // A caption counts as progress when it holds a percent sign. Only neighbours are merged:
        // 10%, 10%, 20% gives two entries, but a caption that comes back after a different one is
        // listed again.
        bool progress = caption.find('%') != std::string::npos;
        if (progress && (shown.empty() || shown.back() != caption)) {
            shown.push_back(caption);
        }
    }
    return shown;
}

ConversionSpy& conversionSpy() {
    static ConversionSpy spy;
    return spy;
}

std::vector<std::string>& directoryListSearchStrings() {
    static std::vector<std::string> searchStrings;
    return searchStrings;
}

Faults& faults() {
    static Faults armed;
    return armed;
}

std::string mainTitle() {
    // Looked up by class name rather than through vs.hwndMain, so a conversion call made while the
    // window is still being created gets its caption too.
    HWND main = w16auto::findWindow("KELVARO", nullptr);
    return main ? w16auto::windowText(main) : std::string();
}

}  // namespace vt

// The program's calls bind to this definition; the library's own follows
// it in the search order.
extern "C" DWORD KVRLIBCONVDIB(HDC hdc, const BYTE* vram, BITMAPINFO* bmi, BYTE* bits, const WORD* palette, UINT width,
                               UINT height, INT screenMode, INT convMode, UINT callIndex, DWORD state, HBITMAP bitmap,
                               HPALETTE hPalette) {
    using Convert = DWORD (*)(HDC, const BYTE*, BITMAPINFO*, BYTE*, const WORD*, UINT, UINT, INT, INT, UINT, DWORD,
                              HBITMAP, HPALETTE);
    // RTLD_NEXT skips this definition; calling the function by name here would recurse without
    // end.
    static Convert library = (Convert)dlsym(RTLD_NEXT, "KVRLIBCONVDIB");
    vt::ConversionSpy& spy = vt::conversionSpy();
    // Recorded before the hook runs, so the hook finds its own call already in both lists, and the
    // caption is the one shown before the library does this step.
    spy.indices.push_back(callIndex);
    spy.captions.push_back(vt::mainTitle());
    if (spy.onCall) {
        spy.onCall(callIndex);
    }
    return library(hdc, vram, bmi, bits, palette, width, height, screenMode, convMode, callIndex, state, bitmap,
                   hPalette);
}

// Platform calls the tests can make fail; the platform's own definitions
// follow in the search order.
template <class Function>
static Function platformCall(const char* mangledName) {
    // These functions have C++ linkage, so the lookup needs the mangled name, which spells out the
    // parameter types: in _Z11GlobalAlloctj, 11 is the name's length, t an unsigned short and j an
    // unsigned int. If a signature changes, its string must change with it, or dlsym returns null
    // and the first call through it crashes.
    return (Function)dlsym(RTLD_NEXT, mangledName);
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    static auto platform = platformCall<HGLOBAL (*)(UINT, DWORD)>("_Z11GlobalAlloctj");
    DWORD failing = vt::faults().globalAllocOfSize;
    // Zero means no fault, so a request for 0 bytes still reaches the platform. The fault stays
    // armed after it strikes: each later request of the same size fails too, until the test resets
    // it.
    return failing && bytes == failing ? HGLOBAL() : platform(flags, bytes);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    static auto platform =
        platformCall<HBITMAP (*)(HDC, const BITMAPINFOHEADER*, DWORD, const void*, const BITMAPINFO*, UINT)>(
            "_Z14CreateDIBitmap9W16HandleIN6w16tag2DcEEPK16BITMAPINFOHEADERjPKvPK10BITMAPINFOt");
    return vt::faults().createDIBitmap ? HBITMAP() : platform(dc, header, init, bits, info, usage);
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    static auto platform = platformCall<HPALETTE (*)(const LOGPALETTE*)>("_Z13CreatePalettePK10LOGPALETTE");
    return vt::faults().createPalette ? HPALETTE() : platform(logPalette);
}

HFILE _lclose(HFILE file) {
    static auto platform = platformCall<HFILE (*)(HFILE)>("_Z7_lcloses");
    // The real close comes first, so the handle is released even when the caller is told that
    // closing failed.
    HFILE result = platform(file);
    return vt::faults().lclose ? HFILE_ERROR : result;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    static auto platform = platformCall<HANDLE (*)(UINT, HANDLE)>("_Z16SetClipboardDatat9W16HandleIN6w16tag3AnyEE");
    // On the armed path the platform does not receive the handle, so it still belongs to the
    // caller, who has to free it.
    return vt::faults().setClipboardData ? HANDLE() : platform(format, data);
}

INT DlgDirList(HWND dialog, LPSTR searchString, INT listId, INT staticId, UINT attributes) {
    static auto platform =
        platformCall<INT (*)(HWND, LPSTR, INT, INT, UINT)>("_Z10DlgDirList9W16HandleIN6w16tag3WndEEPcsst");
    // Copied before the call because DlgDirList may alter the caller's buffer. A null pointer is
    // recorded as an empty string.
    vt::directoryListSearchStrings().push_back(searchString ? searchString : "");
    return platform(dialog, searchString, listId, staticId, attributes);
}

INT GetDeviceCaps(HDC dc, INT index) {
    static auto platform = platformCall<INT (*)(HDC, INT)>("_Z13GetDeviceCaps9W16HandleIN6w16tag2DcEEs");
    INT bits = vt::faults().displayBitsPixel;
    return bits && index == BITSPIXEL ? bits : platform(dc, index);
}

namespace vt {

// ---- The session ------------------------------------------------------------------------

// Every test has a folder of its own: the Windows directory, the host
// directories of drives A: and D:, and the working directory. The variables
// are read when the session starts and the drives are loaded again.
void ViewerTest::SetUp() {
    // mkdtemp writes the chosen name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/kelvarotestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    work = dir_ + "/work";
    for (const char* sub : {"/windows", "/floppy", "/drive-d", "/work"}) {
        fs::create_directories(dir_ + sub);
    }
    setenv("W16_WINDIR", (dir_ + "/windows").c_str(), 1);
    setenv("W16_DRIVES", ("A=" + floppyDirectory() + ",D=" + driveDRoot()).c_str(), 1);
    W16ReloadDrives();
    conversionSpy().reset();
    // TearDown leaves this list alone, so this line is what keeps one test's searches out of the
    // next.
    directoryListSearchStrings().clear();
    faults() = Faults{};
    ASSERT_EQ(W16StartSession(W16_HOST_HEADLESS), 0);
    w16auto::setDesktopSize(1024, 768);  // a test before may have changed it
    instance_ = W16CreateInstance(&kelvaroResources, "KELVARO");
}

void ViewerTest::TearDown() {
    // Disarmed before the session ends, so that its clean-up cannot run into a fault left by the
    // test.
    faults() = Faults{};
    W16EndSession();
    conversionSpy().reset();
    std::error_code ignored;
    // With an error code, remove_all reports failure without throwing, and a folder that cannot be
    // removed does not fail the test.
    fs::remove_all(dir_, ignored);
}

std::string ViewerTest::path(const std::string& name) const {
    return work + "/" + name;
}

std::string ViewerTest::floppyDirectory() const {
    return dir_ + "/floppy";
}

std::string ViewerTest::driveDRoot() const {
    return dir_ + "/drive-d";
}

static std::string settingsPath(const std::string& dir) {
    return dir + "/windows/KELVARO.INI";
}

void ViewerTest::writeSettingsFile(const std::string& text) const {
    // The temporary stream is flushed and closed at the end of this statement, so the text is on
    // disk before the program starts.
    std::ofstream(settingsPath(dir_), std::ios::binary) << text;
}

void ViewerTest::writeSettings(const std::string& keyLines) const {
    writeSettingsFile("[KELVARO]\n" + keyLines);
}

bool ViewerTest::settingsExist() const {
    return fs::exists(settingsPath(dir_));
}

std::string ViewerTest::settingsText() const {
    Bytes bytes = readFile(settingsPath(dir_));
    std::string lines;
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(lines), [](char c) { return c != '\r'; });
    return lines;
}

std::string ViewerTest::settingValue(const std::string& key) const {
    std::istringstream in(settingsText());
    std::string line;
    while (std::getline(in, line)) {
        // The equals sign is part of the comparison, so a key that is just the beginning of a
        // longer one does not match. For ModeOfConversion, 17 characters are compared and the
        // value starts at offset 17. The first match wins, whatever its section.
        if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return "";
}

static std::string win16CommandLine(const std::string& utf8) {
    char program[] = "kelvaro";
    std::string argument = utf8;
    char* argv[] = {program, argument.data(), nullptr};
    char line[512] = {};
    // An empty string is passed as no argument at all, not as one empty argument.
    W16BuildCommandLine(utf8.empty() ? 1 : 2, argv, line, sizeof line);
    return line;
}

INT ViewerTest::runViewer(const std::string& commandLine, std::vector<w16auto::Step> steps) {
    w16auto::setScript(std::move(steps));
    // DOS keeps a current directory for each drive, and changing it does not select the drive, so
    // both calls are needed.
    dosSetDrive(3);
    EXPECT_EQ(dosChdir(dosPath(work).c_str()), 0);
    std::string line = win16CommandLine(commandLine);
    INT result = WinMain(instance_, HINSTANCE(), line.data(), SW_SHOWNORMAL);
    EXPECT_FALSE(w16auto::scriptExhausted()) << "the program waited with no step left";
    return result;
}

INT ViewerTest::runOn(const std::string& name, std::vector<w16auto::Step> steps) {
    return runViewer(path(name), std::move(steps));
}

INT ViewerTest::openPicture(const std::string& name) {
    std::string line = win16CommandLine(path(name));
    // OF_PARSE fills in the record, full path included, without opening the file.
    OpenFile(line.c_str(), &vs.pictureOf, OF_PARSE);
    LPCSTR backslash = findLastChar(vs.pictureOf.szPathName, '\\');
    // The name is what follows the last backslash, so a path ending in \WORK\PIC.SC5 gives
    // PIC.SC5.
    lstrcpy(vs.pictureName, backslash ? AnsiNext(backslash) : vs.pictureOf.szPathName);
    // A failed load returns before any conversion starts. runConversion can answer -1 as well, so
    // the result alone does not tell which of the two failed.
    if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) == -1) {
        return -1;
    }
    return runConversion(vs.hwndMain, vs.pictureName);
}

w16auto::Step closeMain() {
    // The handle is read when the step runs; when the script is built, the window does not exist
    // yet.
    return [] { w16auto::closeWindow(vs.hwndMain); };
}

SIZE clientSize(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    return {(INT)(client.right - client.left), (INT)(client.bottom - client.top)};
}

std::string settingsFor(UINT width, UINT height, INT mode) {
    std::ostringstream text;
    // Each line ends in a newline, so a test can append further keys. For 512, 424 and 8 the first
    // line is WidthOfDIB=512pixels.
    text << "WidthOfDIB=" << width << "pixels\nHeightOfDIB=" << height << "pixels\nModeOfConversion=" << mode << "\n";
    return text.str();
}

}  // namespace vt

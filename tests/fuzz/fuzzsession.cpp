// The fuzz targets' shared session, scratch folder and checks.
#include "fuzzsession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kvrlib.h"
#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"

// Runs one headless viewer session per process and gives the targets their scratch files, picture
// choice and checks. fuzzSessionStart has to run before a target touches the viewer's state or
// window; repeated calls do nothing. The message box answerer it installs reads
// fuzzAnswerForcedLoad at each box, so a target can change the answer between inputs. A failed
// fuzzCheck aborts the process, which is how a finding surfaces.
int fuzzAnswerForcedLoad = IDYES;

static void removeScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(fuzzScratchDir(), ignored);
}

// In memory where the machine has a memory file system: the targets write
// and remove files for every input, which a disk makes the slowest part.
static std::string makeScratchDir() {
    for (const char* parent : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(parent) + "/kelvaro-fuzz-XXXXXX";
        if (mkdtemp(pattern.data())) return pattern;
    }
    return "/tmp";
}

// The folder goes at the end of a run (a run stopped by a finding leaves
// it); the removal is registered once the name is made, so that it comes
// before the name goes.
const std::string& fuzzScratchDir() {
    static const std::string dir = makeScratchDir();
    static const bool removedAtExit = dir != "/tmp" && std::atexit(removeScratchDir) == 0;
    (void)removedAtExit;
    return dir;
}

std::string fuzzWriteFile(const std::string& name, const uint8_t* data, size_t size) {
    std::string path = fuzzScratchDir() + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        // Empty data still leaves a file of zero bytes, which is a valid input for the loaders.
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

bool fuzzChoosePicture(const std::string& hostPath) {
    char line[512];
    if (W16HostPathToDos(hostPath.c_str(), line, sizeof line) != 0) return false;
    if (OpenFile(line, &vs.pictureOf, OF_PARSE) == HFILE_ERROR) return false;
    LPCSTR slash = findLastChar(vs.pictureOf.szPathName, '\\');
    lstrcpy(vs.pictureName, slash ? AnsiNext(slash) : vs.pictureOf.szPathName);
    OemToAnsi(vs.pictureName, vs.pictureName);
    return true;
}

void fuzzCheck(bool holds, const char* what, const std::string& detail) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    if (!detail.empty()) std::fprintf(stderr, "  on: %s\n", detail.c_str());
    std::abort();
}

FuzzLibraryBuffers& fuzzLibraryBuffers() {
    static FuzzLibraryBuffers buffers;
    return buffers;
}

static size_t bitsSize(const BITMAPINFOHEADER& h) {
    return (size_t)h.biWidth * (size_t)h.biHeight / (size_t)(8 / h.biBitCount);
}

// Exactly the size the header asks for, so that the sanitizer sees any write
// past it.
void fuzzConvertLoaded(HDC dc, INT convMode, const UINT* dib) {
    auto& [logPalette, bmi] = fuzzLibraryBuffers();
    HPALETTE palette =
        KVRLIBMAKEPALETTE(dc, vs.palette, convMode, vs.screenMode, dib[0], dib[1], &logPalette.log, &bmi.info);
    const BITMAPINFOHEADER& header = bmi.info.bmiHeader;
    bool eightBit = convMode == 8 && (vs.screenMode == 8 || vs.screenMode == 12);
    fuzzCheck(header.biWidth == (LONG)dib[0] && header.biHeight == (LONG)dib[1], "the header has the size");
    fuzzCheck(header.biBitCount == (eightBit ? 8 : 4), "the bit count follows the modes");
    fuzzCheck((convMode == 8) == (palette != HPALETTE()), "a palette exactly in 256-colour mode");
    BYTE* bits = (BYTE*)std::malloc(bitsSize(header));
    HBITMAP bitmap = CreateDIBitmap(dc, &bmi.info.bmiHeader, 0, nullptr, nullptr, 0);
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    UINT calls = KVRLIBGETCONVCALLS(dib[0], dib[1], convMode, vs.screenMode);
    DWORD state = 0;
    for (UINT i = 0; i < calls; i++)
        state = KVRLIBCONVDIB(dc, vram, &bmi.info, bits, vs.palette, dib[0], dib[1], vs.screenMode, convMode, i, state,
                              bitmap, palette);
    GlobalUnlock(vs.hVram);
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    std::free(bits);
}

FuzzCounts fuzzCounts() {
    return {W16GlobalLiveBlocks(),
            W16GdiLiveObjects(W16_OBJ_BITMAP),
            W16GdiLiveObjects(W16_OBJ_PALETTE),
            W16GdiLiveObjects(W16_OBJ_BRUSH),
            W16GdiLiveObjects(W16_OBJ_PEN),
            W16GdiLiveObjects(W16_OBJ_DC),
            W16GdiLiveObjects(W16_OBJ_REGION)};
}

void fuzzInputDone() {
    w16auto::clearMessageBoxes();
}

// At the end of the run the window and what it holds go, so that the leak
// check at exit sees only what an input left behind.
static void fuzzSessionEnd() {
    if (IsWindow(vs.hwndMain)) DestroyWindow(vs.hwndMain);
    stopViewer(FALSE);
    W16EndSession();
}

void fuzzSessionStart(int displayBits) {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("W16_WINDIR", fuzzScratchDir().c_str(), 1);
    setenv("W16_DISPLAY_BITS", std::to_string(displayBits).c_str(), 1);
    W16StartSession(W16_HOST_HEADLESS);
    w16auto::setMessageBoxAnswerer([](const w16auto::MessageBoxRecord& box) {
        return (box.type & MB_TYPEMASK) == MB_YESNO ? fuzzAnswerForcedLoad : IDOK;
    });
    // The viewer's start with the built-in settings: no file to read.
    HINSTANCE instance = W16CreateInstance(&kelvaroResources, KELVARO_MODULE_NAME);
    INT start = startViewer(instance, HINSTANCE(), "", [] {});
    fuzzCheck(start == VIEWER_STARTED && vs.buffersAllocated, "the main window starts");
    std::atexit(fuzzSessionEnd);
}

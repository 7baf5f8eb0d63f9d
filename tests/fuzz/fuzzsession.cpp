// The fuzz targets' shared session, scratch folder and checks.
#include "fuzzsession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"

// Runs one headless viewer session per process and gives the targets their scratch files, picture
// choice and checks. fuzzSessionStart has to run before a target touches the viewer's state or
// window; repeated calls do nothing. The message box answerer it installs reads
// fuzzAnswerForcedLoad at each box, so a target can change the answer between inputs. A failed
// fuzzCheck aborts the process, which is how a finding surfaces.
int fuzzAnswerForcedLoad = IDYES;

const std::string& fuzzScratchDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/kelvaro-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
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

FuzzCounts fuzzCounts() {
    return {W16GlobalLiveBlocks(),
            W16GdiLiveObjects(W16_OBJ_BITMAP),
            W16GdiLiveObjects(W16_OBJ_PALETTE),
            W16GdiLiveObjects(W16_OBJ_BRUSH),
            W16GdiLiveObjects(W16_OBJ_PEN),
            W16GdiLiveObjects(W16_OBJ_DC),
            W16GdiLiveObjects(W16_OBJ_REGION)};
}

// At the end of the run the window and what it holds go, so that the leak
// check at exit sees only what an input left behind.
static void fuzzSessionEnd() {
    if (IsWindow(vs.hwndMain)) DestroyWindow(vs.hwndMain);
    releaseViewerObjects();
    // A window class can be unregistered only once its windows are gone, hence after
    // DestroyWindow.
    UnregisterClass(vs.appName, vs.hInstance);
    W16EndSession();
}

void fuzzSessionStart() {
    static bool started = false;
    if (started) return;
    started = true;
    // Set before the session starts, so that a profile named without a path, such as FUZZ.INI,
    // resolves to the scratch folder.
    setenv("W16_WINDIR", fuzzScratchDir().c_str(), 1);
    W16StartSession(W16_HOST_HEADLESS);
    w16auto::setMessageBoxAnswerer([](const w16auto::MessageBoxRecord& box) {
        return (box.type & MB_TYPEMASK) == MB_YESNO ? fuzzAnswerForcedLoad : IDOK;
    });
    resetViewerState();
    lstrcpy(vs.appName, "KELVARO");
    vs.hInstance = W16CreateInstance(&kelvaroResources, "KELVARO");
    registerMainClass();
    vs.hwndMain = createMainWindow("");
    fuzzCheck(vs.hwndMain && vs.buffersAllocated, "the main window starts");
    // Exit handlers and static destructors run in reverse order, so the folder string, built
    // earlier, outlives fuzzSessionEnd.
    std::atexit(fuzzSessionEnd);
}

// One picture through the viewer's own code: loading, the conversion run and
// the BMP export, in a headless session with the viewer's main window.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kvrconv.h"
#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"
#include "w16/text/cp932.h"

static std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static std::string dirName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// As the save command names the file: everything from the last dot replaced
// (a dot at the very start does not count), or the extension appended.
static std::string withExtension(const std::string& name, const char* extension) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return name + extension;
    return name.substr(0, dot) + extension;
}

std::string outputPathFor(const Options& options, const std::string& picture) {
    if (!options.outputFile.empty()) return options.outputFile;
    const char* extension = options.format == OutputFormat::Png ? ".PNG" : ".BMP";
    std::string name = withExtension(baseName(picture), extension);
    return (options.outputDir.empty() ? dirName(picture) : options.outputDir) + "/" + name;
}

static std::string absolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// The viewer's file record for a host path: the platform parses it into a
// DOS path (C: is the host root) in CP932.
static bool parseHostPath(const std::string& path, OFSTRUCT* of, char* dosName, size_t size) {
    std::string absolute = absolutePath(path);
    char line[512];
    if (W16HostPathToDos(absolute.c_str(), line, sizeof line) != 0) return false;
    if (OpenFile(line, of, OF_PARSE) == HFILE_ERROR) return false;
    LPCSTR slash = findLastChar(of->szPathName, '\\');
    LPCSTR name = slash ? AnsiNext(slash) : of->szPathName;
    if (std::strlen(name) >= size) return false;
    std::strcpy(dosName, name);
    OemToAnsi(dosName, dosName);
    return true;
}

static std::string currentPicture;
static bool forceLoad = false;

// Messages the viewer would show in a message box go to standard error,
// one line each; the forced-load question is answered by --force.
static int answerMessageBox(const w16auto::MessageBoxRecord& box) {
    std::string text = cp932ToUtf8(box.text);
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s: %s\n", currentPicture.c_str(), text.c_str());
    if ((box.type & MB_TYPEMASK) == MB_YESNO) return forceLoad ? IDYES : IDNO;
    if ((box.type & MB_TYPEMASK) == MB_OKCANCEL) return IDCANCEL;
    return IDOK;
}

static void applyOptionsToState(const Options& options) {
    if (options.useSettings) readSettings();
    if (options.width) {
        vs.dibWidth = options.width;
        vs.dibHeight = options.height;
    }
    if (options.mode >= 0) vs.modeSetting = (INT)options.mode;
    vs.convMode = effectiveConvMode();
}

bool startConverter(const Options& options) {
    if (W16StartSession(W16_HOST_HEADLESS) != 0) return false;
    resetViewerState();
    lstrcpy(vs.appName, "KELVARO");
    vs.hInstance = W16CreateInstance(&kelvaroResources, "KELVARO");
    forceLoad = options.force;
    w16auto::setMessageBoxAnswerer(answerMessageBox);
    if (registerMainClass() != 0) return false;
    // The window reads the conversion mode at creation; the options decide it after.
    vs.hwndMain = CreateWindow(vs.appName, "Kelvaro", WS_OVERLAPPEDWINDOW | WS_HSCROLL |
                               WS_VSCROLL | WS_CLIPCHILDREN, 0, 0, 640, 480, 0, 0,
                               vs.hInstance, (void*)"");
    if (!vs.hwndMain) return false;
    applyOptionsToState(options);
    return true;
}

void stopConverter() {
    if (vs.hwndMain) DestroyWindow(vs.hwndMain);
    if (vs.buffersAllocated) {
        GlobalFree(vs.hVram);
        GlobalFree(vs.hBrushBits);
    }
    if (vs.pictureLoaded) {
        DeleteObject(vs.hBitmap);
        GlobalFree(vs.hDibBits);
    }
    if (vs.hPalette) DeleteObject(vs.hPalette);
    UnregisterClass(vs.appName, vs.hInstance);
    W16EndSession();
}

static bool writeOutput(const Options& options, const std::string& output) {
    if (options.format == OutputFormat::Png) return writeShownPng(output) == 0;
    if (!parseHostPath(output, &vs.bmpOf, vs.bmpName, sizeof vs.bmpName)) return false;
    return writeBmpFile(vs.bmpName, &vs.bmpOf) == 0;
}

bool convertPicture(const Options& options, const std::string& picture) {
    currentPicture = picture;
    if (!parseHostPath(picture, &vs.pictureOf, vs.pictureName, sizeof vs.pictureName)) {
        std::fprintf(stderr, "%s: the path is too long for the viewer\n", picture.c_str());
        return false;
    }
    if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) != 0) return false;
    if (runConversion(vs.hwndMain, vs.pictureName) != 0 || !vs.pictureLoaded) return false;
    std::string output = outputPathFor(options, picture);
    if (!writeOutput(options, output)) {
        std::fprintf(stderr, "%s: cannot write %s\n", picture.c_str(), output.c_str());
        return false;
    }
    return true;
}

// One picture through the viewer's own code: loading, the conversion run and
// the BMP export, in a headless session holding the viewer's main window.
#include <libdeflate.h>

#include <cstdlib>

#include <unistd.h>

#include "kvrconv.h"
#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"
#include "w16/text/cp932.h"

static std::string currentPicture;
static bool forceLoad = false;

// Messages the viewer would show in a message box go to standard error, one
// line each (a line end in a name they quote is shown escaped); the
// forced-load question is answered by --force and says so.
static int answerMessageBox(const w16auto::MessageBoxRecord& box) {
    std::string text = cp932ToUtf8(box.text);
    int answer = IDOK;
    if ((box.type & MB_TYPEMASK) == MB_YESNO) {
        answer = forceLoad ? IDYES : IDNO;
        text += forceLoad ? " [Yes: --force]" : " [No: --force loads it]";
    } else if ((box.type & MB_TYPEMASK) == MB_OKCANCEL) {
        answer = IDCANCEL;
    }
    reportLine(currentPicture, text);
    return answer;
}

static WNDPROCFN viewerProcedure = nullptr;

// Nobody looks at the window: painting only validates it, so handing a new
// bitmap over costs no drawing, of the picture or of the menu bar. The
// pictures written come from the DIB bits and are the same either way.
static LRESULT quietProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCPAINT: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return CallWindowProc(viewerProcedure, hwnd, message, wParam, lParam);
    }
}

static const Options* startOptions = nullptr;

// In place of the viewer's reading of its settings: the settings (when
// asked for) and the options on top, before the main window's creation picks
// the effective conversion mode.
static void applyOptionsToState() {
    const Options& options = *startOptions;
    if (options.useSettings) readSettings();
    if (options.width) {
        vs.dibWidth = options.width;
        vs.dibHeight = options.height;
    }
    if (options.mode >= 0) vs.modeSetting = (INT)options.mode;
}

// The viewer's own start, without a message loop; its start-up failures are
// not shown, the caller reports that the session could not start.
bool startConverter(const Options& options) {
    if (W16StartSession(W16_HOST_HEADLESS) != 0) return false;
    // The PNG writer's compressor is loaded on its first call: made here, in
    // the process the workers fork from, they share it instead of each
    // loading it again.
    if (options.format == OutputFormat::Png && !options.trueColour) libdeflate_crc32(0, nullptr, 0);
    forceLoad = options.force;
    w16auto::setMessageBoxAnswerer(answerMessageBox);
    w16auto::leaveFramesUnpainted(true);
    startOptions = &options;
    HINSTANCE instance = W16CreateInstance(&kelvaroResources, KELVARO_MODULE_NAME);
    INT started = startViewer(instance, HINSTANCE(), "", applyOptionsToState);
    startOptions = nullptr;
    if (started != VIEWER_STARTED) return false;
    viewerProcedure = W16SetWindowProc(vs.hwndMain, quietProcedure);
    keepRunSize(vs.dibWidth, vs.dibHeight);
    return true;
}

// What the viewer does at its end, but for writing the settings.
void stopConverter() {
    if (vs.hwndMain) DestroyWindow(vs.hwndMain);
    stopViewer(FALSE);
    w16auto::setMessageBoxAnswerer({});
    W16EndSession();
    resetViewerState();
}

// A picture named from the working folder, which nothing of a run changes:
// the folder is asked for once, not once a picture.
static std::string absolutePicture(const std::string& picture) {
    static std::string folder;
    if (picture.empty() || picture[0] == '/') return picture;
    if (folder.empty()) {
        char* cwd = getcwd(nullptr, 0);
        folder = std::string(cwd ? cwd : "") + "/";
        free(cwd);
    }
    return folder + picture;
}

// The viewer's file record for a picture, as its command line makes it from
// the DOS path (C: is the host root).
static bool openPictureRecord(const std::string& picture) {
    char dos[OFS_MAXPATHNAME];
    if (W16HostPathToDos(absolutePicture(picture).c_str(), dos, sizeof dos) != 0) return false;
    return parseCommandLine(dos) != FALSE;
}

static bool convertLoaded() {
    bool converted = runConversion(vs.hwndMain, vs.pictureName) == 0 && vs.pictureLoaded;
    // The run shows the window at its end; hidden, the next run's device
    // contexts cover nothing that would have to be presented.
    ShowWindow(vs.hwndMain, SW_HIDE);
    return converted;
}

bool convertPicture(const Options& options, const std::string& picture) {
    currentPicture = picture;
    if (!openPictureRecord(picture)) {
        reportLine(picture, "not read: its DOS path would be longer than 127 bytes");
        return false;
    }
    OutputTarget target;
    if (!resolveOutput(options, picture, target)) {
        reportLine(picture, "not converted: the DOS path of its output would be longer than 127 bytes");
        return false;
    }
    if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) != 0) return false;
    if (options.trueColour) return writeTrueColour(options, picture, target);
    sizeForAspect(options, vs.dibWidth, vs.dibHeight);
    if (!convertLoaded()) return false;
    return writeOutput(options, picture, target);
}

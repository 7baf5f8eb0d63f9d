// The fuzz targets' shared session and scratch folder.
#include "fuzzsession.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "viewer.h"
#include "w16/automation.h"
#include "w16/session.h"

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
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

void fuzzSessionStart() {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("W16_WINDIR", fuzzScratchDir().c_str(), 1);
    W16StartSession(W16_HOST_HEADLESS);
    // A forced load is always accepted so the conversion sees every input.
    w16auto::setMessageBoxAnswerer([](const w16auto::MessageBoxRecord& box) {
        return (box.type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    });
    resetViewerState();
    lstrcpy(vs.appName, "KELVARO");
    vs.hInstance = W16CreateInstance(&kelvaroResources, "KELVARO");
    registerMainClass();
    vs.hwndMain = CreateWindow(vs.appName, "Kelvaro", WS_OVERLAPPEDWINDOW | WS_HSCROLL |
                               WS_VSCROLL | WS_CLIPCHILDREN, 0, 0, 640, 480, 0, 0,
                               vs.hInstance, (void*)"");
}

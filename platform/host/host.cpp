// The session's current host, and loading the SDL host's module.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"

static Host* currentHost = nullptr;

Host* hostCurrent() {
    return currentHost;
}

void hostSet(Host* host) {
    currentHost = host;
}

#ifndef W16_HAVE_SDL
Host* hostLoadSdl(char* error, size_t errorSize) {
    if (error && errorSize) snprintf(error, errorSize, "this build has no display support (built without SDL2)");
    return nullptr;
}
#else
static std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Beside the file that holds this code: libw16.so, installed or in the build
// tree. A program that links the layer's objects itself (the tests of its
// internals) finds the module where its run path finds libraries.
static std::string modulePath() {
    Dl_info info = {};
    std::string beside = ".";
    char real[PATH_MAX];
    if (dladdr((void*)&hostLoadSdl, &info) && info.dli_fname && realpath(info.dli_fname, real)) beside = folderOf(real);
    beside += "/" W16_HOST_SDL_MODULE;
    if (access(beside.c_str(), F_OK) == 0) return beside;
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return beside;
    std::string fromProgram =
        folderOf(std::string(self, (size_t)length)) + "/" W16_LIBDIR_FROM_BIN "/" W16_HOST_SDL_MODULE;
    return access(fromProgram.c_str(), F_OK) == 0 ? fromProgram : beside;
}

// The module stays loaded once opened: SDL and Xlib keep state (atexit
// handlers, threads) that must not be unmapped under them. Bound lazily, as
// linked libraries are: binding all of SDL's and Xlib's calls up front costs
// the viewer's start a millisecond or two.
Host* hostLoadSdl(char* error, size_t errorSize) {
    static Host* (*factory)(char*, size_t) = nullptr;
    if (!factory) {
        std::string path = modulePath();
        void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (module) factory = (Host * (*)(char*, size_t)) dlsym(module, W16_HOST_SDL_FACTORY);
        if (!factory) {
            const char* why = dlerror();  // names the file, and why
            if (error && errorSize)
                snprintf(error, errorSize, "cannot load the display host (%s)", why ? why : path.c_str());
            return nullptr;
        }
    }
    return factory(error, errorSize);
}
#endif

// A per-user folder where libX11 keeps the Compose tables it compiles, so
// that a start maps the table instead of parsing the locale's Compose file.
#pragma once

#include <string>

// What decides whether the folder is offered, read from the environment.
struct ComposeCacheFacts {
    const char* xcomposecache = nullptr;  // the user's own choice, left as it is
    const char* xcomposefile = nullptr;   // a Compose file of the user's own
    const char* xdgCacheHome = nullptr;
    const char* home = nullptr;
    const char* systemCache = nullptr;  // libX11's shared cache folder
    bool privileged = false;            // root or set-id: libX11 keeps no cache then
};

// The facts of this process.
ComposeCacheFacts composeCacheFacts();
// The folder to offer libX11, or "" when its Compose handling is to be left
// as it is: the user chose a cache or a Compose file, a cache libX11 already
// uses is there, or there is nowhere to put one.
std::string composeCacheFolder(const ComposeCacheFacts& facts);
// Makes `path` and its missing parents with mode 0700; true when it is then
// a folder of this user that nobody else may write, as libX11 requires.
bool makePrivateFolder(const std::string& path);
// Points XCOMPOSECACHE at the folder when there is one, quietly doing nothing
// otherwise. Called before SDL opens the display (and its input method).
void useComposeCache();

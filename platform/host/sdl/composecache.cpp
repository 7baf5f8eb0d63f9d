// The Compose cache folder offered to libX11: $XDG_CACHE_HOME/kelvaro/compose
// (~/.cache/kelvaro/compose by default). Parsing the UTF-8 locale's Compose
// file is most of what SDL's start costs; a cached table is mapped instead.
#include "host/sdl/composecache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#define SYSTEM_COMPOSE_CACHE "/var/cache/libx11/compose"
#define CACHE_SUBFOLDER "/kelvaro/compose"

static bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}

static bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

ComposeCacheFacts composeCacheFacts() {
    ComposeCacheFacts facts;
    facts.xcomposecache = getenv("XCOMPOSECACHE");
    facts.xcomposefile = getenv("XCOMPOSEFILE");
    facts.xdgCacheHome = getenv("XDG_CACHE_HOME");
    facts.home = getenv("HOME");
    facts.systemCache = SYSTEM_COMPOSE_CACHE;
    facts.privileged = geteuid() == 0 || getuid() != geteuid() || getgid() != getegid();
    return facts;
}

// libX11 would use these without being told; a folder of ours would hide them.
static bool libX11HasItsOwn(const ComposeCacheFacts& facts, const std::string& home) {
    if (facts.systemCache && isFolder(facts.systemCache)) return true;
    return !home.empty() && isFolder(home + "/.compose-cache");
}

// A table built from the user's own Compose file is left uncached: libX11
// checks the age of that file alone, not of the files it includes.
static bool userComposes(const ComposeCacheFacts& facts, const std::string& home) {
    return facts.xcomposefile || (!home.empty() && isFile(home + "/.XCompose"));
}

std::string composeCacheFolder(const ComposeCacheFacts& facts) {
    if (facts.xcomposecache || facts.privileged) return "";
    std::string home = isAbsolute(facts.home) ? facts.home : "";
    if (userComposes(facts, home) || libX11HasItsOwn(facts, home)) return "";
    // The XDG conventions ignore a relative XDG_CACHE_HOME.
    if (isAbsolute(facts.xdgCacheHome)) return std::string(facts.xdgCacheHome) + CACHE_SUBFOLDER;
    return home.empty() ? "" : home + "/.cache" CACHE_SUBFOLDER;
}

static bool isPrivateFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isPrivateFolder(path);
}

void useComposeCache() {
    std::string folder = composeCacheFolder(composeCacheFacts());
    if (!folder.empty() && makePrivateFolder(folder)) setenv("XCOMPOSECACHE", folder.c_str(), 0);
}

// Temporary directories for the file tests, mapped to DOS drives.
#include "testdir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "w16/kernel.h"

TempDir::TempDir() {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/w16-kernel-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs the string's own writable buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    // ADD_FAILURE does not stop the test, and an empty path would make host() point into the root
    // folder.
    path_ = made ? made : "/nonexistent";
}

static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700);
    return remove(path);
}

TempDir::~TempDir() {
    // FTW_DEPTH visits contents before their folder, which must be empty to be removed; FTW_PHYS
    // keeps the walk from following symbolic links.
    nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void TempDir::write(const std::string& relative, const std::string& contents) const {
    std::ofstream f(host(relative), std::ios::binary);
    f << contents;
}

// A file that cannot be opened reads as an empty string; use exists() to tell the two apart.
std::string TempDir::read(const std::string& relative) const {
    std::ifstream f(host(relative), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool TempDir::exists(const std::string& relative) const {
    struct stat st;
    return lstat(host(relative).c_str(), &st) == 0;
}

void TempDir::mkdir(const std::string& relative) const {
    ::mkdir(host(relative).c_str(), 0777);
}

// Two of these must not overlap, since the first one destroyed unsets the variable for both.
DriveMap::DriveMap(const std::string& drives, int current) {
    setenv("W16_DRIVES", drives.c_str(), 1);
    W16ReloadDrives();
    EXPECT_EQ(dosSetDrive((INT)current), 0);
}

DriveMap::~DriveMap() {
    unsetenv("W16_DRIVES");
    W16ReloadDrives();
}

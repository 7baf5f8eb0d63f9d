// What the file functions ask of the host: moves answered from the handle's
// own position, one read for the end, write opens that check no permission apart, commits that look
// at no file they have just made and unnamed files linked by descriptor. The
// C library's calls are counted here, before the platform's reach them.
#include <cerrno>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testdir.h"
#include "w16/kernel.h"

namespace {
std::string countedPrefix = "/nowhere/";  // paths counted: the test folder's entries
int seeks = 0, reads = 0, writeChecks = 0, fileLooks = 0, procLinks = 0, descriptorLinks = 0;
bool descriptorLinksRefused = false;  // as a host that links no descriptor would

void countLook(const char* path) {
    if (path && strncmp(path, countedPrefix.c_str(), countedPrefix.size()) == 0) ++fileLooks;
}

// The C library's own function of that name.
template <typename Function>
Function next(const char* name) {
    return (Function)dlsym(RTLD_NEXT, name);
}

using StatCall = int (*)(const char*, struct stat*);
}  // namespace

extern "C" off_t lseek(int fd, off_t offset, int whence) noexcept {
    static auto real = next<off_t (*)(int, off_t, int)>("lseek");
    ++seeks;
    return real(fd, offset, whence);
}

extern "C" off64_t lseek64(int fd, off64_t offset, int whence) noexcept {
    return lseek(fd, (off_t)offset, whence);
}

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    ++reads;
    return real(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void* buffer, size_t count, off_t at) {
    static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    ++reads;
    return real(fd, buffer, count, at);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t at) {
    return pread(fd, buffer, count, (off_t)at);
}

extern "C" int access(const char* path, int mode) noexcept {
    static auto real = next<int (*)(const char*, int)>("access");
    if (mode == W_OK) ++writeChecks;
    return real(path, mode);
}

extern "C" int stat(const char* path, struct stat* st) noexcept {
    static auto real = next<StatCall>("stat");
    return countLook(path), real(path, st);
}

extern "C" int lstat(const char* path, struct stat* st) noexcept {
    static auto real = next<StatCall>("lstat");
    return countLook(path), real(path, st);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    static auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (flags & AT_EMPTY_PATH) {
        ++descriptorLinks;
        if (descriptorLinksRefused) {
            errno = ENOENT;
            return -1;
        }
    } else if (strncmp(from, "/proc/", 6) == 0) {
        ++procLinks;
    }
    return real(fromFolder, from, toFolder, to, flags);
}

namespace {

// D: is a temporary folder, the current directory its root.
class HostCalls : public testing::Test {
protected:
    HostCalls() : drives_("D=" + d_.path(), 4) {}
    ~HostCalls() override { countedPrefix = "/nowhere/"; }
    // Writes `contents` through a replacement of D:\OUT.BMP; the commit's
    // result, with the looks at the folder's entries that the commit took.
    int save(const std::string& contents, int* looks = nullptr) {
        HFILE file = W16CreateReplacement("D:\\OUT.BMP");
        if (file == HFILE_ERROR || _lwrite(file, contents.data(), (UINT)contents.size()) != contents.size()) return -2;
        countedPrefix = d_.path() + "/";
        fileLooks = 0;
        int result = W16CommitReplacement(file);
        countedPrefix = "/nowhere/";
        if (looks) *looks = fileLooks;
        return result;
    }
    TempDir d_;
    DriveMap drives_;
};

std::string readFrom(HFILE file, UINT count) {
    std::string s(count, '\0');
    UINT got = _lread(file, s.data(), count);
    s.resize(got == HFILE_READ_ERROR ? 0 : got);
    return s;
}

// Reading a file's length by seeking to its end and back, as the loader does,
// and reading from any position, is done from the handle's own position; the
// end is the file's as it is now, whoever wrote to it.
TEST_F(HostCalls, MovesAskTheHostForNoSeek) {
    d_.write("PIC.SC5", "0123456789");
    HFILE file = _lopen("D:\\PIC.SC5", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    seeks = 0;
    EXPECT_EQ(_llseek(file, 0, 1), 0);
    EXPECT_EQ(_llseek(file, 0, 2), 10);
    EXPECT_EQ(_llseek(file, 4, 0), 4);
    EXPECT_EQ(readFrom(file, 3), "456");
    EXPECT_EQ(_llseek(file, 0, 1), 7);
    EXPECT_EQ(_llseek(file, -2, 2), 8);
    EXPECT_EQ(readFrom(file, 5), "89");
    EXPECT_EQ(readFrom(file, 5), "") << "at the end";
    int other = open(d_.host("PIC.SC5").c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(write(other, "ab", 2), 2);
    close(other);
    EXPECT_EQ(readFrom(file, 5), "ab") << "another writer's bytes are read";
    EXPECT_EQ(_llseek(file, -1, 2), 11);
    EXPECT_EQ(_llseek(file, -12, 1), -1) << "before the start";
    EXPECT_EQ(readFrom(file, 5), "b") << "a failed move leaves the position";
    EXPECT_EQ(_lclose(file), 0);
    // Writing past the end leaves a gap of zeros; a zero count cuts the file
    // at the position.
    file = _lcreat("D:\\NEW.BIN", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_EQ(_llseek(file, 2, 1), 5);
    EXPECT_EQ(_lwrite(file, "z", 1), 1u);
    EXPECT_EQ(d_.read("NEW.BIN"), std::string("abc\0\0z", 6));
    EXPECT_EQ(_llseek(file, 4, 0), 4);
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    EXPECT_EQ(_llseek(file, 0, 2), 4);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(d_.read("NEW.BIN"), std::string("abc\0", 4));
    EXPECT_EQ(seeks, 0);
}

// A read that comes up short has met the end: it is not asked again.
TEST_F(HostCalls, AReadMeetsTheEndOnce) {
    d_.write("PIC.SC5", "0123456789");
    HFILE file = _lopen("D:\\PIC.SC5", OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    reads = 0;
    EXPECT_EQ(readFrom(file, 7), "0123456");
    EXPECT_EQ(readFrom(file, 100), "789");
    EXPECT_EQ(readFrom(file, 100), "");
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(_lclose(file), 0);
}

// Two handles on one file each keep their own position.
TEST_F(HostCalls, EachHandleHasItsOwnPosition) {
    d_.write("PIC.SC5", "0123456789");
    HFILE first = _lopen("D:\\PIC.SC5", OF_READ), second = _lopen("D:\\PIC.SC5", OF_READWRITE);
    ASSERT_NE(first, HFILE_ERROR);
    ASSERT_NE(second, HFILE_ERROR);
    EXPECT_EQ(readFrom(first, 3), "012");
    EXPECT_EQ(_llseek(second, 6, 0), 6);
    EXPECT_EQ(_lwrite(second, "xy", 2), 2u);
    EXPECT_EQ(readFrom(first, 5), "345xy");
    EXPECT_EQ(readFrom(second, 5), "89");
    EXPECT_EQ(_lclose(first), 0);
    EXPECT_EQ(_lclose(second), 0);
}

// Opening a file for writing is its own permission check: no separate one.
TEST_F(HostCalls, OpeningForWritingChecksNoPermissionApart) {
    d_.write("OLD.BMP", "old");
    writeChecks = 0;
    OFSTRUCT of;
    HFILE files[] = {OpenFile("D:\\OLD.BMP", &of, OF_WRITE), OpenFile("D:\\OLD.BMP", &of, OF_REOPEN | OF_READWRITE),
                     _lopen("D:\\OLD.BMP", OF_WRITE), _lcreat("D:\\OLD.BMP", 0)};
    for (HFILE file : files) {
        EXPECT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lclose(file), 0);
    }
    EXPECT_EQ(OpenFile("D:\\OLD.BMP", &of, OF_REOPEN | OF_EXIST | OF_WRITE), 1);
    EXPECT_EQ(writeChecks, 0);
}

// A commit knows what it has just made: the folder's name index takes the
// replaced name and drops nothing, with no look at either file.
TEST_F(HostCalls, ACommitLooksAtNoFileItHasJustMade) {
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("D:\\out.bmp", &of, OF_PARSE), 0);  // the folder is indexed now
    for (const char* contents : {"new", "replaced"}) {
        SCOPED_TRACE(contents);
        int looks = -1;
        EXPECT_EQ(save(contents, &looks), 0);
        EXPECT_EQ(looks, 0);
        EXPECT_EQ(d_.read("OUT.BMP"), contents);
        EXPECT_EQ(OpenFile("D:\\out.bmp", &of, OF_PARSE), 0);
        EXPECT_STREQ(of.szPathName, "D:\\OUT.BMP");
    }
}

// Where the host links a file by its descriptor, no name in /proc is walked;
// a host that refuses is asked once, and /proc serves from then on.
TEST_F(HostCalls, UnnamedFilesAreLinkedByDescriptor) {
    int probe = open(d_.path().c_str(), O_TMPFILE | O_RDWR, 0666);
    bool linkable = probe >= 0 && linkat(probe, "", AT_FDCWD, d_.host("PROBE").c_str(), AT_EMPTY_PATH) == 0;
    if (probe >= 0) close(probe);
    unlink(d_.host("PROBE").c_str());
    if (!linkable) GTEST_SKIP() << "this host links no descriptor";
    procLinks = descriptorLinks = 0;
    EXPECT_EQ(save("one"), 0);
    EXPECT_EQ(save("two"), 0);
    EXPECT_EQ(procLinks, 0);
    EXPECT_EQ(descriptorLinks, 2);
    descriptorLinksRefused = true;
    EXPECT_EQ(save("three"), 0);
    EXPECT_EQ(save("four"), 0);
    descriptorLinksRefused = false;
    EXPECT_EQ(d_.read("OUT.BMP"), "four");
    EXPECT_EQ(procLinks, 2);
    EXPECT_EQ(descriptorLinks, 3);
}

}  // namespace

// Saving a file whole through W16CreateReplacement: what a replaced file
// keeps (links, mode, owner), when the data is synced, and what a failed save
// leaves (the old file, nothing else).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testdir.h"
#include "w16/faults.h"
#include "w16/kernel.h"

namespace {

// Writes `contents` through a replacement of D:\OUT.BMP; the commit's result.
int save(const std::string& contents) {
    HFILE file = W16CreateReplacement("D:\\OUT.BMP");
    if (file == HFILE_ERROR) return -2;
    if (_lwrite(file, contents.data(), (UINT)contents.size()) != contents.size()) {
        W16DiscardReplacement(file);
        return -3;
    }
    return W16CommitReplacement(file);
}

std::vector<std::string> names(const TempDir& d) {
    std::vector<std::string> found;
    DIR* dir = opendir(d.path().c_str());
    while (struct dirent* e = dir ? readdir(dir) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") found.push_back(e->d_name);
    if (dir) closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

struct stat statOf(const TempDir& d, const std::string& relative) {
    struct stat st = {};
    EXPECT_EQ(stat(d.host(relative).c_str(), &st), 0) << relative;
    return st;
}

unsigned newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// D: is a fresh temporary directory for each case; OUT.BMP in it is saved.
class KernelReplace : public testing::Test {
protected:
    ~KernelReplace() override { W16FaultsReset(); }
};

struct KeepCase {
    const char* name;
    void (*prepare)(const TempDir& d);  // makes OUT.BMP as the user had it
    const char* holder;                 // the file that gets the new contents
    std::vector<std::string> names;     // the folder afterwards
    unsigned mode;
};

void plainFile(const TempDir& d) {
    d.write("OUT.BMP", "old contents");
    chmod(d.host("OUT.BMP").c_str(), 0644);
}
void privateFile(const TempDir& d) {
    d.write("OUT.BMP", "old contents");
    chmod(d.host("OUT.BMP").c_str(), 0600);
}
void linkedFile(const TempDir& d) {
    d.mkdir("real");
    d.write("real/FILE.BMP", "old contents");
    chmod(d.host("real/FILE.BMP").c_str(), 0640);
    symlink("real/LINK.BMP", d.host("OUT.BMP").c_str());
    symlink("FILE.BMP", d.host("real/LINK.BMP").c_str());  // a chain, relative links
}
void danglingLink(const TempDir& d) {
    d.mkdir("real");
    symlink("real/NEW.BMP", d.host("OUT.BMP").c_str());
}
void hardLinkedFile(const TempDir& d) {
    privateFile(d);
    link(d.host("OUT.BMP").c_str(), d.host("ALIAS.BMP").c_str());
}
void noNewFileInFolder(const TempDir& d) {
    privateFile(d);
    W16FaultFailCalls(W16_FAULT_NEWFILE, 1, -1);
}
// As noNewFileInFolder for a user other than root (root may write anywhere).
void readOnlyFolder(const TempDir& d) {
    privateFile(d);
    chmod(d.path().c_str(), 0555);
}

// The new contents land in the file the user means, with its mode, and
// the folder holds nothing it did not hold before.
TEST_F(KernelReplace, ReplacedFileKeepsWhatTheUserHad) {
    const KeepCase cases[] = {
        {"plain", plainFile, "OUT.BMP", {"OUT.BMP"}, 0644},
        {"private", privateFile, "OUT.BMP", {"OUT.BMP"}, 0600},
        {"symbolic link", linkedFile, "real/FILE.BMP", {"OUT.BMP", "real"}, 0640},
        {"dangling link", danglingLink, "real/NEW.BMP", {"OUT.BMP", "real"}, newFileMode()},
        {"hard link", hardLinkedFile, "ALIAS.BMP", {"ALIAS.BMP", "OUT.BMP"}, 0600},
        {"folder takes no new file", noNewFileInFolder, "OUT.BMP", {"OUT.BMP"}, 0600},
        {"read-only folder", readOnlyFolder, "OUT.BMP", {"OUT.BMP"}, 0600},
    };
    for (bool named : {false, true}) {
        for (const KeepCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (named ? ", a named temporary file" : ""));
            TempDir d;
            DriveMap drive("D=" + d.path(), 4);
            c.prepare(d);
            if (named) W16FaultFailCalls(W16_FAULT_UNNAMED, 1, -1);
            EXPECT_EQ(save("new"), 0);
            W16FaultsReset();
            chmod(d.path().c_str(), 0755);
            EXPECT_EQ(d.read(c.holder), "new");
            EXPECT_EQ(names(d), c.names);
            EXPECT_EQ(statOf(d, c.holder).st_mode & 07777, c.mode);
            bool linked = std::string(c.holder).compare(0, 5, "real/") == 0;
            struct stat link;
            EXPECT_EQ(lstat(d.host("OUT.BMP").c_str(), &link), 0);
            EXPECT_EQ(S_ISLNK(link.st_mode), linked) << "a link stays a link";
            if (std::string(c.holder) == "ALIAS.BMP") {
                EXPECT_EQ(statOf(d, "OUT.BMP").st_ino, statOf(d, "ALIAS.BMP").st_ino) << "one file, two names";
            }
        }
    }
}

// Owner and group stay where this process may give them (root may).
TEST_F(KernelReplace, ReplacedFileKeepsOwnerAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempDir d;
    DriveMap drive("D=" + d.path(), 4);
    privateFile(d);
    ASSERT_EQ(chown(d.host("OUT.BMP").c_str(), 1234, 5678), 0);
    EXPECT_EQ(save("new"), 0);
    EXPECT_EQ(statOf(d, "OUT.BMP").st_uid, 1234u);
    EXPECT_EQ(statOf(d, "OUT.BMP").st_gid, 5678u);
    EXPECT_EQ(statOf(d, "OUT.BMP").st_mode & 07777, 0600u);
}

struct FailCase {
    const char* name;
    void (*prepare)(const TempDir& d);
    int result;  // of save(): -1 the commit, -2 the creation, -3 a write
    int error;   // errno
};

void fullDisk(const TempDir& d) {
    plainFile(d);
    W16FaultDiskFull(1);
}
void syncFails(const TempDir& d) {
    plainFile(d);
    W16FaultFailCalls(W16_FAULT_FSYNC, 1, -1);
}
void closeFails(const TempDir& d) {
    plainFile(d);
    W16FaultFailCalls(W16_FAULT_LCLOSE, 1, -1);
}
void readOnlyFile(const TempDir& d) {
    d.write("OUT.BMP", "old contents");
    chmod(d.host("OUT.BMP").c_str(), 0444);
}
void folderInTheWay(const TempDir& d) {
    d.mkdir("OUT.BMP");
}
void fifoInTheWay(const TempDir& d) {
    mkfifo(d.host("OUT.BMP").c_str(), 0644);
}

// A failed save leaves what was there as it was, and nothing of its own.
TEST_F(KernelReplace, FailedSaveLeavesTheOldFile) {
    const FailCase cases[] = {
        {"full disk", fullDisk, -3, ENOSPC},
        {"sync fails", syncFails, -1, EIO},
        {"close fails", closeFails, -1, EIO},
        {"read-only file", readOnlyFile, -2, EACCES},
        {"folder in the way", folderInTheWay, -2, EISDIR},
        {"FIFO in the way", fifoInTheWay, -2, EINVAL},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        DriveMap drive("D=" + d.path(), 4);
        c.prepare(d);
        struct stat before;
        ASSERT_EQ(lstat(d.host("OUT.BMP").c_str(), &before), 0);
        std::string old = S_ISREG(before.st_mode) ? d.read("OUT.BMP") : "";
        errno = 0;
        EXPECT_EQ(save("new contents"), c.result);
        EXPECT_EQ(errno, c.error);
        W16FaultsReset();
        struct stat after;
        ASSERT_EQ(lstat(d.host("OUT.BMP").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        if (S_ISREG(after.st_mode)) {
            EXPECT_EQ(d.read("OUT.BMP"), old);
        }
        EXPECT_EQ(names(d), std::vector<std::string>{"OUT.BMP"});
    }
}

// A save that an interrupted program leaves is removed by its signal handler
// (through W16RemovePartialFiles), also where the temporary file has a name.
TEST_F(KernelReplace, InterruptedSaveLeavesNothing) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "a named temporary file" : "a file without a name");
        TempDir d;
        DriveMap drive("D=" + d.path(), 4);
        plainFile(d);
        if (named) W16FaultFailCalls(W16_FAULT_UNNAMED, 1, -1);
        HFILE file = W16CreateReplacement("D:\\OUT.BMP");
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lwrite(file, "partial", 7), 7u);
        EXPECT_EQ(names(d).size(), named ? 2u : 1u);
        W16RemovePartialFiles();
        EXPECT_EQ(names(d), std::vector<std::string>{"OUT.BMP"});
        EXPECT_EQ(d.read("OUT.BMP"), "old contents");
        W16DiscardReplacement(file);
        W16FaultsReset();
    }
}

// Small writes to a replacement wait in memory and reach the file as one;
// reading, moving and larger writes see every byte before them, in order.
TEST_F(KernelReplace, HeldWritesReachTheFileInOrder) {
    TempDir d;
    DriveMap drive("D=" + d.path(), 4);
    HFILE file = W16CreateReplacement("D:\\OUT.BMP");
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "ab", 2), 2u);
    EXPECT_EQ(_lwrite(file, "cd", 2), 2u);
    EXPECT_EQ(_llseek(file, 1, 0), 1);
    char read[4] = {};
    EXPECT_EQ(_lread(file, read, 3), 3u);
    EXPECT_STREQ(read, "bcd");
    EXPECT_EQ(_lwrite(file, "ef", 2), 2u);
    std::string piece(60000, 'x'), pieces;  // more in all than the writes held
    for (char c : std::string("vwxyz")) {
        piece.back() = c;
        EXPECT_EQ(_lwrite(file, piece.data(), (UINT)piece.size()), piece.size());
        pieces += piece;
    }
    EXPECT_EQ(_lwrite(file, "gh", 2), 2u);
    EXPECT_EQ(W16CommitReplacement(file), 0);
    EXPECT_EQ(d.read("OUT.BMP"), "abcdef" + pieces + "gh");
}

// The data is synced before it replaces a file, so a crash leaves the old
// file or the new one; a new file is not, so a batch of new files pays nothing.
TEST_F(KernelReplace, SyncsOnlyWhatReplacesAFile) {
    TempDir d;
    DriveMap drive("D=" + d.path(), 4);
    W16FaultFailCalls(W16_FAULT_FSYNC, 0, 0);  // counts only
    EXPECT_EQ(save("first"), 0);
    EXPECT_EQ(W16FaultCalls(W16_FAULT_FSYNC), 0) << "a new file";
    EXPECT_EQ(save("second"), 0);
    EXPECT_EQ(W16FaultCalls(W16_FAULT_FSYNC), 1) << "a replaced file";
    EXPECT_EQ(d.read("OUT.BMP"), "second");
}

// A target whose DOS path fills the record is saved: the temporary file is
// the host's, with no DOS name that would have to fit too.
TEST_F(KernelReplace, TargetThatFillsTheRecord) {
    TempDir d;
    DriveMap drive("D=" + d.path(), 4);
    std::string folder(127 - 3 - 8, 'd');  // "D:\" + folder + "\OUT.BMP"
    d.mkdir(folder);
    HFILE file = W16CreateReplacement(("D:\\" + folder + "\\OUT.BMP").c_str());
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "x", 1), 1u);
    EXPECT_EQ(W16CommitReplacement(file), 0);
    EXPECT_EQ(d.read(folder + "/OUT.BMP"), "x");
    EXPECT_EQ(W16CreateReplacement(("D:\\" + folder + "\\OUT.BMPX").c_str()), HFILE_ERROR) << "128 bytes";
}

}  // namespace

// The case-insensitive lookup's per-folder index: right after changes by the
// platform and by other processes, and reading a folder once, not per lookup.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testdir.h"
#include "w16/kernel.h"

// Every folder this process opens for reading, counted by path: the test
// program's own opendir comes before the C library's.
static std::map<std::string, int> folderReads;

extern "C" DIR* opendir(const char* name) {
    static auto real = (DIR * (*)(const char*)) dlsym(RTLD_NEXT, "opendir");
    ++folderReads[name];
    return real(name);
}

// stat() and lstat() calls on paths under `lookPrefix`.
static std::string lookPrefix = "/nowhere/";
static int looks = 0;

static void countLook(const char* path) {
    if (path && strncmp(path, lookPrefix.c_str(), lookPrefix.size()) == 0) ++looks;
}

extern "C" int stat(const char* path, struct stat* st) noexcept {
    static auto real = (int (*)(const char*, struct stat*))dlsym(RTLD_NEXT, "stat");
    countLook(path);
    return real(path, st);
}

extern "C" int lstat(const char* path, struct stat* st) noexcept {
    static auto real = (int (*)(const char*, struct stat*))dlsym(RTLD_NEXT, "lstat");
    countLook(path);
    return real(path, st);
}

// Changes made beside the platform, as another process makes them: the
// platform hears of none of them.
static void makeFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << path;
    close(fd);
}

// D: is a temporary folder, the current directory its root.
class NameIndex : public testing::Test {
protected:
    NameIndex() : drives_("D=" + d_.path(), 4) {}
    // OF_PARSE's path: the names as found, or as written when none is.
    static std::string parse(const std::string& name) {
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(name.c_str(), &of, OF_PARSE), 0) << name;
        return of.szPathName;
    }
    int reads() const { return folderReads[d_.path()]; }
    // Another process's change, with the folder's time surely moved even
    // where the file system's clock is coarse.
    void changedByOthers(const std::string& folder = "") {
        struct timespec times[2] = {{0, UTIME_OMIT}, {1000000 + ++touches_, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (folder.empty() ? d_.path() : d_.host(folder)).c_str(), times, 0), 0);
    }
    // A folder changed so often that reading it again has cost as much as a
    // watch does: from then on the index takes the changes the kernel reports.
    // (The second look after a change finds the folder quiet and reads it.)
    void makeBusy(const std::string& folder) {
        for (int i = 0; i < 2048; ++i) makeFile(d_.host(folder + "/N" + std::to_string(i)));
        for (int i = 0; i < 40; ++i) {
            changedByOthers(folder);
            parse(folder + "\\x");
            parse(folder + "\\x");
        }
    }
    TempDir d_;
    DriveMap drives_;
    int touches_ = 0;
};

TEST_F(NameIndex, ReadsAFolderOnceForManyLookups) {
    for (int i = 0; i < 50; ++i) d_.write("P" + std::to_string(i) + ".SC5", "");
    int before = reads();
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 50; ++i) {
            std::string n = std::to_string(i);
            EXPECT_EQ(parse("p" + n + ".sc5"), "D:\\P" + n + ".SC5");
            EXPECT_EQ(parse("p" + n + ".pl5"), "D:\\p" + n + ".pl5");
        }
    // Once, and once more at most if the folder's last change was so recent
    // that its time could be shared with a change made after the reading.
    EXPECT_LE(reads() - before, 2);
}

TEST_F(NameIndex, FollowsThePlatformsOwnChangesWithoutReading) {
    EXPECT_EQ(parse("a.pl5"), "D:\\a.pl5");
    int before = reads();
    HFILE file = _lcreat("A.PL5", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(parse("a.pl5"), "D:\\A.PL5");
    EXPECT_EQ(dosRename("A.PL5", "B.PL5"), 0);
    EXPECT_EQ(parse("a.pl5"), "D:\\a.pl5");
    EXPECT_EQ(parse("b.pl5"), "D:\\B.PL5");
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("b.pl5", &of, OF_DELETE), 1);
    EXPECT_EQ(parse("b.pl5"), "D:\\b.pl5");
    // A program's own host file change, said with its host path.
    d_.write("C.PL5", "");
    W16HostPathChanged(d_.host("C.PL5").c_str());
    EXPECT_EQ(parse("c.pl5"), "D:\\C.PL5");
    EXPECT_LE(reads() - before, 2) << "the notes keep the index; a folder quiet for a while is read again";
}

TEST_F(NameIndex, SeesChangesByOtherProcesses) {
    struct Step {
        const char* command;  // run by a shell in the folder
        const char* c;        // what "c.pl5" and "d.pl5" are found as
        const char* d;
    };
    static const Step steps[] = {
        {"true", "D:\\c.pl5", "D:\\d.pl5"},
        {"touch C.PL5", "D:\\C.PL5", "D:\\d.pl5"},
        {"mv C.PL5 D.Pl5", "D:\\c.pl5", "D:\\D.Pl5"},
        {"rm D.Pl5", "D:\\c.pl5", "D:\\d.pl5"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_EQ(system(("cd '" + d_.path() + "' && " + step.command).c_str()), 0);
        changedByOthers();
        EXPECT_EQ(parse("c.pl5"), step.c);
        EXPECT_EQ(parse("d.pl5"), step.d);
    }
}

// Of several case variants the first in byte order is found, whoever made or
// removed them.
TEST_F(NameIndex, CaseVariantsTakeTheFirstInByteOrder) {
    for (const char* name : {"pic.SC5", "Pic.Sc5", "PIC.sc5"}) d_.write(name, "");
    EXPECT_EQ(parse("pic.sc5"), "D:\\PIC.sc5");
    OFSTRUCT of;
    EXPECT_EQ(OpenFile("PIC.sc5", &of, OF_DELETE), 1);
    EXPECT_EQ(parse("pic.sc5"), "D:\\Pic.Sc5");
    d_.write("PIC.SC5", "");
    changedByOthers();
    EXPECT_EQ(parse("pic.sc5"), "D:\\PIC.SC5");
    EXPECT_EQ(parse("pic.SC5"), "D:\\pic.SC5") << "as written when it exists";
}

// More folders than the index keeps: the ones dropped are read again.
TEST_F(NameIndex, ManyFoldersStayRight) {
    for (int i = 0; i < 12; ++i) {
        d_.mkdir("d" + std::to_string(i));
        d_.write("d" + std::to_string(i) + "/X" + std::to_string(i) + ".SC5", "");
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 12; ++i) {
            std::string n = std::to_string(i);
            EXPECT_EQ(parse("d" + n + "\\x" + n + ".sc5"), "D:\\d" + n + "\\X" + n + ".SC5");
        }
}

// A path that exists as written is one look, whatever its depth, and none
// when it is opened; a name that does not is one more, at its folder, and
// what is in no case in the folder is not opened.
TEST_F(NameIndex, LooksAtTheDiskOncePerPathThatExists) {
    d_.mkdir("SUB");
    d_.mkdir("SUB/DEEP");
    d_.write("SUB/DEEP/P.SC5", "");
    struct Case {
        const char* path;
        const char* found;  // by OF_PARSE
        int looks;
    };
    static const Case cases[] = {
        {"SUB\\DEEP\\P.SC5", "D:\\SUB\\DEEP\\P.SC5", 1},
        {"SUB\\DEEP\\p.sc5", "D:\\SUB\\DEEP\\P.SC5", 2},
        {"SUB\\DEEP\\P.PL5", "D:\\SUB\\DEEP\\P.PL5", 2},
    };
    parse("SUB\\DEEP\\X");  // the folder's index is read
    lookPrefix = d_.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        looks = 0;
        EXPECT_EQ(parse(c.path), c.found);
        EXPECT_EQ(looks, c.looks);
    }
    looks = 0;
    EXPECT_EQ(_lopen("SUB\\DEEP\\P.PL5", OF_READ), HFILE_ERROR);
    EXPECT_EQ(looks, 2);
    struct Open {
        const char* path;
        bool asWritten;  // then it takes no look
    };
    for (const Open& o : {Open{"SUB\\DEEP\\P.SC5", true}, Open{"sub\\deep\\p.sc5", false}}) {
        SCOPED_TRACE(o.path);
        OFSTRUCT of;
        looks = 0;
        HFILE file = OpenFile(o.path, &of, OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        EXPECT_EQ(_lclose(file), 0);
        EXPECT_STREQ(of.szPathName, "D:\\SUB\\DEEP\\P.SC5");
        if (o.asWritten) {
            EXPECT_EQ(looks, 0);
        }
    }
    lookPrefix = "/nowhere/";
}

// Where the kernel reports a folder's changes the index follows them
// without reading the folder again.
static bool changesReported(const std::string& folder) {
    struct statfs fs;
    return statfs(folder.c_str(), &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == EXT4_SUPER_MAGIC);
}

// Each step is a change beside the platform, then the names found for
// "c.pl5", "d.pl5" and "e.pl5". Two names exchanged are reported as two
// renames, one away from each name; a folder put in the place of another
// is read anew.
TEST_F(NameIndex, FollowsOtherProcessesChangesAsReported) {
    d_.mkdir("SUB");
    d_.mkdir("OTHER");
    const std::string sub = d_.host("SUB/");
    struct Step {
        const char* what;
        std::function<void()> change;
        const char *c, *d, *e;
    };
    const Step steps[] = {
        {"nothing", [] {}, "c.pl5", "d.pl5", "e.pl5"},
        {"made", [&] { makeFile(sub + "C.PL5"); }, "C.PL5", "d.pl5", "e.pl5"},
        {"renamed", [&] { rename((sub + "C.PL5").c_str(), (sub + "D.Pl5").c_str()); }, "c.pl5", "D.Pl5", "e.pl5"},
        {"exchanged",
         [&] {
             makeFile(sub + "E.PL5");
             ASSERT_EQ(renameat2(AT_FDCWD, (sub + "D.Pl5").c_str(), AT_FDCWD, (sub + "E.PL5").c_str(), RENAME_EXCHANGE),
                       0);
         },
         "c.pl5", "D.Pl5", "E.PL5"},
        {"removed", [&] { unlink((sub + "D.Pl5").c_str()); }, "c.pl5", "d.pl5", "E.PL5"},
        {"moved out", [&] { rename((sub + "E.PL5").c_str(), d_.host("OTHER/E.PL5").c_str()); }, "c.pl5", "d.pl5",
         "e.pl5"},
        {"variants",
         [&] {
             makeFile(sub + "e.PL5");
             makeFile(sub + "E.pl5");
             mkdir((sub + "C.pl5").c_str(), 0755);
         },
         "C.pl5", "d.pl5", "E.pl5"},
        {"folder replaced",
         [&] {
             rename(d_.host("SUB").c_str(), d_.host("OLD").c_str());
             rename(d_.host("OTHER").c_str(), d_.host("SUB").c_str());
         },
         "c.pl5", "d.pl5", "E.PL5"},
    };
    makeBusy("SUB");
    int folderReads = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        changedByOthers("SUB");
        int before = ::folderReads[d_.host("SUB")];
        EXPECT_EQ(parse("sub\\c.pl5"), std::string("D:\\SUB\\") + step.c);
        EXPECT_EQ(parse("sub\\d.pl5"), std::string("D:\\SUB\\") + step.d);
        EXPECT_EQ(parse("sub\\e.pl5"), std::string("D:\\SUB\\") + step.e);
        folderReads += ::folderReads[d_.host("SUB")] - before;
    }
    // Only the folder put in the place of the watched one.
    if (changesReported(d_.path())) {
        EXPECT_LE(folderReads, 1);
    }
}

// A forked child reads no change reported to its parent: each sees every
// change, the parent's look after the child's included.
TEST_F(NameIndex, ParentAndForkedChildEachSeeChanges) {
    d_.mkdir("SUB");
    makeBusy("SUB");
    EXPECT_EQ(parse("sub\\c.pl5"), "D:\\SUB\\c.pl5");
    makeFile(d_.host("SUB/C.PL5"));
    changedByOthers("SUB");
    pid_t child = fork();
    if (child == 0) _exit(parse("sub\\c.pl5") == "D:\\SUB\\C.PL5" ? 0 : 1);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's look";
    EXPECT_EQ(parse("sub\\c.pl5"), "D:\\SUB\\C.PL5");
}

// A watch costs the exit of the process that made it a wait in the kernel:
// folders that only the platform changes, or that are seldom read again, are
// not watched. A forked child starts with no watch of its own.
TEST_F(NameIndex, QuietFoldersAreNotWatched) {
    pid_t child = fork();
    if (child == 0) {
        for (int i = 0; i < 20; ++i) {
            std::string name = "P" + std::to_string(i) + ".BMP";
            parse(name);
            _lclose(_lcreat(name.c_str(), 0));
            changedByOthers();
            parse("x" + name);
        }
        int watching = 0;
        for (int fd = 0; fd < 64; ++fd) {
            char target[64] = {};
            std::string link = "/proc/self/fd/" + std::to_string(fd);
            watching += readlink(link.c_str(), target, sizeof target - 1) > 0 && strstr(target, "inotify");
        }
        _exit(watching);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "inotify instances open";
}

// A note of the platform's own change keeps what a look took in of another
// process's change made before it.
TEST_F(NameIndex, ANoteKeepsTheChangesOthersMadeBefore) {
    EXPECT_EQ(parse("c.pl5"), "D:\\c.pl5");
    makeFile(d_.host("C.PL5"));
    changedByOthers();
    EXPECT_EQ(parse("c.pl5"), "D:\\C.PL5");
    d_.write("Z.PL5", "");
    W16HostPathChanged(d_.host("Z.PL5").c_str());
    EXPECT_EQ(parse("x.pl5"), "D:\\x.pl5");
    EXPECT_EQ(parse("c.pl5"), "D:\\C.PL5");
    EXPECT_EQ(parse("z.pl5"), "D:\\Z.PL5");
}

// In a folder that has been quiet for a while a name in no case in its index
// is missing while the folder's times stay: one look at the folder answers,
// and a name another process makes since is found, as written or not.
TEST_F(NameIndex, AQuietFolderAnswersForAMissingNameWithOneLook) {
    d_.mkdir("SUB");
    d_.write("SUB/P.SC5", "");
    usleep(30000);  // longer than a tick of any file system's clock
    lookPrefix = d_.path();
    for (int i = 0; i < 3; ++i) parse("SUB\\P.PL5");
    struct Look {
        const char* what;
        std::function<void()> look;
    };
    const Look ways[] = {
        {"parse", [&] { EXPECT_EQ(parse("SUB\\P.PL5"), "D:\\SUB\\P.PL5"); }},
        {"_lopen", [] { EXPECT_EQ(_lopen("SUB\\P.PL5", OF_READ), HFILE_ERROR); }},
        {"OpenFile", [] {
             OFSTRUCT of;
             EXPECT_EQ(OpenFile("SUB\\p.pl5", &of, OF_READ), HFILE_ERROR);
             EXPECT_EQ(of.nErrCode, 2);
         }},
    };
    for (const Look& way : ways) {
        SCOPED_TRACE(way.what);
        looks = 0;
        way.look();
        EXPECT_EQ(looks, 1);
    }
    lookPrefix = "/nowhere/";
    makeFile(d_.host("SUB/P.PL5"));
    EXPECT_EQ(parse("SUB\\p.pl5"), "D:\\SUB\\P.PL5");
    usleep(30000);
    for (int i = 0; i < 3; ++i) parse("SUB\\P.SC7");
    makeFile(d_.host("SUB/P.SC7"));
    HFILE file = _lopen("SUB\\P.SC7", OF_READ);
    EXPECT_NE(file, HFILE_ERROR) << "made as written after the index was dated";
    _lclose(file);
}

// OpenFile, the _l file functions and DOS paths over temporary directories.
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testdir.h"
#include "w16/kernel.h"
#include "w16/sjis.h"

// D: is a temporary directory with the current directory D:\sub, A: another.
class KernelFiles : public testing::Test {
protected:
    // The 4 makes D: the current drive, counting from A: as 1. The map must exist before dosChdir
    // can resolve D:\sub.
    KernelFiles() : drives_("D=" + d_.path() + ",A=" + a_.path(), 4) {
        d_.mkdir("sub");
        EXPECT_EQ(dosChdir("D:\\sub"), 0);
    }
    // OF_PARSE: the qualified path, or "-1" when it fails.
    static std::string parse(const char* name) {
        OFSTRUCT of;
        // Filled with junk so that a field OpenFile does not set shows up in the checks. On
        // failure the path is appended to "-1:", so an expected "-1:" also demands that the path
        // was emptied.
        memset(&of, 0x55, sizeof of);
        if (OpenFile(name, &of, OF_PARSE) != 0) return "-1:" + std::string(of.szPathName);
        EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
        return of.szPathName;
    }
    // Declared before drives_, because members are built in this order and the drive map needs
    // both paths; it is also destroyed before the directories are.
    TempDir d_, a_;
    DriveMap drives_;
};

TEST_F(KernelFiles, ParseQualifiesWithoutCreatingAnything) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // Relative names start from the current directory of their drive: D:q lands in D:\sub, while
    // A:pic.sc5 lands in the root because A: has not been moved. Going up from a root stays there,
    // so D:\..\.. gives D:\. C: works although the fixture does not map it.
    static const Case cases[] = {
        {"a.sc5", "D:\\sub\\a.sc5"},
        {"..\\x.pic", "D:\\x.pic"},
        {".\\.\\a", "D:\\sub\\a"},
        {"\\abs\\y.pic", "D:\\abs\\y.pic"},
        {"/abs//y.pic", "D:\\abs\\y.pic"},
        {"C:\\tmp/z", "C:\\tmp\\z"},
        {"c:\\z", "C:\\z"},
        {"A:pic.sc5", "A:\\pic.sc5"},
        {"D:q", "D:\\sub\\q"},
        {"D:\\..\\..", "D:\\"},
        {"D:", "D:\\sub"},
        {"nodir\\new.sc5", "D:\\sub\\nodir\\new.sc5"},
        // 0x5C as the trail byte of a character is not a separator.
        {SJ("ソ\\表.sc5"), SJ("D:\\sub\\ソ\\表.sc5")},
        {SJ("..\\ソ表"), SJ("D:\\ソ表")},
        {"", "-1:"},
        {"Q:\\x", "-1:"},  // no such drive
        // A name ending in a lone lead byte would take the next separator
        // for its trail byte when the path is written back.
        {"a\x81/b.sc5", "-1:"},
        {"a\xE0", "-1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.name), c.expected);
    }
    // Both paths were parsed above, and their missing directories must still be missing.
    EXPECT_FALSE(d_.exists("abs"));
    EXPECT_FALSE(d_.exists("sub/nodir"));
    // An existing name comes back in the host's case.
    d_.mkdir("sub/PIC");
    d_.write("sub/PIC/OLD.BMP", "");
    // The parts that exist take the host's spelling, and the rest keeps the caller's: PIC is
    // corrected in both lines, while new.bmp stays as typed.
    EXPECT_EQ(parse("pic\\old.bmp"), "D:\\sub\\PIC\\OLD.BMP");
    EXPECT_EQ(parse("pic\\new.bmp"), "D:\\sub\\PIC\\new.bmp");
}

TEST_F(KernelFiles, PathsThatDoNotFitAnOfstructFail) {
    // The record holds 128 bytes with the terminator, so 127 characters are the longest path that
    // fits; one more x leaves no room for the zero.
    std::string fits = "\\" + std::string(OFS_MAXPATHNAME - 4, 'n');  // "D:\" + 124 = 127 bytes
    EXPECT_EQ(parse(fits.c_str()).size(), 127u);
    std::string tooLong = fits + "x";
    EXPECT_EQ(parse(tooLong.c_str()), "-1:");
    // Relative names that become too long with the current directory fail too,
    // and nothing is created under a cut name.
    std::string name(OFS_MAXPATHNAME - 8, 'f');  // "D:\sub\" + 120 = 127 bytes
    EXPECT_EQ(parse(name.c_str()).size(), 127u);
    name += "g";
    OFSTRUCT of;
    // Old text in the record shows that a failed open clears the path when the full name does not
    // fit, rather than leaving it or writing part of it.
    strcpy(of.szPathName, "stale");
    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_CREATE), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "");
    EXPECT_EQ(of.nErrCode, 3);
    EXPECT_EQ(_lcreat(name.c_str(), 0), HFILE_ERROR);
    // The first 120 letters are what a name cut to fit would have been, so a file found here would
    // mean silent truncation.
    EXPECT_FALSE(d_.exists("sub/" + name.substr(0, 120)));
    // An unterminated record is not read past its end.
    memset(of.szPathName, 'x', sizeof of.szPathName);
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_READ), HFILE_ERROR);
}

TEST_F(KernelFiles, LooksUpNamesCaseInsensitively) {
    d_.mkdir("sub/PIC");
    d_.write("sub/PIC/A.PL5", "palette");
    OFSTRUCT of;
    HFILE f = OpenFile("pic\\a.pl5", &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "D:\\sub\\PIC\\A.PL5") << "the names as found";
    // Zeroed so that the 7 bytes read are followed by a terminator for the string comparison.
    char buffer[16] = {};
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 7u);
    EXPECT_STREQ(buffer, "palette");
    EXPECT_EQ(_lclose(f), 0);
    // An exact name wins over a case variant.
    d_.write("sub/PIC/a.pl5", "other");
    EXPECT_NE(OpenFile("PIC\\a.pl5", &of, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, "D:\\sub\\PIC\\a.pl5");
    EXPECT_EQ(dosChdir("d:\\SUB\\pic"), 0);
    char cwd[128];
    EXPECT_STREQ(dosGetCwd(cwd, sizeof cwd), "D:\\sub\\PIC");
}

TEST_F(KernelFiles, EachDriveKeepsItsCurrentDirectory) {
    a_.mkdir("msx");
    char cwd[128];
    // Moves A: only. The unqualified path still belongs to D: until dosSetDrive(1) makes A:
    // current, and D: then still remembers D:\sub.
    EXPECT_EQ(dosChdir("A:\\msx"), 0);
    EXPECT_EQ(dosGetDrive(), 4) << "chdir with a drive leaves the current drive";
    EXPECT_STREQ(dosGetCwd(cwd, sizeof cwd), "D:\\sub");
    EXPECT_EQ(parse("A:b.sc5"), "A:\\msx\\b.sc5");
    EXPECT_EQ(dosSetDrive(1), 0);
    EXPECT_STREQ(dosGetCwd(cwd, sizeof cwd), "A:\\msx");
    EXPECT_EQ(parse("b.sc5"), "A:\\msx\\b.sc5");
    EXPECT_EQ(parse("D:b.sc5"), "D:\\sub\\b.sc5");
    EXPECT_EQ(dosGetCwd(cwd, 6), nullptr) << "A:\\msx needs 7 bytes";
    EXPECT_EQ(dosChdir("A:\\missing"), -1);
    EXPECT_EQ(dosChdir("nothere"), -1);
    EXPECT_EQ(dosSetDrive(17), -1);
    // The failed switch to 17 must not disturb the current drive, which is still A:.
    EXPECT_EQ(dosGetDrive(), 1);
    // GetDriveType counts from 0, so 0 is A: and 3 is D:, whereas dosSetDrive and dosGetDrive
    // count from 1.
    EXPECT_EQ(GetDriveType(0), DRIVE_REMOVABLE);
    EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType(3), DRIVE_FIXED);
    EXPECT_EQ(GetDriveType(16), 0);
    // One bit per drive from A: up: 1 + 4 + 8 = 0x0D.
    EXPECT_EQ(dosDriveMask(), 0x0Du);  // A, C, D
}

TEST_F(KernelFiles, ReadWriteSeekAndTruncate) {
    OFSTRUCT of;
    HFILE f = OpenFile("data.bin", &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_TRUE(of.fFixedDisk);
    EXPECT_EQ(_lwrite(f, "0123456789", 10), 10u);
    // Origin 2 is the end and 1 the current position, so the moves go to 10 and then back 4 to 6.
    // The empty write cuts the file there, which is why the later read gets 6 bytes.
    EXPECT_EQ(_llseek(f, 0, 2), 10);
    EXPECT_EQ(_llseek(f, -4, 1), 6);
    EXPECT_EQ(_lwrite(f, "", 0), 0u) << "a zero count cuts the file here";
    EXPECT_EQ(_llseek(f, 0, 0), 0);
    char buffer[16] = {};
    EXPECT_EQ(_lread(f, buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "012345");
    // An unknown origin and a position before the start both fail.
    EXPECT_EQ(_llseek(f, 0, 7), -1);
    EXPECT_EQ(_llseek(f, -100, 0), -1);
    EXPECT_EQ(_lclose(f), 0);
    // OF_REOPEN takes the path from the record; OF_CREATE truncates.
    HFILE again = OpenFile("ignored", &of, OF_CREATE | OF_REOPEN);
    ASSERT_NE(again, HFILE_ERROR);
    EXPECT_EQ(_lclose(again), 0);
    EXPECT_EQ(d_.read("sub/data.bin"), "");
    // Read-only opens refuse writes.
    f = OpenFile("data.bin", &of, OF_READ);
    EXPECT_EQ(_lwrite(f, "x", 1), HFILE_READ_ERROR);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_DELETE), 1);
    EXPECT_FALSE(d_.exists("sub/data.bin"));
}

TEST_F(KernelFiles, FailuresReportDosErrors) {
    struct Case {
        const char* name;
        UINT style;
        WORD error;
    };
    d_.mkdir("sub/dir");
    // Asserted because the FIFO cases below would otherwise report a missing file and test
    // nothing.
    ASSERT_EQ(mkfifo(d_.host("sub/fifo").c_str(), 0666), 0);
    // Error 2 is a missing file, 3 a missing directory on the way to it, and 5 a name that exists
    // but may not be used that way.
    static const Case cases[] = {
        {"missing.sc5", OF_EXIST, 2},
        {"missing.sc5", OF_READ, 2},
        {"nodir\\a.sc5", OF_READ, 3},
        {"nodir\\a.sc5", OF_CREATE, 3},
        {"dir", OF_READ, 5},   // a directory is not a file
        {"fifo", OF_READ, 5},  // and a FIFO neither; it must not block
        {"fifo", OF_WRITE | OF_EXIST, 5},
        {"fifo", OF_CREATE, 5},
        {"dir", OF_DELETE, 5},
        {"missing.sc5", OF_DELETE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OFSTRUCT of;
        EXPECT_EQ(OpenFile(c.name, &of, c.style), HFILE_ERROR);
        EXPECT_EQ(of.nErrCode, c.error);
        EXPECT_EQ(std::string(of.szPathName), "D:\\sub\\" + std::string(c.name)) << "the qualified path stays";
        EXPECT_EQ(_lopen(c.name, OF_READ), HFILE_ERROR);
    }
    // Neither the refused create nor the refused delete may have removed or replaced them.
    EXPECT_TRUE(d_.exists("sub/fifo"));
    EXPECT_TRUE(d_.exists("sub/dir"));
    // Without a record there is nowhere to put the parsed path, so the call fails.
    EXPECT_EQ(OpenFile("x", nullptr, OF_PARSE), HFILE_ERROR);
}

// A file without write permission is read-only, for root too, as the DOS
// attribute was for everyone: it exists, but opening it for writing,
// truncating or deleting it fails with error 5 and leaves it as it was.
TEST_F(KernelFiles, ReadOnlyFilesStayUntouched) {
    d_.write("sub/locked.bmp", "keep");
    chmod(d_.host("sub/locked.bmp").c_str(), 0444);
    OFSTRUCT of;
    // This open also fills the record with the path that the reopens below use. Each refused
    // attempt has to leave that path in place for the next one.
    EXPECT_NE(OpenFile("locked.bmp", &of, OF_EXIST), HFILE_ERROR);
    static const UINT refused[] = {OF_REOPEN | OF_EXIST | OF_WRITE, OF_REOPEN | OF_READWRITE, OF_REOPEN | OF_CREATE,
                                   OF_REOPEN | OF_DELETE};
    for (UINT style : refused) {
        SCOPED_TRACE(style);
        EXPECT_EQ(OpenFile(nullptr, &of, style), HFILE_ERROR);
        EXPECT_EQ(of.nErrCode, 5);
    }
    EXPECT_EQ(_lcreat("locked.bmp", 0), HFILE_ERROR);
    EXPECT_EQ(d_.read("sub/locked.bmp"), "keep");
    // Created read-only, a new file is still written through its handle.
    HFILE f = _lcreat("new.ro", 1);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lwrite(f, "abc", 3), 3u);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(d_.read("sub/new.ro"), "abc");
    EXPECT_EQ(_lopen("new.ro", OF_WRITE), HFILE_ERROR);
    BYTE attributes = 0;
    auto find = [](LPCSTR name, BYTE a, void* context) -> BOOL {
        if (strcmp(name, "new.ro") == 0) *(BYTE*)context = a;
        return TRUE;
    };
    // A null path lists the current directory, D:\sub. The attribute starts at 0, so a file that
    // is not listed would fail the check as well.
    dosListDirectory(nullptr, find, &attributes);
    EXPECT_EQ(attributes, DOS_ATTR_READONLY);
}

// A LONG holds no position past 2 GB: such a move fails and the position stays.
TEST_F(KernelFiles, SeekPastTheLongRangeKeepsThePosition) {
    HFILE f = _lcreat("far.bin", 0);
    ASSERT_NE(f, HFILE_ERROR);
    // Seeking beyond the end is allowed and writes nothing, so the file takes up no space.
    EXPECT_EQ(_llseek(f, 0x7FFFFFF0, 0), 0x7FFFFFF0);
    // 0x7FFFFFF0 + 0x20 = 0x80000010, just past the largest LONG, 0x7FFFFFFF. The zero move after
    // it reads the position back.
    EXPECT_EQ(_llseek(f, 0x20, 1), -1);
    EXPECT_EQ(_llseek(f, 0, 1), 0x7FFFFFF0);
    EXPECT_EQ(_llseek(f, -0x10, 1), 0x7FFFFFE0);
    EXPECT_EQ(_lclose(f), 0);
}

TEST_F(KernelFiles, BadHandlesFailCleanly) {
    char buffer[4];
    // Handles below 5 belong to the standard devices, and the larger ones were never opened here.
    const HFILE bad[] = {HFILE_ERROR, 0, 1, 4, 300, 0x7FFF};
    for (HFILE h : bad) {
        SCOPED_TRACE(h);
        EXPECT_EQ(_lread(h, buffer, sizeof buffer), HFILE_READ_ERROR);
        EXPECT_EQ(_lwrite(h, "x", 1), HFILE_READ_ERROR);
        EXPECT_EQ(_llseek(h, 0, 0), -1);
        EXPECT_EQ(_lclose(h), HFILE_ERROR);
    }
    HFILE f = _lcreat("closed.bin", 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_GE(f, 5) << "DOS handles start after the standard devices";
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR) << "closed twice";
    EXPECT_EQ(_lread(f, buffer, 1), HFILE_READ_ERROR);
}

TEST_F(KernelFiles, JapaneseAndUnmappableHostNames) {
    // Three kinds of host name: one that Shift_JIS can hold, with 0x5C as a trail byte in both
    // characters; one with a letter it lacks; and one containing the DOS separator itself.
    d_.write("sub/ソ表.sc5", "sjis");
    d_.write("sub/café.pic", "latin");
    d_.write("sub/a\\b", "backslash");
    std::vector<std::string> names;
    auto collect = [](LPCSTR name, BYTE, void* context) -> BOOL {
        ((std::vector<std::string>*)context)->push_back(name);
        return TRUE;
    };
    ASSERT_EQ(dosListDirectory(nullptr, collect, &names), 0);
    ASSERT_EQ(names.size(), 4u);  // with ".."
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // AnsiNext steps over whole characters, so a 0x5C trail byte is not mistaken for a
        // backslash; only a real one fails.
        for (const char* p = name.c_str(); *p; p = AnsiNext(p)) EXPECT_NE(*p, '\\');
        if (name == "..") continue;
        OFSTRUCT of;
        HFILE f = OpenFile(name.c_str(), &of, OF_READ);
        ASSERT_NE(f, HFILE_ERROR) << "every listed name opens its own file";
        char buffer[16] = {};
        _lread(f, buffer, sizeof buffer - 1);
        _lclose(f);
        EXPECT_NE(std::string(buffer), "");
        // The name passed in lies inside the record being filled, so OpenFile must be done with it
        // before overwriting the path.
        EXPECT_EQ(OpenFile(of.szPathName, &of, OF_EXIST), 1) << "and so does its full path";
    }
    OFSTRUCT of;
    HFILE f = OpenFile(SJ("ソ表.SC5"), &of, OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_STREQ(of.szPathName, SJ("D:\\sub\\ソ表.sc5"));
    _lclose(f);
    f = OpenFile(SJ("新規.sc5"), &of, OF_CREATE);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_lclose(f), 0);
    // The Shift_JIS name has to reach the host as UTF-8, the encoding of this source.
    EXPECT_TRUE(d_.exists("sub/新規.sc5"));
}

TEST_F(KernelFiles, ListingAttributesAndLimits) {
    d_.mkdir("sub/dir");
    d_.write("sub/.hidden", "");
    d_.write("sub/plain.sc5", "");
    d_.write("sub/" + std::string(200, 'L'), "");  // its full path cannot fit
    mkfifo(d_.host("sub/fifo").c_str(), 0666);
    symlink("nowhere", d_.host("sub/dangling").c_str());
    struct Seen {
        std::string names;
    } seen;
    auto visit = [](LPCSTR name, BYTE attributes, void* context) -> BOOL {
        auto* s = (Seen*)context;
        s->names += std::string(name) + ":" + std::to_string(attributes) + " ";
        return TRUE;
    };
    ASSERT_EQ(dosListDirectory("D:\\sub", visit, &seen), 0);
    // 16 marks a directory and 2 a hidden file, here one whose name starts with a dot. The
    // overlong name, the FIFO and the dangling link are left out.
    EXPECT_EQ(seen.names, "..:16 .hidden:2 dir:16 plain.sc5:0 ");
    seen.names.clear();
    ASSERT_EQ(dosListDirectory("D:\\", visit, &seen), 0);
    EXPECT_EQ(seen.names, "sub:16 ") << "a root has no ..";
    EXPECT_EQ(dosListDirectory("D:\\nothere", visit, &seen), -1);
    // The visitor can stop the walk.
    int count = 0;
    // Returns TRUE for the first entry and FALSE for the second, so the count ends at 2 although
    // four entries could be listed. Stopping early still counts as success.
    auto stop = [](LPCSTR, BYTE, void* context) -> BOOL { return ++*(int*)context < 2; };
    ASSERT_EQ(dosListDirectory("", stop, &count), 0);
    EXPECT_EQ(count, 2);
}

TEST_F(KernelFiles, RenameReplacesTheTarget) {
    d_.write("sub/new.tmp", "new");
    d_.write("sub/OLD.BMP", "old");
    // The target is found as OLD.BMP despite the case, so its contents are replaced and the host's
    // spelling stays.
    EXPECT_EQ(dosRename("new.tmp", "old.bmp"), 0);
    EXPECT_EQ(d_.read("sub/OLD.BMP"), "new");
    EXPECT_FALSE(d_.exists("sub/new.tmp"));
    EXPECT_EQ(dosRename("new.tmp", "x"), -1);
}

TEST(KernelDrives, StartsInTheHostDirectory) {
    TempDir dir;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // With no mapping set, C: stands for the host's whole tree, so the expected directory is the
    // host path with its slashes turned round.
    unsetenv("W16_DRIVES");
    W16ReloadDrives();
    char cwd[128];
    std::string expected = "C:" + dir.path();
    for (char& c : expected)
        if (c == '/') c = '\\';
    EXPECT_EQ(dosGetDrive(), 3);
    EXPECT_STREQ(dosGetCwd(cwd, sizeof cwd), expected.c_str());
    // With a drive mapped onto it, that drive is current instead.
    setenv("W16_DRIVES", ("E=" + dir.path() + ",bad,F=relative").c_str(), 1);
    W16ReloadDrives();
    EXPECT_EQ(dosGetDrive(), 5);
    EXPECT_STREQ(dosGetCwd(cwd, sizeof cwd), "E:\\");
    EXPECT_EQ(GetDriveType(5), 0) << "F=relative is refused";
    // The environment and the host directory belong to the whole process, so both are put back
    // before the last reload, which reads them again for the tests that follow.
    unsetenv("W16_DRIVES");
    ASSERT_EQ(chdir(previous), 0);
    W16ReloadDrives();
}

TEST(KernelDrives, MatchesDosPatterns) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A ? may match nothing at the end of a name or before its dot, so *.SC? takes A.SC, but in
    // a?c it needs a character. *. takes only names without an extension. The pattern with many
    // stars would take very long if every split were tried.
    static const Case cases[] = {
        {"*.SC?", "a.sc5", true},
        {"*.SC?", "A.SC", true},
        {"*.SC?", "a.sc55", false},
        {"*.SC?", "a.pic", false},
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*", "a.sc5", true},
        {"*.", "readme", true},
        {"*.", "a.sc5", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"???.pl?", "ab.pl5", true},
        {"*.pl5", "x.PL5", true},
        {"", "", true},
        {"", "a", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        // A double-byte character is one character, and its trail byte no letter.
        {"?.sc5", "\x83\x5C.sc5", true},
        {"\x82\x61*", "\x82\x41", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(dosMatchPattern(c.pattern, c.name), c.matches);
    }
}

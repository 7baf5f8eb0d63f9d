// Profile files: the Windows 3.1 reading rules, safe rewriting, encodings,
// and writers racing each other. The Windows directory is a temporary one.
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testdir.h"
#include "w16/faults.h"
#include "w16/text/cp932.h"
#include "w16/kernel.h"
#include "w16/sjis.h"

// Settings files are put on disk as raw bytes, read and changed through the profile functions, and
// then compared byte for byte. The constructor points W16_WINDIR at a directory inside a temporary
// one, so a bare file name such as KELVARO.INI lands there. That directory is not created in
// advance, which lets a test see the first write make it. Tests that need given contents call
// writeIni first; get() reads a value back and ini() shows what the file really holds.
class KernelProfile : public testing::Test {
protected:
    // windir_ is computed from dir_, so dir_ has to be declared first.
    KernelProfile() : windir_(dir_.host("config/kelvaro")) { setenv("W16_WINDIR", windir_.c_str(), 1); }
    // The variable belongs to the process and would otherwise point later tests at a directory
    // that is gone.
    ~KernelProfile() override { unsetenv("W16_WINDIR"); }

    // Writes the file without the profile functions, so odd line ends, encodings and broken lines
    // reach the reader unchanged.
    void writeIni(const std::string& contents) {
        dir_.mkdir("config");
        dir_.mkdir("config/kelvaro");
        dir_.write("config/kelvaro/KELVARO.INI", contents);
    }
    std::string ini() const { return dir_.read("config/kelvaro/KELVARO.INI"); }
    // The size must not exceed the 256 bytes of the local buffer. Each call also checks that the
    // returned count equals the length of the text, so that rule is tested wherever get() is used.
    std::string get(const char* section, const char* key, const char* def = "none", INT size = 256) {
        char buffer[256];
        INT n = GetPrivateProfileString(section, key, def, buffer, size, "KELVARO.INI");
        EXPECT_EQ(n, (INT)strlen(buffer));
        return buffer;
    }
    // Names in the Windows directory, temporary files included.
    std::string listing() const {
        std::string names;
        DIR* d = opendir(windir_.c_str());
        // A directory that cannot be opened gives an empty listing. The length test drops "." and
        // ".." but keeps longer names with a leading dot, so a hidden temporary file would show
        // up.
        while (struct dirent* e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.' || strlen(e->d_name) > 2) names += std::string(e->d_name) + " ";
        if (d) closedir(d);
        return names;
    }

    TempDir dir_;
    std::string windir_;
};

// The sample has a repeated key, a line without "=", blanks around names and values, and a second
// section whose name differs from the first just in case.
static const char kSample[] =
    "; settings of the viewer\n"
    "[Kelvaro]\n"
    "WidthOfDIB=512pixels\n"
    "  HeightOfDIB =  -1  \n"
    "ModeOfConversion=3,anything\n"
    "Empty=\n"
    "Bare\n"
    "HomeDirectory=C:\\ソ表\n"
    "dup=first\n"
    "DUP=second\n"
    "Big=70000\n"
    "Text=abc\n"
    "Plus=+12\n"
    "\n"
    "[other]\n"
    "key = other value \n"
    "[KELVARO]\n"
    "Late=never read\n";

TEST_F(KernelProfile, ReadsTheWindowsRules) {
    writeIni(kSample);
    struct Case {
        const char* section;
        const char* key;
        const char* text;  // with the default "none"
        UINT number;       // with the default 77
    };
    // Numbers are read from the leading digits and reduced to 16 bits: "512pixels" gives 512, -1
    // gives 0xFFFF, and 70000 gives 70000 - 65536 = 4464. A key that exists without a number gives
    // 0, not the default. Of two equal keys the first wins, and names match without regard to case
    // or outer blanks.
    static const Case cases[] = {
        {"KELVARO", "widthofdib", "512pixels", 512},
        {"Kelvaro", "HeightOfDIB", "-1", 0xFFFF},
        {" kelvaro ", " ModeOfConversion ", "3,anything", 3},
        {"Kelvaro", "Empty", "", 0},
        {"Kelvaro", "Bare", "", 0},
        {"Kelvaro", "dup", "first", 0},
        {"Kelvaro", "Big", "70000", 4464},
        {"Kelvaro", "Text", "abc", 0},
        {"Kelvaro", "Plus", "+12", 12},
        {"Kelvaro", "Missing", "none", 77},
        {"Kelvaro", "Late", "none", 77},  // only the first section counts
        {"Kelvaro", "; settings of the viewer", "none", 77},
        {"Nowhere", "WidthOfDIB", "none", 77},
        {"other", "KEY", "other value", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(get(c.section, c.key), c.text);
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 77, "KELVARO.INI"), c.number);
    }
    EXPECT_EQ(get("Kelvaro", "HomeDirectory"), SJ("C:\\ソ表")) << "UTF-8 on disk, CP932 for the program";
    // The default is reduced to 16 bits as well: -5 becomes 65536 - 5 = 0xFFFB.
    EXPECT_EQ(GetPrivateProfileInt("Kelvaro", "Missing", -5, "KELVARO.INI"), 0xFFFBu);
    EXPECT_EQ(GetPrivateProfileInt("Kelvaro", "Missing", 5, "NOFILE.INI"), 5u);
    EXPECT_EQ(get("Kelvaro", "Missing", "default  "), "default") << "trailing blanks of a default go";
    // A null default counts as an empty string.
    EXPECT_EQ(get("Kelvaro", "Missing", nullptr), "");
}

TEST_F(KernelProfile, CopiesWithinTheBufferSize) {
    writeIni("[s]\nlong=abcdef\njp=ソ表\n");
    EXPECT_EQ(get("s", "long", "", 4), "abc");
    // Three bytes are free for text. ソ takes two, and the one left cannot hold 表.
    EXPECT_EQ(get("s", "jp", "", 4), SJ("ソ")) << "never half a character";
    EXPECT_EQ(get("s", "jp", "", 1), "");
    char buffer[8] = "x";
    // With a size of 0 there is no room even for a terminator, so the buffer must stay as it was.
    EXPECT_EQ(GetPrivateProfileString("s", "long", "", buffer, 0, "KELVARO.INI"), 0);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(GetPrivateProfileString("s", "long", "", nullptr, 8, "KELVARO.INI"), 0);
}

TEST_F(KernelProfile, DefaultMayBeTheResultBuffer) {
    writeIni("[Kelvaro]\nHomeDirectory=D:\\PIC\n");
    char buffer[128] = "C:\\HOME\\MSX";
    // Source and destination are the same memory. Clearing the buffer before the default has been
    // read would lose the path.
    EXPECT_EQ(GetPrivateProfileString("Kelvaro", "Missing", buffer, buffer, sizeof buffer, "KELVARO.INI"), 11);
    EXPECT_STREQ(buffer, "C:\\HOME\\MSX");
    EXPECT_EQ(GetPrivateProfileString("Kelvaro", "HomeDirectory", buffer, buffer, sizeof buffer, "KELVARO.INI"), 6);
    EXPECT_STREQ(buffer, "D:\\PIC");
    // A default longer than the buffer is cut like a value.
    strcpy(buffer, "0123456789");
    // The default starts two bytes before the result and overlaps it. Four characters fit, so
    // "0123" lands at offset 2 and the whole reads "010123". A plain forward copy would read its
    // own output and give "010101".
    EXPECT_EQ(GetPrivateProfileString("Kelvaro", "Missing", buffer, buffer + 2, 5, "KELVARO.INI"), 4);
    EXPECT_STREQ(buffer, "010123");
}

TEST_F(KernelProfile, ListsKeysOfASection) {
    writeIni("[s]\na=1\nbb=2\n;c=3\n[t]\nd=4\n");
    char buffer[16];
    // A null key asks for the names in the section, each ended by a zero byte, with one more zero
    // after the last. The count of 5 covers "a", "bb" and their terminators but not the final
    // zero, hence n + 1 in the comparison. The comment line is not listed.
    INT n = GetPrivateProfileString("S", nullptr, "", buffer, sizeof buffer, "KELVARO.INI");
    EXPECT_EQ(std::string(buffer, (size_t)n + 1), std::string("a\0bb\0", 6));
    // With 4 bytes the result is "a", its terminator and the closing zero, so a caller can still
    // walk the list.
    n = GetPrivateProfileString("s", nullptr, "", buffer, 4, "KELVARO.INI");
    EXPECT_EQ(n, 2) << "cut lists report size - 2";
    EXPECT_EQ(std::string(buffer, 3), std::string("a\0\0", 3));
}

TEST_F(KernelProfile, ReadsCrLfAndCp932Lines) {
    // The three values are a CP932 ソ, a UTF-8 表 and a lone lead byte. The encoding is decided for
    // each line, so they can stand in one file.
    writeIni("[s]\r\nk=\x83\x5C\r\nutf=\xE8\xA1\xA8\r\nbroken=\x83\r\n");
    EXPECT_EQ(get("s", "k"), SJ("ソ")) << "a line that is not UTF-8 is CP932";
    EXPECT_EQ(get("s", "utf"), SJ("表"));
    EXPECT_EQ(get("s", "broken").size(), 2u) << "bytes that are neither keep a code of their own";
    // Adding a key rewrites the file, which shows whether the lines that were merely read come out
    // with their original bytes. The new line takes the CR LF used around it.
    ASSERT_TRUE(WritePrivateProfileString("s", "new", "v", "KELVARO.INI"));
    EXPECT_EQ(ini(), "[s]\r\nk=\x83\x5C\r\nutf=\xE8\xA1\xA8\r\nbroken=\x83\r\nnew=v\r\n")
        << "other lines stay byte for byte, and CR LF stays";
}

// Bytes editors and crashes leave behind: a byte order mark before the first
// section, a zero byte that ends a name or value, and a value holding a byte
// that names no character, which must not garble the key in front of it.
TEST_F(KernelProfile, OddBytesStayWhereTheyAre) {
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    writeIni(std::string("\xEF\xBB\xBF[s]\nk=v\nz=ab\0cd\nna\0me=1\n", 27));
    EXPECT_EQ(get("s", "k"), "v");
    EXPECT_EQ(get("s", "z"), "ab");
    // The line is "na", a zero byte, then "me=1". The name stops at the zero, but the value after
    // "=" is still found.
    EXPECT_EQ(GetPrivateProfileInt("s", "na", 0, "KELVARO.INI"), 1u);
    // The value ends in a lone lead byte, and the key ソ ends in the byte 0x5C. If the line were
    // decoded wrongly as a whole, the key could no longer be found by its name.
    ASSERT_TRUE(WritePrivateProfileString("s", SJ("ソ"), "x\xE0", "KELVARO.INI"));
    EXPECT_EQ(get("s", SJ("ソ")).substr(0, 1), "x") << "the key reads back under its own name";
    EXPECT_EQ(ini().rfind("\xEF\xBB\xBF[s]\n", 0), 0u) << "the mark stays in the file";
    // A byte of a host name that is not UTF-8 goes back to the file as that
    // byte; the line around it still reads as the UTF-8 it is.
    std::string escaped;
    // 0xE9 alone is not valid UTF-8, so it is turned into a code of its own. The "s" added after
    // it checks that this code does not swallow the next character.
    ASSERT_TRUE(utf8ToCp932("\xE9", escaped, CP932_RESERVE | CP932_ESCAPE));
    ASSERT_TRUE(WritePrivateProfileString("s", SJ("表"), (escaped + "s").c_str(), "KELVARO.INI"));
    EXPECT_EQ(get("s", SJ("表")), escaped + "s");
}

// Each line keeps its own end through a rewrite, so writing the same value
// twice leaves the file as the first write did.
TEST_F(KernelProfile, MixedLineEndsStayAsTheyAre) {
    writeIni("[s]\na=1\r\nb=2\r\r\nc=3");
    ASSERT_TRUE(WritePrivateProfileString("s", "d", "4", "KELVARO.INI"));
    // The last line had no end, so it must get one before d=4 can follow. The odd "\r\r\n" passes
    // through untouched.
    EXPECT_EQ(ini(), "[s]\na=1\r\nb=2\r\r\nc=3\nd=4\n");
    ASSERT_TRUE(WritePrivateProfileString("s", "d", "5", "KELVARO.INI"));
    EXPECT_EQ(ini(), "[s]\na=1\r\nb=2\r\r\nc=3\nd=5\n");
    writeIni("[t]\r");
    ASSERT_TRUE(WritePrivateProfileString("t", "x", "1", "KELVARO.INI"));
    // The header ended in a lone CR at the end of the file. Adding "\n" after it makes a CR LF,
    // and the new line gets a plain "\n".
    EXPECT_EQ(ini(), "[t]\r\nx=1\n");
    ASSERT_TRUE(WritePrivateProfileString("t", "x", "1", "KELVARO.INI"));
    EXPECT_EQ(ini(), "[t]\r\nx=1\n") << "a changed line keeps its end";
}

// A lone CR ends a line as LF and CR LF do, so the key after it is read, and
// a rewrite keeps every line's end.
TEST_F(KernelProfile, LoneCrEndsALine) {
    static const struct {
        const char *file, *rewritten;
    } cases[] = {
        {"[s]\ra=1\rb=2\r", "[s]\ra=1\rb=2\r\nc=3\n"},
        {"[s]\na=1\rb=2\n", "[s]\na=1\rb=2\nc=3\n"},
        {"[s]\r\na=1\rb=2\r\n", "[s]\r\na=1\rb=2\r\nc=3\r\n"},
        {"[s]\ra=1\r\rb=2", "[s]\ra=1\r\rb=2\nc=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.file)));
        writeIni(c.file);
        EXPECT_EQ(get("s", "a"), "1");
        EXPECT_EQ(get("s", "b"), "2");
        ASSERT_TRUE(WritePrivateProfileString("s", "c", "3", "KELVARO.INI"));
        EXPECT_EQ(ini(), c.rewritten);
        EXPECT_EQ(get("s", "b"), "2");
        EXPECT_EQ(get("s", "c"), "3");
    }
}

// A file over the size limit is read up to its last whole line within the
// limit, and is never rewritten (a rewrite would lose the rest).
TEST_F(KernelProfile, FileOverTheLimitIsReadToTheLimit) {
    const size_t limit = 64u << 20;
    std::string head = "[s]\nk=v\n", filler = "; " + std::string(1021, '-') + "\n";
    std::string file = head;
    file.reserve(limit + 4096);
    while (file.size() + filler.size() < limit - 100) file += filler;
    file += ";" + std::string(limit - 52 - file.size(), '-') + "\n";
    file += "cut=" + std::string(100, 'x') + "\n[late]\nx=1\n";  // crosses the limit at 50 bytes
    writeIni(file);
    EXPECT_EQ(get("s", "k"), "v");
    EXPECT_EQ(get("s", "cut"), "none") << "a line cut short at the limit is not read";
    EXPECT_EQ(get("late", "x"), "none");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "w", "KELVARO.INI"));
    EXPECT_EQ(ini().size(), file.size());
}

// The file is parsed once and read again only when its inode, size or
// modification time changes, or when the platform wrote it; a file changed
// within the last seconds is always read again, as a coarse clock may give
// two changes the same time.
TEST_F(KernelProfile, ParsedOnceUntilTheFileChanges) {
    std::string path = windir_ + "/KELVARO.INI";
    auto setTime = [&](time_t seconds) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    auto rewriteInPlace = [&](const std::string& text) {
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
        close(fd);
    };
    const time_t old = time(nullptr) - 600;
    static const struct {
        const char* change;
        time_t seconds;  // the modification time after the change, from `old`
        bool replaced;   // a new inode
        const char* text;
        const char* seen;
    } cases[] = {
        {"nothing a stamp shows", 0, false, "[s]\nk=new\n", "old"},
        {"the time", 1, false, "[s]\nk=new\n", "new"},
        {"the size", 0, false, "[s]\nk=newer\n", "newer"},
        {"the inode", 0, true, "[s]\nk=new\n", "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        writeIni("[s]\nk=old\n");
        setTime(old);
        EXPECT_EQ(get("s", "k"), "old");
        if (c.replaced) {
            dir_.write("config/kelvaro/NEW.INI", c.text);
            ASSERT_EQ(rename(dir_.host("config/kelvaro/NEW.INI").c_str(), path.c_str()), 0);
        } else {
            rewriteInPlace(c.text);
        }
        setTime(old + c.seconds);
        EXPECT_EQ(get("s", "k"), c.seen);
        EXPECT_EQ(get("s", "k"), c.seen);
    }
    ASSERT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "KELVARO.INI"));
    EXPECT_EQ(get("s", "k"), "new") << "a flush reads the file again";
    const time_t now = time(nullptr);
    rewriteInPlace("[s]\nk=one\n");
    setTime(now);
    EXPECT_EQ(get("s", "k"), "one");
    rewriteInPlace("[s]\nk=two\n");
    setTime(now);
    EXPECT_EQ(get("s", "k"), "two") << "a file changed just now is read again";
    // A read soon after a change does not make the file's stamp good for later
    // reads: a second change in the same tick shows only in the bytes.
    const time_t changed = time(nullptr) - 1;
    rewriteInPlace("[s]\nk=ten\n");
    setTime(changed);
    EXPECT_EQ(get("s", "k"), "ten");
    rewriteInPlace("[s]\nk=six\n");
    setTime(changed);
    while (time(nullptr) < changed + 3) usleep(50000);
    EXPECT_EQ(get("s", "k"), "six") << "a read too soon after the change is no proof";
}

TEST_F(KernelProfile, WritesAndEditsInPlace) {
    ASSERT_FALSE(dir_.exists("config")) << "the Windows directory is made on the first write";
    ASSERT_TRUE(WritePrivateProfileString("KELVARO", "WidthOfDIB", "512", "KELVARO.INI"));
    EXPECT_EQ(ini(), "[KELVARO]\nWidthOfDIB=512\n");
    ASSERT_TRUE(WritePrivateProfileString("KELVARO", "HeightOfDIB", "424", "KELVARO.INI"));
    // The key is found whatever its case, and the spelling already in the file is kept.
    ASSERT_TRUE(WritePrivateProfileString("kelvaro", "WIDTHOFDIB", "1024", "KELVARO.INI"));
    ASSERT_TRUE(WritePrivateProfileString("Other", "x", SJ("ソ表"), "KELVARO.INI"));
    // A new section is set off from the one before it by a blank line.
    EXPECT_EQ(ini(), "[KELVARO]\nWidthOfDIB=1024\nHeightOfDIB=424\n\n[Other]\nx=ソ表\n");
    ASSERT_TRUE(WritePrivateProfileString("KELVARO", "Mode", "0", "KELVARO.INI"));
    EXPECT_EQ(ini(), "[KELVARO]\nWidthOfDIB=1024\nHeightOfDIB=424\nMode=0\n\n[Other]\nx=ソ表\n")
        << "a new key goes after the section's last line, before the blank one";
    ASSERT_TRUE(WritePrivateProfileString("KELVARO", "HeightOfDIB", nullptr, "KELVARO.INI"));
    // A null value removes one key, and a null key removes the whole section. The blank line in
    // front of the section stays.
    ASSERT_TRUE(WritePrivateProfileString("Other", nullptr, nullptr, "KELVARO.INI"));
    EXPECT_EQ(ini(), "[KELVARO]\nWidthOfDIB=1024\nMode=0\n\n");
    EXPECT_EQ(get("KELVARO", "WidthOfDIB"), "1024");
    EXPECT_TRUE(WritePrivateProfileString("Gone", "x", nullptr, "KELVARO.INI")) << "deleting nothing";
    // All three null is a request without a change, and it succeeds.
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "KELVARO.INI"));
    EXPECT_EQ(listing(), "KELVARO.INI ") << "no temporary file is left";
}

TEST_F(KernelProfile, KeepsCommentsAndUnknownLines) {
    writeIni("junk before sections\n; comment\n[s]\n; inside\nk=1\n\n\n[t]\nz=9");
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "KELVARO.INI"));
    ASSERT_TRUE(WritePrivateProfileString("s", "n", "3", "KELVARO.INI"));
    // The new key goes below k and above both blank lines, and the last line gains the end it
    // lacked.
    EXPECT_EQ(ini(), "junk before sections\n; comment\n[s]\n; inside\nk=2\nn=3\n\n\n[t]\nz=9\n");
}

TEST_F(KernelProfile, RefusesTextThatWouldReadBackDifferently) {
    writeIni("[s]\nk=1\n");
    // A line break would split the entry, "a=b" would read back as key "a", "[x" would open a
    // section and ";x" would be a comment. Empty names could not be found again.
    static const char* const bad[][2] = {
        {"s", "a\nb"}, {"s", "a=b"}, {"s", "[x"}, {"s", ";x"}, {"s", ""}, {"a\nb", "k"}, {"", "k"},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b[1]);
        EXPECT_FALSE(WritePrivateProfileString(b[0], b[1], "v", "KELVARO.INI"));
    }
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "line\nbreak", "KELVARO.INI"));
    EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "v", "KELVARO.INI"));
    EXPECT_EQ(ini(), "[s]\nk=1\n");
}

TEST_F(KernelProfile, RewritesThroughANewFile) {
    writeIni("[s]\nk=old\n");
    std::string path = windir_ + "/KELVARO.INI";
    // Keeping the old file open also keeps its inode in use, so the replacement cannot be given
    // the same number and the comparison below is reliable.
    int reader = open(path.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    struct stat before, after;
    fstat(reader, &before);
    // The mode is changed to something a newly created file would hardly get by itself, so a match
    // afterwards means it was copied.
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "new", "KELVARO.INI"));
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino) << "renamed over, not rewritten in place";
    EXPECT_EQ(after.st_mode & 0777, 0640u) << "the file keeps its permissions";
    char old[32] = {};
    // The old contents are 10 bytes: 4 for the section line and 6 for the key line.
    EXPECT_EQ(read(reader, old, sizeof old - 1), 10);
    EXPECT_STREQ(old, "[s]\nk=old\n") << "a reader of the old file sees it whole";
    close(reader);
    // A settings file that is a symbolic link stays one.
    dir_.write("real.ini", "[s]\nk=1\n");
    // The regular file makes way for a link to real.ini. The rewrite must replace the link's
    // target, since renaming over the link itself would turn it into a plain file.
    unlink(path.c_str());
    ASSERT_EQ(symlink(dir_.host("real.ini").c_str(), path.c_str()), 0);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "2", "KELVARO.INI"));
    struct stat link;
    ASSERT_EQ(lstat(path.c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(dir_.read("real.ini"), "[s]\nk=2\n");
    // A read-only settings file is not replaced.
    chmod(dir_.host("real.ini").c_str(), 0444);
    // On POSIX a rename needs write permission on the directory, not on the file it replaces. The
    // refusal therefore has to come from a check of the file itself.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "3", "KELVARO.INI"));
    EXPECT_EQ(dir_.read("real.ini"), "[s]\nk=2\n");
}

// Where the folder takes no new file a writable settings file is written in
// place; so is one with other hard links, so that every name shows the change.
TEST_F(KernelProfile, WrittenInPlaceWhereItMustBe) {
    writeIni("[s]\nk=old\n");
    W16FaultFailCalls(W16_FAULT_NEWFILE, 1, -1);
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "new", "KELVARO.INI"));
    W16FaultsReset();
    EXPECT_EQ(ini(), "[s]\nk=new\n");
    ASSERT_EQ(link((windir_ + "/KELVARO.INI").c_str(), dir_.host("alias.ini").c_str()), 0);
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "linked", "KELVARO.INI"));
    EXPECT_EQ(dir_.read("alias.ini"), "[s]\nk=linked\n");
    EXPECT_EQ(listing(), "KELVARO.INI ");
}

// Several processes write different keys at the same moment: no write is lost
// and the file is always whole.
TEST_F(KernelProfile, ConcurrentWritersLoseNothing) {
    const int kWriters = 4, kKeys = 20;
    // This key is in place before the writers start, so each of them can check at any moment that
    // it reads a complete file.
    ASSERT_TRUE(WritePrivateProfileString("s", "start", "1", "KELVARO.INI"));
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            bool ok = true;
            char key[16];
            for (int k = 0; k < kKeys; ++k) {
                snprintf(key, sizeof key, "w%dk%d", w, k);
                // The call stands on the left of && so that it still runs after an earlier
                // failure; the other way round, later keys would be skipped.
                ok = WritePrivateProfileString("s", key, key, "KELVARO.INI") && ok;
                ok = GetPrivateProfileInt("s", "start", 0, "KELVARO.INI") == 1 && ok;
            }
            // _exit leaves the child at once. A normal return would go on with the parent's tests
            // and delete the shared temporary directory.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child killed by a signal fails here as well as one that reported a bad write or read.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    char key[16];
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k) {
            snprintf(key, sizeof key, "w%dk%d", w, k);
            // All 4 * 20 = 80 keys must be there. A writer that worked from an outdated copy of
            // the file would have dropped keys of the others.
            EXPECT_EQ(get("s", key), key);
        }
    EXPECT_EQ(listing(), "KELVARO.INI ");
}

TEST_F(KernelProfile, SurvivesAnyContents) {
    std::string huge = "[s]\nk=" + std::string(1 << 20, 'v') + "\n";
    // The tail has a zero byte, bytes that are no text, empty names and an unclosed section
    // header. Its length of 19 is given because of the zero byte.
    huge += std::string("\0\xFF\xFE[\n=\n[]\n]\n[t\nq=1\n", 19);
    writeIni(huge);
    char buffer[8];
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, "KELVARO.INI"), 7);
    EXPECT_EQ(GetPrivateProfileInt("t", "q", 9, "KELVARO.INI"), 1u) << "\"[t\" opens section t";
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "short", "KELVARO.INI"));
    // The value of 1 << 20 bytes is replaced by the 5 of "short", and nothing else may change in
    // size, the broken lines included.
    EXPECT_EQ(ini().size(), huge.size() - (1 << 20) + 5);
    // A directory in the place of the file: defaults, and writes fail.
    dir_.mkdir("config/kelvaro/DIR.INI");
    EXPECT_EQ(GetPrivateProfileInt("s", "k", 3, "DIR.INI"), 3u);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "DIR.INI"));
}

TEST_F(KernelProfile, NamesWithADirectoryAndWinIni) {
    DriveMap drives("D=" + dir_.path(), 4);
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", "D:\\own.ini"));
    EXPECT_EQ(dir_.read("own.ini"), "[s]\nk=v\n");
    // A missing directory in an explicit path is not created, unlike the Windows directory, which
    // the first write makes.
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "v", "D:\\missing\\own.ini"));
    ASSERT_TRUE(WriteProfileString("windows", "Beep", "yes"));
    // The functions without a file name use WIN.INI in the Windows directory.
    EXPECT_EQ(dir_.read("config/kelvaro/WIN.INI"), "[windows]\nBeep=yes\n");
    char buffer[8];
    EXPECT_EQ(GetProfileString("Windows", "beep", "", buffer, sizeof buffer), 3);
    EXPECT_EQ(GetProfileInt("windows", "missing", 42), 42u);
    // A file named in another case is the same file.
    dir_.write("config/kelvaro/kelvaro.ini", "[s]\nk=lower\n");
    EXPECT_EQ(get("s", "k"), "lower");
}

TEST_F(KernelProfile, WindowsDirectoryIsADosPath) {
    DriveMap drives("W=" + dir_.path(), 23);
    char buffer[128];
    UINT n = GetWindowsDirectory(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "W:\\config\\kelvaro");
    EXPECT_EQ(n, 17u);
    EXPECT_EQ(GetWindowsDirectory(buffer, 5), 18u) << "too small: the size needed";
    unsetenv("W16_WINDIR");
    const char* xdg = getenv("XDG_CONFIG_HOME");
    std::string saved = xdg ? xdg : "";
    setenv("XDG_CONFIG_HOME", dir_.host("xdg").c_str(), 1);
    // The folder is named by the program, not by the platform.
    const struct {
        const char* name;
        const char* folder;
    } programs[] = {{"kelvaro", "W:\\xdg\\kelvaro"}, {"viewer2", "W:\\xdg\\viewer2"}, {"", "W:\\xdg\\w16"}};
    for (const auto& c : programs) {
        SCOPED_TRACE(c.name);
        W16SetProgramName(c.name);
        GetWindowsDirectory(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.folder);
    }
    W16SetProgramName(nullptr);
    if (xdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// DlgDirList, DlgDirListComboBox, DlgDirSelect and DlgDirSelectComboBox over
// a temporary directory tree with upper- and lower-case and Japanese names.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "harness.h"
#include "w16/text/cp932.h"

using namespace ctltest;
namespace fs = std::filesystem;

namespace {

// How far `s` goes in whole characters within its first n bytes.
static size_t textBoundary(const char* s, size_t n) {
    size_t i = 0;
    while (i < n) {
        bool lead = cp932IsLeadByte((uint8_t)s[i]);
        if (lead && i + 1 >= n) break;
        i += lead ? 2 : 1;
    }
    return i;
}

class DlgDir : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        root = "/tmp/ctl-dlgdir-" + std::to_string(getpid());
        fs::remove_all(root);
        for (const char* d : {"PIC/SUB", "PIC/lower", "PIC/日本語", "PIC/.dot"}) fs::create_directories(root + "/" + d);
        for (const char* f :
             {"A.SC5", "b.sc5", "ピクチャ.SC7", "c.txt", "README", ".hidden.sc5", "TWIN.SC8", "Twin.sc8", "SUB/X.SC5"})
            std::ofstream(root + "/PIC/" + f) << "x";
        dos = "C:" + root + "\\PIC";
        for (char& c : dos)
            if (c == '/') c = '\\';
        ASSERT_EQ(dosChdir(dos.c_str()), 0);
    }
    void TearDown() override {
        ControlsTest::TearDown();
        fs::remove_all(root);
    }
    HWND list() const { return item(ID_LIST); }
    std::string cwd() const {
        char buffer[128];
        return dosGetCwd(buffer, sizeof buffer) ? buffer : "";
    }
    std::string lower(std::string s) const {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        return s;
    }
    static std::vector<std::string> drives() {
        std::vector<std::string> out;
        for (int d = 0; d < 26; d++)
            if (dosDriveMask() & (1u << d)) out.push_back(std::string("[-") + (char)('a' + d) + "-]");
        return out;
    }
    static std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // Runs `body` inside the dialog.
    void inDialog(std::function<void()> body) {
        run(kAllControls, {[&] {
                body();
                w16auto::key(VK_ESCAPE);
            }});
    }

    std::string root, dos;
};

// The path at the front of the search string becomes current and the buffer keeps
// the pattern alone; names are lower-cased unless only their case tells two
// apart; hidden files stay out; the static shows the directory.
TEST_F(DlgDir, FilesMatchingThePattern) {
    inDialog([&] {
        char spec[128];
        strcpy(spec, (dos + "\\*.sc?").c_str());
        ASSERT_EQ(dosChdir("\\"), 0);
        EXPECT_TRUE(DlgDirList(dialog, spec, ID_LIST, ID_CENTRE, DDL_READWRITE));
        EXPECT_STREQ(spec, "*.SC?");
        EXPECT_EQ(listItems(list()),
                  (std::vector<std::string>{"a.sc5", "b.sc5", "TWIN.SC8", "Twin.sc8", SJ("ピクチャ.sc7")}));
        EXPECT_EQ(lower(cwd()), lower(dos));
        EXPECT_EQ(text(ID_CENTRE), lower(cwd()));
    });
}

struct AttributeCase {
    const char* name;
    UINT attributes;
    const char* spec;
    std::vector<std::string> entries;
    bool withDrives;
};

class DlgDirAttributes : public DlgDir, public ::testing::WithParamInterface<AttributeCase> {};

// Files, then directories ("[..]" first, whatever the pattern), then drives.
TEST_P(DlgDirAttributes, ListInWindowsOrder) {
    const AttributeCase& c = GetParam();
    inDialog([&] {
        char spec[128];
        strcpy(spec, c.spec);
        SendMessage(list(), LB_ADDSTRING, 0, (LPARAM) "old entry");
        EXPECT_TRUE(DlgDirList(dialog, spec, ID_LIST, 0, c.attributes));
        EXPECT_EQ(listItems(list()), c.withDrives ? join(c.entries, drives()) : c.entries);
    });
}

const AttributeCase attributeCases[] = {
    {"DirectoriesAndDrivesOnly",
     DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY,
     "*.*",
     {"[..]", "[lower]", "[sub]", SJ("[日本語]")},
     true},
    {"FilesAndDirectories",
     DDL_DIRECTORY,
     "*.SC5",
     {"a.sc5", "b.sc5", "[..]", "[lower]", "[sub]", SJ("[日本語]")},
     false},
    {"PlainFilesOnly",
     DDL_READWRITE,
     "*.*",
     {"a.sc5", "b.sc5", "c.txt", "readme", "TWIN.SC8", "Twin.sc8", SJ("ピクチャ.sc7")},
     false},
    {"HiddenFilesAsked", DDL_HIDDEN, "*.sc5", {".hidden.sc5", "a.sc5", "b.sc5"}, false},
};
INSTANTIATE_TEST_SUITE_P(Attributes, DlgDirAttributes, ::testing::ValuesIn(attributeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DlgDir, ComboBoxList) {
    inDialog([&] {
        char spec[128] = "*.SC5";
        EXPECT_TRUE(DlgDirListComboBox(dialog, spec, ID_SIMPLE, ID_CENTRE, 0));
        std::vector<std::string> items;
        for (LRESULT i = 0; i < SendDlgItemMessage(dialog, ID_SIMPLE, CB_GETCOUNT, 0, 0); i++) {
            char t[64];
            SendDlgItemMessage(dialog, ID_SIMPLE, CB_GETLBTEXT, (WPARAM)i, (LPARAM)t);
            items.push_back(t);
        }
        EXPECT_EQ(items, (std::vector<std::string>{"a.sc5", "b.sc5"}));
        char name[128] = "untouched";
        EXPECT_FALSE(DlgDirSelectComboBox(dialog, name, ID_SIMPLE));  // nothing selected
        EXPECT_STREQ(name, "untouched");
        SendDlgItemMessage(dialog, ID_SIMPLE, CB_SETCURSEL, 1, 0);
        EXPECT_FALSE(DlgDirSelectComboBox(dialog, name, ID_SIMPLE));
        EXPECT_STREQ(name, "b.sc5");
    });
}

// A directory gives "name\", a drive "c:", a file its name with a dot.
TEST_F(DlgDir, SelectGivesNamesToEnter) {
    inDialog([&] {
        char spec[128] = "*.*";
        DlgDirList(dialog, spec, ID_LIST, 0, DDL_DIRECTORY | DDL_DRIVES);
        char name[128] = "untouched";
        EXPECT_FALSE(DlgDirSelect(dialog, name, ID_LIST));
        EXPECT_STREQ(name, "untouched");
        struct Pick {
            const char* entry;
            const char* name;
            BOOL directory;
        };
        for (Pick p : {Pick{"[sub]", "sub\\", TRUE}, Pick{"[..]", "..\\", TRUE}, Pick{"[-c-]", "c:", TRUE}}) {
            SendMessage(list(), LB_SELECTSTRING, (WPARAM)-1, (LPARAM)p.entry);
            EXPECT_EQ(DlgDirSelect(dialog, name, ID_LIST), p.directory) << p.entry;
            EXPECT_STREQ(name, p.name);
        }
        strcpy(spec, "*.*");
        DlgDirList(dialog, spec, ID_LIST, 0, DDL_READWRITE);
        SendMessage(list(), LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "readme");
        EXPECT_FALSE(DlgDirSelect(dialog, name, ID_LIST));
        EXPECT_STREQ(name, "readme.");
    });
}

// Moving about: a relative directory, the parent, and the selected entry
// with the pattern appended, as the file dialogs do it.
TEST_F(DlgDir, MovingIntoDirectories) {
    inDialog([&] {
        char spec[128] = "sub\\*.SC5";
        EXPECT_TRUE(DlgDirList(dialog, spec, ID_LIST, ID_CENTRE, DDL_READWRITE));
        EXPECT_EQ(listItems(list()), std::vector<std::string>{"x.sc5"});
        EXPECT_EQ(lower(cwd()), lower(dos + "\\SUB"));
        strcpy(spec, "..\\*.*");
        EXPECT_TRUE(DlgDirList(dialog, spec, ID_LIST, ID_CENTRE, DDL_EXCLUSIVE | DDL_DIRECTORY));
        EXPECT_EQ(lower(cwd()), lower(dos));
        SendMessage(list(), LB_SELECTSTRING, (WPARAM)-1, (LPARAM)SJ("[日本語]"));
        ASSERT_TRUE(DlgDirSelect(dialog, spec, ID_LIST));
        strcat(spec, "*.*");
        EXPECT_TRUE(DlgDirList(dialog, spec, ID_LIST, ID_CENTRE, DDL_EXCLUSIVE | DDL_DIRECTORY));
        EXPECT_EQ(listItems(list()), std::vector<std::string>{"[..]"});
        EXPECT_EQ(text(ID_CENTRE), lower(dos) + SJ("\\日本語"));
        strcpy(spec, "..\\lower");  // a directory without a pattern lists all of it
        EXPECT_TRUE(DlgDirList(dialog, spec, ID_LIST, 0, DDL_READWRITE));
        EXPECT_STREQ(spec, "*.*");
        EXPECT_EQ(lower(cwd()), lower(dos + "\\lower"));
    });
}

// A search string naming what does not exist fails and changes nothing: not the
// lists, not the search string, not the current drive and directory.
TEST_F(DlgDir, MissingDirectoryChangesNothing) {
    inDialog([&] {
        char spec[128] = "*.SC5";
        DlgDirList(dialog, spec, ID_LIST, ID_CENTRE, DDL_READWRITE);
        std::vector<std::string> before = listItems(list());
        std::string shown = text(ID_CENTRE), where = cwd();
        INT drive = dosGetDrive();
        for (std::string bad : {dos + "\\NOPE\\*.*", std::string("NOPE\\*.SC5"), std::string("Q:\\*.*"),
                                std::string("c.txt"), std::string("C:\\tmp\\nope-") + std::to_string(getpid())}) {
            SCOPED_TRACE(bad);
            strcpy(spec, bad.c_str());
            EXPECT_FALSE(DlgDirList(dialog, spec, ID_LIST, ID_CENTRE, DDL_READWRITE));
            EXPECT_EQ(spec, bad);
            EXPECT_EQ(listItems(list()), before);
            EXPECT_EQ(text(ID_CENTRE), shown);
            EXPECT_EQ(cwd(), where);
            EXPECT_EQ(dosGetDrive(), drive);
        }
        EXPECT_FALSE(DlgDirList(dialog, spec, 4321, 0, DDL_READWRITE));  // no such list
    });
}

// A pattern alone is not written back when nothing changes, so read-only
// text may be passed.
TEST_F(DlgDir, LiteralPatternIsNotWritten) {
    inDialog([&] {
        EXPECT_TRUE(DlgDirList(dialog, (LPSTR) "*.*", ID_LIST, 0, DDL_EXCLUSIVE | DDL_DIRECTORY));
        EXPECT_EQ(listItems(list()).size(), 4u);
    });
}

// DlgDirSelect never writes more than 128 bytes and never halves a
// double-byte character.
TEST_F(DlgDir, SelectFitsTheBufferAtACharacter) {
    inDialog([&] {
        std::string wide, odd = "a";
        for (int i = 0; i < 100; i++) wide += SJ("あ"), odd += SJ("あ");
        for (const std::string& entry : {wide, odd, "[" + wide + "]"}) {
            SendMessage(list(), LB_RESETCONTENT, 0, 0);
            SendMessage(list(), LB_ADDSTRING, 0, (LPARAM)entry.c_str());
            SendMessage(list(), LB_SETCURSEL, 0, 0);
            char buffer[200];
            memset(buffer, 'Z', sizeof buffer);
            DlgDirSelect(dialog, buffer, ID_LIST);
            size_t n = strnlen(buffer, sizeof buffer);
            EXPECT_LE(n, 127u);
            EXPECT_EQ(buffer[128], 'Z');
            EXPECT_EQ(textBoundary(buffer, n), n) << "a character was cut in two";
        }
    });
}

// A directory too wide for its static shows its end after "...", never half
// a double-byte character: the static looks as a plain one showing that
// would. Its text stays the whole path.
struct ShownCase {
    const char* name;
    const char* hostSub;  // the directory listed, under PIC (UTF-8)
    const char* dosSub;   // the same in CP932
    int width;            // of the static, in pixels
    const char* shown;    // what it shows (CP932); null for the whole path
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class DlgDirShown : public DlgDir, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(DlgDirShown, EndOfALongDirectory) {
    const ShownCase& c = GetParam();
    fs::create_directories(root + "/PIC/" + c.hostSub);
    inDialog([&] {
        HWND path = item(ID_NAMELABEL), plain = item(ID_LISTLABEL);
        MoveWindow(path, 0, 200, (INT)c.width, 16, TRUE);
        MoveWindow(plain, 0, 220, (INT)c.width, 16, TRUE);
        char spec[128];
        strcpy(spec, (std::string(c.dosSub) + "\\*.*").c_str());
        ASSERT_TRUE(DlgDirList(dialog, spec, ID_LIST, ID_NAMELABEL, DDL_READWRITE));
        EXPECT_EQ(lower(cwd()), lower(dos + "\\" + c.dosSub));
        EXPECT_EQ(text(ID_NAMELABEL), lower(cwd()));
        SetWindowText(plain, c.shown ? c.shown : lower(cwd()).c_str());
        UpdateWindow(path);
        int w = 0, h = 0, pw = 0, ph = 0;
        std::vector<uint32_t> got = w16auto::windowPixels(path, &w, &h);
        std::vector<uint32_t> want = w16auto::windowPixels(plain, &pw, &ph);
        ASSERT_EQ(w, pw);
        ASSERT_EQ(h, ph);
        EXPECT_TRUE(got == want) << "the directory line differs from \"" << (c.shown ? c.shown : "the whole path")
                                 << "\"";
    });
}

const ShownCase shownCases[] = {
    {"WholeWhenItFits", "SUB", "SUB", 300, nullptr},
    {"EndOfAPath", "SUB", "SUB", 80, "...pic\\sub"},
    {"CutBetweenCharacters", "日本語日本語", SJ("日本語日本語"), 80, SJ("...日本語")},
};
INSTANTIATE_TEST_SUITE_P(Widths, DlgDirShown, ::testing::ValuesIn(shownCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

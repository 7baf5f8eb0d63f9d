// Instances and resources, LoadString, procedure instances, the command line.
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testdir.h"
#include "w16/kernel.h"
#include "w16/resource.h"
#include "w16/session.h"
#include "w16/sjis.h"

// Checks that resources hung on an instance come back by name or number, that strings are copied
// whole into small buffers, and that host arguments become one DOS command line. The static tables
// below form a single resource set, which the first two tests each attach to an instance of their
// own; lookups are compared by address, so they must return the tables themselves. The later tests
// use no resources.
static const W16StringEntry kStrings[] = {
    {1, SJ("ウィンドウクラスを登録できません。")},
    {2, "Cannot create the window."},
};
static const W16MenuItemTemplate kMenu[] = {{MF_END, 100, "&Open"}};
// One template stands under both a name and a number, so either way of asking must give the same
// pointer.
static const W16NamedMenu kMenus[] = {{"KELVARO", kMenu}, {MAKEINTRESOURCE(7), kMenu}};
static const W16DialogTemplate kDialog = {0, 0, 0, 100, 50, "About", "System", 9, nullptr, 0};
static const W16NamedDialog kDialogs[] = {{MAKEINTRESOURCE(600), &kDialog}};
// Each count is written by hand beside its table and must change with it. Kinds with a null table
// and a count of 0 must be looked up without a match.
static const W16Resources kResources = {kStrings, 2, kMenus, 2, nullptr, 0, kDialogs, 1, nullptr, 0, nullptr, 0};

TEST(KernelModules, FindsResourcesByNameOrNumber) {
    HINSTANCE instance = W16CreateInstance(&kResources, "KELVARO");
    ASSERT_TRUE(instance);
    EXPECT_EQ(W16InstanceResources(instance), &kResources);
    EXPECT_EQ(W16FindMenuResource(instance, "kelvaro"), kMenu);
    EXPECT_EQ(W16FindMenuResource(instance, MAKEINTRESOURCE(7)), kMenu);
    EXPECT_EQ(W16FindMenuResource(instance, "#7"), kMenu);
    // Without the "#" the digits are a name, and no menu is called "7".
    EXPECT_EQ(W16FindMenuResource(instance, "7"), nullptr);
    EXPECT_EQ(W16FindDialogResource(instance, MAKEINTRESOURCE(600)), &kDialog);
    EXPECT_EQ(W16FindDialogResource(instance, MAKEINTRESOURCE(601)), nullptr);
    EXPECT_EQ(W16FindAcceleratorResource(instance, "KELVARO"), nullptr);
    EXPECT_EQ(W16FindIconResource(instance, "KELVARO"), nullptr);
    EXPECT_EQ(W16FindCursorResource(instance, "KELVARO"), nullptr);
    EXPECT_EQ(W16FindMenuResource(HINSTANCE(0x1234u), "KELVARO"), nullptr) << "not an instance";
    EXPECT_EQ(W16InstanceResources(HINSTANCE()), nullptr);
    EXPECT_EQ(GetModuleHandle("Kelvaro"), instance);
    EXPECT_EQ(GetModuleHandle("NOSUCH"), HINSTANCE());
    EXPECT_TRUE(W16ResourceNameEquals("#00012", MAKEINTRESOURCE(12)));
    // 99999 cut to 16 bits is 34463, or 0x869F, so a number too large must not wrap round to
    // another resource's.
    EXPECT_FALSE(W16ResourceNameEquals("#99999", MAKEINTRESOURCE(0x869F)));
}

TEST(KernelModules, LoadStringCopiesWholeCharacters) {
    HINSTANCE instance = W16CreateInstance(&kResources, "STRINGS");
    char buffer[128];
    EXPECT_EQ(LoadString(instance, 2, buffer, sizeof buffer), 25);
    EXPECT_STREQ(buffer, "Cannot create the window.");
    // Six bytes leave five beside the terminator: two characters take four, and the third would
    // need a sixth.
    EXPECT_EQ(LoadString(instance, 1, buffer, 6), 4) << "a double-byte character is never cut";
    EXPECT_EQ(std::string(buffer), std::string(SJ("ウィ")));
    strcpy(buffer, "stale");
    EXPECT_EQ(LoadString(instance, 3, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(LoadString(HINSTANCE(), 1, buffer, sizeof buffer), 0);
    EXPECT_EQ(LoadString(instance, 1, nullptr, 10), 0);
}

static void procedure(void) {}

TEST(KernelModules, ProcInstancesAndTicks) {
    FARPROC proc = MakeProcInstance(procedure, HINSTANCE());
    EXPECT_EQ(proc, &procedure);
    FreeProcInstance(proc);
    DWORD a = GetTickCount();
    usleep(20000);
    DWORD b = GetTickCount();
    // Unsigned subtraction stays right if the tick count wraps between the two calls; 15 rather
    // than 20 allows for a coarse tick.
    EXPECT_GE((DWORD)(b - a), 15u);
}

TEST(KernelModules, FatalAppExitEndsTheProcess) {
    EXPECT_EXIT(FatalAppExit(0, SJ("致命的")), testing::ExitedWithCode(3), "fatal: 致命的");
}

TEST(KernelCommandLine, JoinsArgumentsInCp932) {
    TempDir dir;
    DriveMap drives("D=" + dir.path(), 3);  // an absolute path names its own drive
    // Both characters end in the byte 0x5C in CP932, the backslash's own code, so a bytewise
    // search for separators would split the name.
    std::string onD = dir.path() + "/ソ表.sc5";
    struct Case {
        std::vector<std::string> args;
        std::string expected;
    };
    // The program's name is dropped and the rest joined by single spaces. Relative paths keep
    // their slashes; absolute ones get a drive, D: for those under the temporary folder.
    const Case cases[] = {
        {{"kelvaro"}, ""},
        {{"kelvaro", "a.sc5"}, "a.sc5"},
        {{"kelvaro", "my", "picture.sc5"}, "my picture.sc5"},
        {{"kelvaro", "pics/ソ.sc5"}, SJ("pics/ソ.sc5")},
        {{"kelvaro", "/usr/x.pic"}, "C:\\usr\\x.pic"},
        {{"kelvaro", onD}, SJ("D:\\ソ表.sc5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<char*> argv;
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        char line[128];
        W16BuildCommandLine((int)argv.size(), argv.data(), line, sizeof line);
        EXPECT_EQ(std::string(line), c.expected);
    }
    // A literal backslash in a host name stays part of the name.
    dir.write("a\\b.sc5", "x");
    std::string hostName = dir.path() + "/a\\b.sc5";
    char* argv[] = {(char*)"kelvaro", hostName.data()};
    char line[128];
    W16BuildCommandLine(2, argv, line, sizeof line);
    OFSTRUCT of;
    EXPECT_NE(OpenFile(line, &of, OF_EXIST), HFILE_ERROR);
    // Too long: nothing rather than another file's name.
    std::string longName(200, 'x');
    // 200 characters cannot fit in the 128 bytes of the line.
    char* tooLong[] = {(char*)"kelvaro", longName.data()};
    W16BuildCommandLine(2, tooLong, line, sizeof line);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(W16HostPathToDos("/usr/../etc/x", line, sizeof line), 0);
    ASSERT_EQ(OpenFile(line, &of, OF_PARSE), 0);
    EXPECT_STREQ(of.szPathName, "C:\\etc\\x");
    EXPECT_EQ(W16HostPathToDos("/usr", line, 6), -1);
}

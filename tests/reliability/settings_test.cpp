// KELVARO.INI in every state a user or a crash can leave it: keys missing,
// repeated, out of range, not numbers, enormous, in another encoding, with
// either line end, read-only, a directory, in a folder that is missing or
// cannot be made. The viewer always starts with limited values and ends
// normally; two viewers ending at the same moment never leave a broken file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace rel;
namespace fs = std::filesystem;

namespace {

// No case expects a negative number (widths start at 256, heights at 212, modes and file types at
// 0), so -1 cannot be mistaken for a real expectation.
#define ANY (-1)  // the value only has to be within its limits

// The text is a std::string, not a C string, so that a case can hold zero bytes. The four numbers
// are what the viewer must use after limiting, not what the text says: WidthOfDIB=1001 goes with a
// width of 1000.
struct SettingsCase {
    const char* name;
    std::string text;  // the file's bytes
    int width, height, mode, searchType;
};

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; i++) out += text;
    return out;
}

// Bytes from a fixed linear congruential sequence: the same junk every run.
std::string junk(size_t size) {
    std::string out(size, '\0');
    uint32_t x = 12345;
    for (char& c : out) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every machine. The
        // byte comes from bits 16 to 23 because the low bits of such a generator repeat after few
        // steps; the lowest one merely alternates. The first step gives 3554416254, or 0xD3DC167E,
        // and so the byte 0xDC.
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 16);
    }
    return out;
}

class SettingsFile : public Reliability, public ::testing::WithParamInterface<SettingsCase> {};

// Holds for every case, also where the exact value is ANY. The bounds are themselves multiples of
// 8 and 2, so rounding and limiting cannot contradict each other: 255 becomes 256, and 1281
// becomes 1280.
void expectWithinLimits() {
    EXPECT_EQ(vs.dibWidth % 8, 0u);
    EXPECT_TRUE(vs.dibWidth >= 256 && vs.dibWidth <= 2048) << vs.dibWidth;
    EXPECT_EQ(vs.dibHeight % 2, 0u);
    EXPECT_TRUE(vs.dibHeight >= 212 && vs.dibHeight <= 1280) << vs.dibHeight;
    EXPECT_TRUE(vs.modeSetting == 0 || vs.modeSetting == 4 || vs.modeSetting == 8) << vs.modeSetting;
    EXPECT_TRUE(vs.searchType >= 0 && vs.searchType <= 3) << vs.searchType;
}

void expectValue(int expected, int actual, const char* what) {
    if (expected != ANY) {
        EXPECT_EQ(actual, expected) << what;
    }
}

UINT settingRead(const char* key) {
    // The default 0xBEEF is outside the limits of all four settings, so a key missing from the
    // file fails the comparison instead of passing for a real value.
    return GetPrivateProfileInt("KELVARO", key, 0xBEEF, "KELVARO.INI");
}

// Writes the case's bytes, runs the viewer without a picture, checks the values from inside the
// running session, and after it ends reads the file again to see that the limited values replaced
// the odd ones.
TEST_P(SettingsFile, StartsWithLimitedValuesAndWritesThemBack) {
    const SettingsCase& c = GetParam();
    // Copying from begin to end keeps zero bytes and bytes that are not text exactly as the case
    // gives them.
    writeFile(settingsPath(), Bytes(c.text.begin(), c.text.end()));
    struct Started {
        UINT width, height;
        INT mode, searchType;
    } started = {};
    EXPECT_EQ(
        runViewer("",
                  {
                      [&] {
                          expectWithinLimits();
                          expectValue(c.width, (int)vs.dibWidth, "width");
                          expectValue(c.height, (int)vs.dibHeight, "height");
                          expectValue(c.mode, vs.modeSetting, "mode");
                          expectValue(c.searchType, vs.searchType, "file type");
                          started = {vs.dibWidth, vs.dibHeight, vs.modeSetting, vs.searchType};
                          RECT client;
                          GetClientRect(vs.hwndMain, &client);
                          // The client area is compared just for small sizes under a menu bar of
                          // one line. 640 by 480 qualifies; 1024 by 600 does not, since 1024 is
                          // over the first bound and 600 is not below the second.
                          if (vs.dibWidth < 900 && vs.dibHeight < 600 && w16auto::menuBarLines(vs.hwndMain) == 1) {
                              EXPECT_EQ(client.right, (LONG)vs.dibWidth) << "the window fits the size read";
                              EXPECT_EQ(client.bottom, (LONG)vs.dibHeight) << "the window fits the size read";
                          }
                      },
                      closeMain(),
                  }),
        0);
    EXPECT_FALSE(w16auto::scriptExhausted());
    // The file must now hold the limited value, not the one it came with: after the NotAligned
    // case it reads 1000, no longer 1001.
    EXPECT_EQ(settingRead("WidthOfDIB"), started.width);
    EXPECT_EQ(settingRead("HeightOfDIB"), started.height);
    EXPECT_EQ((INT)settingRead("ModeOfConversion"), started.mode);
    EXPECT_EQ((INT)settingRead("SearchTypeOfFile"), started.searchType);
    EXPECT_EQ(folderNames(windows), std::vector<std::string>{"KELVARO.INI"}) << "no temporary file is left";
    EXPECT_EQ(liveNow(), before);
}

// Each key has a value other than its default, so reading it proves that the file was used. Text
// follows two kinds of number, as in 1024pixels and 2,VIDEO GRAPHICS, and reading has to stop at
// the first character that is not a digit.
const std::string kAll =
    "[KELVARO]\nWidthOfDIB=1024pixels\nHeightOfDIB=600pixels\nModeOfConversion=4\n"
    "SearchTypeOfFile=2,VIDEO GRAPHICS\n";

// A missing key gives the default (512, 424, 0, 0), but a key without a number counts as 0 and is
// then limited, so an empty width gives 256. Of repeated keys the first counts. Numbers are cut to
// 16 bits before limiting: 66560 - 65536 = 1024, 65544 gives mode 8, and -8 becomes 65528, which
// is limited to 2048. A mode other than 0, 4 or 8 falls back to 0, as does a file type outside 0
// to 3.
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsFile,
    ::testing::Values(
        SettingsCase{"Empty", "", 512, 424, 0, 0},
        SettingsCase{"OtherSectionOnly", "[OTHER]\nWidthOfDIB=1024pixels\n", 512, 424, 0, 0},
        SettingsCase{"EveryKey", kAll, 1024, 600, 4, 2},
        SettingsCase{"SomeKeysMissing", "[KELVARO]\nHeightOfDIB=600pixels\n", 512, 600, 0, 0},
        SettingsCase{"AnyCase", "[kelvaro]\nwidthofdib=1024pixels\nMODEOFCONVERSION=8\n", 1024, 424, 8, 0},
        SettingsCase{"KeysRepeated", "[KELVARO]\nWidthOfDIB=640pixels\nWidthOfDIB=1024pixels\n", 640, 424, 0, 0},
        SettingsCase{"SectionRepeated", "[KELVARO]\nWidthOfDIB=640\n[KELVARO]\nHeightOfDIB=600\n", 640, 424, 0, 0},
        SettingsCase{"BelowTheLimits",
                     "[KELVARO]\nWidthOfDIB=100\nHeightOfDIB=0\nModeOfConversion=5\nSearchTypeOfFile=-1\n", 256, 212, 0,
                     0},
        SettingsCase{"AboveTheLimits",
                     "[KELVARO]\nWidthOfDIB=5000\nHeightOfDIB=1281\nModeOfConversion=9\nSearchTypeOfFile=4\n", 2048,
                     1280, 0, 0},
        SettingsCase{"NotAligned", "[KELVARO]\nWidthOfDIB=1001\nHeightOfDIB=213\n", 1000, 212, 0, 0},
        SettingsCase{"AlignedBelowTheLimits", "[KELVARO]\nWidthOfDIB=255\nHeightOfDIB=211\n", 256, 212, 0, 0},
        SettingsCase{"NegativeIsLargeUnsigned", "[KELVARO]\nWidthOfDIB=-8\nHeightOfDIB=-2\nModeOfConversion=-4\n", 2048,
                     1280, 0, 0},
        SettingsCase{"CutTo16Bits", "[KELVARO]\nWidthOfDIB=66560\nModeOfConversion=65544\nSearchTypeOfFile=65538\n",
                     1024, 424, 8, 2},
        SettingsCase{"NotNumbers",
                     "[KELVARO]\nWidthOfDIB=abc\nHeightOfDIB=pixels\nModeOfConversion=auto\nSearchTypeOfFile=x\n", 256,
                     212, 0, 0},
        SettingsCase{"EmptyValues", "[KELVARO]\nWidthOfDIB=\nHeightOfDIB\n", 256, 212, 0, 0},
        SettingsCase{"Signs", "[KELVARO]\nWidthOfDIB=+640pixels\nModeOfConversion=+4\n", 640, 424, 4, 0},
        SettingsCase{"EnormousNumber", "[KELVARO]\nWidthOfDIB=99999999999999999999999pixels\n", 2048, 424, 0, 0},
        SettingsCase{"EnormousLine", "[KELVARO]\nWidthOfDIB=" + repeated("7", 1 << 20) + "\n", ANY, 424, 0, 0},
        SettingsCase{"EnormousFile", repeated("x=1\n", 1 << 18) + kAll, 1024, 600, 4, 2},
        SettingsCase{"LoneCr", "[KELVARO]\rWidthOfDIB=640pixels\rHeightOfDIB=480pixels\r", 640, 480, 0, 0},
        SettingsCase{"LoneCrAmongLf", "[KELVARO]\nWidthOfDIB=640pixels\rHeightOfDIB=480pixels\n", 640, 480, 0, 0},
        SettingsCase{"OverTheSizeLimit", kAll + repeated(";" + std::string(1022, '-') + "\n", 1 << 16) + "[x]\n", 1024,
                     600, 4, 2},
        SettingsCase{"Crlf", "[KELVARO]\r\nWidthOfDIB=640pixels\r\nHeightOfDIB=480pixels\r\n", 640, 480, 0, 0},
        SettingsCase{"BlanksAndTabs", "  [ KELVARO ]  \n\tWidthOfDIB\t=\t640pixels  \n", 640, 424, 0, 0},
        SettingsCase{"ByteOrderMark", "\xEF\xBB\xBF[KELVARO]\nWidthOfDIB=640pixels\n", 640, 424, 0, 0},
        SettingsCase{"Comments", "[KELVARO]\n;WidthOfDIB=640\nWidthOfDIB=800\n", 800, 424, 0, 0},
        SettingsCase{"NotUtf8",
                     "[KELVARO]\n\xFF\xFE=\x80\x81\nHomeDirectory=C:\\\x83\x5C\\\xE9t\xE9\nWidthOfDIB=640pixels\n", 640,
                     424, 0, 0},
        SettingsCase{"ZeroBytes",
                     std::string("[KELVARO]\nWidthOfDIB=6\0"
                                 "40pixels\nHeight\0OfDIB=600\n",
                                 47),
                     256, 424, 0, 0},
        SettingsCase{"NoLineEndAtTheEnd", "[KELVARO]\nWidthOfDIB=640pixels", 640, 424, 0, 0},
        SettingsCase{"Junk", junk(8192), ANY, ANY, ANY, ANY},
        SettingsCase{"JunkAfterTheSection", kAll + junk(8192), ANY, ANY, ANY, ANY}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The file and its folder in odd states ------------------------------------------------------

class SettingsPlace : public Reliability {
protected:
    // Runs the viewer once without a picture; it has to start with the
    // default values and end normally.
    void runWithDefaults() {
        // Exit code 0 is expected even where the settings can be neither read nor written, so such
        // a failure must not keep the viewer from starting or ending. The values are checked
        // inside the session, before closing it.
        EXPECT_EQ(runViewer("",
                            {
                                [] {
                                    EXPECT_EQ(vs.dibWidth, 512u);
                                    EXPECT_EQ(vs.dibHeight, 424u);
                                    EXPECT_EQ(vs.modeSetting, 0);
                                },
                                closeMain(),
                            }),
                  0);
        EXPECT_FALSE(w16auto::scriptExhausted());
        EXPECT_EQ(liveNow(), before);
    }
};

TEST_F(SettingsPlace, NoFileIsWrittenWithTheDefaults) {
    runWithDefaults();
    Bytes written = readFile(settingsPath());
    std::string text(written.begin(), written.end());
    // Compared byte for byte, so the order of the keys, the text after the numbers and the final
    // line end all count. The characters outside ASCII are given as their UTF-8 bytes.
    EXPECT_EQ(text, std::string("[KELVARO]\nWidthOfDIB=512pixels\nHeightOfDIB=424pixels\nModeOfConversion=0\n"
                                "SearchTypeOfFile=0,BLOAD/BSAVE") +
                        "\xE5\xBD\xA2\xE5\xBC\x8F (*.sc?)\n");
}

// The file starts with one key, so the viewer has to add the other three, and the added lines must
// take over the CR LF ends found in the file.
TEST_F(SettingsPlace, LineEndsOfTheFileAreKept) {
    std::string crlf = "[KELVARO]\r\nWidthOfDIB=640pixels\r\n";
    writeText(settingsPath(), crlf);
    runViewer("", {closeMain()});
    Bytes after = readFile(settingsPath());
    std::string text(after.begin(), after.end());
    EXPECT_NE(text.find("HeightOfDIB=424pixels\r\n"), std::string::npos);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n') {
            // Testing i first keeps a line feed at the very start from reading before the string.
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare line feed at " << i;
        }
    }
}

TEST_F(SettingsPlace, ReadOnlyFileIsReadAndLeftAlone) {
    writeText(settingsPath(), kAll);
    // On POSIX systems a rename needs write permission for the folder, not for the file it
    // replaces. As the settings are rewritten through a temporary file, the mode alone would not
    // protect this one; the viewer has to respect it.
    chmod(settingsPath().c_str(), 0444);
    runViewer("", {
                      [] { EXPECT_EQ(vs.dibWidth, 1024u); },
                      [] { vs.dibWidth = 640; },  // a change that would be written back
                      closeMain(),
                  });
    Bytes after = readFile(settingsPath());
    // The changed width of 640 must not have reached the file: it still holds 1024pixels, byte for
    // byte.
    EXPECT_EQ(std::string(after.begin(), after.end()), kAll);
    EXPECT_EQ(folderNames(windows), std::vector<std::string>{"KELVARO.INI"});
}

TEST_F(SettingsPlace, MissingFolderIsMadeAtTheEnd) {
    // Three levels are missing, so making just the last folder would not be enough.
    std::string folder = root + "/not/yet/there";
    setenv("W16_WINDIR", folder.c_str(), 1);
    runWithDefaults();
    EXPECT_TRUE(fileExists(folder + "/KELVARO.INI"));
}

// Without W16_WINDIR the file is in the configuration folder the viewer
// names after itself, not one the platform picks.
TEST_F(SettingsPlace, DefaultFolderIsNamedAfterTheViewer) {
    // XDG_CONFIG_HOME is pointed into the test's own folder, so the run does not touch the real
    // configuration of whoever runs the tests.
    std::string xdg = root + "/xdg";
    fs::create_directories(xdg + "/kelvaro");
    writeText(xdg + "/kelvaro/KELVARO.INI", kAll);
    const char* previous = getenv("XDG_CONFIG_HOME");
    // Copied before the environment changes, because setenv may invalidate the pointer getenv
    // returned. Afterwards the pointer serves just to tell whether the variable was set.
    std::string saved = previous ? previous : "";
    unsetenv("W16_WINDIR");
    setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    UINT width = 0;
    runViewer("", {[&] { width = vs.dibWidth; }, closeMain()});
    if (previous)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // 1024 comes from the file in the kelvaro folder; a viewer looking elsewhere would start with
    // the default 512.
    EXPECT_EQ(width, 1024u);
}

TEST_F(SettingsPlace, FolderThatCannotBeMade) {
    writeText(root + "/plain-file", "not a folder");
    // A regular file stands where a parent folder should be, so making the folder fails even for
    // root, which permission bits would not ensure.
    setenv("W16_WINDIR", (root + "/plain-file/windows").c_str(), 1);
    runWithDefaults();
}

TEST_F(SettingsPlace, SettingsFileIsADirectory) {
    fs::create_directory(settingsPath());
    runWithDefaults();
    // The final write must fail without removing the directory that stands in its way.
    EXPECT_TRUE(fs::is_directory(settingsPath()));
}

TEST_F(SettingsPlace, SettingsFileIsAFifo) {
    // A plain open of a FIFO waits for the other end, so a viewer that opened it like a regular
    // file would hang here. The assertion stops the test if there is no FIFO, since it would then
    // just repeat the case without a file.
    ASSERT_EQ(mkfifo(settingsPath().c_str(), 0644), 0);
    runWithDefaults();  // neither reading nor writing waits for a writer
    // A temporary file renamed over this path would have turned the FIFO into a regular file.
    EXPECT_TRUE(fs::is_fifo(settingsPath()));
}

// Renaming a temporary file onto a link replaces the link itself, so the viewer has to rewrite the
// file the link points to. HeightOfDIB was not in that file at first; finding it there shows that
// the write went through the link.
TEST_F(SettingsPlace, SymbolicLinkStaysALink) {
    writeText(root + "/kept-elsewhere.ini", "[KELVARO]\nWidthOfDIB=640pixels\n");
    fs::create_symlink(root + "/kept-elsewhere.ini", settingsPath());
    runViewer("", {[] { EXPECT_EQ(vs.dibWidth, 640u); }, closeMain()});
    EXPECT_TRUE(fs::is_symlink(settingsPath()));
    Bytes after = readFile(root + "/kept-elsewhere.ini");
    EXPECT_NE(std::string(after.begin(), after.end()).find("HeightOfDIB=424pixels"), std::string::npos);
}

TEST_F(SettingsPlace, DiskFullKeepsTheOldFile) {
    writeText(settingsPath(), kAll);
    runViewer("", {
                      [] {
                          // The new width gives the viewer something to write. 20 bytes of room
                          // take the section line's 10 and then half of the 21-byte
                          // WidthOfDIB=640pixels line, so the write fails in the middle of a line.
                          vs.dibWidth = 640;
                          W16FaultDiskFull(20);
                      },
                      closeMain(),
                  });
    W16FaultsReset();
    Bytes after = readFile(settingsPath());
    // A rewrite made in place would have left a cut file here; the old contents must survive until
    // the new file is complete.
    EXPECT_EQ(std::string(after.begin(), after.end()), kAll);
    EXPECT_EQ(folderNames(windows), std::vector<std::string>{"KELVARO.INI"});
}

// The four keys the viewer writes as it ends reach the file in one rewrite:
// one temporary file, one sync, however slow the disk.
TEST_F(SettingsPlace, FourKeysAtTheEndAreOneRewrite) {
    writeText(settingsPath(), "[KELVARO]\nWidthOfDIB=640\nHeightOfDIB=480\nModeOfConversion=4\nSearchTypeOfFile=1\n");
    // A first call of 0 and a count of 0 make nothing fail; they start the counting that
    // W16FaultCalls reports. The counts are read before the reset below.
    W16FaultFailCalls(W16_FAULT_NEWFILE, 0, 0);
    W16FaultFailCalls(W16_FAULT_FSYNC, 0, 0);
    runViewer("", {closeMain()});
    EXPECT_EQ(W16FaultCalls(W16_FAULT_NEWFILE), 1) << "files written";
    EXPECT_EQ(W16FaultCalls(W16_FAULT_FSYNC), 1) << "syncs";
    W16FaultsReset();
    EXPECT_EQ(settingRead("WidthOfDIB"), 640u);
    EXPECT_EQ(settingRead("ModeOfConversion"), 4u);
    Bytes after = readFile(settingsPath());
    // The number 640 was in the file from the start, so reading it back proves nothing about the
    // rewrite. The added word pixels does.
    EXPECT_NE(std::string(after.begin(), after.end()).find("WidthOfDIB=640pixels\n"), std::string::npos);
}

// ---- Two viewers ending at the same moment --------------------------------------------------------

// A settings file as the viewer writes it: the section first, then only
// the four keys, none twice, each with a value one of the writers wrote,
// every line ended. Keys may still be missing while the first writes run,
// and the file that the first writer makes to lock is empty until then.
size_t expectWholeFile(const std::string& path, const std::vector<std::string>& widths) {
    // Returns the number of keys, 0 for an empty file, so that callers can ask for all four or
    // follow how the number grows.
    Bytes bytes = readFile(path);
    std::string text(bytes.begin(), bytes.end());
    if (text.empty()) return 0;
    // A search backwards from position 0 can match only there, so this tests how the text starts.
    EXPECT_EQ(text.rfind("[KELVARO]\n", 0), 0u) << text;
    EXPECT_TRUE(!text.empty() && text.back() == '\n') << text;
    std::vector<std::string> keys;
    for (size_t start = text.find('\n') + 1; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        std::string key = line.substr(0, line.find('='));
        // For WidthOfDIB=640pixels the key is 10 characters long and the value starts at 11. In a
        // line without an equals sign the key is the whole line, and the minimum keeps substr from
        // throwing for a start past the end.
        std::string value = line.substr(std::min(line.size(), key.size() + 1));
        EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 0) << key << " twice in\n" << text;
        keys.push_back(key);
        if (key == "WidthOfDIB") {
            // The whole value is compared, so a mixture of two writes, such as 640pixelss, fails
            // although its number would still read as 640.
            EXPECT_NE(std::find(widths.begin(), widths.end(), value), widths.end()) << value;
        } else {
            EXPECT_TRUE(key == "HeightOfDIB" || key == "ModeOfConversion" || key == "SearchTypeOfFile") << line;
        }
        // A last line without a line feed gives npos, and npos + 1 would wrap to 0 and start over;
        // the loop ends instead.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return keys.size();
}

// Two processes each start a viewer, change its size in the size dialog,
// and close it at the same moment; each writes the settings as it ends.
TEST_F(SettingsPlace, TwoViewersEndingAtOnceLeaveAWholeFile) {
    const char* const widths[] = {"640", "1024"};
    for (int round = 0; round < 8; round++) {
        // Each child reports through ready that its size is set and then waits on go. New pipes in
        // each round keep bytes of one round out of the next, while the settings file stays, so
        // later rounds rewrite an existing one.
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t children[2];
        for (int k = 0; k < 2; k++) {
            children[k] = fork();
            ASSERT_GE(children[k], 0);
            if (children[k] == 0) {
                // The child starts a session of its own instead of continuing the copy it got from
                // the fork.
                restartSession();
                int result = runViewer("", {
                                               [] { menu('O', 'S'); },
                                               [&] {
                                                   HWND d = dialogWithCaption(SJ("ビットマップの大きさ"));
                                                   // _exit skips the exit handlers and buffered output
                                                   // inherited from the test process. The codes tell
                                                   // where a child stopped: 3 for no dialog, 4 for a
                                                   // failed pipe, 5 for a bad result or a wrong width.
                                                   if (!d) _exit(3);
                                                   SetFocus(GetDlgItem(d, IDC_WIDTH));
                                                   retype(widths[k]);
                                                   w16auto::key(VK_RETURN);
                                               },
                                               [&] {
                                                   char byte = 1;
                                                   if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1)
                                                       _exit(4);
                                               },
                                               closeMain(),
                                           });
                // A failed expectation in the child is recorded in the child's memory alone, so
                // the exit status has to carry the result to the parent.
                _exit(result == 0 && vs.dibWidth == (UINT)atoi(widths[k]) ? 0 : 5);
            }
        }
        char byte;
        // One byte from each child; after two of them both viewers are waiting just before their
        // close step.
        for (int k = 0; k < 2; k++) ASSERT_EQ(read(ready[0], &byte, 1), 1);
        // Each child takes one of the two bytes, so a single write releases both and their final
        // writes overlap as closely as possible.
        ASSERT_EQ(write(go[1], "gg", 2), 2);  // both close now
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ": " << status;
        }
        for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
        EXPECT_EQ(expectWholeFile(settingsPath(), {"640pixels", "1024pixels"}), 4u);
        EXPECT_EQ(folderNames(windows), std::vector<std::string>{"KELVARO.INI"}) << "no temporary file is left";
    }
}

// The same without the viewers around it, many times over: two writers
// hammering the file while a reader checks that every file it finds is whole.
TEST_F(SettingsPlace, ConcurrentWritesNeverShowABrokenFile) {
    const UINT widths[] = {640, 1024};
    pid_t children[2];
    for (int k = 0; k < 2; k++) {
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            // No viewer is started in these children, so the name and the sizes are set by hand
            // before writeSettings is called directly.
            lstrcpy(vs.appName, "KELVARO");
            vs.dibWidth = widths[k];
            vs.dibHeight = 424;
            for (int i = 0; i < 150; i++) writeSettings();
            _exit(0);
        }
    }
    // Once all four keys are there, none goes missing again.
    size_t mostKeys = 0;
    int looked = 0;
    for (int finished = 0; finished < 2;) {
        // The file may not exist yet at first. After a failure the checks stop, so that the same
        // message does not repeat, but the loop goes on until both children are collected.
        if (fileExists(settingsPath()) && !HasFailure()) {
            size_t keys = expectWholeFile(settingsPath(), {"640pixels", "1024pixels"});
            // A writer that put back an older copy of the file would drop keys the other had
            // added, and the number would fall.
            EXPECT_GE(keys, mostKeys);
            mostKeys = std::max(mostKeys, keys);
            looked++;
        }
        for (pid_t& child : children) {
            int status = 0;
            // The test for a positive child matters: once collected it is -1, and waitpid with -1
            // would take whichever child ends next, losing track of the other. WNOHANG keeps the
            // reader looking while the writers run.
            if (child > 0 && waitpid(child, &status, WNOHANG) == child) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                child = -1;
                finished++;
            }
        }
    }
    // Without at least one look at the file while the loop ran, the test would pass having checked
    // nothing.
    EXPECT_GT(looked, 0);
    EXPECT_EQ(expectWholeFile(settingsPath(), {"640pixels", "1024pixels"}), 4u);
    EXPECT_EQ(folderNames(windows), std::vector<std::string>{"KELVARO.INI"});
}

// A viewer killed at any moment while it writes its settings leaves the
// old file or the new one, whole.
TEST_F(SettingsPlace, KilledWhileWritingLeavesAWholeFile) {
    // All four keys are there before the first write, so any count below 4 later on means a
    // damaged file, an empty one included.
    writeText(settingsPath(), kAll);
    // 1024pixels is the value from the start, valid if the kill comes before a write has finished;
    // the child writes the other two.
    const char* const widths[] = {"1024pixels", "640pixels", "800pixels"};
    for (int round = 0; round < 24; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            lstrcpy(vs.appName, "KELVARO");
            vs.dibHeight = 424;
            for (UINT i = 0;; i++) {
                // The width alternates, 800 first and then 640, so each call has a change to write
                // and the kill is likely to land during one.
                vs.dibWidth = i % 2 ? 640 : 800;
                writeSettings();
            }
        }
        // The delay grows by 750 microseconds a round, from 0 to 17,250 in the last, to hit
        // different moments of the write.
        usleep((useconds_t)(round * 750));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting until the child is gone ensures that nothing changes the file while it is
        // checked.
        waitpid(child, &status, 0);
        // The two pointers are the ends of a range holding the three allowed widths. The folder is
        // not listed here, as SIGKILL gives the child no chance to remove a temporary file.
        EXPECT_EQ(expectWholeFile(settingsPath(), {widths, widths + 3}), 4u) << "round " << round;
        if (HasFailure()) break;
    }
}

}  // namespace

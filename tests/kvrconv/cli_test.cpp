// kvrconv as a user runs it: exit statuses, the messages on standard error,
// output names and folders, forced loads, failures among several pictures,
// worker processes, and outputs that are replaced only by complete files.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "harness.h"
#include "kvrconv.h"
#include "w16/faults.h"

using namespace kvrtest;
namespace fs = std::filesystem;

namespace {

const char kNotFound[] = "ファイル MISSING.SC5 が見つかりません。";
const char kForceQuestion[] = "正しいBLOAD/BSAVE形式画像データではありません。読み込みを強行しますか?";
const char kScreen8[] = "SCREEN 8の画像データとして扱います。";
const char kBmpFailure[] = "BMPファイルを作成することができませんでした。";

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

size_t lineCount(const std::string& text) {
    return (size_t)std::count(text.begin(), text.end(), '\n');
}

// SUNSET.SC5 with a start address of 0x8000: not BSAVE data as the loader
// checks it, though its body is the picture's.
void writeNotBsave(const std::string& path) {
    std::vector<uint8_t> bytes = sampleBytes("SUNSET.SC5");
    bytes[2] = 0x80;
    writeFile(path, bytes);
    writeFile(path.substr(0, path.size() - 4) + ".PL5", sampleBytes("SUNSET.PL5"));
}

class Kvrconv : public KvrconvTest {
protected:
    void SetUp() override {
        KvrconvTest::SetUp();
        copySample("SUNSET.SC5", work + "/SUNSET.SC5");
        copySample("COLORS.SC8", work + "/COLORS.SC8");
    }
};

struct StatusCase {
    std::vector<std::string> args;
    int status;
    const char* message;  // on standard error ("" nothing)
};

TEST_F(Kvrconv, ExitStatuses) {
    const StatusCase cases[] = {
        {{"SUNSET.SC5", "COLORS.SC8"}, 0, ""},
        {{"MISSING.SC5"}, 1, kNotFound},
        {{"SUNSET.SC5", "MISSING.SC5"}, 1, kNotFound},
        {{}, 2, "kvrconv: no picture given"},
        {{"--size", "512x423", "SUNSET.SC5"}, 2, "the height must be an even number from 212 to 1280"},
        {{"--size", "500x424", "SUNSET.SC5"}, 2, "the width must be a multiple of 8 from 256 to 2048"},
        {{"--mode", "16", "SUNSET.SC5"}, 2, "use auto, 4 or 8"},
        {{"-o", "X.BMP", "SUNSET.SC5", "COLORS.SC8"}, 2, "use -d"},
        {{"-d", "nowhere", "SUNSET.SC5"}, 2, "no such folder"},
        {{"--help"}, 0, ""},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        RunResult run = kvrconv(work, c.args);
        EXPECT_EQ(run.status, c.status);
        if (*c.message) {
            EXPECT_TRUE(contains(run.err, c.message)) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
    EXPECT_TRUE(contains(kvrconv(work, {"--help"}).out, "usage: kvrconv"));
    EXPECT_FALSE(fileExists(work + "/X.BMP"));
}

// Each picture becomes DIR/NAME.BMP with the save command's name; a name the
// loader does not know is converted as SCREEN 8 after the viewer's message.
TEST_F(Kvrconv, OutputFolderNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"PIC.SC5", "PIC.BMP"}, {"lower.sc5", "lower.BMP"}, {"My.Pic.SC5", "My.Pic.BMP"},
        {"NODOT", "NODOT.BMP"}, {"A.SC5.BAK", "A.SC5.BMP"}, {"夕日.SC5", "夕日.BMP"},
        {".SC8", ".SC8.BMP"},   {"ça va.sr5", "ça va.BMP"},
    };
    fs::create_directories(work + "/in");
    fs::create_directories(work + "/out");
    std::vector<std::string> args = {"-d", "out"}, expected;
    for (const auto& [picture, output] : cases) {
        copySample("SUNSET.SC5", work + "/in/" + picture);
        args.push_back(std::string("in/") + picture);
        expected.push_back(output);
    }
    RunResult run = kvrconv(work, args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(work + "/out"), expected);
    EXPECT_TRUE(contains(run.err, "in/NODOT: " + std::string(kScreen8))) << run.err;
    EXPECT_TRUE(contains(run.err, "in/A.SC5.BAK: " + std::string(kScreen8))) << run.err;
    EXPECT_EQ(lineCount(run.err), 3u) << run.err;  // NODOT, A.SC5.BAK and .SC8
}

// Without -o or -d the output goes next to its picture; an existing output
// whose name differs only in case is the file replaced, as the save command
// would find it; -o names the file itself; PNG outputs end in .PNG.
TEST_F(Kvrconv, WhereTheOutputGoes) {
    fs::create_directories(work + "/sub");
    copySample("SUNSET.SC5", work + "/sub/A.SC5");
    copySample("SUNSET.SC5", work + "/sub/B.SC5");
    writeFile(work + "/sub/b.bmp", {1, 2, 3});
    EXPECT_EQ(kvrconv(work, {"sub/A.SC5", "sub/B.SC5"}).status, 0);
    EXPECT_EQ(kvrconv(work, {"-o", "sub/chosen.name", "SUNSET.SC5"}).status, 0);
    EXPECT_EQ(kvrconv(work, {"--format", "png", "sub/A.SC5"}).status, 0);
    EXPECT_EQ(folderNames(work + "/sub"),
              (std::vector<std::string>{"A.BMP", "A.PL5", "A.PNG", "A.SC5", "B.PL5", "B.SC5", "b.bmp", "chosen.name"}));
    std::vector<uint8_t> bmp = readFile(work + "/sub/A.BMP");
    EXPECT_EQ(readFile(work + "/sub/b.bmp"), bmp);
    EXPECT_EQ(readFile(work + "/sub/chosen.name"), bmp);
}

// The loader looks for the program's libraries in its own folders only, never
// in the folder it is run from (where a picture collection may hold anything).
TEST_F(Kvrconv, LibrariesAreNeverLookedForInTheWorkingFolder) {
    RunSetup setup;
    setup.environment = {"LD_DEBUG=libs"};
    RunResult run = kvrconv(work, {"SUNSET.SC5"}, setup);
    ASSERT_EQ(run.status, 0) << run.err;
    size_t tried = 0;
    for (size_t at = run.err.find("trying file="); at != std::string::npos; at = run.err.find("trying file=", at + 1)) {
        ++tried;
        EXPECT_EQ(run.err[at + 12], '/') << run.err.substr(at, run.err.find('\n', at) - at);
    }
    EXPECT_GT(tried, 0u) << "the loader said nothing: " << run.err.substr(0, 200);
}

// DOS paths hold 127 bytes: a picture in a folder of any length is converted
// whenever its output's DOS path fits, in either format; a longer path is
// refused with the reason.
TEST_F(Kvrconv, EveryFolderLengthThatFits) {
    for (const char* format : {"bmp", "png"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> folders, args = {"-q", "--format", format};
        for (size_t length = 90; length <= 127; ++length) {  // of "C:" + the folder's path
            std::string folder = work + "/" + format + "/";
            folder += std::string(length - 2 - folder.size(), 'd');
            fs::create_directories(folder);
            copySample("SUNSET.SC5", folder + "/SUNSET.SC5");
            folders.push_back(folder);
            args.push_back(folder + "/SUNSET.SC5");
        }
        RunResult run = kvrconv(work, args);
        EXPECT_EQ(run.status, 1) << "the longest folders hold no picture the viewer can read";
        std::string output = std::string("/SUNSET.") + (std::string(format) == "png" ? "PNG" : "BMP");
        size_t refused = 0;
        for (size_t i = 0; i < folders.size(); ++i) {
            size_t length = 90 + i;
            bool fits = length + 11 <= 127;  // "\SUNSET.BMP"
            SCOPED_TRACE(length);
            EXPECT_EQ(fileExists(folders[i] + output), fits);
            EXPECT_EQ(folderNames(folders[i]).size(), 2u + fits);
            if (fits) continue;
            EXPECT_TRUE(
                contains(run.err, folders[i] + "/SUNSET.SC5: not read: its DOS path would be longer than 127 bytes\n"));
            ++refused;
        }
        EXPECT_EQ(lineCount(run.err), refused) << run.err;
    }
}

// Without --force the forced-load question counts as declined: the message,
// no output, status 1. With it the picture loads from VRAM address 0 all the same.
TEST_F(Kvrconv, ForcedLoad) {
    writeNotBsave(work + "/ODD.SC5");
    RunResult declined = kvrconv(work, {"ODD.SC5"});
    EXPECT_EQ(declined.status, 1);
    EXPECT_EQ(declined.err, "ODD.SC5: " + std::string(kForceQuestion) + " [No: --force loads it]\n");
    EXPECT_FALSE(fileExists(work + "/ODD.BMP"));

    RunResult forced = kvrconv(work, {"--force", "ODD.SC5", "SUNSET.SC5"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.err, "ODD.SC5: " + std::string(kForceQuestion) + " [Yes: --force]\n");
    EXPECT_EQ(readFile(work + "/ODD.BMP"), readFile(work + "/SUNSET.BMP"));
}

class KvrconvJobs : public Kvrconv, public testing::WithParamInterface<int> {};

// The pictures that fail are told, the others are converted, the status is 1.
TEST_P(KvrconvJobs, FailuresAmongSeveral) {
    writeNotBsave(work + "/ODD.SC5");
    copySample("RINGS.SC7", work + "/RINGS.SC7");
    copySample("RINGS.SC7", work + "/SUNSET.SR7");  // the same output as SUNSET.SC5
    fs::create_directories(work + "/out");
    RunResult run = kvrconv(work, {"-j", std::to_string(GetParam()), "-d", "out", "SUNSET.SC5", "MISSING.SC5",
                                   "ODD.SC5", "SUNSET.SR7", "RINGS.SC7", "COLORS.SC8"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(folderNames(work + "/out"), (std::vector<std::string>{"COLORS.BMP", "RINGS.BMP", "SUNSET.BMP"}));
    EXPECT_TRUE(contains(run.err, "MISSING.SC5: " + std::string(kNotFound) + "\n")) << run.err;
    EXPECT_TRUE(contains(run.err, "ODD.SC5: " + std::string(kForceQuestion))) << run.err;
    EXPECT_TRUE(contains(run.err,
                         "SUNSET.SR7: not converted: its output out/SUNSET.BMP is already the output of "
                         "SUNSET.SC5\n"))
        << run.err;
    EXPECT_EQ(lineCount(run.err), 3u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Workers, KvrconvJobs, testing::Values(1, 3));

class KvrconvFormats : public Kvrconv, public testing::WithParamInterface<const char*> {};

// Worker processes write the same files as one process, into one folder at
// once, and leave nothing else behind.
TEST_P(KvrconvFormats, WorkersWriteTheSameFiles) {
    std::vector<std::string> pictures;
    for (int copy = 0; copy < 8; ++copy)
        for (const char* sample : kSamples) {
            std::string name = std::to_string(copy) + sample;
            copySample(sample, work + "/" + name);
            pictures.push_back(name);
        }
    pictures.push_back("MISSING.SC5");
    std::map<int, std::vector<std::string>> names;
    for (int jobs : {1, 4}) {
        std::string out = "out" + std::to_string(jobs);
        fs::create_directories(work + "/" + out);
        std::vector<std::string> args = {"-q", "--format", GetParam(), "-j", std::to_string(jobs), "-d", out};
        args.insert(args.end(), pictures.begin(), pictures.end());
        RunResult run = kvrconv(work, args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "MISSING.SC5: " + std::string(kNotFound) + "\n");
        names[jobs] = folderNames(work + "/" + out);
    }
    ASSERT_EQ(names[1].size(), 40u);
    ASSERT_EQ(names[4], names[1]);
    for (const std::string& name : names[1])
        EXPECT_TRUE(readFile(work + "/out1/" + name) == readFile(work + "/out4/" + name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Formats, KvrconvFormats, testing::Values("bmp", "png"));

struct FailedWriteCase {
    const char* format;
    long limit;     // the file size limit, 0 none
    bool readOnly;  // the existing output may not be written
    const char* cause;
};

// A write that fails (a full disk, a read-only output) says why, leaves the
// existing output as it was and no temporary file behind; nothing but
// kvrconv's own lines reaches standard error.
TEST_F(Kvrconv, FailedWriteKeepsTheOldOutput) {
    const FailedWriteCase cases[] = {
        {"bmp", 50000, false, "file too large"},
        {"png", 1000, false, "file too large"},
        {"bmp", 0, true, "permission denied"},
        {"png", 0, true, "permission denied"},
    };
    for (const FailedWriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.readOnly ? " read-only" : " full disk"));
        fs::remove_all(work + "/out");
        fs::create_directories(work + "/out");
        bool png = std::string(c.format) == "png";
        std::string shown = std::string("out/SUNSET.") + (png ? "PNG" : "BMP"), output = work + "/" + shown;
        std::vector<uint8_t> old(3000, 0x55);
        writeFile(output, old);
        if (c.readOnly) chmod(output.c_str(), 0444);
        RunSetup setup;
        setup.fileSizeLimit = c.limit;
        RunResult run = kvrconv(work, {"--format", c.format, "-d", "out", "SUNSET.SC5"}, setup);
        EXPECT_EQ(run.status, 1);
        std::string expected = png ? "cannot write " + shown + ": " + c.cause
                                   : std::string(kBmpFailure) + " (" + shown + ": " + c.cause + ")";
        EXPECT_EQ(run.err, "SUNSET.SC5: " + expected + "\n");
        EXPECT_EQ(readFile(output), old);
        EXPECT_EQ(folderNames(work + "/out").size(), 1u);
    }
}

// A disk that fills up is named as the host names it, in either format (the
// platform's test disk, so kvrconv runs in this process).
TEST_F(Kvrconv, FullDiskIsNamed) {
    for (OutputFormat format : {OutputFormat::Bmp, OutputFormat::Png}) {
        SCOPED_TRACE(outputExtension(format));
        Options options;
        options.format = format;
        options.quiet = true;
        options.pictures = {work + "/SUNSET.SC5"};
        W16FaultDiskFull(100);
        testing::internal::CaptureStderr();
        int failures = convertAll(options);
        std::string err = testing::internal::GetCapturedStderr();
        W16FaultsReset();
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(contains(err, "SUNSET" + std::string(outputExtension(format)) + ": no space left on device"))
            << err;
        EXPECT_EQ(lineCount(err), 1u) << err;
    }
}

// What stands where the output would go is named: a FIFO or a folder is
// left as it is, in either format.
TEST_F(Kvrconv, WhatIsInTheWayIsNamed) {
    const std::pair<const char*, const char*> kinds[] = {{"fifo", "is a FIFO"}, {"folder", "is a folder"}};
    for (const char* format : {"bmp", "png"})
        for (const auto& [kind, cause] : kinds) {
            SCOPED_TRACE(std::string(format) + " " + kind);
            bool png = std::string(format) == "png";
            std::string name = std::string("SUNSET.") + (png ? "PNG" : "BMP"), path = work + "/" + name;
            fs::remove_all(path);
            if (std::string(kind) == "fifo")
                ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            else
                fs::create_directories(path);
            RunResult run = kvrconv(work, {"--format", format, "SUNSET.SC5"});
            EXPECT_EQ(run.status, 1);
            std::string expected = png ? "cannot write " + name + ": " + cause
                                       : std::string(kBmpFailure) + " (" + name + ": " + cause + ")";
            EXPECT_EQ(run.err, "SUNSET.SC5: " + expected + "\n");
            EXPECT_EQ(fs::is_fifo(path), std::string(kind) == "fifo");
        }
}

// Replacing an output keeps what the user had: a symbolic link stays a link
// to the file that gets the new picture, and the file keeps its mode.
TEST_F(Kvrconv, ReplacedOutputKeepsLinkAndMode) {
    for (const char* format : {"bmp", "png"}) {
        SCOPED_TRACE(format);
        bool png = std::string(format) == "png";
        std::string kept = std::string("kept-") + format, name = std::string("SUNSET.") + (png ? "PNG" : "BMP");
        std::string real = work + "/" + kept + "/" + name;
        fs::create_directories(work + "/" + kept);
        writeFile(real, {1, 2, 3});
        chmod(real.c_str(), 0600);
        fs::create_symlink(kept + "/" + name, work + "/" + name);
        ASSERT_EQ(kvrconv(work, {"--format", format, "SUNSET.SC5"}).status, 0);
        EXPECT_TRUE(fs::is_symlink(work + "/" + name));
        EXPECT_GT(readFile(real).size(), 100u);
        struct stat st;
        ASSERT_EQ(stat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(folderNames(work + "/" + kept), std::vector<std::string>{name});
    }
}

// A picture's output never replaces the picture itself; a file given that is
// another picture's output (an earlier run's) is replaced, not converted.
TEST_F(Kvrconv, OutputsGivenAsPictures) {
    copySample("COLORS.SC8", work + "/X.BMP");
    std::vector<uint8_t> picture = readFile(work + "/X.BMP");
    RunResult alone = kvrconv(work, {"X.BMP"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "X.BMP: not converted: its output X.BMP would replace the picture X.BMP\n");
    EXPECT_EQ(readFile(work + "/X.BMP"), picture);

    ASSERT_EQ(kvrconv(work, {"SUNSET.SC5"}).status, 0);
    std::vector<uint8_t> sunset = readFile(work + "/SUNSET.BMP");
    writeFile(work + "/SUNSET.BMP", picture);
    RunResult again = kvrconv(work, {"COLORS.SC8", "SUNSET.BMP", "SUNSET.PL5", "SUNSET.SC5", "COLORS.SC8"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(readFile(work + "/SUNSET.BMP"), sunset);
    EXPECT_TRUE(fileExists(work + "/COLORS.BMP"));
}

// -o never names a file the picture reads besides itself (its palette file,
// under any case), as it never names the picture.
TEST_F(Kvrconv, CompanionsAreNeverOutputs) {
    std::vector<uint8_t> palette = readFile(work + "/SUNSET.PL5");
    for (const char* output : {"SUNSET.PL5", "sunset.pl5", "Sunset.Pl5"})
        for (const char* format : {"bmp", "png"}) {
            SCOPED_TRACE(std::string(output) + " " + format);
            RunResult run = kvrconv(work, {"--format", format, "-o", output, "SUNSET.SC5"});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "SUNSET.SC5: not converted: its output " + std::string(output) +
                                   " would replace a file the picture SUNSET.SC5 reads\n");
            EXPECT_EQ(readFile(work + "/SUNSET.PL5"), palette);
        }
    EXPECT_EQ(kvrconv(work, {"-o", "SUNSET.PL8", "COLORS.SC8"}).status, 0) << "SCREEN 8 reads no palette file";
    // The other field of an interlaced pair, and the SCREEN 7 palette a SCREEN 10 picture may take.
    const std::pair<const char*, const char*> others[] = {
        {"FIELDS.S17", "FIELDS.SC7"}, {"fields.sc7", "FIELDS.S17"}, {"P.S51", "P.S50"},
        {"MIXED.PL7", "MIXED.SCA"},   {"MIXED.pla", "MIXED.SCA"},
    };
    for (const auto& [output, picture] : others) {
        SCOPED_TRACE(output);
        RunResult run = kvrconv(work, {"-o", output, picture});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("would replace a file the picture"), std::string::npos) << run.err;
    }
}

struct SettingsCase {
    const char* settings;
    std::vector<std::string> args;
    uint32_t width, height, bitCount;
    const char* displayBits = "";  // W16_DISPLAY_BITS
};

// --settings reads KELVARO.INI with the viewer's limits; --size and --mode
// win; the automatic mode follows the display's colours.
TEST_F(Kvrconv, SettingsAsTheViewerReadsThem) {
    const SettingsCase cases[] = {
        {"", {"--settings"}, 512, 424, 8},
        {"WidthOfDIB=300pixels\nHeightOfDIB=215pixels\nModeOfConversion=4\n", {"--settings"}, 296, 214, 4},
        {"WidthOfDIB=5000\nHeightOfDIB=100\nModeOfConversion=7\n", {"--settings"}, 2048, 212, 8},
        {"ModeOfConversion=4\n", {}, 512, 424, 8},
        {"ModeOfConversion=4\n", {"--settings", "--mode", "8", "--size", "256x212"}, 256, 212, 8},
        {"", {"--mode", "auto"}, 512, 424, 4, "4"},
        {"", {"--mode", "auto"}, 512, 424, 8, "8"},
        {"ModeOfConversion=8\n", {"--settings"}, 512, 424, 8, "4"},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.settings);
        writeSettings(c.settings);
        std::vector<std::string> args = c.args;
        args.push_back("COLORS.SC8");
        RunSetup setup;
        if (*c.displayBits) setup.environment.push_back(std::string("W16_DISPLAY_BITS=") + c.displayBits);
        ASSERT_EQ(kvrconv(work, args, setup).status, 0);
        std::vector<uint8_t> bmp = readFile(work + "/COLORS.BMP");
        ASSERT_GE(bmp.size(), 54u);
        auto dword = [&](size_t at) {
            return bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | (uint32_t)bmp[at + 3] << 24;
        };
        EXPECT_EQ(dword(18), c.width);
        EXPECT_EQ(dword(22), c.height);
        EXPECT_EQ(bmp[28], c.bitCount);
    }
}

// Without W16_WINDIR, --settings reads the file in the viewer's own
// configuration folder.
TEST_F(Kvrconv, SettingsInTheViewersFolder) {
    fs::create_directories(work + "/xdg/kelvaro");
    fixtures::writeText(work + "/xdg/kelvaro/KELVARO.INI", "[KELVARO]\nWidthOfDIB=300pixels\n");
    RunSetup setup;
    setup.environment = {"W16_WINDIR=", "XDG_CONFIG_HOME=" + work + "/xdg"};
    ASSERT_EQ(kvrconv(work, {"--settings", "COLORS.SC8"}, setup).status, 0);
    std::vector<uint8_t> bmp = readFile(work + "/COLORS.BMP");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[18] | bmp[19] << 8, 296);
}

// Control characters of a name are shown escaped in messages and in the
// progress bar: a name splits no line and sends the terminal nothing.
TEST_F(Kvrconv, NamesArePrintedSafely) {
    const std::pair<std::string, std::string> names[] = {
        {"new\nline.SC5", "new\\nline.SC5"},
        {"back\rwards.SC5", "back\\rwards.SC5"},
        {"\x1b[2Jclear.SC5", "\\x1b[2Jclear.SC5"},
        {"c1\xc2\x9b"
         "2J.SC5",
         "c1\\u009b2J.SC5"},
    };
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        RunResult missing = kvrconv(work, {name});
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, shown + ": ファイル " + shown + " が見つかりません。\n");

        copySample("SUNSET.SC5", work + "/" + name);
        RunSetup setup;
        setup.terminal = true;
        RunResult shownRun = kvrconv(work, {name}, setup);
        EXPECT_EQ(shownRun.status, 0) << shownRun.err;
        EXPECT_TRUE(contains(shownRun.err, "] 1/1 " + shown + "\x1b[K")) << shownRun.err;
        EXPECT_EQ(shownRun.err.find("\x1b[2J"), std::string::npos);
    }
}

struct InterruptCase {
    int signal;
    int jobs;
    int status;  // -1: killed, no exit status
};

// However a run is stopped (at the first picture done, with worker processes
// or without), it leaves complete outputs and nothing else: no temporary
// file, no folder of its own. Interrupted, it ends with 128 + the signal.
TEST_F(Kvrconv, InterruptedRunLeavesOnlyCompleteFiles) {
    const InterruptCase cases[] = {
        {SIGINT, 1, 130}, {SIGTERM, 1, 143}, {SIGHUP, 1, 129}, {SIGINT, 3, 130}, {SIGTERM, 3, 143}, {SIGKILL, 3, -1},
    };
    fs::create_directories(work + "/in");
    std::vector<std::string> pictures;
    for (int i = 0; i < 40; ++i) {
        pictures.push_back("in/P" + std::to_string(i) + ".SC5");
        copySample("SUNSET.SC5", work + "/" + pictures.back());
    }
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " -j " + std::to_string(c.jobs));
        std::string out = work + "/out";
        fs::remove_all(out);
        fs::create_directories(out);
        std::vector<std::string> args = {"-q", "--size", "2048x1280", "-j", std::to_string(c.jobs), "-d", "out"};
        args.insert(args.end(), pictures.begin(), pictures.end());
        RunResult run = kvrconvInterrupted(work, args, c.signal, [&] { return !fs::is_empty(out); });
        EXPECT_EQ(run.status, c.status) << run.err;
        std::vector<std::string> names = folderNames(out);
        EXPECT_LT(names.size(), pictures.size()) << "the run ended before the signal";
        for (const std::string& name : names) {
            std::vector<uint8_t> bmp = readFile(out + "/" + name);
            EXPECT_TRUE(name[0] == 'P' && name.size() > 4 && name.substr(name.size() - 4) == ".BMP") << name;
            ASSERT_GE(bmp.size(), 6u) << name;
            EXPECT_EQ(bmp.size(), bmp[2] | bmp[3] << 8 | bmp[4] << 16 | (size_t)bmp[5] << 24) << name;
        }
    }
}

// Folders that runs of earlier versions left when they were killed
// (.kvrconv-PID, the process gone) are removed by the next run writing
// there; one of a process still running is left alone.
TEST_F(Kvrconv, LeftoversOfKilledRunsAreRemoved) {
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    std::string out = work + "/out", dead = ".kvrconv-" + std::to_string(gone);
    std::string alive = ".kvrconv-" + std::to_string(getpid());
    fs::create_directories(out + "/" + dead);
    fs::create_directories(out + "/" + alive);
    writeFile(out + "/" + dead + "/~KV0A1B2.TMP", std::vector<uint8_t>(98000, 7));
    writeFile(out + "/.kvrconv-notapid", {1});
    ASSERT_EQ(kvrconv(work, {"-d", "out", "SUNSET.SC5"}).status, 0);
    EXPECT_EQ(folderNames(out), (std::vector<std::string>{alive, ".kvrconv-notapid", "SUNSET.BMP"}));
}

struct ProgressCase {
    bool terminal;
    bool quiet;
    bool shown;
};

// The bar (pictures done of all, the current name) only on a terminal, and not with -q.
TEST_F(Kvrconv, ProgressOnlyOnATerminal) {
    const ProgressCase cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(std::string(c.terminal ? "terminal" : "pipe") + (c.quiet ? " -q" : ""));
        RunSetup setup;
        setup.terminal = c.terminal;
        std::vector<std::string> args = {"SUNSET.SC5", "COLORS.SC8"};
        if (c.quiet) args.insert(args.begin(), "-q");
        RunResult run = kvrconv(work, args, setup);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(contains(run.err, "] 2/2 COLORS.SC8"), c.shown) << run.err;
        EXPECT_EQ(contains(run.err, "] 0/2 SUNSET.SC5"), c.shown) << run.err;
    }
}

}  // namespace

// The BMP export end to end: the bytes of the file for each kind of bitmap,
// and a disk that fills up during the write.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "harness.h"
#include "viewer.h"
#include "w16/faults.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

uint32_t dword(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}
uint16_t word(const std::vector<uint8_t>& b, size_t at) {
    return (uint16_t)(b[at] | b[at + 1] << 8);
}

class BmpExport : public DialogTest {
protected:
    // Saves the shown picture as OUT.BMP by F12, then compares the file with
    // the bitmap info and DIB bits the window shows.
    std::vector<w16auto::Step> saveAndCompare() {
        return {
            [] { w16auto::key(VK_F12); },
            [] {
                retype("OUT.BMP");
                w16auto::key(VK_RETURN);
            },
            [this] { compareWithShown(readFile(work + "/OUT.BMP")); },
        };
    }
    void compareWithShown(const std::vector<uint8_t>& file) {
        ASSERT_GE(file.size(), 14u);
        size_t infoSize = vs.bmiShown.bmiHeader.biBitCount == 4 ? 104 : 1064;
        bitsSize = vs.bmiShown.bmiHeader.biBitCount == 4 ? (size_t)vs.dibWidth * vs.dibHeight / 2
                                                         : (size_t)vs.dibWidth * vs.dibHeight;
        ASSERT_EQ(file.size(), 14 + infoSize + bitsSize);
        EXPECT_EQ(std::memcmp(file.data() + 14, vs.bmiShownBytes, infoSize), 0) << "BITMAPINFO";
        const uint8_t* bits = static_cast<const uint8_t*>(GlobalLock(vs.hDibBits));
        EXPECT_EQ(std::memcmp(file.data() + 14 + infoSize, bits, bitsSize), 0) << "pixel rows";
        GlobalUnlock(vs.hDibBits);
        header = file;
        header.resize(14 + 40);
    }
    std::vector<uint8_t> header;
    size_t bitsSize = 0;
};

struct SizeCase {
    const char* name;
    const char* settings;
    bool screen8;
    uint32_t width, height, bitCount, offBits, fileSize;
};
PRINT_CASE_BY_NAME(SizeCase)
class BmpExportSizes : public BmpExport, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BmpExportSizes, FileIsHeaderInfoAndRows) {
    const SizeCase& c = GetParam();
    writeSettings(c.settings);
    std::string picture = work + (c.screen8 ? "/PIC.SC8" : "/PIC.SC5");
    c.screen8 ? writeScreen8(picture) : writeScreen5(picture);
    runAndClose(picture, saveAndCompare());
    ASSERT_EQ(header.size(), 54u);
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(dword(header, 2), c.fileSize);
    EXPECT_EQ(word(header, 6), 0);
    EXPECT_EQ(word(header, 8), 0);
    EXPECT_EQ(dword(header, 10), c.offBits);
    EXPECT_EQ(dword(header, 14), 40u);
    EXPECT_EQ(dword(header, 18), c.width);
    EXPECT_EQ(dword(header, 22), c.height);
    EXPECT_EQ(word(header, 26), 1);
    EXPECT_EQ(word(header, 28), c.bitCount);
    for (size_t at : {30, 34, 38, 42, 46, 50}) EXPECT_EQ(dword(header, at), 0u) << "offset " << at;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BmpExportSizes,
                         ::testing::Values(SizeCase{"Sixteen512", "ModeOfConversion=4\n", false, 512, 424, 4, 118,
                                                    108662},
                                           SizeCase{"Screen8At512", "", true, 512, 424, 8, 1078, 218166},
                                           SizeCase{"Smallest", "WidthOfDIB=256pixels\nHeightOfDIB=212pixels\n", false,
                                                    256, 212, 4, 118, 27254},
                                           SizeCase{"Largest", "WidthOfDIB=2048pixels\nHeightOfDIB=1280pixels\n", true,
                                                    2048, 1280, 8, 1078, 2622518}),
                         caseName);

// A SCREEN 5 picture in 256-colour mode is a 4-bit file with the picture's own colours.
TEST_F(BmpExport, PictureColoursInTheColourTable) {
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture, {0, 7, 56, 448, 63, 511, 73, 146, 219, 292, 365, 438, 1, 8, 64, 100});
    runAndClose(picture, saveAndCompare());
    std::vector<uint8_t> file = readFile(work + "/OUT.BMP");
    ASSERT_GE(file.size(), 118u);
    EXPECT_EQ(word(file, 28), 4);
    // colour 1: blue 7; colour 2: red 7; colour 3: green 7 (blue, green, red, 0)
    EXPECT_EQ(dword(file, 54 + 4 * 1), 0x000000FFu);
    EXPECT_EQ(dword(file, 54 + 4 * 2), 0x00FF0000u);
    EXPECT_EQ(dword(file, 54 + 4 * 3), 0x0000FF00u);
}

// Saving over a longer file leaves nothing of it behind.
TEST_F(BmpExport, ReplacesALongerFileCompletely) {
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    writeFile(work + "/OUT.BMP", std::vector<uint8_t>(300000, 0xAA));
    w16auto::autoAnswerMessageBoxes(IDOK);
    runAndClose(picture, saveAndCompare());
    w16auto::autoAnswerMessageBoxes(0);
    EXPECT_EQ(readFile(work + "/OUT.BMP").size(), 14 + 104 + bitsSize);
}

// The save fits wherever its target's DOS path does (127 bytes): for folders
// of every length up to the longest the current directory can be, F12 and
// Enter save PIC.BMP there, or beep and keep the dialog open when the path
// would not fit.
TEST_F(BmpExport, SavesInFoldersOfEveryLength) {
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    std::vector<w16auto::Step> steps;
    std::vector<std::string> folders;
    for (size_t length = 90; length <= 127; ++length) {  // of the DOS folder, "C:" and the host path
        std::string folder = work + "/";
        folder += std::string(length - 2 - folder.size(), 'd');
        fs::create_directories(folder);
        folders.push_back(folder);
        steps.push_back([folder] {
            std::string dos = "C:" + folder;
            std::replace(dos.begin(), dos.end(), '/', '\\');
            ASSERT_EQ(dosChdir(dos.c_str()), 0) << dos;
            w16auto::key(VK_F12);
        });
        steps.push_back([] { w16auto::key(VK_RETURN); });
        steps.push_back([] {
            if (dialogWindow(SJ("BMPファイルの保存"))) w16auto::key(VK_ESCAPE);
        });
    }
    runAndClose(picture, steps);
    EXPECT_TRUE(w16auto::messageBoxes().empty()) << w16auto::messageBoxes().size() << " failures";
    for (size_t i = 0; i < folders.size(); ++i) {
        size_t length = 90 + i;
        SCOPED_TRACE(length);
        EXPECT_EQ(fileExists(folders[i] + "/PIC.BMP"), length + 8 <= 127);  // "\PIC.BMP"
        EXPECT_EQ(fs::directory_iterator(folders[i]) == fs::directory_iterator(), length + 8 > 127);
    }
}

// How an export fails: a disk that fills up during the pixel rows, or a
// close that reports an error after every byte was written.
enum class Failure { DiskFull, CloseFails };

// Arms the failure for the save command and takes it away again.
class FailureArmed {
public:
    explicit FailureArmed(Failure failure) : failure_(failure) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FailureArmed() {
        disarm();
        signal(SIGXFSZ, oldHandler_);
    }
    void arm() {
        if (failure_ == Failure::DiskFull) {
            struct rlimit small = {50000, saved_.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        } else {
            W16FaultFailCalls(W16_FAULT_LCLOSE, 1, -1);
        }
    }
    void disarm() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        W16FaultsReset();
    }

private:
    Failure failure_;
    struct rlimit saved_;
    void (*oldHandler_)(int);
};

struct FailureCase {
    const char* name;
    Failure failure;
    bool existing;  // OUT.BMP exists before the save
};
PRINT_CASE_BY_NAME(FailureCase)

class BmpExportFailure : public BmpExport, public ::testing::WithParamInterface<FailureCase> {};

// The message, an existing file as it was (or no file at all), and no
// temporary file left behind.
TEST_P(BmpExportFailure, LeavesNoTrace) {
    const FailureCase& c = GetParam();
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    std::vector<uint8_t> old(1000, 0x55);
    if (c.existing) writeFile(work + "/OUT.BMP", old);
    w16auto::autoAnswerMessageBoxes(IDOK);
    FailureArmed armed(c.failure);
    runAndClose(picture, {
                             [&] {
                                 armed.arm();
                                 w16auto::key(VK_F12);
                             },
                             [] {
                                 retype("OUT.BMP");
                                 w16auto::key(VK_RETURN);
                             },
                             [&] { armed.disarm(); },
                         });
    armed.disarm();
    w16auto::autoAnswerMessageBoxes(0);
    // With an existing file: the overwrite question, then the failure.
    ASSERT_EQ(w16auto::messageBoxes().size(), c.existing ? 2u : 1u);
    EXPECT_EQ(w16auto::messageBoxes().back().text, SJ("BMPファイルを作成することができませんでした。"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    if (c.existing) {
        EXPECT_EQ(readFile(work + "/OUT.BMP"), old);
        EXPECT_EQ(left, (std::vector<std::string>{"OUT.BMP", "PIC.SC5"}));
    } else {
        EXPECT_EQ(left, std::vector<std::string>{"PIC.SC5"});
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, BmpExportFailure,
                         ::testing::Values(FailureCase{"FullDiskKeepsTheExistingFile", Failure::DiskFull, true},
                                           FailureCase{"FullDiskLeavesNoNewFile", Failure::DiskFull, false},
                                           FailureCase{"FailedCloseKeepsTheExistingFile", Failure::CloseFails, true},
                                           FailureCase{"FailedCloseLeavesNoNewFile", Failure::CloseFails, false}),
                         caseName);

}  // namespace

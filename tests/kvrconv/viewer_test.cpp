// kvrconv against the viewer itself: the BMP of each sample picture, saved by
// Kelvaro's save command (F12, Enter) and written by kvrconv, byte for byte.
#include <filesystem>

#include "harness.h"

using namespace kvrtest;

namespace {

// Each case runs the viewer and kvrconv on the same sample with the same mode and size, then
// compares the two BMP files. The settings file is written before either program starts, because
// the viewer gets its mode and size from there; kvrconv gets them from the same file or from its
// arguments, as the case says. Separate output folders keep one program's result from being taken
// for the other's.
struct MatchCase {
    const char* sample;
    int mode;  // ModeOfConversion
    unsigned width, height;
    bool settings;  // kvrconv takes them from KELVARO.INI instead of --mode and --size
};

void PrintTo(const MatchCase& c, std::ostream* os) {
    *os << c.sample << " mode " << c.mode << " at " << c.width << "x" << c.height
        << (c.settings ? " from the settings" : "");
}

// Builds names such as STRIPESMode8At512FromSettings. The extension goes because googletest does
// not accept a dot in a name. Names must be unique and the height is not part of them, so two
// cases that differ only in height would clash.
std::string caseName(const testing::TestParamInfo<MatchCase>& info) {
    const MatchCase& c = info.param;
    std::string name = std::string(c.sample).substr(0, std::string(c.sample).find('.'));
    return name + "Mode" + std::to_string(c.mode) + "At" + std::to_string(c.width) + (c.settings ? "FromSettings" : "");
}

class KvrconvMatchesViewer : public KvrconvTest, public testing::WithParamInterface<MatchCase> {};

// kvrconv converts every sample in one run, one after another in one session
// (as a user opening them in turn), while the viewer starts afresh.
TEST_P(KvrconvMatchesViewer, SameBmpAsTheSaveCommand) {
    const MatchCase& c = GetParam();
    std::string pictures = work + "/pictures", fromViewer = work + "/viewer", fromKvrconv = work + "/kvrconv";
    for (const std::string& folder : {pictures, fromViewer, fromKvrconv}) std::filesystem::create_directories(folder);
    std::vector<std::string> args = {"-q", "-d", fromKvrconv};
    if (c.settings) {
        args.push_back("--settings");
    } else {
        args.insert(args.end(), {"--mode", std::to_string(c.mode), "--size",
                                 std::to_string(c.width) + "x" + std::to_string(c.height)});
    }
    // All samples go into the one kvrconv run, though only the case's own output is compared, so
    // state carried over from an earlier picture would show up as a difference.
    for (const char* sample : kSamples) {
        copySample(sample, pictures + "/" + sample);
        args.push_back(pictures + "/" + sample);
    }
    // Written even when kvrconv gets --mode and --size, since saveWithViewer is passed only the
    // picture and the folder.
    writeSettings("WidthOfDIB=" + std::to_string(c.width) + "pixels\nHeightOfDIB=" + std::to_string(c.height) +
                  "pixels\nModeOfConversion=" + std::to_string(c.mode) + "\n");
    std::vector<uint8_t> saved = saveWithViewer(pictures + "/" + c.sample, fromViewer);
    // Stops here when the viewer gave no usable file, so that its failure is not reported as a
    // mismatch.
    ASSERT_GT(saved.size(), 118u) << "the viewer saved nothing";

    RunResult run = kvrconv(work, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string name = std::string(c.sample).substr(0, std::string(c.sample).find('.')) + ".BMP";
    std::vector<uint8_t> written = readFile(fromKvrconv + "/" + name);
    ASSERT_EQ(written.size(), saved.size());
    // Comparing inside EXPECT_TRUE keeps the bytes of both files out of the failure message.
    EXPECT_TRUE(written == saved) << "the files differ";
}

INSTANTIATE_TEST_SUITE_P(
    Samples, KvrconvMatchesViewer,
    testing::Values(MatchCase{"SUNSET.SC5", 4, 512, 424, false}, MatchCase{"SUNSET.SC5", 8, 512, 424, false},
                    MatchCase{"STRIPES.SC6", 4, 512, 424, false}, MatchCase{"STRIPES.SC6", 8, 512, 424, true},
                    MatchCase{"RINGS.SC7", 4, 512, 424, true}, MatchCase{"RINGS.SC7", 8, 512, 424, false},
                    MatchCase{"COLORS.SC8", 4, 512, 424, false}, MatchCase{"COLORS.SC8", 8, 512, 424, false},
                    MatchCase{"RAINBOW.SCC", 4, 512, 424, false}, MatchCase{"RAINBOW.SCC", 8, 512, 424, false},
                    MatchCase{"SUNSET.SC5", 8, 1024, 848, true}, MatchCase{"RAINBOW.SCC", 8, 256, 212, false},
                    MatchCase{"COLORS.SC8", 4, 2048, 1280, false}, MatchCase{"RAINBOW.SCC", 0, 776, 582, true}),
    caseName);

}  // namespace

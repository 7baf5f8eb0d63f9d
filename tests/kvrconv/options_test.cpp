// kvrconv's command line, output names and the plan that keeps two pictures
// of a run from writing one file, as plain functions.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "kvrconv.h"
#include "viewer.h"

namespace {

// Builds the argument vector a real main would receive. The strings come in by value so that
// data() gives writable characters, which a char* array needs, and they stay alive until
// parseOptions returns.
bool parse(std::vector<std::string> args, Options& options, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("kvrconv")};
    for (std::string& a : args) argv.push_back(a.data());
    // The null ends the array as in main and is not counted: for -j 3 A the vector holds five
    // pointers and the count passed is 4.
    argv.push_back(nullptr);
    return parseOptions((int)argv.size() - 1, argv.data(), options, error);
}

// The options a line should give. A mode of -1 stands for no --mode and 0 for auto; a width and
// height of 0 stand for no --size, and jobs is 1 without -j.
struct GoodCase {
    std::vector<std::string> args;
    int mode;
    unsigned width, height;
    int jobs;
    OutputFormat format;
    std::vector<std::string> pictures;
};

TEST(KvrconvOptions, AcceptedLines) {
    // The lines vary the spelling as well as the values: a value after a space, after = or joined
    // as in -j4, options after a picture, a capital X in the size, and -- before a picture whose
    // name starts with a dash.
    const GoodCase cases[] = {
        {{"A.SC5"}, -1, 0, 0, 1, OutputFormat::Bmp, {"A.SC5"}},
        {{"--mode", "auto", "A"}, 0, 0, 0, 1, OutputFormat::Bmp, {"A"}},
        {{"--mode=4", "A", "B"}, 4, 0, 0, 1, OutputFormat::Bmp, {"A", "B"}},
        {{"A", "--mode", "8", "-j", "3"}, 8, 0, 0, 3, OutputFormat::Bmp, {"A"}},
        {{"--size", "256x212", "A"}, -1, 256, 212, 1, OutputFormat::Bmp, {"A"}},
        {{"--size=2048x1280", "-j4", "A"}, -1, 2048, 1280, 4, OutputFormat::Bmp, {"A"}},
        {{"--size", "264X214", "--format", "png", "A"}, -1, 264, 214, 1, OutputFormat::Png, {"A"}},
        {{"--", "-odd.sc5"}, -1, 0, 0, 1, OutputFormat::Bmp, {"-odd.sc5"}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // A new Options for each line, so that an expected default cannot be a value left by the
        // line before.
        Options options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.jobs, c.jobs);
        EXPECT_EQ(options.format, c.format);
        EXPECT_EQ(options.pictures, c.pictures);
    }
}

struct BadCase {
    std::vector<std::string> args;
    const char* message;  // part of the error
};

// Every usage error says what is wrong; a bad size says what the allowed values are.
TEST(KvrconvOptions, UsageErrors) {
    // The refused sizes sit just past each rule: 248 and 2056 are one step of 8 outside the range,
    // 260 is inside it but leaves 4 when divided by 8, 210 and 1282 are one step of 2 outside, and
    // 425 is odd.
    const char* kWidth = "the width must be a multiple of 8 from 256 to 2048";
    const char* kHeight = "the height must be an even number from 212 to 1280";
    // A size that does not read as two plain numbers gets this message instead of the range ones.
    // That covers signs, spaces, a missing or third number, and 99999999999, which does not fit in
    // 32 bits.
    const char* kShape = "give it as WIDTHxHEIGHT, for example 512x424";
    const BadCase cases[] = {
        {{}, "no picture given"},
        {{"--size", "248x424", "A"}, kWidth},
        {{"--size", "2056x424", "A"}, kWidth},
        {{"--size", "260x424", "A"}, kWidth},
        {{"--size", "512x210", "A"}, kHeight},
        {{"--size", "512x1282", "A"}, kHeight},
        {{"--size", "512x425", "A"}, kHeight},
        {{"--size", "512", "A"}, kShape},
        {{"--size", "x424", "A"}, kShape},
        {{"--size", "512x", "A"}, kShape},
        {{"--size", "-512x424", "A"}, kShape},
        {{"--size", "+512x424", "A"}, kShape},
        {{"--size", "512x424x2", "A"}, kShape},
        {{"--size", "512 x424", "A"}, kShape},
        {{"--size", "99999999999x424", "A"}, kShape},
        {{"--mode", "16", "A"}, "bad mode '16': use auto, 4 or 8"},
        {{"--mode"}, "option --mode needs a value"},
        {{"--format", "gif", "A"}, "use bmp or png"},
        {{"-j", "0", "A"}, "use 1 to 256"},
        {{"-j", "257", "A"}, "use 1 to 256"},
        {{"-j", "two", "A"}, "use 1 to 256"},
        {{"-d", "", "A"}, "option -d needs a value"},
        {{"-x", "A"}, "unknown option -x"},
        {{"--bogus", "A"}, "unknown option --bogus"},
        {{"-o", "X.BMP", "A", "B"}, "-o names one output file, but 2 pictures were given (use -d)"},
        {{"-o", "X.BMP", "-d", ".", "A"}, "-o and -d cannot be used together"},
        {{"-o", "/", "A"}, "is a folder (use -d)"},
        {{"-d", "/no/such/folder", "A"}, "no such folder"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Options options;
        std::string error;
        EXPECT_FALSE(parse(c.args, options, error));
        // Only a part of the message is compared, so the words around it may change without
        // touching the table.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Only the last dot starts an extension: A.SC5.BAK keeps A.SC5. A dot that opens the name does not
// count, so .SC8 gains an extension, while ..SC5 has its last dot in second place and becomes
// ..BMP. The case of the stem is kept.
TEST(KvrconvNaming, AsTheSaveCommandNamesTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"PIC.SC5", "PIC.BMP"},   {"pic.sc5", "pic.BMP"}, {"My.Pic.SC7", "My.Pic.BMP"},
        {"NODOT", "NODOT.BMP"},   {".SC8", ".SC8.BMP"},   {"A.SC5.BAK", "A.SC5.BMP"},
        {"夕日.SC5", "夕日.BMP"}, {"PIC.", "PIC.BMP"},    {"..SC5", "..BMP"},
    };
    for (const auto& [picture, output] : cases) EXPECT_EQ(replacedExtension(picture, ".BMP"), output) << picture;
}

struct PlanCase {
    const char* name;
    std::vector<std::string> pictures;
    std::vector<int> what;  // Plan::Convert, Repeat or Refuse per picture
    const char* reason;     // part of the first refusal's reason
};

// A name of its own for these tests: GoogleTest groups tests by fixture class, and the base gives
// each the folder in work.
class KvrconvPlan : public kvrtest::KvrconvTest {};

// Names are relative to the test's folder; the plan works on host paths.
TEST_F(KvrconvPlan, OneFileForEachOutput) {
    // The order given does not always decide. A.TXT comes first but is refused, because A.SC5 has
    // a known type and claims A.BMP. A palette is set aside only beside a picture of its kind,
    // matched without regard to case (b.pl7 with B.SR7); alone, C.PL5 is converted like a picture.
    const PlanCase cases[] = {
        {"distinct", {"A.SC5", "B.SC5", "C.SC7"}, {Plan::Convert, Plan::Convert, Plan::Convert}, ""},
        {"same output", {"A.SC5", "A.SC7"}, {Plan::Convert, Plan::Refuse}, "is already the output of"},
        {"case only", {"A.SC5", "a.sc7"}, {Plan::Convert, Plan::Refuse}, "is already the output of"},
        {"pictures differing in case", {"A.SC5", "a.sc5"}, {Plan::Convert, Plan::Refuse}, "a.BMP is already"},
        {"given twice", {"A.SC5", "./A.SC5", "sub/../A.SC5"}, {Plan::Convert, Plan::Repeat, Plan::Repeat}, ""},
        {"itself", {"X.BMP"}, {Plan::Refuse}, "X.BMP would replace the picture"},
        {"known types first", {"A.TXT", "A.SC5"}, {Plan::Refuse, Plan::Convert}, "is already the output of"},
        {"palettes beside",
         {"A.PL5", "A.SC5", "b.pl7", "B.SR7"},
         {Plan::Palette, Plan::Convert, Plan::Palette, Plan::Convert},
         ""},
        {"palettes of pictures of one kind",
         {"A.SC5", "A.PL5", "B.SC5", "B.PL5"},
         {Plan::Convert, Plan::Palette, Plan::Convert, Plan::Palette},
         ""},
        {"palette alone", {"C.PL5"}, {Plan::Convert}, ""},
        {"another mode's palette", {"A.PL7", "A.SC5"}, {Plan::Refuse, Plan::Convert}, "is already the output of"},
        {"an earlier output", {"X.BMP", "X.SC5"}, {Plan::Output, Plan::Convert}, ""},
        {"an untyped picture's output", {"A.TXT", "A.BMP"}, {Plan::Convert, Plan::Output}, ""},
    };
    // The folder must exist for sub/../A.SC5 to be a real path to A.SC5. The pictures themselves
    // are not created by this test.
    std::filesystem::create_directories(work + "/sub");
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        for (const std::string& p : c.pictures) options.pictures.push_back(work + "/" + p);
        std::vector<Plan> plans = planOutputs(options);
        // Stops here on a wrong count, since the loop below indexes the expected list by plan
        // number.
        ASSERT_EQ(plans.size(), c.what.size());
        for (size_t i = 0; i < plans.size(); ++i) EXPECT_EQ((int)plans[i].what, c.what[i]) << i;
        // Only the first refusal is checked for its reason. A case that expects none leaves the
        // reason empty, and a refusal missing or out of place already fails in the loop above.
        for (const Plan& p : plans)
            if (p.what == Plan::Refuse) {
                EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
                break;
            }
    }
}

// With -d every output lands in one folder, whatever folder the pictures are in.
TEST_F(KvrconvPlan, OutputFolderJoinsPicturesOfTwoFolders) {
    std::filesystem::create_directories(work + "/one");
    std::filesystem::create_directories(work + "/two");
    Options options;
    // Beside their pictures the outputs are one/A.BMP and two/A.BMP, so both are converted; once
    // outputDir is set both would be A.BMP in work, and the second is refused.
    options.pictures = {work + "/one/A.SC5", work + "/two/A.SC5"};
    EXPECT_EQ(planOutputs(options)[1].what, Plan::Convert);
    options.outputDir = work;
    EXPECT_EQ(planOutputs(options)[1].what, Plan::Refuse);
    // Back to outputs beside the pictures, now as PNG: A.SC5 writes one/A.PNG, so the A.PNG listed
    // after it is taken for that output and not for a picture.
    options.outputDir.clear();
    options.format = OutputFormat::Png;
    options.pictures = {work + "/one/A.SC5", work + "/one/A.PNG", work + "/one/A.BMP"};
    std::vector<Plan> plans = planOutputs(options);
    EXPECT_EQ(plans[1].what, Plan::Output);
    EXPECT_EQ(plans[2].what, Plan::Refuse);  // a SCREEN 8 picture to the viewer, whose output is itself
}

// Pictures of one name in many folders (more than a byte can number) are
// files of their own, each with its own palette, until -d gathers their
// outputs in one folder however it is written.
TEST_F(KvrconvPlan, ManyFoldersKeepTheirOwnNames) {
    Options options;
    // Makes d1000 to d1299 and lists 600 paths, with the picture at each even index and its
    // palette at the odd one after it; the checks below rely on that order.
    for (int k = 0; k < 300; ++k) {
        std::string folder = work + "/d" + std::to_string(1000 + k);
        std::filesystem::create_directories(folder);
        options.pictures.push_back(folder + "/A.SC5");
        options.pictures.push_back(folder + "/A.PL5");
    }
    std::vector<Plan> plans = planOutputs(options);
    for (size_t i = 0; i < plans.size(); ++i)
        EXPECT_EQ((int)plans[i].what, i % 2 ? Plan::Palette : Plan::Convert) << options.pictures[i];
    // Three spellings of the same folder. The last goes through d1000, which the loop above
    // created.
    for (const std::string& gathered : {work, work + "/", work + "/d1000/.."}) {
        SCOPED_TRACE(gathered);
        options.outputDir = gathered;
        plans = planOutputs(options);
        EXPECT_EQ(plans[0].what, Plan::Convert);
        // The first picture holds A.BMP in the shared folder, so the other 299 are refused. The
        // step of 2 passes over the palettes.
        for (size_t i = 2; i < plans.size(); i += 2) EXPECT_EQ(plans[i].what, Plan::Refuse) << options.pictures[i];
    }
}

// Each converter started in one process (as the benchmarks do) takes its own
// size, not the first one's.
TEST_F(KvrconvPlan, EachConverterTakesItsOwnSize) {
    // The width goes down and then up, so a converter that kept the first size, or only ever grew,
    // would fail on a later round.
    for (unsigned width : {512u, 256u, 1024u}) {
        SCOPED_TRACE(width);
        Options options;
        options.width = width;
        options.height = 212;
        options.outputDir = work;
        options.quiet = true;
        ASSERT_TRUE(startConverter(options));
        EXPECT_TRUE(convertPicture(options, std::string(KELVARO_SAMPLES_DIR) + "/SUNSET.SC5"));
        // The width is read from the global vs before stopConverter, while the converter that set
        // it is still running.
        EXPECT_EQ(vs.bmiShown.bmiHeader.biWidth, (LONG)width);
        stopConverter();
    }
}

}  // namespace

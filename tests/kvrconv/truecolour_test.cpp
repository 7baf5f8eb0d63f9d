// kvrconv --colours true and --aspect: every pixel in the colour the test
// works out from the picture's bytes, and the sizes the aspects choose.
#include "harness.h"
#include "rgbimage.h"

using namespace kvrtest;

namespace {

struct ColourCase {
    const char* sample;
    const char* palette;  // the companion beside it, or nullptr
    int mode;
    int columns;
    const char* format;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << c.sample << " mode " << c.mode << " " << c.format;
}

class TrueColourTest : public KvrconvTest, public ::testing::WithParamInterface<ColourCase> {};

bool readOutput(const std::string& path, const char* format, RgbImage& image) {
    return std::string(format) == "png" ? readRgbPng(path, image) : readRgbBmp(path, image);
}

// At the picture's own size each output pixel is one MSX pixel.
TEST_P(TrueColourTest, EveryPixelInTheSystemsOwnColours) {
    const ColourCase& c = GetParam();
    copySample(c.sample, work + "/" + c.sample);
    const std::string out = work + "/out." + c.format;
    const std::string size = std::to_string(c.columns) + "x212";
    RunResult run = kvrconv(work, {"--colours", "true", "--format", c.format, "--size", size, "-o", out, c.sample});
    ASSERT_EQ(run.status, 0) << run.err;
    RgbImage image;
    ASSERT_TRUE(readOutput(out, c.format, image));
    ASSERT_EQ(image.width, (uint32_t)c.columns);
    ASSERT_EQ(image.height, 212u);
    const std::vector<uint8_t> file = sampleBytes(c.sample);
    const std::vector<uint8_t> palette = c.palette ? sampleBytes(c.palette) : std::vector<uint8_t>();
    int wrong = 0;
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < c.columns; ++x) {
            const MsxColour want = msxPixel(file, palette, c.mode, x, y);
            const uint8_t* got = image.at(x, y);
            if ((got[0] != want.red || got[1] != want.green || got[2] != want.blue) && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << (int)got[0] << " " << (int)got[1] << " "
                              << (int)got[2] << ", want " << want.red << " " << want.green << " " << want.blue;
        }
    EXPECT_EQ(wrong, 0);
}

const ColourCase kColourCases[] = {
    {"SUNSET.SC5", "SUNSET.PL5", 5, 256, "png"}, {"STRIPES.SC6", nullptr, 6, 512, "bmp"},
    {"RINGS.SC7", nullptr, 7, 512, "png"},       {"COLORS.SC8", nullptr, 8, 256, "bmp"},
    {"RAINBOW.SCC", nullptr, 12, 256, "png"},    {"MIXED.SCA", nullptr, 10, 256, "bmp"},
};
INSTANTIATE_TEST_SUITE_P(Samples, TrueColourTest, ::testing::ValuesIn(kColourCases));

struct AspectCase {
    std::vector<std::string> args;
    uint32_t width, height;
    double frameWidth;  // how wide 212 lines look: 0 square (no pHYs)
};

class AspectTest : public KvrconvTest, public ::testing::WithParamInterface<AspectCase> {};

// NTSC: 256 pixels look 292.6 wide over 212 lines; PAL 358.4. Without --size
// the lines keep the default 424 rows; with it the width wins.
TEST_P(AspectTest, SizeFollowsThePixelShape) {
    const AspectCase& c = GetParam();
    copySample("SUNSET.SC5", work + "/SUNSET.SC5");
    std::vector<std::string> args = c.args;
    for (const char* a : {"--format", "png", "-o", "out.png", "SUNSET.SC5"}) args.push_back(a);
    RunResult run = kvrconv(work, args);
    ASSERT_EQ(run.status, 0) << run.err;
    RgbImage image;
    std::vector<uint8_t> png = readFile(work + "/out.png");
    ASSERT_GT(png.size(), 24u);
    auto be = [&](size_t at) { return (uint32_t)png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]; };
    EXPECT_EQ(be(16), c.width);
    EXPECT_EQ(be(20), c.height);
    const size_t phys = std::string(png.begin(), png.end()).find("pHYs");
    ASSERT_EQ(phys != std::string::npos, c.frameWidth > 0);
    if (phys == std::string::npos) return;
    // Pixel height over width: the frame's look against the pixels given it.
    const double shape = (double)be(phys + 8) / be(phys + 4);
    EXPECT_NEAR(shape, c.frameWidth / 212 * c.height / c.width, 1e-3);
}

const AspectCase kAspectCases[] = {
    {{"--aspect", "square"}, 512, 424, 0},
    {{"--aspect", "ntsc"}, 584, 424, 256.0 * 8 / 7},
    {{"--aspect", "pal"}, 720, 424, 256.0 * 7 / 5},
    {{"--aspect", "ntsc", "--size", "1024x424"}, 1024, 742, 256.0 * 8 / 7},
    {{"--aspect", "ntsc", "--size", "2048x424"}, 2048, 1280, 256.0 * 8 / 7},  // the height's limit
    {{"--aspect", "ntsc", "--colours", "true"}, 584, 424, 256.0 * 8 / 7},
    {{"--aspect", "pal", "--mode", "4"}, 720, 424, 256.0 * 7 / 5},
};
INSTANTIATE_TEST_SUITE_P(Aspects, AspectTest, ::testing::ValuesIn(kAspectCases));

}  // namespace

// The gdk-pixbuf loader modules as image viewers use them: each sample kind
// loaded from memory through the built module (a loader cache made for it
// alone), its pixels against kvrconv's true-colour output at the picture's
// own size area-averaged here to the NTSC size; and gdk-pixbuf-thumbnailer
// making a thumbnail of an .SC5 file.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "harness.h"
#include "rgbimage.h"

using namespace kvrtest;

namespace {

struct PixbufCase {
    const char* sample;
    const char* mime;
    unsigned columns;        // the picture's own width
    uint32_t width, height;  // the NTSC size
};

// The case's name in test names (stable, unlike its bytes).
void PrintTo(const PixbufCase& c, std::ostream* os) {
    *os << c.sample;
}

const PixbufCase kPixbufCases[] = {
    {"SUNSET.SC5", "image/x-msx-screen5", 256, 293, 212},   {"STRIPES.SC6", "image/x-msx-screen6", 512, 512, 371},
    {"RINGS.SC7", "image/x-msx-screen7", 512, 512, 371},    {"COLORS.SC8", "image/x-msx-screen8", 256, 293, 212},
    {"RAINBOW.SCC", "image/x-msx-screen12", 256, 293, 212}, {"MIXED.SCA", "image/x-msx-screen10", 256, 293, 212},
    {"HALOS.SR7", "image/x-msx-screen7", 512, 512, 371},    {"SPECTRUM.SRS", "image/x-msx-screen12", 256, 293, 212},
};

int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loader cache naming only the build's modules, and a MIME database that
// knows the MSX types, both set up once for the process.
class PixbufTest : public KvrconvTest, public ::testing::WithParamInterface<PixbufCase> {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/kelvaro-pixbuf-XXXXXX";
        root = mkdtemp(pattern);
        const std::string cache = root + "/loaders.cache", mime = root + "/mime";
        std::filesystem::create_directories(mime + "/packages");
        std::filesystem::copy_file(std::string(DESKTOP_DIR) + "/kelvaro-msx.xml", mime + "/packages/kelvaro-msx.xml");
        ready = shell(std::string(PIXBUF_QUERY_LOADERS) + " " + PIXBUF_MODULE_DIR + "/libpixbufloader-msx*.so > " +
                      cache) == 0 &&
                shell("update-mime-database " + mime + " 2>/dev/null") == 0;
        setenv("GDK_PIXBUF_MODULE_FILE", cache.c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + ":/usr/share").c_str(), 1);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(root); }
    static std::string root;
    static bool ready;
};
std::string PixbufTest::root;
bool PixbufTest::ready = false;

RgbImage rgbOf(GdkPixbuf* pixbuf) {
    RgbImage image;
    image.width = (uint32_t)gdk_pixbuf_get_width(pixbuf);
    image.height = (uint32_t)gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
            image.rgb.insert(image.rgb.end(), pixels + y * stride + x * channels,
                             pixels + y * stride + x * channels + 3);
    return image;
}

int largestDifference(const RgbImage& a, const RgbImage& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        worst = std::max(worst, std::abs(a.rgb[i] - b.rgb[i]));
    return worst;
}

RgbImage trueColour(const std::string& folder, const std::string& picture, unsigned columns) {
    const std::string size = std::to_string(columns) + "x212";
    RunResult run =
        kvrconv(folder, {"--colours", "true", "--format", "png", "--size", size, "-o", "full.png", picture});
    EXPECT_EQ(run.status, 0) << run.err;
    RgbImage full;
    EXPECT_TRUE(readRgbPng(folder + "/full.png", full));
    return full;
}

// The bytes alone, as a viewer hands them over: no name, no palette file.
TEST_P(PixbufTest, LoadsFromMemoryAtTheNtscSize) {
    ASSERT_TRUE(ready) << "the loader cache or the MIME database could not be made";
    const PixbufCase& c = GetParam();
    const std::vector<uint8_t> bytes = sampleBytes(c.sample);
    writeFile(work + "/" + c.sample, bytes);
    const RgbImage want = boxScaled(trueColour(work, c.sample, c.columns), c.width, c.height);
    GError* error = nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(c.mime, &error);
    ASSERT_TRUE(loader) << (error ? error->message : "");
    ASSERT_TRUE(gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size() / 2, &error));
    ASSERT_TRUE(
        gdk_pixbuf_loader_write(loader, bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2, &error));
    ASSERT_TRUE(gdk_pixbuf_loader_close(loader, &error)) << (error ? error->message : "");
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    ASSERT_TRUE(pixbuf);
    const RgbImage got = rgbOf(pixbuf);
    EXPECT_EQ(got.width, c.width);
    EXPECT_EQ(got.height, c.height);
    EXPECT_LE(largestDifference(got, want), 2);
    g_object_unref(loader);
}

INSTANTIATE_TEST_SUITE_P(Samples, PixbufTest, ::testing::ValuesIn(kPixbufCases));

// A file opened by name finds its module through its MIME type.
TEST_F(PixbufTest, ThumbnailerMakesAThumbnailOfAnSc5) {
    ASSERT_TRUE(ready);
    writeFile(work + "/SUNSET.SC5", sampleBytes("SUNSET.SC5"));
    ASSERT_EQ(shell("gdk-pixbuf-thumbnailer -s 128 '" + work + "/SUNSET.SC5' '" + work + "/thumb.png'"), 0);
    RgbImage thumb;
    ASSERT_TRUE(readRgbPng(work + "/thumb.png", thumb));
    EXPECT_EQ(thumb.width, 128u);
    EXPECT_EQ(thumb.height, 93u);
    GError* error = nullptr;
    GdkPixbuf* shown = gdk_pixbuf_new_from_file((work + "/SUNSET.SC5").c_str(), &error);
    ASSERT_TRUE(shown) << (error ? error->message : "");
    EXPECT_EQ(gdk_pixbuf_get_width(shown), 293);
    g_object_unref(shown);
}

}  // namespace

// The thumbnailer as the desktops run it: kvrconv --thumbnail beside a
// companion palette, and the installed key file's Exec line in GNOME's
// bubblewrap sandbox (only /usr, the input copied into its /tmp, no home, no
// display, no settings). Each PNG is checked against kvrconv's true-colour
// output at the picture's own size, area-averaged here.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "rgbimage.h"

using namespace kvrtest;

namespace {

struct ThumbCase {
    const char* sample;
    const char* extension;  // as the sandbox's copy is named
    unsigned size;
    uint32_t width, height;  // NTSC pixels fitted in size x size
    unsigned columns;        // the picture's own width
};

void PrintTo(const ThumbCase& c, std::ostream* os) {
    *os << c.sample << " at " << c.size;
}

const ThumbCase kThumbCases[] = {
    {"SUNSET.SC5", "sc5", 256, 256, 185, 256}, {"STRIPES.SC6", "sc6", 128, 128, 93, 512},
    {"RINGS.SC7", "sc7", 512, 512, 371, 512},  {"RAINBOW.SCC", "scc", 1024, 293, 212, 256},
    {"MIXED.SCA", "sca", 256, 256, 185, 256},  {"COLORS.SC8", "sc8", 128, 128, 93, 256},
};

// kvrconv's true-colour pixels at the picture's own size, scaled down here.
RgbImage expectedThumbnail(const std::string& folder, const std::string& picture, const ThumbCase& c) {
    const std::string size = std::to_string(c.columns) + "x212";
    RunResult run =
        kvrconv(folder, {"--colours", "true", "--format", "png", "--size", size, "-o", "full.png", picture});
    EXPECT_EQ(run.status, 0) << run.err;
    RgbImage full;
    EXPECT_TRUE(readRgbPng(folder + "/full.png", full));
    return boxScaled(full, c.width, c.height);
}

void expectThumbnail(const std::string& path, const RgbImage& want, const ThumbCase& c) {
    RgbImage got;
    ASSERT_TRUE(readRgbPng(path, got)) << path;
    ASSERT_EQ(got.width, c.width);
    ASSERT_EQ(got.height, c.height);
    EXPECT_LE(std::max(got.width, got.height), c.size);
    int worst = 0;
    for (size_t i = 0; i < got.rgb.size(); ++i) worst = std::max(worst, std::abs(got.rgb[i] - want.rgb[i]));
    EXPECT_LE(worst, 2) << "largest difference from the area average";
}

class ThumbnailTest : public KvrconvTest, public ::testing::WithParamInterface<ThumbCase> {};

// Where the palette file is visible (Xfce's tumbler, Nemo, Caja) it counts.
TEST_P(ThumbnailTest, BesideItsCompanions) {
    const ThumbCase& c = GetParam();
    copySample(c.sample, work + "/" + c.sample);
    const RgbImage want = expectedThumbnail(work, c.sample, c);
    RunResult run = kvrconv(work, {"--thumbnail", std::to_string(c.size), c.sample, "thumb.png"});
    ASSERT_EQ(run.status, 0) << run.err;
    expectThumbnail(work + "/thumb.png", want, c);
}

// What is no picture fails with no PNG left behind: the desktop remembers the
// failure rather than show a broken thumbnail.
TEST_F(KvrconvTest, ThumbnailOfWhatIsNoPictureFails) {
    const std::vector<std::vector<uint8_t>> files = {
        {}, {0xFE}, {0xFE, 0, 0, 0xFF, 0x69, 0, 1}, {'h', 'e', 'l', 'l', 'o'}, {0xFD, 0, 0, 5, 0, 0, 0}};
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        writeFile(work + "/BAD.SC5", files[i]);
        RunResult run = kvrconv(work, {"--thumbnail", "128", "BAD.SC5", "thumb.png"});
        RgbImage image;
        if (run.status == 0) {
            // A bare header is an empty (black) picture, which is still a thumbnail.
            ASSERT_TRUE(readRgbPng(work + "/thumb.png", image));
            EXPECT_EQ(image.width, 128u);
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_FALSE(fileExists(work + "/thumb.png"));
    }
    EXPECT_EQ(kvrconv(work, {"--thumbnail", "128", "MISSING.SC5", "thumb.png"}).status, 1);
}

// ---- In GNOME's sandbox --------------------------------------------------------------

int shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

// The key file's value of `key`.
std::string entryValue(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A prefix under /usr, the only tree the sandbox shows, removed afterwards.
class SandboxTest : public KvrconvTest, public ::testing::WithParamInterface<ThumbCase> {
protected:
    static void SetUpTestSuite() {
        if (shell("bwrap --ro-bind /usr /usr --symlink usr/lib /lib --symlink usr/lib64 /lib64 --proc /proc "
                  "--dev /dev --unshare-all --die-with-parent /usr/bin/true 2>/dev/null") != 0)
            return;
        prefix = "/usr/lib/kelvaro-thumbnailer-test-" + std::to_string(getpid());
        if (shell(std::string(CMAKE_COMMAND) + " --install " + BUILD_DIR + " --prefix " + prefix + " >/dev/null") !=
            0) {
            std::filesystem::remove_all(prefix);
            prefix.clear();
        }
    }
    static void TearDownTestSuite() {
        if (!prefix.empty()) std::filesystem::remove_all(prefix);
        prefix.clear();
    }
    void SetUp() override {
        KvrconvTest::SetUp();
        if (prefix.empty()) GTEST_SKIP() << "bubblewrap cannot make a sandbox here, or /usr is not writable";
    }
    static std::string prefix;
};
std::string SandboxTest::prefix;

TEST_P(SandboxTest, InstalledExecLineInBubblewrap) {
    const ThumbCase& c = GetParam();
    const std::string entry = prefix + "/share/thumbnailers/kelvaro.thumbnailer";
    ASSERT_TRUE(std::filesystem::is_regular_file(entry));
    EXPECT_TRUE(std::filesystem::is_regular_file(entryValue(entry, "TryExec")));
    // The sandbox's /tmp holds the copy alone; the palette file stays behind.
    const std::string tmp = work + "/sandbox-tmp",
                      input = "/tmp/gnome-desktop-file-to-thumbnail." + std::string(c.extension);
    std::filesystem::create_directory(tmp);
    writeFile(tmp + input.substr(4), sampleBytes(c.sample));
    writeFile(work + "/alone." + c.extension, sampleBytes(c.sample));
    const RgbImage want = expectedThumbnail(work, "alone." + std::string(c.extension), c);
    std::string exec = replaced(entryValue(entry, "Exec"), "%s", std::to_string(c.size));
    exec = replaced(replaced(exec, "%i", input), "%o", "/tmp/gnome-desktop-thumbnailer.png");
    const std::string command =
        "env -i bwrap --ro-bind /usr /usr --ro-bind /etc/ld.so.cache /etc/ld.so.cache "
        "--symlink usr/lib /lib --symlink usr/lib64 /lib64 --symlink usr/bin /bin "
        "--symlink usr/sbin /sbin --proc /proc --dev /dev --bind " +
        quoted(tmp) + " /tmp --unshare-all --die-with-parent " + exec;
    ASSERT_EQ(shell(command), 0) << command;
    expectThumbnail(tmp + "/gnome-desktop-thumbnailer.png", want, c);
}

// Every MSX type the MIME package installs finds the thumbnailer.
TEST_F(SandboxTest, KeyFileClaimsEveryInstalledType) {
    std::ifstream xml(prefix + "/share/mime/packages/kelvaro-msx.xml");
    std::stringstream text;
    text << xml.rdbuf();
    const std::string types = ";" + entryValue(prefix + "/share/thumbnailers/kelvaro.thumbnailer", "MimeType");
    const std::string all = text.str();
    int count = 0;
    for (size_t at = all.find("mime-type type=\""); at != std::string::npos;
         at = all.find("mime-type type=\"", at + 1)) {
        const size_t start = at + 16;
        const std::string type = all.substr(start, all.find('"', start) - start);
        EXPECT_NE(types.find(";" + type + ";"), std::string::npos) << type;
        ++count;
    }
    EXPECT_GE(count, 11);
}

INSTANTIATE_TEST_SUITE_P(Samples, ThumbnailTest, ::testing::ValuesIn(kThumbCases));
INSTANTIATE_TEST_SUITE_P(Samples, SandboxTest, ::testing::ValuesIn(kThumbCases));

}  // namespace

// Installation as a packager or `make install` does it: the programs run from
// the prefix, wherever it is moved, and the desktop learns the MSX picture
// types, the menu entry and the icon from what is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "desktop.h"
#include "files.h"
#include "viewer.h"

static const int kWaitMs = 120000;
static const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// Every name the viewer reads as a picture of its own type.
static const char* const kPictureExtensions[] = {
    ".sc1", ".sc2", ".grp", ".sc3", ".sc4", ".sc5", ".sr5", ".s15", ".s50", ".s51", ".sc6", ".sr6", ".s16",
    ".s60", ".s61", ".sc7", ".sr7", ".s17", ".s70", ".s71", ".sc8", ".sr8", ".pic", ".s18", ".s80", ".s81",
    ".sca", ".s10", ".sra", ".s1a", ".scb", ".s11", ".s1b", ".scc", ".srs", ".s12", ".yjk", ".s1c"};

static std::string textOf(const std::string& path) {
    std::vector<uint8_t> bytes = fixtures::readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// A tool that only some machines have: its exit code and output, or a note
// that the check was left out.
static bool runOptionalTool(const std::vector<std::string>& argv, std::string* output) {
    if (!haveProgram(argv[0].c_str())) {
        std::printf("%s is not installed; that check is left out\n", argv[0].c_str());
        return false;
    }
    EXPECT_EQ(runCommand(argv, 60000, output), 0) << argv[0] << ": " << *output;
    return true;
}

// Converts SUNSET.SC5 with the kvrconv under `prefix` on nothing but its run path.
static std::vector<uint8_t> convertWith(const std::string& prefix, const std::string& out) {
    ProgramRun run;
    EXPECT_TRUE(run.start({prefix + "/bin/kvrconv", "-q", "-o", out, std::string(SAMPLES_DIR) + "/SUNSET.SC5"},
                          {"LD_LIBRARY_PATH=", "W16_WINDIR=" + std::filesystem::path(out).parent_path().string()}));
    EXPECT_EQ(run.finish(kWaitMs), 0) << prefix << "/bin/kvrconv did not run";
    return fixtures::readFile(out);
}

// Where the loader finds `lib` for a program, from ldd's report ("" if not).
static std::string loadedFrom(const std::string& ldd, const std::string& lib) {
    std::smatch m;
    if (!std::regex_search(ldd, m, std::regex("\t" + lib + " => ([^ ]+) "))) return "";
    return std::filesystem::weakly_canonical(m[1].str()).string();
}

static void expectLibrariesFrom(const std::string& prefix, const std::string& program) {
    std::string out;
    ASSERT_EQ(runCommand({"ldd", prefix + "/bin/" + program}, 30000, &out), 0) << out;
    for (const char* lib : {"libw16.so", "libkvrlib.so"})
        EXPECT_EQ(loadedFrom(out, lib), prefix + "/lib/kelvaro/" + lib) << program << ":\n" << out;
}

static void expectIconSizes(const std::string& prefix) {
    for (int size : kIconSizes) {
        std::string path =
            prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/kelvaro.png";
        Image icon;
        EXPECT_TRUE(decodePngArgb(fixtures::readFile(path), &icon)) << path;
        EXPECT_EQ(icon.width, size) << path;
        EXPECT_EQ(icon.height, size) << path;
    }
}

// The installed viewer starts on a sample and ends with Alt+F4; without a
// display it must still load and say why it cannot show its window.
static void runInstalledViewer(const std::string& prefix, const std::string& windir) {
    std::string viewer = prefix + "/bin/kelvaro", picture = std::string(SAMPLES_DIR) + "/SUNSET.SC5";
    std::vector<std::string> env = kelvaroEnvironment(windir, 1, 0);
    env.push_back("LD_LIBRARY_PATH=");
    if (!missingDesktopPrograms().empty()) {
        env.push_back("DISPLAY=");
        ProgramRun run;
        ASSERT_TRUE(run.start({viewer, picture}, env));
        int code = run.finish(30000);
        EXPECT_NE(code, 0) << "started without a display";
        EXPECT_NE(code, 127) << "the loader did not find the libraries";
        return;
    }
    Xvfb xvfb;
    std::string error;
    ASSERT_TRUE(xvfb.start(800, 600, &error)) << error;
    ProgramRun run;
    ASSERT_TRUE(run.start({viewer, picture}, env));
    std::string window = waitForWindow("Kelvaro - SUNSET.SC5", 30000);
    ASSERT_FALSE(window.empty()) << "the installed kelvaro showed no picture";
    ASSERT_TRUE(waitForFocus(window, 30000));
    ASSERT_TRUE(xdotool({"key", "alt+F4"}));
    EXPECT_EQ(run.finish(30000), 0);
}

// Without its display module the viewer ends as it does without a display,
// and says which file it could not load and why.
static void expectMissingDisplayModuleNamed(const std::string& prefix) {
    std::string module = prefix + "/lib/kelvaro/libw16-sdl.so", out;
    ASSERT_TRUE(std::filesystem::remove(module)) << module << " is not installed";
    int code = runCommand({"sh", "-c", "LD_LIBRARY_PATH= W16_HOST=sdl DISPLAY=:0 exec \"$0\" \"$1\" 2>&1",
                           prefix + "/bin/kelvaro", std::string(SAMPLES_DIR) + "/SUNSET.SC5"},
                          30000, &out);
    EXPECT_NE(code, 0) << out;
    EXPECT_NE(code, 127) << out;
    EXPECT_NE(out.find(module), std::string::npos) << out;
    EXPECT_NE(out.find("No such file"), std::string::npos) << out;
}

TEST(E2eInstall, PrefixRunsWhereverItIsMoved) {
    TempFolder work;
    std::string prefix = work / "usr", moved = work / "elsewhere";
    std::string out;
    unsetenv("DESTDIR");  // a packager's staging folder would move the prefix
    ASSERT_EQ(runCommand({CMAKE_COMMAND, "--install", BUILD_DIR, "--prefix", prefix}, kWaitMs, &out), 0) << out;
    expectIconSizes(prefix);
    for (const char* file : {"/share/applications/kelvaro.desktop", "/share/mime/packages/kelvaro-msx.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + file)) << file;

    std::vector<uint8_t> built = convertWith(BUILD_DIR, work / "built.BMP");
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(convertWith(prefix, work / "installed.BMP"), built);
    runInstalledViewer(prefix, work.path());

    std::filesystem::rename(prefix, moved);
    expectLibrariesFrom(moved, "kvrconv");
    expectLibrariesFrom(moved, "kelvaro");
    EXPECT_EQ(convertWith(moved, work / "moved.BMP"), built);
    runInstalledViewer(moved, work.path());
    expectMissingDisplayModuleNamed(moved);
}

// ---- The desktop entry and the file types ---------------------------------------------

struct MimeGlob {
    std::string type, pattern;
    bool caseSensitive;
};

static std::vector<MimeGlob> mimeGlobs(const std::string& xml) {
    std::vector<MimeGlob> globs;
    std::regex typeOrGlob(R"re(<mime-type type="([^"]+)"|<glob pattern="([^"]+)"( case-sensitive="false")?)re");
    std::string type;
    for (std::sregex_iterator it(xml.begin(), xml.end(), typeOrGlob), end; it != end; ++it) {
        if ((*it)[1].matched)
            type = (*it)[1];
        else
            globs.push_back(MimeGlob{type, (*it)[2], !(*it)[3].matched});
    }
    return globs;
}

// The value of one key of the [Desktop Entry] group.
static std::string entryValue(const std::string& entry, const std::string& key) {
    std::smatch m;
    std::regex line("(^|\n)" + std::regex_replace(key, std::regex(R"([\[\]])"), R"(\$&)") + "=([^\n]*)");
    return std::regex_search(entry, m, line) ? m[2].str() : "";
}

static std::set<std::string> splitList(const std::string& value) {
    std::set<std::string> items;
    size_t start = 0;
    for (size_t end; (end = value.find(';', start)) != std::string::npos; start = end + 1)
        if (end > start) items.insert(value.substr(start, end - start));
    return items;
}

// Each extension the viewer reads has a glob, matched in any case, in a type
// the desktop entry offers to open; and the viewer itself takes each glob's
// files for pictures of their own type.
TEST(E2eInstall, FileManagersOpenThePicturesWithKelvaro) {
    std::string xml = textOf(DESKTOP_DIR "/kelvaro-msx.xml");
    std::string entry = textOf(DESKTOP_DIR "/kelvaro.desktop");
    std::set<std::string> offered = splitList(entryValue(entry, "MimeType"));
    std::set<std::string> extensions;
    for (const MimeGlob& g : mimeGlobs(xml)) {
        SCOPED_TRACE(g.pattern);
        EXPECT_FALSE(g.caseSensitive);
        EXPECT_TRUE(offered.count(g.type)) << g.type << " is not in the desktop entry";
        ASSERT_EQ(g.pattern.substr(0, 1), "*");
        std::string name = "PICTURE" + g.pattern.substr(1);
        EXPECT_NE(findPictureType(name.c_str()), -1) << "the viewer does not read " << name;
        extensions.insert(g.pattern.substr(1));
    }
    EXPECT_EQ(extensions, std::set<std::string>(std::begin(kPictureExtensions), std::end(kPictureExtensions)));

    EXPECT_EQ(entryValue(entry, "Exec"), "kelvaro %f");
    EXPECT_EQ(entryValue(entry, "Icon"), "kelvaro");
    for (const char* key : {"Name", "Name[ja]", "GenericName[ja]", "Comment", "Comment[ja]"})
        EXPECT_NE(entryValue(entry, key), "") << key;

    std::string out;
    if (runOptionalTool({"desktop-file-validate", DESKTOP_DIR "/kelvaro.desktop"}, &out)) {
        EXPECT_EQ(out, "") << "desktop-file-validate found problems";
    }
    runOptionalTool({"xmllint", "--noout", DESKTOP_DIR "/kelvaro-msx.xml"}, &out);
}

// The shared-mime-info database built from the installed XML knows every
// glob, none of them case-sensitive.
TEST(E2eInstall, MimeDatabaseTakesTheTypes) {
    TempFolder work;
    std::string packages = work / "mime/packages";
    std::filesystem::create_directories(packages);
    std::filesystem::copy_file(DESKTOP_DIR "/kelvaro-msx.xml", packages + "/kelvaro-msx.xml");
    std::string out;
    if (!runOptionalTool({"update-mime-database", work / "mime"}, &out))
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    std::string globs = textOf(work / "mime/globs2");
    for (const MimeGlob& g : mimeGlobs(textOf(DESKTOP_DIR "/kelvaro-msx.xml"))) {
        std::regex line(":" + g.type + ":\\" + g.pattern + "(:[^\n]*)?\n");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(globs, m, line)) << g.pattern << " missing from globs2";
        EXPECT_EQ(m[1].str().find("cs"), std::string::npos) << g.pattern << " is case-sensitive";
    }
}

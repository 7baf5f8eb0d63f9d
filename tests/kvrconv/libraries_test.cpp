// Programs without a display never load the SDL host's libraries: kvrconv
// and its thumbnailer (as the loader reports every library it starts), and a
// headless session in this very process (its own memory map). The PNG
// writer's compressor is loaded only by runs that write a PNG through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "harness.h"

namespace kvrtest {
namespace {

const char* const kDisplayLibraries[] = {"libSDL2", "libX11", "libw16-sdl"};

// The libraries the loader started, one per line of its LD_DEBUG=libs report.
std::vector<std::string> startedLibraries(const std::string& report) {
    std::vector<std::string> started;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find("calling init: ");
        if (at != std::string::npos) started.push_back(line.substr(at + 14));
    }
    return started;
}

void expectNoDisplayLibrary(const std::vector<std::string>& libraries) {
    for (const std::string& library : libraries)
        for (const char* display : kDisplayLibraries) EXPECT_EQ(library.find(display), std::string::npos) << library;
}

bool startedOne(const std::vector<std::string>& libraries, const char* name) {
    return std::any_of(libraries.begin(), libraries.end(),
                       [name](const std::string& l) { return l.find(name) != std::string::npos; });
}

struct Case {
    const char* what;
    std::vector<std::string> args;
};

TEST_F(KvrconvTest, RunsWithoutLoadingTheDisplayLibraries) {
    copySample("SUNSET.SC5", work + "/SUNSET.SC5");
    const Case runs[] = {
        {"help", {"--help"}},
        {"one picture", {"-q", "SUNSET.SC5"}},
        {"thumbnail", {"--thumbnail", "128", "SUNSET.SC5", "thumb.png"}},
    };
    for (const Case& run : runs) {
        SCOPED_TRACE(run.what);
        RunResult result = kvrconv(work, run.args, {.environment = {"LD_DEBUG=libs"}});
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> started = startedLibraries(result.err);
        ASSERT_TRUE(startedOne(started, "libw16.so")) << "no report of the loader:\n" << result.err;
        expectNoDisplayLibrary(started);
    }
}

// Loaded once by a run of workers too: the parent loads it before they fork.
TEST_F(KvrconvTest, LoadsTheCompressorOnlyToWriteAPng) {
    copySample("SUNSET.SC5", work + "/SUNSET.SC5");
    copySample("COLORS.SC8", work + "/COLORS.SC8");
    struct Run {
        Case run;
        long loads;
    };
    const Run runs[] = {
        {{"help", {"--help"}}, 0},
        {{"BMP", {"-q", "SUNSET.SC5"}}, 0},
        {{"PNG", {"-q", "--format", "png", "SUNSET.SC5"}}, 1},
        {{"PNG by two workers", {"-q", "-j", "2", "--format", "png", "SUNSET.SC5", "COLORS.SC8"}}, 1},
        {{"thumbnail (libpng's own compression)", {"--thumbnail", "128", "SUNSET.SC5", "thumb.png"}}, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.run.what);
        RunResult result = kvrconv(work, r.run.args, {.environment = {"LD_DEBUG=libs"}});
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> started = startedLibraries(result.err);
        ASSERT_TRUE(startedOne(started, "libw16.so")) << "no report of the loader:\n" << result.err;
        EXPECT_EQ(std::count_if(started.begin(), started.end(),
                                [](const std::string& l) { return l.find("libdeflate") != std::string::npos; }),
                  r.loads);
    }
}

TEST_F(KvrconvTest, HeadlessSessionMapsNoDisplayLibrary) {
    copySample("SUNSET.SC5", work + "/SUNSET.SC5");
    EXPECT_FALSE(saveWithViewer(work + "/SUNSET.SC5", work).empty());
    std::ifstream maps("/proc/self/maps");
    std::vector<std::string> mapped;
    for (std::string line; std::getline(maps, line);) mapped.push_back(line);
    ASSERT_FALSE(mapped.empty());
    expectNoDisplayLibrary(mapped);
}

}  // namespace
}  // namespace kvrtest

// kvrconv's tests: a folder per test, the project's sample pictures, running
// the kvrconv program, and running the viewer headless to save a picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files.h"

namespace kvrtest {

// ---- Files -------------------------------------------------------------------------
using fixtures::fileExists;
using fixtures::folderNames;
using fixtures::readFile;
using fixtures::writeFile;
// A generated sample picture (SUNSET.SC5 ...), copied under another name
// with its palette file beside it when it has one.
void copySample(const std::string& sample, const std::string& path);
std::vector<uint8_t> sampleBytes(const std::string& sample);
extern const char* const kSamples[5];
// The settings file both the viewer and kvrconv --settings read.
void writeSettings(const std::string& text);

// ---- Running kvrconv ---------------------------------------------------------------------
struct RunResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out, err;
};
struct RunSetup {
    long fileSizeLimit = 0;                // bytes a file may grow to; 0 no limit
    bool terminal = false;                 // standard error (and output) on a terminal
    std::vector<std::string> environment;  // NAME=VALUE added for the run
};
// Runs kvrconv with `args` in `folder`.
RunResult kvrconv(const std::string& folder, const std::vector<std::string>& args, const RunSetup& setup = {});

// Runs kvrconv as above and sends it `signal` as soon as `ready` holds
// (looked at every millisecond or two, for at most 20 s).
RunResult kvrconvInterrupted(const std::string& folder, const std::vector<std::string>& args, int signal,
                             const std::function<bool()>& ready);

// ---- Running the viewer --------------------------------------------------------------------
// Opens `picture` in Kelvaro headless with the settings file as it is, saves
// it with F12 and Enter (the proposed name, in `folder`) and returns the file.
std::vector<uint8_t> saveWithViewer(const std::string& picture, const std::string& folder);

class KvrconvTest : public ::testing::Test {
protected:
    void SetUp() override;
    std::string work;  // a fresh folder for each test
};

}  // namespace kvrtest

// What the parts of kvrconv share: the options and one picture's conversion.
#pragma once

#include <string>
#include <vector>

enum class OutputFormat { Bmp, Png };

struct Options {
    std::string outputFile;    // -o
    std::string outputDir;     // -d
    int mode = -1;             // 0 auto, 4, 8; -1 not given
    unsigned width = 0;        // 0: not given
    unsigned height = 0;
    bool useSettings = false;  // --settings
    bool force = false;        // --force
    OutputFormat format = OutputFormat::Bmp;
    int jobs = 1;              // -j
    bool quiet = false;        // -q
    bool help = false;         // -h, --help
    std::vector<std::string> pictures;
};

// Parses the command line; false with a message in `error` for a usage error.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
void printUsage(FILE* out);

// The output path of one picture (host path, UTF-8).
std::string outputPathFor(const Options& options, const std::string& picture);

// A headless session holding the viewer's main window, converting pictures
// one after another. Returns false when the session cannot start.
bool startConverter(const Options& options);
void stopConverter();
// Converts one picture; false (with the reasons already on standard error)
// when it failed.
bool convertPicture(const Options& options, const std::string& picture);

// Writes the shown picture as an indexed PNG (same pixels and colour table as
// the BMP), through a temporary file renamed over `path`; 0 or -1.
int writeShownPng(const std::string& path);

// Progress on standard error when it is a terminal.
void progressStart(size_t total, bool quiet);
void progressPicture(size_t done, const std::string& name);
void progressEnd();

// Converts every picture, with `jobs` worker processes; the number of failures.
int convertAll(const Options& options);

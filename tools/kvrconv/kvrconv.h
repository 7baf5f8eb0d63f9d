// What the parts of kvrconv share: the options, output naming, one picture's
// conversion in the viewer's session, messages and progress.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "w16/kernel.h"

enum class OutputFormat { Bmp, Png };
enum class PixelAspect { Square, Ntsc, Pal };

struct Options {
    std::string outputFile;  // -o
    std::string outputDir;   // -d
    int mode = -1;           // --mode: 0 auto, 4, 8; -1 not given
    unsigned width = 0;      // --size; 0 not given
    unsigned height = 0;
    bool useSettings = false;  // --settings
    bool force = false;        // --force
    OutputFormat format = OutputFormat::Bmp;
    int jobs = 1;                              // -j
    bool quiet = false;                        // -q
    bool help = false;                         // -h, --help
    bool trueColour = false;                   // --colours true
    PixelAspect aspect = PixelAspect::Square;  // --aspect
    unsigned thumbnail = 0;                    // --thumbnail SIZE: PICTURE OUTPUT
    std::vector<std::string> pictures;
};

// ---- Command line (options.cpp) ------------------------------------------------------
// false with a message in `error` for a usage error (exit status 2).
bool parseOptions(int argc, char** argv, Options& options, std::string& error);
void printUsage(FILE* out);

// ---- Output names (naming.cpp) --------------------------------------------------------
// The folder of a host path ("." for a bare name) and the name in it.
std::string hostDirName(const std::string& path);
std::string hostBaseName(const std::string& path);
// A name in a folder; "." is left out, as the user would write it.
std::string joinHost(const std::string& folder, const std::string& name);
// As the save command names the file: everything from the last dot replaced
// by `extension` (".BMP"), or `extension` appended when there is no dot; a
// dot that starts the name does not count. Works on UTF-8 and CP932 alike.
std::string replacedExtension(std::string_view name, const char* extension);
const char* outputExtension(OutputFormat format);
// The host folder a picture's output goes to (without -o).
std::string outputFolder(const Options& options, const std::string& picture);
// What becomes of each picture of the run, decided before any is converted:
// a picture given again is converted once; a palette file given with its
// picture is left to it, and a file that is another picture's output is
// replaced by it; a picture whose output another picture claims first, or
// whose output is itself or a file a picture reads besides itself (its
// palette file), is refused (a failure) rather than destroy a file.
struct Plan {
    enum { Convert, Repeat, Palette, Output, Refuse } what = Convert;
    std::string reason;  // for Refuse
};
std::vector<Plan> planOutputs(const Options& options);

// ---- One picture in the viewer's session (convert.cpp) ----------------------------------
// A headless session holding the viewer's main window, converting pictures
// one after another. Returns false when the session cannot start.
bool startConverter(const Options& options);
void stopConverter();
// Converts one picture; false, with the reasons already on standard error,
// when it failed.
bool convertPicture(const Options& options, const std::string& picture);

// ---- Writing the shown picture (output.cpp, pngwriter.cpp) --------------------------------
struct OutputTarget {
    std::string host;    // the output's host path, as shown in messages
    std::string folder;  // its host folder
    char name[128];      // the name in that folder (CP932), as the save command builds it
    OFSTRUCT of;         // the record the export writes through
};
// The output of the picture `vs` has just parsed; false when its DOS path
// does not fit a file record.
bool resolveOutput(const Options& options, const std::string& picture, OutputTarget& target);
// Writes the shown picture; false with the reason on standard error. An
// existing output is replaced only by a complete new file.
bool writeOutput(const Options& options, const std::string& picture, OutputTarget& target);
// The shown picture as an indexed PNG (the BMP's pixels and colour table) in
// place of the file at the DOS `path`; 0, or -1 with errno set.
int writeShownPng(LPCSTR path);
// That PNG file's bytes in `png`; 0, or the errno of what failed.
int encodeShownPng(std::vector<uint8_t>& png);

// ---- True colour and the MSX aspect (truecolour.cpp, thumbnail.cpp) ---------------------
// The size a converter starts with, which each picture's aspect starts from.
void keepRunSize(UINT width, UINT height);
// The DIB size for the loaded picture under --aspect: the width for the
// lines (or, given --size, the height for the width), within the DIB limits.
void sizeForAspect(const Options& options, UINT& width, UINT& height);
// The loaded picture in its own colours as a 24-bit BMP or PNG; false with
// the reason on standard error.
bool writeTrueColour(const Options& options, const std::string& picture, OutputTarget& target);
// A 24-bit PNG of `rgb` (top row first) through `sink`; false when a write
// failed. `quick`: one filter and zlib's fastest level, for thumbnails.
using ByteSink = std::function<bool(const void*, size_t)>;
bool encodeRgbPng(const ByteSink& sink, const uint8_t* rgb, unsigned width, unsigned height, bool quick);
// pHYs for PNGs written under --aspect: the shape of the output's pixels
// (pixels per unit across and down; false under the square aspect).
bool pngPixelShape(uint32_t& across, uint32_t& down);
void setPngAspect(void* png, void* info);
// --thumbnail: a PNG whose long side is at most the size, without a session.
int writeThumbnail(const Options& options);

// ---- Messages and progress (report.cpp, progress.cpp) ------------------------------------
// One line "PICTURE: text" on standard error, written at once so that lines
// of worker processes never mix, clearing the progress bar first.
void reportLine(const std::string& picture, const std::string& text);
// Text as it may go to a terminal: control characters shown escaped
// ("\n", "\x1b"), so a file name can neither split nor rewrite a line.
std::string printable(const std::string& text);
void progressStart(size_t total, bool quiet);
bool progressShown();
void progressPicture(size_t done, const std::string& name);
void progressEnd();
// Writes all of `text` to standard error with as few calls as it takes.
void writeToStderr(const std::string& text);

// ---- Every picture (workers.cpp, interrupt.cpp, leftovers.cpp) ------------------------------
// Converts every picture, with `jobs` worker processes; the number of failures.
int convertAll(const Options& options);
// From here on an interrupting signal stops the workers, removes the
// temporary files of saves under way and ends the program with 128 + its number.
void catchInterrupts();
// Held while a worker starts, so that the handler knows every worker.
void holdInterrupts(bool held);
void interruptStopsWorker(pid_t pid);
void forgetWorkers();  // in a new worker, which has none of its own
// Removes what killed runs left in the folders the pictures of `work` are
// written to.
void removeLeftovers(const Options& options, const std::vector<size_t>& work);

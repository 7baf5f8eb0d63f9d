// kvrconv's command line.
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "kvrconv.h"

// Turns the command line into an Options record, or into a one-line message when the user made a
// mistake. parseOptions scans the arguments with getopt_long and passes each option to
// applyOption, which stores a plain value itself and leaves numbers and words to the small
// parsers. The remaining arguments become the pictures, and checkCombination then judges what no
// single option can show. Failures travel up as false with the text in `error`; a failed scan
// leaves the options applied before it in place.
#define MIN_WIDTH 256u
#define MAX_WIDTH 2048u
#define MIN_HEIGHT 212u
#define MAX_HEIGHT 1280u
// The limits are written again as plain numbers in the error messages, and those for the size in
// the usage text too, so a change here needs the same change there.
#define MAX_JOBS 256

void printUsage(FILE* out) {
    std::fputs(
        "usage: kvrconv [options] PICTURE...\n"
        "Converts MSX pictures to the BMP files Kelvaro's save command writes.\n"
        "  -o FILE          output file (one picture only)\n"
        "  -d DIR           output folder; each picture becomes DIR/NAME.BMP\n"
        "  --mode auto|4|8  conversion mode (auto: as the viewer on this display,\n"
        "                   8 on true colour; W16_DISPLAY_BITS=4 or 8 sets the display)\n"
        "  --size WxH       DIB size: width a multiple of 8 from 256 to 2048,\n"
        "                   height even from 212 to 1280 (default 512x424)\n"
        "  --settings       take size and mode from KELVARO.INI as the viewer would\n"
        "                   (--size and --mode still win)\n"
        "  --force          load pictures whose header is not BSAVE data\n"
        "  --format bmp|png output format (PNG: the same pixels and colour table)\n"
        "  --colours true   24-bit output in the picture's own colours, no dithering\n"
        "  --aspect square|ntsc|pal  size the lines so that pixels look as on an\n"
        "                   MSX screen (NTSC 8:7, PAL 7:5; default square)\n"
        "  --thumbnail SIZE PICTURE OUTPUT  a PNG thumbnail whose long side is at\n"
        "                   most SIZE (128, 256, 512, 1024), true colour, NTSC aspect\n"
        "  -j N             convert with N worker processes\n"
        "  -q               no progress bar\n"
        "Without -o or -d each output goes next to its picture; an existing output\n"
        "is replaced once the new one is complete.\n"
        "Exit status: 0 every picture converted, 1 some failed, 2 usage error.\n",
        out);
}

// Digits only: no sign, no spaces, nothing after them.
static bool parseUnsigned(const char* text, const char* end, unsigned long& value) {
    // An empty range is no number, which is what refuses "x424" and "512x" in parseSize.
    if (text == end) return false;
    value = 0;
    for (const char* p = text; p < end; ++p) {
        // The limit is tested before the multiplication, so the value never passes 1000009 and
        // cannot wrap to a small number that a caller's range check would accept.
        if (*p < '0' || *p > '9' || value > 100000) return false;
        value = value * 10 + (unsigned long)(*p - '0');
    }
    return true;
}

static bool parseSize(const char* text, Options& options, std::string& error) {
    // The first x divides the text; a second one, as in "512x424x2", lands in the height and fails
    // there as a non-digit. Without an x the test below stops at once, before x + 1 is formed from
    // a null pointer.
    const char* x = std::strpbrk(text, "xX");
    unsigned long w = 0, h = 0;
    if (!x || !parseUnsigned(text, x, w) || !parseUnsigned(x + 1, x + std::strlen(x), h)) {
        error = std::string("bad size '") + text + "': give it as WIDTHxHEIGHT, for example 512x424";
        return false;
    }
    // 516 is refused because it leaves 4 when divided by 8; 0 passes that test but falls to the
    // minimum.
    if (w % 8 != 0 || w < MIN_WIDTH || w > MAX_WIDTH) {
        error = "bad width " + std::to_string(w) + ": the width must be a multiple of 8 from 256 to 2048";
        return false;
    }
    if (h % 2 != 0 || h < MIN_HEIGHT || h > MAX_HEIGHT) {
        error = "bad height " + std::to_string(h) + ": the height must be an even number from 212 to 1280";
        return false;
    }
    // Stored only once both numbers have passed, so a refused size leaves the earlier one whole.
    options.width = (unsigned)w;
    options.height = (unsigned)h;
    return true;
}

// A word from a short list of choices; `kind` names the option in the
// message, which lists the words.
template <class T>
struct Choice {
    const char* word;
    T value;
};

// The match is exact, case included. The list for the message grows as words fail to match, so it
// is complete just when it is needed: three modes give "auto, 4 or 8", two formats "bmp or png".
template <class T, size_t N>
static bool parseChoice(const char* text, const Choice<T> (&choices)[N], const char* kind, T& out, std::string& error) {
    std::string words;
    for (size_t i = 0; i < N; ++i) {
        if (std::strcmp(text, choices[i].word) == 0) {
            out = choices[i].value;
            return true;
        }
        words += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(choices[i].word);
    }
    error = std::string("bad ") + kind + " '" + text + "': use " + words;
    return false;
}

static const Choice<int> kModes[] = {{"auto", 0}, {"4", 4}, {"8", 8}};
static const Choice<OutputFormat> kFormats[] = {{"bmp", OutputFormat::Bmp}, {"png", OutputFormat::Png}};
static const Choice<bool> kColours[] = {{"true", true}, {"palette", false}};
static const Choice<PixelAspect> kAspects[] = {
    {"square", PixelAspect::Square}, {"ntsc", PixelAspect::Ntsc}, {"pal", PixelAspect::Pal}};

// The lower limit also keeps the stored size from being 0, which checkCombination takes to mean
// that no thumbnail was asked for.
static bool parseThumbnail(const char* text, Options& options, std::string& error) {
    unsigned long size = 0;
    if (!parseUnsigned(text, text + std::strlen(text), size) || size < 16 || size > 1024) {
        error = std::string("bad thumbnail size '") + text + "': use 16 to 1024";
        return false;
    }
    options.thumbnail = (unsigned)size;
    return true;
}

static bool parseJobs(const char* text, Options& options, std::string& error) {
    unsigned long jobs = 0;
    if (!parseUnsigned(text, text + std::strlen(text), jobs) || jobs < 1 || jobs > MAX_JOBS) {
        error = std::string("bad number of workers '") + text + "': use 1 to 256";
        return false;
    }
    options.jobs = (int)jobs;
    return true;
}

// Numbering starts above every character code, so long options and short letters can share the one
// switch in applyOption without clashing.
enum LongOption {
    OptMode = 256,
    OptSize,
    OptSettings,
    OptForce,
    OptFormat,
    OptHelp,
    OptColours,
    OptAspect,
    OptThumbnail
};

// With a null flag pointer getopt_long returns the last field as its result. The entry of zeros
// ends the table and must stay last.
static const struct option kLongOptions[] = {
    {"mode", required_argument, nullptr, OptMode},           {"size", required_argument, nullptr, OptSize},
    {"settings", no_argument, nullptr, OptSettings},         {"force", no_argument, nullptr, OptForce},
    {"format", required_argument, nullptr, OptFormat},       {"help", no_argument, nullptr, OptHelp},
    {"colours", required_argument, nullptr, OptColours},     {"aspect", required_argument, nullptr, OptAspect},
    {"thumbnail", required_argument, nullptr, OptThumbnail}, {nullptr, 0, nullptr, 0},
};

// Gives an option back as a user types it: OptSize becomes "--size", 'o' becomes "-o". The null
// name of the closing entry has to be tested before it is used.
static std::string optionName(int option) {
    for (const struct option& o : kLongOptions)
        if (o.name && o.val == option) return std::string("--") + o.name;
    return std::string("-") + (char)option;
}

// One option; false with the message for a usage error.
static bool applyOption(int c, const char* value, Options& options, std::string& error) {
    // An option given twice keeps its last value, as each case simply overwrites the field.
    switch (c) {
    case 'o': options.outputFile = value; return true;
    case 'd': options.outputDir = value; return true;
    case 'j': return parseJobs(value, options, error);
    case 'q': options.quiet = true; return true;
    case 'h':
    case OptHelp: options.help = true; return true;
    case OptMode: return parseChoice(value, kModes, "mode", options.mode, error);
    case OptSize: return parseSize(value, options, error);
    case OptSettings: options.useSettings = true; return true;
    case OptForce: options.force = true; return true;
    case OptFormat: return parseChoice(value, kFormats, "format", options.format, error);
    case OptColours: return parseChoice(value, kColours, "colours", options.trueColour, error);
    case OptAspect: return parseChoice(value, kAspects, "aspect", options.aspect, error);
    case OptThumbnail: return parseThumbnail(value, options, error);
    default: return false;
    }
}

// stat follows links, so a link to a folder counts as one. A path that does not exist gives false,
// which lets -o name a new file but refuses a missing -d folder.
static bool isFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first rule broken supplies the message. `error` must be empty on entry, since the result is
// read from it. A thumbnail run is settled first because its second "picture" is really the output
// file, which the later rules would misjudge.
static bool checkCombination(const Options& options, std::string& error) {
    if (options.thumbnail && options.pictures.size() != 2)
        error = "--thumbnail takes a picture and an output file";
    else if (options.thumbnail)
        return true;
    else if (options.pictures.empty())
        error = "no picture given";
    else if (!options.outputFile.empty() && !options.outputDir.empty())
        error = "-o and -d cannot be used together";
    else if (!options.outputFile.empty() && options.pictures.size() > 1)
        error = "-o names one output file, but " + std::to_string(options.pictures.size()) +
                " pictures were given (use -d)";
    else if (!options.outputFile.empty() && isFolder(options.outputFile))
        error = "-o " + options.outputFile + " is a folder (use -d)";
    else if (!options.outputDir.empty() && !isFolder(options.outputDir))
        error = "-d " + options.outputDir + ": no such folder";
    return error.empty();
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    optind = 0;  // a fresh scan every call (glibc)
    // Silences getopt's own messages; the caller gets the text in `error` instead.
    opterr = 0;
    int c;
    // The leading colon makes a missing value come back as ':' rather than '?', so the two
    // mistakes get different messages.
    while ((c = getopt_long(argc, argv, ":o:d:j:qh", kLongOptions, nullptr)) != -1) {
        // For an unknown letter optopt holds that letter; for an unknown long option it is 0, and
        // the word just scanned is quoted instead.
        if (c == '?') {
            error = optopt ? std::string("unknown option -") + (char)optopt
                           : std::string("unknown option ") + argv[optind - 1];
            return false;
        }
        if (c == ':') {
            error = "option " + optionName(optopt) + " needs a value";
            return false;
        }
        // An empty value, as in -o "", would otherwise be stored and then look as if the option
        // had not been given. optarg is null for options that take no value.
        if (optarg && !*optarg) {
            error = "option " + optionName(c) + " needs a value";
            return false;
        }
        if (!applyOption(c, optarg, options, error)) return false;
    }
    // glibc moves the non-option arguments behind the options as it scans, so options may also
    // follow pictures.
    for (int i = optind; i < argc; ++i) options.pictures.push_back(argv[i]);
    // A request for help passes without any picture, but only after the whole scan has succeeded.
    return options.help || checkCombination(options, error);
}

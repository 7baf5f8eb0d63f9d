// kvrconv's command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kvrconv.h"

void printUsage(FILE* out) {
    std::fputs(
        "usage: kvrconv [options] PICTURE...\n"
        "  -o FILE          output file (one picture only)\n"
        "  -d DIR           output folder; each picture becomes DIR/NAME.BMP\n"
        "  --mode auto|4|8  conversion mode (auto: as the viewer on this display)\n"
        "  --size WxH       DIB size: width a multiple of 8 in 256..2048,\n"
        "                   height even in 212..1280 (default 512x424)\n"
        "  --settings       take size and mode from KELVARO.INI as the viewer would\n"
        "  --force          load pictures whose header is not BSAVE data\n"
        "  --format bmp|png output format (PNG: the same pixels and colour table)\n"
        "  -j N             convert with N worker processes\n"
        "  -q               no progress output\n"
        "Without -o or -d each BMP goes next to its picture.\n",
        out);
}

static bool parseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

static bool parseSize(const char* text, Options& options, std::string& error) {
    unsigned w = 0, h = 0;
    char extra = 0;
    bool shaped = std::sscanf(text, "%ux%u%c", &w, &h, &extra) == 2;
    if (!shaped || w % 8 != 0 || w < 256 || w > 2048 || h % 2 != 0 || h < 212 || h > 1280) {
        error = std::string("bad size '") + text +
                "': the width must be a multiple of 8 from 256 to 2048 and the height an even "
                "number from 212 to 1280 (for example 512x424)";
        return false;
    }
    options.width = w;
    options.height = h;
    return true;
}

static bool parseMode(const char* text, Options& options, std::string& error) {
    if (std::strcmp(text, "auto") == 0) options.mode = 0;
    else if (std::strcmp(text, "4") == 0) options.mode = 4;
    else if (std::strcmp(text, "8") == 0) options.mode = 8;
    else {
        error = std::string("bad mode '") + text + "': use auto, 4 or 8";
        return false;
    }
    return true;
}

static bool parseFormat(const char* text, Options& options, std::string& error) {
    if (std::strcmp(text, "bmp") == 0) options.format = OutputFormat::Bmp;
    else if (std::strcmp(text, "png") == 0) options.format = OutputFormat::Png;
    else {
        error = std::string("bad format '") + text + "': use bmp or png";
        return false;
    }
    return true;
}

// One option that takes a value; `i` moves past the value.
static bool parseValued(const std::string& name, const char* value, Options& options,
                        std::string& error) {
    if (!value) {
        error = "option " + name + " needs a value";
        return false;
    }
    if (name == "-o") options.outputFile = value;
    else if (name == "-d") options.outputDir = value;
    else if (name == "--mode") return parseMode(value, options, error);
    else if (name == "--size") return parseSize(value, options, error);
    else if (name == "--format") return parseFormat(value, options, error);
    else if (name == "-j") {
        long jobs = 0;
        if (!parseNumber(value, 1, 256, jobs)) {
            error = std::string("bad number of workers '") + value + "': use 1 to 256";
            return false;
        }
        options.jobs = (int)jobs;
    }
    return true;
}

static bool isValued(const std::string& arg) {
    return arg == "-o" || arg == "-d" || arg == "--mode" || arg == "--size" ||
           arg == "--format" || arg == "-j";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool onlyPictures = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (onlyPictures || arg.empty() || arg[0] != '-' || arg == "-") {
            options.pictures.push_back(arg);
        } else if (arg == "--") {
            onlyPictures = true;
        } else if (isValued(arg)) {
            if (!parseValued(arg, i + 1 < argc ? argv[i + 1] : nullptr, options, error))
                return false;
            ++i;
        } else if (arg == "--settings") {
            options.useSettings = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "-q") {
            options.quiet = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
            return true;
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    if (options.pictures.empty()) {
        error = "no picture given";
        return false;
    }
    if (!options.outputFile.empty() && options.pictures.size() > 1) {
        error = "-o names one output file, but more than one picture was given (use -d)";
        return false;
    }
    if (!options.outputFile.empty() && !options.outputDir.empty()) {
        error = "-o and -d cannot be used together";
        return false;
    }
    return true;
}

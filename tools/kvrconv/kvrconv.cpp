// kvrconv: converts MSX pictures to the BMP (or PNG) files Kelvaro's save
// command writes, running the viewer's own code without a display.
#include <cstdio>

#include "kvrconv.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "kvrconv: %s\nTry 'kvrconv --help'.\n", printable(error).c_str());
        return 2;
    }
    if (options.help) {
        printUsage(stdout);
        return 0;
    }
    if (options.thumbnail) return writeThumbnail(options);
    return convertAll(options) == 0 ? 0 : 1;
}

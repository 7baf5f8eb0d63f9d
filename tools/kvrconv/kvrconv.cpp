// kvrconv: converts MSX pictures to BMP (or PNG) files exactly as Kelvaro's
// save command writes them.
#include <cstdio>

#include "kvrconv.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        if (!error.empty()) std::fprintf(stderr, "kvrconv: %s\n", error.c_str());
        printUsage(stderr);
        return 2;
    }
    if (options.help) {
        printUsage(stdout);
        return 0;
    }
    return convertAll(options) == 0 ? 0 : 1;
}

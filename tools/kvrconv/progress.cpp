// A one-line progress bar on standard error, only when it is a terminal.
#include <unistd.h>

#include <cstdio>

#include "kvrconv.h"

static size_t progressTotal = 0;
static bool progressShown = false;

void progressStart(size_t total, bool quiet) {
    progressTotal = total;
    progressShown = !quiet && isatty(STDERR_FILENO);
}

void progressPicture(size_t done, const std::string& name) {
    if (!progressShown) return;
    const int width = 30;
    int filled = progressTotal ? (int)(done * width / progressTotal) : width;
    std::fprintf(stderr, "\r[%-*.*s] %zu/%zu %-.40s\033[K", width, filled,
                 "##############################", done, progressTotal, name.c_str());
    std::fflush(stderr);
}

void progressEnd() {
    if (progressShown) std::fputs("\r\033[K", stderr);
}

// A one-line progress bar on standard error, only when it is a terminal:
// pictures done of all and the name of the current one.
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "kvrconv.h"

#define BAR_WIDTH 30
#define NAME_WIDTH 40
#define REDRAW_MS 50

static size_t progressTotal = 0;
static bool shown = false;
static uint64_t lastDrawn = 0;

static uint64_t nowMs() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000u + (uint64_t)now.tv_nsec / 1000000u;
}

// At most `width` characters of UTF-8 text, never half a character.
static std::string clipped(const std::string& text, size_t width) {
    size_t characters = 0, at = 0;
    for (; at < text.size(); ++at)
        if (((unsigned char)text[at] & 0xC0) != 0x80 && characters++ == width) break;
    return text.substr(0, at);
}

void progressStart(size_t total, bool quiet) {
    progressTotal = total;
    shown = !quiet && isatty(STDERR_FILENO);
    lastDrawn = 0;
}

bool progressShown() {
    return shown;
}

void writeToStderr(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        ssize_t n = write(STDERR_FILENO, text.data() + at, text.size() - at);
        if (n <= 0) return;
        at += (size_t)n;
    }
}

// Redrawn at most every REDRAW_MS, and always for the first and the last picture.
void progressPicture(size_t done, const std::string& name) {
    if (!shown) return;
    uint64_t now = nowMs();
    if (done != 0 && done != progressTotal && now - lastDrawn < REDRAW_MS) return;
    lastDrawn = now;
    size_t filled = progressTotal ? done * BAR_WIDTH / progressTotal : BAR_WIDTH;
    std::string line = "\r[" + std::string(filled, '#') + std::string(BAR_WIDTH - filled, '.') + "] " +
                       std::to_string(done) + "/" + std::to_string(progressTotal) + " " +
                       clipped(printable(hostBaseName(name)), NAME_WIDTH) + "\033[K";
    writeToStderr(line);
}

void progressEnd() {
    if (shown) writeToStderr("\r\033[K");
}

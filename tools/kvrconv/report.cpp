// Messages on standard error: one line per message, prefixed with the
// picture's name, each written with one call so that the lines of worker
// processes never mix, and clear of the progress bar.
#include "kvrconv.h"

void reportLine(const std::string& picture, const std::string& text) {
    std::string line = progressShown() ? "\r\033[K" : "";
    line += picture + ": " + text + "\n";
    writeToStderr(line);
}

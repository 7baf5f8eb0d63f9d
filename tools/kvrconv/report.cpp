// Messages on standard error: one line per message, prefixed with the
// picture's name, each written with one call so that the lines of worker
// processes never mix, and clear of the progress bar.
#include <cstdio>

#include "kvrconv.h"

static std::string escapedControl(unsigned char c) {
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        return hex;
    }
    }
}

// U+0080 to U+009F (0xC2 0x80 to 0xC2 0x9F in UTF-8): some terminals take
// them as the start of a sequence, as they do ESC.
static bool c1ControlAt(const std::string& text, size_t i) {
    return (unsigned char)text[i] == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80 &&
           (unsigned char)text[i + 1] <= 0x9F;
}

std::string printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c1ControlAt(text, i)) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", (unsigned char)text[++i]);
            out += code;
        } else if (c < 0x20 || c == 0x7F) {
            out += escapedControl(c);
        } else {
            out += (char)c;
        }
    }
    return out;
}

void reportLine(const std::string& picture, const std::string& text) {
    std::string line = progressShown() ? "\r\033[K" : "";
    line += printable(picture + ": " + text) + "\n";
    writeToStderr(line);
}

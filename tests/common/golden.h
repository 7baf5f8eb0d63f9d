// Committed pictures, compared pixel for pixel. Each suite keeps its PNGs in
// its own golden/ folder; running the tests with KELVARO_RECORD_GOLDEN=1
// writes the pictures that differ there anew instead of comparing (look at
// the changed ones before committing them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "w16/windows.h"

namespace golden {

// 0x00RRGGBB pixels, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Compares `shown` with the PNG at `path`, or, when recording, has `write`
// put the PNG there instead (unless the one there still matches).
// `compared` (row by row, empty for all) leaves out the pixels that are false.
using Recorder = std::function<bool(const std::string& path)>;
void expectMatches(const Picture& shown, const std::string& path, const Recorder& write,
                   const std::vector<bool>& compared = {});
// The same for a window's pixels (menu bar, frame and client).
void expectWindowMatches(HWND hwnd, const std::string& path, const std::vector<bool>& compared = {});

#ifdef KELVARO_GOLDEN_DIR
// The PNG named `name` in the suite's golden/ folder.
inline std::string file(const std::string& name) {
    return std::string(KELVARO_GOLDEN_DIR) + "/" + name + ".png";
}
#endif

}  // namespace golden

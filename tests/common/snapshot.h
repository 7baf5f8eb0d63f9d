// Committed pictures of windows, compared pixel for pixel.
#pragma once

#include <string>
#include <vector>

#include "w16/windows.h"

namespace snapshot {

// Compares the window's pixels with the PNG at `goldenPath`, or records the
// PNG there instead when KELVARO_RECORD_SNAPSHOTS=1. `compared` (row by row
// over the window, empty for all) leaves out the pixels that are false.
void expectWindowMatches(HWND hwnd, const std::string& goldenPath, const std::vector<bool>& compared = {});

}  // namespace snapshot

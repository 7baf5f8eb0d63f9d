/*
 * Checks a window's pixels against a golden PNG, or rewrites that PNG when recording is switched
 * on. Both sides are reduced to 24-bit colour first, and the sizes must agree before pixels are
 * compared by index.
 */
#include "snapshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>

#include "w16/automation.h"

namespace snapshot {

static bool readPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    width = (int)image.width;
    height = (int)image.height;
    pixels.assign((size_t)width * height, 0);
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    // BGRA bytes read as a little-endian word give 0xAARRGGBB, so the mask drops alpha: 0xFF102030
    // becomes 0x00102030.
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return ok;
}

// One documented switch re-records every golden picture instead of comparing.
static bool recording() {
    const char* record = getenv("KELVARO_RECORD_SNAPSHOTS");
    return record && *record == '1';
}

void expectWindowMatches(HWND hwnd, const std::string& goldenPath, const std::vector<bool>& compared) {
    if (recording()) {
        EXPECT_TRUE(w16auto::writeWindowPng(hwnd, goldenPath.c_str())) << goldenPath;
        return;
    }
    int width = 0, height = 0, goldenWidth = 0, goldenHeight = 0;
    std::vector<uint32_t> shown = w16auto::windowPixels(hwnd, &width, &height), expected;
    ASSERT_TRUE(readPng(goldenPath, expected, goldenWidth, goldenHeight))
        << goldenPath << " is missing; record it with KELVARO_RECORD_SNAPSHOTS=1";
    ASSERT_EQ(width, goldenWidth);
    ASSERT_EQ(height, goldenHeight);
    size_t differing = 0;
    // Differences are counted, so a failure gives one total instead of a line per pixel. Unless it
    // is empty, `compared` needs an entry for each pixel shown.
    for (size_t i = 0; i < shown.size(); i++)
        differing += (compared.empty() || compared[i]) && (shown[i] & 0xFFFFFF) != expected[i];
    EXPECT_EQ(differing, 0u) << "pixels differ from " << goldenPath;
}

}  // namespace snapshot

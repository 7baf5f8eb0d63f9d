/*
 * Compares a picture in memory with a committed PNG, or rewrites that PNG when recording is on.
 * expectWindowMatches takes the window's pixels and a writer for the same window, and
 * expectMatches chooses between comparing and recording. Both ways read the PNG with readPng and
 * count differences with differingPixels, so they agree on what a match is.
 */
#include "golden.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "w16/automation.h"

namespace golden {

static bool recording() {
    const char* record = getenv("KELVARO_RECORD_GOLDEN");
    return record && *record == '1';
}

static bool readPng(const std::string& path, Picture& picture) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // BGRA bytes read as a little-endian uint32_t give 0xAARRGGBB, so masking the top byte below
    // leaves the 0x00RRGGBB of Picture.
    image.format = PNG_FORMAT_BGRA;
    picture.width = (int)image.width;
    picture.height = (int)image.height;
    picture.pixels.assign((size_t)picture.width * picture.height, 0);
    bool ok = png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
    for (uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
    return ok;
}

// The pixels that differ (all of them when the sizes do); `first` is where
// the first one is, so a failure says where to look.
static size_t differingPixels(const Picture& shown, const Picture& expected, const std::vector<bool>& compared,
                              size_t& first) {
    // One more than the pixel count is never 0, so even an empty picture cannot pass for a match.
    // `first` is left untouched.
    if (shown.width != expected.width || shown.height != expected.height) return shown.pixels.size() + 1;
    size_t differing = 0;
    for (size_t i = 0; i < shown.pixels.size(); i++) {
        // Only `shown` needs the mask here, as readPng has already cleared the top byte of
        // `expected`.
        bool differs = (compared.empty() || compared[i]) && (shown.pixels[i] & 0xFFFFFF) != expected.pixels[i];
        if (differs && differing++ == 0) first = i;
    }
    return differing;
}

// A picture that still matches is left as it is, so recording changes only
// the files whose compared pixels changed.
static void record(const Picture& shown, const std::string& path, const Recorder& write,
                   const std::vector<bool>& compared) {
    Picture committed;
    size_t first = 0;
    // A missing or unreadable PNG falls through to the writer, which is how a new picture gets its
    // first file.
    if (readPng(path, committed) && differingPixels(shown, committed, compared, first) == 0) return;
    EXPECT_TRUE(write(path)) << path;
}

void expectMatches(const Picture& shown, const std::string& path, const Recorder& write,
                   const std::vector<bool>& compared) {
    if (recording()) return record(shown, path, write, compared);
    Picture expected;
    ASSERT_TRUE(readPng(path, expected)) << path << " is missing; record it with KELVARO_RECORD_GOLDEN=1";
    // The sizes are asserted first, so `first` below is a real pixel index: with width 100, index
    // 205 is (5, 2).
    ASSERT_EQ(shown.width, expected.width) << path;
    ASSERT_EQ(shown.height, expected.height) << path;
    size_t first = 0;
    EXPECT_EQ(differingPixels(shown, expected, compared, first), 0u)
        << "pixels differ from " << path << ", the first at (" << first % shown.width << ", " << first / shown.width
        << ")";
}

void expectWindowMatches(HWND hwnd, const std::string& path, const std::vector<bool>& compared) {
    Picture shown;
    shown.pixels = w16auto::windowPixels(hwnd, &shown.width, &shown.height);
    expectMatches(
        shown, path, [hwnd](const std::string& to) { return w16auto::writeWindowPng(hwnd, to.c_str()); }, compared);
}

}  // namespace golden

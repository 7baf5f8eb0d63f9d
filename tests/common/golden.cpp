#include "golden.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include "w16/automation.h"

namespace golden {

bool recording() {
    const char* record = getenv("KELVARO_RECORD_GOLDEN");
    return record && *record == '1';
}

bool readPng(const std::string& path, Picture& picture) {
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    picture.width = (int)image.width;
    picture.height = (int)image.height;
    picture.pixels.assign((size_t)picture.width * picture.height, 0);
    bool ok = png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
    for (uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
    return ok;
}

// The differing pixels counted, the first one named, so a failure says where to look.
static void expectSamePixels(const Picture& shown, const Picture& expected, const std::string& path,
                             const std::vector<bool>& compared) {
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < shown.pixels.size(); i++) {
        bool differs = (compared.empty() || compared[i]) && (shown.pixels[i] & 0xFFFFFF) != expected.pixels[i];
        if (differs && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0u) << "pixels differ from " << path << ", the first at (" << first % shown.width
                             << ", " << first / shown.width << ")";
}

void expectMatches(const Picture& shown, const std::string& path, const Recorder& record,
                   const std::vector<bool>& compared) {
    if (recording()) {
        EXPECT_TRUE(record(path)) << path;
        return;
    }
    Picture expected;
    ASSERT_TRUE(readPng(path, expected)) << path << " is missing; record it with KELVARO_RECORD_GOLDEN=1";
    ASSERT_EQ(shown.width, expected.width) << path;
    ASSERT_EQ(shown.height, expected.height) << path;
    expectSamePixels(shown, expected, path, compared);
}

void expectWindowMatches(HWND hwnd, const std::string& path, const std::vector<bool>& compared) {
    Picture shown;
    shown.pixels = w16auto::windowPixels(hwnd, &shown.width, &shown.height);
    expectMatches(
        shown, path, [hwnd](const std::string& to) { return w16auto::writeWindowPng(hwnd, to.c_str()); }, compared);
}

}  // namespace golden

// The program's resources as the platform finds them: the cross-hair cursor
// pixel by pixel, the icon's size and colours, and the string table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "viewer.h"
#include "w16/session.h"

namespace {

class ViewerResources : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(W16StartSession(W16_HOST_HEADLESS), 0);
        instance = W16CreateInstance(&kelvaroResources, "KELVARO");
    }
    void TearDown() override { W16EndSession(); }
    HINSTANCE instance;
};

// A vertical line at x = 15 from y = 2 to 28 and a horizontal one at y = 15
// from x = 2 to 28 invert the screen; the centre and all else are clear.
TEST_F(ViewerResources, CursorIsTheThinCrossHair) {
    const W16PictureTemplate* cursor = W16FindCursorResource(instance, "kelvaro");
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->hotX, 15);
    EXPECT_EQ(cursor->hotY, 15);
    for (int y = 0; y < 32; y++) {
        ASSERT_EQ(std::strlen(cursor->rows[y]), 32u) << y;
        for (int x = 0; x < 32; x++) {
            bool line = (x == 15 && y >= 2 && y <= 28) || (y == 15 && x >= 2 && x <= 28);
            bool inverted = line && !(x == 15 && y == 15);
            EXPECT_EQ(cursor->rows[y][x], inverted ? 'I' : '.') << x << ", " << y;
        }
    }
}

// One image of 32 x 32 pixels in the 16 standard colours (or transparent).
TEST_F(ViewerResources, IconIsThirtyTwoSquareInSixteenColours) {
    const W16PictureTemplate* icon = W16FindIconResource(instance, "KELVARO");
    ASSERT_NE(icon, nullptr);
    const std::string colours = ".0123456789ABCDEF";
    int opaque = 0;
    for (int y = 0; y < 32; y++) {
        ASSERT_EQ(std::strlen(icon->rows[y]), 32u) << y;
        for (int x = 0; x < 32; x++) {
            EXPECT_NE(colours.find(icon->rows[y][x]), std::string::npos) << x << ", " << y;
            opaque += icon->rows[y][x] != '.';
        }
    }
    EXPECT_GT(opaque, 32 * 32 / 2);
    EXPECT_TRUE(LoadIcon(instance, "KELVARO"));
}

TEST_F(ViewerResources, StringsOneAndTwo) {
    char text[128];
    EXPECT_GT(LoadString(instance, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, SJ("ウィンドウクラスの登録に失敗しました。"));
    EXPECT_GT(LoadString(instance, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, SJ("ウィンドウの作成に失敗しました。"));
}

}  // namespace

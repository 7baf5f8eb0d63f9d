// The palette dialog end to end: the swatches, the level bars, the default
// palette, SCREEN 6, and what OK and Cancel leave in the picture's palette.
#include <cstring>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "mainwnd.h"
#include "viewer.h"

using namespace dlgtest;

namespace {

const char* paletteCaption() {
    return SJ("パレットの変更");
}
HWND paletteDialog() {
    return dialogWindow(paletteCaption());
}
void openPaletteDialog() {
    menu('O', 'P');
}
int bar(int id) {
    return GetScrollPos(control(paletteDialog(), id), SB_CTL);
}

WORD colour(int green, int red, int blue) {
    return (WORD)(green * 64 + red * 8 + blue);
}

// A palette of distinct colours; colour 0 is (green 5, red 3, blue 1).
const std::vector<uint16_t> kPalette = {colour(5, 3, 1), colour(0, 0, 7), colour(0, 7, 0), colour(7, 0, 0),
                                        colour(1, 2, 3), colour(2, 3, 4), colour(3, 4, 5), colour(4, 5, 6),
                                        colour(6, 6, 6), colour(1, 1, 1), colour(2, 2, 2), colour(3, 3, 3),
                                        colour(4, 4, 4), colour(5, 5, 5), colour(7, 7, 7), colour(0, 0, 1)};

class PaletteDialog : public DialogTest {
protected:
    void start(const char* extension = ".SC5") {
        picture = work + "/PIC" + extension;
        writeScreen5(picture, kPalette);
    }
    // Clicks the bar's arrow at its left (-1) or right (+1) end.
    static void clickArrow(int id, int side) {
        HWND b = control(paletteDialog(), id);
        RECT rc;
        GetClientRect(b, &rc);
        w16auto::click(b, side < 0 ? 2 : rc.right - 3, rc.bottom / 2);
    }
    std::string picture;
};

// The average colour of a rectangle of a control (whole dither cells) is
// the 0-7 levels of `word` scaled to 0-255.
void expectShows(HWND hwnd, WORD word, const RECT& area) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = w16auto::windowPixels(hwnd, &w, &h);
    ASSERT_GE(w, area.right);
    ASSERT_GE(h, area.bottom);
    const int levels[3] = {(word >> 3) & 7, (word >> 6) & 7, word & 7};  // red, green, blue
    for (int c = 0; c < 3; c++) {
        double sum = 0;
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++) sum += (pixels[(size_t)(y * w + x)] >> (16 - 8 * c)) & 0xFF;
        double count = (double)(area.right - area.left) * (area.bottom - area.top);
        EXPECT_NEAR(sum / count, levels[c] * 255 / 7, 5.0) << "channel " << c;
    }
}

TEST_F(PaletteDialog, OpensOnSwatchZeroWithItsLevels) {
    start();
    runAndClose(picture, {
                             [] { openPaletteDialog(); },
                             [] {
                                 ASSERT_TRUE(paletteDialog());
                                 EXPECT_EQ(vs.selectedSwatch, 0);
                                 EXPECT_EQ(bar(IDC_RED), 3);
                                 EXPECT_EQ(bar(IDC_GREEN), 5);
                                 EXPECT_EQ(bar(IDC_BLUE), 1);
                                 for (int i = 0; i < 16; i++)
                                     EXPECT_TRUE(enabled(paletteDialog(), IDC_SWATCH0 + i)) << i;
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
}

// Changing green on colour 5 touches bits 8-6 only; the bars follow the
// selected swatch; Cancel leaves the picture's palette alone.
TEST_F(PaletteDialog, GreenOfColourFiveThenCancel) {
    start();
    runAndClose(picture, {
                             [] { openPaletteDialog(); },
                             [] { clickControl(paletteDialog(), IDC_SWATCH0 + 5); },
                             [] {
                                 EXPECT_EQ(vs.selectedSwatch, 5);
                                 EXPECT_EQ(bar(IDC_GREEN), 2);
                                 EXPECT_EQ(bar(IDC_RED), 3);
                                 clickArrow(IDC_GREEN, +1);
                             },
                             [] {
                                 EXPECT_EQ(vs.paletteEdit[5], colour(3, 3, 4));
                                 EXPECT_EQ(bar(IDC_GREEN), 3);
                                 for (int i = 0; i < 16; i++) {
                                     if (i != 5) {
                                         EXPECT_EQ(vs.paletteEdit[i], kPalette[i]) << i;
                                     }
                                 }
                                 w16auto::key(VK_ESCAPE);
                             },
                             [] { EXPECT_EQ(vs.palette[5], kPalette[5]); },
                         });
}

// The level stays inside 0-7 at both ends, and the thumb's track moves it.
TEST_F(PaletteDialog, LevelsStayInsideTheirRange) {
    start();
    runAndClose(picture, {
                             [] { openPaletteDialog(); },
                             [] { clickControl(paletteDialog(), IDC_SWATCH0 + 2); },  // red 7, green 0, blue 0
                             [] {
                                 clickArrow(IDC_GREEN, -1);
                                 clickArrow(IDC_RED, +1);
                             },
                             [] {
                                 EXPECT_EQ(vs.paletteEdit[2], colour(0, 7, 0));
                                 scrollBar(paletteDialog(), IDC_BLUE, SB_THUMBTRACK, 7);
                             },
                             [] {
                                 EXPECT_EQ(vs.paletteEdit[2], colour(0, 7, 7));
                                 EXPECT_EQ(bar(IDC_BLUE), 7);
                                 scrollBar(paletteDialog(), IDC_RED, SB_TOP);
                                 scrollBar(paletteDialog(), IDC_GREEN, SB_BOTTOM);
                             },
                             [] {
                                 EXPECT_EQ(vs.paletteEdit[2], colour(7, 0, 7));
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
}

TEST_F(PaletteDialog, StandardThenCancelKeepsThePalette) {
    start();
    runAndClose(picture, {
                             [] { openPaletteDialog(); },
                             [] { clickControl(paletteDialog(), IDC_STANDARD); },
                             [] {
                                 EXPECT_EQ(std::memcmp(vs.paletteEdit, defaultPalette, sizeof vs.paletteEdit), 0);
                                 EXPECT_EQ(bar(IDC_RED), 0);  // default colour 0 is black
                                 w16auto::key(VK_ESCAPE);
                             },
                             [] {
                                 for (int i = 0; i < 16; i++) EXPECT_EQ(vs.palette[i], kPalette[i]) << i;
                             },
                         });
}

// SCREEN 6 has four colours: swatches 4-15 are disabled and left blank, yet
// the default palette and OK still cover all sixteen entries.
TEST_F(PaletteDialog, ScreenSixUsesFourSwatches) {
    start(".SC6");
    runAndClose(picture, {
                             [] { openPaletteDialog(); },
                             [] {
                                 for (int i = 0; i < 16; i++)
                                     EXPECT_EQ(enabled(paletteDialog(), IDC_SWATCH0 + i), i < 4) << i;
                                 int w = 0, h = 0;
                                 std::vector<uint32_t> pixels =
                                     w16auto::windowPixels(control(paletteDialog(), IDC_SWATCH0 + 9), &w, &h);
                                 ASSERT_FALSE(pixels.empty());
                                 for (uint32_t p : pixels) EXPECT_EQ(p & 0xFFFFFF, pixels[0] & 0xFFFFFF);
                                 clickControl(paletteDialog(), IDC_STANDARD);
                             },
                             [] { clickControl(paletteDialog(), IDOK); },
                             [] { EXPECT_EQ(std::memcmp(vs.palette, defaultPalette, sizeof vs.palette), 0); },
                         });
}

// OK without a change still converts again in sixteen-colour mode.
TEST_F(PaletteDialog, OkWithoutChangeConvertsAgainInSixteenColours) {
    writeSettings("ModeOfConversion=4\n");
    start();
    HBITMAP before = 0;
    runAndClose(picture, {
                             [&] {
                                 before = vs.hBitmap;
                                 openPaletteDialog();
                             },
                             [] { w16auto::key(VK_RETURN); },
                             [&] { EXPECT_NE(vs.hBitmap, before); },
                         });
}

// In 256-colour mode the swatches and the preview show the picture's colours
// on every display: solid in true colour, dithered to the same average on the
// 8- and 4-bit displays (CMakeLists.txt runs it there too).
TEST_F(PaletteDialog, SwatchesShowThePicturesColours) {
    writeSettings("ModeOfConversion=8\n");
    start();
    runAndClose(
        picture,
        {
            [] { openPaletteDialog(); },
            [] {
                for (int i = 0; i < 16; i++) {
                    SCOPED_TRACE(i);
                    expectShows(control(paletteDialog(), IDC_SWATCH0 + i), kPalette[(size_t)i], RECT{8, 8, 24, 16});
                }
                expectShows(control(paletteDialog(), IDC_PREVIEW), kPalette[0], RECT{8, 8, 48, 48});
                w16auto::key(VK_ESCAPE);
            },
        });
}

// In 256-colour mode the edited colours go into the shown picture's header,
// so the next BMP carries them.
TEST_F(PaletteDialog, EditedColoursReachTheNextBmp) {
    writeSettings("ModeOfConversion=8\n");  // whatever the display
    start();
    runAndClose(picture, {
                             [] { openPaletteDialog(); },
                             [] { clickControl(paletteDialog(), IDC_SWATCH0 + 1); },  // blue 7
                             [] { scrollBar(paletteDialog(), IDC_RED, SB_BOTTOM); },
                             [] { w16auto::key(VK_RETURN); },
                             [] {
                                 EXPECT_EQ(vs.palette[1], colour(0, 7, 7));
                                 w16auto::key(VK_F12);
                             },
                             [] {
                                 retype("OUT.BMP");
                                 w16auto::key(VK_RETURN);
                             },
                         });
    std::vector<uint8_t> file = readFile(work + "/OUT.BMP");
    ASSERT_GE(file.size(), 118u);
    // colour 1 is now red 7 and blue 7: blue, green, red, 0
    EXPECT_EQ(file[54 + 4], 255);
    EXPECT_EQ(file[54 + 5], 0);
    EXPECT_EQ(file[54 + 6], 255);
}

// On a palette display, where a 256-colour edit is otherwise only a change
// of the shown palette.
class PaletteDialogOnPaletteDisplay : public PaletteDialog {
protected:
    void SetUp() override {
        setenv("W16_DISPLAY_BITS", "8", 1);
        PaletteDialog::SetUp();
        if (W16DisplayBits() != 8) GTEST_SKIP() << "the display depth is chosen once per process";
    }
    void TearDown() override {
        PaletteDialog::TearDown();
        unsetenv("W16_DISPLAY_BITS");
    }
};

// A SCREEN 10 picture's palette colours are in its pixels: in 256-colour
// mode too the edit converts the picture again, and its pixels show the
// new colour. Every pixel here is palette colour 1.
TEST_F(PaletteDialogOnPaletteDisplay, ScreenTenEditConvertsAgain) {
    writeSettings("ModeOfConversion=8\nWidthOfDIB=256\nHeightOfDIB=212\n");
    picture = work + "/PIC.SCA";
    std::vector<uint8_t> file = {0xFE, 0, 0, 0x9F, 0xFA, 0, 0};
    file.resize(7 + 0xFAA0, 0x18);
    for (int i = 0; i < 16; i++) {
        file[7 + 0xFA80 + 2 * i] = (uint8_t)(((kPalette[i] >> 3) & 7) << 4 | (kPalette[i] & 7));
        file[7 + 0xFA80 + 2 * i + 1] = (uint8_t)(kPalette[i] >> 6);
    }
    writeFile(picture, file);
    RGBQUAD shown = {};
    runAndClose(picture,
                {
                    [] {
                        EXPECT_TRUE(paletteEditable());
                        openPaletteDialog();
                    },
                    [] { clickControl(paletteDialog(), IDC_SWATCH0 + 1); },  // blue 7
                    [] { scrollBar(paletteDialog(), IDC_RED, SB_BOTTOM); },
                    [] { w16auto::key(VK_RETURN); },
                    [&] {
                        const BYTE* bits = (const BYTE*)GlobalLock(vs.hDibBits);
                        shown = reinterpret_cast<const RGBQUAD*>(vs.bmiShownBytes + sizeof(BITMAPINFOHEADER))[bits[0]];
                        GlobalUnlock(vs.hDibBits);
                    },
                });
    EXPECT_EQ(shown.rgbRed, 255);
    EXPECT_EQ(shown.rgbGreen, 0);
    EXPECT_EQ(shown.rgbBlue, 255);
}

}  // namespace

// The selection rectangle and the copy command end to end: dragging, the
// limits, the exclusive-or frame, the clipboard's formats and pixels.
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;

namespace {

// A plain copy that outlives both the clipboard and the run. If the clipboard could not be opened
// or holds no bitmap, the size stays 0 x 0 and `pixels` stays empty.
struct Copied {
    std::vector<unsigned> formats;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// What the clipboard holds now: its formats and the bitmap's pixels.
Copied readClipboard() {
    Copied c;
    c.formats = w16auto::clipboardFormats();
    // The formats are listed before this point, so they are returned even when the clipboard
    // cannot be opened.
    if (!OpenClipboard(vs.hwndMain)) return c;
    // The clipboard keeps ownership of this handle: it is read here and must not be deleted.
    HBITMAP bitmap = HBITMAP(GetClipboardData(CF_BITMAP));
    if (bitmap) {
        BITMAP info = {};
        GetObject(bitmap, sizeof info, &info);
        c.width = info.bmWidth;
        c.height = info.bmHeight;
        // GetPixel needs a device context, so the bitmap is selected into a memory one made for
        // this purpose.
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++) {
                COLORREF p = GetPixel(dc, x, y);
                // A COLORREF holds red in its lowest byte, so the bytes are turned round to match
                // what clientArea returns. RGB(255, 128, 0) arrives as 0x0080FF and is stored as
                // 0xFF8000.
                c.pixels.push_back((uint32_t)GetRValue(p) << 16 | GetGValue(p) << 8 | GetBValue(p));
            }
        }
        // The bitmap is taken out before the context is deleted, which leaves it free for the
        // clipboard and for later readers.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    CloseClipboard();
    return c;
}

// Reads the same row-by-row order as readClipboard, so the two vectors compare directly. The right
// and bottom bounds are exclusive, and pixel (x, y) lands at (y - y0) * width + (x - x0). The mask
// drops the top byte, which carries no colour.
std::vector<uint32_t> clientArea(int x0, int y0, int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = y0; y < y0 + height; y++) {
        for (int x = x0; x < x0 + width; x++) pixels.push_back(w16auto::clientPixel(vs.hwndMain, x, y) & 0xFFFFFF);
    }
    return pixels;
}

void copyKey() {
    w16auto::key(VK_INSERT, kCtrl);
}

class Selection : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        picture = work + "/PIC.SC5";
        writeScreen5(picture);
    }
    // Widens or heightens the main window beyond the 512 x 424 picture.
    static void growWindow(int extraWidth, int extraHeight) {
        RECT rc;
        // The extra size is added to the outer rectangle. The frame keeps its thickness, so the
        // client area grows by the same amount while the top left corner stays where it is.
        GetWindowRect(vs.hwndMain, &rc);
        MoveWindow(vs.hwndMain, rc.left, rc.top, rc.right - rc.left + extraWidth, rc.bottom - rc.top + extraHeight,
                   TRUE);
    }
    std::string picture;
};

// Either drag direction copies the same 90 x 40 pixels from (10, 10).
class SelectionCopy : public Selection, public ::testing::WithParamInterface<bool> {};

TEST_P(SelectionCopy, CopiesTheClientPixels) {
    bool backwards = GetParam();
    Copied copied;
    std::vector<uint32_t> expected;
    runAndClose(picture, {
                             [&] {
                                 // Taken before the drag, because the frame drawn afterwards
                                 // changes pixels on the edge of this very area.
                                 expected = clientArea(10, 10, 90, 40);
                                 if (backwards) {
                                     // Both calls span x 10 to 100 and y 10 to 50. The far edge is
                                     // exclusive, so the copy covers columns 10 to 99 and rows 10
                                     // to 49, which makes 90 x 40.
                                     w16auto::drag(vs.hwndMain, 100, 50, 10, 10);
                                 } else {
                                     w16auto::drag(vs.hwndMain, 10, 10, 100, 50);
                                 }
                             },
                             [&] {
                                 // The drag has released the button: the selection stays on show,
                                 // but dragging is over.
                                 EXPECT_TRUE(vs.selectionShown);
                                 EXPECT_FALSE(vs.selecting);
                                 copyKey();
                             },
                             [&] {
                                 // Copying also ends the selection. Comparing the client area with
                                 // the earlier pixels shows that removing the frame restored what
                                 // was under it.
                                 EXPECT_FALSE(vs.selectionShown);
                                 EXPECT_EQ(clientArea(10, 10, 90, 40), expected) << "the frame is gone again";
                                 copied = readClipboard();
                             },
                         });
    // The order counts in this comparison: the palette is listed ahead of the bitmap.
    EXPECT_EQ(copied.formats, (std::vector<unsigned>{CF_PALETTE, CF_BITMAP}));
    EXPECT_EQ(copied.width, 90);
    EXPECT_EQ(copied.height, 40);
    EXPECT_EQ(copied.pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SelectionCopy, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "UpLeft" : "DownRight"); });

TEST_F(Selection, SixteenColourModeCopiesTheBitmapOnly) {
    // The setting has to be in place before the run starts the program. In this mode no palette
    // goes with the bitmap, so CF_BITMAP stands alone.
    writeSettings("ModeOfConversion=4\n");
    Copied copied;
    runAndClose(picture, {
                             [] { w16auto::drag(vs.hwndMain, 20, 20, 60, 30); },
                             [] { copyKey(); },
                             [&] { copied = readClipboard(); },
                         });
    EXPECT_EQ(copied.formats, std::vector<unsigned>{CF_BITMAP});
    // 60 - 20 is 40 and 30 - 20 is 10, by the same exclusive far edge as in the larger copy.
    EXPECT_EQ(copied.width, 40);
    EXPECT_EQ(copied.height, 10);
}

// The frame inverts the dotted pen's gaps and leaves the inside alone.
TEST_F(Selection, FrameIsExclusiveOrAndInsideUntouched) {
    // On a palette device the pen inverts palette indices, not colours.
    if (W16DisplayBits() != 24) GTEST_SKIP() << "inverted colours need a true-colour display";
    std::vector<uint32_t> before, during;
    runAndClose(picture, {
                             [&] {
                                 // 120 x 60 pixels take in the whole rectangle and a margin around
                                 // it, so marks drawn outside the frame are caught as well.
                                 before = clientArea(0, 0, 120, 60);
                                 w16auto::drag(vs.hwndMain, 10, 10, 100, 50);
                             },
                             [&] {
                                 during = clientArea(0, 0, 120, 60);
                                 copyKey();
                             },
                         });
    ASSERT_EQ(before.size(), during.size());
    int inverted = 0, otherChanges = 0;
    for (int y = 0; y < 60; y++) {
        for (int x = 0; x < 120; x++) {
            size_t i = (size_t)y * 120 + x;
            // The frame lies on the outermost selected pixels: columns 10 and 99, rows 10 and 49.
            // The far lines are one less than the release point (100, 50).
            bool onFrame = ((x == 10 || x == 99) && y >= 10 && y <= 49) || ((y == 10 || y == 49) && x >= 10 && x <= 99);
            // On the frame an unchanged pixel belongs to the part of the dotted pen that leaves
            // the picture as it is, so it counts neither way.
            if (before[i] == during[i]) continue;
            // Complementing also sets the unused top byte, so the mask is needed before comparing.
            // Green 0x00FF00 must have become 0xFF00FF. A frame pixel with another value counts as
            // a wrong change, just like a change inside or outside.
            if (onFrame && during[i] == (~before[i] & 0xFFFFFF)) {
                inverted++;
            } else {
                otherChanges++;
            }
        }
    }
    // The frame has 2 * 90 + 2 * 40 - 4 = 256 pixels. The low bound proves that a frame was drawn
    // without fixing the pen's exact dot pattern.
    EXPECT_GT(inverted, 50);
    EXPECT_EQ(otherChanges, 0);
}

// The moving corner stops at the client area's edge (its right and bottom
// lines included), and at the picture's edge when the window is wider and
// taller than the picture. -1 stands for the client area's right or bottom.
struct LimitCase {
    const char* name;
    const char* settings;
    int grow;      // extra window width and height
    int toX, toY;  // where the mouse is released (may be outside)
    // Expected vs.selEnd in client coordinates. A negative value is replaced in the test by the
    // client size measured during the run.
    int cornerX, cornerY;
};
PRINT_CASE_BY_NAME(LimitCase)
class SelectionLimits : public Selection, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SelectionLimits, CornerIsLimited) {
    const LimitCase& c = GetParam();
    writeSettings(c.settings);
    // Filled in by the last step, after any growth and while the window still exists; the
    // comparison follows once the run is over.
    RECT client = {};
    runAndClose(picture, {
                             [&] { growWindow(c.grow, c.grow); },
                             [&] { w16auto::drag(vs.hwndMain, 100, 100, c.toX, c.toY); },
                             [&] { GetClientRect(vs.hwndMain, &client); },
                         });
    // client.right is one past the last visible column, so the corner may lie just outside the
    // client area. With an exclusive far edge, that is what lets a selection include the last
    // column.
    EXPECT_EQ(vs.selEnd.x, c.cornerX < 0 ? client.right : c.cornerX);
    EXPECT_EQ(vs.selEnd.y, c.cornerY < 0 ? client.bottom : c.cornerY);
}

// In the first case the DIB is made larger than the window, so the window's edge is what stops the
// corner. The second is released at negative coordinates, which become 0. In the third the window
// is 200 larger each way, so (650, 600) lies beyond the picture and the corner stops at its size,
// 512 x 424.
INSTANTIATE_TEST_SUITE_P(Dialogs, SelectionLimits,
                         ::testing::Values(LimitCase{"ClientEdge", "WidthOfDIB=2048pixels\nHeightOfDIB=1280pixels\n", 0,
                                                     3000, 3000, -1, -1},
                                           LimitCase{"ClientTopLeft", "", 0, -50, -70, 0, 0},
                                           LimitCase{"PictureEdge", "", 200, 650, 600, 512, 424}),
                         caseName);

// In a window wider than the picture, x 512 is still on the picture and 513
// is not; a click outside removes a shown selection.
TEST_F(Selection, ClickRightOfThePictureStartsNothing) {
    runAndClose(picture, {
                             [] { growWindow(100, 100); },
                             [] { w16auto::click(vs.hwndMain, 512, 100); },
                             [] {
                                 // A click without movement still leaves a selection on show,
                                 // though an empty one. The click at 513 must remove it and begin
                                 // no new one.
                                 EXPECT_TRUE(vs.selectionShown);
                                 w16auto::click(vs.hwndMain, 513, 100);
                             },
                             [] {
                                 EXPECT_FALSE(vs.selectionShown);
                                 EXPECT_FALSE(vs.selecting);
                                 // A new selection is needed here, or the click below the picture
                                 // would have nothing to remove. Row 450 is past the picture's 424
                                 // rows but within the window grown by 100.
                                 w16auto::drag(vs.hwndMain, 10, 10, 50, 50);
                             },
                             [] {
                                 EXPECT_TRUE(vs.selectionShown);
                                 w16auto::click(vs.hwndMain, 100, 450);  // below the picture
                             },
                             [] { EXPECT_FALSE(vs.selectionShown); },
                         });
}

// A copy of an empty selection leaves the clipboard's contents alone.
TEST_F(Selection, EmptySelectionCopiesNothing) {
    Copied first, after;
    runAndClose(picture, {
                             [] { w16auto::drag(vs.hwndMain, 20, 20, 30, 30); },
                             [] { copyKey(); },
                             [&] {
                                 // The 10 x 10 copy is the reference. The click that follows
                                 // replaces the selection with an empty one at (200, 200).
                                 first = readClipboard();
                                 w16auto::click(vs.hwndMain, 200, 200);
                             },
                             [] {
                                 // The selection must be on show here; otherwise the copy key
                                 // would be tested without a selection rather than with an empty
                                 // one.
                                 EXPECT_TRUE(vs.selectionShown);
                                 copyKey();
                             },
                             [&] { after = readClipboard(); },
                         });
    EXPECT_EQ(first.width, 10);
    EXPECT_EQ(after.formats, first.formats);
    EXPECT_EQ(after.width, 10);
    EXPECT_EQ(after.pixels, first.pixels);
}

// A clipboard that cannot be opened (another window holds it) or that
// refuses the data keeps none of the copy's objects alive.
struct ClipboardCase {
    const char* name;
    // True makes opening the clipboard fail, false lets it open but makes handing over the data
    // fail.
    bool heldElsewhere;
};
PRINT_CASE_BY_NAME(ClipboardCase)

class SelectionClipboardFailure : public Selection, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(SelectionClipboardFailure, LeaksNothing) {
    const ClipboardCase& c = GetParam();
    int bitmaps = -1, palettes = -1;
    // Starts with an entry so that the final check for an empty list can pass only if the last
    // step ran and replaced it.
    std::vector<unsigned> formats = {1};
    runAndClose(picture, {
                             [] { w16auto::drag(vs.hwndMain, 10, 10, 100, 50); },
                             [&] {
                                 // Counted after the drag and just before the copy, so objects the
                                 // window already holds are part of the baseline and any
                                 // difference comes from the copy.
                                 bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP);
                                 palettes = W16GdiLiveObjects(W16_OBJ_PALETTE);
                                 if (c.heldElsewhere) {
                                     // The clipboard stays open into the next step, so the copy
                                     // finds it taken. If this ASSERT fails, the step ends before
                                     // the copy key is pressed.
                                     ASSERT_TRUE(OpenClipboard(HWND()));
                                 } else {
                                     faults().setClipboardData = true;
                                 }
                                 copyKey();
                             },
                             [&] {
                                 // The clipboard is released and the fault switched off before the
                                 // checks, so that neither carries over into later reads or tests.
                                 if (c.heldElsewhere) CloseClipboard();
                                 faults().setClipboardData = false;
                                 // The selection goes away even though nothing reached the
                                 // clipboard.
                                 EXPECT_FALSE(vs.selectionShown);
                                 EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), bitmaps);
                                 EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PALETTE), palettes);
                                 formats = w16auto::clipboardFormats();
                             },
                         });
    EXPECT_TRUE(formats.empty());
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SelectionClipboardFailure,
                         ::testing::Values(ClipboardCase{"HeldElsewhere", true}, ClipboardCase{"DataRefused", false}),
                         caseName);

// Scrolling repaints the window, which removes the selection.
TEST_F(Selection, ScrollingRemovesTheSelection) {
    // A picture 1280 lines high is taller than the window, which gives VK_DOWN something to
    // scroll. Without it scrollY would stay 0 and the repaint under test would not happen.
    writeSettings("HeightOfDIB=1280pixels\n");
    runAndClose(picture, {
                             [] { w16auto::drag(vs.hwndMain, 20, 20, 60, 60); },
                             [] {
                                 EXPECT_TRUE(vs.selectionShown);
                                 w16auto::key(VK_DOWN);
                             },
                             [] {
                                 EXPECT_GT(vs.scrollY, 0);
                                 EXPECT_FALSE(vs.selectionShown);
                             },
                         });
}

}  // namespace

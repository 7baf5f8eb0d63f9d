// The bitmap size dialog end to end: typing, the bars, the three buttons,
// their enabled states and what OK and Cancel commit.
#include <functional>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;

namespace {

// Drives the size dialog through steps handed to runAndClose and keeps the size being edited apart
// from the committed one. Helpers find the dialog by its caption and type, click or scroll in it;
// edits show in vs.sizeWidth and vs.sizeHeight, the committed size in vs.dibWidth and
// vs.dibHeight. A table of cases leaves by Escape and expects the committed size untouched, while
// the commit cases leave by Return with a picture loaded. A step that looks into the dialog relies
// on an earlier one having opened it.
const char* sizeCaption() {
    return SJ("ビットマップの大きさ");
}
// Looks the dialog up afresh on each call, so a step needs no handle from an earlier one. A null
// result tells the tests that the dialog is not open.
HWND sizeDialog() {
    return dialogWindow(sizeCaption());
}
void openSizeDialog() {
    menu('O', 'S');
}

void typeWidth(const char* utf8) {
    SetFocus(control(sizeDialog(), IDC_WIDTH));
    retype(utf8);
}
void typeHeight(const char* utf8) {
    SetFocus(control(sizeDialog(), IDC_HEIGHT));
    retype(utf8);
}
int thumb(int id) {
    // The position counts in bar units, not pixels: one unit is 8 pixels of width or 2 lines of
    // height.
    return GetScrollPos(control(sizeDialog(), id), SB_CTL);
}

// Working size and field text are kept apart because typing does not rewrite the field: after
// typing 300 it still reads 300 while the working width is 296.
struct SizeCase {
    const char* name;
    unsigned width, height;     // the committed size when the dialog opens
    std::function<void()> act;  // what the user does in the dialog
    // In the cases below, widths are rounded down to a multiple of 8 and held to 256..2048,
    // heights to a multiple of 2 within 212..1280.
    unsigned workingWidth, workingHeight;
    const char* widthText;  // the fields afterwards
    const char* heightText;
    // OK goes off when the typed text is no number or out of range. Half is on only while both
    // halves stay at or above 256 x 212, double only while both doubles fit in 2048 x 1280: 1024 x
    // 848 cannot be doubled, as 1696 is too high.
    bool ok, half, twice;  // enabled states afterwards
};
PRINT_CASE_BY_NAME(SizeCase)

class SizeDialog : public DialogTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SizeDialog, WorkingCopyFieldsAndButtons) {
    const SizeCase& c = GetParam();
    writeSettings("WidthOfDIB=" + std::to_string(c.width) + "pixels\nHeightOfDIB=" + std::to_string(c.height) +
                  "pixels\n");
    runAndClose("", {
                        [] { openSizeDialog(); },
                        [&] {
                            // A failed ASSERT returns from this lambda alone, which keeps act from
                            // working on a dialog that is not there.
                            ASSERT_TRUE(sizeDialog());
                            c.act();
                        },
                        [&] {
                            HWND d = sizeDialog();
                            EXPECT_EQ(vs.sizeWidth, c.workingWidth);
                            EXPECT_EQ(vs.sizeHeight, c.workingHeight);
                            EXPECT_EQ(controlText(d, IDC_WIDTH), c.widthText);
                            EXPECT_EQ(controlText(d, IDC_HEIGHT), c.heightText);
                            // A typed 300 gives a working width of 296 and so thumb position 37;
                            // 424 lines give 212.
                            EXPECT_EQ(thumb(IDC_WIDTHBAR), (int)c.workingWidth / 8);
                            EXPECT_EQ(thumb(IDC_HEIGHTBAR), (int)c.workingHeight / 2);
                            EXPECT_EQ(enabled(d, IDOK), c.ok);
                            EXPECT_EQ(enabled(d, IDC_HALF), c.half);
                            EXPECT_EQ(enabled(d, IDC_DOUBLE), c.twice);
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    EXPECT_EQ(vs.dibWidth, c.width) << "Cancel commits nothing";
    EXPECT_EQ(vs.dibHeight, c.height);
}

void nothing() {}
void half() {
    clickControl(sizeDialog(), IDC_HALF);
}
void twice() {
    clickControl(sizeDialog(), IDC_DOUBLE);
}
// The table passes pos with the thumb codes only; line, page and end codes leave it at 0.
void widthBar(int code, int pos = 0) {
    scrollBar(sizeDialog(), IDC_WIDTHBAR, code, pos);
}
void heightBar(int code, int pos = 0) {
    scrollBar(sizeDialog(), IDC_HEIGHTBAR, code, pos);
}

// Half of 1000 x 430 is 500 x 215, rounded down to 496 x 214. The page cases start close to an
// end, so they prove the stop at the limit and not the length of a page: 304 ends at 256, 2000 at
// 2048. Thumb 100 is 800 pixels wide, thumb 300 is 600 lines high.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, SizeDialog,
    ::
        testing::
            Values(
                SizeCase{"Opening", 512, 424, nothing, 512, 424, "512", "424", true, true, true},
                SizeCase{"Half", 512, 424, half, 256, 212, "256", "212", true, false, true},
                SizeCase{"HalfThenDouble", 512, 424,
                         [] {
                             half();
                             twice();
                         },
                         512, 424, "512", "424", true, true, true},
                SizeCase{"Double", 512, 424, twice, 1024, 848, "1024", "848", true, true, false},
                SizeCase{"HalfOfOdd", 1000, 430, half, 496, 214, "496", "214", true, false, true},
                SizeCase{"Standard", 1000, 430, [] { clickControl(sizeDialog(), IDC_STANDARD); }, 512, 424, "512",
                         "424", true, true, true},
                SizeCase{"TypedRounded", 512, 424, [] { typeWidth("300"); }, 296, 424, "300", "424", true, false, true},
                SizeCase{"TypedBelow", 512, 424, [] { typeWidth("255"); }, 256, 424, "255", "424", false, false, true},
                SizeCase{"TypedAbove", 512, 424, [] { typeWidth("2100"); }, 2048, 424, "2100", "424", false, true,
                         false},
                SizeCase{"TypedLetters", 512, 424, [] { typeWidth("abc"); }, 256, 424, "abc", "424", false, false,
                         true},
                SizeCase{"TypedEmpty", 512, 424, [] { typeWidth(""); }, 256, 424, "", "424", false, false, true},
                SizeCase{"HeightOdd", 512, 424, [] { typeHeight("213"); }, 512, 212, "512", "213", true, false, true},
                SizeCase{"HeightBelow", 512, 424, [] { typeHeight("211"); }, 512, 212, "512", "211", false, false,
                         true},
                SizeCase{"HeightHigh", 512, 424, [] { typeHeight("1279"); },
                         512, 1278, "512", "1279", true, true, false},
                SizeCase{"WidthLineRight", 2040, 424,
                         [] { widthBar(SB_LINERIGHT); }, 2048, 424, "2048", "424", true, true, false},
                SizeCase{"WidthPageRight", 2000, 424,
                         [] { widthBar(SB_PAGERIGHT); }, 2048, 424, "2048", "424", true, true, false},
                SizeCase{"WidthPageLeft", 304, 424,
                         [] { widthBar(SB_PAGELEFT); }, 256, 424, "256", "424", true, false, true},
                SizeCase{"WidthThumb", 512, 424,
                         [] { widthBar(SB_THUMBTRACK, 100); }, 800, 424, "800", "424", true, true, true},
                SizeCase{
                    "WidthEnds",
                    512,
                    424,
                    [] {
                        // The expected 256 comes from the second jump; going right first gives it
                        // the whole range to cross.
                        widthBar(SB_RIGHT);
                        widthBar(SB_LEFT);
                    },
                    256, 424, "256", "424", true, false, true},
                SizeCase{"HeightPageLeft", 512, 220, [] { heightBar(SB_PAGELEFT); }, 512, 212, "512", "212", true,
                         false, true},
                SizeCase{"HeightLineRight", 512, 1278, [] { heightBar(SB_LINERIGHT); }, 512, 1280, "512", "1280", true,
                         true, false},
                SizeCase{"HeightPageRight", 512, 1270, [] { heightBar(SB_PAGERIGHT); }, 512, 1280, "512", "1280", true,
                         true, false},
                SizeCase{"HeightThumb", 512, 424, [] { heightBar(SB_THUMBPOSITION, 300); }, 512, 600, "512", "600",
                         true, true, true}),
    caseName);

// The arrow at the bar's right end, clicked with the mouse, is one unit.
TEST_F(DialogTest, SizeDialogArrowClickedByMouse) {
    // One unit below the largest width, so a single step of 8 lands on 2048.
    writeSettings("WidthOfDIB=2040pixels\n");
    runAndClose("", {
                        [] { openSizeDialog(); },
                        [] {
                            HWND bar = control(sizeDialog(), IDC_WIDTHBAR);
                            RECT rc;
                            GetClientRect(bar, &rc);
                            // Client coordinates start at 0, so this is 3 pixels in from the right
                            // edge at half height.
                            w16auto::click(bar, rc.right - 3, rc.bottom / 2);
                        },
                        [] {
                            EXPECT_EQ(vs.sizeWidth, 2048u);
                            EXPECT_EQ(controlText(sizeDialog(), IDC_WIDTH), "2048");
                            w16auto::key(VK_ESCAPE);
                        },
                    });
}

// A button that becomes disabled under the focus hands the focus on.
TEST_F(DialogTest, SizeDialogFocusMovesOffADisabledButton) {
    runAndClose("", {
                        [] { openSizeDialog(); },
                        [] { clickControl(sizeDialog(), IDC_HALF); },
                        [] {
                            // The focus check means something only if the click did disable the
                            // button: another half would fall below the smallest size.
                            EXPECT_FALSE(enabled(sizeDialog(), IDC_HALF));
                            EXPECT_EQ(GetFocus(), control(sizeDialog(), IDC_DOUBLE));
                            w16auto::key(VK_ESCAPE);
                        },
                    });
}

// What OK commits, and whether the result asks for a new conversion.
struct CommitCase {
    const char* name;
    const char* typedWidth;
    unsigned committedWidth;
    int conversions;  // runs after the dialog: 1 for a changed size
};
PRINT_CASE_BY_NAME(CommitCase)
class SizeDialogCommit : public DialogTest, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(SizeDialogCommit, OkStoresTheWorkingSize) {
    const CommitCase& c = GetParam();
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    HBITMAP shownBefore = 0;
    runAndClose(picture, {
                             [&] {
                                 // Taken before the dialog opens, so that a conversion after OK
                                 // shows as a different handle.
                                 shownBefore = vs.hBitmap;
                                 openSizeDialog();
                             },
                             [&] {
                                 typeWidth(c.typedWidth);
                                 w16auto::key(VK_RETURN);
                             },
                             [&] {
                                 EXPECT_FALSE(sizeDialog());
                                 EXPECT_EQ(vs.dibWidth, c.committedWidth);
                                 // The handle shows whether another bitmap is in place, not how
                                 // often one was made, so conversions serves here as a yes or no.
                                 EXPECT_EQ(vs.hBitmap != shownBefore, c.conversions == 1) << "converted again";
                                 EXPECT_EQ((unsigned)vs.bmiShown.bmiHeader.biWidth, c.committedWidth);
                             },
                         });
}

// 300 / 8 is 37 and a rest, giving 37 x 8 = 296, a new size. 515 gives 64 x 8 = 512, the size
// already committed, so the bitmap shown must stay the same one.
INSTANTIATE_TEST_SUITE_P(Dialogs, SizeDialogCommit,
                         ::testing::Values(CommitCase{"Changed", "300", 296, 1},
                                           CommitCase{"RoundsToTheSame", "515", 512, 0}),
                         caseName);

}  // namespace

// The conversion run end to end: its library calls and progress captions,
// the menus it shuts, the window it fits, what it keeps alive, and a close
// or quit that reaches it half way.
#include "harness.h"

#include <stdlib.h>

#include <algorithm>

#include "commands.h"
#include "dialogs/kelvadlg.h"

namespace vt {
namespace {

// A SCREEN 5 picture with some colour in it.
Bytes screen5Picture() {
    // Each call builds the same picture from the same seedless arguments, so tests that write two
    // files or convert twice compare runs on equal input.
    return bsave(patternBody(0x6A00));
}

// One size and colour depth with the work expected of it. With mode 4 a call covers two rows of
// the bitmap, so 424 rows take 212 calls; with mode 8 it covers one row, so the same height takes
// 424.
struct CallCase {
    const char* name;
    UINT width, height;
    INT mode;
    size_t calls;
    // Captions fall on calls 0, 20, 40 and so on. Each figure matches (index + 1) * 100 / calls
    // with the fraction dropped: index 40 of 212 gives 4100 / 212 = 19, while index 20 of 424
    // gives 2100 / 424 = 4.
    std::vector<int> percents;
};
PRINT_CASE_BY_NAME(CallCase)

const CallCase callCases[] = {
    {"SixteenColoursAt512", 512, 424, 4, 212, {0, 9, 19, 28, 38, 47, 57, 66, 75, 85, 94}},
    {"TwoHundredFiftySixColoursAt512", 512, 424, 8, 424, {0,  4,  9,  14, 19, 23, 28, 33, 37, 42, 47,
                                                          52, 56, 61, 66, 70, 75, 80, 85, 89, 94, 99}},
    {"SixteenColoursAt256", 256, 212, 4, 106, {0, 19, 38, 57, 76, 95}},
    {"TwoHundredFiftySixColoursAt256", 256, 212, 8, 212, {0, 9, 19, 28, 38, 47, 57, 66, 75, 85, 94}},
};

class ViewerRunCalls : public ViewerTest, public ::testing::WithParamInterface<CallCase> {};

// The spy's record is read after the program has ended, so it covers the whole session. An exact
// count therefore also proves that the picture was converted once and not again while it was
// shown.
TEST_P(ViewerRunCalls, OneCallPerSliceAndACaptionEveryTwenty) {
    const CallCase& c = GetParam();
    writeSettings(settingsFor(c.width, c.height, c.mode));
    writeFile(path("PIC.SC5"), screen5Picture());
    // Taken while the window still exists; the caption cannot be read once closeMain() has run.
    std::string title;
    EXPECT_EQ(runOn("PIC.SC5", {[&] { title = mainTitle(); }, closeMain()}), 0);
    const ConversionSpy& spy = conversionSpy();
    // A wrong count ends the test here, before the loop compares indices that would no longer mean
    // anything.
    ASSERT_EQ(spy.indices.size(), c.calls);
    // Indices must rise by one from 0, with no slice skipped, repeated or out of order. The
    // assertion stops at the first mismatch instead of reporting hundreds that follow from it.
    for (size_t i = 0; i < spy.indices.size(); i++) {
        ASSERT_EQ(spy.indices[i], i);
    }
    std::vector<std::string> expected;
    for (int percent : c.percents) {
        expected.push_back(std::to_string(percent) + "% - PIC.SC5" + SJ("を変換中..."));
    }
    // Comparing the whole list fixes the order and the number of captions as well as their text,
    // so an extra caption between two expected ones fails too.
    EXPECT_EQ(spy.progressCaptions(), expected);
    EXPECT_EQ(title, "Kelvaro - PIC.SC5");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewerRunCalls, ::testing::ValuesIn(callCases), caseName);

class ViewerRun : public ViewerTest {};

// A long file name stands whole in the progress captions and the title,
// far beyond the 80 bytes an 8.3 name once needed.
TEST_F(ViewerRun, LongNameStandsWholeInTheCaptions) {
    // 86 letters and the four of the extension make a name of 90 characters, which alone is longer
    // than 80 bytes before the percentage and the Japanese text are added.
    const std::string name = std::string(86, 'L') + ".SC5";
    writeSettings(settingsFor(512, 424, 4));
    writeFile(path(name), screen5Picture());
    std::string title;
    EXPECT_EQ(runOn(name, {[&] { title = mainTitle(); }, closeMain()}), 0);
    std::vector<std::string> captions = conversionSpy().progressCaptions();
    // front() and back() on an empty vector are undefined, so the test must stop here if no
    // caption was recorded.
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "0% - " + name + SJ("を変換中..."));
    // The last caption belongs to index 200, the highest multiple of twenty below 212 calls: 201 *
    // 100 / 212 = 94. No caption shows 100%.
    EXPECT_EQ(captions.back(), "94% - " + name + SJ("を変換中..."));
    EXPECT_EQ(title, "Kelvaro - " + name);
}

// When the bitmap fits on the screen, the client area takes exactly its size, so nothing is left
// to scroll and both ranges end at 0.
TEST_F(ViewerRun, FitsTheWindowToTheBitmap) {
    writeSettings(settingsFor(640, 400, 0));
    writeFile(path("PIC.SC5"), screen5Picture());
    SIZE client = {};
    // The expected values are all 0, so these start at -1; a step that never ran cannot pass for a
    // correct result.
    INT scrollMax[2] = {-1, -1};
    INT scroll[2] = {-1, -1};
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    client = clientSize(vs.hwndMain);
                                    INT low;
                                    GetScrollRange(vs.hwndMain, SB_HORZ, &low, &scrollMax[0]);
                                    GetScrollRange(vs.hwndMain, SB_VERT, &low, &scrollMax[1]);
                                    scroll[0] = vs.scrollX;
                                    scroll[1] = vs.scrollY;
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(client.cx, 640);
    EXPECT_EQ(client.cy, 400);
    EXPECT_EQ(scrollMax[0], 0);
    EXPECT_EQ(scrollMax[1], 0);
    EXPECT_EQ(scroll[0], 0);
    EXPECT_EQ(scroll[1], 0);
}

// A bitmap wider than the screen: the window runs to the screen's right edge
// and the horizontal bar covers the rest.
TEST_F(ViewerRun, StopsTheWindowAtTheScreenEdge) {
    // The desktop must be narrowed before the program runs, because the window is fitted to the
    // screen during the first conversion.
    w16auto::setDesktopSize(800, 600);
    writeSettings(settingsFor(1024, 424, 0));
    writeFile(path("PIC.SC5"), screen5Picture());
    RECT window = {};
    SIZE client = {};
    INT maxima[2] = {-1, -1};
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    GetWindowRect(vs.hwndMain, &window);
                                    client = clientSize(vs.hwndMain);
                                    INT low;
                                    GetScrollRange(vs.hwndMain, SB_HORZ, &low, &maxima[0]);
                                    GetScrollRange(vs.hwndMain, SB_VERT, &low, &maxima[1]);
                                },
                                closeMain()}),
              0);
    // The right side of a window rectangle is exclusive, so 800 means the window's last column is
    // the last one of the 800-pixel desktop.
    EXPECT_EQ(window.right, 800);
    EXPECT_LT(client.cx, 1024);
    // The maximum is the hidden part of the bitmap, not its full width; scrolling to it brings the
    // last column to the client's right edge.
    EXPECT_EQ(maxima[0], 1024 - client.cx);
    EXPECT_EQ(maxima[1], std::max(0, 424 - client.cy));  // the horizontal bar's height
}

// A window left beyond the screen's edge keeps a usable size.
TEST_F(ViewerRun, KeepsAMinimumSizeAtTheScreenEdge) {
    w16auto::setDesktopSize(800, 600);
    writeFile(path("PIC.SC5"), screen5Picture());
    RECT window = {};
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    // Only 10 pixels remain to the right of and below this corner
                                    // on an 800 x 600 desktop. Cutting the window at the screen
                                    // edge alone would leave it 10 x 10.
                                    MoveWindow(vs.hwndMain, 790, 590, 200, 200, TRUE);
                                    // Converting the same picture again makes the run fit the
                                    // window afresh from the position just set.
                                    runConversion(vs.hwndMain, vs.pictureName);
                                    GetWindowRect(vs.hwndMain, &window);
                                },
                                closeMain()}),
              0);
    EXPECT_GE(window.right - window.left, 100);
    EXPECT_GE(window.bottom - window.top, 100);
}

// The second run has to leave the maximized state before it fits the window; otherwise the client
// area would keep the size of the screen instead of 512 x 424, the size used when no settings file
// exists.
TEST_F(ViewerRun, MaximizedWindowBecomesNormal) {
    writeFile(path("PIC.SC5"), screen5Picture());
    // Starts true so that the check fails unless the step has really asked the window.
    BOOL zoomed = 1;
    SIZE client = {};
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    ShowWindow(vs.hwndMain, SW_MAXIMIZE);
                                    runConversion(vs.hwndMain, vs.pictureName);
                                    zoomed = IsZoomed(vs.hwndMain);
                                    client = clientSize(vs.hwndMain);
                                },
                                closeMain()}),
              0);
    EXPECT_FALSE(zoomed);
    EXPECT_EQ(client.cx, 512);
    EXPECT_EQ(client.cy, 424);
}

// Converting twice leaves one bitmap and one palette: the older ones are
// deleted when the new ones take their place.
TEST_F(ViewerRun, TwoRunsKeepOnePaletteAndOneBitmap) {
    // 256-colour mode is chosen so that the run makes a palette as well as a bitmap, and both can
    // be counted.
    writeSettings(settingsFor(512, 424, 8));
    writeFile(path("PIC.SC5"), screen5Picture());
    int palettes[2] = {-1, -1}, bitmaps[2] = {-1, -1};
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    // The first pair is counted after the conversion made at
                                    // start-up, the second after the repeat. A run that forgot to
                                    // delete the older objects would show 2 in the second pair.
                                    palettes[0] = W16GdiLiveObjects(W16_OBJ_PALETTE);
                                    bitmaps[0] = W16GdiLiveObjects(W16_OBJ_BITMAP);
                                    runConversion(vs.hwndMain, vs.pictureName);
                                    palettes[1] = W16GdiLiveObjects(W16_OBJ_PALETTE);
                                    bitmaps[1] = W16GdiLiveObjects(W16_OBJ_BITMAP);
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(palettes[0], 1);
    EXPECT_EQ(bitmaps[0], 1);
    EXPECT_EQ(palettes[1], 1);
    EXPECT_EQ(bitmaps[1], 1);
    // These counts are taken after the program has returned, so the last bitmap and palette must
    // have been released on the way out.
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PALETTE), 0);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), 0);
}

// During the run the menu bar and Close are gray, the accelerators do
// nothing, a click starts no selection, and the window still repaints.
TEST_F(ViewerRun, ShutsTheUserOutWhileItRuns) {
    writeFile(path("PIC.SC5"), screen5Picture());
    writeFile(path("NEXT.SC5"), screen5Picture());
    std::vector<UINT> barStates;
    UINT closeState = 0;
    BOOL converting = 0;
    size_t windowsDuringRun = 0;
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    // The hook is set only now, when the start-up conversion is
                                    // over, so indices 3 and 5 belong to the second run.
                                    conversionSpy().onCall = [&](UINT index) {
                                        if (index == 3) {
                                            HMENU bar = GetMenu(vs.hwndMain);
                                            for (INT p = 0; p < GetMenuItemCount(bar); p++) {
                                                barStates.push_back(GetMenuState(bar, p, MF_BYPOSITION));
                                            }
                                            closeState =
                                                GetMenuState(GetSystemMenu(vs.hwndMain, FALSE), SC_CLOSE, MF_BYCOMMAND);
                                            converting = vs.converting;
                                            // Input is injected from within a slice. The run
                                            // handles messages between slices, so whatever it
                                            // fails to shut out would act while the conversion is
                                            // still going on.
                                            w16auto::key(VK_F12);
                                            w16auto::key(VK_F12, kCtrl);
                                            w16auto::key(VK_F4, kAlt);
                                            w16auto::click(vs.hwndMain, 20, 20);
                                            // With Close gray this request must come to nothing,
                                            // unlike the WM_CLOSE that the close tests below post
                                            // straight to the window.
                                            w16auto::closeWindow(vs.hwndMain);
                                        }
                                        // Two calls later the run has had a chance to handle the
                                        // input from call 3, so a dialog opened by it would be
                                        // counted here as a second window.
                                        if (index == 5) {
                                            windowsDuringRun = w16auto::topLevelWindows().size();
                                        }
                                    };
                                    runConversion(vs.hwndMain, vs.pictureName);
                                    // The hook refers to this test's local variables and must not
                                    // act on any later conversion.
                                    conversionSpy().onCall = nullptr;
                                },
                                closeMain()}),
              0);
    EXPECT_TRUE(converting);
    // Without this check an empty list would let the loop below pass without testing a single
    // menu.
    ASSERT_EQ(barStates.size(), 4u);
    for (UINT state : barStates) {
        EXPECT_TRUE(state & MF_GRAYED);
    }
    EXPECT_TRUE(closeState & MF_GRAYED);
    EXPECT_EQ(windowsDuringRun, 1u);  // no command reached a dialog
    EXPECT_TRUE(w16auto::messageBoxes().empty());
    EXPECT_FALSE(vs.selectionShown);
    // Both conversions ran to their last slice: the refused close did not cut the second one
    // short.
    EXPECT_EQ(conversionSpy().indices.size(), 2u * 424u);  // 256-colour mode on this display
}

// The counterpart of the test above: once a run is over, the four menus and Close must work again,
// or the user could neither give a command nor leave.
TEST_F(ViewerRun, GivesTheMenusBackAfterwards) {
    writeFile(path("PIC.SC5"), screen5Picture());
    std::vector<UINT> barStates;
    // Starts gray so that the final check can pass only if the step has read the real state.
    UINT closeState = MF_GRAYED;
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    HMENU bar = GetMenu(vs.hwndMain);
                                    for (INT p = 0; p < GetMenuItemCount(bar); p++) {
                                        barStates.push_back(GetMenuState(bar, p, MF_BYPOSITION));
                                    }
                                    closeState =
                                        GetMenuState(GetSystemMenu(vs.hwndMain, FALSE), SC_CLOSE, MF_BYCOMMAND);
                                },
                                closeMain()}),
              0);
    ASSERT_EQ(barStates.size(), 4u);
    for (UINT state : barStates) {
        EXPECT_FALSE(state & MF_GRAYED);
    }
    EXPECT_FALSE(closeState & MF_GRAYED);
}

// A close request from outside during the run ends the run, releases what
// it made, and closes the window normally: exit 0, settings written.
TEST_F(ViewerRun, CloseDuringTheFirstRunEndsCleanly) {
    writeFile(path("PIC.SC5"), screen5Picture());
    // Set before the program starts, so the hook already acts in the conversion made at start-up.
    // No step is needed to close the window, hence the empty list below.
    conversionSpy().onCall = [](UINT index) {
        if (index == 10) {
            // Posting only queues the request. The run meets it when it next takes messages from
            // the queue, after the current slice has returned.
            PostMessage(w16auto::findWindow("KELVARO", nullptr), WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(runOn("PIC.SC5", {}), 0);
    // Indices 0 to 10 make 11 calls: the slice that posted the close is finished, and no other one
    // is started.
    EXPECT_EQ(conversionSpy().indices.size(), 11u);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), 0);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PALETTE), 0);
    EXPECT_TRUE(settingsExist());
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

// Here a picture is already shown when the close arrives, so both the older bitmap and palette and
// those of the interrupted run have to be released.
TEST_F(ViewerRun, CloseDuringALaterRunEndsCleanly) {
    writeSettings(settingsFor(512, 424, 8));
    writeFile(path("PIC.SC5"), screen5Picture());
    INT result = 0;
    BOOL loaded = 1;
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                        // The hook is set inside the step, so it leaves the first conversion alone
                        // and index 200 can only be reached in the second.
                        conversionSpy().onCall = [](UINT index) {
                            if (index == 200) {
                                PostMessage(vs.hwndMain, WM_CLOSE, 0, 0);
                            }
                        };
                        result = runConversion(vs.hwndMain, vs.pictureName);
                        loaded = vs.pictureLoaded;
                        // The run returns to its caller before the window goes, so code that
                        // follows it can still use the window handle.
                        EXPECT_TRUE(IsWindow(vs.hwndMain));  // closed only after the command
                    }}),
              0);
    // An interrupted run reports -1, and the picture no longer counts as loaded.
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(loaded);
    // The spy keeps counting across runs: 424 calls for the complete first conversion, then
    // indices 0 to 200 of the second, which are 201.
    EXPECT_EQ(conversionSpy().indices.size(), 424u + 201u);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), 0);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PALETTE), 0);
    EXPECT_TRUE(settingsExist());
}

// A quit taken from the queue by the run's pump is posted again for the
// message loop, with its exit code.
TEST_F(ViewerRun, QuitDuringARunReachesTheMessageLoop) {
    writeFile(path("PIC.SC5"), screen5Picture());
    conversionSpy().onCall = [](UINT index) {
        if (index == 10) {
            // An exit code other than 0 tells this quit from the normal end. If the run swallowed
            // the message, the message loop would never see it and the program would go on.
            PostQuitMessage(7);
        }
    };
    EXPECT_EQ(runOn("PIC.SC5", {}), 7);
    EXPECT_EQ(conversionSpy().indices.size(), 11u);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), 0);
    // Settings are written on this way out too, although no WM_CLOSE was ever posted.
    EXPECT_TRUE(settingsExist());
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// Display depth for the session: true colour or a palette device.
class ViewerPaletteEdit : public ViewerTest, public ::testing::WithParamInterface<int> {
protected:
    // The variable has to be set before the base class starts the session, which fixes the display
    // depth. If another depth was fixed earlier in the same process, the test is skipped.
    void SetUp() override {
        setenv("W16_DISPLAY_BITS", std::to_string(GetParam()).c_str(), 1);
        ViewerTest::SetUp();
        if (W16DisplayBits() != GetParam()) {
            // ctest runs every test in a process of its own.
            GTEST_SKIP() << "the display depth is chosen once per process";
        }
    }
    // GoogleTest calls this after a skipped SetUp as well, so the variable never leaks into the
    // next test.
    void TearDown() override {
        ViewerTest::TearDown();
        unsetenv("W16_DISPLAY_BITS");
    }
};

// Clicks the middle of a control in whichever window is active. The dialog must therefore be open
// already, which is why each click stands in a step of its own after the command that opens it.
void clickInActiveDialog(int id) {
    HWND item = GetDlgItem(w16auto::activeWindow(), id);
    RECT rc;
    GetClientRect(item, &rc);
    w16auto::click(item, rc.right / 2, rc.bottom / 2);
}

// In 256-colour mode the edit rewrites the shown palette. A palette device
// shows it at once; on true colour the shown bitmap holds colours, so the
// picture is converted again to bring the edit to the screen.
TEST_P(ViewerPaletteEdit, ReachesTheScreen) {
    const bool trueColour = GetParam() == 24;
    Bytes body(0x7700, 0x11);                                                            // every pixel colour 1
    Bytes table = paletteEntries({0, 7 * 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});  // 1: red 7
    // The table is laid over the body after the fill, because the fill covers the whole body,
    // including the place of the table.
    std::copy(table.begin(), table.end(), body.begin() + 0x7680);
    writeFile(path("RED.SC5"), bsave(body));
    size_t callsBefore = 0, callsAfter = 0;
    HPALETTE before, after;
    uint32_t pixel = 0;
    EXPECT_EQ(runOn("RED.SC5", {[&] {
                                    callsBefore = conversionSpy().indices.size();
                                    before = vs.hPalette;
                                    // Posted rather than sent: SendMessage would return only when
                                    // the command had been handled, but the next steps have to run
                                    // while the dialog is open.
                                    PostMessage(vs.hwndMain, WM_COMMAND, IDM_PALETTE, 0);
                                },
                                [] { clickInActiveDialog(IDC_STANDARD); },  // colour 1 becomes black
                                [] { clickInActiveDialog(IDOK); },
                                [&] {
                                    callsAfter = conversionSpy().indices.size();
                                    after = vs.hPalette;
                                    pixel = w16auto::clientPixel(vs.hwndMain, 10, 10);
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(vs.palette[1], defaultPalette[1]);
    if (trueColour) {
        // A true-colour display needs one more complete conversion, with a call for each of the
        // 424 rows.
        EXPECT_EQ(callsAfter, callsBefore + 424);
        // The mask keeps the three colour bytes, so black is 0 whatever the top byte holds.
        EXPECT_EQ(pixel & 0xFFFFFF, 0u);
    } else {
        // On the palette device no slice is converted and the handle stays the same: the entries
        // change inside the existing palette.
        EXPECT_EQ(callsAfter, callsBefore);
        EXPECT_EQ(after, before);  // updated in place
    }
}

// One process can run only one of these depths; the other is skipped there and needs a process of
// its own.
INSTANTIATE_TEST_SUITE_P(Displays, ViewerPaletteEdit, ::testing::Values(24, 8));

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// A choice in the environment dialog and what must follow from it. Choosing 256 colours changes
// the setting from 0 to 8 but not the mode in effect, so no calls are expected; 16 colours needs
// 424 / 2 = 212. Cancel drops the button's choice.
struct EnvironmentCase {
    const char* name;
    int button;  // the radio button clicked
    int closeWith;
    INT modeSetting;
    size_t newCalls;  // a new conversion's calls, 0 when none runs
};
PRINT_CASE_BY_NAME(EnvironmentCase)

// On this true-colour display automatic means 256 colours.
const EnvironmentCase environmentCases[] = {
    {"SixteenColours", IDC_MODE16, IDOK, 4, 212},
    {"TwoHundredFiftySixColours", IDC_MODE256, IDOK, 8, 0},
    {"Cancelled", IDC_MODE16, IDCANCEL, 0, 0},
};

class ViewerEnvironment : public ViewerTest, public ::testing::WithParamInterface<EnvironmentCase> {};

// A shown picture is converted again only when the effective mode changed.
TEST_P(ViewerEnvironment, ConvertsAgainOnlyForANewMode) {
    const EnvironmentCase& c = GetParam();
    writeFile(path("PIC.SC5"), screen5Picture());
    size_t before = 0, after = 0;
    INT modeSetting = -1;
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    before = conversionSpy().indices.size();
                                    // Posted so that this step can end while the dialog stays open
                                    // for the two clicks that follow.
                                    PostMessage(vs.hwndMain, WM_COMMAND, IDM_ENVIRONMENT, 0);
                                },
                                [&] { clickInActiveDialog(c.button); }, [&] { clickInActiveDialog(c.closeWith); },
                                [&] {
                                    // Counted in a step after the closing click, when a conversion
                                    // started by the dialog has been done.
                                    after = conversionSpy().indices.size();
                                    modeSetting = vs.modeSetting;
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(modeSetting, c.modeSetting);
    EXPECT_EQ(after - before, c.newCalls);
}

INSTANTIATE_TEST_SUITE_P(Choices, ViewerEnvironment, ::testing::ValuesIn(environmentCases), caseName);

}  // namespace
}  // namespace vt

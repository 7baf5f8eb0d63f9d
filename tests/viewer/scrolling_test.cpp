// Scrolling the shown picture by keys and by the scroll bars, and the
// limits a size change puts on the view.
#include "harness.h"

#include <algorithm>

namespace vt {
namespace {

// A scroll position in bitmap pixels: the column and row shown at the client area's top left
// corner.
struct View {
    INT x, y;
};

// Expected positions are worked out from the client size of the moment.
using Expect = View (*)(SIZE client);

// One action and the view it must lead to. The rows form a single sequence in which each starts
// from the position the row before it left, so inserting, removing or moving a row changes what
// the later ones must expect.
struct ScrollStep {
    const char* what;
    int key;  // 0: send `message` instead
    UINT message;
    WPARAM code;
    // The position for the thumb codes, passed in the low word of lParam; rows with other codes
    // leave it 0.
    WORD thumb;
    Expect expect;
};

// The distance of one line step along a side of the client area: 480 pixels give 20, while 20
// pixels would give 0 and are raised to 1 so that a step always moves.
INT line(INT extent) {
    return extent / 24 < 1 ? 1 : (INT)(extent / 24);
}

// A vertical position kept within the 1,280-row bitmap.
INT within(int y, SIZE client) {
    // The upper limit is applied first and 0 last, so a client area taller than the bitmap gives 0
    // and not a negative position. With 500 rows visible the limit is 780, and 900 becomes 780.
    return (INT)std::max(0, std::min(y, 1280 - client.cy));
}

const ScrollStep scrollSteps[] = {
    {"End", VK_END, 0, 0, 0,
     [](SIZE c) {
         return View{0, (INT)(1280 - c.cy)};
     }},
    {"PageDownAtBottom", VK_NEXT, 0, 0, 0,
     [](SIZE c) {
         // The view is already at the limit and must stay there rather than run past the last row.
         return View{0, (INT)(1280 - c.cy)};
     }},
    {"Home", VK_HOME, 0, 0, 0,
     [](SIZE) {
         return View{0, 0};
     }},
    {"Down", VK_DOWN, 0, 0, 0,
     [](SIZE c) {
         return View{0, line(c.cy)};
     }},
    {"PageDown", VK_NEXT, 0, 0, 0,
     [](SIZE c) {
         // Line and page steps add up from the Down row before. With 600 rows visible that is 25 +
         // 600 = 625, still below the limit of 680.
         return View{0, within(line(c.cy) + c.cy, c)};
     }},
    {"Up", VK_UP, 0, 0, 0,
     [](SIZE c) {
         return View{0, within(within(line(c.cy) + c.cy, c) - line(c.cy), c)};
     }},
    {"PageUp", VK_PRIOR, 0, 0, 0,
     [](SIZE) {
         // The view was at most one page from the top after Up, so a full page back always ends at
         // 0.
         return View{0, 0};
     }},
    {"UpAtTop", VK_UP, 0, 0, 0,
     [](SIZE) {
         return View{0, 0};
     }},
    {"Right", VK_RIGHT, 0, 0, 0,
     [](SIZE c) {
         return View{line(c.cx), 0};
     }},
    {"Left", VK_LEFT, 0, 0, 0,
     [](SIZE) {
         return View{0, 0};
     }},
    {"LeftAtLeftEdge", VK_LEFT, 0, 0, 0,
     [](SIZE) {
         return View{0, 0};
     }},
    {"OtherKey", VK_F5, 0, 0, 0,
     [](SIZE) {
         return View{0, 0};
     }},
    {"ThumbBeyondTheEnd", 0, WM_VSCROLL, SB_THUMBPOSITION, 5000,
     [](SIZE c) {
         return View{0, (INT)(1280 - c.cy)};
     }},
    {"ThumbTrack", 0, WM_VSCROLL, SB_THUMBTRACK, 100,
     [](SIZE) {
         return View{0, 100};
     }},
    {"EndScroll", 0, WM_VSCROLL, SB_ENDSCROLL, 0,
     [](SIZE) {
         // SB_ENDSCROLL only reports that the user let go of the bar; it must not disturb the
         // position reached by tracking.
         return View{0, 100};
     }},
    {"HorizontalThumbBeyond", 0, WM_HSCROLL, SB_THUMBTRACK, 3000,
     [](SIZE c) {
         return View{(INT)(2048 - c.cx), 100};
     }},
    {"HorizontalLeftDoesNothing", 0, WM_HSCROLL, SB_LEFT, 0,
     [](SIZE c) {
         // SB_LEFT has the same value as SB_TOP, yet only the vertical bar acts on it: the Top row
         // at the end of this table does jump to 0.
         return View{(INT)(2048 - c.cx), 100};
     }},
    {"HorizontalPageLeft", 0, WM_HSCROLL, SB_PAGELEFT, 0,
     [](SIZE c) {
         // One page back from the right limit. The formula is not limited at 0, so it holds for
         // client areas up to 1,024 pixels wide.
         return View{(INT)(2048 - 2 * c.cx), 100};
     }},
    {"HorizontalRightDoesNothing", 0, WM_HSCROLL, SB_RIGHT, 0,
     [](SIZE c) {
         return View{(INT)(2048 - 2 * c.cx), 100};
     }},
    {"Top", 0, WM_VSCROLL, SB_TOP, 0,
     [](SIZE c) {
         return View{(INT)(2048 - 2 * c.cx), 0};
     }},
};

class ViewerScrolling : public ViewerTest {
protected:
    // Must be called before the program is run, since the size is read from the settings at
    // start-up. 2,048 x 1,280 is the largest bitmap the settings allow, so there is something to
    // scroll in both directions.
    void bigPicture() {
        writeSettings(settingsFor(2048, 1280, 4));
        writeFile(path("BIG.SC8"), bsave(patternBody(0xD400)));
    }
};

// One step after another on a bitmap larger than the screen; the picture
// follows the view (a pixel moves up by the distance scrolled).
TEST_F(ViewerScrolling, KeysAndBarsMoveTheViewWithinTheBitmap) {
    bigPicture();
    std::vector<w16auto::Step> steps;
    for (const ScrollStep& step : scrollSteps) {
        // The lambdas run long after this loop has ended. Capturing the row by reference is sound
        // because it belongs to the constant table, which outlives the test.
        steps.push_back([&step] {
            if (step.key) {
                w16auto::key(step.key);
            } else {
                SendMessage(vs.hwndMain, step.message, step.code, MAKELPARAM(step.thumb, 0));
            }
        });
        // Checking is a separate step, so that a key from the step before has been handled by the
        // time the position is read.
        steps.push_back([&step] {
            // Names the row in a failure message; all rows share the lines below.
            SCOPED_TRACE(step.what);
            View expected = step.expect(clientSize(vs.hwndMain));
            EXPECT_EQ(vs.scrollX, expected.x);
            EXPECT_EQ(vs.scrollY, expected.y);
            // The bars must agree with the view, or the next drag of a thumb would start from a
            // wrong place.
            EXPECT_EQ(GetScrollPos(vs.hwndMain, SB_HORZ), expected.x);
            EXPECT_EQ(GetScrollPos(vs.hwndMain, SB_VERT), expected.y);
        });
    }
    steps.push_back(closeMain());
    EXPECT_EQ(runOn("BIG.SC8", std::move(steps)), 0);
}

TEST_F(ViewerScrolling, ScrolledPixelsMoveWithTheView) {
    bigPicture();
    // The two start with different values, so the comparison fails if the steps do not run.
    uint32_t before = 0, after = 1;
    INT step = 0;
    EXPECT_EQ(runOn("BIG.SC8", {[&] {
                                    before = w16auto::clientPixel(vs.hwndMain, 37, 100);
                                    // Measured before the key is pressed, because the next step
                                    // needs the distance to find the same pixel: with a step of
                                    // 20, row 100 appears at row 80.
                                    step = line(clientSize(vs.hwndMain).cy);
                                    w16auto::key(VK_DOWN);
                                },
                                [&] { after = w16auto::clientPixel(vs.hwndMain, 37, 100 - step); }, closeMain()}),
              0);
    EXPECT_EQ(after, before);
}

// A click in the vertical bar below its thumb pages down.
TEST_F(ViewerScrolling, ClickInTheBarPagesDown) {
    bigPicture();
    INT y = -1, expected = 0;
    EXPECT_EQ(runOn("BIG.SC8", {[&] {
                                    SIZE c = clientSize(vs.hwndMain);
                                    expected = within(c.cy, c);
                                    // The point lies just right of the client area, in the middle
                                    // of the bar. The view is at the top, so the thumb is too, and
                                    // a click three quarters down falls below it.
                                    w16auto::click(vs.hwndMain, c.cx + GetSystemMetrics(SM_CXVSCROLL) / 2,
                                                   c.cy * 3 / 4);
                                },
                                [&] { y = vs.scrollY; }, closeMain()}),
              0);
    EXPECT_EQ(y, expected);
}

TEST_F(ViewerScrolling, EnlargingTheWindowPullsTheViewBack) {
    bigPicture();
    View view = {-1, -1};
    SIZE client = {};
    EXPECT_EQ(runOn("BIG.SC8", {[&] {
                                    SendMessage(vs.hwndMain, WM_VSCROLL, SB_BOTTOM, 0);
                                    // 4,000 is beyond the limit, so the view stops at the right
                                    // edge; together with SB_BOTTOM it stands in the bitmap's last
                                    // corner.
                                    SendMessage(vs.hwndMain, WM_HSCROLL, SB_THUMBPOSITION, MAKELPARAM(4000, 0));
                                    RECT window;
                                    GetWindowRect(vs.hwndMain, &window);
                                    // A larger client area lowers both limits. Were the old
                                    // position kept, the window would show space beyond the
                                    // bitmap's last row and column.
                                    MoveWindow(vs.hwndMain, window.left, window.top, window.right - window.left + 100,
                                               window.bottom - window.top + 100, TRUE);
                                    view = {vs.scrollX, vs.scrollY};
                                    client = clientSize(vs.hwndMain);
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(view.x, 2048 - client.cx);
    EXPECT_EQ(view.y, 1280 - client.cy);
}

// A bitmap smaller than the client area shows no bars, and no key moves it.
TEST_F(ViewerScrolling, SmallBitmapDoesNotScroll) {
    // Without a settings file the bitmap is 512 x 424, and the 600 x 540 window set below has room
    // for all of it.
    writeFile(path("P.SC8"), bsave(patternBody(0xD400)));
    INT maxima[2] = {-1, -1};
    View view = {-1, -1};
    EXPECT_EQ(runOn("P.SC8", {[&] {
                                  RECT window;
                                  GetWindowRect(vs.hwndMain, &window);
                                  MoveWindow(vs.hwndMain, window.left, window.top, 600, 540, TRUE);
                                  w16auto::key(VK_END);
                                  w16auto::key(VK_NEXT);
                                  w16auto::key(VK_RIGHT);
                              },
                              [&] {
                                  INT low;
                                  GetScrollRange(vs.hwndMain, SB_HORZ, &low, &maxima[0]);
                                  GetScrollRange(vs.hwndMain, SB_VERT, &low, &maxima[1]);
                                  view = {vs.scrollX, vs.scrollY};
                              },
                              closeMain()}),
              0);
    EXPECT_EQ(maxima[0], 0);
    EXPECT_EQ(maxima[1], 0);
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
}

// The line step is a 24th of the client height, at least one pixel.
TEST_F(ViewerScrolling, LineStepFollowsTheClientHeight) {
    bigPicture();
    // These cover the three cases of the step: 300 / 24 = 12, 40 / 24 = 1 with the fraction
    // dropped, and 20 / 24 = 0, raised to 1.
    const INT heights[] = {300, 40, 20};
    std::vector<INT> steps;
    EXPECT_EQ(runOn("BIG.SC8", {[&] {
                                    for (INT height : heights) {
                                        RECT window;
                                        GetWindowRect(vs.hwndMain, &window);
                                        // All that the window's height holds besides the client
                                        // area. Adding it to the wanted height gives the client
                                        // area exactly that height, which the check after the move
                                        // confirms.
                                        INT frame = (INT)(window.bottom - window.top - clientSize(vs.hwndMain).cy);
                                        MoveWindow(vs.hwndMain, window.left, window.top, 400, frame + height, TRUE);
                                        EXPECT_EQ(clientSize(vs.hwndMain).cy, height);
                                        // Back to the top first, so that the position after one
                                        // key press is the line step itself.
                                        SendMessage(vs.hwndMain, WM_VSCROLL, SB_TOP, 0);
                                        SendMessage(vs.hwndMain, WM_KEYDOWN, VK_DOWN, 0);
                                        steps.push_back(vs.scrollY);
                                    }
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(steps, (std::vector<INT>{12, 1, 1}));
}

}  // namespace
}  // namespace vt

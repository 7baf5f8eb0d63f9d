// Scroll bar controls: range and position through SB_CTL, and WM_HSCROLL
// with the Win16 packing from the mouse (arrows, page areas with repeat,
// the thumb) and the keyboard.
#include "harness.h"

using namespace ctltest;

namespace {

// Checks a horizontal scroll bar control's stored range and position, and the WM_HSCROLL messages
// it sends its dialog for clicks, a held arrow, a thumb drag and keys. Every test starts from the
// range 32 to 256 and position 64, set when the dialog is initialised. Input is made in one step
// and the notes it left are read in a later one. The mouse tests work out their points from the
// bar's client size, taking each arrow and the thumb to be as long as the bar is high.
class ScrollBar : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        init = [](HWND d) {
            // The range goes first, because a position is held to the range in force when it is
            // set.
            SetScrollRange(GetDlgItem(d, ID_BAR), SB_CTL, 32, 256, FALSE);
            SetScrollPos(GetDlgItem(d, ID_BAR), SB_CTL, 64, FALSE);
        };
    }
    HWND bar() const { return item(ID_BAR); }
    // Leaves out WM_COMMAND and the other notes, so the tests can count scroll messages exactly.
    std::vector<Note> scrolls() const { return notesOf({WM_HSCROLL}); }
    int height() const {
        RECT rc;
        GetClientRect(bar(), &rc);
        // A client rectangle starts at 0, 0, so its bottom is the height and its right edge the
        // width.
        return rc.bottom;
    }
    int width() const {
        RECT rc;
        GetClientRect(bar(), &rc);
        return rc.right;
    }
};

TEST_F(ScrollBar, RangeAndPosition) {
    run(kAllControls, {[&] {
            INT min = 0, max = 0;
            GetScrollRange(bar(), SB_CTL, &min, &max);
            EXPECT_EQ(min, 32);
            EXPECT_EQ(max, 256);
            EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 64);
            // The return value is the position before the call, 64, and not the one that results.
            EXPECT_EQ(SetScrollPos(bar(), SB_CTL, 300, TRUE), 64);
            EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 256);  // kept inside the range
            // Narrowing the range pulls the position along, from 256 down to the new maximum 7.
            SetScrollRange(bar(), SB_CTL, 0, 7, TRUE);
            EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 7);
            w16auto::key(VK_ESCAPE);
        }});
}

// Which part of the bar to click and the scroll code it must report.
struct ClickCase {
    const char* name;
    int part;  // 0 left arrow, 1 left page, 2 right page, 3 right arrow
    int code;
};

class ScrollBarClicks : public ScrollBar, public ::testing::WithParamInterface<ClickCase> {};

// A click reports its code with the bar in HIWORD(lParam) (only the thumb
// codes carry a position), then SB_ENDSCROLL; the bar does not move
// itself, the parent sets it.
TEST_P(ScrollBarClicks, ReportWithTheWin16Packing) {
    const ClickCase& c = GetParam();
    run(kAllControls, {
                          [&] {
                              clearNotes();
                              int h = height(), w = width();
                              // The arrows are hit in their middles. The page points lie 2 pixels
                              // inside the arrows, at the far ends of the track, which keeps them
                              // off the thumb when it stands at 64.
                              int x = c.part == 0 ? h / 2 : c.part == 3 ? w - h / 2 : c.part == 1 ? h + 2 : w - h - 2;
                              clickAt(bar(), x, h / 2);
                          },
                          [&] {
                              std::vector<Note> got = scrolls();
                              // Exactly two notes also means that a short click does not start to
                              // repeat.
                              ASSERT_EQ(got.size(), 2u);
                              EXPECT_EQ(got[0], hscroll(ID_BAR, c.code, 0));
                              EXPECT_EQ(got[1], hscroll(ID_BAR, SB_ENDSCROLL, 0));
                              EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 64);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

const ClickCase clickCases[] = {
    {"LeftArrow", 0, SB_LINELEFT},
    {"LeftPage", 1, SB_PAGELEFT},
    {"RightPage", 2, SB_PAGERIGHT},
    {"RightArrow", 3, SB_LINERIGHT},
};
INSTANTIATE_TEST_SUITE_P(Parts, ScrollBarClicks, ::testing::ValuesIn(clickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Holding an arrow down repeats its code until the button comes up.
TEST_F(ScrollBar, ArrowRepeatsWhileHeld) {
    // Kept in a variable of the test because it is queued from inside a step and uses the fixture
    // when it runs later.
    w16auto::Step checkRepeat = [&] {
        std::vector<Note> got = scrolls();
        // At least three repeats and the closing SB_ENDSCROLL.
        ASSERT_GE(got.size(), 4u);
        for (size_t i = 0; i + 1 < got.size(); i++) EXPECT_EQ(got[i].code, SB_LINERIGHT) << i;
        EXPECT_EQ(got.back().code, SB_ENDSCROLL);
        // Each note but the last moved the bar by one: five notes, for example, are four moves and
        // give 68. This holds for up to 192 repeats, after which the position would stay at 256,
        // so a much longer wait could break it.
        EXPECT_EQ(GetScrollPos(bar(), SB_CTL), 64 + (int)got.size() - 1);
        w16auto::key(VK_ESCAPE);
    };
    // Plays the part of a parent that moves the bar. SB_ENDSCROLL is let through unhandled, so it
    // does not add a move.
    handler = [](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_HSCROLL || wParam != SB_LINERIGHT) return false;
        // The high word of lParam carries the bar's own window.
        HWND b = HWND(HIWORD(lParam));
        SetScrollPos(b, SB_CTL, GetScrollPos(b, SB_CTL) + 1, TRUE);
        return true;
    };
    run(kAllControls, {
                          [&] {
                              clearNotes();
                              w16auto::mouseDown(bar(), width() - height() / 2, height() / 2);
                          },
                          [&] {
                              // Time passes with the button held (the steps after it wait their turn).
                              w16auto::wait(2000);
                              // The release and the check are queued in this order, so that the
                              // button stays down during the wait and the notes are read only
                              // after it comes up.
                              w16auto::addStep([&] { w16auto::mouseUp(bar(), width() - height() / 2, height() / 2); });
                              w16auto::addStep(checkRepeat);
                          },
                      });
}

// Dragging the thumb reports SB_THUMBTRACK positions as it goes and
// SB_THUMBPOSITION where it is let go.
TEST_F(ScrollBar, ThumbTracking) {
    run(kAllControls, {
                          [&] {
                              clearNotes();
                              int h = height(), w = width();
                              // The thumb can travel the width less two arrows and its own length,
                              // and stands at the share of that given by its position in the
                              // range. With a width of 150 and a height of 10 it starts at 10 +
                              // 120 * 32 / 224 = 27, and its middle is at 32.
                              int thumb = h + (w - 3 * h) * (64 - 32) / (256 - 32) + h / 2;
                              // The end point is the last pixel before the right arrow, beyond
                              // where the thumb's middle can reach, so the drag must end at the
                              // maximum, 256.
                              w16auto::drag(bar(), thumb, h / 2, w - h - 1, h / 2);
                          },
                          [&] {
                              std::vector<Note> got = scrolls();
                              ASSERT_GE(got.size(), 3u);
                              size_t n = got.size();
                              // The last two notes are the drop and the end of scrolling; all
                              // those before them must be tracking.
                              for (size_t i = 0; i + 2 < n; i++) EXPECT_EQ(got[i].code, SB_THUMBTRACK) << i;
                              EXPECT_EQ(got[n - 2], hscroll(ID_BAR, SB_THUMBPOSITION, 256));
                              EXPECT_EQ(got[n - 1].code, SB_ENDSCROLL);
                              // The drag only goes to the right, so a position may repeat but
                              // never fall.
                              for (size_t i = 1; i + 2 < n; i++) EXPECT_GE(got[i].value, got[i - 1].value);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// A key and the scroll code it must report.
struct KeyCase {
    int vk;
    int code;
};

TEST_F(ScrollBar, KeyboardWhenFocused) {
    static const KeyCase keys[] = {{VK_RIGHT, SB_LINERIGHT}, {VK_LEFT, SB_LINELEFT}, {VK_NEXT, SB_PAGERIGHT},
                                   {VK_PRIOR, SB_PAGELEFT},  {VK_HOME, SB_LEFT},     {VK_END, SB_RIGHT}};
    run(kAllControls, {
                          [&] {
                              SetFocus(bar());
                              clearNotes();
                              // The keys can all be sent in one step because nothing moves the bar
                              // in between and no report depends on its position.
                              for (const KeyCase& k : keys) w16auto::key(k.vk);
                          },
                          [&] {
                              std::vector<Note> want;
                              for (const KeyCase& k : keys) {
                                  // Each key press is a complete scroll of its own, so six keys
                                  // give twelve notes in key order. The position is 0 even for
                                  // Home and End, since only the thumb codes carry one.
                                  want.push_back(hscroll(ID_BAR, k.code, 0));
                                  want.push_back(hscroll(ID_BAR, SB_ENDSCROLL, 0));
                              }
                              EXPECT_EQ(scrolls(), want);
                              EXPECT_EQ(GetFocus(), bar());  // the arrows stayed with the bar
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

}  // namespace

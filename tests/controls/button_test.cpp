// Buttons: clicks and the space bar, auto check boxes and radio buttons,
// BM_ messages and owner-drawn buttons' WM_DRAWITEM.
#include "harness.h"

using namespace ctltest;

namespace {

using Buttons = ControlsTest;

// One row of the click table: control `id` is clicked `clicks` times, then the notes are compared
// with `notes` and the final state of each control in `checks` is read back.
struct ClickCase {
    const char* name;
    int id;
    int clicks;
    std::vector<Note> notes;
    std::vector<std::pair<int, int>> checks;  // control id, BM_GETCHECK afterwards
};

class ButtonClicks : public ControlsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClicks, ReportAndState) {
    const ClickCase& c = GetParam();
    // Radio button 1 starts out checked, so the row that clicks radio button 2 sees it lose its
    // check rather than finding it was never set.
    init = [](HWND d) { CheckRadioButton(d, ID_RADIO1, ID_RADIO2, ID_RADIO1); };
    std::vector<w16auto::Step> steps;
    // Drops what was noted before the first click. The lambdas hold `c` and `steps` data by
    // reference, which works because run finishes before this function returns.
    steps.push_back([&] { clearNotes(); });
    for (int i = 0; i < c.clicks; i++) steps.push_back([&] { clickCentre(item(c.id)); });
    steps.push_back([&] {
        // Both radio buttons are named beside the clicked control, so a report from the one that
        // only loses its check would show up too.
        expectNotes(c.notes, {c.id, ID_RADIO1, ID_RADIO2});
        for (auto [id, check] : c.checks) EXPECT_EQ((int)IsDlgButtonChecked(dialog, id), check) << id;
        // Esc ends the dialog, which lets run return; the last step of most tests here does the
        // same.
        w16auto::key(VK_ESCAPE);
    });
    run(kAllControls, steps);
}

// The check box goes 0, 1, 0 over two clicks, and the three-state box 0, 1, 2, 0 over three, with
// one BN_CLICKED for each click. The disabled button gets a click as well, but expects no note.
const ClickCase clickCases[] = {
    {"AutoCheckBox", ID_CHECK, 1, {command(ID_CHECK, BN_CLICKED)}, {{ID_CHECK, 1}}},
    {"AutoCheckBoxTwice", ID_CHECK, 2, {command(ID_CHECK, BN_CLICKED), command(ID_CHECK, BN_CLICKED)}, {{ID_CHECK, 0}}},
    {"AutoRadioUnchecksTheGroup", ID_RADIO2, 1, {command(ID_RADIO2, BN_CLICKED)}, {{ID_RADIO2, 1}, {ID_RADIO1, 0}}},
    {"ThreeStateCycles",
     ID_THREESTATE,
     3,
     {command(ID_THREESTATE, BN_CLICKED), command(ID_THREESTATE, BN_CLICKED), command(ID_THREESTATE, BN_CLICKED)},
     {{ID_THREESTATE, 0}}},
    {"DisabledButtonIsSilent", ID_DISABLED, 1, {}, {}},
    {"OwnerDrawnButton", ID_OWNERDRAW, 1, {command(ID_OWNERDRAW, BN_CLICKED)}, {}},
};
// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ButtonClicks, ::testing::ValuesIn(clickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The automatic state change comes before BN_CLICKED reaches the dialog.
TEST_F(Buttons, CheckChangesBeforeTheReport) {
    // -1 is no check state, so the test also fails when BN_CLICKED does not arrive at all.
    int checkedAtReport = -1;
    handler = [&](HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
        // In the 16-bit form of WM_COMMAND the control id is the whole of wParam, and the
        // notification code is the high word of lParam.
        if (message == WM_COMMAND && wParam == ID_CHECK && HIWORD(lParam) == BN_CLICKED)
            checkedAtReport = (int)IsDlgButtonChecked(d, ID_CHECK);
        return false;
    };
    run(kAllControls, {[&] { clickCentre(item(ID_CHECK)); }, [] { w16auto::key(VK_ESCAPE); }});
    EXPECT_EQ(checkedAtReport, 1);
}

TEST_F(Buttons, OkButtonEndsTheDialogWithItsId) {
    // There is no Esc step, since the click itself has to end the dialog; run returns the id it
    // ended with, and the notes can still be read afterwards.
    EXPECT_EQ(run(kAllControls, {[&] { clickCentre(item(IDOK)); }}), IDOK);
    expectNotes({command(IDOK, BN_CLICKED)}, {IDOK});
}

// Released outside the button, a press is taken back without a report.
TEST_F(Buttons, ReleaseOutsideTakesThePressBack) {
    run(kAllControls, {
                          [&] {
                              clearNotes();
                              // The pointer goes down at the centre and moves 200 pixels below it
                              // with the button held, which is well outside the check box.
                              POINT c = centreOf(item(ID_CHECK));
                              w16auto::mouseDown(item(ID_CHECK), c.x, c.y);
                              w16auto::mouseMove(item(ID_CHECK), c.x, c.y + 200);
                          },
                          [&] {
                              // 0x0004 is the pressed bit of BM_GETSTATE. Moving out has to clear
                              // it while the mouse button is still down.
                              EXPECT_EQ(SendMessage(item(ID_CHECK), BM_GETSTATE, 0, 0) & 0x0004, 0);
                              POINT c = centreOf(item(ID_CHECK));
                              // The release goes to the check box although the point lies outside
                              // it, because a pressed button has captured the mouse.
                              w16auto::mouseUp(item(ID_CHECK), c.x, c.y + 200);
                          },
                          [&] {
                              expectNotes({}, {ID_CHECK});
                              EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), 0u);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// The space bar presses the focused button and clicks it when it comes up.
TEST_F(Buttons, SpaceBarClicksOnRelease) {
    run(kAllControls, {
                          [&] {
                              // The focus is set before the notes are cleared, so what it causes
                              // is not counted: the checks below name no control ids and expect
                              // nothing else in the list.
                              SetFocus(item(ID_CHECK));
                              clearNotes();
                              w16auto::keyDown(VK_SPACE);
                          },
                          [&] {
                              // While the key is down the button is only pressed: the state bit is
                              // set and nothing is reported. The report and the new check state
                              // belong to the step after the release.
                              EXPECT_NE(SendMessage(item(ID_CHECK), BM_GETSTATE, 0, 0) & 0x0004, 0);
                              expectNotes({});
                              w16auto::keyUp(VK_SPACE);
                          },
                          [&] {
                              expectNotes({command(ID_CHECK, BN_CLICKED)});
                              EXPECT_EQ(IsDlgButtonChecked(dialog, ID_CHECK), 1u);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// A single step is enough, because SendMessage returns only after the control has handled the
// message, so each result can be read on the next line.
TEST_F(Buttons, StateMessages) {
    run(kAllControls, {[&] {
            HWND check = item(ID_CHECK), push = item(IDCANCEL);
            SendMessage(check, BM_SETCHECK, 1, 0);
            SendMessage(check, BM_SETSTATE, 1, 0);
            // 0x0007 covers the check state in the low two bits and the pressed bit above them: 1
            // + 4 = 5.
            EXPECT_EQ(SendMessage(check, BM_GETSTATE, 0, 0) & 0x0007, 0x0005);
            SendMessage(check, BM_SETSTATE, 0, 0);
            SendMessage(check, BM_SETCHECK, 7, 0);  // a two-state box holds 1 at most
            EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), 1);
            SendMessage(push, BM_SETCHECK, 1, 0);  // push buttons have no check
            EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
            SendMessage(item(ID_THREESTATE), BM_SETCHECK, 2, 0);
            EXPECT_EQ(IsDlgButtonChecked(dialog, ID_THREESTATE), 2u);
            // The call names the first and last button of the range; the chosen one is checked and
            // the rest are unchecked, hence both checks below.
            CheckRadioButton(dialog, ID_RADIO1, ID_RADIO2, ID_RADIO2);
            EXPECT_EQ(IsDlgButtonChecked(dialog, ID_RADIO1), 0u);
            EXPECT_EQ(IsDlgButtonChecked(dialog, ID_RADIO2), 1u);
            // The codes are compared whole rather than masked, so an extra flag in the answer
            // fails the test too.
            EXPECT_EQ(SendMessage(item(ID_RADIO1), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
            EXPECT_EQ(SendMessage(item(ID_OPTIONS), WM_GETDLGCODE, 0, 0), DLGC_STATIC);
            w16auto::key(VK_ESCAPE);
        }});
}

// ---- Owner-drawn buttons ------------------------------------------------------------------

class OwnerDrawn : public ControlsTest {
protected:
    // The handler is set after the base SetUp, so that cannot replace it. It answers true for
    // WM_DRAWITEM and draws nothing, since these tests look at the notes and not at pixels.
    void SetUp() override {
        ControlsTest::SetUp();
        handler = [](HWND, UINT message, WPARAM, LPARAM) { return message == WM_DRAWITEM; };
    }
    // Drawing and command notes stay together in one list, so a test can check that a click is
    // reported after the drawing for its release.
    std::vector<Note> drawn() const {
        std::vector<Note> out;
        for (const Note& n : notesOf({WM_DRAWITEM, WM_COMMAND}))
            if (n.id == ID_OWNERDRAW) out.push_back(n);
        return out;
    }
};

// Focus, press and release each tell the parent what changed, with the
// whole state; the click is reported after the release is drawn.
TEST_F(OwnerDrawn, FocusPressAndRelease) {
    run(kAllControls, {
                          [&] {
                              // Cleared before the focus moves, because the focus change is the
                              // first drawing the list below expects.
                              clearNotes();
                              SetFocus(item(ID_OWNERDRAW));
                          },
                          [&] {
                              POINT c = centreOf(item(ID_OWNERDRAW));
                              w16auto::mouseDown(item(ID_OWNERDRAW), c.x, c.y);
                          },
                          [&] {
                              POINT c = centreOf(item(ID_OWNERDRAW));
                              w16auto::mouseUp(item(ID_OWNERDRAW), c.x, c.y);
                          },
                          [&] {
                              std::vector<Note> got = drawn();
                              std::vector<Note> want = {
                                  drawItem(ID_OWNERDRAW, ODA_FOCUS, ODS_FOCUS),
                                  drawItem(ID_OWNERDRAW, ODA_SELECT, ODS_SELECTED | ODS_FOCUS),
                                  drawItem(ID_OWNERDRAW, ODA_SELECT, ODS_FOCUS),
                                  command(ID_OWNERDRAW, BN_CLICKED),
                              };
                              // Full repaints (ODA_DRAWENTIRE) may come between; the changes keep this order.
                              std::vector<Note> changes;
                              // `code` is a drawing action for WM_DRAWITEM but a notification code
                              // for WM_COMMAND, so commands are let through before it is compared
                              // with ODA_DRAWENTIRE.
                              for (const Note& n : got)
                                  if (n.message == WM_COMMAND || n.code != ODA_DRAWENTIRE) changes.push_back(n);
                              EXPECT_EQ(changes, want);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

TEST_F(OwnerDrawn, DoubleClickIsOneClickAndADoubleClick) {
    run(kAllControls, {
                          [&] {
                              clearNotes();
                              POINT c = centreOf(item(ID_OWNERDRAW));
                              w16auto::doubleClick(item(ID_OWNERDRAW), c.x, c.y);
                          },
                          [&] {
                              std::vector<Note> commands;
                              // The drawing for focus and presses is skipped; what counts is that
                              // the second press reports BN_DOUBLECLICKED and not a second
                              // BN_CLICKED.
                              for (const Note& n : drawn())
                                  if (n.message == WM_COMMAND) commands.push_back(n);
                              EXPECT_EQ(commands, (std::vector<Note>{command(ID_OWNERDRAW, BN_CLICKED),
                                                                     command(ID_OWNERDRAW, BN_DOUBLECLICKED)}));
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

TEST_F(OwnerDrawn, DisabledIsPaintedDisabled) {
    run(kAllControls, {
                          [&] {
                              EnableWindow(item(ID_OWNERDRAW), FALSE);
                              // Cleared after disabling, so the drawing checked next was asked for
                              // later. UpdateWindow has a pending repaint done at once.
                              clearNotes();
                              UpdateWindow(item(ID_OWNERDRAW));
                          },
                          [&] {
                              std::vector<Note> got = drawn();
                              // back() on an empty vector is undefined, so the list is checked
                              // first. Only the last drawing matters, as it shows the state the
                              // button is left in.
                              ASSERT_FALSE(got.empty());
                              EXPECT_EQ(got.back(), drawItem(ID_OWNERDRAW, ODA_DRAWENTIRE, ODS_DISABLED));
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

}  // namespace

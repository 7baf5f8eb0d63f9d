// The environment and version dialogs end to end: the colour count, the
// conversion mode choice and when it converts again, the versions and memory.
#include <cstdlib>
#include <regex>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;

namespace {

// Drives the viewer with menu letters, keys and clicks as a list of steps, and reads the outcome
// from the open dialog, the shared viewer state vs and the settings file. Dialogs are looked up by
// caption when a step needs them, so a lookup that finds nothing also proves that the dialog has
// closed. Input goes out in one step and its effect is read in a later one, so the order and the
// splitting of the steps matter. Texts wanted after the run are copied into captured locals while
// the dialog still exists.
const char* environmentCaption() {
    return SJ("動作環境の設定");
}
HWND environmentDialog() {
    return dialogWindow(environmentCaption());
}
void openEnvironmentDialog() {
    menu('O', 'E');
}
const char* versionCaption() {
    return SJ("Kelvaroのバージョン情報");
}
HWND versionDialog() {
    return dialogWindow(versionCaption());
}
void openVersionDialog() {
    menu('H', 'A');
}

// Asks the three mode buttons in turn and returns the ID of the first checked one. The result 0
// means that none is checked, so it fails a comparison with a real control ID.
int checkedMode(HWND dialog) {
    for (int id : {IDC_MODEAUTO, IDC_MODE16, IDC_MODE256}) {
        if (IsDlgButtonChecked(dialog, (INT)id)) return id;
    }
    return 0;
}

// The dialog's window rectangle is centred on the main window's client area.
void expectCentred(HWND dialog) {
    RECT d, client;
    GetWindowRect(dialog, &d);
    GetClientRect(vs.hwndMain, &client);
    POINT centre = {(INT)(client.right / 2), (INT)(client.bottom / 2)};
    // The client rectangle starts at 0,0, so half its right and bottom edges is its centre in
    // client coordinates. GetWindowRect reported the dialog in screen coordinates, so the point
    // must be converted before the two are compared.
    ClientToScreen(vs.hwndMain, &centre);
    // The halving drops the remainder: a dialog 301 pixels wide must start exactly 150 pixels left
    // of the centre, so a placement that rounds the other way fails by one pixel.
    EXPECT_EQ(d.left, centre.x - (d.right - d.left) / 2);
    EXPECT_EQ(d.top, centre.y - (d.bottom - d.top) / 2);
}

class Environment : public DialogTest {};

// What is checked on opening, what the user picks, how the dialog ends, and
// the setting and the effective mode afterwards (on this 24-bit display).
struct ModeCase {
    const char* name;
    const char* setting;  // ModeOfConversion in the settings file
    int checkedOnOpening;
    int clicked;  // 0: no click
    bool ok;
    // The stored choice, where 0 stands for automatic; convModeAfter is the mode that choice leads
    // to, 4 or 8 in these cases.
    int settingAfter;
    int convModeAfter;
    bool convertedAgain;
};
PRINT_CASE_BY_NAME(ModeCase)
class EnvironmentModes : public Environment, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(EnvironmentModes, ChoiceSettingAndConversion) {
    const ModeCase& c = GetParam();
    writeSettings(std::string("ModeOfConversion=") + c.setting + "\n");
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    HBITMAP before = 0;
    runAndClose(picture, {
                             [&] {
                                 // The handle is kept before the dialog opens, since a new
                                 // conversion is recognised later only by vs.hBitmap having
                                 // changed.
                                 before = vs.hBitmap;
                                 openEnvironmentDialog();
                             },
                             [&] {
                                 // A failed ASSERT leaves only this lambda, not the test body, so
                                 // the checks after the run are still reached.
                                 ASSERT_TRUE(environmentDialog());
                                 EXPECT_EQ(checkedMode(environmentDialog()), c.checkedOnOpening);
                                 if (c.clicked) clickControl(environmentDialog(), c.clicked);
                             },
                             [&] {
                                 if (c.clicked) {
                                     EXPECT_EQ(checkedMode(environmentDialog()), c.clicked);
                                 }
                                 // A click alone must change nothing: Enter accepts the choice,
                                 // Escape drops it, and the settings are compared only after that.
                                 w16auto::key(c.ok ? VK_RETURN : VK_ESCAPE);
                             },
                             [&] {
                                 EXPECT_EQ(vs.modeSetting, c.settingAfter);
                                 EXPECT_EQ(vs.convMode, c.convModeAfter);
                                 EXPECT_EQ(vs.hBitmap != before, c.convertedAgain);
                             },
                         });
    // The file is read after the main window has closed. In the cancelled case it must still say
    // 0, although the 16-colour button was checked when Escape came.
    EXPECT_EQ(settingValue("ModeOfConversion"), std::to_string(c.settingAfter));
}

// Automatic means mode 8 on this display. Choosing 16 colours therefore moves the mode from 8 to 4
// and needs a new bitmap, while choosing 256 colours changes the setting from 0 to 8 but leaves
// the mode at 8, so the bitmap handle must stay the same.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, EnvironmentModes,
    ::testing::Values(ModeCase{"ForcedKeptByOk", "8", IDC_MODE256, 0, true, 8, 8, false},
                      ModeCase{"SixteenThenCancel", "0", IDC_MODEAUTO, IDC_MODE16, false, 0, 8, false},
                      ModeCase{"SixteenConvertsAgain", "0", IDC_MODEAUTO, IDC_MODE16, true, 4, 4, true},
                      ModeCase{"AutomaticConvertsBack", "4", IDC_MODE16, IDC_MODEAUTO, true, 0, 8, true},
                      ModeCase{"SameEffectiveModeNoConversion", "0", IDC_MODEAUTO, IDC_MODE256, true, 8, 8, false}),
    caseName);

TEST_F(Environment, ColourCountAndCentredDialog) {
    if (W16DisplayBits() != 24) GTEST_SKIP() << "for the 24-bit display";
    runAndClose("", {
                        [] { openEnvironmentDialog(); },
                        [] {
                            ASSERT_TRUE(environmentDialog());
                            // 24 bits give 2^24 = 16777216 colours; the digits are followed
                            // directly by the CP932 suffix.
                            EXPECT_EQ(controlText(environmentDialog(), IDC_COLOURS),
                                      std::string("16777216") + SJ("色"));
                            expectCentred(environmentDialog());
                            w16auto::closeWindow(environmentDialog());  // the system menu's Close: Cancel
                        },
                        [] { EXPECT_FALSE(environmentDialog()); },
                    });
}

// Run with W16_DISPLAY_BITS=4 or 8 (see CMakeLists.txt): the count follows the
// display, and the automatic mode with it.
TEST_F(Environment, ColourCountFollowsTheDisplay) {
    const char* bits = std::getenv("W16_DISPLAY_BITS");
    if (!bits || std::string(bits) == "24") GTEST_SKIP() << "runs with W16_DISPLAY_BITS set to 4 or 8";
    std::string shown;
    int convMode = 0;
    runAndClose("", {
                        [] { openEnvironmentDialog(); },
                        [&] {
                            // Both values are taken before Escape, because the control disappears
                            // with the dialog.
                            shown = controlText(environmentDialog(), IDC_COLOURS);
                            convMode = vs.convMode;
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    // The skip above leaves 4 and 8 as the expected values, so whatever is not "8" is checked as 4
    // bits: 16 colours and mode 4.
    bool eight = std::string(bits) == "8";
    EXPECT_EQ(shown, std::string(eight ? "256" : "16") + SJ("色"));
    EXPECT_EQ(convMode, eight ? 8 : 4);
}

// A display of 32 bits shows the most a count can honestly say, 2^24
// colours, never a number wrapped past 32 bits.
TEST_F(Environment, DeepDisplayShowsTwentyFourBitsOfColours) {
    std::string shown;
    runAndClose("", {
                        [] {
                            // The override is set just before the dialog opens, so that its colour
                            // count is worked out from 32 bits. 2 to the power of 32 would wrap to
                            // 0 in a 32-bit number.
                            faults().displayBitsPixel = 32;
                            openEnvironmentDialog();
                        },
                        [&] {
                            // The override is cleared as soon as the dialog is up, so the rest of
                            // the run no longer sees a 32-bit display.
                            faults().displayBitsPixel = 0;
                            shown = controlText(environmentDialog(), IDC_COLOURS);
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    EXPECT_EQ(shown, std::string("16777216") + SJ("色"));
}

TEST_F(Environment, VersionDialogShowsVersionsAndMemory) {
    std::string library, memory, program;
    runAndClose("", {
                        [] { openVersionDialog(); },
                        [&] {
                            HWND d = versionDialog();
                            ASSERT_TRUE(d);
                            library = controlText(d, IDC_LIBRARYVERSION);
                            memory = controlText(d, IDC_MEMORY);
                            program = controlText(d, IDC_PROGRAMVERSION);
                            expectCentred(d);
                            w16auto::closeWindow(d);
                        },
                        [] { EXPECT_FALSE(versionDialog()); },
                    });
    EXPECT_EQ(library, "Ver.1.00");
    EXPECT_EQ(program, "Kelvaro  Ver.2.00  for Windows");
    // The amount of memory differs between machines and runs, so only its form is checked.
    // regex_match must cover the whole text, so an empty control or a minus sign fails.
    EXPECT_TRUE(std::regex_match(memory, std::regex("[0-9]+ KB"))) << memory;
}

}  // namespace

// The main window's menu: its texts, the items' states by picture, and the
// accelerators that follow them.
#include "harness.h"

#include <stdlib.h>

namespace vt {
namespace {

// Pairs a menu command with its text. The test looks items up by command, so the order of the
// table need not follow the menu.
struct MenuText {
    UINT command;
    const char* text;
};

const MenuText menuTexts[] = {
    {1050, SJ("MSXの画像ファイルを開く(&O)...\tCTRL+F12")},
    {1100, SJ("BMPファイルの保存(&S)...\tF12")},
    {1200, SJ("Kelvaroの終了(&X)\tGRPH+F4")},
    {2050, SJ("コピー(&C)\tCTRL+INS")},
    {3050, SJ("パレットの変更(&P)...")},
    {3100, SJ("ビットマップの大きさ(&S)...")},
    {3150, SJ("動作環境の設定(&E)...")},
    {4050, SJ("目次(&C)")},
    {4150, SJ("バージョン情報(&A)...")},
};

// Listed in the order of the menu bar, left to right, because the test compares them by position.
const char* const popupTexts[] = {SJ("ファイル(&F)"), SJ("編集(&E)"), SJ("オプション(&O)"), SJ("ヘルプ(&H)")};

// `flags` decides whether `item` is a position or a command. The buffer starts zeroed, so a lookup
// that copies nothing yields an empty string, and text beyond 255 bytes is cut off.
std::string menuString(HMENU menu, UINT item, UINT flags) {
    char text[256] = {};
    GetMenuString(menu, item, text, sizeof text, flags);
    return text;
}

class ViewerMenu : public ViewerTest {};

// The step only collects texts while the viewer runs, since the menu goes away with its window.
// The comparisons follow once the run has returned.
TEST_F(ViewerMenu, CarriesEveryTextAsWritten) {
    std::vector<std::string> popups, items;
    INT separators = 0;
    EXPECT_EQ(runViewer("", {[&] {
                                 HMENU bar = GetMenu(vs.hwndMain);
                                 for (INT p = 0; p < GetMenuItemCount(bar); p++) {
                                     popups.push_back(menuString(bar, p, MF_BYPOSITION));
                                 }
                                 for (const MenuText& item : menuTexts) {
                                     // A lookup by command on the bar also searches the popups
                                     // below it, so the popup that holds the item need not be
                                     // known.
                                     items.push_back(menuString(bar, item.command, MF_BYCOMMAND));
                                 }
                                 for (INT p = 0; p < GetMenuItemCount(bar); p++) {
                                     HMENU popup = GetSubMenu(bar, p);
                                     for (INT q = 0; q < GetMenuItemCount(popup); q++) {
                                         // The comparison turns the flag bit into 0 or 1, so each
                                         // separator adds exactly one.
                                         separators += (GetMenuState(popup, q, MF_BYPOSITION) & MF_SEPARATOR) != 0;
                                     }
                                 }
                             },
                             closeMain()}),
              0);
    // An assertion rather than an expectation: it ends the test here, before a longer list could
    // index past the four entries of popupTexts.
    ASSERT_EQ(popups.size(), 4u);
    for (size_t p = 0; p < popups.size(); p++) {
        EXPECT_EQ(popups[p], popupTexts[p]);
    }
    // One item was pushed per menuTexts entry and in that order, so the same index pairs them. A
    // mismatch prints the command number.
    for (size_t i = 0; i < items.size(); i++) {
        EXPECT_EQ(items[i], menuTexts[i].text) << menuTexts[i].command;
    }
    EXPECT_EQ(separators, 2);
}

struct StateCase {
    const char* name;
    const char* picture;  // null: none
    // Drags the mouse over the picture before the states are read; this is what separates the
    // Selection case from ScreenEight.
    bool dragSelection;
    bool save, copy, palette;  // enabled
};
PRINT_CASE_BY_NAME(StateCase)

const StateCase stateCases[] = {
    {"NoPicture", nullptr, false, false, false, false},  {"ScreenFive", "P.SC5", false, true, false, true},
    {"ScreenSix", "P.SC6", false, true, false, true},    {"ScreenSeven", "P.SC7", false, true, false, true},
    {"ScreenEight", "P.SC8", false, true, false, false}, {"ScreenTwelve", "P.SCC", false, true, false, false},
    {"Selection", "P.SC8", true, true, true, false},
};

class ViewerMenuStates : public ViewerTest, public ::testing::WithParamInterface<StateCase> {};

// Enabled is the absence of both flags, as MF_ENABLED is zero and has no bit to test. Either flag
// alone counts as disabled.
bool enabled(HMENU menu, UINT command) {
    return !(GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

TEST_P(ViewerMenuStates, FollowThePicture) {
    const StateCase& c = GetParam();
    if (c.picture) {
        writeFile(path(c.picture), bsave(patternBody(0x7000)));
    }
    // `contents` starts as the opposite of what is expected, so the test fails if the reading step
    // never runs.
    bool save = false, copy = false, palette = false, contents = true;
    std::vector<w16auto::Step> steps;
    // The drag is a step of its own ahead of the reading step, so the selection is made before the
    // menu states are refreshed.
    if (c.dragSelection) {
        steps.push_back([] { w16auto::drag(vs.hwndMain, 10, 10, 100, 50); });
    }
    steps.push_back([&] {
        HMENU bar = GetMenu(vs.hwndMain);
        for (INT p = 0; p < GetMenuItemCount(bar); p++) {
            // Nobody opens the menus here, so the message that precedes a popup's display is sent
            // by hand. The low word is the popup's position, and the zero high word says it is not
            // the system menu. SendMessage returns after the message is handled, so the states
            // read below are fresh.
            SendMessage(vs.hwndMain, WM_INITMENUPOPUP, GetSubMenu(bar, p).value(), MAKELPARAM(p, 0));
        }
        save = enabled(bar, 1100);
        copy = enabled(bar, 2050);
        palette = enabled(bar, 3050);
        contents = enabled(bar, 4050);
    });
    steps.push_back(closeMain());
    // Only one branch is evaluated, so the steps are moved once.
    EXPECT_EQ(c.picture ? runOn(c.picture, std::move(steps)) : runViewer("", std::move(steps)), 0);
    EXPECT_EQ(save, c.save);
    EXPECT_EQ(copy, c.copy);
    EXPECT_EQ(palette, c.palette);
    EXPECT_FALSE(contents);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ViewerMenuStates, ::testing::ValuesIn(stateCases), caseName);

struct AcceleratorCase {
    const char* name;
    bool picture;
    int key;
    unsigned mods;
    bool opensSomething;  // a dialog or message box comes up
};
PRINT_CASE_BY_NAME(AcceleratorCase)

const AcceleratorCase acceleratorCases[] = {
    {"SaveWithoutPicture", false, VK_F12, 0, false},
    {"CopyWithoutSelection", true, VK_INSERT, kCtrl, false},
    {"SaveWithPicture", true, VK_F12, 0, true},
    {"OpenAlways", false, VK_F12, kCtrl, true},
};

class ViewerAccelerators : public ViewerTest, public ::testing::WithParamInterface<AcceleratorCase> {};

// A grayed item's accelerator does nothing; an enabled one reaches its
// command, which brings up its dialog (closed again with Escape).
TEST_P(ViewerAccelerators, FollowTheMenuStates) {
    const AcceleratorCase& c = GetParam();
    // Written in every case, but opened only when the case asks for a picture.
    writeFile(path("P.SC8"), bsave(patternBody(0x7000)));
    bool opened = false;
    auto steps = std::vector<w16auto::Step>{[&] { w16auto::key(c.key, c.mods); },
                                            [&] {
                                                // An active window other than the main one is taken
                                                // as the dialog or message box. Escape is sent only
                                                // then, so a case that opens nothing leaves the main
                                                // window alone.
                                                opened = w16auto::activeWindow() != vs.hwndMain;
                                                if (opened) {
                                                    w16auto::key(VK_ESCAPE);
                                                }
                                            },
                                            closeMain()};
    if (c.opensSomething) {
        // The order becomes key, check, empty step, close, which leaves a step between the Escape
        // and the closing of the main window.
        steps.insert(steps.begin() + 2, [] {});
    }
    EXPECT_EQ(c.picture ? runOn("P.SC8", std::move(steps)) : runViewer("", std::move(steps)), 0);
    EXPECT_EQ(opened, c.opensSomething);
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewerAccelerators, ::testing::ValuesIn(acceleratorCases), caseName);

// No closing step follows, so the key alone has to end the run.
TEST_F(ViewerMenu, AltF4Quits) {
    EXPECT_EQ(runViewer("", {[] { w16auto::key(VK_F4, kAlt); }}), 0);
    EXPECT_TRUE(settingsExist());
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

// The parameter is the distance in pixels that the dialog is moved down.
class ViewerCentreDialog : public ViewerTest, public ::testing::WithParamInterface<INT> {};

// The dialog's window rectangle is centred on the main window's client
// area, then moved down by the offset.
TEST_P(ViewerCentreDialog, CentresOnTheClientArea) {
    const INT offset = GetParam();
    POINT centre = {}, expected = {};
    EXPECT_EQ(runViewer("", {[&] {
                                 // The odd size has a true middle pixel, 100 across and 50 down
                                 // from the corner, so halving loses nothing.
                                 HWND dialog = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 201, 101, vs.hwndMain, NULL,
                                                            vs.hInstance, nullptr);
                                 centreDialog(dialog, offset);
                                 RECT rect;
                                 GetWindowRect(dialog, &rect);
                                 // Subtracting the offset recovers the centre before the move.
                                 // With a centre at y 212 and offset 30, the top is 212 - 50 + 30
                                 // = 192, and 192 + 50 - 30 gives 212 again.
                                 centre = {(INT)(rect.left + 100), (INT)(rect.top + 50 - offset)};
                                 SIZE client = clientSize(vs.hwndMain);
                                 expected = {(INT)(client.cx / 2), (INT)(client.cy / 2)};
                                 // GetWindowRect reports screen coordinates, so the client area's
                                 // middle must be converted before the two can be compared.
                                 ClientToScreen(vs.hwndMain, &expected);
                                 DestroyWindow(dialog);
                             },
                             closeMain()}),
              0);
    EXPECT_EQ(centre.x, expected.x);
    EXPECT_EQ(centre.y, expected.y);
}

INSTANTIATE_TEST_SUITE_P(Offsets, ViewerCentreDialog, ::testing::Values(0, 30));

struct ModeCase {
    const char* name;
    int displayBits;
    // 0 is automatic; 4 and 8 force that conversion mode.
    INT setting;
    INT convMode;
};
PRINT_CASE_BY_NAME(ModeCase)

class ViewerConversionMode : public ViewerTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    void SetUp() override {
        // Set before the base set-up and the first query of the depth, because the depth stays
        // fixed once chosen.
        setenv("W16_DISPLAY_BITS", std::to_string(GetParam().displayBits).c_str(), 1);
        ViewerTest::SetUp();
        // When cases share a process, the first fixes the depth: after a 24-bit case, the 8-bit
        // and 4-bit ones are skipped. TearDown still runs after a skip, so the variable is cleared
        // either way.
        if (W16DisplayBits() != GetParam().displayBits) {
            GTEST_SKIP() << "the display depth is chosen once per process";  // ctest runs each alone
        }
    }
    void TearDown() override {
        ViewerTest::TearDown();
        unsetenv("W16_DISPLAY_BITS");
    }
};

// Automatic follows the display's colour count; a forced mode decides alone.
TEST_P(ViewerConversionMode, FollowsTheDisplayUnlessForced) {
    const ModeCase& c = GetParam();
    // The settings have to be on disk before the viewer starts.
    writeSettings(settingsFor(512, 424, c.setting));
    // No case expects 0, so a step that never runs cannot pass.
    INT convMode = 0;
    EXPECT_EQ(runViewer("", {[&] { convMode = vs.convMode; }, closeMain()}), 0);
    EXPECT_EQ(convMode, c.convMode);
}

// Automatic gives 8 on the 24-bit and 8-bit displays and 4 on the 4-bit one. The forced cases
// include settings that differ from the automatic result, such as 4 at 24 bits.
INSTANTIATE_TEST_SUITE_P(Displays, ViewerConversionMode,
                         ::testing::Values(ModeCase{"TrueColourAutomatic", 24, 0, 8},
                                           ModeCase{"TrueColourForcedSixteen", 24, 4, 4},
                                           ModeCase{"TrueColourForcedTwoHundredFiftySix", 24, 8, 8},
                                           ModeCase{"PaletteDeviceAutomatic", 8, 0, 8},
                                           ModeCase{"PaletteDeviceForcedSixteen", 8, 4, 4},
                                           ModeCase{"SixteenColourDisplayAutomatic", 4, 0, 4},
                                           ModeCase{"SixteenColourDisplayForcedTwoHundredFiftySix", 4, 8, 8}),
                         caseName);

}  // namespace
}  // namespace vt

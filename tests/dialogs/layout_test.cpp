// The dialogs' layout: each as it opens against the committed PNGs in
// golden/ (for review: re-record with KELVARO_RECORD_GOLDEN=1 and look
// at them), where each stands, and the tab order.
#include <filesystem>
#include <functional>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

// The working directory's name differs from run to run, so the line that
// shows it is left out of the comparison.
class Snapshot : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        fs::create_directories(work + "/MSX");
        fs::create_directories(work + "/SAVED");
        writeScreen5(work + "/CASTLE.SC5");
        writeScreen5(work + "/FOREST.SC5");
        writeScreen5(work + "/TOWN.SR5");
        writeFile(work + "/CASTLE.BMP", {'B', 'M'});
        writeScreen5(work + "/COLOURS.SC5", {100, 7, 56, 448, 63, 511, 73, 146, 219, 292, 365, 438, 1, 8, 64, 100});
    }
    // Opens a dialog by menu and snapshots it as it opens.
    void snapshot(const std::string& picture, std::function<void()> open, const char* caption, const std::string& name,
                  std::vector<int> varying = {}) {
        runAndClose(picture.empty() ? "" : work + "/" + picture, {
                                                                     open,
                                                                     [&] {
                                                                         HWND dialog = dialogWindow(caption);
                                                                         ASSERT_TRUE(dialog) << name;
                                                                         expectSnapshot(dialog, name, varying);
                                                                         w16auto::key(VK_ESCAPE);
                                                                     },
                                                                 });
    }
};

TEST_F(Snapshot, OpenDialog) {
    snapshot("", [] { w16auto::key(VK_F12, kCtrl); }, SJ("MSXの画像ファイルを開く"), "open", {IDC_CURRENTDIR});
}

TEST_F(Snapshot, SaveDialog) {
    snapshot("CASTLE.SC5", [] { w16auto::key(VK_F12); }, SJ("BMPファイルの保存"), "save", {IDC_CURRENTDIR});
}

TEST_F(Snapshot, SizeDialog) {
    snapshot(
        "", [] { menu('O', 'S'); }, SJ("ビットマップの大きさ"), "size");
}

TEST_F(Snapshot, PaletteDialog) {
    snapshot(
        "COLOURS.SC5", [] { menu('O', 'P'); }, SJ("パレットの変更"), "palette");
}

TEST_F(Snapshot, PaletteDialogSixteenColours) {
    writeSettings("ModeOfConversion=4\n");
    snapshot(
        "COLOURS.SC5", [] { menu('O', 'P'); }, SJ("パレットの変更"), "palette-16");
}

TEST_F(Snapshot, EnvironmentDialog) {
    snapshot(
        "", [] { menu('O', 'E'); }, SJ("動作環境の設定"), "environment");
}

TEST_F(Snapshot, VersionDialog) {
    snapshot("", [] { menu('H', 'A'); }, SJ("Kelvaroのバージョン情報"), "version", {IDC_MEMORY});
}

}  // namespace

namespace {

// The open, save, size and palette dialogs stand where their templates put
// them: x and y dialog units (2 pixels each) from the main window's client
// area; the environment and version dialogs are centred (their own tests).
struct PlaceCase {
    const char* name;
    std::function<void()> open;
    const char* caption;
    int x, y;
};
PRINT_CASE_BY_NAME(PlaceCase)
class DialogPlace : public DialogTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(DialogPlace, StandsWhereTheTemplateSays) {
    const PlaceCase& c = GetParam();
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    RECT placed = {};
    POINT origin = {0, 0};
    runAndClose(picture, {
                             c.open,
                             [&] {
                                 HWND dialog = dialogWindow(c.caption);
                                 ASSERT_TRUE(dialog);
                                 GetWindowRect(dialog, &placed);
                                 ClientToScreen(vs.hwndMain, &origin);
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
    EXPECT_EQ(placed.left - origin.x, 2 * c.x);
    EXPECT_EQ(placed.top - origin.y, 2 * c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPlace,
    ::testing::Values(PlaceCase{"Open", [] { w16auto::key(VK_F12, kCtrl); }, SJ("MSXの画像ファイルを開く"), 75, 10},
                      PlaceCase{"Save", [] { w16auto::key(VK_F12); }, SJ("BMPファイルの保存"), 60, 20},
                      PlaceCase{"Size", [] { menu('O', 'S'); }, SJ("ビットマップの大きさ"), 100, 19},
                      PlaceCase{"Palette", [] { menu('O', 'P'); }, SJ("パレットの変更"), 60, 14}),
    caseName);

}  // namespace

namespace {

// Tab walks the tab stops in template order and comes back round.
struct TabCase {
    const char* name;
    std::function<void()> open;
    const char* caption;
    std::vector<int> order;  // from the control that has the focus on opening
};
PRINT_CASE_BY_NAME(TabCase)
class DialogTabOrder : public DialogTest, public ::testing::WithParamInterface<TabCase> {};

// The control holding the focus, a combo box for its edit field.
int focusedId(HWND dialog) {
    HWND focus = GetFocus();
    while (focus && GetParent(focus) != dialog) focus = GetParent(focus);
    return focus ? GetDlgCtrlID(focus) : 0;
}

TEST_P(DialogTabOrder, FollowsTheTemplate) {
    const TabCase& c = GetParam();
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    std::vector<int> seen;
    std::vector<w16auto::Step> steps = {c.open};
    for (size_t i = 0; i <= c.order.size(); i++) {
        steps.push_back([&] {
            seen.push_back(focusedId(dialogWindow(c.caption)));
            w16auto::key(VK_TAB);
        });
    }
    steps.push_back([] { w16auto::key(VK_ESCAPE); });
    runAndClose(picture, steps);
    std::vector<int> expected = c.order;
    expected.push_back(c.order.front());
    EXPECT_EQ(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogTabOrder,
    ::testing::Values(TabCase{"Open",
                              [] { w16auto::key(VK_F12, kCtrl); },
                              SJ("MSXの画像ファイルを開く"),
                              {IDC_FILENAME, IDC_FILETYPE, IDC_DIRLIST, IDOK, IDCANCEL}},
                      TabCase{"Save",
                              [] { w16auto::key(VK_F12); },
                              SJ("BMPファイルの保存"),
                              {IDC_FILENAME, IDC_DIRLIST, IDOK, IDCANCEL}},
                      TabCase{"Size",
                              [] { menu('O', 'S'); },
                              SJ("ビットマップの大きさ"),
                              {IDC_WIDTH, IDC_HEIGHT, IDOK, IDCANCEL, IDC_STANDARD, IDC_HALF, IDC_DOUBLE}},
                      TabCase{"Palette",
                              [] { menu('O', 'P'); },
                              SJ("パレットの変更"),
                              {IDC_RED, IDC_GREEN, IDC_BLUE, IDC_SWATCH0, IDOK, IDCANCEL, IDC_STANDARD}},
                      TabCase{"Environment", [] { menu('O', 'E'); }, SJ("動作環境の設定"), {IDOK, IDCANCEL}}),
    caseName);

}  // namespace

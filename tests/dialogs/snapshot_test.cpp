// Each dialog as it opens, against the committed PNGs in snapshots/ (for
// review: re-record with KELVARO_RECORD_SNAPSHOTS=1 and look at them).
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
class Snapshot : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        fs::create_directories(work + "/MSX");
        fs::create_directories(work + "/SAVED");
        writeScreen5(work + "/CASTLE.SC5");
        writeScreen5(work + "/FOREST.SC5");
        writeScreen5(work + "/TOWN.SR5");
        writeFile(work + "/CASTLE.BMP", {'B', 'M'});
        writeScreen5(work + "/COLOURS.SC5", {100, 7, 56, 448, 63, 511, 73, 146, 219, 292, 365, 438, 1, 8, 64, 100});
    }
    // Opens a dialog by menu and snapshots it as it opens.
    void snapshot(const std::string& picture, std::function<void()> open, const char* caption,
                  const std::string& name, std::vector<int> varying = {}) {
        runViewer(picture.empty() ? "" : work + "/" + picture, {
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
    snapshot("", [] { menu('O', 'S'); }, SJ("ビットマップの大きさ"), "size");
}

TEST_F(Snapshot, PaletteDialog) {
    snapshot("COLOURS.SC5", [] { menu('O', 'P'); }, SJ("パレットの変更"), "palette");
}

TEST_F(Snapshot, PaletteDialogSixteenColours) {
    writeSettings("ModeOfConversion=4\n");
    snapshot("COLOURS.SC5", [] { menu('O', 'P'); }, SJ("パレットの変更"), "palette-16");
}

TEST_F(Snapshot, EnvironmentDialog) {
    snapshot("", [] { menu('O', 'E'); }, SJ("動作環境の設定"), "environment");
}

TEST_F(Snapshot, VersionDialog) {
    snapshot("", [] { menu('H', 'A'); }, SJ("Kelvaroのバージョン情報"), "version", {IDC_MEMORY});
}

}  // namespace

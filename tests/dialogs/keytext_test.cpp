// Keys that choose a menu command or a mnemonic type nothing into the
// dialog they open or move to, although the host sends their text too.
#include <filesystem>
#include <functional>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

// A letter key as a keyboard types it: the press, then its text.
void typeKey(char upper, unsigned mods = 0) {
    const char text[2] = {(char)(upper - 'A' + 'a'), 0};
    w16auto::press(upper, text, mods);
}

// Alt+popup letter, then the item letter, Alt held down as a user does.
void menuByKeys(char popup, char item) {
    w16auto::keyDown(VK_MENU);
    typeKey(popup, kAlt);
    w16auto::keyUp(VK_MENU);
    typeKey(item);
}

struct KeyTextCase {
    const char* name;
    std::function<void()> open;    // opens the dialog
    std::function<void()> inside;  // then, in the dialog
    const char* caption;
    int field;
    const char* expected;  // the field's text afterwards
};
PRINT_CASE_BY_NAME(KeyTextCase)

void nothing() {}
void saveByAccelerator() {
    w16auto::key(VK_F12);
}

class KeyText : public DialogTest, public ::testing::WithParamInterface<KeyTextCase> {};

TEST_P(KeyText, LeavesTheFieldAsTheDialogSetIt) {
    const KeyTextCase& c = GetParam();
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    runAndClose(picture, {
                             [&] { c.open(); },
                             [&] {
                                 ASSERT_TRUE(dialogWindow(c.caption));
                                 c.inside();
                             },
                             [&] {
                                 HWND d = dialogWindow(c.caption);
                                 ASSERT_TRUE(d);
                                 EXPECT_EQ(controlText(d, c.field), c.expected);
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, KeyText,
    ::testing::Values(KeyTextCase{"SaveFromTheMenu", [] { menuByKeys('F', 'S'); }, nothing, SJ("BMPファイルの保存"),
                                  IDC_FILENAME, "PIC.BMP"},
                      KeyTextCase{"OpenFromTheMenu", [] { menuByKeys('F', 'O'); }, nothing,
                                  SJ("MSXの画像ファイルを開く"), IDC_FILENAME, "*.SC?"},
                      KeyTextCase{"SizeFromTheMenu", [] { menuByKeys('O', 'S'); }, nothing, SJ("ビットマップの大きさ"),
                                  IDC_WIDTH, "512"},
                      // The label's mnemonic moves to the name field and selects it all.
                      KeyTextCase{"NameMnemonic", saveByAccelerator, [] { typeKey('N', kAlt); },
                                  SJ("BMPファイルの保存"), IDC_FILENAME, "PIC.BMP"},
                      KeyTextCase{"HeightMnemonic", [] { menuByKeys('O', 'S'); }, [] { typeKey('H', kAlt); },
                                  SJ("ビットマップの大きさ"), IDC_HEIGHT, "424"},
                      // Text typed without a key taking it still arrives.
                      KeyTextCase{"TypedNameStays", saveByAccelerator, [] { retype("ab"); }, SJ("BMPファイルの保存"),
                                  IDC_FILENAME, "ab"}),
    [](const ::testing::TestParamInfo<KeyTextCase>& info) { return std::string(info.param.name); });

// The whole road: Alt+F, S and Enter save under the proposed name.
TEST_F(DialogTest, SaveFromTheMenuWritesTheProposedName) {
    std::string picture = work + "/PIC.SC5";
    writeScreen5(picture);
    runAndClose(picture, {
                             [] { menuByKeys('F', 'S'); },
                             [] {
                                 ASSERT_TRUE(dialogWindow(SJ("BMPファイルの保存")));
                                 w16auto::key(VK_RETURN);
                             },
                         });
    EXPECT_TRUE(fs::exists(work + "/PIC.BMP"));
    EXPECT_FALSE(fs::exists(work + "/s.BMP") || fs::exists(work + "/S.BMP"));
}

}  // namespace

// Start-up, settings and the end of the program: what KELVARO.INI gives,
// how it is limited, and what is written back.
#include "harness.h"

namespace vt {
namespace {

// The text of a settings file and the values the program must use after limiting them. Widths go
// down to a multiple of 8 and stay within 256 to 2,048; heights stay within 212 to 1,280.
// Conversion modes other than 4 and 8 become 0, and so do file types outside 0 to 3.
struct SettingsCase {
    const char* name;
    const char* file;  // null: no KELVARO.INI at all
    // Unsigned, which decides the odd cases in the table: of 66,048 only the low 16 bits remain,
    // 0x200 or 512, while -8 becomes 65,528 and is cut to 2,048 rather than raised to 256.
    UINT width, height;
    INT modeSetting, searchType;
};
PRINT_CASE_BY_NAME(SettingsCase)

const SettingsCase settingsCases[] = {
    {"NoFile", nullptr, 512, 424, 0, 0},
    {"Width1000", "[KELVARO]\nWidthOfDIB=1000pixels\n", 1000, 424, 0, 0},
    {"Width1001", "[KELVARO]\nWidthOfDIB=1001pixels\n", 1000, 424, 0, 0},
    {"Width100", "[KELVARO]\nWidthOfDIB=100pixels\n", 256, 424, 0, 0},
    {"Width255", "[KELVARO]\nWidthOfDIB=255\n", 256, 424, 0, 0},
    {"Width2050", "[KELVARO]\nWidthOfDIB=2050pixels\n", 2048, 424, 0, 0},
    {"Width5000", "[KELVARO]\nWidthOfDIB=5000pixels\n", 2048, 424, 0, 0},
    {"Width65528", "[KELVARO]\nWidthOfDIB=65528pixels\n", 2048, 424, 0, 0},  // unsigned comparison
    // Integers are cut to 16 bits: 66,048 is 0x10200, -8 is 0xFFF8.
    {"WidthBeyondSixteenBits", "[KELVARO]\nWidthOfDIB=66048pixels\n", 512, 424, 0, 0},
    {"WidthNegative", "[KELVARO]\nWidthOfDIB=-8pixels\n", 2048, 424, 0, 0},
    {"Height213", "[KELVARO]\nHeightOfDIB=213pixels\n", 512, 212, 0, 0},
    {"Height211", "[KELVARO]\nHeightOfDIB=211pixels\n", 512, 212, 0, 0},
    {"Height1281", "[KELVARO]\nHeightOfDIB=1281pixels\n", 512, 1280, 0, 0},
    {"Height0", "[KELVARO]\nHeightOfDIB=0pixels\n", 512, 212, 0, 0},
    {"Mode5", "[KELVARO]\nModeOfConversion=5\n", 512, 424, 0, 0},
    {"Mode8", "[KELVARO]\nModeOfConversion=8\n", 512, 424, 8, 0},
    {"Mode4", "[KELVARO]\nModeOfConversion=4\n", 512, 424, 4, 0},
    {"SearchType3", "[KELVARO]\nSearchTypeOfFile=3,anything\n", 512, 424, 0, 3},
    {"SearchType4", "[KELVARO]\nSearchTypeOfFile=4\n", 512, 424, 0, 0},
    {"SearchTypeNegative", "[KELVARO]\nSearchTypeOfFile=-1\n", 512, 424, 0, 0},
    // Text without leading digits reads as 0 and is then limited.
    {"NoDigits", "[KELVARO]\nWidthOfDIB=wide\nHeightOfDIB=tall\nModeOfConversion=x\nSearchTypeOfFile=,2\n", 256, 212, 0,
     0},
    {"OtherSection", "[OTHER]\nWidthOfDIB=1024pixels\n", 512, 424, 0, 0},
    {"Garbage", "\x01\x02garbage\xff\n=\n", 512, 424, 0, 0},
};

class ViewerSettings : public ViewerTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(ViewerSettings, ReadAndLimitedAtStartUp) {
    const SettingsCase& c = GetParam();
    // The case without a file must not even create an empty one.
    if (c.file) {
        writeSettingsFile(c.file);
    }
    UINT width = 0, height = 0;
    // Neither value can come out of the limits as -1, so a step that never ran is noticed.
    INT modeSetting = -1, searchType = -1;
    INT exitCode = runViewer("", {[&] {
                                      // Read while the program runs, so the test sees the limited
                                      // values in use and not what is later written to the file.
                                      width = vs.dibWidth;
                                      height = vs.dibHeight;
                                      modeSetting = vs.modeSetting;
                                      searchType = vs.searchType;
                                  },
                                  closeMain()});
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(modeSetting, c.modeSetting);
    EXPECT_EQ(searchType, c.searchType);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerSettings, ::testing::ValuesIn(settingsCases), caseName);

class ViewerStartUp : public ViewerTest {};

// With no file at the start, the end of the program creates the section with all four keys, each
// holding its default.
TEST_F(ViewerStartUp, WritesEveryKeyAtANormalEnd) {
    EXPECT_EQ(runViewer("", {closeMain()}), 0);
    EXPECT_EQ(settingsText(),
              "[KELVARO]\n"
              "WidthOfDIB=512pixels\n"
              "HeightOfDIB=424pixels\n"
              "ModeOfConversion=0\n"
              "SearchTypeOfFile=0,BLOAD/BSAVE形式 (*.sc?)\n");
}

// Existing keys keep their places and other keys stay; values are written
// as limited, the file type with the description of its entry.
TEST_F(ViewerStartUp, RewritesLimitedValuesInPlace) {
    // The file lacks HeightOfDIB, so that key is added after the existing ones. Width 1001 comes
    // back as 1000 and mode 5 as 0, and the old text after the file type gives way to the
    // description of entry 3.
    writeSettingsFile(
        "[KELVARO]\r\nHomeDirectory=C:\\MSX\r\nSearchTypeOfFile=3,old text\r\n"
        "WidthOfDIB=1001pixels\r\nModeOfConversion=5\r\n");
    EXPECT_EQ(runViewer("", {closeMain()}), 0);
    EXPECT_EQ(settingsText(),
              "[KELVARO]\n"
              "HomeDirectory=C:\\MSX\n"
              "SearchTypeOfFile=3,すべてのファイル (*.*)\n"
              "WidthOfDIB=1000pixels\n"
              "ModeOfConversion=0\n"
              "HeightOfDIB=424pixels\n");
}

// The size from the settings applies to the client area even before any picture is loaded; title
// bar, menu and borders come on top of it.
TEST_F(ViewerStartUp, FreshWindowIsUntitledWithTheDibsClientArea) {
    writeSettings(settingsFor(640, 400, 0));
    std::string title;
    SIZE client = {};
    EXPECT_EQ(runViewer("", {[&] {
                                 title = mainTitle();
                                 client = clientSize(vs.hwndMain);
                             },
                             closeMain()}),
              0);
    EXPECT_EQ(title, std::string(SJ("Kelvaro - (無題)")));
    EXPECT_EQ(client.cx, 640);
    EXPECT_EQ(client.cy, 400);
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

// A class that cannot be registered ends the program at once: string 1 in a
// box without owner or caption of its own, exit code -1, no settings.
TEST_F(ViewerStartUp, UnregisteredClassEndsWithMinusOne) {
    // Taking the class name first makes the program's own registration fail. It must be taken
    // under the same instance, because window classes of different modules may share a name.
    WNDCLASS taken = {};
    taken.lpfnWndProc = DefWindowProc;
    taken.hInstance = instance_;
    taken.lpszClassName = "KELVARO";
    ASSERT_TRUE(RegisterClass(&taken));
    // Arranged beforehand, because no step is there to answer the box and the program would wait
    // for it.
    w16auto::autoAnswerMessageBoxes(IDOK);
    EXPECT_EQ(runViewer("", {}), -1);
    // The reference below is valid only if a box was recorded, so the test stops here otherwise.
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    const w16auto::MessageBoxRecord& box = w16auto::messageBoxes()[0];
    EXPECT_EQ(box.text, std::string(SJ("ウィンドウクラスの登録に失敗しました。")));
    EXPECT_FALSE(box.owner);
    EXPECT_EQ(box.type, (unsigned)(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_FALSE(settingsExist());
}

TEST_F(ViewerStartUp, EndsWithNothingLeftAlive) {
    writeFile(path("PIC.SC5"), bsave(patternBody(0x8000)));
    // Counted before the program runs, because the session holds device contexts of its own; the
    // program must bring the count back to this number, not to 0.
    const int platformDcs = W16GdiLiveObjects(W16_OBJ_DC);  // the session's own
    EXPECT_EQ(runOn("PIC.SC5", {closeMain()}), 0);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), 0);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PALETTE), 0);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_DC), platformDcs);
    WNDCLASS unused;
    // The window class must be gone as well, or a second run in the same session could not
    // register it.
    EXPECT_FALSE(GetClassInfo(instance_, "KELVARO", &unused));
}

}  // namespace
}  // namespace vt

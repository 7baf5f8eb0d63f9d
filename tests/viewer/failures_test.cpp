// What the user sees when memory runs out: at window creation (no window,
// exit code 2) and in a conversion run (no picture left, nothing leaked).
#include "harness.h"

namespace vt {
namespace {

class ViewerOutOfMemory : public ViewerTest, public ::testing::WithParamInterface<DWORD> {};

// Without the VramImage or the brush block the window closes at once and
// start-up reports the missing window; the settings are not written.
TEST_P(ViewerOutOfMemory, AtWindowCreationEndsWithTwo) {
    faults().globalAllocOfSize = GetParam();
    w16auto::autoAnswerMessageBoxes(IDOK);
    EXPECT_EQ(runViewer("", {}), 2);
    const std::vector<w16auto::MessageBoxRecord>& boxes = w16auto::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, std::string(SJ("メモリ不足のため、動作できません。")));
    EXPECT_EQ(boxes[0].caption, "Kelvaro");
    EXPECT_EQ(boxes[0].type, (unsigned)(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes[1].text, std::string(SJ("ウィンドウの作成に失敗しました。")));
    EXPECT_FALSE(boxes[1].owner);
    EXPECT_EQ(boxes[1].type, (unsigned)(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE(w16auto::topLevelWindows().empty());
    EXPECT_FALSE(settingsExist());
}

// The window procedure itself answers WM_CREATE with -1 after the message,
// so no platform can take the closed window for a created one.
TEST_P(ViewerOutOfMemory, CreationAnswersMinusOne) {
    resetViewerState();
    vs.hInstance = instance_;
    HWND window = CreateWindow("STATIC", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), instance_, nullptr);
    ASSERT_TRUE(window);
    CREATESTRUCT create = {};
    create.lpCreateParams = const_cast<char*>("");
    faults().globalAllocOfSize = GetParam();
    w16auto::autoAnswerMessageBoxes(IDOK);
    EXPECT_EQ(WNDPROC(window, WM_CREATE, 0, (LPARAM)&create), -1);
    faults() = Faults{};
    EXPECT_FALSE(vs.buffersAllocated);
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    EXPECT_EQ(w16auto::messageBoxes()[0].text, std::string(SJ("メモリ不足のため、動作できません。")));
    EXPECT_FALSE(IsWindow(window));  // closed at once
}

INSTANTIATE_TEST_SUITE_P(Blocks, ViewerOutOfMemory, ::testing::Values(0xFFFE, 136));

struct RunFailure {
    const char* name;
    INT mode;
    Faults fault;
};
PRINT_CASE_BY_NAME(RunFailure)

// A 512 x 424 SCREEN 5 picture: 4-bit DIB bits of 108,544 bytes.
const RunFailure runFailures[] = {
    {"NoBitmap", 4, {0, true, false}},
    {"NoBits", 4, {108544, false, false}},
    {"NoPaletteInTwoHundredFiftySixColours", 8, {0, false, true}},
};

class ViewerRunFailure : public ViewerTest, public ::testing::WithParamInterface<RunFailure> {};

// The run that cannot start leaves no picture, even the one shown before,
// keeps the older palette, touches no menu and leaks nothing.
TEST_P(ViewerRunFailure, LeavesNoPicture) {
    const RunFailure& c = GetParam();
    writeSettings(settingsFor(512, 424, c.mode));
    writeFile(path("PIC.SC5"), bsave(patternBody(0x7700)));
    w16auto::autoAnswerMessageBoxes(IDOK);
    INT result = 0;
    BOOL loaded = 1;
    std::string title;
    int bitmaps = -1, palettes = -1;
    UINT fileMenu = MF_GRAYED;
    size_t calls = 0;
    EXPECT_EQ(runOn("PIC.SC5", {[&] {
                                    HPALETTE older = vs.hPalette;
                                    calls = conversionSpy().indices.size();
                                    faults() = c.fault;
                                    result = runConversion(vs.hwndMain, vs.pictureName);
                                    faults() = Faults{};
                                    calls = conversionSpy().indices.size() - calls;
                                    loaded = vs.pictureLoaded;
                                    title = mainTitle();
                                    bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP);
                                    palettes = W16GdiLiveObjects(W16_OBJ_PALETTE);
                                    EXPECT_EQ(vs.hPalette, older);
                                    fileMenu = GetMenuState(GetMenu(vs.hwndMain), 0, MF_BYPOSITION);
                                },
                                closeMain()}),
              0);
    EXPECT_EQ(result, -1);
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    const w16auto::MessageBoxRecord& box = w16auto::messageBoxes()[0];
    EXPECT_EQ(box.text, std::string(SJ("メモリ不足のため変換処理を行なうことができません。")));
    EXPECT_EQ(box.caption, "Kelvaro");
    EXPECT_EQ(box.type, (unsigned)(MB_OK | MB_ICONQUESTION));  // deliberately the question icon
    EXPECT_EQ(calls, 0u);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(title, std::string(SJ("Kelvaro - (無題)")));
    EXPECT_EQ(bitmaps, 0);
    EXPECT_EQ(palettes, c.mode == 8 ? 1 : 0);  // the older picture's palette stays
    EXPECT_FALSE(fileMenu & MF_GRAYED);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PALETTE), 0);
}

INSTANTIATE_TEST_SUITE_P(Causes, ViewerRunFailure, ::testing::ValuesIn(runFailures), caseName);

}  // namespace
}  // namespace vt

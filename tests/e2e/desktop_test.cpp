// The real kelvaro on an X display, used as a person would: started on a
// picture, another chosen in the open dialog, a rectangle copied and pasted
// elsewhere, the picture saved, the program closed; and the same window on
// scaled and palette displays. Screenshots land in the build folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "bsave.h"
#include "desktop.h"
#include "files.h"
#include "xdnd.h"

static const int kDibWidth = 512, kDibHeight = 424;
// Generous, for a loaded two-core machine; nothing here waits this long when all is well.
static const int kWaitMs = 30000;
static const char kOpenTitle[] = "MSXの画像ファイルを開く";
static const char kSaveTitle[] = "BMPファイルの保存";

using fixtures::dosPath;
using fixtures::readFile;
using fixtures::writeText;

static std::vector<std::string> textLines(const std::string& path) {
    std::vector<uint8_t> bytes = readFile(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class E2eDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = missingDesktopPrograms();
        if (!missing.empty())
            GTEST_SKIP() << "the desktop end-to-end tests need " << missing << ", which this machine lacks";
        ASSERT_FALSE(work.path().empty());
        mkdir((work / "windir").c_str(), 0755);
        mkdir((work / "expected").c_str(), 0755);
    }

    void startDisplay(int width, int height) {
        std::string error;
        ASSERT_TRUE(xvfb.start(width, height, &error)) << error;
        // The pointer waits in the bottom right corner, away from every window,
        // so the program's own software cursor is in no screenshot.
        parkX = width - 4, parkY = height - 4;
        parkPointer();
    }

    void parkPointer() { ASSERT_TRUE(xdotool({"mousemove", std::to_string(parkX), std::to_string(parkY)})); }

    // The picture as kvrconv (the viewer's own code, run headless) converts it
    // in 256-colour mode at the default size; its BMP bytes and pixels.
    Image expectedPicture(const std::string& picture, std::vector<uint8_t>* bytes = nullptr) {
        std::string name = std::filesystem::path(picture).stem().string();
        std::string bmp = work / ("expected/" + name + ".BMP");
        ProgramRun run;
        EXPECT_TRUE(
            run.start({KVRCONV_EXE, "-q", "--mode", "8", "-o", bmp, picture}, {"W16_WINDIR=" + (work / "windir")}));
        EXPECT_EQ(run.finish(kWaitMs), 0) << "kvrconv " << picture;
        std::vector<uint8_t> data = readFile(bmp);
        Image image;
        EXPECT_TRUE(decodeBmp(data, &image)) << bmp;
        if (bytes) *bytes = data;
        return image;
    }

    void startKelvaro(const std::string& picture, int scale, int displayBits = 0) {
        ASSERT_TRUE(kelvaro.start({KELVARO_EXE, picture}, kelvaroEnvironment(work / "windir", scale, displayBits)));
    }

    // The main window once it carries this title; its frame and client area
    // on the screen (a client area of the DIB size below the menu bar).
    void findMainWindow(const std::string& title, int scale) {
        mainWindow = waitForWindow(title, kWaitMs);
        ASSERT_FALSE(mainWindow.empty()) << "no window titled \"" << title << "\"";
        ASSERT_TRUE(windowRect(mainWindow, &frame));
        EXPECT_EQ(frame.width, kDibWidth * scale);
        EXPECT_EQ(frame.height % scale, 0);
        int menu = frame.height / scale - kDibHeight;
        EXPECT_GT(menu, 0) << "no room for the menu bar";
        EXPECT_LE(menu, 40) << "the menu bar takes more than one line";
        client = Rect{frame.x, frame.y + menu * scale, kDibWidth * scale, kDibHeight * scale};
    }

    // Where xdotool has to put the pointer for a client point in program pixels.
    std::vector<std::string> pointerAt(int x, int y, int scale) {
        return {"mousemove", std::to_string(client.x + x * scale + scale / 2),
                std::to_string(client.y + y * scale + scale / 2)};
    }

    // Drags with the left button from one client point to another, by way of
    // a point between them, the way a hand would.
    void drag(int x0, int y0, int x1, int y1, int scale) {
        std::vector<std::string> args = pointerAt(x0, y0, scale);
        for (const char* step : {"sleep", "0.1", "mousedown", "1", "sleep", "0.1"}) args.push_back(step);
        std::vector<std::string> middle = pointerAt((x0 + x1) / 2, (y0 + y1) / 2, scale);
        std::vector<std::string> end = pointerAt(x1, y1, scale);
        args.insert(args.end(), middle.begin(), middle.end());
        args.insert(args.end(), {"sleep", "0.1"});
        args.insert(args.end(), end.begin(), end.end());
        args.insert(args.end(), {"sleep", "0.1", "mouseup", "1"});
        ASSERT_TRUE(xdotool(args));
        parkPointer();
    }

    // What a paste elsewhere gets: the clipboard's image/png as pixels.
    Image pastedImage() {
        EXPECT_TRUE(waitForClipboardTarget("image/png", kWaitMs)) << "nothing copied";
        Image png;
        EXPECT_TRUE(decodePngImage(readClipboard("image/png"), &png)) << "image/png unreadable";
        return png;
    }

    // Alt+F4, then the program must end by itself with exit code 0.
    void quit() {
        ASSERT_TRUE(waitForFocus(mainWindow, kWaitMs)) << "the main window does not have the keyboard";
        ASSERT_TRUE(xdotool({"key", "alt+F4"}));
        EXPECT_EQ(kelvaro.finish(kWaitMs), 0);
    }

    TempFolder work;
    Xvfb xvfb;
    ProgramRun kelvaro;
    int parkX = 0, parkY = 0;
    std::string mainWindow;
    Rect frame, client;
};

// ---- A whole session ---------------------------------------------------------------

class E2eSession : public E2eDesktopTest {
protected:
    void SetUp() override {
        E2eDesktopTest::SetUp();
        if (IsSkipped()) return;
        // A picture folder the open dialog starts in (HomeDirectory), with
        // copies of the samples; the saved BMP lands there too.
        pictures = work / "msx";
        std::filesystem::create_directories(pictures);
        for (const auto& entry : std::filesystem::directory_iterator(SAMPLES_DIR))
            std::filesystem::copy_file(entry.path(), pictures + "/" + entry.path().filename().string());
        writeText(work / "windir/KELVARO.INI", "[KELVARO]\nHomeDirectory=" + dosPath(pictures) + "\n");
        // Under a window manager, as users have it: the screenshots show the
        // frame and caption it gives each window.
        if (!haveProgram("openbox")) GTEST_SKIP() << "openbox is not installed; the whole session runs under it";
        startDisplay(1024, 768);
        std::string error;
        ASSERT_TRUE(xvfb.startWindowManager(&error)) << error;
    }

    // The window as a window manager and a task bar show it: title, size,
    // the picture itself in the client area, the program's icon, the menu
    // entry it belongs to.
    void checkMainWindow() {
        Image sunset = expectedPicture(std::string(SAMPLES_DIR) + "/SUNSET.SC5");
        startKelvaro(std::string(SAMPLES_DIR) + "/SUNSET.SC5", 1);
        findMainWindow("Kelvaro - SUNSET.SC5", 1);
        Image shown = waitForPixels(client, sunset, kWaitMs);
        EXPECT_EQ(imageDifference(shown, sunset), "") << "the client area is not the picture";
        keepScreenshot("main-window", captureSettled(outerRect(mainWindow), kWaitMs));

        Image icon, programIcon;
        ASSERT_TRUE(windowIcon(mainWindow, &icon)) << "the window has no icon";
        for (uint32_t& p : icon.pixels) p = (p >> 24) ? p : 0;
        ASSERT_TRUE(decodePngArgb(readFile(ICON_PNG_32), &programIcon));
        EXPECT_EQ(imageDifference(icon, programIcon), "") << "the window's icon is not the program's";
        std::vector<std::string> entry = textLines(DESKTOP_DIR "/kelvaro.desktop");
        EXPECT_NE(std::find(entry.begin(), entry.end(), "StartupWMClass=" + windowClass(mainWindow)), entry.end())
            << "the desktop cannot match the window with its menu entry";
    }

    // The main window and a dialog over it, with their frames.
    Rect withDialog(const std::string& dialog) { return unionRect(outerRect(mainWindow), outerRect(dialog)); }

    // Presses `key`; the dialog titled `title` it opens, once it has the
    // keyboard, with a screenshot of it over the main window ("" when none).
    std::string dialogByKey(const char* key, const char* title, const char* screenshot) {
        EXPECT_TRUE(waitForFocus(mainWindow, kWaitMs)) << "the main window does not have the keyboard";
        EXPECT_TRUE(xdotool({"key", key}));
        std::string dialog = waitForWindow(title, kWaitMs);
        if (dialog.empty()) {
            ADD_FAILURE() << key << " opened no window titled \"" << title << "\"";
            return "";
        }
        EXPECT_TRUE(waitForFocus(dialog, kWaitMs)) << "\"" << title << "\" does not have the keyboard";
        EXPECT_TRUE(windowRect(dialog, &dialogRect));
        keepScreenshot(screenshot, captureSettled(withDialog(dialog), kWaitMs));
        return dialog;
    }

    // Japanese text typed into a field, selected with Shift+Home and copied
    // with Ctrl+Insert, reaches other programs as UTF-8; it stays selected.
    void copyFieldText(const std::string& text) {
        ASSERT_TRUE(xdotool({"type", "--delay", "40", text}));
        ASSERT_TRUE(xdotool({"key", "shift+Home", "ctrl+Insert"}));
        EXPECT_TRUE(waitForClipboardTarget("UTF8_STRING", kWaitMs)) << "no text copied";
        std::vector<uint8_t> got = readClipboard("UTF8_STRING");
        EXPECT_EQ(std::string(got.begin(), got.end()), text);
    }

    // Ctrl+F12, the name typed over the field's text, Enter.
    void openAnotherPicture(const std::string& name) {
        std::string dialog = dialogByKey("ctrl+F12", kOpenTitle, "open-dialog");
        ASSERT_FALSE(dialog.empty());
        copyFieldText("ピクチャ1.SC7");
        ASSERT_TRUE(xdotool({"type", "--delay", "40", name}));
        keepScreenshot("open-dialog-typed", captureSettled(withDialog(dialog), kWaitMs));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        EXPECT_TRUE(waitWindowGone(dialog, kWaitMs)) << "Enter did not close the open dialog";
        std::string title = "Kelvaro - " + name;
        EXPECT_TRUE(waitUntil([&] { return windowName(mainWindow) == title; }, kWaitMs))
            << "the title stayed \"" << windowName(mainWindow) << "\"";
    }

    // Drags from the bottom right to the top left of `sel`, checks the dotted
    // frame on the screen, and copies with Ctrl+Insert.
    void selectAndCopy(const Rect& sel, const Image& picture) {
        ASSERT_TRUE(waitForFocus(mainWindow, kWaitMs)) << "the main window did not get the keyboard back";
        drag(sel.x + sel.width, sel.y + sel.height, sel.x, sel.y, 1);
        Image marked = captureSettled(client, kWaitMs);
        keepScreenshot("selection", captureSettled(outerRect(mainWindow), kWaitMs));
        EXPECT_TRUE(differsOnOutlineOnly(marked, picture, sel))
            << "the selection is not a frame around the dragged rectangle";
        ASSERT_TRUE(xdotool({"key", "ctrl+Insert"}));
    }

    void saveWithEnter() {
        std::string dialog = dialogByKey("F12", kSaveTitle, "save-dialog");
        ASSERT_FALSE(dialog.empty());
        ASSERT_TRUE(xdotool({"key", "Return"}));
        EXPECT_TRUE(waitWindowGone(dialog, kWaitMs)) << "Enter did not close the save dialog";
    }

    std::string pictures;
    Rect dialogRect;
};

TEST_F(E2eSession, OpenCopySaveQuit) {
    checkMainWindow();
    if (HasFatalFailure()) return;

    std::vector<uint8_t> ringsBmp;
    Image rings = expectedPicture(pictures + "/RINGS.SC7", &ringsBmp);
    openAnotherPicture("RINGS.SC7");
    if (HasFatalFailure()) return;
    Image shown = waitForPixels(client, rings, kWaitMs);
    ASSERT_EQ(imageDifference(shown, rings), "") << "the client area is not the new picture";

    const Rect sel{37, 52, 134, 87};
    selectAndCopy(sel, rings);
    if (HasFatalFailure()) return;
    Image pasted = pastedImage();
    EXPECT_EQ(imageDifference(pasted, cropImage(rings, sel)), "") << "pasted against the picture";
    Image window = waitForPixels(client, rings, kWaitMs);
    EXPECT_EQ(imageDifference(pasted, cropImage(window, sel)), "") << "pasted against the window";
    Image asBmp;
    EXPECT_TRUE(decodeBmp(readClipboard("image/bmp"), &asBmp)) << "image/bmp unreadable";
    EXPECT_EQ(imageDifference(asBmp, pasted), "") << "image/bmp against image/png";

    saveWithEnter();
    if (HasFatalFailure()) return;
    std::string saved = pictures + "/RINGS.BMP";
    EXPECT_TRUE(waitUntil([&] { return readFile(saved) == ringsBmp; }, kWaitMs))
        << saved << " is not what kvrconv writes for the same picture";
    EXPECT_EQ(imageDifference(pastedImage(), pasted), "") << "a later paste no longer gets the copy";

    quit();
    std::vector<std::string> ini = textLines(work / "windir/KELVARO.INI");
    const std::vector<std::string> expected{"[KELVARO]",
                                            "WidthOfDIB=512pixels",
                                            "HeightOfDIB=424pixels",
                                            "ModeOfConversion=0",
                                            "SearchTypeOfFile=0,BLOAD/BSAVE形式 (*.sc?)",
                                            "HomeDirectory=" + dosPath(pictures)};
    for (const std::string& line : expected)
        EXPECT_NE(std::find(ini.begin(), ini.end(), line), ini.end()) << "KELVARO.INI lacks " << line;
}

// A picture dragged from a file manager and let go over the window opens,
// as one chosen in the open dialog does.
TEST_F(E2eSession, DroppedPictureOpens) {
    std::string picture = work / "DROPPED.SC5";
    fixtures::writeFile(picture, fixtures::screen5Dump());
    startKelvaro(std::string(SAMPLES_DIR) + "/SUNSET.SC5", 1);
    findMainWindow("Kelvaro - SUNSET.SC5", 1);
    if (HasFatalFailure()) return;
    std::string error;
    ASSERT_TRUE(xdndDrop(client.x + client.width / 2, client.y + client.height / 2, "file://" + picture + "\r\n",
                         kWaitMs, &error))
        << error;
    parkPointer();
    EXPECT_TRUE(waitUntil([&] { return windowName(mainWindow) == "Kelvaro - DROPPED.SC5"; }, kWaitMs))
        << "the title stayed \"" << windowName(mainWindow) << "\"";
    quit();
}

// ---- Display scale and depth -----------------------------------------------------------

struct DisplayCase {
    const char* name;
    int scale;
    int bits;    // 0: the platform's default (true colour)
    int xftDpi;  // non-zero: no W16_SCALE, the desktop's font DPI decides
};

static void PrintTo(const DisplayCase& c, std::ostream* out) {
    *out << c.name;
}

static const DisplayCase displayCases[] = {
    {"Scale2", 2, 0, 0},
    {"Scale3", 3, 0, 0},
    {"PaletteDisplay", 1, 8, 0},
    {"DesktopAt192Dpi", 2, 0, 192},
};

class E2eDisplay : public E2eDesktopTest, public ::testing::WithParamInterface<DisplayCase> {};

// The program keeps its own pixels whatever the screen: each of them is a
// scale x scale block on the screen, the mouse reaches it at program
// coordinates, and what is copied has the program's size and colours.
TEST_P(E2eDisplay, ProgramPixelsOnTheScreen) {
    const DisplayCase& c = GetParam();
    startDisplay(1600, 1400);
    if (c.xftDpi) {
        std::string resources = "Xft.dpi:\t" + std::to_string(c.xftDpi) + "\n";
        ASSERT_TRUE(setDesktopResources(resources.c_str()));
    }
    Image sunset = expectedPicture(std::string(SAMPLES_DIR) + "/SUNSET.SC5");
    startKelvaro(std::string(SAMPLES_DIR) + "/SUNSET.SC5", c.xftDpi ? 0 : c.scale, c.bits);
    findMainWindow("Kelvaro - SUNSET.SC5", c.scale);
    if (HasFatalFailure()) return;

    bool uniform = false;
    Image shown;
    waitUntil(
        [&] {
            shown = shrinkImage(captureRect(client), c.scale, &uniform);
            return uniform && shown.pixels == sunset.pixels;
        },
        kWaitMs);
    EXPECT_TRUE(uniform) << "program pixels are not whole blocks on the screen";
    EXPECT_EQ(imageDifference(shown, sunset), "");
    keepScreenshot(std::string("display-") + c.name, captureSettled(frame, kWaitMs));

    const Rect sel{20, 30, 100, 60};
    ASSERT_TRUE(waitForFocus(mainWindow, kWaitMs));
    drag(sel.x, sel.y, sel.x + sel.width, sel.y + sel.height, c.scale);
    ASSERT_TRUE(xdotool({"key", "ctrl+Insert"}));
    EXPECT_EQ(imageDifference(pastedImage(), cropImage(sunset, sel)), "");
    quit();
}

INSTANTIATE_TEST_SUITE_P(Screens, E2eDisplay, ::testing::ValuesIn(displayCases),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- Without a window manager ----------------------------------------------------------

// Nobody else gives the keyboard back there: after a menu opened from the
// keyboard and closed with Esc, the main window still has it, and Alt+F4 quits.
TEST_F(E2eDesktopTest, KeyboardOutlivesAMenuWithoutAWindowManager) {
    startDisplay(1024, 768);
    startKelvaro(std::string(SAMPLES_DIR) + "/SUNSET.SC5", 1);
    findMainWindow("Kelvaro - SUNSET.SC5", 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForFocus(mainWindow, kWaitMs));
    ASSERT_TRUE(xdotool({"key", "alt+f"}));
    ASSERT_TRUE(xdotool({"sleep", "0.5", "key", "Escape", "sleep", "0.3", "key", "Escape"}));
    EXPECT_TRUE(waitForFocus(mainWindow, 3000)) << "the keyboard went to \"" << focusedWindow() << "\"";
    quit();
}

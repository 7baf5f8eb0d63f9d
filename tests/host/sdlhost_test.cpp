// The SDL host on a real X server (a private Xvfb): windows and their pixels,
// input from xdotool, cursors, and the desktop clipboard as xclip sees it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "host/host.h"
#include "w16/session.h"
#include "w16/windows.h"
#include "xdisplay.h"
#include "xdnd.h"

#define SCREEN_W 1280
#define SCREEN_H 1024

// The kind of screen: its depth, whether the server shares memory with us,
// and whether a window manager (openbox) runs on it.
struct ScreenKind {
    int depth;
    bool sharedMemory;
    bool windowManager = false;
    bool operator==(const ScreenKind&) const = default;
};

static void PrintTo(const ScreenKind& kind, std::ostream* out) {
    *out << kind.depth << " bits" << (kind.sharedMemory ? "" : ", no shared memory")
         << (kind.windowManager ? ", openbox" : "");
}

static std::unique_ptr<Xvfb> server;
static ScreenKind serverKind{0, true};

static uint32_t patternPixel(int x, int y) {
    return (uint32_t)((x * 7) & 0xFF) << 16 | (uint32_t)((y * 5) & 0xFF) << 8 | 0x40;
}

class SdlHostTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        if (!haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed; the SDL host tests need it";
        if (screenKind().windowManager && !haveProgram("openbox"))
            GTEST_SKIP() << "openbox is not installed; the window manager tests need it";
        if (!server || !(serverKind == screenKind())) {
            server.reset();
            server = std::make_unique<Xvfb>();
            serverKind = screenKind();
            std::string error;
            ASSERT_TRUE(server->start(SCREEN_W, SCREEN_H, &error, serverKind.depth, serverKind.sharedMemory)) << error;
            if (serverKind.windowManager) {
                ASSERT_TRUE(server->startWindowManager(&error)) << error;
            }
        }
        openHost(1);
    }
    virtual ScreenKind screenKind() { return ScreenKind{24, true}; }

    // A colour as the screen holds it: itself, or its 5-6-5 bits on a 16-bit screen.
    uint32_t onScreen(uint32_t rgb) {
        if (serverKind.depth == 24) return rgb;
        return (rgb >> 8 & 0xF800) | (rgb >> 5 & 0x7E0) | (rgb >> 3 & 0x1F);
    }

    // Scale 0: the host finds the scale itself.
    void openHost(int scale) {
        host.reset();
        if (scale)
            setenv("W16_SCALE", std::to_string(scale).c_str(), 1);
        else
            unsetenv("W16_SCALE");
        char error[256] = "";
        host.reset(hostCreateSdl(error, sizeof error));
        ASSERT_TRUE(host) << error;
    }

    void needProgram(const char* name) {
        if (!haveProgram(name)) GTEST_SKIP() << name << " is not installed; this test needs it";
    }

    // Handles events for a while, keeping them for inspection.
    void pump(int ms) {
        uint32_t end = host->now() + ms;
        HostEvent e;
        while ((int32_t)(end - host->now()) > 0)
            if (host->waitEvent(e, 5)) events.push_back(e);
    }

    // Waits for an event that `match` accepts (earlier kept events count).
    bool waitFor(const std::function<bool(const HostEvent&)>& match, HostEvent* found = nullptr, int timeoutMs = 3000) {
        uint32_t end = host->now() + timeoutMs;
        for (size_t seen = 0;;) {
            for (; seen < events.size(); ++seen)
                if (match(events[seen])) {
                    if (found) *found = events[seen];
                    events.erase(events.begin(), events.begin() + seen + 1);
                    return true;
                }
            if ((int32_t)(end - host->now()) <= 0) return false;
            pump(10);
        }
    }

    bool waitForKind(HostEvent::Kind kind, HostEvent* found = nullptr) {
        return waitFor([kind](const HostEvent& e) { return e.kind == kind; }, found);
    }

    uint32_t openWindow(const char* title, int x, int y, int w, int h, bool popup = false) {
        HostWindowDesc desc;
        desc.x = x, desc.y = y, desc.width = w, desc.height = h;
        desc.titleUtf8 = title;
        desc.popup = popup;
        uint32_t id = host->createWindow(desc);
        EXPECT_NE(id, 0u);
        std::vector<uint32_t> pixels((size_t)w * h);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) pixels[(size_t)py * w + px] = patternPixel(px, py);
        present(id, std::move(pixels), w, h, HostRect{0, 0, w, h});
        host->showWindow(id, true);
        pump(150);
        return id;
    }

    // The host reads a frame in place until the next present, so the fixture
    // keeps each window's last one.
    void present(uint32_t id, std::vector<uint32_t> pixels, int w, int h, HostRect changed) {
        std::vector<uint32_t>& frame = frames[id];
        frame = std::move(pixels);
        host->present(id, HostFrame{frame.data(), w, h, w}, changed);
    }

    // The X window of a host window, found by its title.
    std::string xwindow(const char* title) {
        std::string out;
        runCommand({"xdotool", "search", "--name", std::string("^") + title + "$"}, 5000, &out);
        return out.substr(0, out.find('\n'));
    }

    unsigned long xid(const char* title) { return strtoul(xwindow(title).c_str(), nullptr, 10); }

    WindowFacts factsOf(const char* title) {
        WindowFacts facts;
        EXPECT_TRUE(readWindowFacts(xid(title), facts)) << title;
        return facts;
    }

    // Pumps until `done` holds (at most 3 s); whether it did.
    bool pumpUntil(const std::function<bool()>& done) {
        for (uint32_t end = host->now() + 3000; !done(); pump(20))
            if ((int32_t)(end - host->now()) <= 0) return false;
        return true;
    }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        ASSERT_EQ(runCommand(args, 5000), 0) << args[1];
    }

    // Runs xclip (reading the clipboard) while the host answers it.
    std::vector<uint8_t> xclipOut(const char* target) {
        Child child;
        EXPECT_TRUE(startChild(child, {"xclip", "-selection", "clipboard", "-t", target, "-o"}));
        HostEvent e;
        EXPECT_TRUE(finishChild(child, 10000, [&] { host->waitEvent(e, 5); })) << "xclip hung";
        return child.status == 0 ? child.output : std::vector<uint8_t>{};
    }

    std::map<uint32_t, std::vector<uint32_t>> frames;  // outlive the host
    std::unique_ptr<Host> host;
    std::vector<HostEvent> events;
};

// ---- Opening -----------------------------------------------------------------------

TEST(SdlHostOpen, NoDisplayIsReportedNotFatal) {
    std::string saved = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    unsetenv("WAYLAND_DISPLAY");
    for (const char* display : {"", ":65000"}) {
        SCOPED_TRACE(display);
        if (*display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        char error[256] = "";
        Host* host = hostCreateSdl(error, sizeof error);
        EXPECT_EQ(host, nullptr);
        EXPECT_NE(strstr(error, "DISPLAY"), nullptr) << error;
        delete host;
    }
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

// ---- Windows and scale -----------------------------------------------------------------

class SdlHostScale : public SdlHostTest, public ::testing::WithParamInterface<int> {};

// Window rectangles, pixels, mouse positions and the desktop are all in
// program pixels; the screen shows each as a scale x scale block.
TEST_P(SdlHostScale, ProgramPixelsAreScaledOnScreenOnly) {
    int s = GetParam();
    openHost(s);
    EXPECT_EQ(host->scale(), s);
    HostRect desk = host->desktopArea();
    EXPECT_EQ(desk.width, SCREEN_W / s);
    EXPECT_EQ(desk.height, SCREEN_H / s);

    openWindow("Scaled", 30, 20, 120, 90);
    Screenshot shot;
    ASSERT_TRUE(captureScreen(shot));
    const int points[][2] = {{0, 0}, {1, 0}, {0, 1}, {57, 33}, {119, 89}};
    for (const auto& p : points)
        for (int dy = 0; dy < s; ++dy)
            for (int dx = 0; dx < s; ++dx)
                ASSERT_EQ(shot.at((30 + p[0]) * s + dx, (20 + p[1]) * s + dy), patternPixel(p[0], p[1]))
                    << p[0] << "," << p[1] << " +" << dx << "," << dy;
    if (s == 2) writePng("sdlhost-scale2.png", shot.pixels.data(), 400, 300, shot.width);

    if (!haveProgram("xdotool")) return;
    xdotool({"mousemove", std::to_string((30 + 40) * s + s - 1), std::to_string((20 + 25) * s)});
    HostEvent move;
    ASSERT_TRUE(waitFor([](const HostEvent& e) { return e.kind == HostEvent::MouseMove && e.x == 40; }, &move));
    EXPECT_EQ(move.y, 25);
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlHostScale, ::testing::Values(1, 2, 3));

// Without W16_SCALE the desktop's font DPI decides, leaning toward 1.
TEST_F(SdlHostTest, DesktopDpiGivesTheDefaultScale) {
    const struct {
        const char* resources;
        int scale;
    } cases[] = {
        {"Xft.antialias:\t1\nXft.dpi:\t192\n", 2},
        {"Xft.dpi: 144\n", 1},
        {"Xft.dpi: 168\n", 2},
        {"Xft.dpi: 288\n", 3},
        {"Xft.dpi: 480\n", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources);
        ASSERT_TRUE(setDesktopResources(c.resources));
        openHost(0);
        EXPECT_EQ(host->scale(), c.scale);
    }
    setDesktopResources("");
}

TEST_F(SdlHostTest, PresentUpdatesOnlyItsRectangle) {
    uint32_t id = openWindow("Partial", 10, 10, 64, 48);
    present(id, std::vector<uint32_t>(64 * 48, 0xFF0000), 64, 48, HostRect{8, 4, 16, 8});
    pump(50);
    Screenshot shot;
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(10 + 8, 10 + 4), 0xFF0000u);
    EXPECT_EQ(shot.at(10 + 23, 10 + 11), 0xFF0000u);
    EXPECT_EQ(shot.at(10 + 24, 10 + 11), patternPixel(24, 11));
    EXPECT_EQ(shot.at(10 + 8, 10 + 12), patternPixel(8, 12));
    // A rectangle reaching past the window is cut, not read beyond.
    host->present(id, HostFrame{frames[id].data(), 64, 48, 64}, HostRect{60, 40, 100, 100});
    pump(50);
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(10 + 63, 10 + 47), 0xFF0000u);
}

// Every way of showing pixels: straight into the X window (24 bits) through
// shared memory or from the frame itself, and through SDL's window surface,
// converted (16 bits).
class SdlHostScreen : public SdlHostTest, public ::testing::WithParamInterface<ScreenKind> {
protected:
    ScreenKind screenKind() override { return GetParam(); }
};

// The host reads the caller's frame in place: a window grown past its frame
// shows white there, a frame handed over replaces the old one (which is
// gone), and a withdrawn one is asked for again.
TEST_P(SdlHostScreen, FrameIsReadInPlaceUntilReplaced) {
    uint32_t id = openWindow("InPlace", 10, 10, 64, 48);
    host->moveWindow(id, 10, 10, 96, 72);
    pump(100);
    Screenshot shot;
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(10 + 63, 10 + 47), onScreen(patternPixel(63, 47)));
    EXPECT_EQ(shot.at(10 + 64, 10 + 20), onScreen(0xFFFFFFu));
    EXPECT_EQ(shot.at(10 + 20, 10 + 48), onScreen(0xFFFFFFu));

    present(id, std::vector<uint32_t>(96 * 72, 0x0000FF), 96, 72, HostRect{});
    std::fill(frames[id].begin(), frames[id].begin() + 8, 0xFF0000);  // drawn, not presented
    pump(50);
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(10 + 20, 10 + 20), onScreen(patternPixel(20, 20))) << "a hand-over shows nothing";
    host->showWindow(id, false);
    host->showWindow(id, true);
    pump(100);
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(10, 10), onScreen(0xFF0000u));
    EXPECT_EQ(shot.at(10 + 95, 10 + 71), onScreen(0x0000FFu));

    host->present(id, HostFrame{}, HostRect{});
    frames.erase(id);
    events.clear();
    host->showWindow(id, false);
    host->showWindow(id, true);
    HostEvent expose;
    ASSERT_TRUE(waitForKind(HostEvent::Expose, &expose));
    EXPECT_EQ(expose.window, id);
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(10 + 20, 10 + 20), onScreen(0xFFFFFFu));
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlHostScreen,
                         ::testing::Values(ScreenKind{24, true}, ScreenKind{24, false}, ScreenKind{16, true}),
                         [](const ::testing::TestParamInfo<ScreenKind>& info) {
                             return std::to_string(info.param.depth) + "Bits" +
                                    (info.param.sharedMemory ? "" : "NoSharedMemory");
                         });

// The window manager's echo of our own resize is not news; the user's is.
TEST_F(SdlHostTest, OnlyResizesByOthersAreReported) {
    needProgram("xdotool");
    uint32_t id = openWindow("Resizable", 50, 50, 200, 150);
    host->moveWindow(id, 60, 40, 220, 160);
    pump(200);
    for (const HostEvent& e : events) EXPECT_NE(e.kind, HostEvent::Resize) << e.x << "x" << e.y;
    xdotool({"windowsize", xwindow("Resizable"), "300", "210"});
    HostEvent resize;
    ASSERT_TRUE(waitForKind(HostEvent::Resize, &resize));
    EXPECT_EQ(resize.window, id);
    EXPECT_EQ(resize.x, 300);
    EXPECT_EQ(resize.y, 210);
}

TEST_F(SdlHostTest, CloseButtonIsARequestNotAnEnd) {
    uint32_t main = openWindow("Main", 20, 20, 100, 80);
    uint32_t other = openWindow("Other", 200, 20, 100, 80);
    std::string xid = xwindow("Other");
    ASSERT_FALSE(xid.empty());
    sendCloseRequest(strtoul(xid.c_str(), nullptr, 10));
    HostEvent close;
    ASSERT_TRUE(waitForKind(HostEvent::Close, &close));
    EXPECT_EQ(close.window, other);
    // Closing is the program's decision: the window stays until destroyed.
    EXPECT_FALSE(xwindow("Other").empty());
    host->destroyWindow(other);
    pump(50);
    EXPECT_TRUE(xwindow("Other").empty());
    EXPECT_FALSE(xwindow("Main").empty());
    (void)main;
}

// SDL reads the errors of its own wake-up connection only when it closes it,
// after putting back the X error handler it found: a window gone by then
// must still be no reason to end the program.
TEST_F(SdlHostTest, WindowGoneBeforeTheEndIsNoError) {
    uint32_t id = openWindow("Gone", 20, 20, 100, 80);
    std::string xid = xwindow("Gone");
    ASSERT_FALSE(xid.empty());
    host->destroyWindow(id);
    host.reset();
    // The error comes back on a connection of its own, read as it closes.
    EXPECT_TRUE(sendCloseRequest(strtoul(xid.c_str(), nullptr, 10)));
}

// What the window manager is told: popups go unmanaged, dialogs are fixed
// and belong to their owner, titles are UTF-8, icons are ARGB.
TEST_F(SdlHostTest, WindowKindsTitleAndIcon) {
    needProgram("xdotool");
    uint32_t main = openWindow("Main", 20, 20, 160, 120);
    HostWindowDesc dialog;
    dialog.x = 40, dialog.y = 40, dialog.width = 120, dialog.height = 80;
    dialog.titleUtf8 = "Dialog";
    dialog.dialog = true;
    dialog.owner = main;
    uint32_t dlg = host->createWindow(dialog);
    host->showWindow(dlg, true);
    openWindow("menu", 30, 30, 60, 90, true);
    std::vector<uint32_t> icon(32 * 32, 0xFF00FF00);
    icon[0] = 0x80FF0000;
    host->setIcon(main, icon.data());
    pump(100);

    unsigned long mainX = strtoul(xwindow("Main").c_str(), nullptr, 10);
    unsigned long dlgX = strtoul(xwindow("Dialog").c_str(), nullptr, 10);
    unsigned long popupX = strtoul(xwindow("menu").c_str(), nullptr, 10);
    ASSERT_TRUE(mainX && dlgX && popupX) << mainX << " " << dlgX << " " << popupX;
    host->setTitle(main, "Kelvaro - ピクチャ.SC5");
    pump(50);
    WindowFacts popupFacts, mainFacts, dlgFacts;
    ASSERT_TRUE(readWindowFacts(popupX, popupFacts));
    ASSERT_TRUE(readWindowFacts(mainX, mainFacts));
    ASSERT_TRUE(readWindowFacts(dlgX, dlgFacts));
    EXPECT_TRUE(popupFacts.overrideRedirect);
    EXPECT_FALSE(mainFacts.overrideRedirect);
    EXPECT_EQ(dlgFacts.transientFor, mainX) << std::hex << dlgFacts.transientFor << " " << mainX;
    EXPECT_TRUE(dlgFacts.fixedSize);
    EXPECT_EQ(dlgFacts.minWidth, 120);
    EXPECT_EQ(dlgFacts.maxWidth, 120);
    EXPECT_FALSE(mainFacts.fixedSize);
    EXPECT_EQ(mainFacts.title, "Kelvaro - ピクチャ.SC5");
    ASSERT_EQ(mainFacts.icon.size(), 4u);
    EXPECT_EQ(mainFacts.icon[0], 32u);
    EXPECT_EQ(mainFacts.icon[1], 32u);
    EXPECT_EQ(mainFacts.icon[2] & 0xFFFFFFFF, 0x80FF0000u);  // 32-bit values in longs
    EXPECT_EQ(mainFacts.icon[3] & 0xFFFFFFFF, 0xFF00FF00u);
}

// WM_NAME is what window managers without the newer conventions read:
// STRING holds Latin-1 only, anything else goes as COMPOUND_TEXT.
TEST_F(SdlHostTest, WmNameIsInAnXEncoding) {
    needProgram("xdotool");
    uint32_t id = openWindow("Named", 20, 20, 100, 80);
    unsigned long x = xid("Named");
    ASSERT_NE(x, 0u);
    const struct {
        const char* title;
        const char* encoding;
    } cases[] = {{"Kelvaro - ピクチャ.SC5", "COMPOUND_TEXT"}, {"Café", "STRING"}, {"Kelvaro", "STRING"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        host->setTitle(id, c.title);
        pump(30);
        WindowFacts facts;
        ASSERT_TRUE(readWindowFacts(x, facts));
        EXPECT_EQ(facts.nameEncoding, c.encoding);
        EXPECT_EQ(facts.name, c.title);
        EXPECT_EQ(facts.title, c.title);
    }
}

static bool allWhite(const Screenshot& shot, int x, int y, int w, int h) {
    for (int py = y; py < y + h; ++py)
        for (int px = x; px < x + w; ++px)
            if (shot.at(px, py) != 0xFFFFFF) return false;
    return true;
}

// A window appears with its first frame, never as the white of a window not
// drawn yet; one the program never draws appears when the program waits.
TEST_F(SdlHostTest, WindowAppearsWithItsFirstFrame) {
    needProgram("xdotool");
    HostWindowDesc desc;
    desc.x = 400, desc.y = 300, desc.width = 80, desc.height = 60;
    desc.titleUtf8 = "First";
    uint32_t id = host->createWindow(desc);
    host->showWindow(id, true);
    Screenshot shot;
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_FALSE(allWhite(shot, 400, 300, 80, 60)) << "an empty window was shown";
    present(id, std::vector<uint32_t>(80 * 60, 0xFF0000), 80, 60, HostRect{0, 0, 80, 60});
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(440, 330), 0xFF0000u);
    EXPECT_TRUE(factsOf("First").viewable);

    desc.titleUtf8 = "Undrawn";
    host->showWindow(host->createWindow(desc), true);
    pump(100);
    EXPECT_TRUE(factsOf("Undrawn").viewable);
}

// Without a window manager SDL gives a popup the keyboard as it maps it; when
// the popup goes (a menu closes) the keyboard comes back to the program.
TEST_F(SdlHostTest, ClosingPopupGivesTheKeyboardBack) {
    needProgram("xdotool");
    uint32_t main = openWindow("Owner", 100, 100, 200, 150);
    host->raiseWindow(main);
    pump(50);
    unsigned long mainX = xid("Owner");
    ASSERT_EQ(inputFocus(), mainX);
    for (bool destroyed : {true, false}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "hidden");
        uint32_t popup = openWindow("menu", 110, 130, 60, 40, true);
        if (destroyed)
            host->destroyWindow(popup);
        else
            host->showWindow(popup, false);
        pump(50);
        EXPECT_EQ(inputFocus(), mainX);
        events.clear();
        xdotool({"key", "a"});
        HostEvent e;
        EXPECT_TRUE(waitFor([](const HostEvent& e) { return e.kind == HostEvent::KeyDown && e.vk == 'A'; }, &e));
        EXPECT_EQ(e.window, main);
        if (!destroyed) host->destroyWindow(popup);
    }
}

// ---- Input -----------------------------------------------------------------------------

TEST_F(SdlHostTest, MouseButtonsDoubleClicksAndWheel) {
    needProgram("xdotool");
    uint32_t id = openWindow("Mouse", 100, 100, 200, 150);
    xdotool({"mousemove", "150", "130", "click", "1"});
    HostEvent e;
    ASSERT_TRUE(waitForKind(HostEvent::MouseDown, &e));
    EXPECT_EQ(e.window, id);
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(e.clicks, 1);
    EXPECT_EQ(e.x, 50);
    EXPECT_EQ(e.y, 30);
    ASSERT_TRUE(waitForKind(HostEvent::MouseUp, &e));

    pump(600);  // past the double-click time
    xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE(waitForKind(HostEvent::MouseDown, &e));
    EXPECT_EQ(e.clicks, 1);
    ASSERT_TRUE(waitForKind(HostEvent::MouseDown, &e));
    EXPECT_EQ(e.clicks, 2);

    pump(600);  // past the double-click time
    events.clear();
    xdotool({"click", "3"});
    ASSERT_TRUE(waitForKind(HostEvent::MouseDown, &e));
    EXPECT_EQ(e.button, 2) << "right button";
    EXPECT_EQ(e.clicks, 1);

    xdotool({"click", "4"});  // wheel away from the user
    ASSERT_TRUE(waitForKind(HostEvent::MouseWheel, &e));
    EXPECT_GT(e.wheel, 0);
    EXPECT_EQ(e.x, 50);
}

TEST_F(SdlHostTest, KeysAndTypedText) {
    needProgram("xdotool");
    openWindow("Keys", 100, 100, 200, 150);
    xdotool({"mousemove", "150", "150"});
    xdotool({"windowfocus", xwindow("Keys")});
    ASSERT_TRUE(waitForKind(HostEvent::FocusIn));

    struct Case {
        const char* key;
        int vk;
        unsigned mods;
    };
    const Case cases[] = {
        {"a", 'A', 0},
        {"F12", VK_F12, 0},
        {"ctrl+Insert", VK_INSERT, HOST_MOD_CTRL},
        {"alt+F4", VK_F4, HOST_MOD_ALT},
        {"Escape", VK_ESCAPE, 0},
        {"Next", VK_NEXT, 0},
        {"shift+Tab", VK_TAB, HOST_MOD_SHIFT},
        {"KP_Add", VK_ADD, 0},
        {"Return", VK_RETURN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        xdotool({"key", c.key});
        HostEvent e;
        ASSERT_TRUE(waitFor([&](const HostEvent& e) { return e.kind == HostEvent::KeyDown && e.vk == c.vk; }, &e));
        EXPECT_EQ(e.mods, c.mods);
        ASSERT_TRUE(waitFor([&](const HostEvent& e) { return e.kind == HostEvent::KeyUp && e.vk == c.vk; }));
    }
    events.clear();
    xdotool({"key", "shift"});
    HostEvent e;
    ASSERT_TRUE(waitForKind(HostEvent::KeyDown, &e));
    EXPECT_EQ(e.vk, VK_SHIFT);

    events.clear();
    xdotool({"type", "aZ1 "});
    std::string typed;
    while (typed.size() < 4 && waitForKind(HostEvent::Text, &e)) typed += e.text;
    EXPECT_EQ(typed, "aZ1 ");
}

// ---- Cursors ----------------------------------------------------------------------------

static const char* const blockRows[32] = {
    "XXXXXXXX", "XOOOOOOX", "XOIIIIOX", "XOIIIIOX", "XOIIIIOX", "XOIIIIOX", "XOOOOOOX", "XXXXXXXX",
};

// No X cursor can invert, so the host draws this one into the frame.
TEST_F(SdlHostTest, InvertingCursorIsDrawnOverTheFrame) {
    needProgram("xdotool");
    openWindow("Cursor", 100, 100, 200, 150);
    HostCursor cursor;
    cursor.rows = blockRows;
    cursor.hotX = 1, cursor.hotY = 1;
    host->setCursor(cursor);
    xdotool({"mousemove", "150", "140"});  // (50, 40) in the window
    ASSERT_TRUE(waitForKind(HostEvent::MouseMove));
    pump(50);
    Screenshot shot;
    ASSERT_TRUE(captureScreen(shot));
    writePng("sdlhost-cursor.png", shot.pixels.data(), 400, 300, shot.width);
    int left = 50 - 1, top = 40 - 1;  // the cursor's corner in the window
    EXPECT_EQ(shot.at(100 + left, 100 + top), 0x000000u);
    EXPECT_EQ(shot.at(100 + left + 1, 100 + top + 1), 0xFFFFFFu);
    EXPECT_EQ(shot.at(100 + left + 3, 100 + top + 4), ~patternPixel(left + 3, top + 4) & 0xFFFFFF);
    EXPECT_EQ(shot.at(100 + left + 9, 100 + top + 4), patternPixel(left + 9, top + 4));

    // Moved on, the old place shows the frame again; a system cursor takes
    // the drawn one away.
    xdotool({"mousemove", "200", "200"});
    pump(100);
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(100 + left, 100 + top), patternPixel(left, top));
    EXPECT_EQ(shot.at(200 - 1, 200 - 1), 0x000000u);
    HostCursor arrow;
    arrow.system = 32512;
    host->setCursor(arrow);
    pump(50);
    ASSERT_TRUE(captureScreen(shot));
    EXPECT_EQ(shot.at(200 - 1, 200 - 1), patternPixel(99, 99));
}

// ---- Clipboard --------------------------------------------------------------------------

static std::vector<uint8_t> patternPng(int w, int h, bool noisy) {
    std::vector<uint32_t> pixels((size_t)w * h);
    uint32_t state = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245 + 12345;
        pixels[i] = noisy ? state >> 8 : patternPixel((int)(i % w), (int)(i / w));
    }
    return encodePng(pixels.data(), w, h);
}

static bool contains(const std::vector<uint8_t>& text, const char* line) {
    std::string s(text.begin(), text.end());
    return s.find(std::string(line) + "\n") != std::string::npos;
}

TEST_F(SdlHostTest, ImageIsOfferedAsPngAndBmp) {
    needProgram("xclip");
    openWindow("Clip", 10, 10, 50, 50);
    std::vector<uint8_t> png = patternPng(64, 48, false);
    host->setClipboardImage(png.data(), png.size());

    std::vector<uint8_t> targets = xclipOut("TARGETS");
    for (const char* t : {"TARGETS", "TIMESTAMP", "MULTIPLE", "image/png", "image/bmp"})
        EXPECT_TRUE(contains(targets, t)) << t;
    EXPECT_FALSE(contains(targets, "UTF8_STRING"));
    EXPECT_EQ(xclipOut("image/png"), png);

    std::vector<uint8_t> bmp = xclipOut("image/bmp");
    ASSERT_GE(bmp.size(), 54u + 64 * 3 * 48);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[18], 64);
    EXPECT_EQ(bmp[22], 48);
    // Bottom row first, blue-green-red.
    uint32_t p = patternPixel(5, 47);
    EXPECT_EQ(bmp[54 + 5 * 3], p & 0xFF);
    EXPECT_EQ(bmp[54 + 5 * 3 + 1], (p >> 8) & 0xFF);
    EXPECT_EQ(bmp[54 + 5 * 3 + 2], p >> 16);
}

// A BMP the layer made itself is served as it is.
TEST_F(SdlHostTest, GivenBmpIsServedUnchanged) {
    needProgram("xclip");
    openWindow("Bmp", 10, 10, 50, 50);
    std::vector<uint8_t> png = patternPng(4, 4, false);
    const std::vector<uint8_t> bmp{'B', 'M', 1, 2, 3, 4, 5};
    host->setClipboardImage(png.data(), png.size());
    host->setClipboardImageBmp(bmp.data(), bmp.size());
    EXPECT_EQ(xclipOut("image/bmp"), bmp);
    EXPECT_EQ(xclipOut("image/png"), png);
}

// MULTIPLE, which clipboard managers use: each part answered or refused.
TEST_F(SdlHostTest, MultipleTargetsInOneRequest) {
    openWindow("Multiple", 10, 10, 50, 50);
    std::vector<uint8_t> png = patternPng(4, 4, false);
    host->setClipboardImage(png.data(), png.size());
    host->setClipboardText("abc");
    std::vector<std::optional<std::vector<uint8_t>>> results;
    std::atomic<bool> done{false};
    bool answered = false;
    std::thread client([&] {
        answered = requestMultiple({"image/png", "application/x-nothing", "UTF8_STRING"}, &results);
        done = true;
    });
    HostEvent e;
    while (!done)  // the client gives up by itself after 5 s
        host->waitEvent(e, 5);
    client.join();
    ASSERT_TRUE(answered);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], png);
    EXPECT_FALSE(results[1].has_value());
    EXPECT_EQ(results[2], (std::vector<uint8_t>{'a', 'b', 'c'}));
}

// Larger than one chunk: goes by INCR, piece by piece.
TEST_F(SdlHostTest, LargeImageGoesIncrementally) {
    needProgram("xclip");
    openWindow("Big", 10, 10, 50, 50);
    std::vector<uint8_t> png = patternPng(700, 500, true);
    ASSERT_GT(png.size(), 1000000u);
    host->setClipboardImage(png.data(), png.size());
    EXPECT_EQ(xclipOut("image/png"), png);
    std::vector<uint8_t> bmp = xclipOut("image/bmp");
    EXPECT_EQ(bmp.size(), 54u + 2100u * 500);
}

TEST_F(SdlHostTest, TextIsOfferedAsUtf8AndLatin1) {
    needProgram("xclip");
    openWindow("Text", 10, 10, 50, 50);
    host->setClipboardText("SCREEN5 caf\xC3\xA9 ピクチャ");
    const std::string utf8 = "SCREEN5 caf\xC3\xA9 ピクチャ";
    EXPECT_EQ(xclipOut("UTF8_STRING"), std::vector<uint8_t>(utf8.begin(), utf8.end()));
    EXPECT_EQ(xclipOut("text/plain;charset=utf-8"), std::vector<uint8_t>(utf8.begin(), utf8.end()));
    const std::string latin1 = "SCREEN5 caf\xE9 ????";
    EXPECT_EQ(xclipOut("STRING"), std::vector<uint8_t>(latin1.begin(), latin1.end()));
    EXPECT_FALSE(contains(xclipOut("TARGETS"), "image/png"));
}

// Offers in one turn of the program go together; a later one replaces them.
TEST_F(SdlHostTest, OffersOfOneTurnGoTogether) {
    needProgram("xclip");
    openWindow("Turns", 10, 10, 50, 50);
    std::vector<uint8_t> png = patternPng(8, 8, false);
    host->setClipboardImage(png.data(), png.size());
    host->setClipboardText("both");
    std::vector<uint8_t> targets = xclipOut("TARGETS");
    EXPECT_TRUE(contains(targets, "image/png"));
    EXPECT_TRUE(contains(targets, "UTF8_STRING"));
    pump(20);
    host->setClipboardText("alone");
    targets = xclipOut("TARGETS");
    EXPECT_FALSE(contains(targets, "image/png"));
    EXPECT_TRUE(contains(targets, "UTF8_STRING"));
}

// Another program taking the clipboard ends our offer.
TEST_F(SdlHostTest, AnotherOwnerTakesOver) {
    needProgram("xclip");
    openWindow("Owner", 10, 10, 50, 50);
    host->setClipboardText("ours");
    Child writer;
    ASSERT_TRUE(startChild(writer, {"sh", "-c", "printf theirs | xclip -selection clipboard -i -loops 1"}));
    pump(300);
    EXPECT_EQ(xclipOut("UTF8_STRING"), (std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));
    finishChild(writer, 3000, nullptr);
}

TEST_F(SdlHostTest, ClipboardManagerKeepsTheImageAtExit) {
    std::atomic<bool> ready{false};
    std::vector<uint8_t> saved;
    std::thread manager(runFakeClipboardManager, &ready, &saved);
    while (!ready) usleep(1000);
    openWindow("Exit", 10, 10, 50, 50);
    std::vector<uint8_t> png = patternPng(32, 32, false);
    host->setClipboardImage(png.data(), png.size());
    pump(20);
    host.reset();  // the hand-over happens here
    manager.join();
    EXPECT_EQ(saved, png);
}

// ---- Under a window manager --------------------------------------------------------------

class SdlHostUnderWm : public SdlHostTest {
protected:
    ScreenKind screenKind() override { return ScreenKind{24, true, true}; }
};

// The Motif hints' bits: functions, then decorations.
#define MWM_ALL 1
#define MWM_FUNC_MINIMIZE 8
#define MWM_FUNC_MAXIMIZE 16
#define MWM_FUNC_CLOSE 32
#define MWM_DECOR_MINIMIZE 32
#define MWM_DECOR_MAXIMIZE 64

static bool has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Dialogs are dialogs to the window manager: transient for their owner,
// without minimize and maximize, modal when the owner waits; the main
// window stays a normal one. (openbox keeps a minimize button whatever the
// Motif hints say, so that part is read off the hints themselves.)
TEST_F(SdlHostUnderWm, DialogsAreDeclaredAsDialogs) {
    needProgram("xdotool");
    uint32_t main = openWindow("Main", 20, 20, 300, 200);
    const struct {
        const char* title;
        bool modal;
    } cases[] = {{"Modal", true}, {"Modeless", false}};
    for (const auto& c : cases) {
        HostWindowDesc dialog;
        dialog.x = 60, dialog.y = 60, dialog.width = 120, dialog.height = 80;
        dialog.titleUtf8 = c.title;
        dialog.dialog = true;
        dialog.modal = c.modal;
        dialog.owner = main;
        host->showWindow(host->createWindow(dialog), true);
    }
    ASSERT_TRUE(pumpUntil([&] { return factsOf("Modal").viewable && factsOf("Modeless").viewable; }));
    pump(200);  // the window manager's allowed actions follow the mapping

    WindowFacts mainFacts = factsOf("Main");
    EXPECT_EQ(mainFacts.types, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_NORMAL"});
    EXPECT_TRUE(has(mainFacts.allowedActions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_TRUE(has(mainFacts.allowedActions, "_NET_WM_ACTION_MINIMIZE"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        WindowFacts facts = factsOf(c.title);
        EXPECT_EQ(facts.types, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        EXPECT_EQ(facts.transientFor, xid("Main"));
        EXPECT_FALSE(has(facts.allowedActions, "_NET_WM_ACTION_MAXIMIZE_HORZ"));
        EXPECT_TRUE(has(facts.allowedActions, "_NET_WM_ACTION_CLOSE"));
        ASSERT_EQ(facts.motif.size(), 5u);
        EXPECT_EQ(facts.motif[0] & 1, 1u) << "no functions given";
        EXPECT_EQ(facts.motif[1] & (MWM_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), 0u);
        EXPECT_EQ(facts.motif[1] & MWM_FUNC_CLOSE, MWM_FUNC_CLOSE);
        EXPECT_EQ(facts.motif[2] & (MWM_ALL | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), 0u);
        EXPECT_EQ(has(facts.states, "_NET_WM_STATE_MODAL"), c.modal);
    }
}

// Files dragged from another program come as one Drop event: their host
// paths decoded from the URIs, at the point where the drag let go.
TEST_F(SdlHostUnderWm, DroppedFilesComeAsOneEvent) {
    uint32_t id = openWindow("Target", 40, 40, 300, 200);
    ASSERT_TRUE(pumpUntil([&] { return factsOf("Target").viewable; }));
    int x = 0, y = 0;
    ASSERT_TRUE(rootPosition(xid("Target"), &x, &y));
    std::atomic<bool> done{false};
    bool dropped = false;
    std::string error;
    std::thread source([&] {
        dropped = xdndDrop(x + 50, y + 60,
                           "file:///tmp/kelvaro%20drop/a%20b.SC5\r\n"
                           "file:///tmp/%E3%83%94%E3%82%AF.SC7\r\n",
                           5000, &error);
        done = true;
    });
    HostEvent drop;
    bool got = waitFor([](const HostEvent& e) { return e.kind == HostEvent::Drop; }, &drop, 6000);
    pumpUntil([&] { return done.load(); });
    source.join();
    EXPECT_TRUE(dropped) << error;
    ASSERT_TRUE(got) << "no drop came";
    EXPECT_EQ(drop.window, id);
    const std::vector<std::string> files{"/tmp/kelvaro drop/a b.SC5", "/tmp/\xE3\x83\x94\xE3\x82\xAF.SC7"};
    EXPECT_EQ(drop.files, files);
    EXPECT_EQ(drop.x, 50);
    EXPECT_EQ(drop.y, 60);
    pump(100);
    auto isDrop = [](const HostEvent& e) { return e.kind == HostEvent::Drop; };
    EXPECT_EQ(std::count_if(events.begin(), events.end(), isDrop), 0) << "one drop came as several events";
}

static LRESULT CALLBACK plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs the program's messages until `done` holds (at most timeoutMs); whether it did.
static bool runMessagesUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= timeoutMs) return false;
        MSG m;
        while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessage(&m);
        usleep(10000);
    }
    return true;
}

static int windowWidth(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r.right - r.left;
}

// A main window maximized with the window manager's button, or by the
// program, is restored by SW_RESTORE, so the size the program gives it next holds.
TEST_F(SdlHostUnderWm, RestoreEndsAMaximize) {
    needProgram("xdotool");
    host.reset();
    ASSERT_EQ(W16StartSession(W16_HOST_SDL), 0);
    static const W16Resources none{};
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = W16CreateInstance(&none, "WMTEST");
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "WMTEST";
    RegisterClass(&wc);
    for (bool byProgram : {false, true}) {
        SCOPED_TRACE(byProgram ? "maximized by the program" : "maximized by the window manager");
        HWND hwnd = CreateWindow("WMTEST", "Fitted", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, HWND(),
                                 HMENU(), wc.hInstance, nullptr);
        unsigned long x = 0;
        EXPECT_TRUE(runMessagesUntil([&] { return (x = xid("Fitted")) && factsOf("Fitted").viewable; }));
        if (byProgram)
            ShowWindow(hwnd, SW_MAXIMIZE);
        else
            requestMaximized(x, true);
        EXPECT_TRUE(runMessagesUntil([&] { return factsOf("Fitted").width > 1000; })) << "not maximized";

        ShowWindow(hwnd, SW_RESTORE);
        MoveWindow(hwnd, 100, 100, 320, 240, FALSE);
        EXPECT_TRUE(runMessagesUntil([&] {
            WindowFacts f = factsOf("Fitted");
            return f.width == 320 && f.height == 240;
        }));
        runMessagesUntil([] { return false; }, 300);  // what the window manager still sends
        WindowFacts facts = factsOf("Fitted");
        EXPECT_FALSE(has(facts.states, "_NET_WM_STATE_MAXIMIZED_HORZ"));
        EXPECT_FALSE(has(facts.states, "_NET_WM_STATE_MAXIMIZED_VERT"));
        EXPECT_EQ(facts.width, 320);
        EXPECT_EQ(facts.height, 240);
        EXPECT_EQ(windowWidth(hwnd), 320);
        DestroyWindow(hwnd);
        runMessagesUntil([&] { return xid("Fitted") == 0; });
    }
    W16EndSession();
}

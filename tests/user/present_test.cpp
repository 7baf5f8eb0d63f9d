// Presenting to a host that shows pixels: the host reads each window's frame
// in place, so the frame it holds must be the window's live pixels at every
// call it gets, through resizes by the program and the user, on every depth.
#include <map>

#include "gdi/surface.h"
#include "host/host.h"
#include "recorder.h"
#include "user/user_internal.h"

// The session's headless host, but one that shows pixels. Before each call it
// checks every frame it holds and reads it whole, as a real host may (a freed
// frame is caught here, and by AddressSanitizer).
class FrameCheckingHost : public Host {
public:
    explicit FrameCheckingHost(Host* inner) : inner(inner) {}

    uint32_t createWindow(const HostWindowDesc& desc) override {
        check();
        return inner->createWindow(desc);
    }
    void destroyWindow(uint32_t window) override {
        check();
        frames.erase(window);
        inner->destroyWindow(window);
    }
    void showWindow(uint32_t window, bool show) override { check(), inner->showWindow(window, show); }
    void moveWindow(uint32_t window, int x, int y, int width, int height) override {
        check(), inner->moveWindow(window, x, y, width, height);
    }
    void setTitle(uint32_t window, const char* utf8) override { check(), inner->setTitle(window, utf8); }
    void setIcon(uint32_t window, const uint32_t* argb) override {
        check();
        icons++;
        inner->setIcon(window, argb);
    }
    void present(uint32_t window, const HostFrame& frame, const HostRect& changed) override {
        check(window);
        frames[window] = frame;
        presents[window]++;
        inner->present(window, frame, changed);
    }
    void setCursor(const HostCursor& cursor) override { check(), inner->setCursor(cursor); }
    void beep() override { check(), inner->beep(); }
    void setClipboardImage(const uint8_t* png, size_t size) override { inner->setClipboardImage(png, size); }
    void setClipboardText(const char* utf8) override { inner->setClipboardText(utf8); }
    void setClipboardImageBmp(const uint8_t* bmp, size_t size) override { inner->setClipboardImageBmp(bmp, size); }
    void setWindowState(uint32_t window, int state) override { check(), inner->setWindowState(window, state); }
    void raiseWindow(uint32_t window) override { check(), inner->raiseWindow(window); }
    HostRect desktopArea() override { return inner->desktopArea(); }
    int scale() override { return inner->scale(); }
    bool waitEvent(HostEvent& event, int timeoutMs) override {
        check();
        return inner->waitEvent(event, timeoutMs);
    }
    uint32_t now() override { return inner->now(); }
    bool showsPixels() override { return pixels; }

    // The pixels the host would show for a window now.
    std::vector<uint32_t> shown(uint32_t window) {
        const HostFrame& f = frames.at(window);
        std::vector<uint32_t> out;
        for (int y = 0; y < f.height; y++) {
            const uint32_t* row = f.pixels + (size_t)y * (size_t)f.stride;
            out.insert(out.end(), row, row + f.width);
        }
        return out;
    }

    Host* inner;
    std::map<uint32_t, HostFrame> frames;
    std::map<uint32_t, int> presents;
    int checks = 0;
    bool pixels = true;  // whether it shows them
    int icons = 0;

private:
    // A frame is the pixels its window owns now: its surface on a 24-bit
    // display (and no converted copy), else its converted copy.
    void check(uint32_t skip = 0) {
        for (const auto& [id, f] : frames) {
            if (id == skip || !f.pixels) continue;
            UserWindow* w = userWindowOfHost(id);
            ASSERT_TRUE(w && w->surface) << "a frame outlives its window";
            int stride = surfaceWidth(w->surface);
            const uint32_t* own = surfaceRgbPixels(w->surface, &stride);
            if (own) {
                EXPECT_TRUE(w->rgb.empty());
            }
            EXPECT_EQ(f.pixels, own ? own : w->rgb.data());
            EXPECT_EQ(f.width, surfaceWidth(w->surface));
            EXPECT_EQ(f.height, surfaceHeight(w->surface));
            EXPECT_EQ(f.stride, stride);
            EXPECT_EQ(shown(id).size(), (size_t)f.width * (size_t)f.height);
            checks++;
        }
    }
};

class UserPresent : public UserTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        UserTest::SetUp();
        gdiResetDisplay(GetParam());
        checker = new FrameCheckingHost(hostCurrent());
        hostSet(checker);
        // Each paint draws a colour per quarter, so every resize changes pixels.
        handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
            if (m != WM_PAINT) return false;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT c;
            GetClientRect(h, &c);
            const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
            for (int i = 0; i < 4; i++) {
                RECT q{(INT)(i % 2 * c.right / 2), (INT)(i / 2 * c.bottom / 2), (INT)((i % 2 + 1) * c.right / 2),
                       (INT)((i / 2 + 1) * c.bottom / 2)};
                HBRUSH b = CreateSolidBrush(colours[i]);
                FillRect(dc, &q, b);
                DeleteObject(b);
            }
            EndPaint(h, &ps);
            return true;
        };
    }
    void TearDown() override {
        handler = nullptr;
        for (HWND h : userTopLevelWindows()) DestroyWindow(h);
        hostSet(checker->inner);
        delete checker;
        gdiResetDisplay(24);
        UserTest::TearDown();
    }

    void expectShown(HWND w, const char* when) {
        SCOPED_TRACE(when);
        w16auto::runUntilIdle();
        userPresentAll();  // idling presents at most every few milliseconds of its clock
        int width = 0, height = 0;
        std::vector<uint32_t> pixels = w16auto::windowPixels(w, &width, &height);
        uint32_t id = userWindow(w)->host;
        ASSERT_TRUE(checker->frames.count(id));
        EXPECT_EQ(checker->frames[id].width, width);
        EXPECT_EQ(checker->frames[id].height, height);
        EXPECT_TRUE(checker->shown(id) == pixels) << "the host would show other pixels";
    }

    FrameCheckingHost* checker = nullptr;
};

TEST_P(UserPresent, HostFrameFollowsTheWindow) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, HWND(), 0, "TESTMENU");
    HWND other = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 100, 80);
    expectShown(w, "created");
    MoveWindow(w, 10, 10, 320, 240, TRUE);
    expectShown(w, "grown by the program");
    w16auto::resizeWindow(w, 120, 90);
    expectShown(w, "shrunk by the user");
    SetWindowPos(w, HWND(), 0, 0, 121, 300, SWP_NOMOVE | SWP_NOZORDER);
    expectShown(w, "one side each way");
    DestroyWindow(other);
    expectShown(w, "another window gone");
    DestroyWindow(w);
    w16auto::runUntilIdle();
    EXPECT_TRUE(checker->frames.empty());
    EXPECT_GT(checker->checks, 0);
}

// A program's slice of work may take a DC only to hand it on (for its
// palette): a DC that drew nothing sends nothing to the host, one that drew
// does, and so does a DC still held when the layer presents.
TEST_P(UserPresent, OnlyDrawingReachesTheHost) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    expectShown(w, "created");
    uint32_t id = userWindow(w)->host;
    const int before = checker->presents[id];
    for (int slice = 0; slice < 3; slice++) {
        HDC dc = GetDC(w);
        ReleaseDC(w, dc);
        userPresentAll();
    }
    EXPECT_EQ(before, checker->presents[id]);
    HDC dc = GetDC(w);
    SetPixel(dc, 5, 5, RGB(1, 2, 3));
    ReleaseDC(w, dc);
    userPresentAll();
    EXPECT_EQ(before + 1, checker->presents[id]);
    dc = GetDC(w);
    SetPixel(dc, 6, 5, RGB(1, 2, 3));
    userPresentAll();
    EXPECT_EQ(before + 2, checker->presents[id]);
    ReleaseDC(w, dc);
    expectShown(w, "drawn");
}

// The window icon is drawn only for a host that shows pixels, and a window
// nobody has shown or drawn into has no pixels on either host.
TEST_P(UserPresent, HiddenWindowsHaveNoPixelsAndOnlyShownPixelsGetAnIcon) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    wc.lpszClassName = "ICONIC";
    ASSERT_TRUE(RegisterClass(&wc));
    for (bool pixels : {true, false}) {
        SCOPED_TRACE(pixels ? "a host that shows pixels" : "a host that shows none");
        checker->pixels = pixels;
        checker->icons = 0;
        HWND w = CreateWindow("ICONIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, HWND(), HMENU(), instance, nullptr);
        ASSERT_TRUE(w);
        w16auto::runUntilIdle();
        userPresentAll();
        EXPECT_EQ(checker->icons, pixels ? 1 : 0);
        EXPECT_FALSE(surfaceHoldsPixels(userWindow(w)->surface));
        DestroyWindow(w);
    }
    checker->pixels = true;
    EXPECT_TRUE(UnregisterClass("ICONIC", instance));
}

INSTANTIATE_TEST_SUITE_P(Depths, UserPresent, ::testing::Values(24, 8, 4));

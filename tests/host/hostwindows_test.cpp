// What the window system tells the host about its top-level windows, on
// the headless host: their kind and modality, and the state a window
// manager holds them in.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/headless.h"
#include "w16/session.h"
#include "w16/windows.h"

class HostWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(W16StartSession(W16_HOST_HEADLESS), 0);
        static const W16Resources none{};
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = W16CreateInstance(&none, "HOSTWIN");
        wc.lpszClassName = "HOSTWIN";
        RegisterClass(&wc);
        instance = wc.hInstance;
    }
    void TearDown() override { W16EndSession(); }

    HWND make(const char* title, DWORD style, HWND owner = HWND()) {
        return CreateWindow("HOSTWIN", title, style, 50, 50, 200, 120, owner, HMENU(), instance, nullptr);
    }

    static HeadlessWindow* hostWindow(const char* title) {
        for (auto& [id, w] : headlessState().windows)
            if (w.title == title) return &w;
        return nullptr;
    }

    HINSTANCE instance{};
};

// DialogBox and MessageBox disable the owner before they create the box:
// that makes a dialog modal to the window manager.
TEST_F(HostWindows, DialogsAndTheirModalityReachTheHost) {
    HWND main = make("Main", WS_OVERLAPPEDWINDOW);
    make("Modeless", WS_POPUP | WS_CAPTION | WS_SYSMENU, main);
    EnableWindow(main, FALSE);
    make("Modal", WS_POPUP | WS_CAPTION | WS_SYSMENU, main);
    const struct {
        const char* title;
        bool dialog, modal, owned;
    } cases[] = {{"Main", false, false, false}, {"Modeless", true, false, true}, {"Modal", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        HeadlessWindow* w = hostWindow(c.title);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->desc.dialog, c.dialog);
        EXPECT_EQ(w->desc.modal, c.modal);
        EXPECT_EQ(w->desc.owner != 0, c.owned);
    }
}

// The user may maximize a window with the window manager's button, which
// the program never hears of as a state: its SW_RESTORE must still end it.
TEST_F(HostWindows, RestoreReachesAWindowTheWindowManagerMaximized) {
    HWND main = make("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HeadlessWindow* w = hostWindow("Main");
    ASSERT_TRUE(w);
    w->state = HOST_STATE_MAXIMIZED;
    ShowWindow(main, SW_RESTORE);
    EXPECT_EQ(w->state, HOST_STATE_NORMAL);
}

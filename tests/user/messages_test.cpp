// The queue: posted and sent messages, nesting, WM_PAINT order and WM_QUIT.
#include "recorder.h"

using UserMessages = UserTest;

// Empties the queue and returns. PeekMessage reports at once when nothing is left, where
// GetMessage would wait.
static void pumpPeek() {
    MSG m;
    while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

TEST_F(UserMessages, NestedSendDuringPeekPump) {
    HWND a = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    LRESULT fromB = 0;
    // Each send returns only after the inner one is done: a asks b, b asks a, a answers 5, b adds
    // 10, and fromB ends as 15.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
        if (m == WM_USER + 1 && h == a) fromB = SendMessage(b, WM_USER + 2, 0, 0);
        if (m == WM_USER + 2 && h == b) *r = 10 + SendMessage(a, WM_USER + 3, 0, 0);
        if (m == WM_USER + 3 && h == a) {
            PostMessage(b, WM_USER + 4, 0, 0);  // waits for the pump, after the nesting unwinds
            *r = 5;
        }
        return m >= WM_USER;
    };
    // Messages left from creating the windows are handled first, so the log holds only what the
    // test causes.
    pumpPeek();
    clearLog();
    PostMessage(a, WM_USER + 1, 0, 0);
    pumpPeek();
    expectSequence({msg(WM_USER + 1, a), msg(WM_USER + 2, b), msg(WM_USER + 3, a), msg(WM_USER + 4, b)},
                   "nested sends in a pump");
    EXPECT_EQ(15, fromB);
}

TEST_F(UserMessages, PaintComesAfterPostedMessagesParentsFirst) {
    HWND parent = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent, 1);
    pumpPeek();
    clearLog();
    // The child is invalidated before its parent, yet the parent paints first: the order follows
    // the window tree, not the calls.
    InvalidateRect(child, nullptr, TRUE);
    InvalidateRect(parent, nullptr, TRUE);  // covers the child again: no WS_CLIPCHILDREN
    PostMessage(child, WM_USER, 0, 0);
    pumpPeek();
    expectSequence({msg(WM_USER, child), msg(WM_PAINT, parent), msg(WM_PAINT, child)}, "paint order");
    EXPECT_EQ(1, count(WM_ERASEBKGND, parent));
    clearLog();
    pumpPeek();
    EXPECT_EQ(0, count(WM_PAINT));  // DefWindowProc validated both
}

TEST_F(UserMessages, QuitComesLastWithItsExitCode) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    pumpPeek();
    // The quit is requested first but held back until the posted message and the paint have been
    // delivered.
    PostQuitMessage(3);
    PostMessage(w, WM_USER, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    std::vector<UINT> order;
    MSG m;
    // GetMessage returns 0 for WM_QUIT, so the quit never enters the list, but m still holds it
    // and its exit code after the loop.
    while (GetMessage(&m, HWND(), 0, 0)) {
        order.push_back(m.message);
        // Dispatching lets the default handling validate the window; without it, WM_PAINT would
        // come again and again and the quit would never arrive.
        DispatchMessage(&m);
    }
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(3, m.wParam);
    EXPECT_EQ((std::vector<UINT>{WM_USER, WM_PAINT}), order);
    // Shows that the real quit ended the loop, not a script with nothing left to run.
    EXPECT_FALSE(w16auto::scriptExhausted());
}

TEST_F(UserMessages, QuitInsideANestedPump) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    int quitsSeenNested = 0;
    handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m != WM_USER) return false;
        PostQuitMessage(7);
        MSG inner;
        // Looking without removing leaves the quit for the outer loop.
        while (PeekMessage(&inner, HWND(), 0, 0, PM_NOREMOVE)) {
            if (inner.message == WM_QUIT) {
                quitsSeenNested++;
                break;
            }
            // Takes out the message just looked at. The quit never gets this far, since the loop
            // breaks on it first.
            PeekMessage(&inner, HWND(), 0, 0, PM_REMOVE);
            DispatchMessage(&inner);
        }
        return true;
    };
    PostMessage(w, WM_USER, 0, 0);
    MSG m;
    while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
    EXPECT_EQ(1, quitsSeenNested);
    // The outer loop still received the quit with its code, although the nested loop had already
    // seen it.
    EXPECT_EQ(7, m.wParam);
}

TEST_F(UserMessages, ScriptStepsRunWhenTheProgramWaits) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    pumpPeek();
    w16auto::setScript({[&] { PostMessage(w, WM_USER + 9, 1, 2); }});
    MSG m;
    ASSERT_TRUE(GetMessage(&m, HWND(), 0, 0));
    EXPECT_EQ(WM_USER + 9, m.message);
    // The step was used up while GetMessage waited on an empty queue, and the message it posted
    // ended that wait.
    EXPECT_EQ(0u, w16auto::stepsLeft());
    // Nothing left: the wait ends the loop instead of hanging.
    EXPECT_FALSE(GetMessage(&m, HWND(), 0, 0));
    EXPECT_TRUE(w16auto::scriptExhausted());
}

// The tick count follows the same virtual clock, so a scripted run sees
// the same times whatever the machine's load.
TEST_F(UserMessages, TimersFireAsVirtualTimePasses) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    DWORD start = GetTickCount();
    EXPECT_EQ(w16auto::now(), start);
    std::vector<DWORD> ticks;
    handler = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
        if (m == WM_TIMER) {
            ticks.push_back(GetTickCount() - start);
            // The tick count stands at the time of the message while it is handled, because
            // virtual time doesn't run on during the handler.
            EXPECT_EQ(GetTickCount(), GetMessageTime());
        }
        return false;
    };
    SetTimer(w, 5, 100, nullptr);
    // 350 ms hold three full periods of 100, at 100, 200 and 300. The step after the wait removes
    // the timer before a fourth is due at 400.
    w16auto::wait(350);
    w16auto::addStep([&] { KillTimer(w, 5); });
    w16auto::runUntilIdle();
    EXPECT_EQ(3, count(WM_TIMER, w));
    EXPECT_EQ((std::vector<DWORD>{100, 200, 300}), ticks);
}

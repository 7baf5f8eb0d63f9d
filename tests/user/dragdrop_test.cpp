// Files dropped from the desktop: which window gets WM_DROPFILES, and what
// the Drag calls read from the drop.
#include "recorder.h"
#include "w16/shellapi.h"

namespace {

class UserDrop : public UserTest {
protected:
    // The drops the windows got, in order.
    std::vector<Recorded> drops() const { return logged({WM_DROPFILES}); }
    static HDROP dropOf(const Recorded& r) { return HDROP(r.wParam); }
};

TEST_F(UserDrop, NamesAreFullDosPathsReadWithTheDragCalls) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150);
    DragAcceptFiles(w, TRUE);
    w16auto::dropFiles(w, {"/tmp/pics/A.SC5", "/tmp/pics/\xE3\x81\x82\xE3\x81\x84.SC7"}, 30, 40);
    w16auto::runUntilIdle();
    ASSERT_EQ(drops().size(), 1u);
    HDROP drop = dropOf(drops()[0]);
    EXPECT_EQ(drops()[0].lParam, 0);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 2u);
    const std::string second = "C:\\tmp\\pics\\\x82\xA0\x82\xA2.SC7";  // two double-byte characters
    const struct {
        const char* what;
        UINT index, size;
        UINT result;
        std::string text;
    } cases[] = {
        {"first", 0, 128, 17, "C:\\tmp\\pics\\A.SC5"},
        {"second", 1, 128, (UINT)second.size(), second},
        {"cut before a character that does not fit", 1, 14, 12, second.substr(0, 12)},
        {"cut to nothing", 1, 1, 0, ""},
        {"index past the end", 2, 128, 0, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[128] = "untouched";
        EXPECT_EQ(DragQueryFile(drop, c.index, buffer, c.size), c.result);
        EXPECT_EQ(std::string(buffer), c.text);
    }
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), (UINT)second.size());
    POINT p{0, 0};
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(W16LiveDrops(), 1);
    DragFinish(drop);
    EXPECT_EQ(W16LiveDrops(), 0);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);  // the handle names nothing now
}

// The window under the point takes the files if it accepts them, else its
// nearest ancestor that does; a window that does not (or no longer) accepts
// them, or is disabled, gets nothing.
TEST_F(UserDrop, GoesToTheNearestWindowThatAcceptsFiles) {
    HWND top = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    HWND child = makeWindow(WS_CHILD | WS_VISIBLE, 50, 50, 100, 80, top, 7);
    const struct {
        const char* what;
        bool topAccepts, childAccepts, topDisabled;
        HWND expected;
        POINT point;  // in the client coordinates of the window that gets it
    } cases[] = {
        {"child accepts", true, true, false, child, {10, 20}},
        {"parent accepts for its child", true, false, false, top, {60, 70}},
        {"nobody accepts", false, false, false, HWND(), {0, 0}},
        {"disabled under a modal dialog", true, true, true, HWND(), {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DragAcceptFiles(top, c.topAccepts);
        DragAcceptFiles(child, c.childAccepts);
        EnableWindow(top, !c.topDisabled);
        clearLog();
        w16auto::dropFiles(child, {"/tmp/A.SC5"}, 10, 20);
        w16auto::runUntilIdle();
        std::vector<Recorded> got = drops();
        ASSERT_EQ(got.size(), c.expected ? 1u : 0u);
        if (!c.expected) continue;
        EXPECT_EQ(got[0].hwnd, c.expected);
        POINT p{0, 0};
        DragQueryPoint(dropOf(got[0]), &p);
        EXPECT_EQ(p.x, c.point.x);
        EXPECT_EQ(p.y, c.point.y);
        DragFinish(dropOf(got[0]));
    }
    EXPECT_EQ(W16LiveDrops(), 0);
}

// A program that never finishes a drop loses it with the session, as its
// memory goes with a task.
TEST_F(UserDrop, UnfinishedDropsEndWithTheSession) {
    HWND w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    DragAcceptFiles(w, TRUE);
    w16auto::dropFiles(w, {"/tmp/A.SC5"});
    w16auto::runUntilIdle();
    EXPECT_EQ(W16LiveDrops(), 1);
    W16EndSession();
    EXPECT_EQ(W16LiveDrops(), 0);
    ASSERT_EQ(0, W16StartSession(W16_HOST_HEADLESS));  // for the fixture's own end
}

}  // namespace

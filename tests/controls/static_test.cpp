// Static controls: the icon by name, WM_SETTEXT repainting at once, wrapped
// and aligned text, '&' prefixes and SS_NOPREFIX.
#include "harness.h"

using namespace ctltest;

namespace {

using Statics = ControlsTest;

static int inkPixels(HWND hwnd) {
    int w = 0, h = 0, ink = 0;
    for (uint32_t p : w16auto::windowPixels(hwnd, &w, &h)) ink += (p & 0xFFFFFF) == 0;
    return ink;
}

static int firstInkColumn(HWND hwnd) {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels = w16auto::windowPixels(hwnd, &w, &h);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++)
            if ((pixels[(size_t)y * w + x] & 0xFFFFFF) == 0) return x;
    return -1;
}

// The icon named by the text is the program's (names match without regard
// to case); the control takes the icon's size.
TEST_F(Statics, IconByName) {
    run(kAllControls, {[&] {
            EXPECT_TRUE(SendMessage(item(ID_ICON), STM_GETICON, 0, 0));
            RECT rc;
            GetClientRect(item(ID_ICON), &rc);
            EXPECT_EQ(rc.right, GetSystemMetrics(SM_CXICON));
            EXPECT_EQ(rc.bottom, GetSystemMetrics(SM_CYICON));
            w16auto::key(VK_ESCAPE);
        }});
}

// A new text is on the screen when SetDlgItemText returns.
TEST_F(Statics, SetTextRepaintsAtOnce) {
    run(kAllControls, {[&] {
            int before = inkPixels(item(ID_CENTRE));
            SetDlgItemText(dialog, ID_CENTRE, "");
            EXPECT_EQ(inkPixels(item(ID_CENTRE)), 0);
            SetDlgItemText(dialog, ID_CENTRE, "Centre");
            EXPECT_EQ(inkPixels(item(ID_CENTRE)), before);
            w16auto::key(VK_ESCAPE);
        }});
}

// Left, centred and right text; a text too long for its line wraps onto
// the next one.
TEST_F(Statics, AlignmentAndWrapping) {
    run(kAllControls, {[&] {
            SetDlgItemText(dialog, ID_CENTRE, "ab");
            SetDlgItemText(dialog, ID_RIGHT, "ab");
            int width = 112;  // 56 dialog units
            EXPECT_EQ(firstInkColumn(item(ID_CENTRE)) / 8, (width - 16) / 2 / 8);
            EXPECT_EQ(firstInkColumn(item(ID_RIGHT)) / 8, (width - 16) / 8);
            HWND label = item(ID_LISTLABEL);
            MoveWindow(label, 280, 300, 64, 32, TRUE);
            SetDlgItemText(dialog, ID_LISTLABEL, "wrap these words");
            UpdateWindow(label);
            int w = 0, h = 0, lowInk = 0;
            std::vector<uint32_t> pixels = w16auto::windowPixels(label, &w, &h);
            for (int y = 16; y < h; y++)
                for (int x = 0; x < w; x++) lowInk += (pixels[(size_t)y * w + x] & 0xFFFFFF) == 0;
            EXPECT_GT(lowInk, 0) << "the second line is empty";
            w16auto::key(VK_ESCAPE);
        }});
}

// '&' underlines the next character and is not shown; SS_NOPREFIX shows it
// and gives no mnemonic.
TEST_F(Statics, PrefixAndNoPrefix) {
    run(kAllControls, {[&] {
            HWND label = item(ID_NAMELABEL);
            SetDlgItemText(dialog, ID_NAMELABEL, "&&");
            UpdateWindow(label);
            int one = inkPixels(label);
            SetWindowLong(label, GWL_STYLE, GetWindowLong(label, GWL_STYLE) | SS_NOPREFIX);
            InvalidateRect(label, nullptr, TRUE);
            UpdateWindow(label);
            EXPECT_GT(inkPixels(label), one);  // two ampersands instead of one
            SetDlgItemText(dialog, ID_NAMELABEL, "&Name:");
            SetFocus(item(IDOK));
            w16auto::type("n");  // no mnemonic now: the focus stays
            w16auto::addStep([&] {
                EXPECT_EQ(GetFocus(), item(IDOK));
                w16auto::key(VK_ESCAPE);
            });
        }});
}

}  // namespace

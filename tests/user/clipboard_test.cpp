// The clipboard: what it is given belongs to it, and a bitmap also reaches
// the desktop's clipboard as PNG and BMP.
#include "recorder.h"

// Hands GDI objects and global memory to the clipboard, then checks who owns them, when they are
// deleted and what the desktop receives. Each test follows the order the clipboard demands: open
// it with a window, empty it to become its owner, set the data, close it. The window w made in
// SetUp serves as that owner and as the source of the screen DC. Tests about the desktop also run
// until idle before they read anything back.
class UserClipboard : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        w = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    }
    // Fills a new bitmap through a memory DC. The DC and brush are released here, while the bitmap
    // goes to the caller, who normally passes ownership on through SetClipboardData.
    HBITMAP redBitmap(int width, int height) {
        HDC screen = GetDC(w);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, (INT)width, (INT)height);
        HGDIOBJ old = SelectObject(mem, bitmap);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        RECT r{0, 0, (INT)width, (INT)height};
        FillRect(mem, &r, red);
        DeleteObject(red);
        // The bitmap must leave the DC before it is used elsewhere, because a bitmap can be
        // selected into only one DC at a time.
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(w, screen);
        return bitmap;
    }
    HPALETTE smallPalette() {
        LOGPALETTE lp{0x300, 1, {{255, 0, 0, 0}}};
        return CreatePalette(&lp);
    }
    HWND w;
};

// Joins four bytes, highest first: 00 00 00 5A gives 90. The caller must make sure that at + 3 is
// inside the vector.
static uint32_t bigEndian(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}

TEST_F(UserClipboard, BitmapAndPaletteBelongToTheClipboardUntilEmptied) {
    // Counts are taken before the clipboard gets anything, so the later checks measure differences
    // and don't depend on objects that already exist.
    int bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP), palettes = W16GdiLiveObjects(W16_OBJ_PALETTE);
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_FALSE(OpenClipboard(w));  // already open
    EXPECT_TRUE(EmptyClipboard());
    SetClipboardData(CF_PALETTE, smallPalette());
    SetClipboardData(CF_BITMAP, redBitmap(90, 40));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ((std::vector<unsigned>{CF_PALETTE, CF_BITMAP}), w16auto::clipboardFormats());
    EXPECT_EQ(bitmaps + 1, W16GdiLiveObjects(W16_OBJ_BITMAP));
    EXPECT_EQ(palettes + 1, W16GdiLiveObjects(W16_OBJ_PALETTE));
    EXPECT_EQ(w, GetClipboardOwner());

    HWND other = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    clearLog();
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();  // the old contents are deleted, their owner told
    CloseClipboard();
    EXPECT_EQ(1, count(WM_DESTROYCLIPBOARD, w));
    EXPECT_EQ(bitmaps, W16GdiLiveObjects(W16_OBJ_BITMAP));
    EXPECT_EQ(palettes, W16GdiLiveObjects(W16_OBJ_PALETTE));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(other, GetClipboardOwner());
}

TEST_F(UserClipboard, ClosedClipboardRefusesAndDataOutlivesItsOwner) {
    EXPECT_FALSE(SetClipboardData(CF_BITMAP, redBitmap(4, 4)));
    EXPECT_FALSE(GetClipboardData(CF_BITMAP));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    HWND owner = makeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    OpenClipboard(owner);
    EmptyClipboard();
    HBITMAP b = redBitmap(4, 4);
    SetClipboardData(CF_BITMAP, b);
    DestroyWindow(owner);  // closes the clipboard it had open; the data stays
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(GetClipboardOwner());
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_EQ(HANDLE(b), GetClipboardData(CF_BITMAP));
    CloseClipboard();
}

TEST_F(UserClipboard, TheDesktopGetsTheBitmapAsPngAndBmp) {
    OpenClipboard(w);
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, redBitmap(90, 40));
    CloseClipboard();
    w16auto::runUntilIdle();  // offered when the program next waits
    std::vector<uint8_t> png = w16auto::desktopClipboardPng();
    // The height field read below ends at byte 23, so a shorter result must stop the test here.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(0x89, png[0]);
    EXPECT_EQ('P', png[1]);
    // A PNG starts with an 8-byte signature, then the length and type of the header chunk, 4 bytes
    // each. Width therefore lies at 16 and height at 20.
    EXPECT_EQ(90u, bigEndian(png, 16));
    EXPECT_EQ(40u, bigEndian(png, 20));
    std::vector<uint8_t> bmp = w16auto::desktopClipboardBmp();
    ASSERT_EQ(54u + 40u * 272u, bmp.size());  // rows of 270 bytes padded to 272
    EXPECT_EQ('B', bmp[0]);
    // BMP numbers are little-endian, so the low byte at 18 holds the whole width of 90.
    EXPECT_EQ(90, bmp[18]);
    EXPECT_EQ(0, bmp[54]);    // blue
    EXPECT_EQ(0, bmp[55]);    // green
    EXPECT_EQ(255, bmp[56]);  // red
}

TEST_F(UserClipboard, TextReachesTheDesktopAsUtf8) {
    // The text takes four CP932 bytes and a terminator, so 16 bytes are enough.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
    lstrcpy((LPSTR)GlobalLock(mem), SJ("無題"));
    GlobalUnlock(mem);
    OpenClipboard(w);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
    w16auto::runUntilIdle();
    EXPECT_EQ("無題", w16auto::desktopClipboardText());
}

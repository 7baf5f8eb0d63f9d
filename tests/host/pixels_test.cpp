// The SDL host's display-free parts: scaling, the software cursor, key
// mapping and the extra clipboard forms.
#include <gtest/gtest.h>

#include <cstring>

#include "host/host.h"
#include "host/sdl/blit.h"
#include "host/sdl/clipformats.h"
#include "host/sdl/keymap.h"
#include "w16/user.h"
#include "xdisplay.h"

TEST(HostBlit, ScalesEachPixelIntoABlock) {
    const uint32_t src[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2, stride 3
    for (int scale = 1; scale <= 3; ++scale) {
        SCOPED_TRACE(scale);
        // The stride is one pixel wider than the scaled row, which leaves a guard column at index
        // w of each row.
        int w = 3 * scale, h = 2 * scale, stride = w + 1;
        std::vector<uint32_t> dst((size_t)stride * h, 0xDEAD);
        blitScaled(src, 3, dst.data(), stride, 3, 2, scale);
        // At scale 2 the target is 6 x 4; its last pixel (5,3) comes from source row 3 / 2 = 1 and
        // column 5 / 2 = 2, which is the 6.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(dst[y * stride + x], src[(y / scale) * 3 + x / scale]) << x << "," << y;
            // The guard still holds the fill value only if the blit kept to the picture's width
            // and not the stride's.
            ASSERT_EQ(dst[y * stride + w], 0xDEADu) << "wrote past the row";
        }
    }
}

// Only four rows are given; the other 28 pointers are null, which the shape builder has to take as
// clear rows.
static const char* const arrowRows[32] = {
    "X...............................",
    "XX..............................",
    "XOI.............................",
    "XOOI............................",
};

TEST(HostBlit, CursorBlackWhiteInvertAndClear) {
    CursorShape shape;
    cursorShapeFromRows(arrowRows, 1, 2, shape);
    // Set because rows 2 and 3 each hold an 'I'.
    EXPECT_TRUE(shape.inverts);
    // Pixels are indexed as row * 32 + column, and the 1 and 2 passed above do not shift them: the
    // first 'X' stays at index 0.
    EXPECT_EQ(shape.pixels[0], CursorBlack);
    EXPECT_EQ(shape.pixels[2 * 32 + 1], CursorWhite);
    EXPECT_EQ(shape.pixels[2 * 32 + 2], CursorInvert);
    EXPECT_EQ(shape.pixels[31 * 32 + 31], CursorClear);  // missing rows are clear

    // Frame 8 x 8 of 0x123456; the cursor's corner at (5, 4): only its top-left
    // 3 x 4 falls inside, and the compose rectangle is the frame's lower right.
    std::vector<uint32_t> frame(64, 0x123456), out(16, 0);
    // The rectangle is given in frame coordinates but out starts at its corner, so frame pixel (x,
    // y) lands at (y - 4) * 4 + (x - 4).
    cursorCompose(shape, 5, 4, frame.data(), 8, 4, 4, 4, 4, out.data(), 4);
    EXPECT_EQ(out[0], 0x123456u);          // (4,4): left of the cursor
    EXPECT_EQ(out[1], 0x000000u);          // (5,4): 'X'
    EXPECT_EQ(out[2 * 4 + 2], 0xFFFFFFu);  // (6,6): 'O'
    // Cursor column 7 - 5 = 2 and row 6 - 4 = 2 give the 'I' of "XOI"; 0x123456 with all 24 bits
    // flipped is 0xEDCBA9.
    EXPECT_EQ(out[2 * 4 + 3], 0xEDCBA9u);  // (7,6): 'I' inverts
    EXPECT_EQ(out[3 * 4 + 3], 0xFFFFFFu);  // (7,7): 'O'
    EXPECT_EQ(out[1 * 4 + 3], 0x123456u);  // (7,5): '.'
}

TEST(HostKeymap, KeysBecomeVirtualKeys) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        int vk;
    };
    // A Latin letter goes by the symbol typed, other letters and the digit row by position. Left
    // and right modifiers share one code, and keypad 7 and the keypad period depend on Num Lock,
    // which arrives in mod. A result of 0 means the key has no counterpart.
    const Case cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 0, 'A'},
        {SDL_SCANCODE_Q, SDLK_a, 0, 'A'},          // AZERTY: the key that types a
        {SDL_SCANCODE_A, 0x444, 0, 'A'},           // Cyrillic layout: by position
        {SDL_SCANCODE_1, SDLK_AMPERSAND, 0, '1'},  // AZERTY digit row
        {SDL_SCANCODE_0, SDLK_0, 0, '0'},
        {SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1},
        {SDL_SCANCODE_F12, SDLK_F12, 0, VK_F12},
        {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, VK_PRIOR},
        {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, VK_NEXT},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, 0, VK_INSERT},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, VK_SHIFT},
        {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0, VK_CONTROL},
        {SDL_SCANCODE_RALT, SDLK_RALT, 0, VK_MENU},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, VK_NUMPAD0 + 7},
        {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, VK_HOME},
        {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, 0, VK_DELETE},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, VK_RETURN},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, VK_ADD},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, VK_BACK},
        {SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, 0},  // no Windows 3.1 key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        SDL_Keysym key{c.scancode, c.sym, c.mod, 0};
        EXPECT_EQ(sdlKeyToVk(key), c.vk);
    }
    // The sides are merged here as well, and Num Lock adds no bit to the host's set.
    EXPECT_EQ(sdlModsToHost(KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT | KMOD_NUM),
              unsigned(HOST_MOD_SHIFT | HOST_MOD_CTRL | HOST_MOD_ALT));
}

TEST(HostClipFormats, PngBecomesBottomUpBmp) {
    const int w = 3, h = 2;
    const uint32_t pixels[w * h] = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0x708090};
    std::vector<uint8_t> bmp = clipPngToBmp(encodePng(pixels, w, h));
    // The 54 bytes are the file header of 14 and the info header of 40; with two rows of 12 the
    // file is 78 bytes.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Header fields are little-endian, and each value here is below 256, so the low bytes are
    // enough to check them.
    EXPECT_EQ(bmp[2] | bmp[3] << 8, 78);
    EXPECT_EQ(bmp[10], 54);
    EXPECT_EQ(bmp[18], w);
    // A positive height is what marks the rows as stored bottom-up.
    EXPECT_EQ(bmp[22], h);
    EXPECT_EQ(bmp[28], 24);
    // The first row stored is the picture's bottom row, blue-green-red.
    const uint8_t bottomLeft[3] = {0x30, 0x20, 0x10};
    EXPECT_EQ(0, memcmp(&bmp[54], bottomLeft, 3));
    const uint8_t topRight[3] = {0xFF, 0x00, 0x00};
    // The top row is stored second, 12 bytes on, and its third pixel is 6 bytes further; pure blue
    // reads FF 00 00.
    EXPECT_EQ(0, memcmp(&bmp[54 + 12 + 6], topRight, 3));
}

TEST(HostClipFormats, BrokenPngGivesNoBmp) {
    const uint32_t pixels[4] = {1, 2, 3, 4};
    std::vector<uint8_t> png = encodePng(pixels, 2, 2);
    EXPECT_TRUE(clipPngToBmp({}).empty());
    // Half a file still has a valid PNG signature, so this reaches the decoder's failure in
    // mid-picture; the result must be empty, not a partly filled bitmap.
    EXPECT_TRUE(clipPngToBmp(std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)).empty());
}

TEST(HostClipFormats, Utf8ToLatin1) {
    EXPECT_EQ(clipUtf8ToLatin1("abc"), "abc");
    EXPECT_EQ(clipUtf8ToLatin1("caf\xC3\xA9"), "caf\xE9");
    // A whole character outside Latin-1 becomes one '?', however many bytes it took, and the text
    // after it carries on.
    EXPECT_EQ(clipUtf8ToLatin1("\xE3\x83\x94x"), "?x");    // katakana pi
    EXPECT_EQ(clipUtf8ToLatin1("\xF0\x9F\x98\x80"), "?");  // outside the BMP
    // An unfinished sequence is replaced byte by byte instead: two stray bytes give two question
    // marks.
    EXPECT_EQ(clipUtf8ToLatin1("a\xE3\x83"), "a??");       // cut short
}

// Drawing: raster operations, the XOR selection rectangle, pattern brushes,
// clipping, blits, and a golden picture of the primitives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "canvas.h"

namespace {

// Draws on small canvases and surfaces and compares the result with colours worked out by hand, or
// with a golden picture where the shapes are too varied for that. The fixture holds the display at
// 24 bits, so that colours read back exactly; the window surface and resize tests at the end set
// their own depths. A brush, pen or bitmap that was selected is swapped out, or its DC deleted,
// before the object itself is deleted.
struct GdiDraw : ::testing::Test {
    DisplayDepth depth{24};
};

// Stripes of several colours, so inverted pixels show wherever they are.
void stripes(Canvas& c, int width, int height) {
    static const COLORREF kColours[] = {RGB(255, 255, 255), RGB(200, 40, 40), RGB(30, 160, 60), RGB(20, 20, 20),
                                        RGB(90, 90, 250)};
    // The last stripe may run past the width and is cut off by the surface: on 120 pixels it spans
    // 119 to 126.
    for (int x = 0; x < width; x += 7) {
        HBRUSH brush = CreateSolidBrush(kColours[(x / 7) % 5]);
        RECT r{(INT)x, 0, (INT)(x + 7), (INT)height};
        FillRect(c.dc, &r, brush);
        DeleteObject(brush);
    }
}

// What the viewer's selection does: black brush, black dotted pen, XOR,
// background left opaque and white.
void selectionRectangle(HDC dc, int x0, int y0, int x1, int y1) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Under XOR black changes nothing and white inverts. The black brush therefore leaves the
    // inside alone and the black dots leave the frame alone, while the gaps, filled with the
    // opaque white background, invert what is below them. Drawing the same rectangle again inverts
    // the same pixels back.
    INT oldRop = SetROP2(dc, R2_XORPEN);
    Rectangle(dc, (INT)x0, (INT)y0, (INT)x1, (INT)y1);
    SetROP2(dc, oldRop);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

}  // namespace

TEST_F(GdiDraw, XorDottedRectangleDrawnTwiceLeavesNoTrace) {
    struct Case {
        int x0, y0, x1, y1;
        int changed;  // pixels the first drawing inverts
    };
    // Rectangle leaves out the right and bottom edges, so 10,10 to 100,50 is a frame of 90 x 40
    // with 180 + 80 - 4 = 256 pixels (the corners counted once), and half of them, 128, change.
    // The one-pixel shapes are single lines: 16 pixels give 8, 37 give 18. A count of -1 is not
    // checked, as part of that frame lies off the canvas.
    static const Case kCases[] = {
        {10, 10, 100, 50, (2 * 90 + 2 * 40 - 4) / 2},  // every other pixel of the frame
        {100, 50, 10, 10, (2 * 90 + 2 * 40 - 4) / 2},  // dragged up and left
        {5, 5, 5, 5, 0},                               // a click without movement
        {5, 5, 6, 21, 8},                              // one pixel wide
        {3, 7, 40, 8, 18},                             // one pixel high
        {-10, -10, 30, 30, -1},                        // partly outside
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(testing::Message() << k.x0 << "," << k.y0 << " " << k.x1 << "," << k.y1);
        Canvas c(120, 64);
        stripes(c, 120, 64);
        // Kept whole, so that the first drawing can be compared pixel by pixel and the second must
        // restore every pixel.
        std::vector<uint32_t> before = c.pixels();
        selectionRectangle(c.dc, k.x0, k.y0, k.x1, k.y1);
        std::vector<uint32_t> once = c.pixels();
        int changed = 0;
        for (size_t i = 0; i < once.size(); i++)
            if (once[i] != before[i]) {
                changed++;
                EXPECT_EQ(once[i], before[i] ^ 0xFFFFFF) << "at " << i % 120 << "," << i / 120;
            }
        if (k.changed >= 0) {
            EXPECT_EQ(changed, k.changed);
        }
        // This works only if the dots start at the same place for the same corners; a pattern that
        // ran on from the first drawing would leave traces.
        selectionRectangle(c.dc, k.x0, k.y0, k.x1, k.y1);
        EXPECT_TRUE(c.pixels() == before);
    }
}

TEST_F(GdiDraw, SelectionRectangleLooksDotted) {
    Canvas c(64, 40);
    stripes(c, 64, 40);
    selectionRectangle(c.dc, 4, 4, 60, 36);
    // Given with left and right swapped; it lies inside the first rectangle without touching its
    // frame.
    selectionRectangle(c.dc, 20, 12, 10, 30);
    expectGolden(c.surface, "selection");
}

// Pen 0xCC and destination 0xAA in every channel give mode R2_x the value
// (x - 1) * 0x11: the binary raster operations are the 16 truth tables.
TEST_F(GdiDraw, AllSixteenBinaryRasterOperations) {
    for (int mode = R2_BLACK; mode <= R2_WHITE; mode++) {
        SCOPED_TRACE(mode);
        Canvas c(4, 4);
        HBRUSH grey = CreateSolidBrush(RGB(0xAA, 0xAA, 0xAA));
        RECT all{0, 0, 4, 4};
        FillRect(c.dc, &all, grey);
        DeleteObject(grey);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xCC, 0xCC, 0xCC));
        SelectObject(c.dc, pen);
        SetROP2(c.dc, (INT)mode);
        MoveTo(c.dc, 0, 1);
        LineTo(c.dc, 4, 1);
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
        // Mode 13, R2_COPYPEN, gives 12 * 0x11 = 0xCC, the pen itself; mode 7, R2_XORPEN, gives 6
        // * 0x11 = 0x66, which is 0xCC ^ 0xAA. Row 0, above the line, must keep the background.
        EXPECT_EQ(c.at(2, 1), 0x111111u * (uint32_t)(mode - 1));
        EXPECT_EQ(c.at(2, 0), 0xAAAAAAu);
    }
}

// Source 0xCC, destination 0xAA and pattern 0xF0 in every channel give each
// ternary raster operation its own code.
TEST_F(GdiDraw, BlitRasterOperationsFollowTheirCodes) {
    static const DWORD kRops[] = {SRCCOPY,    SRCINVERT, SRCAND,      SRCPAINT,   DSTINVERT,
                                  PATCOPY,    PATINVERT, BLACKNESS,   WHITENESS,  MERGECOPY,
                                  NOTSRCCOPY, SRCERASE,  NOTSRCERASE, MERGEPAINT, PATPAINT};
    Canvas source(4, 4);
    HBRUSH s = CreateSolidBrush(RGB(0xCC, 0xCC, 0xCC));
    RECT all{0, 0, 4, 4};
    FillRect(source.dc, &all, s);
    DeleteObject(s);
    for (DWORD rop : kRops) {
        SCOPED_TRACE(testing::Message() << std::hex << rop);
        Canvas c(4, 4);
        HBRUSH d = CreateSolidBrush(RGB(0xAA, 0xAA, 0xAA)), p = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
        FillRect(c.dc, &all, d);
        // The operations with a pattern take it from the brush selected in the destination DC.
        SelectObject(c.dc, p);
        EXPECT_TRUE(BitBlt(c.dc, 1, 1, 2, 2, source.dc, 0, 0, rop));
        SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(d);
        DeleteObject(p);
        // Bits 16 to 23 of a raster operation are its truth table. SRCINVERT, 0x00660046, gives
        // 0x66 in each channel, which is 0xCC ^ 0xAA. The blit starts at (1, 1), so (0, 0) must
        // still show the destination.
        EXPECT_EQ(c.at(1, 1), 0x010101u * ((rop >> 16) & 0xFF));
        EXPECT_EQ(c.at(0, 0), 0xAAAAAAu);
    }
}

TEST_F(GdiDraw, BadRasterOperationsAndSizesFail) {
    Canvas c(8, 8), source(8, 8);
    // SRCCOPY with one more bit set in the top byte: the whole code has to be valid, not just its
    // truth table.
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 4, 4, source.dc, 0, 0, 0x01CC0020));
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, -4, 4, source.dc, 0, 0, SRCCOPY));
    // A null source fails only where the operation reads it; BLACKNESS, next, does not.
    EXPECT_FALSE(BitBlt(c.dc, 0, 0, 4, 4, HDC(), 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 4, 4, HDC(), 0, 0, BLACKNESS)) << "no source needed";
    // PatBlt has no source DC, so an operation that needs one is refused.
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, 0xFF000000u));
    // The valid modes are 1 to 16. Both neighbours return 0 and must leave the current mode alone,
    // which is why GetROP2 still gives the default.
    EXPECT_EQ(SetROP2(c.dc, 0), 0);
    EXPECT_EQ(SetROP2(c.dc, 17), 0);
    EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
    EXPECT_EQ(SetBkMode(c.dc, 3), 0);
    // 30000 + 32000 does not fit in 16 signed bits. The area lies wholly off the canvas, yet the
    // call has to succeed; the fill after it reaches from -32000 to 767 and covers the canvas.
    EXPECT_TRUE(BitBlt(c.dc, 30000, 30000, 32000, 32000, source.dc, -30000, -30000, SRCCOPY));
    EXPECT_TRUE(PatBlt(c.dc, -32000, -32000, 32767, 32767, WHITENESS));
}

// The packed DIB the swatches use: header, 16 colours, 8 rows of 4 bytes;
// the 2 x 2 cell must repeat from the DC's origin, whatever is filled.
TEST_F(GdiDraw, DibPatternBrushRepeatsFromTheDcOrigin) {
    // 136 is 40 bytes of header, 16 * 4 of colours and 8 * 4 of pixels, so the colours start at 40
    // and the pixels at 104.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 136);
    ASSERT_TRUE(block);
    uint8_t* p = (uint8_t*)GlobalLock(block);
    DibHeader dib = makeDib(8, 8, 4);
    std::memcpy(p, &dib.header, 40);
    RGBQUAD colours[16] = {};
    colours[1] = RGBQUAD{0, 0, 255, 0};    // red
    colours[2] = RGBQUAD{0, 255, 0, 0};    // green
    colours[3] = RGBQUAD{255, 0, 0, 0};    // blue
    colours[4] = RGBQUAD{0, 255, 255, 0};  // yellow
    std::memcpy(p + 40, colours, 64);
    // 0x12 repeats the indices 1, 2 (red, green) and 0x34 repeats 3, 4 (blue, yellow). Row 7, the
    // top one, is odd and so holds 0x34.
    for (int row = 0; row < 8; row++) std::memset(p + 104 + 4 * row, row % 2 ? 0x34 : 0x12, 4);  // row 0 is the bottom
    GlobalUnlock(block);
    HBRUSH brush = CreateDIBPatternBrush(block, DIB_RGB_COLORS);
    ASSERT_TRUE(brush);
    GlobalFree(block);  // the brush keeps its own copy

    // The origin moves logical (x, y) to (3 + x, 5 + y) on the surface. The fill's left column, x
    // = 1, has to show the cell's second column; a pattern counted from the rectangle or from the
    // surface, where that column is 4, would show the first.
    Canvas c(32, 32, POINT{3, 5});
    RECT r{1, 2, 12, 9};
    FillRect(c.dc, &r, brush);
    // The top row of the pattern is the DIB's last: blue, yellow; then red, green.
    const uint32_t kCell[2][2] = {{0x0000FF, 0xFFFF00}, {0xFF0000, 0x00FF00}};
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) ASSERT_EQ(c.at(3 + x, 5 + y), kCell[y % 2][x % 2]) << x << "," << y;
    // The right edge, 12, is not part of the filled rectangle.
    EXPECT_EQ(c.at(3 + 12, 5 + 2), 0xFFFFFFu);
    EXPECT_TRUE(DeleteObject(brush));
}

TEST_F(GdiDraw, DibPatternBrushRefusesShortOrBadBlocks) {
    DibHeader dib = makeDib(8, 8, 4);
    struct Case {
        DWORD blockSize;
        WORD bits;
    };
    // In order: shorter than the header, one byte short of the 136 needed, a bit count that does
    // not exist, and 136 bytes again for an 8-bit DIB, whose 256 colours alone take 1024.
    static const Case kCases[] = {{20, 4}, {135, 4}, {136, 3}, {104 + 8 * 4, 8}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.blockSize);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, k.blockSize);
        uint8_t* p = (uint8_t*)GlobalLock(block);
        dib.header.biBitCount = k.bits;
        // The smallest block has 20 bytes, so the copy of the header stops at the block's end.
        std::memcpy(p, &dib.header, std::min<DWORD>(40, k.blockSize));
        GlobalUnlock(block);
        EXPECT_FALSE(CreateDIBPatternBrush(block, DIB_RGB_COLORS));
        GlobalFree(block);
    }
    EXPECT_FALSE(CreateDIBPatternBrush(HGLOBAL(), DIB_RGB_COLORS));
}

TEST_F(GdiDraw, ClipRectanglesLimitDrawing) {
    Canvas c(20, 20, POINT{2, 2});
    // One rectangle left is SIMPLEREGION; cutting a hole into it makes the region COMPLEXREGION.
    EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 10, 10), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc, 3, 3, 6, 6), COMPLEXREGION);
    RECT box;
    // The clip box is the rectangle around the region, so the hole does not change it.
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{0, 0, 10, 10}));
    // Larger than the canvas on all sides, so that only the clipping can hold the fill back.
    RECT all{-5, -5, 30, 30};
    FillRect(c.dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++) {
            // at() counts from the surface's corner and the clip rectangles from the DC's origin
            // at (2, 2), so the origin is taken off first.
            int lx = x - 2, ly = y - 2;
            bool inside = lx >= 0 && lx < 10 && ly >= 0 && ly < 10 && !(lx >= 3 && lx < 6 && ly >= 3 && ly < 6);
            ASSERT_EQ(c.at(x, y), inside ? 0u : 0xFFFFFFu) << x << "," << y;
        }
    // A null region removes the clipping. The box is then the whole 20 x 20 surface seen from the
    // origin, -2 to 18.
    SelectClipRgn(c.dc, HRGN());
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, &(const RECT&)RECT{-2, -2, 18, 18}));
}

TEST_F(GdiDraw, WindowDcDrawsAtItsOriginInsideItsArea) {
    W16Surface* surface = surfaceCreate(40, 30);
    // The origin and the area are both in surface coordinates: logical (0, 0) is surface (10, 5),
    // and drawing may reach up to, but not including, (20, 15).
    HDC dc = gdiCreateSurfaceDC(surface, POINT{10, 5}, RECT{10, 5, 20, 15}, 7);
    RECT all{-100, -100, 100, 100};
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 0), 0xFFFFFFFFu) << "outside the DC's area";
    // Widens the same DC to the whole surface, so that the pixels around the old area can be read
    // too. Black must run from (10, 5) to (19, 14), and the neighbours must still be white.
    gdiSetSurfaceDCArea(dc, POINT{0, 0}, RECT{0, 0, 40, 30});
    EXPECT_EQ(GetPixel(dc, 9, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 19, 14), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 14), RGB(255, 255, 255));
    gdiReleaseSurfaceDC(dc);
    surfaceDestroy(surface);
}

TEST_F(GdiDraw, OverlappingBlitsMoveLikeScrolling) {
    Canvas c(8, 8);
    // A diagonal whose pixels all differ, so that each one can be followed through the moves.
    for (int i = 0; i < 8; i++) SetPixel(c.dc, (INT)i, (INT)i, RGB(i * 30, 0, 0));
    std::vector<uint32_t> before = c.pixels();
    // Source and destination overlap, shifted down and right. A plain copy from the top left would
    // read pixels it had already overwritten and smear the first one along the diagonal.
    EXPECT_TRUE(BitBlt(c.dc, 1, 1, 7, 7, c.dc, 0, 0, SRCCOPY));
    for (int y = 1; y < 8; y++)
        for (int x = 1; x < 8; x++) ASSERT_EQ(c.at(x, y), before[(size_t)((y - 1) * 8 + x - 1)]);
    // The way back overlaps in the other direction, where a copy from the bottom right would go
    // wrong. It has to restore all but the last row and column, which it does not write.
    EXPECT_TRUE(BitBlt(c.dc, 0, 0, 7, 7, c.dc, 1, 1, SRCCOPY));
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 7; x++) ASSERT_EQ(c.at(x, y), before[(size_t)(y * 8 + x)]);
}

TEST_F(GdiDraw, MonochromeBitmapsTakeTheTextAndBackgroundColours) {
    static const uint8_t kBits[] = {0xA0, 0x00};  // 1 0 1 0 in a word-aligned row
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, kBits);
    HDC memory = CreateCompatibleDC(HDC());
    SelectObject(memory, mono);
    Canvas c(4, 1);
    SetTextColor(c.dc, RGB(255, 0, 0));
    SetBkColor(c.dc, RGB(0, 0, 255));
    BitBlt(c.dc, 0, 0, 4, 1, memory, 0, 0, SRCCOPY);
    // Going from monochrome to colour, a 1 bit takes the destination's background colour and a 0
    // bit its text colour: pixel 0 is blue, pixel 1 red.
    EXPECT_EQ(c.at(0, 0), 0x0000FFu);
    EXPECT_EQ(c.at(1, 0), 0xFF0000u);
    // A bitmap compatible with a memory DC takes the format of the bitmap selected there, here
    // mono, so it has one bit per pixel.
    HBITMAP fromMono = CreateCompatibleBitmap(memory, 4, 4);
    BITMAP bm{};
    GetObject(fromMono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1) << "a fresh memory DC holds a monochrome bitmap";
    // mono is still selected, so the DC has to go before the bitmap does.
    DeleteDC(memory);
    DeleteObject(mono);
    DeleteObject(fromMono);
}

TEST_F(GdiDraw, CirclesAreSymmetric) {
    for (int size : {5, 12, 13, 30}) {
        SCOPED_TRACE(size);
        Canvas c(size, size);
        SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
        Ellipse(c.dc, 0, 0, (INT)size, (INT)size);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                // Mirroring left to right here and along the diagonal in the next check gives all
                // eight symmetries of a circle between them, top to bottom included.
                ASSERT_EQ(c.at(x, y), c.at(size - 1 - x, y));
                ASSERT_EQ(c.at(x, y), c.at(y, x));
            }
        // The circle must reach the top edge of its box in the middle and leave the corner white.
        EXPECT_EQ(c.at(size / 2, 0), 0u);
        EXPECT_EQ(c.at(0, 0), 0xFFFFFFu);
    }
}

TEST_F(GdiDraw, Primitives) {
    Canvas c(160, 120);
    // A 3-wide solid pen is centred on the outline and spreads to both sides of it; PS_INSIDEFRAME
    // keeps the whole width within the rectangle.
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0)), inside = CreatePen(PS_INSIDEFRAME, 3, RGB(200, 0, 0));
    HPEN dots = CreatePen(PS_DOT, 1, RGB(0, 0, 160)), dashes = CreatePen(PS_DASHDOT, 1, RGB(0, 120, 0));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    SelectObject(c.dc, yellow);
    Rectangle(c.dc, 4, 4, 30, 24);
    SelectObject(c.dc, thick);
    Rectangle(c.dc, 40, 4, 70, 24);
    SelectObject(c.dc, inside);
    Rectangle(c.dc, 80, 4, 110, 24);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 120, 4, 150, 24);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    Ellipse(c.dc, 4, 32, 16, 44);  // a radio button
    SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc, 7, 35, 13, 41);
    Ellipse(c.dc, 24, 30, 70, 50);
    SelectObject(c.dc, dots);
    MoveTo(c.dc, 80, 32);
    LineTo(c.dc, 150, 32);
    // The dotted line before this had its gaps filled with the background colour; in TRANSPARENT
    // mode the gaps of the sloping one stay unpainted.
    SetBkMode(c.dc, TRANSPARENT);
    SelectObject(c.dc, dashes);
    MoveTo(c.dc, 80, 36);
    LineTo(c.dc, 150, 50);
    SetBkMode(c.dc, OPAQUE);
    SelectObject(c.dc, thick);
    MoveTo(c.dc, 80, 44);
    LineTo(c.dc, 110, 56);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    static const int kHatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
    for (int i = 0; i < 6; i++) {
        HBRUSH hatch = CreateHatchBrush((INT)kHatches[i], RGB(0, 0, 200));
        SelectObject(c.dc, hatch);
        Rectangle(c.dc, (INT)(4 + 25 * i), 60, (INT)(26 + 25 * i), 80);
        SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(hatch);
    }
    RECT focus{4, 86, 50, 110}, invert{60, 86, 90, 110};
    DrawFocusRect(c.dc, &focus);
    InvertRect(c.dc, &invert);
    static const POINT kTriangle[] = {{100, 110}, {125, 86}, {150, 110}};
    SelectObject(c.dc, yellow);
    Polygon(c.dc, kTriangle, 3);
    SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    expectGolden(c.surface, "primitives");
    // The focus rectangle is drawn by XOR, so the second call takes it away. That has to come
    // after the golden comparison, whose picture includes it.
    DrawFocusRect(c.dc, &focus);
    for (int y = 86; y < 110; y++)
        for (int x = 4; x < 50; x++) ASSERT_EQ(c.at(x, y), 0xFFFFFFu) << "DrawFocusRect twice leaves nothing";
    for (HGDIOBJ o : {HGDIOBJ(thick), HGDIOBJ(inside), HGDIOBJ(dots), HGDIOBJ(dashes), HGDIOBJ(yellow)})
        EXPECT_TRUE(DeleteObject(o));
}

TEST_F(GdiDraw, EmptyAndResizedSurfaces) {
    // A surface without width is valid: drawing on it succeeds and it can be resized later,
    // whereas a negative or far too large size, at the end, gives no surface.
    W16Surface* surface = surfaceCreate(0, 10);
    ASSERT_TRUE(surface);
    HDC dc = gdiCreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 0, 10}, 1);
    EXPECT_TRUE(Rectangle(dc, 0, 0, 5, 5));
    gdiReleaseSurfaceDC(dc);
    surfaceResize(surface, 6, 4);
    EXPECT_EQ(surfaceWidth(surface), 6);
    uint32_t rgb[24];
    surfaceReadRgb(surface, RECT{0, 0, 6, 4}, rgb, 6);
    for (uint32_t p : rgb) EXPECT_EQ(p, 0xFFFFFFu) << "new areas are white";
    // Shifts by far more than the width, so nothing of the old content is left to move; the call
    // just has to cope.
    surfaceScroll(surface, RECT{0, 0, 6, 4}, 100, 0);
    surfaceDestroy(surface);
    EXPECT_FALSE(surfaceCreate(-1, 4));
    EXPECT_FALSE(surfaceCreate(4, 100000));
}

// A window's surface makes its pixels on first use. Until then it reads as
// white at whatever size it has; afterwards it holds that white and what the
// first use drew, on every depth.
TEST(GdiWindowSurface, MakesItsWhitePixelsOnFirstUse) {
    const COLORREF white = RGB(255, 255, 255);
    struct FirstUse {
        const char* name;
        // Two of the uses capture `white`, which a plain function pointer could not hold.
        std::function<void(HDC)> use;
        COLORREF at11;  // what (1, 1) holds afterwards
    };
    const FirstUse kUses[] = {
        {"SetPixel", [](HDC dc) { SetPixel(dc, 1, 1, RGB(0, 0, 0)); }, RGB(0, 0, 0)},
        {"GetPixel", [&](HDC dc) { EXPECT_EQ(GetPixel(dc, 1, 1), white); }, white},
        {"a blit from it",
         [&](HDC dc) {
             HDC memory = CreateCompatibleDC(dc);
             HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 7);
             HGDIOBJ old = SelectObject(memory, bitmap);
             BitBlt(memory, 0, 0, 10, 7, dc, 0, 0, SRCCOPY);
             // (9, 6) is the last pixel of the 10 x 7 surface and lies outside the 8 x 6 it was
             // created with.
             EXPECT_EQ(GetPixel(memory, 9, 6), white);
             SelectObject(memory, old);
             DeleteObject(bitmap);
             DeleteDC(memory);
         },
         white},
        {"an inverting fill", [](HDC dc) { PatBlt(dc, 1, 1, 1, 1, DSTINVERT); }, RGB(0, 0, 0)},
    };
    for (int bits : {24, 8, 4}) {
        DisplayDepth depth{bits};
        for (const FirstUse& first : kUses) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << first.name);
            // Resized and scrolled before any pixels exist, so the first use has to make them at
            // 10 x 7, not at the size given here.
            W16Surface* surface = surfaceCreate(8, 6);
            surfaceResize(surface, 10, 7);
            surfaceScroll(surface, RECT{0, 0, 10, 7}, 2, 1);
            HDC dc = gdiCreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 10, 7}, 1);
            EXPECT_FALSE(gdiReleaseSurfaceDC(dc)) << "a DC that drew nothing";
            // Filled with 0, so that the white found afterwards must come from the read.
            std::vector<uint32_t> rgb(70, 0);
            surfaceReadRgb(surface, RECT{0, 0, 10, 7}, rgb.data(), 10);
            EXPECT_EQ(rgb, std::vector<uint32_t>(70, 0xFFFFFFu));
            EXPECT_FALSE(surfaceHoldsPixels(surface)) << "reads, resizes and scrolls need no pixels";
            dc = gdiCreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 10, 7}, 1);
            first.use(dc);
            // True means that the DC reached the pixels, not that it changed them: the GetPixel
            // case counts as well.
            EXPECT_TRUE(gdiReleaseSurfaceDC(dc));
            EXPECT_TRUE(surfaceHoldsPixels(surface));
            std::vector<uint32_t> expected(70, 0xFFFFFFu);
            // Index 11 is row 1 of ten pixels plus column 1.
            expected[11] = first.at11;  // (1, 1); the COLORREFs used here read the same as 0x00RRGGBB
            surfaceReadRgb(surface, RECT{0, 0, 10, 7}, rgb.data(), 10);
            EXPECT_EQ(rgb, expected);
            surfaceDestroy(surface);
        }
    }
}

// The host takes a true-colour window's own pixels as its frame: they are
// made, white, when it asks.
TEST(GdiWindowSurface, HandsTheHostWhitePixels) {
    DisplayDepth depth{24};
    W16Surface* surface = surfaceCreate(5, 3);
    int stride = 0;
    // Asking for the pixels is a first use in itself; no DC has drawn here.
    const uint32_t* pixels = surfaceRgbPixels(surface, &stride);
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(surfaceHoldsPixels(surface));
    // Rows are stride pixels apart, which need not be the width, so the index goes through stride.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) EXPECT_EQ(pixels[y * stride + x], 0xFFFFFFu) << x << "," << y;
    surfaceDestroy(surface);
}

// A window shrinking and growing again, as a viewer fitting each picture does:
// after every resize the top-left part keeps what was drawn and everything the
// old size did not cover is white, whatever was drawn there before a shrink.
TEST(GdiSurfaceResize, KeepsTheTopLeftAndWhitensWhatIsNew) {
    struct Size {
        int width, height;
    };
    // The steps grow, shrink, and do one in each direction (20 x 10 to 30 x 4). Returning to 20 x
    // 10 after a smaller size uncovers places that were black before the shrink.
    const Size kSteps[] = {{12, 6}, {20, 10}, {30, 4}, {8, 14}, {20, 10}, {3, 2}, {20, 10}, {64, 40}, {20, 10}};
    for (int bits : {24, 8}) {
        DisplayDepth depth{bits};
        W16Surface* surface = surfaceCreate(20, 10);
        ASSERT_TRUE(surface);
        int width = 20, height = 10;
        for (const Size& step : kSteps) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << width << "x" << height << " to " << step.width
                                            << "x" << step.height);
            HDC dc = gdiCreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, (INT)width, (INT)height}, 1);
            // The whole of the old size goes black before each resize, so afterwards black means
            // kept and white means new.
            PatBlt(dc, 0, 0, (INT)width, (INT)height, BLACKNESS);
            gdiReleaseSurfaceDC(dc);
            surfaceResize(surface, step.width, step.height);
            ASSERT_EQ(surfaceWidth(surface), step.width);
            ASSERT_EQ(surfaceHeight(surface), step.height);
            std::vector<uint32_t> rgb((size_t)step.width * step.height);
            surfaceReadRgb(surface, RECT{0, 0, (INT)step.width, (INT)step.height}, rgb.data(), step.width);
            // From 12 x 6 to 20 x 10, (11, 5) must be black and (12, 5) white, although (12, 5)
            // was painted black two steps earlier.
            for (int y = 0; y < step.height; y++)
                for (int x = 0; x < step.width; x++)
                    ASSERT_EQ(rgb[(size_t)y * step.width + x], x < width && y < height ? 0u : 0xFFFFFFu)
                        << "at " << x << "," << y;
            // Until here width and height hold the size before the resize, which the check above
            // needs.
            width = step.width, height = step.height;
        }
        surfaceDestroy(surface);
    }
}

// The object table: stock objects, selection, deletion rules, live counts,
// GetObject, and calls with handles that name nothing.
#include <gtest/gtest.h>

#include "canvas.h"

// Checks when an object may be deleted and what keeps it alive: DeleteObject is refused for stock
// objects, for an object selected into a DC and for one held only by a saved DC state.
// SelectObject hands back the previous object, so the tests use it both to inspect a selection and
// to release it. Live counts are compared with a baseline read at the start of the test, so
// objects alive elsewhere do not disturb the result. The remaining tests cover what GetObject
// reports and how calls answer to unusable handles.
TEST(GdiObjects, StockObjectsAreNotCountedAndCannotBeDeleted) {
    static const int kStock[] = {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH,  GRAY_BRUSH,     BLACK_PEN,
                                 WHITE_PEN,   NULL_PEN,    SYSTEM_FONT, DEFAULT_PALETTE};
    for (int index : kStock) {
        SCOPED_TRACE(index);
        HGDIOBJ object = GetStockObject((INT)index);
        ASSERT_TRUE(object);
        EXPECT_EQ(GetStockObject((INT)index), object);
        EXPECT_FALSE(DeleteObject(object));
        EXPECT_EQ(GetStockObject((INT)index), object);
    }
    // Index 9 falls in the gap between NULL_PEN (8) and OEM_FIXED_FONT (10); 99 is past the end of
    // the list.
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_FALSE(GetStockObject(99));
}

TEST(GdiObjects, SelectedObjectsSurviveDeleteUntilDeselected) {
    Canvas canvas(8, 8);
    int pens = W16GdiLiveObjects(W16_OBJ_PEN);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PEN), pens + 1);
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    // The refused delete leaves no deletion pending: the pen stays valid, and a second
    // DeleteObject is needed once it is deselected.
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_PEN), pens);
    EXPECT_FALSE(DeleteObject(pen));  // gone: the handle names nothing now
}

TEST(GdiObjects, MemoryDcHoldsItsBitmapUntilDeleted) {
    // Both counts are read before the canvas exists, so its DC is the one extra at the end.
    int bitmaps = W16GdiLiveObjects(W16_OBJ_BITMAP), dcs = W16GdiLiveObjects(W16_OBJ_DC);
    Canvas canvas(4, 4);
    HDC memory = CreateCompatibleDC(canvas.dc);
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc, 16, 8);
    ASSERT_TRUE(memory && bitmap);
    EXPECT_TRUE(SelectObject(memory, bitmap));
    HDC other = CreateCompatibleDC(canvas.dc);
    EXPECT_FALSE(SelectObject(other, bitmap)) << "a bitmap lives in one DC at a time";
    EXPECT_FALSE(DeleteObject(bitmap));
    // Deleting the DC releases the bitmap, with no need to select the old one back first.
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(other));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_BITMAP), bitmaps);
    EXPECT_EQ(W16GdiLiveObjects(W16_OBJ_DC), dcs + 1);  // the canvas
}

TEST(GdiObjects, SaveDcKeepsObjectsAliveAndRestoresThem) {
    Canvas canvas(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(canvas.dc, brush);
    SetROP2(canvas.dc, R2_XORPEN);
    INT level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    // With the brush swapped out of the DC, the saved state is its only holder.
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    SetROP2(canvas.dc, R2_COPYPEN);
    EXPECT_FALSE(DeleteObject(brush)) << "the saved state still holds it";
    EXPECT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetROP2(canvas.dc), R2_XORPEN);
    // The returned handle proves the restore, and the same call deselects the brush so that it can
    // be deleted.
    EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), HGDIOBJ(brush));
    EXPECT_TRUE(DeleteObject(brush));
    // The restore above used up the only saved level, so level 1 no longer exists.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));
}

TEST(GdiObjects, GetObjectDescribesBitmapsPensAndPalettes) {
    Canvas canvas(4, 4);
    HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc, 37, 5);
    BITMAP bm{};
    EXPECT_EQ(GetObject(bitmap, sizeof bm, &bm), (INT)sizeof bm);
    EXPECT_EQ(bm.bmWidth, 37);
    EXPECT_EQ(bm.bmHeight, 5);
    EXPECT_EQ(bm.bmPlanes * bm.bmBitsPixel, W16DisplayBits());
    // Rows are padded to whole WORDs: at 8 bits, 37 pixels need 38 bytes.
    EXPECT_EQ(bm.bmWidthBytes % 2, 0);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(9, 8, 7));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), (INT)sizeof lp);
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    // For a palette GetObject writes just the entry count, a single WORD, hence the result 2.
    WORD entries = 0;
    EXPECT_EQ(GetObject(GetStockObject(DEFAULT_PALETTE), sizeof entries, &entries), 2);
    EXPECT_EQ(entries, 20);
    DeleteObject(bitmap);
    DeleteObject(pen);
}

// Handles that name nothing, or an object of another kind, fail cleanly.
TEST(GdiObjects, InvalidHandlesFail) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HDC bogusDc(0x7777);
    // Going through value() rewraps the pen under another handle type, so the lookup meets a live
    // object of the wrong kind.
    HDC penAsDc(pen.value());
    HBITMAP penAsBitmap(pen.value());
    for (HDC dc : {HDC(), bogusDc, penAsDc}) {
        EXPECT_FALSE(SelectObject(dc, GetStockObject(BLACK_PEN)));
        EXPECT_FALSE(Rectangle(dc, 0, 0, 4, 4));
        EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY));
        EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, canvas.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
        // Failure needs its own value here, because 0 is a valid result meaning that no entry
        // moved.
        EXPECT_EQ(RealizePalette(dc), GDI_ERROR);
        EXPECT_FALSE(DeleteDC(dc));
        EXPECT_FALSE(TextOut(dc, 0, 0, "a", 1));
        EXPECT_FALSE(CreateCompatibleBitmap(dc, 4, 4));
    }
    EXPECT_FALSE(SelectObject(canvas.dc, HGDIOBJ(0x7777)));
    EXPECT_EQ(GetObject(HGDIOBJ(0x7777), 4, nullptr), 0);
    EXPECT_EQ(SetDIBits(canvas.dc, penAsBitmap, 0, 1, "", nullptr, DIB_RGB_COLORS), 0);
    EXPECT_FALSE(DeleteObject(HGDIOBJ(canvas.dc.value()))) << "DCs go with DeleteDC or ReleaseDC";
    EXPECT_FALSE(DeleteDC(canvas.dc)) << "window DCs go back with ReleaseDC";
    DeleteObject(pen);
}

TEST(GdiObjects, InformationContextAnswersButDoesNotDraw) {
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_TRUE(ic);
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL) * GetDeviceCaps(ic, PLANES), W16DisplayBits());
    EXPECT_FALSE(Rectangle(ic, 0, 0, 4, 4));
    EXPECT_TRUE(DeleteDC(ic));
    EXPECT_FALSE(CreateIC("PRINTER", nullptr, nullptr, nullptr));
}

// Palettes on the 8-bit device (static colours, foreground and background
// realization, recolouring, UpdateColors), on true colour, the device
// capabilities of each depth, and plain and palette-relative brushes.
#include <gtest/gtest.h>

#include <set>

#include "canvas.h"

namespace {

// Checks how logical palettes are mapped onto the 256 system entries of the 8-bit device, and what
// that does to pixels already drawn. The usual path is makePalette with a colour function,
// SelectPalette, RealizePalette, then drawIndices, after which the canvas is read back as 0xRRGGBB
// values. The palette hook appends the owner it is given to this shared list, so a test can tell
// which realizations changed the system palette and in what order. Tests select the stock palette
// again before they delete their own. Further tests set other depths to check capabilities and the
// dithering of brushes.
std::vector<WORD> changes;
void recordChange(WORD owner) {
    changes.push_back(owner);
}
// Kept outside the query function so that a test can move the foreground from one window to
// another between GDI calls.
WORD foregroundOwner = 0;
bool isForeground(WORD owner) {
    return owner == foregroundOwner;
}

// The depth member is built before the constructor body and before the test body, so canvases made
// in a test find the 8-bit display; they are also gone before the fixture is torn down.
struct GdiPalette : ::testing::Test {
    DisplayDepth depth{8};
    GdiPalette() {
        // The list outlives a single test, so entries left by an earlier one must go before the
        // hook is installed.
        changes.clear();
        gdiSetPaletteChangedHook(recordChange);
    }
    // Both callbacks are global. Clearing them here keeps them from running in later tests, also
    // when a test ends early on a failed ASSERT.
    ~GdiPalette() override {
        gdiSetPaletteChangedHook(nullptr);
        gdiSetForegroundQuery(nullptr);
    }
};

// Takes colours as 0xRRGGBB from a plain function, so only lambdas without captures fit.
// LOGPALETTE already contains one entry, which leaves the buffer one entry larger than needed.
HPALETTE makePalette(int count, uint32_t (*colour)(int), BYTE flags) {
    std::vector<uint8_t> log(sizeof(LOGPALETTE) + (size_t)count * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = (LOGPALETTE*)log.data();
    lp->palVersion = 0x300;
    lp->palNumEntries = (WORD)count;
    for (int i = 0; i < count; i++) {
        uint32_t c = colour(i);
        lp->palPalEntry[i] = PALETTEENTRY{(BYTE)(c >> 16), (BYTE)(c >> 8), (BYTE)c, flags};
    }
    return CreatePalette(lp);
}

// Entry 2 is 0x000310. The constant blue of 0x10 keeps these colours different from each static
// colour, so a match in a test cannot come from a static entry by accident. Green runs out at i =
// 255, where the sum carries into red and gives 0x010010.
uint32_t greens(int i) {
    return (uint32_t)(i + 1) << 8 | 0x10;
}
// Entry 3 is 0xFC0101; the low 0x0101 keeps entry 0 apart from the static pure red 0xFF0000.
uint32_t reds(int i) {
    return (uint32_t)(255 - i) << 16 | 0x0101;
}

std::vector<uint32_t> systemPalette(HDC dc) {
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 256);
    std::vector<uint32_t> out;
    for (const PALETTEENTRY& e : entries) out.push_back((uint32_t)e.peRed << 16 | (uint32_t)e.peGreen << 8 | e.peBlue);
    return out;
}

// Fills the canvas with pixels of palette entries 0..n-1 through DIB_PAL_COLORS.
void drawIndices(Canvas& c, int n) {
    // With DIB_PAL_COLORS the colour table after the header holds WORD indices into the DC's
    // selected palette instead of RGB values, so the palette must be selected before this is
    // called.
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{};
    info.header = makeDib(n, 1, 8).header;
    for (int i = 0; i < 256; i++) info.indices[i] = (WORD)i;
    // DIB rows are padded to a multiple of four bytes: n = 1 gives 4 bytes, n = 16 stays at 16.
    std::vector<uint8_t> row((size_t)(n + 3) / 4 * 4);
    for (int i = 0; i < n; i++) row[(size_t)i] = (uint8_t)i;
    SetDIBitsToDevice(c.dc, 0, 0, (INT)n, 1, 0, 0, 0, 1, row.data(), (const BITMAPINFO*)&info, DIB_PAL_COLORS);
}

// COLORREF has red in its low byte, the reverse of the 0xRRGGBB order used by the colour functions
// and the canvas.
COLORREF colorrefFromRgb(uint32_t rgb) {
    return RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// In system palette order: the first ten belong to entries 0 to 9, the last ten to entries 246 to
// 255.
const uint32_t kStatic[20] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
                              0xC0C0C0, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000,
                              0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

}  // namespace

TEST_F(GdiPalette, FullPaletteKeepsTheStaticColours) {
    Canvas c(256, 1);
    HPALETTE palette = makePalette(256, greens, PC_NOCOLLAPSE);
    SelectPalette(c.dc, palette, FALSE);
    // The result counts logical entries that were mapped, not system entries taken, so it is 256
    // although just 236 are free.
    EXPECT_EQ(RealizePalette(c.dc), 256);
    std::vector<uint32_t> system = systemPalette(c.dc);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(system[(size_t)i], kStatic[i]);
        EXPECT_EQ(system[(size_t)(246 + i)], kStatic[10 + i]);
    }
    // The free range is 10 to 245: greens(0) lands in entry 10 and greens(235) in entry 245.
    for (int i = 10; i < 246; i++) EXPECT_EQ(system[(size_t)i], greens(i - 10)) << i;
    // The hook receives the owner of the DC; this is the one a Canvas has when the test passes
    // none.
    EXPECT_EQ(changes, std::vector<WORD>{0x1234});
    EXPECT_EQ(RealizePalette(c.dc), 0) << "nothing moved";
    EXPECT_EQ(changes.size(), 1u);
    // Entries past the 236 free ones share the nearest colour.
    drawIndices(c, 256);
    EXPECT_EQ(c.at(0, 0), greens(0));
    EXPECT_EQ(c.at(235, 0), greens(235));
    // Entry 250 is 0x00FB10. greens(235), 0x00EC10, is 15 away in green and exact in blue, while
    // the static 0x00FF00 is 4 away in green and 16 in blue, so the former is nearer.
    EXPECT_EQ(c.at(250, 0), greens(235));
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
}

TEST_F(GdiPalette, NewEntriesRecolourWhatIsShown) {
    Canvas c(16, 1);
    HPALETTE palette = makePalette(16, greens, PC_NOCOLLAPSE);
    SelectPalette(c.dc, palette, FALSE);
    RealizePalette(c.dc);
    drawIndices(c, 16);
    for (int i = 0; i < 16; i++) ASSERT_EQ(c.at(i, 0), greens(i));
    std::vector<PALETTEENTRY> entries(16);
    // Entry 3, for example, turns from 0x000410 into 0xC50009.
    for (int i = 0; i < 16; i++) entries[(size_t)i] = PALETTEENTRY{(BYTE)(200 - i), 0, (BYTE)(i * 3), PC_NOCOLLAPSE};
    EXPECT_EQ(SetPaletteEntries(palette, 0, 16, entries.data()), 16);
    changes.clear();
    // The result counts changed mappings, and there are none. The hook must still fire, because
    // the colours in those system entries did change.
    EXPECT_EQ(RealizePalette(c.dc), 0) << "the same system entries, new colours";
    EXPECT_EQ(changes, std::vector<WORD>{0x1234});
    // Nothing is drawn again before this check: the pixels refer to system entries and so take on
    // the new colours.
    for (int i = 0; i < 16; i++) EXPECT_EQ(c.at(i, 0), (uint32_t)(200 - i) << 16 | (uint32_t)(i * 3)) << i;
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
}

TEST_F(GdiPalette, BackgroundRealizationTakesOnlyWhatIsLeft) {
    Canvas a(16, 1), b(16, 1);
    HPALETTE pa = makePalette(200, greens, PC_NOCOLLAPSE), pb = makePalette(100, reds, PC_NOCOLLAPSE);
    SelectPalette(a.dc, pa, FALSE);
    EXPECT_EQ(RealizePalette(a.dc), 200);
    SelectPalette(b.dc, pb, TRUE);
    // The first palette holds entries 10 to 209, which leaves 36 free. reds(0) to reds(35) fill
    // 210 to 245 and the other 64 share existing colours, yet all 100 count as mapped.
    EXPECT_EQ(RealizePalette(b.dc), 100);
    std::vector<uint32_t> system = systemPalette(b.dc);
    EXPECT_EQ(system[10], greens(0)) << "the foreground palette keeps its entries";
    EXPECT_EQ(system[209], greens(199));
    EXPECT_EQ(system[210], reds(0));
    EXPECT_EQ(system[245], reds(35));
    // A colour that is already there is shared unless PC_NOCOLLAPSE asks otherwise.
    HPALETTE shared = makePalette(
        1, [](int) { return 0xFF0000u; }, 0);
    // No new entry is needed: pure red is already the static colour at system entry 249.
    SelectPalette(b.dc, shared, TRUE);
    EXPECT_EQ(RealizePalette(b.dc), 1);
    drawIndices(b, 1);
    EXPECT_EQ(b.at(0, 0), 0xFF0000u);
    // The palettes must be out of both DCs before the deletes below, which are expected to
    // succeed.
    for (HDC dc : {a.dc, b.dc}) SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    for (HPALETTE p : {pa, pb, shared}) EXPECT_TRUE(DeleteObject(p));
}

TEST_F(GdiPalette, UpdateColorsBringsBackAPaletteThatLostItsEntries) {
    gdiSetForegroundQuery(isForeground);
    // The last argument is the owner, which the foreground query and the changes list see as 1 and
    // 2.
    Canvas a(16, 1, POINT{0, 0}, 1), b(16, 1, POINT{0, 0}, 2);
    HPALETTE pa = makePalette(16, greens, PC_NOCOLLAPSE), pb = makePalette(16, reds, PC_NOCOLLAPSE);
    foregroundOwner = 1;
    SelectPalette(a.dc, pa, FALSE);
    RealizePalette(a.dc);
    drawIndices(a, 16);
    foregroundOwner = 2;  // another window comes to the front with its own palette
    SelectPalette(b.dc, pb, FALSE);
    RealizePalette(b.dc);
    drawIndices(b, 16);
    EXPECT_EQ(changes, (std::vector<WORD>{1, 2}));
    // The pixels of a still refer to the system entries that b's palette has just taken over.
    EXPECT_EQ(a.at(3, 0), reds(3)) << "a's pixels now show b's colours";
    SelectPalette(a.dc, pa, FALSE);  // what a window does on WM_PALETTECHANGED
    // Owner 1 is no longer in front, so passing FALSE to SelectPalette does not make this a
    // foreground realization. All 16 entries move, because b keeps its own.
    EXPECT_EQ(RealizePalette(a.dc), 16) << "realized in the background, elsewhere";
    // Must follow RealizePalette: the pixels are carried over from the entries they used before to
    // the ones just assigned. The loop below also checks that b is left untouched.
    EXPECT_EQ(UpdateColors(a.dc), 1);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(a.at(i, 0), greens(i)) << i;
        EXPECT_EQ(b.at(i, 0), reds(i)) << i;
    }
    for (HDC dc : {a.dc, b.dc}) SelectPalette(dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(pa);
    DeleteObject(pb);
}

TEST_F(GdiPalette, PlainColoursUseStaticColoursAndPaletteIndicesTheRealizedEntries) {
    Canvas c(4, 1);
    HPALETTE palette = makePalette(4, greens, PC_NOCOLLAPSE);
    SelectPalette(c.dc, palette, FALSE);
    RealizePalette(c.dc);
    // A plain RGB value goes to the nearest static colour, and SetPixel returns the colour
    // actually used, not the one requested.
    EXPECT_EQ(SetPixel(c.dc, 0, 0, RGB(250, 10, 10)), RGB(255, 0, 0));
    EXPECT_EQ(SetPixel(c.dc, 1, 0, PALETTEINDEX(2)), colorrefFromRgb(greens(2)));
    // greens(2) is 0x000310, so this names the same entry by colour that PALETTEINDEX(2) names by
    // number.
    EXPECT_EQ(SetPixel(c.dc, 2, 0, PALETTERGB(0, 3, 0x10)), colorrefFromRgb(greens(2)));
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(0, 4, 0x10)), 3);
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
}

// Does not use the fixture, which would set 8 bits, so it installs and removes the hook itself.
TEST(GdiTrueColour, RealizingDoesNothing) {
    DisplayDepth depth(24);
    changes.clear();
    gdiSetPaletteChangedHook(recordChange);
    Canvas c(4, 4);
    HPALETTE palette = makePalette(16, greens, PC_NOCOLLAPSE);
    SelectPalette(c.dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(c.dc), 0);
    EXPECT_TRUE(changes.empty());
    PALETTEENTRY e;
    EXPECT_EQ(GetSystemPaletteEntries(c.dc, 0, 1, &e), 0);
    // Reports success even though there is no system palette to follow.
    EXPECT_EQ(UpdateColors(c.dc), 1);
    gdiSetPaletteChangedHook(nullptr);
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
}

TEST(GdiPaletteObjects, BadPalettesAreRefused) {
    // Room for 300 entries keeps the rejected count of 257 within the buffer, even if the entries
    // were read.
    std::vector<uint8_t> log(sizeof(LOGPALETTE) + 300 * sizeof(PALETTEENTRY));
    LOGPALETTE* lp = (LOGPALETTE*)log.data();
    struct Case {
        WORD version, count;
    };
    // One case on each side of the valid range of 1 to 256 entries, and one with a wrong version
    // but a valid count.
    static const Case kCases[] = {{0x300, 0}, {0x300, 257}, {0x200, 16}};
    for (const Case& k : kCases) {
        lp->palVersion = k.version;
        lp->palNumEntries = k.count;
        EXPECT_FALSE(CreatePalette(lp)) << k.version << " " << k.count;
    }
    EXPECT_FALSE(CreatePalette(nullptr));
    HPALETTE palette = makePalette(4, greens, 0);
    PALETTEENTRY e[8] = {};
    // Starting at entry 2 of 4 leaves room for two; starting at 4, as below, leaves none.
    EXPECT_EQ(SetPaletteEntries(palette, 2, 8, e), 2) << "cut to the palette's end";
    EXPECT_EQ(SetPaletteEntries(palette, 4, 1, e), 0);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 8, e), 4);
    // The stock palette is shared, so its entries cannot be changed.
    EXPECT_EQ(SetPaletteEntries((HPALETTE)GetStockObject(DEFAULT_PALETTE), 0, 1, e), 0);
    DeleteObject(palette);
}

TEST(GdiDeviceCaps, EachDepthReportsItself) {
    struct Case {
        int bits, numColors, sizePalette, reserved;
        bool palette;
    };
    // NUMCOLORS is -1 where the device has more than 256 colours. On the palette device it counts
    // just the 20 reserved static colours, not all 256 entries.
    static const Case kCases[] = {{24, -1, 0, 0, false}, {8, 20, 256, 20, true}, {4, 16, 0, 0, false}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.bits);
        DisplayDepth depth(k.bits);
        HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        // The depth may be split between planes and bits per pixel, so only the product is
        // compared.
        EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL) * GetDeviceCaps(ic, PLANES), k.bits);
        EXPECT_EQ(GetDeviceCaps(ic, NUMCOLORS), k.numColors);
        EXPECT_EQ(GetDeviceCaps(ic, SIZEPALETTE), k.sizePalette);
        EXPECT_EQ(GetDeviceCaps(ic, NUMRESERVED), k.reserved);
        EXPECT_EQ((GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE) != 0, k.palette);
        EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 1024);
        EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 768);
        EXPECT_EQ(W16DisplayBits(), k.bits);
        DeleteDC(ic);
    }
}

namespace {

// Plain RGB brushes on the 8- and 4-bit devices: a colour the device has
// fills solid; any other is a dither of device colours whose average over
// the 8 x 8 cell is the colour, greys mixed from greys only.
struct BrushCase {
    const char* name;
    int bits;
    COLORREF colour;
    bool solid;
};
// GoogleTest finds this by argument type and prints the case's name in messages instead of its raw
// bytes.
void PrintTo(const BrushCase& c, std::ostream* os) {
    *os << c.name;
}

class GdiPlainBrush : public ::testing::TestWithParam<BrushCase> {};

// Channel 0 is red, 1 green and 2 blue: for 0xFF92B6, channel 1 shifts by 8 and gives 0x92.
int channelOf(uint32_t rgb, int c) {
    return (int)((rgb >> (16 - 8 * c)) & 0xFF);
}

TEST_P(GdiPlainBrush, IsSolidOrAveragesToItsColour) {
    const BrushCase& k = GetParam();
    DisplayDepth depth(k.bits);
    // The canvas is exactly one dither cell, so the mean over all its pixels is the mean of the
    // pattern.
    Canvas c(8, 8);
    HBRUSH brush = CreateSolidBrush(k.colour);
    RECT all{0, 0, 8, 8};
    FillRect(c.dc, &all, brush);
    DeleteObject(brush);
    std::vector<uint32_t> pixels = c.pixels();
    uint32_t want = (uint32_t)GetRValue(k.colour) << 16 | (uint32_t)GetGValue(k.colour) << 8 | GetBValue(k.colour);
    bool grey = GetRValue(k.colour) == GetGValue(k.colour) && GetGValue(k.colour) == GetBValue(k.colour);
    int sum[3] = {0, 0, 0};
    for (uint32_t p : pixels) {
        if (k.solid) {
            EXPECT_EQ(p, want);
        }
        // A matching average is not enough for a grey: coloured pixels could cancel out in the
        // sum, so each pixel must be neutral by itself.
        if (grey) {
            EXPECT_TRUE(channelOf(p, 0) == channelOf(p, 1) && channelOf(p, 1) == channelOf(p, 2)) << std::hex << p;
        }
        for (int ch = 0; ch < 3; ch++) sum[ch] += channelOf(p, ch);
    }
    // Swapping one of the 64 pixels between 0 and 255 moves the mean by about 4, so an exact match
    // is often out of reach. For a green of 146, means from 141 to 151 pass.
    for (int ch = 0; ch < 3; ch++) EXPECT_NEAR(sum[ch] / 64.0, channelOf(want, ch), 5.0) << "channel " << ch;
}

// The same money green is solid at 8 bits, where it is a static colour, and dithered at 4 bits,
// where the device lacks it. The last argument builds test names from the case names, which must
// therefore be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Devices, GdiPlainBrush,
                         ::testing::Values(BrushCase{"StaticMoneyGreen", 8, RGB(192, 220, 192), true},
                                           BrushCase{"StaticMaroon", 8, RGB(128, 0, 0), true},
                                           BrushCase{"Pink", 8, RGB(255, 146, 182), false},
                                           BrushCase{"Orange", 8, RGB(255, 146, 0), false},
                                           BrushCase{"Magenta", 8, RGB(218, 72, 182), false},
                                           BrushCase{"DarkGrey", 8, RGB(109, 109, 109), false},
                                           BrushCase{"VgaOlive", 4, RGB(128, 128, 0), true},
                                           BrushCase{"MoneyGreenOnVga", 4, RGB(192, 220, 192), false},
                                           BrushCase{"PinkOnVga", 4, RGB(255, 146, 182), false}),
                         [](const ::testing::TestParamInfo<BrushCase>& info) { return std::string(info.param.name); });

}  // namespace

// Only blue changes, by one per entry: pinks(2) is 0xFF92B4.
uint32_t pinks(int i) {
    return 0xFF92B6u - (uint32_t)i;
}

// A palette-relative brush is solid in the entry it names; a plain RGB brush
// of the same colour is still dithered from the device colours.
TEST_F(GdiPalette, PaletteRelativeBrushesAreSolidInTheirEntry) {
    Canvas c(16, 8);
    HPALETTE palette = makePalette(4, pinks, PC_NOCOLLAPSE);
    SelectPalette(c.dc, palette, FALSE);
    RealizePalette(c.dc);
    const uint32_t entry = pinks(2);
    HBRUSH relative = CreateSolidBrush(PALETTERGB(entry >> 16, (entry >> 8) & 0xFF, entry & 0xFF));
    HBRUSH plain = CreateSolidBrush(colorrefFromRgb(entry));
    // The halves are one 8 x 8 cell each, so the loop compares both brushes over a full pattern.
    RECT left{0, 0, 8, 8}, right{8, 0, 16, 8};
    FillRect(c.dc, &left, relative);
    FillRect(c.dc, &right, plain);
    std::set<uint32_t> plainColours;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(c.at(x, y), entry);
            plainColours.insert(c.at(8 + x, y));
        }
    // More than one colour proves that the plain brush is dithered. The next check shows that it
    // does not use the realized entry, although that would match exactly.
    EXPECT_GT(plainColours.size(), 1u);
    EXPECT_EQ(plainColours.count(entry), 0u);
    SelectPalette(c.dc, (HPALETTE)GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(relative);
    DeleteObject(plain);
    DeleteObject(palette);
}

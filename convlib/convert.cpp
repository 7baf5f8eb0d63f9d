// KVRLIB's conversion frame: argument checks, column and row maps, the error state, pixel fetch and the final transfer.
#include <algorithm>
#include <cassert>

#include "kvrlib.h"
#include "kvrprivate.h"

namespace kvr {

ColumnMap columnMap;

// ---- Pixel fetch -----------------------------------------------------------------

int msxColumns(INT screenMode)
{
    switch (screenMode) {
    case 5:
    case 8:
    case 12:
        return 256;
    case 6:
    case 7:
        return 512;
    default:
        return 0;
    }
}

void fetchIndexLine(const BYTE* vram, INT screenMode, int y, BYTE* indices)
{
    assert(isPaletteScreen(screenMode) && y >= 0 && y < msxLines);
    if (screenMode == 6) {
        const BYTE* line = vram + y * 128;
        for (int x = 0; x < 512; ++x)
            indices[x] = (BYTE)((line[x >> 2] >> (6 - 2 * (x & 3))) & 3);
        return;
    }
    const int pixels = screenMode == 5 ? 256 : 512;
    const BYTE* line = vram + y * (pixels / 2);
    for (int x = 0; x < pixels; x += 2) {
        indices[x] = line[x >> 1] >> 4;
        indices[x + 1] = line[x >> 1] & 15;
    }
}

const BYTE* screen8Line(const BYTE* vram, int y)
{
    assert(y >= 0 && y < msxLines);
    return vram + y * 256;
}

namespace {

int signed6(int v) { return v >= 32 ? v - 64 : v; }

constexpr int limited(int v) { return std::min(255, 8 * std::max(0, v)); }

// limited(v) for v from -32 (Y 0 with J or K -32) to 62 (Y 31 with J or K 31),
// which also covers the blue term (-22 to 62).
constexpr int limitedBias = 32;
struct LimitedTable {
    int16_t value[95];
};
constexpr LimitedTable makeLimitedTable()
{
    LimitedTable t{};
    for (int v = -limitedBias; v < 95 - limitedBias; ++v)
        t.value[v + limitedBias] = (int16_t)limited(v);
    return t;
}
constexpr LimitedTable limitedTable = makeLimitedTable();

// J and K are shared by the four pixels of a group.
void groupChroma(const BYTE* group, int& j, int& k)
{
    k = signed6((group[1] & 7) * 8 + (group[0] & 7));
    j = signed6((group[3] & 7) * 8 + (group[2] & 7));
}

// Each division on its own, truncated toward zero.
Rgb yjkColour(int y, int j, int k)
{
    const int t = (5 * y) / 4 - j / 2 - k / 4;
    return {(int16_t)limited(y + j), (int16_t)limited(y + k), (int16_t)limited(t)};
}

}  // namespace

Rgb yjkToRgb(const BYTE* vram, int x, int y)
{
    assert(x >= 0 && x < 256 && y >= 0 && y < msxLines);
    const BYTE* group = vram + y * 256 + (x & ~3);
    int j, k;
    groupChroma(group, j, k);
    return yjkColour(group[x & 3] >> 3, j, k);
}

// The same colours as yjkToRgb, the chroma terms worked out once per group.
void fetchRgbLine(const BYTE* vram, int y, Rgb* line)
{
    assert(y >= 0 && y < msxLines);
    const BYTE* group = vram + y * 256;
    const int16_t* lim = limitedTable.value + limitedBias;
    for (int x = 0; x < 256; x += 4, group += 4) {
        int j, k;
        groupChroma(group, j, k);
        const int chromaBlue = -(j / 2) - k / 4;
        for (int n = 0; n < 4; ++n) {
            const int luma = group[n] >> 3;
            line[x + n] = {lim[luma + j], lim[luma + k], lim[(5 * luma) / 4 + chromaBlue]};
        }
    }
}

int sourceLine(DWORD row, UINT height)
{
    assert(height >= 2 && row < height);
    return (int)((height - 1u - row) * 211u / (height - 1u));
}

}  // namespace kvr

using namespace kvr;

namespace {

// Arguments the conversion cannot work with safely; such a call changes nothing.
bool argumentsUsable(const BYTE* vram, BYTE* bits, const WORD* palette, UINT width, UINT height,
                     INT screenMode, INT convMode)
{
    if (!vram || !bits || !isKnownScreen(screenMode))
        return false;
    if (width < 8 || width > maxWidth || width % 8 != 0 || height < 2)
        return false;
    return !(convMode == 4 && isPaletteScreen(screenMode) && !palette);
}

// One 32-bit division per DIB column, done again only when the key changes.
void updateColumnMap(INT screenMode, UINT width)
{
    if (columnMap.screenMode == screenMode && columnMap.width == width)
        return;
    columnMap.screenMode = screenMode;
    columnMap.width = width;
    const DWORD last = (DWORD)msxColumns(screenMode) - 1;
    for (UINT i = 0; i < width; ++i)
        columnMap.entries[i] = (WORD)((DWORD)i * last / (width - 1));
}

Accumulators unpackState(DWORD state)
{
    return {(int32_t)((state >> 20) & 1023), (int32_t)((state >> 10) & 1023),
            (int32_t)(state & 1023)};
}

DWORD clampField(int32_t v) { return (DWORD)std::clamp(v, 0, accumulatorMax); }

DWORD packState(const Accumulators& acc)
{
    return clampField(acc.red) << 20 | clampField(acc.green) << 10 | clampField(acc.blue);
}

struct Call {
    const BYTE* vram;
    BYTE* bits;
    const WORD* palette;
    UINT width;
    UINT height;
    INT screenMode;
};

void writeRow(const Call& call, DWORD row, bool sixteen, Accumulators& acc)
{
    if (row >= call.height)
        return;
    const bool fourBits = sixteen || isPaletteScreen(call.screenMode);
    const size_t rowBytes = fourBits ? call.width / 2 : call.width;
    const RowJob job{call.vram,  call.palette, columnMap.entries,      call.bits + row * rowBytes,
                     call.width, call.screenMode, sourceLine(row, call.height), (int)(row & 1)};
    if (sixteen)
        writeRow16(job, acc);
    else
        writeRow256(job, acc);
}

void setPalIndexSize(const Call& call)
{
    palIndexHeader.header.biWidth = call.width;
    palIndexHeader.header.biHeight = call.height;
    palIndexHeader.header.biBitCount = isPaletteScreen(call.screenMode) ? 4 : 8;
}

}  // namespace

DWORD KVRLIBCONVDIB(HDC hdc, const BYTE* vram, BITMAPINFO* bmi, BYTE* bits, const WORD* palette,
                    UINT width, UINT height, INT screenMode, INT convMode, UINT callIndex,
                    DWORD state, HBITMAP bitmap, HPALETTE hPalette)
{
    if (!argumentsUsable(vram, bits, palette, width, height, screenMode, convMode))
        return state;
    updateColumnMap(screenMode, width);
    Accumulators acc = unpackState(state);
    const Call call{vram, bits, palette, width, height, screenMode};
    if (convMode == 4) {
        const DWORD first = 2u * (DWORD)callIndex;
        writeRow(call, first, true, acc);
        writeRow(call, first + 1u, true, acc);
        if (callIndex == (height + 1u) / 2u - 1u && bmi)
            SetDIBits(hdc, bitmap, 0, height, bits, bmi, DIB_RGB_COLORS);
    } else if (convMode == 8) {
        setPalIndexSize(call);
        writeRow(call, callIndex, false, acc);
        if (callIndex == height - 1u) {
            SelectPalette(hdc, hPalette, FALSE);
            RealizePalette(hdc);
            SetDIBits(hdc, bitmap, 0, height, bits,
                      reinterpret_cast<const BITMAPINFO*>(&palIndexHeader), DIB_PAL_COLORS);
        }
    }
    return packState(acc);
}

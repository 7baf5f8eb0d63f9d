// KVRLIB's conversion frame: argument checks, column and row maps, the error state, pixel fetch and the final transfer.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kvrlib.h"
#include "kvrprivate.h"

namespace kvr {

ColumnMap columnMap;

// ---- Pixel fetch -----------------------------------------------------------------

int msxColumns(INT screenMode) {
    switch (screenMode) {
    case 5:
    case 8:
    case KVRLIB_SCREEN10:
    case KVRLIB_SCREEN11:
    case 12: return 256;
    case 6:
    case 7: return 512;
    default: return 0;
    }
}

namespace {

// The pixels of one VRAM byte, left to right: two 4-bit or four 2-bit indices.
template <int count>
struct BytePixels {
    BYTE index[count];
};

template <int count>
constexpr std::array<BytePixels<count>, 256> makeBytePixels() {
    std::array<BytePixels<count>, 256> t{};
    const int bits = 8 / count;
    for (int v = 0; v < 256; ++v)
        for (int n = 0; n < count; ++n) t[v].index[n] = (BYTE)((v >> (8 - bits * (n + 1))) & ((1 << bits) - 1));
    return t;
}

constexpr auto nibblePixels = makeBytePixels<2>();
constexpr auto crumbPixels = makeBytePixels<4>();

// Eight bytes of indices are stored at a time where the byte order allows it:
// the tables hold each byte's pixels in memory order, and on a little-endian
// machine the lowest bits of a wider store land first.
template <int count>
void expandLine(const BYTE* line, int bytes, const std::array<BytePixels<count>, 256>& pixels, BYTE* indices) {
    constexpr int perStore = 8 / count;
    assert(bytes % perStore == 0);
    if constexpr (std::endian::native == std::endian::little) {
        for (int i = 0; i < bytes; i += perStore) {
            uint64_t eight = 0;
#pragma GCC unroll 4
            for (int n = 0; n < perStore; ++n) {
                uint64_t part = 0;
                std::memcpy(&part, pixels[line[i + n]].index, count);
                eight |= part << (8 * count * n);
            }
            std::memcpy(indices + count * i, &eight, 8);
        }
    } else {
        for (int i = 0; i < bytes; ++i) std::memcpy(indices + count * i, pixels[line[i]].index, count);
    }
}

}  // namespace

void fetchIndexLine(const BYTE* vram, INT screenMode, int y, BYTE* indices) {
    assert(isPaletteScreen(screenMode) && y >= 0 && y < msxLines);
    const BYTE* line = paletteScreenLine(vram, screenMode, y);
    if (screenMode == 6)
        expandLine(line, 128, crumbPixels, indices);
    else
        expandLine(line, screenMode == 5 ? 128 : 256, nibblePixels, indices);
}

const BYTE* paletteScreenLine(const BYTE* vram, INT screenMode, int y) {
    assert(isPaletteScreen(screenMode) && y >= 0 && y < msxLines);
    return vram + y * (screenMode == 7 ? 256 : 128);
}

// The highest address any ScreenMode reads is the last byte of line 211 at 256 bytes a line.
static_assert((msxLines - 1) * 256 + 255 < (int)vramBytes, "the lines lie inside the VRAM image");

const BYTE* screen8Line(const BYTE* vram, int y) {
    assert(y >= 0 && y < msxLines);
    return vram + y * 256;
}

namespace {

int signed6(int v) {
    return v >= 32 ? v - 64 : v;
}

constexpr int limited(int v) {
    return std::min(255, 8 * std::max(0, v));
}

// limited(v) for v from -32 (Y 0 with J or K -32) to 62 (Y 31 with J or K 31),
// which also covers the blue term (-22 to 62).
constexpr int limitedBias = 32;
struct LimitedTable {
    uint8_t value[95];
};
constexpr LimitedTable makeLimitedTable() {
    LimitedTable t{};
    for (int v = -limitedBias; v < 95 - limitedBias; ++v) t.value[v + limitedBias] = (uint8_t)limited(v);
    return t;
}
constexpr LimitedTable limitedTable = makeLimitedTable();

// J and K are shared by the four pixels of a group.
void groupChroma(const BYTE* group, int& j, int& k) {
    k = signed6((group[1] & 7) * 8 + (group[0] & 7));
    j = signed6((group[3] & 7) * 8 + (group[2] & 7));
}

// Each division on its own, truncated toward zero.
Rgb yjkColour(int y, int j, int k) {
    const int t = (5 * y) / 4 - j / 2 - k / 4;
    return {(int16_t)limited(y + j), (int16_t)limited(y + k), (int16_t)limited(t)};
}

}  // namespace

Rgb yjkToRgb(const BYTE* vram, int x, int y) {
    assert(x >= 0 && x < 256 && y >= 0 && y < msxLines);
    const BYTE* group = vram + y * 256 + (x & ~3);
    int j, k;
    groupChroma(group, j, k);
    return yjkColour(group[x & 3] >> 3, j, k);
}

// The same colours as yjkToRgb, the chroma terms worked out once per group.
void fetchRgbLinePortable(const BYTE* vram, int y, RgbLine& line) {
    assert(y >= 0 && y < msxLines);
    const BYTE* group = vram + y * 256;
    const uint8_t* lim = limitedTable.value + limitedBias;
    for (int x = 0; x < 256; x += 4, group += 4) {
        int j, k;
        groupChroma(group, j, k);
        const int chromaBlue = -(j / 2) - k / 4;
        for (int n = 0; n < 4; ++n) {
            const int luma = group[n] >> 3;
            line.red[x + n] = lim[luma + j];
            line.green[x + n] = lim[luma + k];
            line.blue[x + n] = lim[(5 * luma) / 4 + chromaBlue];
        }
    }
}

#if defined(__SSE2__)

namespace {

// Signed division by 2 and by 4 truncated toward zero, as the scalar code does.
__m128i halfTowardZero(__m128i v) {
    return _mm_srai_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 15)), 1);
}
__m128i quarterTowardZero(__m128i v) {
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16(3));
    return _mm_srai_epi16(_mm_add_epi16(v, bias), 2);
}

// Four groups: the word of bytes 0-1 of a group holds K, that of bytes 2-3 J.
// Returns K0 K1 K2 K3 J0 J1 J2 J3, each a signed 6-bit value.
__m128i chromaLanes(__m128i bytes) {
    const __m128i low = _mm_and_si128(bytes, _mm_set1_epi16(7));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 5), _mm_set1_epi16(0x38));
    const __m128i sixBits = _mm_or_si128(low, high);
    const __m128i chroma = _mm_sub_epi16(_mm_xor_si128(sixBits, _mm_set1_epi16(32)), _mm_set1_epi16(32));
    const __m128i halves =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(chroma, _MM_SHUFFLE(3, 1, 2, 0)), _MM_SHUFFLE(3, 1, 2, 0));
    return _mm_shuffle_epi32(halves, _MM_SHUFFLE(3, 1, 2, 0));
}

// Lanes 0-3, one value per group, each given to the four pixels of its group:
// pixels 0-7 and pixels 8-15.
struct GroupLanes {
    __m128i low, high;
};

GroupLanes spreadGroups(__m128i v) {
    const __m128i twice = _mm_unpacklo_epi16(v, v);
    return {_mm_unpacklo_epi32(twice, twice), _mm_unpackhi_epi32(twice, twice)};
}

// The three chroma terms of four groups, spread over their pixels.
struct Chroma {
    GroupLanes red, green, blue;
};

Chroma chromaTerms(__m128i bytes) {
    const __m128i kj = chromaLanes(bytes), j = _mm_srli_si128(kj, 8);
    const __m128i blue = _mm_sub_epi16(_mm_sub_epi16(_mm_setzero_si128(), halfTowardZero(j)), quarterTowardZero(kj));
    return {spreadGroups(j), spreadGroups(kj), spreadGroups(blue)};
}

// limited() of each lane before the saturating pack: 8 v lies within -256 to
// 496, and the pack to unsigned bytes takes it to 0-255.
__m128i times8(__m128i v) {
    return _mm_slli_epi16(v, 3);
}

void storeLimited(uint8_t* to, __m128i low, __m128i high) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(times8(low), times8(high)));
}

// 5 Y / 4 of each lane, fraction dropped.
__m128i fiveQuarters(__m128i luma) {
    return _mm_srai_epi16(_mm_add_epi16(luma, _mm_slli_epi16(luma, 2)), 2);
}

}  // namespace

void fetchRgbLine(const BYTE* vram, int y, RgbLine& line) {
    assert(y >= 0 && y < msxLines);
    const BYTE* bytes = vram + y * 256;
    for (int x = 0; x < 256; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x));
        const __m128i lumas = _mm_and_si128(_mm_srli_epi16(v, 3), _mm_set1_epi8(0x1F));
        const __m128i low = _mm_unpacklo_epi8(lumas, _mm_setzero_si128());
        const __m128i high = _mm_unpackhi_epi8(lumas, _mm_setzero_si128());
        const Chroma c = chromaTerms(v);
        storeLimited(line.red + x, _mm_add_epi16(low, c.red.low), _mm_add_epi16(high, c.red.high));
        storeLimited(line.green + x, _mm_add_epi16(low, c.green.low), _mm_add_epi16(high, c.green.high));
        storeLimited(line.blue + x, _mm_add_epi16(fiveQuarters(low), c.blue.low),
                     _mm_add_epi16(fiveQuarters(high), c.blue.high));
    }
}

#else

void fetchRgbLine(const BYTE* vram, int y, RgbLine& line) {
    fetchRgbLinePortable(vram, y, line);
}

#endif

const RgbLine& yjkPaletteLine(const RowJob& job) {
    static RgbLine line;
    fetchYjkPaletteLine(job.vram, job.palette, job.line, line);
    return line;
}

const RgbLine& cachedLine(LineCache& cache, const BYTE* vram, int y) {
    const BYTE* bytes = vram + y * 256;
    if (!cache.valid || std::memcmp(cache.bytes, bytes, sizeof cache.bytes) != 0) {
        fetchRgbLine(vram, y, cache.colours);
        std::memcpy(cache.bytes, bytes, sizeof cache.bytes);
        cache.valid = true;
    }
    return cache.colours;
}

int sourceLine(DWORD row, UINT height) {
    return sourceLine(row, height, msxLines);
}

int sourceLine(DWORD row, UINT height, int lines) {
    assert(height >= 2 && row < height && lines >= 2);
    return (int)((height - 1u - row) * (DWORD)(lines - 1) / (height - 1u));
}

// The palette colours at the levels' values, the YJK colours as yjkToRgb
// gives them.
void fetchYjkPaletteLine(const BYTE* vram, const WORD* palette, int y, RgbLine& line) {
    assert(y >= 0 && y < msxLines);
    const BYTE* group = vram + y * 256;
    for (int x = 0; x < 256; x += 4, group += 4) {
        int j, k;
        groupChroma(group, j, k);
        for (int n = 0; n < 4; ++n) {
            const WORD word = palette[group[n] >> 4] & paletteWordMask;
            const Rgb c = group[n] & 8 ? Rgb{scaleLevel3(wordRed(word)), scaleLevel3(wordGreen(word)),
                                             scaleLevel3(wordBlue(word))}
                                       : yjkColour(group[n] >> 3, j, k);
            line.red[x + n] = (uint8_t)c.red;
            line.green[x + n] = (uint8_t)c.green;
            line.blue[x + n] = (uint8_t)c.blue;
        }
    }
}

}  // namespace kvr

using namespace kvr;

namespace {

// Arguments the conversion cannot work with safely; such a call changes nothing.
bool argumentsUsable(const BYTE* vram, BYTE* bits, const WORD* palette, UINT width, UINT height, INT screenMode,
                     INT convMode) {
    if (!vram || !bits || !isKnownScreen(screenMode)) return false;
    if (width < 8 || width > maxWidth || width % 8 != 0 || height < 2) return false;
    if (isYjkPaletteScreen(baseScreen(screenMode)) && !palette)
        return false;  // its palette colours are read in both modes
    return !(convMode == 4 && isPaletteScreen(baseScreen(screenMode)) && !palette);
}

// An interlaced pair of a 256-pixel mode is 512 pixels wide, each MSX pixel
// doubled: the map is the 512-pixel one, halved.
DWORD columnsShown(INT screenMode) {
    const DWORD columns = (DWORD)msxColumns(baseScreen(screenMode));
    return (screenMode & KVRLIB_LINES_424) && columns == 256 ? 512 : columns;
}

}  // namespace

// One 32-bit division per DIB column, done again only when the key changes.
void kvr::updateColumnMap(INT screenMode, UINT width) {
    if (columnMap.screenMode == screenMode && columnMap.width == width) return;
    columnMap.screenMode = screenMode;
    columnMap.width = width;
    const DWORD last = columnsShown(screenMode) - 1;
    const int halve = last > (DWORD)msxColumns(baseScreen(screenMode)) ? 1 : 0;
    for (UINT i = 0; i < width; ++i) columnMap.entries[i] = (WORD)(((DWORD)i * last / (width - 1)) >> halve);
    buildColumnPlans(columnMap.entries, width, columnMap.plans);
}

namespace {

Accumulators unpackState(DWORD state) {
    return {(int32_t)((state >> 20) & 1023), (int32_t)((state >> 10) & 1023), (int32_t)(state & 1023)};
}

DWORD clampField(int32_t v) {
    return (DWORD)std::clamp(v, 0, accumulatorMax);
}

DWORD packState(const Accumulators& acc) {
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

// Where the bytes of frame line `line` start: an interlaced pair's odd lines
// lie a page further, each field with the layout of a 212-line picture.
struct FieldLine {
    const BYTE* vram;
    int line;
};

FieldLine fieldLine(const BYTE* vram, INT screenMode, int line) {
    if (!(screenMode & KVRLIB_LINES_424)) return {vram, line};
    const INT base = baseScreen(screenMode);
    const DWORD page = base == 5 || base == 6 ? 0x8000 : 0x10000;
    return {vram + (line & 1) * page, line >> 1};
}

void writeRow(const Call& call, DWORD row, bool sixteen, Accumulators& acc) {
    if (row >= call.height) return;
    const INT base = baseScreen(call.screenMode);
    const bool fourBits = sixteen || isPaletteScreen(base);
    const size_t rowBytes = fourBits ? call.width / 2 : call.width;
    const FieldLine at =
        fieldLine(call.vram, call.screenMode, sourceLine(row, call.height, frameLines(call.screenMode)));
    const RowJob job{at.vram, call.palette,   columnMap.entries, call.bits + row * rowBytes, call.width, base,
                     at.line, (int)(row & 1), &columnMap.plans};
    if (sixteen)
        writeRow16(job, acc);
    else
        writeRow256(job, acc);
}

void setPalIndexSize(const Call& call) {
    palIndexHeader.header.biWidth = call.width;
    palIndexHeader.header.biHeight = call.height;
    palIndexHeader.header.biBitCount = isPaletteScreen(baseScreen(call.screenMode)) ? 4 : 8;
}

}  // namespace

DWORD KVRLIBCONVDIB(HDC hdc, const BYTE* vram, BITMAPINFO* bmi, BYTE* bits, const WORD* palette, UINT width,
                    UINT height, INT screenMode, INT convMode, UINT callIndex, DWORD state, HBITMAP bitmap,
                    HPALETTE hPalette) {
    if (!argumentsUsable(vram, bits, palette, width, height, screenMode, convMode)) return state;
    if (columnMap.screenMode != screenMode || columnMap.width != width)
        updateColumnMap(screenMode, width);  // checked here too, where it costs no call
    Accumulators acc = unpackState(state);
    const Call call{vram, bits, palette, width, height, screenMode};
    if (convMode == 4) {
        const DWORD first = 2u * (DWORD)callIndex;
        writeRow(call, first, true, acc);
        writeRow(call, first + 1u, true, acc);
        if (callIndex == (height + 1u) / 2u - 1u && bmi) SetDIBits(hdc, bitmap, 0, height, bits, bmi, DIB_RGB_COLORS);
    } else if (convMode == 8) {
        setPalIndexSize(call);
        writeRow(call, callIndex, false, acc);
        if (callIndex == height - 1u) {
            SelectPalette(hdc, hPalette, FALSE);
            RealizePalette(hdc);
            SetDIBits(hdc, bitmap, 0, height, bits, reinterpret_cast<const BITMAPINFO*>(&palIndexHeader),
                      DIB_PAL_COLORS);
        }
    }
    return packState(acc);
}

// What the files of KVRLIB share: its tables, its state, the pixel fetch and the row writers.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "dithertables.h"
#include "fixedcolors.h"
#include "kvrlib.h"
#include "w16/gdi.h"
#include "w16/types.h"

// The steps of the inner loops, which must not become calls.
#define KVR_ALWAYS_INLINE inline __attribute__((always_inline))

namespace kvr {

inline constexpr DWORD vramBytes = 0xFFFE;  // the whole VramImage; the conversion reads less
inline constexpr UINT maxWidth = 2048;      // the size of the column map
inline constexpr int msxLines = 212;
inline constexpr int maxMsxColumns = 512;
inline constexpr int accumulatorMax = 1020;  // each ConvState field is clamped to 0-1020
inline constexpr WORD paletteWordMask = 511;
inline constexpr int localHeapSize = 1024;

// ---- Constant tables (tables.cpp, and dithertables.cpp made by tools/gentables)

// The BITMAPINFOHEADER and colour table every sixteen-colour DIB starts from.
struct DibTemplate {
    BITMAPINFOHEADER header;
    RGBQUAD colours[fixedColorCount];
};
static_assert(sizeof(DibTemplate) == 104, "the template is 104 bytes");
extern const DibTemplate dibTemplate;
extern const char libVersion[];

// Colour level scaling, fraction dropped: 0, 36, 72, 109, 145, 182, 218, 255 and 0, 85, 170, 255.
inline constexpr BYTE scaleLevel3(int n) {
    return (BYTE)(n * 255 / 7);
}
inline constexpr BYTE scaleLevel2(int n) {
    return (BYTE)(n * 255 / 3);
}

// ---- State kept between calls (library.cpp, convert.cpp) ----------------------

// BITMAPINFO of palette-index DIBs: the header followed by 256 palette indices.
struct PalIndexInfo {
    BITMAPINFOHEADER header;
    WORD indices[256];
};
static_assert(sizeof(PalIndexInfo) == 552, "header and 256 indices");
extern PalIndexInfo palIndexHeader;
extern BYTE screen8Remap[256];  // SCREEN 8 colour byte -> index of the 256-entry palette

// How the vector rows pick the MSX columns of a row 16 bytes at a time: chunk
// k writes output bytes min(16 k, outputs - 16) onwards (the last chunk
// overlaps the one before), each byte a shuffle of the 32 source bytes from
// base[k] (0x80 in a mask: the byte is not in that half).
inline constexpr int planChunks = maxWidth / 16 + 1;
inline constexpr int planReach = 32;  // source bytes one chunk reads
struct GatherPlan {
    bool usable;  // false: the map leaves the reach of a chunk, the plain rows run
    bool narrow;  // no chunk picks from its high half
    UINT outputs;
    uint16_t base[planChunks];
    alignas(16) uint8_t low[planChunks][16];   // picks from bytes base .. base + 15
    alignas(16) uint8_t high[planChunks][16];  // picks from bytes base + 16 .. base + 31
};
// The plans of the ways rows read the map: the left and the right column of
// each pair (4-bit rows), and every column (SCREEN 8 in 256 colours).
struct ColumnPlans {
    GatherPlan lefts;
    GatherPlan rights;
    GatherPlan every;
    // Where DIB column i shows MSX column max(0, (i - doubling) / 2), as at
    // twice a 256-column line's width, the shift (0 or 1); otherwise -1.
    int doubling;
};
// Chunk k's first output byte.
inline UINT planChunkStart(UINT k, UINT outputs) {
    return 16 * k < outputs - 16 ? 16 * k : outputs - 16;
}
// Both plans for the map's first `width` entries (columnplans.cpp).
void buildColumnPlans(const WORD* entries, UINT width, ColumnPlans& plans);

// DIB column -> MSX column, kept with the ScreenMode and width it was built for.
struct ColumnMap {
    INT screenMode;
    UINT width;
    WORD entries[maxWidth];
    ColumnPlans plans;  // built with the entries
};
extern ColumnMap columnMap;
// Rebuilds the map and its plans when the ScreenMode or width is not the one it was built for.
void updateColumnMap(INT screenMode, UINT width);

// ---- PaletteWords and argument checks ----------------------------------------

inline int wordRed(WORD word) {
    return (word >> 3) & 7;
}
inline int wordGreen(WORD word) {
    return (word >> 6) & 7;
}
inline int wordBlue(WORD word) {
    return word & 7;
}

inline bool isPaletteScreen(INT screenMode) {
    return screenMode == 5 || screenMode == 6 || screenMode == 7;
}
// SCREEN 10 and 11: YJK pixels and palette colours in one picture.
inline bool isYjkPaletteScreen(INT screenMode) {
    return screenMode == KVRLIB_SCREEN10 || screenMode == KVRLIB_SCREEN11;
}
// The ScreenMode argument without its line-count bits.
inline INT baseScreen(INT screenMode) {
    return (INT)(screenMode & KVRLIB_SCREEN_MASK);
}
// The MSX lines the frame shows: 212, or 192 or 424 as the argument's bits say.
inline int frameLines(INT screenMode) {
    if (screenMode & KVRLIB_LINES_424) return 424;
    return screenMode & KVRLIB_LINES_192 ? 192 : msxLines;
}
inline bool isKnownScreen(INT screenMode) {
    const INT lines = (INT)(screenMode & ~KVRLIB_SCREEN_MASK);
    if (lines != 0 && lines != KVRLIB_LINES_192 && lines != KVRLIB_LINES_424) return false;
    const INT base = baseScreen(screenMode);
    return isPaletteScreen(base) || base == 8 || base == 12 || isYjkPaletteScreen(base);
}
// The modes shown through the 256-entry palette of SCREEN 8 colours.
inline bool isScreen8Palette(INT screenMode) {
    return screenMode == 8 || screenMode == 12 || isYjkPaletteScreen(screenMode);
}

// ---- Pixel fetch (convert.cpp) -------------------------------------------------

struct Rgb {
    int16_t red, green, blue;
};

// MSX pixels per line: 256 or 512 (0 for an unknown ScreenMode).
int msxColumns(INT screenMode);
// Colour indices of line y of a SCREEN 5, 6 or 7 picture, one byte per MSX pixel.
void fetchIndexLine(const BYTE* vram, INT screenMode, int y, BYTE* indices);
// The VRAM bytes of line y of a SCREEN 5, 6 or 7 picture: 128, 128 or 256,
// the leftmost pixel in the highest bits of each byte.
const BYTE* paletteScreenLine(const BYTE* vram, INT screenMode, int y);
// Colour bytes of line y of a SCREEN 8 picture (256 bytes in the VRAM image).
const BYTE* screen8Line(const BYTE* vram, int y);
// The colour of SCREEN 12 pixel (x, y), decoded from its YJK group.
Rgb yjkToRgb(const BYTE* vram, int x, int y);

// The colours of one SCREEN 12 line, a channel at a time.
struct RgbLine {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
};
// Every pixel of SCREEN 12 line y, with the vector unit where there is one.
void fetchRgbLine(const BYTE* vram, int y, RgbLine& line);
// The same one pixel at a time (the path for machines without the vector unit).
void fetchRgbLinePortable(const BYTE* vram, int y, RgbLine& line);
// A decoded line kept with the 256 bytes it was decoded from: rows in a row
// mostly show the same MSX line, which is then decoded once.
struct LineCache {
    BYTE bytes[256];
    RgbLine colours;
    bool valid;
};
// The colours of line y, decoded again only when its bytes differ from the
// cache's.
const RgbLine& cachedLine(LineCache& cache, const BYTE* vram, int y);

// The MSX line DIB row `row` shows: row 0 (the bottom) shows line 211, the top row line 0.
int sourceLine(DWORD row, UINT height);
// The same for a frame of `lines` lines (192, 212 or 424).
int sourceLine(DWORD row, UINT height, int lines);
// The colours of line y of a SCREEN 10 or 11 picture: a byte with bit 3 set
// shows palette colour (byte >> 4), the others the YJK colour of Y = byte >> 3.
void fetchYjkPaletteLine(const BYTE* vram, const WORD* palette, int y, RgbLine& line);

// Four consecutive column map entries from one load: the rows read the map in
// runs of a multiple of 8 entries, and a load per entry would cost more than
// the rest of the pixel.
struct ColumnQuad {
    size_t c[4];
};

KVR_ALWAYS_INLINE ColumnQuad columnQuad(const WORD* col) {
    uint64_t v;
    std::memcpy(&v, col, sizeof v);
    const bool little = std::endian::native == std::endian::little;
    ColumnQuad q;
    for (int k = 0; k < 4; ++k) q.c[k] = (size_t)((v >> (little ? 16 * k : 48 - 16 * k)) & 0xFFFF);
    return q;
}

// ---- Row writers (output256.cpp, output16.cpp) --------------------------------

// The three error accumulators of the SCREEN 12 conversions.
struct Accumulators {
    int32_t red, green, blue;
};

// One DIB row to write: its bytes, its source line and the column map.
struct RowJob {
    const BYTE* vram;
    const WORD* palette;  // 16 PaletteWords, read in sixteen-colour mode only
    const WORD* columns;  // column map entries 0 to width - 1
    BYTE* row;
    UINT width;
    INT screenMode;
    int line;                            // MSX source line 0-211
    int parity;                          // DIB row number mod 2
    const ColumnPlans* plans = nullptr;  // the map's plans, for the vector rows
};

// At the picture's own width the column map is the identity: DIB column i
// shows MSX pixel i, and a row can be made from the line's bytes directly.
inline bool showsEveryColumnOnce(const RowJob& job) {
    return job.width == (UINT)msxColumns(job.screenMode);
}

// The colours of a SCREEN 10 or 11 row's line, decoded for each row: they
// depend on the palette as well as the bytes, so no cache keeps them.
const RgbLine& yjkPaletteLine(const RowJob& job);

void writeRow256(const RowJob& job, Accumulators& acc);
void writeRow16(const RowJob& job, Accumulators& acc);
// The same rows a pixel at a time, as they are defined: what the vector rows
// are checked against, and the rows of machines without them.
void writeRow256Plain(const RowJob& job, Accumulators& acc);
void writeRow16Plain(const RowJob& job, Accumulators& acc);
// SCREEN 5, 6, 7 and 8 rows with the vector unit (vectorrows.cpp); false, with
// nothing written, where it cannot make the row: another ScreenMode, no plans
// or no vector unit.
bool writeRow256Vector(const RowJob& job);
bool writeRow16Vector(const RowJob& job);
// Whether this machine runs the vector rows.
bool vectorRowsAvailable();
// screen8Remap as two halves, remap[v] = high[v >> 4] & low[v & 15], made with it:
// the vector rows look a colour byte up a nibble at a time.
struct RemapHalves {
    alignas(16) BYTE high[16];
    alignas(16) BYTE low[16];
};
extern RemapHalves screen8RemapHalves;

// The SCREEN 12 rows of both modes from an already decoded line of colours,
// columns[i] choosing the colour of DIB column i (diffuse256.cpp, diffuse16.cpp).
void diffuseRow256(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc);
void diffuseRow16(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc);
// The cache the sixteen-colour rows take their line from: the x86-64 loop
// reads the colours where they were decoded, beside its tables.
LineCache& sixteenColourLines();
// The same rows worked out step by step as they are defined, with no tables
// of sums: what the fast rows are checked against.
void diffuseRow256Plain(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc);
void diffuseRow16Plain(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc);

}  // namespace kvr

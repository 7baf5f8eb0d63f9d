// KVRLIB's SCREEN 5, 6, 7 and 8 rows with SSSE3 shuffles: a line's pixels looked up 16 at a time, then gathered through the column map's plans.
#include <cstring>

#include "kvrprivate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <tmmintrin.h>
#define KVR_VECTOR_ROWS 1
#else
#define KVR_VECTOR_ROWS 0
#endif

namespace kvr {

#if !KVR_VECTOR_ROWS

bool vectorRowsAvailable() {
    return false;
}
bool writeRow256Vector(const RowJob&) {
    return false;
}
bool writeRow16Vector(const RowJob&) {
    return false;
}

#else

// The functions are built for SSSE3 and run only where the processor has it.
#define KVR_SSSE3 __attribute__((target("ssse3")))

namespace {

// A line's pixels, one byte each. A chunk near the end of the line reads past
// it: the pad holds zeros, which its masks leave out.
alignas(16) BYTE pixels[maxMsxColumns + planReach];

// The SCREEN 8 cells of a line for both parities, kept with the line's bytes:
// the odd row of one call mostly shows the line of the even row of the next.
struct CellLine {
    BYTE bytes[256];
    alignas(16) BYTE cells[2][256 + planReach];
    bool valid;
};
CellLine cellLine;

// The tables of the 16 colours for both parities, kept with the palette they
// were made from: every row of a picture uses the same ones.
struct ColourTables {
    WORD palette[16];
    bool valid;
    alignas(16) BYTE cells[2][16];  // SCREEN 5 cells
    alignas(16) BYTE left[2][16];   // checkerboard halves, the left column's in bits 7-4
    alignas(16) BYTE right[2][16];
    alignas(16) BYTE pairs[2][16];  // a nibble of two 2-bit pixels as its row byte
};
ColourTables colourTables;

KVR_SSSE3 __m128i load(const BYTE* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
KVR_SSSE3 void store(BYTE* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Chunk k of a plan: its 16 bytes picked from the source.
template <bool narrow>
KVR_SSSE3 __m128i pick(const GatherPlan& plan, UINT k, const BYTE* source) {
    const BYTE* from = source + plan.base[k];
    const __m128i low = _mm_shuffle_epi8(load(from), load(plan.low[k]));
    if (narrow) return low;
    return _mm_or_si128(low, _mm_shuffle_epi8(load(from + 16), load(plan.high[k])));
}

// Output bytes through a table of 16 (the bytes are indices 0-15), or as they are.
struct Through {
    __m128i table;
    KVR_SSSE3 __m128i operator()(__m128i v) const { return _mm_shuffle_epi8(table, v); }
};
struct AsIs {
    KVR_SSSE3 __m128i operator()(__m128i v) const { return v; }
};

template <bool narrow, class Lookup>
KVR_SSSE3 void gatherAs(const GatherPlan& plan, const BYTE* source, BYTE* out, Lookup lookup) {
    for (UINT k = 0; 16 * k < plan.outputs; ++k)
        store(out + planChunkStart(k, plan.outputs), lookup(pick<narrow>(plan, k, source)));
}

template <class Lookup>
KVR_SSSE3 void gather(const GatherPlan& plan, const BYTE* source, BYTE* out, Lookup lookup) {
    if (plan.narrow)
        gatherAs<true>(plan, source, out, lookup);
    else
        gatherAs<false>(plan, source, out, lookup);
}

// The left and the right column of a pair as one 4-bit row byte: the left's
// nibble from `left`, the right's from `right`; `pairs` the row byte of a
// nibble of two 2-bit pixels.
struct PairTables {
    __m128i left, right, pairs;
};

template <bool narrow>
KVR_SSSE3 void gatherPairsAs(const ColumnPlans& plans, const PairTables& t, BYTE* out) {
    const UINT outputs = plans.lefts.outputs;
    for (UINT k = 0; 16 * k < outputs; ++k) {
        const __m128i left = _mm_shuffle_epi8(t.left, pick<narrow>(plans.lefts, k, pixels));
        const __m128i right = _mm_shuffle_epi8(t.right, pick<narrow>(plans.rights, k, pixels));
        store(out + planChunkStart(k, outputs), _mm_or_si128(left, right));
    }
}

KVR_SSSE3 void gatherPairs(const ColumnPlans& plans, const PairTables& t, BYTE* out) {
    if (plans.lefts.narrow && plans.rights.narrow)
        gatherPairsAs<true>(plans, t, out);
    else
        gatherPairsAs<false>(plans, t, out);
}

KVR_SSSE3 void storeInterleaved(__m128i first, __m128i second, BYTE* out) {
    store(out, _mm_unpacklo_epi8(first, second));
    store(out + 16, _mm_unpackhi_epi8(first, second));
}

KVR_SSSE3 __m128i highNibbles(__m128i v) {
    return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(15));
}
KVR_SSSE3 __m128i lowNibbles(__m128i v) {
    return _mm_and_si128(v, _mm_set1_epi8(15));
}

// A nibble's two 2-bit pixels, the left one first.
KVR_SSSE3 void storeCrumbs(__m128i nibbles, BYTE* out) {
    const __m128i three = _mm_set1_epi8(3);
    const __m128i left = _mm_and_si128(_mm_srli_epi16(nibbles, 2), three);
    storeInterleaved(left, _mm_and_si128(nibbles, three), out);
}

// The colour indices of a SCREEN 5, 6 or 7 line, one byte per pixel.
KVR_SSSE3 void expandIndices(const RowJob& job) {
    const BYTE* line = paletteScreenLine(job.vram, job.screenMode, job.line);
    const int bytes = job.screenMode == 7 ? 256 : 128;
    for (int i = 0; i < bytes; i += 16) {
        const __m128i v = load(line + i);
        const __m128i high = highNibbles(v), low = lowNibbles(v);
        if (job.screenMode != 6) {
            storeInterleaved(high, low, pixels + 2 * i);
            continue;
        }
        storeCrumbs(_mm_unpacklo_epi8(high, low), pixels + 4 * i);
        storeCrumbs(_mm_unpackhi_epi8(high, low), pixels + 4 * i + 32);
    }
}

// At the picture's width: a SCREEN 7 byte is one row byte, a SCREEN 6 byte
// two, each nibble of it a pair.
KVR_SSSE3 void writeDirect(const RowJob& job, const PairTables& t) {
    const BYTE* line = paletteScreenLine(job.vram, job.screenMode, job.line);
    const int bytes = job.screenMode == 7 ? 256 : 128;
    if (job.screenMode == 7) {
        for (int i = 0; i < bytes; i += 16) {
            const __m128i v = load(line + i);
            store(job.row + i,
                  _mm_or_si128(_mm_shuffle_epi8(t.left, highNibbles(v)), _mm_shuffle_epi8(t.right, lowNibbles(v))));
        }
        return;
    }
    const __m128i pairTable = t.pairs;
    for (int i = 0; i < bytes; i += 16) {
        const __m128i v = load(line + i);
        storeInterleaved(_mm_shuffle_epi8(pairTable, highNibbles(v)), _mm_shuffle_epi8(pairTable, lowNibbles(v)),
                         job.row + 2 * i);
    }
}

// ---- Rows at twice a 256-column line's width ----------------------------------
//
// There DIB column i shows MSX column max(0, (i - s) / 2) for a shift s of 0
// or 1, so a 4-bit row byte j holds pixels j - s and j and an 8-bit row is the
// line's bytes doubled and moved by s: fixed shuffles of the line, no plan.

// The plans' shift where the row's map is such a doubling, else -1.
int doublingOf(const RowJob& job) {
    return msxColumns(job.screenMode) == 256 ? job.plans->doubling : -1;
}

// Bytes max(0, 16 c + t - s) of src for t = 0..15: the line moved right by s.
KVR_SSSE3 __m128i shiftedChunk(const BYTE* src, UINT c, int s) {
    if (s == 0 || c > 0) return load(src + 16 * c - s);
    return _mm_shuffle_epi8(load(src), _mm_setr_epi8(0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14));
}

// Bytes max(0, (16 c + t - s) / 2) of src for t = 0..15.
KVR_SSSE3 __m128i doubledChunk(const BYTE* src, UINT c, int s) {
    if (s == 0)
        return _mm_shuffle_epi8(load(src + 8 * c), _mm_setr_epi8(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7));
    if (c > 0)
        return _mm_shuffle_epi8(load(src + 8 * c - 1), _mm_setr_epi8(0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8));
    return _mm_shuffle_epi8(load(src), _mm_setr_epi8(0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7));
}

// The line's pixels 2 i - 1 .. 2 i + 29 (one byte per 16 at i): the low
// nibbles of the bytes before, pixel 0 standing in for pixel -1.
KVR_SSSE3 __m128i previousLowNibbles(const BYTE* line, int i, __m128i bytes) {
    if (i > 0) return lowNibbles(load(line + i - 1));
    const __m128i firstPixel =
        _mm_and_si128(highNibbles(bytes), _mm_setr_epi8(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    return _mm_or_si128(lowNibbles(_mm_slli_si128(bytes, 1)), firstPixel);
}

// A SCREEN 5 row from the line's bytes, no pixel expanded: row byte j is
// make(pixel j - s, pixel j), made for 32 row bytes from 16 line bytes.
template <class Make>
KVR_SSSE3 void writeDoubledScreen5(const RowJob& job, int s, Make make) {
    const BYTE* line = paletteScreenLine(job.vram, 5, job.line);
    for (int i = 0; i < 128; i += 16) {
        const __m128i bytes = load(line + i);
        const __m128i high = highNibbles(bytes), low = lowNibbles(bytes);
        const __m128i leftOfEven = s ? previousLowNibbles(line, i, bytes) : high;
        storeInterleaved(make(leftOfEven, high), make(s ? high : low, low), job.row + 2 * i);
    }
}

// A 4-bit row whose byte j is made from the left column's pixel alone.
template <class Lookup>
KVR_SSSE3 void writeDoubledLefts(const BYTE* src, int s, BYTE* row, Lookup lookup) {
    for (UINT c = 0; c < 16; ++c) store(row + 16 * c, lookup(shiftedChunk(src, c, s)));
}

KVR_SSSE3 void writeDoubledBytes(const BYTE* src, int s, BYTE* row) {
    for (UINT c = 0; c < 32; ++c) store(row + 16 * c, doubledChunk(src, c, s));
}

// SCREEN 6 and 7 rows and the 4-bit rows of 256 colours: every column's pixel, in pairs.
KVR_SSSE3 void writePairedRow(const RowJob& job, const PairTables& t) {
    if (showsEveryColumnOnce(job)) {
        writeDirect(job, t);
        return;
    }
    const int shift = doublingOf(job);
    if (shift >= 0 && job.screenMode == 5) {
        writeDoubledScreen5(job, shift, [=](__m128i left, __m128i right) KVR_SSSE3 {
            return _mm_or_si128(_mm_shuffle_epi8(t.left, left), _mm_shuffle_epi8(t.right, right));
        });
        return;
    }
    expandIndices(job);
    gatherPairs(*job.plans, t, job.row);
}

// Each colour's SCREEN 5 cell and checkerboard halves, for both parities.
void fillColourTables(const WORD* palette) {
    ColourTables& t = colourTables;
    std::memcpy(t.palette, palette, sizeof t.palette);
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 16; ++k) {
            const WORD word = palette[k] & paletteWordMask;
            t.cells[p][k] = screen5Dither[word][p];
            t.left[p][k] = (BYTE)(screen67Dither[word][1 - p] << 4);
            t.right[p][k] = screen67Dither[word][p];
        }
    for (int p = 0; p < 2; ++p)
        for (int n = 0; n < 16; ++n) t.pairs[p][n] = t.left[p][n >> 2] | t.right[p][n & 3];
    t.valid = true;
}

const ColourTables& tablesFor(const WORD* palette) {
    const bool same = std::memcmp(colourTables.palette, palette, sizeof colourTables.palette) == 0;
    if (!colourTables.valid || !same) fillColourTables(palette);
    return colourTables;
}

KVR_SSSE3 PairTables checkerTables(const RowJob& job) {
    const ColourTables& t = tablesFor(job.palette);
    return {load(t.left[job.parity]), load(t.right[job.parity]), load(t.pairs[job.parity])};
}

KVR_SSSE3 PairTables indexTables() {
    return {_mm_setr_epi8(0, 16, 32, 48, 64, 80, 96, 112, -128, -112, -96, -80, -64, -48, -32, -16),
            _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
            _mm_setr_epi8(0, 1, 2, 3, 16, 17, 18, 19, 32, 33, 34, 35, 48, 49, 50, 51)};
}

KVR_SSSE3 void writeScreen5Row16(const RowJob& job) {
    const __m128i cells = load(tablesFor(job.palette).cells[job.parity]);
    const int shift = doublingOf(job);
    if (shift >= 0) {
        writeDoubledScreen5(job, shift, [=](__m128i left, __m128i) KVR_SSSE3 { return _mm_shuffle_epi8(cells, left); });
        return;
    }
    expandIndices(job);
    gather(job.plans->lefts, pixels, job.row, Through{cells});
}

// Both parities' cells of pixel n of 8 (the bytes of one load, the first
// lowest), one 16-bit look-up.
int cellPair(uint64_t eight, int n) {
    uint16_t both;
    std::memcpy(&both, screen8Dither[(eight >> 8 * n) & 255], 2);
    return both;
}

// The cell pairs of the 8 pixels; the lanes are numbered as the instruction
// needs them, by constants. Made in the loop that calls it, not called.
KVR_SSSE3 __attribute__((always_inline)) inline __m128i eightCellPairs(uint64_t eight) {
    __m128i v = _mm_cvtsi32_si128(cellPair(eight, 0));
    v = _mm_insert_epi16(v, cellPair(eight, 1), 1);
    v = _mm_insert_epi16(v, cellPair(eight, 2), 2);
    v = _mm_insert_epi16(v, cellPair(eight, 3), 3);
    v = _mm_insert_epi16(v, cellPair(eight, 4), 4);
    v = _mm_insert_epi16(v, cellPair(eight, 5), 5);
    v = _mm_insert_epi16(v, cellPair(eight, 6), 6);
    return _mm_insert_epi16(v, cellPair(eight, 7), 7);
}

// SCREEN 8 cells follow no pattern a shuffle could: each of the line's bytes
// is looked up on its own, both parities at once, and split in the register.
KVR_SSSE3 void fillCellLine(const BYTE* line) {
    std::memcpy(cellLine.bytes, line, 256);
    const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
    for (int x = 0; x < 256; x += 16) {
        uint64_t first, second;  // the bytes of 8 pixels each, from one load
        std::memcpy(&first, line + x, 8);
        std::memcpy(&second, line + x + 8, 8);
        const __m128i a = _mm_shuffle_epi8(eightCellPairs(first), split);
        const __m128i b = _mm_shuffle_epi8(eightCellPairs(second), split);
        store(cellLine.cells[0] + x, _mm_unpacklo_epi64(a, b));
        store(cellLine.cells[1] + x, _mm_unpackhi_epi64(a, b));
    }
    cellLine.valid = true;
}

// The 256 bytes of two lines compared in one pass, without a call.
KVR_SSSE3 bool sameLine(const BYTE* a, const BYTE* b) {
    __m128i same = _mm_set1_epi8(-1);
    for (int x = 0; x < 256; x += 16) same = _mm_and_si128(same, _mm_cmpeq_epi8(load(a + x), load(b + x)));
    return _mm_movemask_epi8(same) == 0xFFFF;
}

KVR_SSSE3 void writeScreen8Row16(const RowJob& job) {
    const BYTE* line = screen8Line(job.vram, job.line);
    if (!cellLine.valid || !sameLine(cellLine.bytes, line)) fillCellLine(line);
    const int shift = doublingOf(job);
    if (shift >= 0)
        writeDoubledLefts(cellLine.cells[job.parity], shift, job.row, AsIs());
    else
        gather(job.plans->lefts, cellLine.cells[job.parity], job.row, AsIs());
}

KVR_SSSE3 void writeScreen8Row256(const RowJob& job) {
    const BYTE* line = screen8Line(job.vram, job.line);
    const __m128i high = load(screen8RemapHalves.high);
    const __m128i low = load(screen8RemapHalves.low);
    for (int x = 0; x < 256; x += 16) {
        const __m128i v = load(line + x);
        store(pixels + x, _mm_and_si128(_mm_shuffle_epi8(high, highNibbles(v)), _mm_shuffle_epi8(low, lowNibbles(v))));
    }
    const int shift = doublingOf(job);
    if (shift >= 0)
        writeDoubledBytes(pixels, shift, job.row);
    else
        gather(job.plans->every, pixels, job.row, AsIs());
}

KVR_SSSE3 void writeIndexRow(const RowJob& job) {
    if (showsEveryColumnOnce(job) && job.screenMode != 6)
        std::memcpy(job.row, paletteScreenLine(job.vram, job.screenMode, job.line), job.width / 2);
    else
        writePairedRow(job, indexTables());
}

// Asked once, when the first row asks; the rows ask this file's own copy,
// which costs no call through the library's interface. The processor is asked
// directly: the compiler's feature check would ask it at every load.
bool hasSsse3() {
    static const bool has = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (ecx & bit_SSSE3) != 0;
    }();
    return has;
}

// Whether a row that reads the map has its plans: rows made from the line's
// bytes directly (`direct`) need none.
bool plansReady(const RowJob& job, bool every, bool direct) {
    if (direct) return true;
    if (!job.plans) return false;
    return every ? job.plans->every.usable : job.plans->lefts.usable && job.plans->rights.usable;
}

}  // namespace

bool vectorRowsAvailable() {
    return hasSsse3();
}

bool writeRow16Vector(const RowJob& job) {
    const bool direct = (job.screenMode == 6 || job.screenMode == 7) && showsEveryColumnOnce(job);
    if (!(isPaletteScreen(job.screenMode) || job.screenMode == 8) || !hasSsse3() || !plansReady(job, false, direct))
        return false;
    if (job.screenMode == 5)
        writeScreen5Row16(job);
    else if (job.screenMode == 8)
        writeScreen8Row16(job);
    else
        writePairedRow(job, checkerTables(job));
    return true;
}

bool writeRow256Vector(const RowJob& job) {
    const bool direct = isPaletteScreen(job.screenMode) && showsEveryColumnOnce(job);
    if (!(isPaletteScreen(job.screenMode) || job.screenMode == 8) || !hasSsse3() ||
        !plansReady(job, job.screenMode == 8, direct))
        return false;
    if (job.screenMode == 8)
        writeScreen8Row256(job);
    else
        writeIndexRow(job);
    return true;
}

#endif

}  // namespace kvr

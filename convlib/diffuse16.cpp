// KVRLIB's SCREEN 12 sixteen-colour error diffusion: the steps as defined, and the table-driven row loop of x86-64.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "kvrprivate.h"

namespace kvr {

namespace {

constexpr int gridIndex(int32_t accumulator) {
    return std::min(16, std::max(0, accumulator) / 16);
}

// One step: the accumulators gain the colour (up to 1020), the nearest fixed
// colour is chosen and taken off again, with no lower limit.
int plainStep(Accumulators& acc, const Rgb& colour) {
    acc.red = std::min(acc.red + colour.red, accumulatorMax);
    acc.green = std::min(acc.green + colour.green, accumulatorMax);
    acc.blue = std::min(acc.blue + colour.blue, accumulatorMax);
    const int index = nearestFixed[gridIndex(acc.red) * 289 + gridIndex(acc.green) * 17 + gridIndex(acc.blue)];
    acc.red -= fixedRgb[index].red;
    acc.green -= fixedRgb[index].green;
    acc.blue -= fixedRgb[index].blue;
    return index;
}

Rgb colourAt(const RgbLine& line, size_t x) {
    return {line.red[x], line.green[x], line.blue[x]};
}

// Pair j of DIB columns: two steps on the colour of its left column.
BYTE plainPair(const RgbLine& line, const WORD* columns, size_t j, Accumulators& acc) {
    const Rgb colour = colourAt(line, columns[2 * j]);
    const int first = plainStep(acc, colour);
    return (BYTE)(first << 4 | plainStep(acc, colour));
}

}  // namespace

void diffuseRow16Plain(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc) {
    for (size_t j = 0; j < width / 2u; ++j) row[j] = plainPair(line, columns, j, acc);
}

#if !defined(__x86_64__)

LineCache& sixteenColourLines() {
    static LineCache lines;
    return lines;
}

void diffuseRow16(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc) {
    diffuseRow16Plain(line, columns, width, row, acc);
}

#else

// ---- The x86-64 row loop ------------------------------------------------------
//
// A step's choice depends on the step before it, through the whole picture, so
// the time of a step is the latency of the chain from one choice to the next.
// Here that chain is two loads and an addition: the taken components of the
// last choice index three grid tables, whose values added up locate the next
// choice. The loop is written in assembly because it needs all fifteen
// registers: the compiler spilled the chain to the stack, which adds a
// store-forwarding delay to every step.
//
// Each channel is held as an index into its grid table, 1020 minus the sum
// (limited to 1020), and the component taken at that sum. The next step's
// index is index - colour + taken, clamped at 0 (the 1020 limit); the tables
// run from -255, so the unclamped index reads the right grid value, and for
// red and green the table pointer moved by index - colour is ready before the
// taken component arrives. Blue adds the component first: its taken value
// comes from the one load of the four without a displacement, which is a
// cycle quicker, and its grid table holds bytes, so the addition costs
// nothing on the chain. The clamp is a branch to code out of the way: it is
// seldom taken, and it leaves a register free for the column map. Neither rbp
// nor r13 is the base of a load on the chain: as a base either needs a
// displacement byte, which costs the same cycle as a displacement.
//
// Indices are checked once every four pairs: below 2048 there, eight steps
// stay inside the tables. A sum far below 0 (index 2048 or more, or a state of
// 1021-1023 from outside) sends the four pairs to the plain steps.

namespace {

constexpr int groupPairs = 4;
constexpr int indexLimit = 2048;  // a power of two, so one test checks three indices
constexpr int gridRoom = 255;     // indices from -255: an index of 0 less a colour
constexpr int gridLength = gridRoom + indexLimit + 2 * groupPairs * 255;
constexpr size_t maxPairs = maxWidth / 2;

// The nearest fixed colour of each grid point with its components beside it,
// in the order the loop reads them.
enum EntryByte { takenBlue, takenRed, takenGreen, colourIndex, entryBytes };

// The grid values are byte offsets into the entries: 289, 17 and 1 entries
// per grid step of red, green and blue. The scratch part holds the line the
// rows are decoded into and each step's colour index at fixed offsets from the
// tables, so one register addresses all the loop reads but the column map.
struct alignas(64) Diffusion {
    uint8_t entry[nearestEntries][entryBytes];
    alignas(64) uint16_t redGrid[gridLength];
    alignas(64) uint16_t greenGrid[gridLength];
    alignas(64) uint8_t blueGrid[gridLength];
    alignas(64) LineCache lines;
    alignas(64) uint8_t indices[2 * maxPairs];
};

// The loop's displacements, written as numbers in the assembly below.
#define KVR_DIFFUSION_RED_GRID 19712
#define KVR_DIFFUSION_GREEN_GRID 28416
#define KVR_DIFFUSION_BLUE_GRID 37120
#define KVR_DIFFUSION_LINE 41728
#define KVR_DIFFUSION_INDICES 42560
#define KVR_DIFFUSION_GRID_ROOM 255
#define KVR_DIFFUSION_MAX_PAIRS 1024
#define KVR_STRING(x) #x
#define KVR_SET(name, value) ".set " name ", " KVR_STRING(value) "\n"
static_assert(offsetof(Diffusion, redGrid) == KVR_DIFFUSION_RED_GRID, "layout of the loop");
static_assert(offsetof(Diffusion, greenGrid) == KVR_DIFFUSION_GREEN_GRID, "layout of the loop");
static_assert(offsetof(Diffusion, blueGrid) == KVR_DIFFUSION_BLUE_GRID, "layout of the loop");
static_assert(offsetof(Diffusion, lines) + offsetof(LineCache, colours) == KVR_DIFFUSION_LINE, "layout of the loop");
static_assert(offsetof(Diffusion, indices) == KVR_DIFFUSION_INDICES, "layout of the loop");
static_assert(gridRoom == KVR_DIFFUSION_GRID_ROOM && maxPairs == KVR_DIFFUSION_MAX_PAIRS, "layout of the loop");
static_assert(offsetof(RgbLine, green) == 256 && offsetof(RgbLine, blue) == 512, "layout of the loop");
static_assert(indexLimit == 2048 && groupPairs == 4, "the loop tests indices with -2048 and runs four pairs");

// The tables are made by the first row that needs them, so a program that
// loads the library and converts no SCREEN 12 picture never touches them;
// the scratch part changes in every row.
Diffusion diffusion;

void buildDiffusion() {
    Diffusion& d = diffusion;
    for (int i = 0; i < nearestEntries; ++i) {
        const FixedRgb& c = fixedRgb[nearestFixed[i]];
        d.entry[i][takenBlue] = c.blue;
        d.entry[i][takenRed] = c.red;
        d.entry[i][takenGreen] = c.green;
        d.entry[i][colourIndex] = nearestFixed[i];
    }
    for (int p = 0; p < gridLength; ++p) {
        const int g = gridIndex(std::min(accumulatorMax - (p - gridRoom), accumulatorMax));
        d.redGrid[p] = (uint16_t)(entryBytes * 289 * g);
        d.greenGrid[p] = (uint16_t)(entryBytes * 17 * g);
        d.blueGrid[p] = (uint8_t)(entryBytes * g);
    }
}

// What the loop keeps between its runs: each channel's index and taken component.
struct LoopState {
    int64_t index[3];
    int64_t taken[3];
};

LoopState loopState(const Accumulators& acc) {
    return {{accumulatorMax - acc.red, accumulatorMax - acc.green, accumulatorMax - acc.blue}, {0, 0, 0}};
}

Accumulators accumulators(const LoopState& s) {
    return {(int32_t)(accumulatorMax - s.index[0] - s.taken[0]), (int32_t)(accumulatorMax - s.index[1] - s.taken[1]),
            (int32_t)(accumulatorMax - s.index[2] - s.taken[2])};
}

}  // namespace

LineCache& sixteenColourLines() {
    return diffusion.lines;
}

// Runs groups of four pairs from pair `pair`, a negative count up to 0 of the
// pairs left: their columns end at columnsEnd, their indices where the
// scratch array ends. Returns the count at the group it could not run, or 0.
extern "C" __attribute__((visibility("hidden"))) long kvrDiffusePairs(Diffusion* d, long pair, LoopState* state,
                                                                      const WORD* columnsEnd);

// Registers: rdi the tables, rsi the pair count, rdx the column map; r8-r10
// the indices, r11-r13 the taken components and r14, r15, rbp the colour of
// red, green and blue; rax, rbx, rcx the grid values and the entry's address.
asm(KVR_SET(".LkvrRedGrid", KVR_DIFFUSION_RED_GRID + 2 * KVR_DIFFUSION_GRID_ROOM)
        KVR_SET(".LkvrGreenGrid", KVR_DIFFUSION_GREEN_GRID + 2 * KVR_DIFFUSION_GRID_ROOM)
            KVR_SET(".LkvrBlueGrid", KVR_DIFFUSION_BLUE_GRID + KVR_DIFFUSION_GRID_ROOM)
                KVR_SET(".LkvrLine", KVR_DIFFUSION_LINE)
                    KVR_SET(".LkvrIndicesEnd", KVR_DIFFUSION_INDICES + 2 * KVR_DIFFUSION_MAX_PAIRS)
                        R"(
    # An index below 0 becomes 0, in a section of its own, out of the loop's way.
    .macro kvrClamp index
    js      .LkvrClamp\@
.LkvrClamped\@:
    .pushsection .text.kvrDiffuseClamps,"ax",@progbits
.LkvrClamp\@:
    xor     \index, \index
    jmp     .LkvrClamped\@
    .popsection
    .endm

    .macro kvrStep out
    sub     %r14, %r8                   # red and green: the table pointer moved by index - colour
    lea     .LkvrRedGrid(%rdi,%r8,2), %rax
    sub     %r15, %r9
    lea     .LkvrGreenGrid(%rdi,%r9,2), %rbx
    sub     %rbp, %r10
    movzwl  (%rax,%r11,2), %eax         # ... indexed by the taken component
    movzwl  (%rbx,%r12,2), %ebx
    add     %r11, %r8                   # the next indices, clamped at 0
    kvrClamp %r8d
    add     %r12, %r9
    kvrClamp %r9d
    add     %r13, %r10
    movzbl  .LkvrBlueGrid(%rdi,%r10), %ecx
    kvrClamp %r10d
    add     %rdi, %rax                  # the entry: red's row, green's and blue's column
    add     %rcx, %rbx
    movzbl  (%rax,%rbx), %r13d
    movzbl  1(%rax,%rbx), %r11d
    movzbl  2(%rax,%rbx), %r12d
    movzbl  3(%rax,%rbx), %ecx
    movb    %cl, .LkvrIndicesEnd+\out(%rdi,%rsi,2)
    .endm

    .macro kvrPair slot
    movzwl  4*\slot(%rdx,%rsi,4), %eax  # the pair's left column
    movzbl  .LkvrLine(%rdi,%rax), %r14d
    movzbl  .LkvrLine+256(%rdi,%rax), %r15d
    movzbl  .LkvrLine+512(%rdi,%rax), %ebp
    kvrStep 2*\slot
    kvrStep 2*\slot+1
    .endm

    .pushsection .text.kvrDiffusePairs,"ax",@progbits
    .p2align 5
    .globl  kvrDiffusePairs
    .hidden kvrDiffusePairs
    .type   kvrDiffusePairs, @function
kvrDiffusePairs:
    .cfi_startproc
    push    %rbx
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %rbx, 0
    push    %rbp
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %rbp, 0
    push    %r12
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %r12, 0
    push    %r13
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %r13, 0
    push    %r14
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %r14, 0
    push    %r15
    .cfi_adjust_cfa_offset 8
    .cfi_rel_offset %r15, 0
    push    %rdx
    .cfi_adjust_cfa_offset 8
    mov     (%rdx), %r8
    mov     8(%rdx), %r9
    mov     16(%rdx), %r10
    mov     24(%rdx), %r11
    mov     32(%rdx), %r12
    mov     40(%rdx), %r13
    mov     %rcx, %rdx
    test    %rsi, %rsi
    jz      .LkvrLeave
    .p2align 4
.LkvrGroup:
    mov     %r8, %rax
    or      %r9, %rax
    or      %r10, %rax
    test    $-2048, %rax
    jnz     .LkvrLeave
    kvrPair 0
    kvrPair 1
    kvrPair 2
    kvrPair 3
    add     $4, %rsi
    jnz     .LkvrGroup
.LkvrLeave:
    pop     %rdx
    .cfi_adjust_cfa_offset -8
    mov     %r8, (%rdx)
    mov     %r9, 8(%rdx)
    mov     %r10, 16(%rdx)
    mov     %r11, 24(%rdx)
    mov     %r12, 32(%rdx)
    mov     %r13, 40(%rdx)
    mov     %rsi, %rax
    pop     %r15
    .cfi_adjust_cfa_offset -8
    .cfi_restore %r15
    pop     %r14
    .cfi_adjust_cfa_offset -8
    .cfi_restore %r14
    pop     %r13
    .cfi_adjust_cfa_offset -8
    .cfi_restore %r13
    pop     %r12
    .cfi_adjust_cfa_offset -8
    .cfi_restore %r12
    pop     %rbp
    .cfi_adjust_cfa_offset -8
    .cfi_restore %rbp
    pop     %rbx
    .cfi_adjust_cfa_offset -8
    .cfi_restore %rbx
    ret
    .cfi_endproc
    .size   kvrDiffusePairs, .-kvrDiffusePairs
    .popsection
    .purgem kvrPair
    .purgem kvrStep
    .purgem kvrClamp
)");

namespace {

// The row's bytes from the two indices of every pair, the first in bits 7-4.
void packIndices(const uint8_t* indices, size_t pairs, BYTE* row) {
    const __m128i low = _mm_set1_epi16(0xFF);
    size_t j = 0;
    for (; j + 16 <= pairs; j += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + 2 * j));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + 2 * j + 16));
        a = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(a, 4), _mm_srli_epi16(a, 8)), low);
        b = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(b, 4), _mm_srli_epi16(b, 8)), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), _mm_packus_epi16(a, b));
    }
    for (; j < pairs; ++j) row[j] = (BYTE)(indices[2 * j] << 4 | indices[2 * j + 1]);
}

// The loop over the first `pairs` pairs (a multiple of four), with the plain
// steps for the groups it hands back.
void runGroups(Diffusion& d, const WORD* columns, size_t pairs, LoopState& state) {
    uint8_t* indices = d.indices + 2 * (maxPairs - pairs);
    for (long pair = -(long)pairs; pair != 0; pair += groupPairs) {
        pair = kvrDiffusePairs(&d, pair, &state, columns + 2 * pairs);
        if (pair == 0) break;
        Accumulators acc = accumulators(state);
        for (size_t j = pairs + pair; j < pairs + pair + groupPairs; ++j) {
            const Rgb colour = colourAt(d.lines.colours, columns[2 * j]);
            indices[2 * j] = (uint8_t)plainStep(acc, colour);
            indices[2 * j + 1] = (uint8_t)plainStep(acc, colour);
        }
        state = loopState(acc);
    }
}

}  // namespace

void diffuseRow16(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc) {
    static const bool built = (buildDiffusion(), true);
    (void)built;
    Diffusion& d = diffusion;
    if (&line != &d.lines.colours) {
        std::memcpy(&d.lines.colours, &line, sizeof line);
        d.lines.valid = false;
    }
    const size_t pairs = width / 2u, grouped = pairs - pairs % groupPairs;
    LoopState state = loopState(acc);
    runGroups(d, columns, grouped, state);
    packIndices(d.indices + 2 * (maxPairs - grouped), grouped, row);
    acc = accumulators(state);
    for (size_t j = grouped; j < pairs; ++j) row[j] = plainPair(d.lines.colours, columns, j, acc);
}

#endif

}  // namespace kvr

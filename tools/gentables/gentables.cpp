// Build-time generator of the colour decision tables of KVRLIB's sixteen-colour mode.
//
// Each dither entry is the combination of fixed colours whose average lies
// nearest (Euclidean) to the MSX colour, ties going to the combination whose
// sorted indices come first; a fixed list of hand-chosen entries then replaces
// the rule's choice. All distances are exact integers so ties are exact.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dithertables.h"
#include "fixedcolors.h"

namespace {

using kvr::fixedColorCount;
using kvr::fixedRgb;

// Common denominator of the target levels (n / 7, n / 3) and of averages of
// two and four colours.
constexpr int64_t scale = 84;

struct Target {
    int64_t red, green, blue;  // component values times scale
};

struct Override {
    int index;
    uint8_t byte0, byte1;
};

// 2 x 2 entries chosen by hand, indexed by PaletteWord (octal green, red, blue).
const Override screen5Overrides[] = {
    {0117, 0x18, 0x11}, {0123, 0x8A, 0x01}, {0132, 0x89, 0x02}, {0133, 0x38, 0x00}, {0134, 0x89, 0x03},
    {0135, 0x99, 0x38}, {0136, 0x38, 0x11}, {0143, 0x8A, 0x03}, {0153, 0xAA, 0x38}, {0163, 0x38, 0x22},
    {0171, 0x28, 0x22}, {0177, 0x33, 0x33}, {0213, 0x8C, 0x01}, {0222, 0x88, 0x00}, {0224, 0x99, 0x69},
    {0225, 0x89, 0x18}, {0231, 0x8C, 0x02}, {0233, 0x7B, 0x00}, {0242, 0xAA, 0x5A}, {0244, 0xBB, 0x4B},
    {0246, 0xBB, 0x5B}, {0252, 0x8A, 0x28}, {0255, 0x8B, 0x38}, {0264, 0xBB, 0x6B}, {0312, 0x89, 0x04},
    {0313, 0x58, 0x00}, {0314, 0x89, 0x05}, {0315, 0x99, 0x58}, {0316, 0x58, 0x11}, {0321, 0x8A, 0x04},
    {0323, 0x7D, 0x00}, {0331, 0x68, 0x00}, {0332, 0x7E, 0x00}, {0335, 0x7F, 0x01}, {0341, 0x8A, 0x06},
    {0345, 0xFF, 0x9B}, {0351, 0xAA, 0x68}, {0353, 0x7F, 0x02}, {0354, 0xFF, 0xAB}, {0361, 0x68, 0x22},
    {0413, 0x8C, 0x05}, {0422, 0xCC, 0x3C}, {0424, 0xDD, 0x2D}, {0426, 0xDD, 0x3D}, {0431, 0x8C, 0x06},
    {0435, 0xFF, 0x9D}, {0442, 0xEE, 0x1E}, {0453, 0xFF, 0xAE}, {0462, 0xEE, 0x3E}, {0513, 0xCC, 0x58},
    {0522, 0x8C, 0x48}, {0525, 0x8D, 0x58}, {0531, 0xCC, 0x68}, {0533, 0x7F, 0x04}, {0534, 0xFF, 0xCD},
    {0543, 0xFF, 0xCE}, {0552, 0x8E, 0x68}, {0613, 0x58, 0x44}, {0624, 0xDD, 0x6D}, {0631, 0x68, 0x44},
    {0642, 0xEE, 0x5E}, {0667, 0x7F, 0x77}, {0676, 0x7F, 0x77}, {0711, 0x48, 0x44}, {0717, 0x55, 0x55},
    {0766, 0x7F, 0x77}, {0771, 0x66, 0x66},
};
static_assert(sizeof(screen5Overrides) / sizeof(Override) == 67);

// 2 x 2 entries chosen by hand, indexed by SCREEN 8 colour byte.
const Override screen8Overrides[] = {
    {0x01, 0x01, 0x00}, {0x05, 0x1A, 0x00}, {0x09, 0x03, 0x00}, {0x0D, 0x3A, 0x00}, {0x11, 0xAA, 0x1A},
    {0x15, 0x3A, 0x02}, {0x19, 0xAA, 0x23}, {0x21, 0x1C, 0x00}, {0x27, 0x18, 0x11}, {0x2E, 0x38, 0x01},
    {0x39, 0x8B, 0x22}, {0x3F, 0x33, 0x33}, {0x41, 0x05, 0x00}, {0x49, 0x88, 0x00}, {0x4A, 0x79, 0x01},
    {0x4D, 0x8A, 0x08}, {0x4E, 0x7B, 0x01}, {0x51, 0xAA, 0x5A}, {0x52, 0xBB, 0x5A}, {0x55, 0x8A, 0x28},
    {0x56, 0x8B, 0x38}, {0x59, 0xAA, 0x27}, {0x61, 0x5C, 0x00}, {0x66, 0x58, 0x01}, {0x69, 0x8C, 0x08},
    {0x6A, 0x7D, 0x01}, {0x6D, 0x8E, 0x08}, {0x71, 0x8B, 0x06}, {0x75, 0xAB, 0x68}, {0x79, 0xAE, 0x27},
    {0x81, 0xCC, 0x1C}, {0x89, 0xCC, 0x3C}, {0x8A, 0xDD, 0x3C}, {0x8D, 0x8D, 0x06}, {0xA1, 0x5C, 0x04},
    {0xA9, 0x8C, 0x48}, {0xAA, 0x8D, 0x58}, {0xAD, 0xCD, 0x68}, {0xB9, 0xAE, 0x67}, {0xC1, 0xCC, 0x45},
    {0xC5, 0x8D, 0x44}, {0xC9, 0xCC, 0x47}, {0xCD, 0xCE, 0x47}, {0xD5, 0xCE, 0x67}, {0xD9, 0xEE, 0x67},
    {0xDB, 0x7F, 0x77}, {0xE7, 0x55, 0x55},
};
static_assert(sizeof(screen8Overrides) / sizeof(Override) == 47);

// Checkerboard pairs chosen by hand (smaller index first), by PaletteWord.
const Override screen67Overrides[] = {
    {0111, 0, 0},   {0112, 0, 9},   {0114, 0, 1},   {0115, 9, 9},   {0116, 1, 9},   {0121, 0, 10},  {0126, 1, 11},
    {0141, 0, 2},   {0144, 0, 3},   {0151, 10, 10}, {0155, 11, 11}, {0156, 11, 11}, {0161, 2, 10},  {0162, 2, 11},
    {0165, 11, 11}, {0211, 0, 12},  {0216, 1, 13},  {0223, 0, 8},   {0232, 0, 8},   {0261, 2, 14},  {0322, 0, 8},
    {0411, 0, 4},   {0414, 0, 5},   {0441, 0, 6},   {0444, 8, 8},   {0511, 12, 12}, {0515, 13, 13}, {0516, 13, 13},
    {0551, 14, 14}, {0561, 14, 14}, {0611, 4, 12},  {0612, 4, 13},  {0615, 13, 13}, {0621, 4, 14},  {0651, 14, 14},
};
static_assert(sizeof(screen67Overrides) / sizeof(Override) == 35);

uint8_t screen5Table[kvr::paletteWordCount][2];
uint8_t screen8Table[kvr::screen8ColourCount][2];
uint8_t screen67Table[kvr::paletteWordCount][2];
uint8_t nearestTable[kvr::nearestEntries];

[[noreturn]] void fail(const char* what, int index) {
    std::fprintf(stderr, "gentables: %s (entry 0x%X)\n", what, index);
    std::exit(1);
}

// A 3-bit level n stands for n * 255 / 7, a 2-bit level for n * 255 / 3.
int64_t level3(int n) {
    return n * 255 * (scale / 7);
}
int64_t level2(int n) {
    return n * 255 * (scale / 3);
}

Target paletteWordTarget(int word) {
    return {level3((word >> 3) & 7), level3((word >> 6) & 7), level3(word & 7)};
}

Target screen8Target(int colour) {
    return {level3((colour >> 2) & 7), level3((colour >> 5) & 7), level2(colour & 3)};
}

int64_t square(int64_t v) {
    return v * v;
}

// Squared distance (times scale squared) between the target and the average
// of count fixed colours.
int64_t distance(const Target& t, const int* members, int count) {
    int64_t red = 0, green = 0, blue = 0;
    for (int k = 0; k < count; ++k) {
        red += fixedRgb[members[k]].red;
        green += fixedRgb[members[k]].green;
        blue += fixedRgb[members[k]].blue;
    }
    const int64_t weight = scale / count;
    return square(t.red - red * weight) + square(t.green - green * weight) + square(t.blue - blue * weight);
}

// Walks the sorted combinations in lexicographic order and keeps the first of
// the nearest, so ties go to the lexicographically first.
void nearestQuad(const Target& t, int* best) {
    int64_t bestDistance = INT64_MAX;
    int c[4];
    for (c[0] = 0; c[0] < fixedColorCount; ++c[0])
        for (c[1] = c[0]; c[1] < fixedColorCount; ++c[1])
            for (c[2] = c[1]; c[2] < fixedColorCount; ++c[2])
                for (c[3] = c[2]; c[3] < fixedColorCount; ++c[3]) {
                    const int64_t d = distance(t, c, 4);
                    if (d < bestDistance) {
                        bestDistance = d;
                        for (int k = 0; k < 4; ++k) best[k] = c[k];
                    }
                }
}

void nearestPair(const Target& t, int* best) {
    int64_t bestDistance = INT64_MAX;
    int c[2];
    for (c[0] = 0; c[0] < fixedColorCount; ++c[0])
        for (c[1] = c[0]; c[1] < fixedColorCount; ++c[1]) {
            const int64_t d = distance(t, c, 2);
            if (d < bestDistance) {
                bestDistance = d;
                best[0] = c[0];
                best[1] = c[1];
            }
        }
}

// Sorted c0 <= c1 <= c2 <= c3: even rows show c2 c3, odd rows c0 c1.
void placeQuad(const int* c, uint8_t* entry) {
    entry[0] = (uint8_t)(c[2] * 16 + c[3]);
    entry[1] = (uint8_t)(c[0] * 16 + c[1]);
}

void fillQuadTable(uint8_t (*table)[2], int count, Target (*target)(int)) {
    for (int i = 0; i < count; ++i) {
        int c[4];
        nearestQuad(target(i), c);
        placeQuad(c, table[i]);
    }
}

void fillPairTable() {
    for (int word = 0; word < kvr::paletteWordCount; ++word) {
        int c[2];
        nearestPair(paletteWordTarget(word), c);
        screen67Table[word][0] = (uint8_t)c[0];
        screen67Table[word][1] = (uint8_t)c[1];
    }
}

int absolute(int v) {
    return v < 0 ? -v : v;
}

// Sum of absolute differences; among equal sums the lowest index wins.
void fillNearestTable() {
    const int n = kvr::nearestGridSize;
    for (int i = 0; i < kvr::nearestEntries; ++i) {
        const int red = 16 * (i / (n * n)), green = 16 * (i / n % n), blue = 16 * (i % n);
        int best = 0, bestSum = INT32_MAX;
        for (int c = 0; c < fixedColorCount; ++c) {
            const int sum = absolute(fixedRgb[c].red - red) + absolute(fixedRgb[c].green - green) +
                            absolute(fixedRgb[c].blue - blue);
            if (sum < bestSum) {
                bestSum = sum;
                best = c;
            }
        }
        nearestTable[i] = (uint8_t)best;
    }
}

// A hand-chosen cell must still be a placed combination (c2 c3 over c0 c1,
// sorted) and must differ from what the rule chose, or the list is stale.
void checkQuadOverride(const Override& o, const uint8_t* ruled) {
    const int c0 = o.byte1 >> 4, c1 = o.byte1 & 15, c2 = o.byte0 >> 4, c3 = o.byte0 & 15;
    if (!(c0 <= c1 && c1 <= c2 && c2 <= c3)) fail("hand-chosen cell is not placed in sorted order", o.index);
    if (ruled[0] == o.byte0 && ruled[1] == o.byte1) fail("hand-chosen cell equals the rule's choice", o.index);
}

void applyQuadOverrides(uint8_t (*table)[2], const Override* list, int count) {
    for (int k = 0; k < count; ++k) {
        checkQuadOverride(list[k], table[list[k].index]);
        table[list[k].index][0] = list[k].byte0;
        table[list[k].index][1] = list[k].byte1;
    }
}

void applyPairOverrides() {
    for (const Override& o : screen67Overrides) {
        if (o.byte0 > o.byte1) fail("hand-chosen pair is not sorted", o.index);
        if (screen67Table[o.index][0] == o.byte0 && screen67Table[o.index][1] == o.byte1)
            fail("hand-chosen pair equals the rule's choice", o.index);
        screen67Table[o.index][0] = o.byte0;
        screen67Table[o.index][1] = o.byte1;
    }
}

void writePairs(FILE* out, const char* name, const char* size, const uint8_t (*table)[2], int count) {
    std::fprintf(out, "\nconst uint8_t %s[%s][2] = {\n", name, size);
    for (int i = 0; i < count; ++i)
        std::fprintf(out, "%s{0x%02X, 0x%02X},%s", i % 8 ? " " : "    ", table[i][0], table[i][1],
                     i % 8 == 7 ? "\n" : "");
    std::fprintf(out, "};\n");
}

void writeNearest(FILE* out) {
    std::fprintf(out, "\nconst uint8_t nearestFixed[nearestEntries] = {\n");
    for (int i = 0; i < kvr::nearestEntries; ++i)
        std::fprintf(out, "%s%d,%s", i % 17 ? " " : "    ", nearestTable[i], i % 17 == 16 ? "\n" : "");
    std::fprintf(out, "};\n");
}

void writeSource(FILE* out) {
    std::fprintf(out,
                 "// Generated by tools/gentables; do not edit.\n"
                 "#include \"dithertables.h\"\n\nnamespace kvr {\n");
    writePairs(out, "screen5Dither", "paletteWordCount", screen5Table, kvr::paletteWordCount);
    writePairs(out, "screen8Dither", "screen8ColourCount", screen8Table, kvr::screen8ColourCount);
    writePairs(out, "screen67Dither", "paletteWordCount", screen67Table, kvr::paletteWordCount);
    writeNearest(out);
    std::fprintf(out, "\n}  // namespace kvr\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gentables OUTPUT.cpp\n");
        return 2;
    }
    fillQuadTable(screen5Table, kvr::paletteWordCount, paletteWordTarget);
    fillQuadTable(screen8Table, kvr::screen8ColourCount, screen8Target);
    fillPairTable();
    fillNearestTable();
    applyQuadOverrides(screen5Table, screen5Overrides, 67);
    applyQuadOverrides(screen8Table, screen8Overrides, 47);
    applyPairOverrides();

    FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    writeSource(out);
    return std::fclose(out) == 0 ? 0 : 1;
}

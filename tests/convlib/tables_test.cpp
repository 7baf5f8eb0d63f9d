// KVRLIB's sixteen-colour decision tables: telling entries, the hand-chosen entries, the nearest-colour grid.
#include <gtest/gtest.h>

#include "kvrtest.h"

namespace {

// Looks up entries of the library's dither tables and of its nearest-colour grid and compares them
// with expected values. A Cell names one table index and the two bytes stored there, and
// expectCells runs a list of them against any table of byte pairs. Indices are octal palette words
// for screen5Dither and screen67Dither, and SCREEN 8 bytes in hex for screen8Dither. The lists pin
// chosen entries, while the placement test walks all three dither tables and checks how their
// entries are ordered.
struct Cell {
    int index;
    int byte0, byte1;
};

// The table arrives as a bare pointer to pairs, so its length is unknown here and an index must
// fit the table passed in: below 512 for palette words, below 256 for SCREEN 8 bytes. The trace
// prints the index in octal and hex, to match either way of writing it in the lists.
void expectCells(const uint8_t (*table)[2], const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "entry 0" << std::oct << c.index << " (0x" << std::hex << c.index << ")");
        EXPECT_EQ(table[c.index][0], c.byte0);
        EXPECT_EQ(table[c.index][1], c.byte1);
    }
}

// PaletteWords as octal green, red, blue.
TEST(KvrlibTables, TellingEntries) {
    // Each byte holds two colour indices, one per nibble, so an entry is a cell of four pixels.
    // 0004 is blue level 4, or 4 * 255 / 7 = 145; its cell has three pixels of colour 9, blue 192,
    // and one black, an average of 144.
    expectCells(kvr::screen5Dither, {{0000, 0x00, 0x00},
                                     {0001, 0x09, 0x00},
                                     {0002, 0x01, 0x00},
                                     {0003, 0x19, 0x00},
                                     {0004, 0x99, 0x09},
                                     {0005, 0x19, 0x01},
                                     {0006, 0x99, 0x11},
                                     {0007, 0x11, 0x11},
                                     {0333, 0x7F, 0x00},
                                     {0444, 0xFF, 0x0F},
                                     {0777, 0x77, 0x77},
                                     {0177, 0x33, 0x33},
                                     {0222, 0x88, 0x00}});
    // Here each byte is one whole colour index, and the two alternate as a checkerboard. 0004
    // pairs black with colour 1, blue 255, an average of about 127. Equal numbers, as in 0444,
    // mean a plain area.
    expectCells(kvr::screen67Dither, {{0000, 0, 0},
                                      {0001, 0, 0},
                                      {0002, 0, 9},
                                      {0003, 0, 9},
                                      {0004, 0, 1},
                                      {0005, 9, 9},
                                      {0006, 1, 9},
                                      {0007, 1, 1},
                                      {0333, 0, 15},
                                      {0444, 8, 8},
                                      {0777, 7, 7},
                                      {0177, 3, 3},
                                      {0222, 0, 8}});
    // Indexed by the SCREEN 8 byte itself, with no palette word between. 0x1C is full red alone
    // and gives colour 2 in all four pixels.
    expectCells(kvr::screen8Dither, {{0x00, 0x00, 0x00},
                                     {0x01, 0x01, 0x00},
                                     {0x02, 0x19, 0x01},
                                     {0x03, 0x11, 0x11},
                                     {0x1C, 0x22, 0x22},
                                     {0x49, 0x88, 0x00},
                                     {0x92, 0xFF, 0x1E},
                                     {0xFF, 0x77, 0x77}});
}

// These entries are pinned one by one, so a rebuilt table that loses any of them fails here. 0442
// asks for red and green 145 with blue 72; its cell has three pixels of colour 14, red and green
// 192, and one of blue 255, which averages to 144, 144 and 64. Entries may also drop a weak
// component: 0177 has green level 1 but is plain magenta, colour 3.
TEST(KvrlibTables, HandChosenScreen5Cells) {
    expectCells(kvr::screen5Dither,
                {{0117, 0x18, 0x11}, {0123, 0x8A, 0x01}, {0132, 0x89, 0x02}, {0133, 0x38, 0x00}, {0134, 0x89, 0x03},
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
                 {0766, 0x7F, 0x77}, {0771, 0x66, 0x66}});
}

// Blue has only two bits in these bytes, so blue level 1 stands for 85. 0x11 is red level 4 with
// blue level 1: three pixels of colour 10, red 192, and one of blue 255 average to red 144 and
// blue 64.
TEST(KvrlibTables, HandChosenScreen8Cells) {
    expectCells(kvr::screen8Dither,
                {{0x01, 0x01, 0x00}, {0x05, 0x1A, 0x00}, {0x09, 0x03, 0x00}, {0x0D, 0x3A, 0x00}, {0x11, 0xAA, 0x1A},
                 {0x15, 0x3A, 0x02}, {0x19, 0xAA, 0x23}, {0x21, 0x1C, 0x00}, {0x27, 0x18, 0x11}, {0x2E, 0x38, 0x01},
                 {0x39, 0x8B, 0x22}, {0x3F, 0x33, 0x33}, {0x41, 0x05, 0x00}, {0x49, 0x88, 0x00}, {0x4A, 0x79, 0x01},
                 {0x4D, 0x8A, 0x08}, {0x4E, 0x7B, 0x01}, {0x51, 0xAA, 0x5A}, {0x52, 0xBB, 0x5A}, {0x55, 0x8A, 0x28},
                 {0x56, 0x8B, 0x38}, {0x59, 0xAA, 0x27}, {0x61, 0x5C, 0x00}, {0x66, 0x58, 0x01}, {0x69, 0x8C, 0x08},
                 {0x6A, 0x7D, 0x01}, {0x6D, 0x8E, 0x08}, {0x71, 0x8B, 0x06}, {0x75, 0xAB, 0x68}, {0x79, 0xAE, 0x27},
                 {0x81, 0xCC, 0x1C}, {0x89, 0xCC, 0x3C}, {0x8A, 0xDD, 0x3C}, {0x8D, 0x8D, 0x06}, {0xA1, 0x5C, 0x04},
                 {0xA9, 0x8C, 0x48}, {0xAA, 0x8D, 0x58}, {0xAD, 0xCD, 0x68}, {0xB9, 0xAE, 0x67}, {0xC1, 0xCC, 0x45},
                 {0xC5, 0x8D, 0x44}, {0xC9, 0xCC, 0x47}, {0xCD, 0xCE, 0x47}, {0xD5, 0xCE, 0x67}, {0xD9, 0xEE, 0x67},
                 {0xDB, 0x7F, 0x77}, {0xE7, 0x55, 0x55}});
}

// With two pixels to mix, the choice is much coarser than with four. 0144 asks for green 36 and
// red and blue 145; black with magenta gives 0 and about 127. 0151 and 0551 get a plain colour,
// written as the same index twice.
TEST(KvrlibTables, HandChosenCheckerboards) {
    expectCells(kvr::screen67Dither,
                {{0111, 0, 0},  {0112, 0, 9},   {0114, 0, 1},   {0115, 9, 9},   {0116, 1, 9},   {0121, 0, 10},
                 {0126, 1, 11}, {0141, 0, 2},   {0144, 0, 3},   {0151, 10, 10}, {0155, 11, 11}, {0156, 11, 11},
                 {0161, 2, 10}, {0162, 2, 11},  {0165, 11, 11}, {0211, 0, 12},  {0216, 1, 13},  {0223, 0, 8},
                 {0232, 0, 8},  {0261, 2, 14},  {0322, 0, 8},   {0411, 0, 4},   {0414, 0, 5},   {0441, 0, 6},
                 {0444, 8, 8},  {0511, 12, 12}, {0515, 13, 13}, {0516, 13, 13}, {0551, 14, 14}, {0561, 14, 14},
                 {0611, 4, 12}, {0612, 4, 13},  {0615, 13, 13}, {0621, 4, 14},  {0651, 14, 14}});
}

// Every 2 x 2 cell is placed c2 c3 over c0 c1 with its indices sorted, and
// every checkerboard holds its smaller index first; the primaries are exact.
TEST(KvrlibTables, PlacementOfEveryEntry) {
    // Unpacks the second byte before the first, so the ascending order runs through byte 1 and
    // then byte 0. 0x99, 0x09 unpacks to 0, 9, 9, 9 and passes. Sorting leaves just one valid
    // entry for any set of four indices.
    auto placed = [](const uint8_t* e) {
        const int c0 = e[1] >> 4, c1 = e[1] & 15, c2 = e[0] >> 4, c3 = e[0] & 15;
        return c0 <= c1 && c1 <= c2 && c2 <= c3;
    };
    // 512 covers all values of a nine-bit palette word.
    for (int w = 0; w < 512; ++w) {
        EXPECT_TRUE(placed(kvr::screen5Dither[w])) << std::oct << w;
        EXPECT_LE(kvr::screen67Dither[w][0], kvr::screen67Dither[w][1]) << std::oct << w;
        // Together with the line above, this keeps both indices below 16, so each fits one 4-bit
        // pixel.
        EXPECT_LT(kvr::screen67Dither[w][1], 16) << std::oct << w;
    }
    for (int v = 0; v < 256; ++v) EXPECT_TRUE(placed(kvr::screen8Dither[v])) << std::hex << v;
    // Full-strength colours must come out undithered, with one index in all four pixels. Octal
    // 0070 is red and 0700 is green, as green holds the highest digit.
    expectCells(kvr::screen5Dither, {{0007, 0x11, 0x11},
                                     {0070, 0x22, 0x22},
                                     {0700, 0x44, 0x44},
                                     {0770, 0x66, 0x66},
                                     {0707, 0x55, 0x55},
                                     {0077, 0x33, 0x33}});
    expectCells(kvr::screen8Dither, {{0x03, 0x11, 0x11}, {0xE0, 0x44, 0x44}, {0xFC, 0x66, 0x66}});
}

// The grid has 17 steps per component, 0 to 16, with red changing slowest: a red step moves 17 *
// 17 = 289 entries and a green step 17. Steps 12, 12, 12 land on 3468 + 204 + 12 = 3684, which
// holds colour 15, grey 192. The last entry is 16, 16, 16 at 4912.
TEST(KvrlibTables, NearestFixedColour) {
    struct Case {
        int ir, ig, ib, index;
    };
    // The greys run from black through 8 and 15 to white, colour 7; the other cases show where a
    // single component turns from black into a colour.
    const Case cases[] = {{0, 0, 0, 0},    {4, 4, 4, 0},  {8, 8, 8, 8},  {12, 12, 12, 15},
                          {16, 16, 16, 7}, {0, 8, 8, 8},  {8, 0, 0, 10}, {16, 0, 0, 2},
                          {0, 0, 16, 1},   {0, 16, 0, 4}, {6, 0, 0, 0},  {12, 0, 0, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(kvr::nearestFixed[c.ir * 289 + c.ig * 17 + c.ib], c.index) << c.ir << "," << c.ig << "," << c.ib;
}

}  // namespace

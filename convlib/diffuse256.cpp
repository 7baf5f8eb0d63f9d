// KVRLIB's SCREEN 12 256-colour error diffusion: each channel's sum brought down to its level, the rest carried to the right.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "kvrprivate.h"

namespace kvr {

namespace {

// An accumulator enters a pixel at 0-1023 (1021-1023 only from a state the
// library did not make) and gains at most 255 there.
constexpr int sumCount = 1024 + 255;

// The levels of a sum, fraction dropped: 0-7 for red and green, 0-3 for blue.
constexpr int level7(int sum) {
    return std::min(sum, 255) * 7 / 255;
}
constexpr int level3(int sum) {
    return std::min(sum, 255) * 3 / 255;
}

// What remains of a sum once its level's value is taken off, clamped to the
// accumulator range.
constexpr int rest(int sum, int level, int top) {
    return std::clamp(sum - level * 255 / top, 0, accumulatorMax);
}

// The look-up of one sum. The accumulators are kept as byte offsets into the
// table (four times their value), so the next sum is the rest plus four times
// the colour, one LEA, and the look-up is a load with no scaled index; that
// chain of load and LEA is all that links one pixel to the next. The level is
// stored as it stands in the SCREEN 8 colour byte: red's level shifted by 2,
// which the same table gives green as one more shift by 3 (an index scale),
// blue's unshifted.
struct QuantStep {
    uint16_t restOffset;
    uint8_t levelBits;
    uint8_t unused;
};
static_assert(sizeof(QuantStep) == 4, "the accumulators step through the table in fours");
constexpr size_t stepBytes = sizeof(QuantStep);

struct Quantiser {
    QuantStep step[sumCount];
};

constexpr Quantiser makeQuantiser(int top, int shift) {
    Quantiser q{};
    for (int s = 0; s < sumCount; ++s) {
        const int level = std::min(s, 255) * top / 255;
        q.step[s] = {(uint16_t)(stepBytes * rest(s, level, top)), (uint8_t)(level << shift), 0};
    }
    return q;
}

constexpr Quantiser quantise7 = makeQuantiser(7, 2);
constexpr Quantiser quantise3 = makeQuantiser(3, 0);
static_assert(quantise7.step[100].levelBits == 2 << 2 && quantise7.step[100].restOffset == 4 * 28,
              "100 becomes level 2, 28 left");
static_assert(quantise3.step[160].levelBits == 1 && quantise3.step[160].restOffset == 4 * 75,
              "160 becomes level 1, 75 left");

struct Look {
    size_t nextOffset;
    size_t levelBits;
};

// The two fields loaded on their own: one 32-bit load would put the
// extraction of the rest on the chain.
KVR_ALWAYS_INLINE Look lookUp(const BYTE* table, size_t offset) {
    uint16_t restOffset;
    std::memcpy(&restOffset, table + offset + offsetof(QuantStep, restOffset), sizeof restOffset);
    return {restOffset, table[offset + offsetof(QuantStep, levelBits)]};
}

}  // namespace

void diffuseRow256(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc) {
    assert(acc.red >= 0 && acc.red < 1024 && acc.green >= 0 && acc.green < 1024 && acc.blue >= 0 && acc.blue < 1024);
    const BYTE* q7 = reinterpret_cast<const BYTE*>(quantise7.step);
    const BYTE* q3 = reinterpret_cast<const BYTE*>(quantise3.step);
    size_t red = stepBytes * (size_t)acc.red, green = stepBytes * (size_t)acc.green,
           blue = stepBytes * (size_t)acc.blue;
#pragma GCC unroll 2
    for (size_t i = 0; i < width; ++i) {
        const size_t x = columns[i];
        red += stepBytes * line.red[x];
        green += stepBytes * line.green[x];
        blue += stepBytes * line.blue[x];
        const Look r = lookUp(q7, red), g = lookUp(q7, green), b = lookUp(q3, blue);
        row[i] = screen8Remap[r.levelBits + 8 * g.levelBits + b.levelBits];
        red = r.nextOffset;
        green = g.nextOffset;
        blue = b.nextOffset;
    }
    acc = {(int32_t)(red / stepBytes), (int32_t)(green / stepBytes), (int32_t)(blue / stepBytes)};
}

// The same steps as they are defined, one multiplication and division each.
void diffuseRow256Plain(const RgbLine& line, const WORD* columns, UINT width, BYTE* row, Accumulators& acc) {
    int red = acc.red, green = acc.green, blue = acc.blue;
    for (size_t i = 0; i < width; ++i) {
        const size_t x = columns[i];
        red += line.red[x];
        green += line.green[x];
        blue += line.blue[x];
        const int r = level7(red), g = level7(green), b = level3(blue);
        row[i] = screen8Remap[g << 5 | r << 2 | b];
        red = rest(red, r, 7);
        green = rest(green, g, 7);
        blue = rest(blue, b, 3);
    }
    acc = {red, green, blue};
}

}  // namespace kvr

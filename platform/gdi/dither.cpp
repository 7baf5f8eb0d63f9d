// Dithered solid brushes of a plain RGB colour on the 8- and 4-bit devices.
// A colour the device lacks becomes an 8 x 8 cell of the 16 VGA colours whose
// average comes nearest it, as display drivers dither such brushes. The other
// four static colours of the 8-bit device are tinted and would put coloured
// noise into greys, so they serve only where they are the colour itself.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_private.h"

namespace {

constexpr int kCell = 64;

// The rank of each pixel of the cell (an ordered-dither matrix): the colours,
// darkest first, fill the ranks in order, so each spreads evenly.
const uint8_t kRank[kCell] = {
    0,  32, 8,  40, 2,  34, 10, 42,  //
    48, 16, 56, 24, 50, 18, 58, 26,  //
    12, 44, 4,  36, 14, 46, 6,  38,  //
    60, 28, 52, 20, 62, 30, 54, 22,  //
    3,  35, 11, 43, 1,  33, 9,  41,  //
    51, 19, 59, 27, 49, 17, 57, 25,  //
    15, 47, 7,  39, 13, 45, 5,  37,  //
    63, 31, 55, 23, 61, 29, 53, 21,
};
static_assert(sizeof(kRank) == kCell);

int channel(uint32_t rgb, int shift) {
    return (int)((rgb >> shift) & 0xFF);
}

// Squared distance of the sum of n colours from n times the target: the
// distance of their average, scaled by n squared.
int64_t sumError(const int64_t* sum, uint32_t target, int n) {
    int64_t error = 0;
    for (int c = 0; c < 3; c++) {
        int64_t d = sum[c] - (int64_t)channel(target, 16 - 8 * c) * n;
        error += d * d;
    }
    return error;
}

// Each pixel in turn takes the fixed colour that brings the average of those
// chosen so far nearest the target.
void chooseColours(const uint32_t* fixed, int count, uint32_t target, int* chosen) {
    int64_t sum[3] = {0, 0, 0};
    for (int n = 0; n < kCell; n++) {
        int best = 0;
        int64_t bestError = INT64_MAX;
        for (int i = 0; i < count; i++) {
            int64_t trial[3];
            for (int c = 0; c < 3; c++) trial[c] = sum[c] + channel(fixed[i], 16 - 8 * c);
            int64_t error = sumError(trial, target, n + 1);
            if (error < bestError) {
                best = i;
                bestError = error;
            }
        }
        chosen[n] = best;
        for (int c = 0; c < 3; c++) sum[c] += channel(fixed[best], 16 - 8 * c);
    }
}

int luma(uint32_t rgb) {
    return 299 * channel(rgb, 16) + 587 * channel(rgb, 8) + 114 * channel(rgb, 0);
}

// The last colour dithered: a brush is often drawn with many times in a row.
// A pure cache, kept across sessions.
struct Dither {
    bool valid = false;
    PixelFormat format = PixelFormat::Rgb32;
    uint32_t rgb = 0;
    bool solid = true;
    uint32_t pels[kCell] = {};
};
Dither last;

void makeDither(PixelFormat format, uint32_t rgb) {
    const uint32_t* fixed = deviceColours16();
    int chosen[kCell];
    chooseColours(fixed, 16, rgb, chosen);
    std::sort(chosen, chosen + kCell, [&](int a, int b) {
        int la = luma(fixed[a]), lb = luma(fixed[b]);
        return la != lb ? la < lb : a < b;
    });
    last.valid = true;
    last.format = format;
    last.rgb = rgb;
    last.solid = chosen[0] == chosen[kCell - 1];  // sorted: the same colour throughout
    for (int i = 0; i < kCell; i++) last.pels[i] = nearestStaticPel(format, fixed[chosen[kRank[i]]]);
}

}  // namespace

void ditherFill(PixelFormat format, uint32_t rgb, Fill* fill) {
    if (format != PixelFormat::Index8 && format != PixelFormat::Index4) return;
    if (pelToRgb(format, fill->pel) == rgb) return;  // a colour of the device: solid
    if (!last.valid || last.format != format || last.rgb != rgb) makeDither(format, rgb);
    if (last.solid) return;
    fill->solid = false;
    fill->width = fill->height = 8;
    std::memcpy(fill->pels, last.pels, sizeof last.pels);
}

// Area-average scaling of 24-bit pictures: a box filter done one axis at a
// time in 16.16 fixed point weights.
#include <algorithm>
#include <vector>

#include "truecolour.h"

namespace kvrtrue {

namespace {

// What output pixel i takes from source pixels first .. first + weights.size() - 1.
struct Span {
    unsigned first;
    std::vector<uint32_t> weights;  // summing to 65536
};

// Output pixel i covers [i * from / to, (i + 1) * from / to) of the source,
// measured in units of 1 / to of a source pixel so that no fraction is lost.
Span spanOf(unsigned i, unsigned from, unsigned to)
{
    const uint64_t start = (uint64_t)i * from, end = (uint64_t)(i + 1) * from;
    Span span{(unsigned)(start / to), {}};
    uint32_t total = 0;
    for (uint64_t p = start / to; p * to < end; ++p) {
        const uint64_t low = std::max(start, p * to), high = std::min(end, (p + 1) * to);
        const uint32_t w = (uint32_t)(((high - low) << 16) / from);
        span.weights.push_back(w);
        total += w;
    }
    span.weights.back() += 65536 - total;  // rounding goes to the last pixel
    return span;
}

std::vector<Span> spansOf(unsigned from, unsigned to)
{
    std::vector<Span> spans;
    spans.reserve(to);
    for (unsigned i = 0; i < to; ++i)
        spans.push_back(spanOf(i, from, to));
    return spans;
}

// One axis: `count` lines of `length` pixels, pixel k of a line at
// line * lineStep + k * step (in bytes), into `to` pixels a line.
struct Axis {
    unsigned count;
    size_t lineStep, step, outLineStep, outStep;
};

void scaleAxis(const uint8_t* from, uint8_t* to, const Axis& axis, const std::vector<Span>& spans)
{
    for (unsigned line = 0; line < axis.count; ++line) {
        const uint8_t* in = from + line * axis.lineStep;
        uint8_t* out = to + line * axis.outLineStep;
        for (size_t i = 0; i < spans.size(); ++i) {
            uint32_t sum[3] = {32768, 32768, 32768};
            const Span& s = spans[i];
            for (size_t k = 0; k < s.weights.size(); ++k)
                for (int c = 0; c < 3; ++c)
                    sum[c] += s.weights[k] * in[(s.first + k) * axis.step + c];
            for (int c = 0; c < 3; ++c)
                out[i * axis.outStep + c] = (uint8_t)(sum[c] >> 16);
        }
    }
}

}  // namespace

void scaleArea(const uint8_t* from, unsigned fromWidth, unsigned fromHeight, uint8_t* to, unsigned toWidth,
               unsigned toHeight)
{
    std::vector<uint8_t> across((size_t)toWidth * fromHeight * 3);
    scaleAxis(from, across.data(), {fromHeight, fromWidth * 3u, 3, toWidth * 3u, 3}, spansOf(fromWidth, toWidth));
    scaleAxis(across.data(), to, {toWidth, 3, toWidth * 3u, 3, toWidth * 3u}, spansOf(fromHeight, toHeight));
}

}  // namespace kvrtrue

// Area-average scaling of 24-bit pictures: a box filter done one axis at a
// time with 16.16 fixed-point weights.
#include <algorithm>
#include <vector>

#include "kvrtrue.h"

namespace kvrtrue {

namespace {

// What output pixel i takes from source pixels first .. first + weights.size() - 1.
struct Span {
    unsigned first;
    std::vector<uint32_t> weights;  // summing to 65536
};

// Output pixel i covers [i * from / to, (i + 1) * from / to) of the source,
// measured in units of 1 / to of a source pixel so that no fraction is lost.
Span spanOf(unsigned i, unsigned from, unsigned to) {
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

std::vector<Span> spansOf(unsigned from, unsigned to) {
    std::vector<Span> spans;
    spans.reserve(to);
    for (unsigned i = 0; i < to; ++i) spans.push_back(spanOf(i, from, to));
    return spans;
}

// Across: each row's pixels averaged into `to` pixels.
void scaleRows(const uint8_t* from, unsigned width, unsigned rows, uint8_t* to, const std::vector<Span>& spans) {
    const size_t outWidth = spans.size();
    for (unsigned r = 0; r < rows; ++r) {
        const uint8_t* in = from + (size_t)r * width * 3;
        uint8_t* out = to + (size_t)r * outWidth * 3;
        for (size_t i = 0; i < outWidth; ++i) {
            const Span& s = spans[i];
            const uint8_t* p = in + (size_t)s.first * 3;
            uint32_t sum[3] = {32768, 32768, 32768};
            for (size_t k = 0; k < s.weights.size(); ++k, p += 3)
                for (int c = 0; c < 3; ++c) sum[c] += s.weights[k] * p[c];
            for (int c = 0; c < 3; ++c) out[3 * i + c] = (uint8_t)(sum[c] >> 16);
        }
    }
}

// Down: whole rows weighted and summed, a row at a time, so that every loop
// runs along memory.
void scaleColumns(const uint8_t* from, size_t rowBytes, uint8_t* to, const std::vector<Span>& spans) {
    std::vector<uint32_t> sum(rowBytes);
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        std::fill(sum.begin(), sum.end(), 32768u);
        for (size_t k = 0; k < s.weights.size(); ++k) {
            const uint8_t* row = from + (s.first + k) * rowBytes;
            const uint32_t w = s.weights[k];
            for (size_t x = 0; x < rowBytes; ++x) sum[x] += w * row[x];
        }
        uint8_t* out = to + i * rowBytes;
        for (size_t x = 0; x < rowBytes; ++x) out[x] = (uint8_t)(sum[x] >> 16);
    }
}

}  // namespace

void scaleArea(const uint8_t* from, unsigned fromWidth, unsigned fromHeight, uint8_t* to, unsigned toWidth,
               unsigned toHeight) {
    std::vector<uint8_t> across((size_t)toWidth * fromHeight * 3);
    scaleRows(from, fromWidth, fromHeight, across.data(), spansOf(fromWidth, toWidth));
    scaleColumns(across.data(), (size_t)toWidth * 3, to, spansOf(fromHeight, toHeight));
}

}  // namespace kvrtrue

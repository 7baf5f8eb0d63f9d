// The row compressor's streams inflated by zlib: every kind of input gives
// back its bytes, and one that does not compress is stored.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "deflateblock.h"
#include "rowdeflate.h"

namespace {

// A linear congruential sequence: the same bytes every run.
struct Noise {
    uint32_t state = 12345;
    uint8_t next() {
        state = state * 1103515245u + 12345u;
        return (uint8_t)(state >> 16);
    }
};

std::vector<uint8_t> noise(size_t size, unsigned values) {
    Noise n;
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = (uint8_t)(n.next() % values);
    return bytes;
}

// `period` bytes of noise again and again, `size` in all.
std::vector<uint8_t> repeated(size_t size, size_t period) {
    std::vector<uint8_t> bytes = noise(size, 256);
    for (size_t i = period; i < size; ++i) bytes[i] = bytes[i - period];
    return bytes;
}

// Rows of runs, each row its filter byte then the row above's runs moved
// one step, every third row the one above again.
std::vector<uint8_t> pictureRows(size_t rowBytes, size_t rows) {
    std::vector<uint8_t> bytes(rowBytes * rows);
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 1; x < rowBytes; ++x)
            bytes[y * rowBytes + x] = y % 3 == 2 ? bytes[(y - 1) * rowBytes + x] : (uint8_t)((x + y) / 9 * 0x11);
    return bytes;
}

struct DeflateCase {
    const char* name;
    std::vector<uint8_t> in;
    size_t rowBytes;
};

void PrintTo(const DeflateCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<uint8_t> inflated(const std::vector<uint8_t>& stream, size_t size) {
    std::vector<uint8_t> out(size + 1);
    uLongf length = (uLongf)out.size();
    if (uncompress(out.data(), &length, stream.data(), (uLong)stream.size()) != Z_OK) return {1, 2, 3};
    out.resize(length);
    return out;
}

class RowDeflate : public testing::TestWithParam<DeflateCase> {};

TEST_P(RowDeflate, InflatesToTheSameBytes) {
    const DeflateCase& c = GetParam();
    std::vector<uint8_t> stream(deflateRowsBound(c.in.size()));
    size_t length = deflateRows(c.in.data(), c.in.size(), c.rowBytes, stream.data(), stream.size());
    ASSERT_NE(length, 0u);
    stream.resize(length);
    EXPECT_EQ(inflated(stream, c.in.size()), c.in);
    EXPECT_LE(length, c.in.size() + c.in.size() / 2000 + 16);  // stored, with its headers
}

INSTANTIATE_TEST_SUITE_P(Inputs, RowDeflate,
                         testing::Values(DeflateCase{"nothing", {}, 2}, DeflateCase{"one_byte", {7}, 2},
                                         DeflateCase{"one_run", std::vector<uint8_t>(100000, 5), 1001},
                                         DeflateCase{"picture_rows", pictureRows(257, 424), 257},
                                         DeflateCase{"noise_in_several_stored_pieces", noise(200000, 256), 1025},
                                         DeflateCase{"few_values_in_many_blocks", noise(300000, 3), 129},
                                         DeflateCase{"repeats_at_the_farthest_distance", repeated(100000, 32768), 4097},
                                         DeflateCase{"repeats_beyond_it", repeated(100000, 32769), 4097}));

// Literal counts that grow as Fibonacci numbers give a Huffman tree deeper
// than the 15 bits a deflate code may have.
TEST(DeflateBlock, LongestCodesKeptWithinTheFormat) {
    std::vector<DeflateSymbol> symbols;
    std::vector<uint8_t> raw;
    for (uint32_t value = 0, count = 1, before = 1; value < 26; ++value) {
        for (uint32_t i = 0; i < count; ++i) symbols.push_back({(uint16_t)value, 0}), raw.push_back((uint8_t)value);
        uint32_t next = count + before;
        before = count;
        count = next;
    }
    std::vector<uint8_t> stream(raw.size() + 1024);
    BitSink sink{stream.data(), stream.data() + stream.size()};
    writeDeflateBlock(sink, symbols.data(), symbols.size(), raw.data(), raw.size(), true);
    stream.resize(flushBits(sink, stream.data()));
    ASSERT_FALSE(sink.full);
    ASSERT_LT(stream.size(), raw.size() / 2);  // coded, not stored
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
    std::vector<uint8_t> out(raw.size() + 1);
    z.next_in = stream.data();
    z.avail_in = (uInt)stream.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(out, raw);
}

}  // namespace

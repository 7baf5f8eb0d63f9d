// Deflate blocks with codes of their own: Huffman code lengths limited to
// what the format allows, the code-length code run-length coded, and a stored
// block wherever coding would not pay.
#include "deflateblock.h"

#include <algorithm>
#include <cstring>

// Turns a run of literals and matches into one Huffman-coded block, or into stored blocks when
// coding would not come out smaller. Planning comes first: symbols are counted, both codes built,
// their lengths run-length coded and the exact size in bits added up, all without touching the
// sink. The writing functions then send what the plan holds, field by field, so the costing and
// the writing must stay in step. All output goes through the caller's bit sink, which carries
// unfinished bytes from one block to the next and remembers in `full` that something did not fit.
enum {
    LITERALS = 286,
    MATCH_LENGTHS = 29,
    DISTANCES = 30,
    LENGTH_CODES = 19,
    END_OF_BLOCK = 256,
    MOST_BITS = 15,
    STORED_MOST = 65535
};

static constexpr uint16_t kLengthBase[MATCH_LENGTHS] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static constexpr uint8_t kLengthExtra[MATCH_LENGTHS] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static constexpr uint16_t kDistanceBase[DISTANCES] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static constexpr uint8_t kDistanceExtra[DISTANCES] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the code-length code's lengths.
static const uint8_t kLengthOrder[LENGTH_CODES] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Codes for each match length and distance, looked up rather than searched;
// made by the compiler.
struct CodeTables {
    uint8_t length[259] = {};        // by match length, 3 to 258
    uint8_t nearDistance[256] = {};  // distances 1 to 256
    // Distance 32768 gives index 255, the last. Indexes 0 and 1 stay unused, because distances up
    // to 256 go to the other table.
    uint8_t farDistance[256] = {};   // the rest, by (distance - 1) >> 7
    constexpr CodeTables() {
        // The code before the last would reach 258 too (227 + 31), so 258 is set afterwards to the
        // code that needs no extra bits.
        for (int code = 0; code < MATCH_LENGTHS - 1; ++code)  // the last is 258 alone
            for (int n = kLengthBase[code]; n < kLengthBase[code] + (1 << kLengthExtra[code]); ++n) length[n] = code;
        length[258] = MATCH_LENGTHS - 1;
        // Above 256 each code starts one past a multiple of 128 and covers whole groups of 128, so
        // one step of 128 fills one entry.
        for (int code = 0; code < DISTANCES; ++code)
            for (int d = kDistanceBase[code];
                 d<kDistanceBase[code] + (1 << kDistanceExtra[code]); d += d> 256 ? 128 : 1)
                if (d <= 256)
                    nearDistance[d - 1] = (uint8_t)code;
                else
                    farDistance[(d - 1) >> 7] = (uint8_t)code;
    }
};

static constexpr CodeTables kTables;

static const CodeTables& tables() {
    return kTables;
}

static int distanceCode(unsigned distance) {
    // Distance 300 gives (300 - 1) >> 7 = 2, which holds code 16, for distances 257 to 384.
    return distance <= 256 ? tables().nearDistance[distance - 1] : tables().farDistance[(distance - 1) >> 7];
}

// `value` must have no bits set above `count`, as it is merged by OR. Fewer than 32 bits are held
// between calls, so the 64-bit buffer has room for another value of up to 32.
static void putBits(BitSink& sink, uint32_t value, int count) {
    sink.bits |= (uint64_t)value << sink.count;
    sink.count += count;
    if (sink.count < 32) return;
    if (sink.end - sink.out < 4) {
        sink.full = true;
        // The count still drops, though nothing is written, so that later shifts stay within the
        // 64-bit buffer. The contents no longer matter once `full` is set.
        sink.count -= 32;
        return;
    }
    for (int i = 0; i < 4; ++i) *sink.out++ = (uint8_t)(sink.bits >> (8 * i));
    sink.bits >>= 32;
    sink.count -= 32;
}

// Pads to a byte and writes every whole byte held.
static void alignBits(BitSink& sink) {
    // 11 held bits become 16, two bytes; the bits added are zero because nothing has been merged
    // above the old count.
    sink.count = (sink.count + 7) & ~7;
    for (; sink.count > 0; sink.count -= 8, sink.bits >>= 8) {
        if (sink.out == sink.end) {
            sink.full = true;
            return;
        }
        *sink.out++ = (uint8_t)sink.bits;
    }
    sink.count = 0;
    sink.bits = 0;
}

// `start` must be where `out` first pointed. The result is a usable size only if `full` is still
// false.
size_t flushBits(BitSink& sink, uint8_t* start) {
    alignBits(sink);
    return (size_t)(sink.out - start);
}

// The symbols that occur, fewest first (ties by symbol, so the codes do not
// depend on the sort).
static int usedByFrequency(const uint32_t* frequency, int symbols, uint16_t* order) {
    int used = 0;
    for (int s = 0; s < symbols; ++s)
        if (frequency[s]) order[used++] = (uint16_t)s;
    std::stable_sort(order, order + used, [&](uint16_t a, uint16_t b) { return frequency[a] < frequency[b]; });
    return used;
}

// How many codes of each length a Huffman tree over the sorted weights gives:
// leaves and merged nodes each taken in order from their own queue.
static void countCodeLengths(const uint32_t* frequency, const uint16_t* order, int used, int* lengthCount) {
    // 286 leaves and at most 285 merged nodes make 571 entries, so twice the leaf count is enough.
    uint32_t weight[2 * LITERALS];
    int parent[2 * LITERALS], depth[2 * LITERALS];
    for (int i = 0; i < used; ++i) weight[i] = frequency[order[i]];
    int leaf = 0, node = used, made = used;
    for (; made < 2 * used - 1; ++made) {
        int pair[2];
        // `node >= made` means no merged node is waiting. On equal weights the leaf goes first,
        // which keeps the tree shallow. Weights 1, 1, 2, 4 merge to 2, 4 and 8, giving one code of
        // 1 bit, one of 2 and two of 3.
        for (int& p : pair) p = leaf < used && (node >= made || weight[leaf] <= weight[node]) ? leaf++ : node++;
        weight[made] = weight[pair[0]] + weight[pair[1]];
        parent[pair[0]] = parent[pair[1]] = made;
    }
    // The last node made is the root. A parent always has a higher index than its children, so
    // going downwards finds each parent's depth already set.
    depth[made - 1] = 0;
    for (int i = made - 2; i >= 0; --i) depth[i] = depth[parent[i]] + 1;
    for (int i = 0; i < used; ++i) ++lengthCount[std::min(depth[i], 2 * LITERALS - 1)];
}

// Codes longer than `limit` brought within it, keeping the code complete: a
// longest code goes and a shorter one splits in two.
static void limitCodeLengths(int* lengthCount, int limit) {
    for (int length = limit + 1; length < 2 * LITERALS; ++length) lengthCount[limit] += lengthCount[length];
    uint32_t total = 0;
    // Measures the code space used, in units of one code of `limit` bits; a complete code uses
    // exactly 1 << limit. Moving longer codes up to the limit can only raise the sum, so it has to
    // come down.
    for (int length = limit; length > 0; --length) total += (uint32_t)lengthCount[length] << (limit - length);
    // Each pass keeps the number of symbols and frees one unit. With limit 3 and counts 1, 1, 4
    // for lengths 1 to 3 the sum is 10: the first pass gives 1, 0, 5 (sum 9), the second 0, 2, 4
    // (sum 8, complete).
    for (; total != 1u << limit; --total) {
        --lengthCount[limit];
        for (int length = limit - 1; length > 0; --length)
            if (lengthCount[length]) {
                --lengthCount[length];
                lengthCount[length + 1] += 2;
                break;
            }
    }
}

// Each symbol's code length, at most `limit`; at least two symbols must occur.
static void codeLengths(const uint32_t* frequency, int symbols, int limit, uint8_t* lengths) {
    uint16_t order[LITERALS];
    int used = usedByFrequency(frequency, symbols, order);
    int lengthCount[2 * LITERALS] = {};
    countCodeLengths(frequency, order, used, lengthCount);
    limitCodeLengths(lengthCount, limit);
    std::memset(lengths, 0, (size_t)symbols);
    // `order` starts with the rarest symbol, so the longest lengths are handed out first. `next`
    // runs on across lengths and ends at `used`, since limiting keeps the total count.
    for (int length = limit, next = 0; length > 0; --length)
        for (int i = 0; i < lengthCount[length]; ++i) lengths[order[next++]] = (uint8_t)length;
}

// Huffman codes are read from their top bit down, while the sink sends the lowest bit first: 110
// becomes 011.
static uint16_t reversed(uint32_t code, int bits) {
    uint32_t out = 0;
    for (int i = 0; i < bits; ++i, code >>= 1) out = out << 1 | (code & 1);
    return (uint16_t)out;
}

// The canonical codes for the lengths, bit-reversed as deflate sends them.
static void canonicalCodes(const uint8_t* lengths, int symbols, uint16_t* codes) {
    int count[MOST_BITS + 1] = {};
    for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
    // Symbols that do not occur have length 0 and must not shift the first code of the real
    // lengths.
    count[0] = 0;
    uint32_t next[MOST_BITS + 1], code = 0;
    // One code of 1 bit, one of 2 and two of 3 start at 0, 10 and 110.
    for (int bits = 1; bits <= MOST_BITS; ++bits) next[bits] = code = (code + count[bits - 1]) << 1;
    for (int s = 0; s < symbols; ++s)
        if (lengths[s]) codes[s] = reversed(next[lengths[s]]++, lengths[s]);
}

// A code with at least two symbols: a lone one (or none) still needs a
// complete code that every decoder takes.
static void atLeastTwo(uint32_t* frequency, int symbols) {
    int used = 0;
    for (int s = 0; s < symbols; ++s) used += frequency[s] != 0;
    // Takes the lowest unused symbols. A block without matches thus gets distance codes 0 and 1,
    // one bit each.
    for (int s = 0; used < 2; ++s)
        if (!frequency[s]) {
            frequency[s] = 1;
            ++used;
        }
}

struct Code {
    uint8_t lengths[LITERALS];
    uint16_t codes[LITERALS];
    int symbols;
    // Changes `frequency` when fewer than two symbols occur. Entries of `codes` for symbols of
    // length 0 are left unset and must not be sent.
    void make(uint32_t* frequency, int count, int limit) {
        atLeastTwo(frequency, count);
        codeLengths(frequency, count, limit, lengths);
        canonicalCodes(lengths, count, codes);
        // Trailing zero lengths need not be sent, so `symbols` ends after the last one in use.
        for (symbols = count; symbols > 1 && !lengths[symbols - 1];) --symbols;
    }
};

// The code lengths of both codes as one sequence, runs coded as 16 (repeat
// the last 3-6 times), 17 (3-10 zeros) and 18 (11-138 zeros); each entry
// is the symbol in its low byte and the repeat count above it.
static int runLengthCoded(const uint8_t* lengths, int count, uint16_t* coded) {
    int out = 0;
    for (int i = 0; i < count;) {
        int length = lengths[i], run = 1;
        while (i + run < count && lengths[i + run] == length) ++run;
        i += run;
        if (length == 0) {
            // 140 zeros become one entry for 138, and the two left over go out as plain zeros
            // below.
            for (; run >= 11; run -= std::min(run, 138)) coded[out++] = (uint16_t)(18 | (std::min(run, 138) - 11) << 8);
            if (run >= 3) coded[out++] = (uint16_t)(17 | (run - 3) << 8), run = 0;
        } else {
            // Code 16 repeats the length before it, so the first of a run is sent plainly. Eight
            // fives become 5, a repeat of 6, and 5.
            coded[out++] = (uint16_t)length, --run;
            for (; run >= 3; run -= std::min(run, 6)) coded[out++] = (uint16_t)(16 | (std::min(run, 6) - 3) << 8);
        }
        for (; run > 0; --run) coded[out++] = (uint16_t)length;
    }
    return out;
}

static const uint8_t kRepeatExtra[3] = {2, 3, 7};  // codes 16, 17 and 18

// A block's own codes and its header, costed before anything is written.
struct DynamicBlock {
    Code literals, distances, lengthCode;
    // Each entry stands for at least one length, so there are never more entries than lengths.
    uint16_t header[LITERALS + DISTANCES];
    int headerEntries, lengthCodes;
    uint64_t bits;
};

static uint64_t headerBits(const DynamicBlock& block) {
    // The block's last flag and type, the three counts, then 3 bits for each code-length code
    // length sent.
    uint64_t bits = 3 + 5 + 5 + 4 + 3 * (uint64_t)block.lengthCodes;
    for (int i = 0; i < block.headerEntries; ++i) {
        int symbol = block.header[i] & 0xff;
        bits += block.lengthCode.lengths[symbol] + (symbol >= 16 ? kRepeatExtra[symbol - 16] : 0);
    }
    return bits;
}

// Takes the true counts, not the weights the codes were made from, so symbols added only to
// complete a code cost nothing.
static uint64_t dataBits(const uint32_t* literalCount, const uint32_t* distanceCount, const DynamicBlock& block) {
    uint64_t bits = 0;
    for (int s = 0; s < LITERALS; ++s)
        bits +=
            (uint64_t)literalCount[s] * (block.literals.lengths[s] + (s > END_OF_BLOCK ? kLengthExtra[s - 257] : 0));
    for (int s = 0; s < DISTANCES; ++s)
        bits += (uint64_t)distanceCount[s] * (block.distances.lengths[s] + kDistanceExtra[s]);
    return bits;
}

static void makeHeader(DynamicBlock& block) {
    uint8_t lengths[LITERALS + DISTANCES];
    std::memcpy(lengths, block.literals.lengths, (size_t)block.literals.symbols);
    std::memcpy(lengths + block.literals.symbols, block.distances.lengths, (size_t)block.distances.symbols);
    // Both codes' lengths form one sequence, so a run may cross from the literals into the
    // distances.
    block.headerEntries = runLengthCoded(lengths, block.literals.symbols + block.distances.symbols, block.header);
    uint32_t frequency[LENGTH_CODES] = {};
    for (int i = 0; i < block.headerEntries; ++i) ++frequency[block.header[i] & 0xff];
    // These lengths are sent in 3 bits each, hence the limit of 7.
    block.lengthCode.make(frequency, LENGTH_CODES, 7);
    // Trailing zeros are dropped in sending order, not symbol order; at least 4 must stay because
    // the header stores the count less 4.
    for (block.lengthCodes = LENGTH_CODES; block.lengthCodes > 4;) {
        if (block.lengthCode.lengths[kLengthOrder[block.lengthCodes - 1]]) break;
        --block.lengthCodes;
    }
}

static void countSymbols(const DeflateSymbol* symbols, size_t count, uint32_t* literalCount, uint32_t* distanceCount) {
    const CodeTables& t = tables();
    for (size_t i = 0; i < count; ++i)
        if (symbols[i].distance) {
            ++literalCount[257 + t.length[symbols[i].length]];
            ++distanceCount[distanceCode(symbols[i].distance)];
        } else {
            ++literalCount[symbols[i].length];
        }
    // Every block ends with this symbol once. It also keeps the literal code at 257 symbols or
    // more, which the header's count less 257 relies on.
    ++literalCount[END_OF_BLOCK];
}

static void planBlock(const DeflateSymbol* symbols, size_t count, DynamicBlock& block) {
    uint32_t literalCount[LITERALS] = {}, distanceCount[DISTANCES] = {};
    countSymbols(symbols, count, literalCount, distanceCount);
    // Building a code may raise zero counts in its input, so it works on copies and the real
    // counts remain for costing.
    uint32_t literalWeight[LITERALS], distanceWeight[DISTANCES];
    std::memcpy(literalWeight, literalCount, sizeof literalCount);
    std::memcpy(distanceWeight, distanceCount, sizeof distanceCount);
    block.literals.make(literalWeight, LITERALS, MOST_BITS);
    block.distances.make(distanceWeight, DISTANCES, MOST_BITS);
    makeHeader(block);
    block.bits = headerBits(block) + dataBits(literalCount, distanceCount, block);
}

static void writeHeader(BitSink& sink, const DynamicBlock& block, bool last) {
    putBits(sink, last ? 1 : 0, 1);
    putBits(sink, 2, 2);  // Huffman codes of its own
    putBits(sink, (uint32_t)(block.literals.symbols - 257), 5);
    putBits(sink, (uint32_t)(block.distances.symbols - 1), 5);
    putBits(sink, (uint32_t)(block.lengthCodes - 4), 4);
    for (int i = 0; i < block.lengthCodes; ++i) putBits(sink, block.lengthCode.lengths[kLengthOrder[i]], 3);
    for (int i = 0; i < block.headerEntries; ++i) {
        int symbol = block.header[i] & 0xff;
        putBits(sink, block.lengthCode.codes[symbol], block.lengthCode.lengths[symbol]);
        if (symbol >= 16) putBits(sink, block.header[i] >> 8, kRepeatExtra[symbol - 16]);
    }
}

static void writeMatch(BitSink& sink, const DynamicBlock& block, const DeflateSymbol& match) {
    int code = tables().length[match.length];
    putBits(sink, block.literals.codes[257 + code], block.literals.lengths[257 + code]);
    // Length 14 is code 9, sent as symbol 266 with 14 - 13 = 1 in one extra bit. Codes without
    // extra bits pass a count of 0, which adds nothing.
    putBits(sink, match.length - kLengthBase[code], kLengthExtra[code]);
    code = distanceCode(match.distance);
    putBits(sink, block.distances.codes[code], block.distances.lengths[code]);
    putBits(sink, match.distance - kDistanceBase[code], kDistanceExtra[code]);
}

static void writeSymbols(BitSink& sink, const DynamicBlock& block, const DeflateSymbol* symbols, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (symbols[i].distance)
            writeMatch(sink, block, symbols[i]);
        else
            putBits(sink, block.literals.codes[symbols[i].length], block.literals.lengths[symbols[i].length]);
    putBits(sink, block.literals.codes[END_OF_BLOCK], block.literals.lengths[END_OF_BLOCK]);
}

static void writeStored(BitSink& sink, const uint8_t* raw, size_t size, bool last) {
    // Runs once even for an empty input, so that a block, and its last flag, is still written.
    do {
        size_t piece = std::min(size, (size_t)STORED_MOST);
        // `size` is what remains, so only the final piece can carry the last flag.
        putBits(sink, last && piece == size ? 1 : 0, 3);  // and the type: stored
        // A stored block's lengths start on a byte boundary, and the bytes copied straight to
        // `out` below need the bit buffer empty.
        alignBits(sink);
        if (sink.full || (size_t)(sink.end - sink.out) < piece + 4) {
            sink.full = true;
            return;
        }
        // The length and its complement, low byte first: 300 gives 2C 01 D3 FE.
        uint8_t lengths[4] = {(uint8_t)piece, (uint8_t)(piece >> 8), (uint8_t)~piece, (uint8_t)(~piece >> 8)};
        std::memcpy(sink.out, lengths, 4);
        if (piece) std::memcpy(sink.out + 4, raw, piece);  // an empty input may have no bytes at all
        sink.out += piece + 4;
        raw += piece;
        size -= piece;
    } while (size);
}

// Each piece costs 5 bytes besides its data: one for the block header with its padding, four for
// the lengths. 70000 bytes take two pieces, 70010 bytes in all.
static uint64_t storedBits(size_t size) {
    size_t pieces = size ? (size + STORED_MOST - 1) / STORED_MOST : 1;
    return 8 * (uint64_t)(size + 5 * pieces);
}

// Either form may be written, so `raw` must be exactly the bytes the symbols spell. Failure shows
// only in `sink.full`, which the caller has to check.
void writeDeflateBlock(BitSink& sink, const DeflateSymbol* symbols, size_t count, const uint8_t* raw, size_t rawSize,
                       bool last) {
    DynamicBlock block;
    planBlock(symbols, count, block);
    // A tie goes to the stored form.
    if (block.bits >= storedBits(rawSize)) {
        writeStored(sink, raw, rawSize, last);
        return;
    }
    writeHeader(sink, block, last);
    writeSymbols(sink, block, symbols, count);
}

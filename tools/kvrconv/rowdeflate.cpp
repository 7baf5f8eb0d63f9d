// Rows compressed by looking where picture rows repeat themselves first: the
// bytes to the left (runs) and the rows above, then a hash chain for the
// rest; lazy matching as zlib's default level does it.
#include "rowdeflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "deflateblock.h"

enum {
    WINDOW = 32768,
    HASH_BITS = 15,
    SHORTEST = 3,
    LONGEST = 258,
    HASHED = 4,  // bytes that pick a hash chain
    CHAIN = 96,  // hash-chain entries looked at for one position
    FAR = 4096,  // a shortest match farther than this costs more than its literals
    LAZY = 32,   // a shorter match is tried again one byte later
    GOOD = 8,    // and one this long with a quarter of the chain
    BLOCK_SYMBOLS = 16383,
};

// The chains hold positions plus `base`, which grows from one input to the
// next: what an earlier input left falls below it, so nothing is cleared.
struct Matcher {
    const uint8_t* in;
    size_t size, rowBytes;
    std::vector<uint32_t> head, previous;
    uint32_t base = 0;
    size_t inserted = 0;  // positions before this one are in the chains
};

static void startInput(Matcher& m, const uint8_t* in, size_t size, size_t rowBytes) {
    size_t next = m.head.empty() ? 1 : (size_t)m.base + m.size + 1;  // past all the last input left
    if (next + size >= UINT32_MAX) {                                 // or the positions would wrap
        m.head.assign(m.head.size(), 0);
        next = 1;
    }
    m.head.resize(1 << HASH_BITS, 0);
    m.previous.resize(WINDOW);
    m.base = (uint32_t)next;
    m.in = in;
    m.size = size;
    m.rowBytes = rowBytes;
    m.inserted = 0;
}

struct Match {
    unsigned length, distance;
};

static unsigned matchLength(const uint8_t* at, const uint8_t* earlier, unsigned limit) {
    unsigned length = 0;
    for (; length + 8 <= limit; length += 8) {
        uint64_t a, b;
        std::memcpy(&a, at + length, 8);
        std::memcpy(&b, earlier + length, 8);
        if (a != b) return length + (unsigned)__builtin_ctzll(a ^ b) / 8;
    }
    while (length < limit && at[length] == earlier[length]) ++length;
    return length;
}

static uint32_t hashAt(const uint8_t* at) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, at, HASHED);
    return (uint32_t)((bytes * 0x9E3779B97F4A7C15ull) >> (64 - HASH_BITS));
}

// Runs give one hash many times over: its chain's head is kept in a local
// until the hash changes, not stored and loaded again at every position.
static void insertUpTo(Matcher& m, size_t end) {
    if (m.size < HASHED) return;
    end = std::min(end, m.size - (HASHED - 1));
    if (m.inserted >= end) return;
    uint32_t* head = m.head.data();
    uint32_t* previous = m.previous.data();
    uint32_t hash = hashAt(m.in + m.inserted), first = head[hash];
    for (size_t at = m.inserted; at < end; ++at) {
        uint32_t next = hashAt(m.in + at);
        if (next != hash) {
            head[hash] = first;
            hash = next;
            first = head[hash];
        }
        previous[at & (WINDOW - 1)] = first;
        first = m.base + (uint32_t)at;
    }
    head[hash] = first;
    m.inserted = end;
}

// Whether the bytes up to `length` can match at all: most candidates in a
// picture's chains fail here, without a compare of their own.
static bool mayBeLonger(const uint8_t* at, const uint8_t* earlier, unsigned length) {
    if (length < 3) return at[length] == earlier[length];
    uint32_t a, b;
    std::memcpy(&a, at + length - 3, 4);
    std::memcpy(&b, earlier + length - 3, 4);
    return a == b;
}

// The match `distance` back from `at` if it is longer than `best`.
static inline void tryDistance(const uint8_t* at, uint32_t distance, unsigned limit, Match& best) {
    if (!mayBeLonger(at, at - distance, best.length)) return;
    unsigned length = matchLength(at, at - distance, limit);
    if (length > best.length) best = {length, distance};
}

// Where pictures repeat: runs of one byte or two, the rows above, and a
// row above one pixel either side.
static void tryNeighbours(const Matcher& m, size_t pos, unsigned limit, Match& found) {
    const size_t distances[] = {1, m.rowBytes, 2 * m.rowBytes, 2, m.rowBytes - 1, m.rowBytes + 1, 4 * m.rowBytes};
    const uint8_t* at = m.in + pos;
    Match best = found;  // in a local, which the compiler cannot know the matcher's fields do not alias
    for (size_t distance : distances)
        if (distance && distance <= pos && distance <= WINDOW && best.length < limit)
            tryDistance(at, (uint32_t)distance, limit, best);
    found = best;
}

// The longest of the chain's matches, if longer than `found`.
static void walkChain(const Matcher& m, size_t pos, unsigned limit, int chain, Match& found) {
    const uint8_t* at = m.in + pos;
    const uint32_t base = m.base, here = base + (uint32_t)pos, *previous = m.previous.data();
    Match best = found;
    uint32_t candidate = m.head[hashAt(at)];
    for (int looked = 0; candidate >= base && best.length < limit && looked < chain; ++looked) {
        if (here - candidate > WINDOW) break;
        tryDistance(at, here - candidate, limit, best);
        candidate = previous[(candidate - base) & (WINDOW - 1)];
    }
    found = best;
}

static Match longestMatch(const Matcher& m, size_t pos, int chain = CHAIN) {
    unsigned limit = (unsigned)std::min<size_t>(LONGEST, m.size - pos);
    Match best = {SHORTEST - 1, 0};
    if (limit < SHORTEST) return best;
    tryNeighbours(m, pos, limit, best);
    if (limit >= HASHED) walkChain(m, pos, limit, chain, best);
    if (best.length == SHORTEST && best.distance > FAR) best.length = SHORTEST - 1;
    return best;
}

// Literals and matches for the whole input, a block written every
// BLOCK_SYMBOLS of them.
struct Parse {
    BitSink& sink;
    std::vector<DeflateSymbol> symbols;
    size_t blockStart = 0;
};

static void flushBlock(Parse& p, const Matcher& m, size_t end, bool last) {
    writeDeflateBlock(p.sink, p.symbols.data(), p.symbols.size(), m.in + p.blockStart, end - p.blockStart, last);
    p.symbols.clear();
    p.blockStart = end;
}

static void emit(Parse& p, const Matcher& m, DeflateSymbol symbol, size_t end) {
    p.symbols.push_back(symbol);
    if (p.symbols.size() >= BLOCK_SYMBOLS) flushBlock(p, m, end, false);
}

static void parse(Parse& p, Matcher& m) {
    size_t pos = 0;
    Match match = longestMatch(m, 0);
    while (pos < m.size) {
        insertUpTo(m, pos + 1);
        if (match.length < SHORTEST) {
            emit(p, m, {m.in[pos], 0}, pos + 1);
            match = longestMatch(m, ++pos);
            continue;
        }
        if (match.length < LAZY && pos + 1 < m.size) {
            Match later = longestMatch(m, pos + 1, match.length >= GOOD ? CHAIN / 4 : CHAIN);
            if (later.length > match.length) {
                emit(p, m, {m.in[pos], 0}, pos + 1);
                ++pos;
                match = later;
                continue;
            }
        }
        emit(p, m, {(uint16_t)match.length, (uint16_t)match.distance}, pos + match.length);
        pos += match.length;
        insertUpTo(m, pos);
        match = longestMatch(m, pos);
    }
    flushBlock(p, m, m.size, true);
}

// Every block stored, each of at least BLOCK_SYMBOLS bytes but the last, with
// its headers, its pieces' lengths and a partial byte.
size_t deflateRowsBound(size_t size) {
    return size + 6 * (size / BLOCK_SYMBOLS + size / 65535 + 2) + 6;
}

static void putBig32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = (uint8_t)(value >> (24 - 8 * i));
}

size_t deflateRows(const uint8_t* in, size_t size, size_t rowBytes, uint8_t* out, size_t room) {
    if (room < 6) return 0;
    out[0] = 0x78;  // deflate with a 32 KB window
    out[1] = 0x9c;
    static Matcher m;  // kept: its tables cost more to make than a small picture to compress
    startInput(m, in, size, rowBytes);
    BitSink sink{out + 2, out + room - 4};
    Parse p{sink, {}, 0};
    p.symbols.reserve(BLOCK_SYMBOLS);
    parse(p, m);
    size_t length = 2 + flushBits(sink, out + 2);
    if (sink.full) return 0;
    putBig32(out + length, libdeflate_adler32(1, in, size));
    return length + 4;
}

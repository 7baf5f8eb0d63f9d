// Deflate blocks from literals and matches: what the row compressor's files share.
#pragma once

#include <cstddef>
#include <cstdint>

// A literal byte (distance 0, the byte in `length`) or a match of `length`
// bytes (3 to 258) that many bytes back.
struct DeflateSymbol {
    uint16_t length;
    uint16_t distance;
};

// Bits written lowest first into out..end; `full` once a write did not fit.
struct BitSink {
    uint8_t* out;
    uint8_t* end;
    uint64_t bits = 0;
    int count = 0;
    bool full = false;
};

// One block of `symbols`, which spell `raw` (`rawSize` bytes): Huffman-coded
// with its own codes, or stored when that is smaller.
void writeDeflateBlock(BitSink& sink, const DeflateSymbol* symbols, size_t count, const uint8_t* raw, size_t rawSize,
                       bool last);

// The bits still held, padded to a whole byte; the bytes written in all.
size_t flushBits(BitSink& sink, uint8_t* start);

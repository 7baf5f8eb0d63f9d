// PNG's chunks are simple enough to write here, which leaves the choice of
// compressor free: flat pictures (long runs, repeated rows) go to one that
// looks for the matches such rows have, busy ones to libdeflate.
#include "pngencoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "rowdeflate.h"

static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

static void putBig32(uint8_t* at, uint32_t value) {
    at[0] = (uint8_t)(value >> 24);
    at[1] = (uint8_t)(value >> 16);
    at[2] = (uint8_t)(value >> 8);
    at[3] = (uint8_t)value;
}

// A chunk whose data already stands at `at` + 8: its length, type and CRC.
static size_t closeChunk(uint8_t* at, const char* type, size_t length) {
    putBig32(at, (uint32_t)length);
    std::memcpy(at + 4, type, 4);
    putBig32(at + 8 + length, libdeflate_crc32(0, at + 4, length + 4));
    return length + 12;
}

static size_t rowBytesOf(const PngImage& image) {
    int channels = image.colourType == PNG_COLOURS_RGB ? 3 : 1;
    return ((size_t)image.width * (size_t)(image.bitDepth * channels) + 7) / 8;
}

static size_t headerChunks(const PngImage& image, uint8_t* at) {
    std::memcpy(at, kSignature, 8);
    uint8_t* ihdr = at + 8 + 8;
    putBig32(ihdr, image.width);
    putBig32(ihdr + 4, image.height);
    ihdr[8] = (uint8_t)image.bitDepth;
    ihdr[9] = (uint8_t)image.colourType;
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, not interlaced
    size_t size = 8 + closeChunk(at + 8, "IHDR", 13);
    if (image.shapeX && image.shapeY) {
        putBig32(at + size + 8, image.shapeX);
        putBig32(at + size + 12, image.shapeY);
        at[size + 16] = 0;  // the unit is unknown: only the ratio counts
        size += closeChunk(at + size, "pHYs", 9);
    }
    if (image.colourType != PNG_COLOURS_PALETTE) return size;
    std::memcpy(at + size + 8, image.palette, (size_t)image.colours * 3);
    return size + closeChunk(at + size, "PLTE", (size_t)image.colours * 3);
}

// How many bytes of a row differ from the pixel's to their left.
static size_t changesIn(const uint8_t* row, size_t rowBytes, size_t step) {
    size_t changes = 0;
    for (size_t i = step; i < rowBytes; ++i) changes += row[i] != row[i - step];
    return changes;
}

// The rows, each after its filter byte (none), and whether most bytes of
// every fourth row differ from the pixel to their left: a busy picture.
static bool unfilteredRows(const PngImage& image, std::vector<uint8_t>& rows) {
    size_t rowBytes = rowBytesOf(image), step = image.colourType == PNG_COLOURS_RGB ? 3 : 1;
    rows.resize(image.height * (rowBytes + 1));
    size_t changes = 0, looked = 0;
    uint8_t* out = rows.data();
    for (unsigned y = 0; y < image.height; ++y, out += rowBytes + 1) {
        const uint8_t* row = image.topRow + (ptrdiff_t)y * image.rowStride;
        out[0] = 0;
        std::memcpy(out + 1, row, rowBytes);
        if (y % 4) continue;
        changes += changesIn(row, rowBytes, step);
        looked += rowBytes;
    }
    return changes * 2 > looked;
}

// One compressor each, kept for the process: making one costs more than a
// small picture's compression.
static libdeflate_compressor* busyCompressor() {
    static libdeflate_compressor* compressor = libdeflate_alloc_compressor(6);
    return compressor;
}

static size_t compressBusy(const std::vector<uint8_t>& rows, uint8_t* out, size_t room) {
    return libdeflate_zlib_compress(busyCompressor(), rows.data(), rows.size(), out, room);
}

bool encodePng(const PngImage& image, std::vector<uint8_t>& file) {
    static std::vector<uint8_t> rows;
    bool busy = unfilteredRows(image, rows);
    size_t room = deflateRowsBound(rows.size());
    if (busyCompressor()) room = std::max(room, libdeflate_zlib_compress_bound(busyCompressor(), rows.size()));
    file.resize(8 + 25 + 21 + 12 + 768 + 12 + room + 12);
    size_t size = headerChunks(image, file.data());
    uint8_t* idat = file.data() + size;
    // Without libdeflate a busy picture takes the row compressor too.
    size_t packed = busy && busyCompressor()
                        ? compressBusy(rows, idat + 8, room)
                        : deflateRows(rows.data(), rows.size(), rowBytesOf(image) + 1, idat + 8, room);
    if (!packed) return false;
    size += closeChunk(idat, "IDAT", packed);
    size += closeChunk(file.data() + size, "IEND", 0);
    file.resize(size);
    return true;
}

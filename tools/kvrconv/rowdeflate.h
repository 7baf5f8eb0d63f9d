// A zlib stream made for picture rows: long runs, repeated rows and few
// distinct bytes, the matches a general compressor finds only by long searches.
#pragma once

#include <cstddef>
#include <cstdint>

// The most `deflateRows` can write for `size` bytes.
size_t deflateRowsBound(size_t size);

// `size` bytes of rows `rowBytes` apart (each with its filter byte), as a
// zlib stream in `out`; its length, or 0 when it did not fit in `room`.
size_t deflateRows(const uint8_t* in, size_t size, size_t rowBytes, uint8_t* out, size_t room);

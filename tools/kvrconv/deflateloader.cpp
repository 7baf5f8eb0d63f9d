// libdeflate, loaded when the first PNG needs it: a run that writes BMP files
// or prints its help never maps it, and starts that much sooner. The PNG
// writer calls the library's own names, defined here. Where the library cannot
// be loaded the checksums come from zlib (the same values) and no compressor
// is made, so every picture takes kvrconv's own row compressor.
#include <dlfcn.h>
#include <libdeflate.h>
#include <zlib.h>

namespace {

struct Deflate {
    decltype(&libdeflate_alloc_compressor) allocCompressor = nullptr;
    decltype(&libdeflate_zlib_compress) zlibCompress = nullptr;
    decltype(&libdeflate_zlib_compress_bound) zlibCompressBound = nullptr;
    decltype(&libdeflate_adler32) adler32 = nullptr;
    decltype(&libdeflate_crc32) crc32 = nullptr;
};

template <class Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// All of the calls or none: a library without one of them is not used.
Deflate load() {
    Deflate d;
    void* library = dlopen(KVRCONV_LIBDEFLATE, RTLD_NOW | RTLD_LOCAL);
    if (!library) return d;
    const bool all = find(library, "libdeflate_alloc_compressor", d.allocCompressor) &&
                     find(library, "libdeflate_zlib_compress", d.zlibCompress) &&
                     find(library, "libdeflate_zlib_compress_bound", d.zlibCompressBound) &&
                     find(library, "libdeflate_adler32", d.adler32) && find(library, "libdeflate_crc32", d.crc32);
    return all ? d : Deflate{};
}

const Deflate& deflateLibrary() {
    static const Deflate d = load();
    return d;
}

}  // namespace

extern "C" {

libdeflate_compressor* libdeflate_alloc_compressor(int level) {
    const Deflate& d = deflateLibrary();
    return d.allocCompressor ? d.allocCompressor(level) : nullptr;
}

// Only a compressor the library made reaches these two.
size_t libdeflate_zlib_compress(libdeflate_compressor* compressor, const void* in, size_t inSize, void* out,
                                size_t outRoom) {
    return deflateLibrary().zlibCompress(compressor, in, inSize, out, outRoom);
}

size_t libdeflate_zlib_compress_bound(libdeflate_compressor* compressor, size_t inSize) {
    return deflateLibrary().zlibCompressBound(compressor, inSize);
}

uint32_t libdeflate_adler32(uint32_t adler, const void* buffer, size_t length) {
    const Deflate& d = deflateLibrary();
    return d.adler32 ? d.adler32(adler, buffer, length)
                     : (uint32_t)adler32_z(adler, static_cast<const Bytef*>(buffer), length);
}

uint32_t libdeflate_crc32(uint32_t crc, const void* buffer, size_t length) {
    const Deflate& d = deflateLibrary();
    return d.crc32 ? d.crc32(crc, buffer, length) : (uint32_t)crc32_z(crc, static_cast<const Bytef*>(buffer), length);
}

}  // extern "C"

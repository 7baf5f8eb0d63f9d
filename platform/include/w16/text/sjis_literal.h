// SJ(): a UTF-8 string literal turned into CP932 bytes at compile time, over
// the Unicode -> CP932 pairs generated from the build machine's iconv.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "w16/text/cp932_encode.h"

namespace w16sj {

template <size_t N>
struct Utf8Literal {
    char text[N] = {};
    consteval Utf8Literal(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    consteval Utf8Literal(const char8_t (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = (char)s[i];
    }
};

// Never defined and never called at run time: the build stops at the call,
// and the name says why.
void SJ_literal_holds_a_character_that_CP932_lacks();
void SJ_literal_is_not_valid_UTF8();

constexpr uint32_t continuation(const char* s, size_t end, size_t i) {
    if (i >= end || ((uint8_t)s[i] & 0xC0) != 0x80) SJ_literal_is_not_valid_UTF8();
    return (uint8_t)s[i] & 0x3F;
}

// Decodes the code point at s[i] and advances i past it. The helpers are
// constexpr, called only from the consteval converters below: an immediate
// call that advances the caller's index is not a constant expression to
// every compiler.
constexpr uint32_t decodeUtf8(const char* s, size_t end, size_t& i) {
    uint32_t b = (uint8_t)s[i++];
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : 0;
    if (extra == 0 || b > 0xF4) SJ_literal_is_not_valid_UTF8();
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) cp = cp << 6 | continuation(s, end, i++);
    return cp;
}

// The CP932 code of a code point from the generated pairs (ASCII as itself),
// 0 when there is none. Also the run-time converter's table lookup.
constexpr uint16_t tableCode(uint32_t cp) {
    if (cp < 0x80) return (uint16_t)cp;
    int lo = 0, hi = w16cp932::kEncodeCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        uint32_t key = w16cp932::kEncode[mid] >> 16;
        if (key == cp) return (uint16_t)(w16cp932::kEncode[mid] & 0xFFFF);
        if (key < cp)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

constexpr uint16_t encodeCodePoint(uint32_t cp) {
    uint16_t code = tableCode(cp);
    if (code == 0 && cp != 0) SJ_literal_holds_a_character_that_CP932_lacks();
    return code;
}

// Bytes of the CP932 text, the terminating zero included.
template <size_t N>
consteval size_t cp932Size(const Utf8Literal<N>& literal) {
    size_t size = 1;
    for (size_t i = 0; i + 1 < N;) size += encodeCodePoint(decodeUtf8(literal.text, N - 1, i)) > 0xFF ? 2 : 1;
    return size;
}

template <Utf8Literal L>
consteval std::array<char, cp932Size(L)> toCp932() {
    std::array<char, cp932Size(L)> out = {};
    size_t o = 0;
    for (size_t i = 0; i + 1 < sizeof L.text;) {
        uint16_t code = encodeCodePoint(decodeUtf8(L.text, sizeof L.text - 1, i));
        if (code > 0xFF) out[o++] = (char)(code >> 8);
        out[o++] = (char)(code & 0xFF);
    }
    return out;
}

template <Utf8Literal L>
struct Cp932Literal {
    static constexpr std::array<char, cp932Size(L)> bytes = toCp932<L>();
};

}  // namespace w16sj

#define SJ(literal) (::w16sj::Cp932Literal<::w16sj::Utf8Literal(literal)>::bytes.data())

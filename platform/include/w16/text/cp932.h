// Code page 932 (Shift-JIS with the Windows extensions): the lead-byte test and
// conversion to and from Unicode and UTF-8, for the edges of the platform
// (host file names, titles, clipboard text, glyph lookup).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// The structure of the code: lead bytes 0x81-0x9F and 0xE0-0xFC, trail bytes
// 0x40-0x7E and 0x80-0xFC. Single bytes 0xA1-0xDF are half-width katakana.
constexpr bool cp932IsLeadByte(uint8_t b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool cp932IsTrailByte(uint8_t b) {
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The one character step of the platform: the bytes of the character at
// s[i] within `length` bytes, 2 for a lead byte with a trail byte after it
// (a trail byte may have a lead byte's value), else 1.
constexpr size_t cp932CharBytes(const char* s, size_t length, size_t i) {
    return i + 1 < length && cp932IsLeadByte((uint8_t)s[i]) && cp932IsTrailByte((uint8_t)s[i + 1]) ? 2 : 1;
}

// The user-defined area (lead bytes 0xF0-0xF9, 1,880 codes): code points that
// CP932 lacks are given codes here, first come first served, for as long as
// the process runs, so such text survives a round trip through CP932.
constexpr uint16_t kCp932UserFirst = 0xF040;
constexpr uint16_t kCp932UserLast = 0xF9FC;
constexpr bool cp932IsUserDefined(uint16_t code) {
    return code >= kCp932UserFirst && code <= kCp932UserLast && cp932IsTrailByte((uint8_t)code);
}

// One character: `code` is a single byte (< 0x100) or lead << 8 | trail.
// cp932ToUnicode gives 0 for a code that names no character; a user-defined
// code gives the code point registered for it, else the private-use code
// point U+E000.. the code page assigns. unicodeToCp932 gives 0 for a code
// point CP932 lacks (U+0000 itself is code 0 either way).
uint32_t cp932ToUnicode(uint16_t code);
uint16_t unicodeToCp932(uint32_t codePoint);

// Decodes the character at s[0..length) into its code and byte count (1 or 2).
// A lead byte without a valid trail byte is a 1-byte character of its own.
uint16_t cp932CodeAt(const char* s, size_t length, size_t* bytes);

// Conversion flags.
//   CP932_RESERVE: code points CP932 lacks get a code in the user-defined area
//     (instead of '?').
//   CP932_ESCAPE: bytes that are not valid UTF-8 get user-defined codes too,
//     and those codes turn back into the same bytes.
//   CP932_STRICT: what cannot be converted fails the conversion instead of
//     becoming '?' (to CP932) or U+FFFD (to UTF-8).
//   CP932_NAME: a literal '\\' and the private-use code points U+E000..
//     are reserved as well, so a host name never yields a separator.
//   CP932_HOSTNAME: all of them: every host name maps to a CP932 name and
//     back to the same bytes.
#define CP932_RESERVE 0x01
#define CP932_ESCAPE 0x02
#define CP932_STRICT 0x04
#define CP932_NAME 0x08
#define CP932_HOSTNAME 0x0F

// false (with `out` cleared) only under CP932_STRICT, the default of these
// forms; the forms that return the string replace instead and never fail.
// CP932 -> UTF-8 -> CP932 gives the same characters, but a character the code
// page holds twice (the NEC and IBM rows) comes back as the code Windows
// writes for it.
bool utf8ToCp932(std::string_view utf8, std::string& out, int flags = CP932_STRICT);
bool cp932ToUtf8(std::string_view cp932, std::string& out, int flags = CP932_STRICT);
std::string utf8ToCp932(std::string_view utf8);
std::string cp932ToUtf8(std::string_view cp932);

// UTF-8 helpers shared by the converters and the hosts.
void utf8Append(std::string& out, uint32_t codePoint);
// Decodes one code point at s[0..length); 0xFFFFFFFF for a malformed sequence
// (then *bytes is 1).
uint32_t utf8DecodeAt(const char* s, size_t length, size_t* bytes);

#pragma GCC visibility pop

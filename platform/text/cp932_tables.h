// The text layer's generated CP932 -> Unicode tables (cp932_decode.cpp, made
// by tools/gencp932) and the user-defined area shared by its files.
#pragma once

#include <cstdint>

constexpr int kCp932LeadCount = 60;    // 0x81-0x9F and 0xE0-0xFC
constexpr int kCp932TrailSpan = 189;   // 0x40-0xFC, 0x7F included as a hole
constexpr int kCp932UserCount = 1880;  // lead bytes 0xF0-0xF9, 188 trail bytes each

extern const uint16_t w16Cp932SingleBytes[256];
extern const uint16_t w16Cp932DoubleBytes[kCp932LeadCount * kCp932TrailSpan];

// User-defined area: which code point a code was given (0 when none) and
// giving one a code (0 when the area is full).
uint32_t cp932UserCodePoint(uint16_t code);
uint16_t cp932UserCode(uint32_t codePoint);         // the code given, or 0
uint16_t cp932ReserveUserCode(uint32_t codePoint);  // gives one if needed
// For U+E000.. whose own code nobody was given: that code (the code page's
// own mapping), else 0.
uint16_t cp932UnclaimedOwnCode(uint32_t codePoint);

// Host bytes that are not valid UTF-8 travel as these code points (never
// valid in UTF-8 themselves), one per byte.
constexpr uint32_t kEscapedByteBase = 0xDC00;
constexpr bool isEscapedByte(uint32_t cp) {
    return cp >= kEscapedByteBase + 0x80 && cp <= kEscapedByteBase + 0xFF;
}

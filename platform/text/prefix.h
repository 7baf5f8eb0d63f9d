// '&' mnemonic prefixes in CP932 text: the one parser behind menus, controls,
// the dialog manager and DrawText. "&x" marks x (a double-byte character
// whole), "&&" shows one '&', and a '&' with nothing after it shows as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One shown character of prefixed text: bytes [at, at + bytes) of the text,
// and whether a '&' marked it.
struct Cp932PrefixedChar {
    size_t at = 0, bytes = 1;
    bool marked = false;
};
// The shown character that starts at text[i] (i < text.size()); returns the
// index after it.
size_t cp932PrefixedCharAt(std::string_view text, size_t i, Cp932PrefixedChar* c);

struct Cp932Prefixed {
    std::string shown;
    std::vector<size_t> marks;  // byte offsets in `shown` of the marked characters
};
Cp932Prefixed cp932StripPrefixes(std::string_view text);

// The mark a mnemonic stands on, and the one a menu or control underlines:
// the first marked single-byte character (a key types only those), else the
// first mark; -1 when nothing is marked.
int cp932MnemonicMark(const Cp932Prefixed& text);
// The key of that mark, ASCII letters upper-cased; 0 for none or for a
// double-byte character.
uint8_t cp932Mnemonic(std::string_view text);

// The '&' prefix parser over the code page's character steps.
#include "text/prefix.h"

#include "w16/text/cp932.h"

// Reads prefixed text one shown character at a time and finds the key a caption answers to.
// cp932StripPrefixes collects the shown bytes and the mark offsets, and the mnemonic functions
// work on that result. Stepping by whole characters keeps a trail byte from being read as a
// prefix.
size_t cp932PrefixedCharAt(std::string_view text, size_t i, Cp932PrefixedChar* c) {
    bool prefix = text[i] == '&' && i + 1 < text.size();
    size_t at = prefix ? i + 1 : i;
    c->at = at;
    c->bytes = cp932CharBytes(text.data(), text.size(), at);
    c->marked = prefix && text[at] != '&';
    return at + c->bytes;
}

Cp932Prefixed cp932StripPrefixes(std::string_view text) {
    Cp932Prefixed out;
    out.shown.reserve(text.size());
    Cp932PrefixedChar c;
    for (size_t i = 0; i < text.size();) {
        i = cp932PrefixedCharAt(text, i, &c);
        // Taken before the append, so the mark is an offset in the shown text: "A&B" gives "AB"
        // with mark 1.
        if (c.marked) out.marks.push_back(out.shown.size());
        out.shown.append(text.data() + c.at, c.bytes);
    }
    return out;
}

int cp932MnemonicMark(const Cp932Prefixed& text) {
    for (size_t mark : text.marks)
        if (cp932CharBytes(text.shown.data(), text.shown.size(), mark) == 1) return (int)mark;
    return text.marks.empty() ? -1 : (int)text.marks[0];
}

uint8_t cp932Mnemonic(std::string_view text) {
    Cp932Prefixed stripped = cp932StripPrefixes(text);
    int mark = cp932MnemonicMark(stripped);
    if (mark < 0 || cp932CharBytes(stripped.shown.data(), stripped.shown.size(), (size_t)mark) != 1) return 0;
    uint8_t key = (uint8_t)stripped.shown[(size_t)mark];
    return key >= 'a' && key <= 'z' ? (uint8_t)(key - 'a' + 'A') : key;
}

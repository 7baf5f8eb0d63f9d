// Code page 932 text helpers of the controls: character steps, comparison
// and word wrapping.
#include <cstring>

#include "user/controls/controls.h"
#include "w16/text/cp932.h"

// `pos` must be a character boundary: from the middle of a pair the trail byte would be read as
// the start of a character.
size_t textNextChar(const std::string& s, size_t pos) {
    if (pos >= s.size()) return s.size();
    return pos + cp932CharBytes(s.data(), s.size(), pos);
}

// Walks from the start: a byte alone cannot tell whether it is a trail byte.
size_t textPrevChar(const std::string& s, size_t pos) {
    // `prev` trails `i` by one character. For a single byte followed by a pair, `pos` 3 gives 1;
    // `pos` 0 gives 0.
    size_t i = 0, prev = 0;
    while (i < pos && i < s.size()) {
        prev = i;
        i += cp932CharBytes(s.data(), s.size(), i);
    }
    return prev;
}

// With a single byte followed by a pair, a limit of 2 gives 1, since the pair would end at 3; a
// limit past the end gives `length`.
size_t textBoundaryBelow(const char* s, size_t length, size_t limit) {
    size_t i = 0;
    while (i < length) {
        size_t next = i + cp932CharBytes(s, length, i);
        if (next > limit) break;
        i = next;
    }
    return i;
}

static unsigned foldByte(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

int textCompareNoCase(const char* a, const char* b) {
    size_t la = strlen(a), lb = strlen(b), i = 0, j = 0;
    while (i < la && j < lb) {
        size_t na = cp932CharBytes(a, la, i), nb = cp932CharBytes(b, lb, j);
        unsigned ca = na == 2 ? ((unsigned char)a[i] << 8 | (unsigned char)a[i + 1]) : foldByte((unsigned char)a[i]);
        unsigned cb = nb == 2 ? ((unsigned char)b[j] << 8 | (unsigned char)b[j + 1]) : foldByte((unsigned char)b[j]);
        // A double-byte code sorts by its lead byte against a single byte.
        unsigned ka = na == 2 ? ca >> 8 : ca, kb = nb == 2 ? cb >> 8 : cb;
        // So 0x82A0 comes after 'z' (folded to 0x5A) but before the single byte 0xB1; two pairs
        // with the same lead byte are settled by the full code below.
        if (ka != kb) return ka < kb ? -1 : 1;
        if (ca != cb) return ca < cb ? -1 : 1;
        i += na;
        j += nb;
    }
    if (i < la) return 1;
    if (j < lb) return -1;
    return 0;
}

// An empty prefix matches any text.
bool textStartsWithNoCase(const char* text, const char* prefix) {
    size_t lp = strlen(prefix), lt = strlen(text);
    if (lp > lt) return false;
    size_t cut = textBoundaryBelow(text, lt, lp);
    if (cut != lp) return false;  // the prefix would end inside a character
    std::string head(text, lp);
    return textCompareNoCase(head.c_str(), prefix) == 0;
}

// Trail bytes can have the values of letters: in 0x83 0x41 the second byte equals 'A' and must
// stay, or the pair would become another character.
static void mapLetters(std::string& s, char from, char to) {
    for (size_t i = 0; i < s.size(); i += cp932CharBytes(s.data(), s.size(), i)) {
        if (cp932CharBytes(s.data(), s.size(), i) == 1 && s[i] >= from && s[i] <= from + 25)
            s[i] = (char)(s[i] - from + to);
    }
}

void textLower(std::string& s) {
    mapLetters(s, 'A', 'a');
}

void textUpper(std::string& s) {
    mapLetters(s, 'a', 'A');
}

// ---- Wrapping -----------------------------------------------------------------------

enum UnitKind { UNIT_WORD, UNIT_WIDE, UNIT_BLANK, UNIT_BREAK };

struct Unit {
    UnitKind kind;
    size_t start, end;
};

// CR LF counts as one break, a lone CR or LF as one too. A unit is at least one byte long, so
// textWrap keeps moving forward.
static Unit nextUnit(const std::string& s, size_t i) {
    if (s[i] == '\r' || s[i] == '\n') {
        size_t end = i + 1;
        if (s[i] == '\r' && end < s.size() && s[end] == '\n') end++;
        return {UNIT_BREAK, i, end};
    }
    if (cp932CharBytes(s.data(), s.size(), i) == 2) return {UNIT_WIDE, i, i + 2};
    bool blank = s[i] == ' ' || s[i] == '\t';
    size_t end = i;
    while (end < s.size() && cp932CharBytes(s.data(), s.size(), end) == 1 && s[end] != '\r' && s[end] != '\n' &&
           (s[end] == ' ' || s[end] == '\t') == blank)
        end++;
    return {blank ? UNIT_BLANK : UNIT_WORD, i, end};
}

// Cuts a word too wide for any line into lines of whole characters.
static size_t fitChars(HDC dc, const std::string& s, size_t start, size_t end, int width) {
    size_t i = start;
    while (i < end) {
        size_t next = i + cp932CharBytes(s.data(), s.size(), i);
        // The first character is taken however wide it is, so the cut lies beyond `start` and the
        // loop in add() advances.
        if (i > start && textWidth(dc, s.data() + start, next - start) > width) break;
        i = next;
    }
    return i;
}

// The line being built is [lineStart, lineEnd); while `empty` is true it holds no word yet. Blanks
// after a word do not move lineEnd, so they vanish when the line ends there.
struct Wrapper {
    HDC dc;
    const std::string& s;
    int width;
    std::vector<TextLine> lines;
    size_t lineStart = 0, lineEnd = 0;
    bool empty = true;

    void finish(size_t next) {
        lines.push_back({lineStart, empty ? lineStart : lineEnd});
        lineStart = lineEnd = next;
        empty = true;
    }
    void add(const Unit& u) {
        if (u.kind == UNIT_BREAK) return finish(u.end);
        if (u.kind == UNIT_BLANK) {
            if (empty) lineStart = lineEnd = u.end;  // blanks at a line start are dropped
            return;
        }
        // Measured from the line start, so blanks between words count. At 8 pixels a character and
        // width 50, "hello world" is 88 wide: the line closes as [0, 5) and the next starts at 6.
        int w = textWidth(dc, s.data() + lineStart, u.end - lineStart);
        if (!empty && w > width) finish(u.start);
        size_t start = u.start;
        // A word of ten such characters is cut after six (48 pixels); the remaining four, 32 wide,
        // stay open for more text.
        while (textWidth(dc, s.data() + lineStart, u.end - lineStart) > width) {
            size_t cut = fitChars(dc, s, start, u.end, width);
            if (cut >= u.end) break;
            lineEnd = cut;
            empty = false;
            finish(cut);
            start = cut;
        }
        lineEnd = u.end;
        empty = false;
    }
};

std::vector<TextLine> textWrap(HDC dc, const std::string& text, int width) {
    Wrapper wrap{dc, text, width < 1 ? 1 : width, {}};
    for (size_t i = 0; i < text.size();) {
        Unit u = nextUnit(text, i);
        wrap.add(u);
        i = u.end;
    }
    // Empty text still gives one empty line, while a break at the very end adds none.
    if (!wrap.empty || wrap.lines.empty() || wrap.lineStart < text.size()) wrap.finish(text.size());
    return wrap.lines;
}

// DrawText: lines, word breaks, alignment in a rectangle, '&' mnemonics and
// DT_CALCRECT, on CP932 strings in the System font.
#include <cstring>
#include <string>

#include "gdi/gdi_private.h"
#include "text/prefix.h"
#include "w16/text/cp932.h"

namespace {

// The text as shown: '&' prefixes taken out (unless DT_NOPREFIX), tabs
// expanded to 8-character stops when asked.
struct Shown {
    std::string text;
    // The offsets refer to the shown text, not to the caller's string, so they compare directly
    // with the start of a Line.
    std::vector<int> marks;  // byte offsets of marked characters
};

void expandTab(std::string& text) {
    // At least one space is added, even on a stop: 3 bytes grow to 8, and 8 bytes grow to 16.
    do text += ' ';
    while (text.size() % 8 != 0);
}

size_t nextChar(std::string_view text, size_t i, UINT format, Cp932PrefixedChar* c) {
    // The result is where the next read starts, while c->at is where the character's own bytes
    // lie; prepare needs both, since a prefix may stand between them.
    if (!(format & DT_NOPREFIX)) return cp932PrefixedCharAt(text, i, c);
    *c = Cp932PrefixedChar{i, cp932CharBytes(text.data(), text.size(), i), false};
    return i + c->bytes;
}

Shown prepare(const char* text, int length, UINT format) {
    Shown shown;
    std::string_view source(text, (size_t)length);
    Cp932PrefixedChar c;
    for (size_t i = 0; i < source.size();) {
        i = nextChar(source, i, format, &c);
        // Recorded before the character is appended, so the current size is the offset it is about
        // to get.
        if (c.marked) shown.marks.push_back((int)shown.text.size());
        if ((format & DT_EXPANDTABS) && text[c.at] == '\t')
            expandTab(shown.text);
        else
            shown.text.append(text + c.at, c.bytes);
    }
    return shown;
}

// A byte range in Shown::text. Line breaks and trimmed spaces lie outside it, except that a
// DT_SINGLELINE range covers the whole text.
struct Line {
    int start = 0, length = 0;
};

bool isBreak(char c) {
    return c == '\r' || c == '\n';
}

// A paragraph wrapped to `width` pixels: lines end after spaces or beside a
// double-byte character; a word longer than a line stays whole.
void wrap(const std::string& s, int start, int end, int width, std::vector<Line>& lines) {
    while (start < end) {
        int pos = start, lastBreak = -1;
        while (pos < end) {
            int bytes = (int)cp932CharBytes(s.data(), (size_t)end, (size_t)pos);
            // Each byte is 8 pixels wide. The test on pos lets the first character through however
            // narrow the width is, so every pass consumes something and the loop ends.
            if ((pos + bytes - start) * 8 > width && pos > start) break;
            // A double-byte character allows a break before it, here, and after it, below.
            if (bytes == 2 && pos > start) lastBreak = pos;
            pos += bytes;
            if (bytes == 2 || s[(size_t)pos - 1] == ' ') lastBreak = pos;
        }
        int lineEnd = pos;
        // With "ab cdef" and a width of 40, five bytes fit and pos stops at 5. The last break is
        // 3, so the line ends there, is trimmed to "ab", and the next one starts at "cdef".
        if (pos < end && lastBreak > start) {
            lineEnd = lastBreak;
        } else if (pos < end) {
            // No break was found, so the word runs on past the width up to the next space or
            // double-byte character.
            while (lineEnd < end && s[(size_t)lineEnd] != ' ' && !cp932IsLeadByte((uint8_t)s[(size_t)lineEnd]))
                lineEnd++;
        }
        // Trailing spaces are left out of the length, so they do not shift centred or
        // right-aligned lines.
        int shownEnd = lineEnd;
        while (shownEnd > start && s[(size_t)shownEnd - 1] == ' ') shownEnd--;
        lines.push_back(Line{start, shownEnd - start});
        start = lineEnd;
        while (start < end && s[(size_t)start] == ' ') start++;
    }
}

std::vector<Line> layout(const std::string& s, UINT format, int width) {
    std::vector<Line> lines;
    int n = (int)s.size();
    if (format & DT_SINGLELINE) {
        lines.push_back(Line{0, n});
        return lines;
    }
    int start = 0;
    // Running to n inclusive closes the last paragraph. Empty text therefore gives one empty line,
    // and a final line break gives an empty line after it.
    for (int i = 0; i <= n; i++) {
        if (i < n && !isBreak(s[(size_t)i])) continue;
        size_t before = lines.size();
        if (format & DT_WORDBREAK) wrap(s, start, i, width, lines);
        // wrap adds nothing for an empty paragraph, so this keeps blank lines; it also serves text
        // without DT_WORDBREAK.
        if (lines.size() == before) lines.push_back(Line{start, i - start});
        // CR LF is one break: in "a\r\nb" the second line starts at 3, with no blank line between.
        if (i + 1 < n && s[(size_t)i] == '\r' && s[(size_t)i + 1] == '\n') i++;
        start = i + 1;
    }
    return lines;
}

// Marked characters are underlined on the font's bottom row.
void underlineMarks(DcObject* dc, const Target& t, const Shown& shown, const Line& line, int x, int y) {
    Fill ink;
    solidFill(dc, dc->state.textColor, R2_COPYPEN, &ink);
    for (int m : shown.marks) {
        // Marks cover the whole text, so those on other lines are skipped.
        if (m < line.start || m >= line.start + line.length) continue;
        int bytes = (int)cp932CharBytes(shown.text.data() + line.start, (size_t)line.length, (size_t)(m - line.start));
        int cx = x + 8 * (m - line.start);
        fillSpan(t, y + kFontHeight - 1, cx, cx + 8 * bytes, ink);
    }
}

int lineX(UINT format, const RECT& r, int width) {
    // DT_CENTER wins if both flags are set. A 40-pixel line in a rectangle from 0 to 100 starts at
    // 30.
    if (format & DT_CENTER) return r.left + (r.right - r.left - width) / 2;
    if (format & DT_RIGHT) return r.right - width;
    return r.left;
}

int firstY(UINT format, const RECT& r, int height) {
    // Vertical alignment applies only to DT_SINGLELINE; other text starts at the top.
    if (!(format & DT_SINGLELINE)) return r.top;
    if (format & DT_VCENTER) return r.top + (r.bottom - r.top - height) / 2;
    if (format & DT_BOTTOM) return r.bottom - height;
    return r.top;
}

// DT_CALCRECT: the rectangle grows or shrinks to the widest line and the
// lines' height, and nothing is drawn.
void measureLines(const std::vector<Line>& lines, RECT* rect, int height) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, textWidth(nullptr, line.length));
    rect->right = (INT)(rect->left + widest);
    rect->bottom = (INT)(rect->top + height);
}

void drawLines(DcObject* dc, const Target& drawTo, const Shown& shown, const std::vector<Line>& lines, const RECT& rect,
               UINT format, int height) {
    int y = firstY(format, rect, height);
    for (const Line& line : lines) {
        const char* s = shown.text.data() + line.start;
        int x = lineX(format, rect, textWidth(s, line.length));
        drawTextRun(dc, drawTo, x, y, s, line.length, nullptr);
        underlineMarks(dc, drawTo, shown, line, x, y);
        y += kFontHeight;
    }
}

}  // namespace

INT DrawText(HDC handle, LPCSTR text, INT count, RECT* rect, UINT format) {
    DcObject* dc = dcOf(handle);
    // A null text is accepted only with a count of 0, where prepare reads nothing from it.
    if (!dc || !rect || (!text && count != 0)) return 0;
    int length = count < 0 ? (int)std::strlen(text) : count;
    Shown shown = prepare(text, length, format);
    std::vector<Line> lines = layout(shown.text, format, rect->right - rect->left);
    int height = (int)lines.size() * kFontHeight;
    // Measuring ends before a target is requested. The wrapping above has already used the
    // rectangle's old width, which measureLines now overwrites.
    if (format & DT_CALCRECT) {
        measureLines(lines, rect, height);
        return (INT)height;
    }
    Target t;
    if (!targetOf(dc, &t)) return (INT)height;
    // Holds the rectangles of the clipped target, so it must live until drawLines returns.
    std::vector<RECT> storage;
    Target drawTo = (format & DT_NOCLIP) ? t : clippedTarget(t, *rect, storage);
    drawLines(dc, drawTo, shown, lines, *rect, format, height);
    return (INT)height;
}

// Code page 932 <-> Unicode and UTF-8, over the generated tables and the
// user-defined area registry.
#include "w16/text/cp932.h"

#include "text/cp932_tables.h"
#include "w16/text/sjis_literal.h"

// Converts strings between CP932 and UTF-8 one character at a time, with a Unicode code point as
// the step between the two. Toward CP932, utf8DecodeAt reads a code point and encodeOne picks its
// code; toward UTF-8, cp932CodeAt reads a code and appendCodePoint writes its text. The flags
// decide whether a character without a counterpart is replaced, given a user-defined code, or
// fails the whole call. Those codes live in the shared registry, so text encoded with them can be
// decoded later in the same process.
static const uint32_t kInvalid = 0xFFFFFFFFu;
static const uint32_t kReplacement = 0xFFFD;

static uint16_t decodeTable(uint16_t code) {
    if (code < 0x100) return w16Cp932SingleBytes[code];
    int lead = code >> 8, trail = code & 0xFF;
    if (!cp932IsLeadByte((uint8_t)lead) || !cp932IsTrailByte((uint8_t)trail)) return 0;
    // The two lead byte ranges are packed into consecutive rows: 0x81 is row 0, 0x9F row 30, 0xE0
    // row 31 and 0xFC row 59.
    int leadIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    // Code 0x8240 is row 1, trail offset 0, hence entry 189.
    return w16Cp932DoubleBytes[leadIndex * kCp932TrailSpan + (trail - 0x40)];
}

static uint16_t encodeTable(uint32_t cp) {
    return w16sj::tableCode(cp);
}

static bool isPrivateUserArea(uint32_t cp) {
    return cp >= 0xE000 && cp < 0xE000u + kCp932UserCount;
}

uint32_t cp932ToUnicode(uint16_t code) {
    // The registry comes before the table, so a code that was handed to another character decodes
    // to that character and not to the code page's own mapping.
    if (cp932IsUserDefined(code))
        if (uint32_t cp = cp932UserCodePoint(code)) return cp;
    return decodeTable(code);
}

uint16_t unicodeToCp932(uint32_t cp) {
    if (uint16_t code = encodeTable(cp)) return code;
    if (uint16_t code = cp932UserCode(cp)) return code;
    // The own code is the last resort and is refused once somebody else holds it; otherwise the
    // text would decode to the holder's character.
    return cp932UnclaimedOwnCode(cp);
}

uint16_t cp932CodeAt(const char* s, size_t length, size_t* bytes) {
    *bytes = cp932CharBytes(s, length, 0);
    // The casts to uint8_t stop a signed char from sign-extending into the other byte: 0x82 0xA0
    // must give 0x82A0.
    if (*bytes == 2) return (uint16_t)((uint8_t)s[0] << 8 | (uint8_t)s[1]);
    return (uint8_t)s[0];
}

void utf8Append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += (char)cp;
    } else if (cp < 0x800) {
        out += (char)(0xC0 | cp >> 6);
        out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+3042 takes this branch and becomes E3 81 82.
        out += (char)(0xE0 | cp >> 12);
        out += (char)(0x80 | (cp >> 6 & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    } else {
        out += (char)(0xF0 | cp >> 18);
        out += (char)(0x80 | (cp >> 12 & 0x3F));
        out += (char)(0x80 | (cp >> 6 & 0x3F));
        out += (char)(0x80 | (cp & 0x3F));
    }
}

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
uint32_t utf8DecodeAt(const char* s, size_t length, size_t* bytes) {
    // Smallest code point that needs 0, 1, 2 or 3 extra bytes. C0 80 decodes to 0, which is below
    // 0x80, and is refused as overlong.
    static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    uint8_t b = (uint8_t)s[0];
    *bytes = 1;
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the input fails here, before s[k] is read. On every failure
    // *bytes stays 1, so the caller resumes at the next byte.
    if (extra == 0 || b > 0xF4 || (size_t)extra >= length) return kInvalid;
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (((uint8_t)s[k] & 0xC0) != 0x80) return kInvalid;
        cp = cp << 6 | ((uint8_t)s[k] & 0x3F);
    }
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    *bytes = (size_t)extra + 1;
    return cp;
}

// The code for one code point under the flags; 0 when there is none.
static uint16_t encodeOne(uint32_t cp, int flags) {
    bool names = (flags & CP932_NAME) != 0;
    // In names the whole user-defined area is the registry's, and a literal
    // backslash must not become a separator.
    if (names && (cp == '\\' || isPrivateUserArea(cp))) return cp932ReserveUserCode(cp);
    // An escaped host byte gets a code even without CP932_RESERVE.
    if (isEscapedByte(cp)) return cp932ReserveUserCode(cp);
    if (uint16_t code = names ? encodeTable(cp) : unicodeToCp932(cp)) return code;
    return flags & CP932_RESERVE ? cp932ReserveUserCode(cp) : 0;
}

static void appendCode(std::string& out, uint16_t code) {
    if (code > 0xFF) out += (char)(code >> 8);
    out += (char)(code & 0xFF);
}

static bool failed(std::string& out) {
    out.clear();
    return false;
}

bool utf8ToCp932(std::string_view utf8, std::string& out, int flags) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        size_t bytes;
        uint32_t cp = utf8DecodeAt(utf8.data() + i, utf8.size() - i, &bytes);
        // A byte that fails to decode is at least 0x80, since smaller ones are returned as ASCII,
        // so the sum stays within the range isEscapedByte accepts: 0xFF becomes U+DCFF.
        if (cp == kInvalid) cp = flags & CP932_ESCAPE ? kEscapedByteBase + (uint8_t)utf8[i] : kReplacement;
        i += bytes;
        // NUL bypasses encodeOne, whose 0 means that there is no code.
        uint16_t code = cp == 0 ? 0 : encodeOne(cp, flags);
        if (code == 0 && cp != 0) {
            if (flags & CP932_STRICT) return failed(out);  // e.g. the user-defined area is full
            code = '?';
        }
        appendCode(out, code);
    }
    return true;
}

// Appends the text of one code; false when the code names no character.
static bool appendCodePoint(std::string& out, uint16_t code, int flags) {
    // Handled apart for the same reason: a 0 from cp932ToUnicode means no character.
    if (code == 0) {
        out += '\0';
        return true;
    }
    uint32_t cp = cp932ToUnicode(code);
    if (cp == 0) return false;
    if (isEscapedByte(cp)) {
        if (!(flags & CP932_ESCAPE)) return false;
        out += (char)(cp - kEscapedByteBase);
        return true;
    }
    utf8Append(out, cp);
    return true;
}

bool cp932ToUtf8(std::string_view cp932, std::string& out, int flags) {
    out.clear();
    for (size_t i = 0; i < cp932.size();) {
        size_t bytes;
        uint16_t code = cp932CodeAt(cp932.data() + i, cp932.size() - i, &bytes);
        i += bytes;
        if (appendCodePoint(out, code, flags)) continue;
        if (flags & CP932_STRICT) return failed(out);
        utf8Append(out, kReplacement);
    }
    return true;
}

// With no flags set there is no failure to report: what cannot be encoded becomes '?'.
std::string utf8ToCp932(std::string_view utf8) {
    std::string out;
    utf8ToCp932(utf8, out, 0);
    return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
    std::string out;
    cp932ToUtf8(cp932, out, 0);
    return out;
}

// Any bytes as CP932 or UTF-8 text: conversions round-trip, host names map
// to CP932 names and back to the same bytes without ever yielding a
// separator, and the double-byte string routines never step outside the
// string, split a character or disagree about case.
//
// Input: the bytes up to the first zero are one text; a '|' in it splits
// off a second one for the comparisons.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzsession.h"
#include "w16/text/cp932.h"
#include "w16/windows.h"

static void walkForward(const char* s, size_t length) {
    const char* p = s;
    size_t steps = 0;
    while (*p) {
        const char* next = AnsiNext(p);
        fuzzCheck(next > p && next <= s + length && ++steps <= length, "AnsiNext stays inside the string");
        fuzzCheck(next == p + 1 || IsDBCSLeadByte((BYTE)*p), "AnsiNext steps two bytes only over a lead byte");
        p = next;
    }
    fuzzCheck(AnsiNext(p) == p, "AnsiNext stays on the terminating zero");
}

static void walkBack(const char* s, size_t length) {
    const char* p = s + length;
    size_t steps = 0;
    while (p > s) {
        const char* prev = AnsiPrev(s, p);
        fuzzCheck(prev < p && prev >= s && ++steps <= length, "AnsiPrev stays inside the string");
        p = prev;
    }
    fuzzCheck(AnsiPrev(s, s) == s, "AnsiPrev stays on the first byte");
}

static std::string upper(const std::string& text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    AnsiUpper(copy.data());
    return copy.data();
}

static std::string lower(const std::string& text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    AnsiLowerBuff(copy.data(), (UINT)text.size());
    return copy.data();
}

static int sign(int v) {
    return (v > 0) - (v < 0);
}

static void checkCase(const std::string& a, const std::string& b) {
    fuzzCheck(upper(a).size() == a.size() && lower(a).size() == a.size(), "case changes keep the length");
    fuzzCheck(lstrcmpi(a.c_str(), upper(a).c_str()) == 0 && lstrcmpi(lower(a).c_str(), a.c_str()) == 0,
              "a text equals its own upper and lower case");
    fuzzCheck(sign(lstrcmpi(a.c_str(), b.c_str())) == -sign(lstrcmpi(b.c_str(), a.c_str())),
              "lstrcmpi is antisymmetric");
    fuzzCheck(sign(lstrcmp(a.c_str(), b.c_str())) == -sign(lstrcmp(b.c_str(), a.c_str())), "lstrcmp is antisymmetric");
    fuzzCheck((lstrcmp(a.c_str(), b.c_str()) == 0) == (a == b), "lstrcmp is 0 exactly for equal texts");
}

static void checkFormat(const std::string& text) {
    if (text.size() > 1000) return;
    char out[1100];
    INT n = wsprintf(out, "[%s]", text.c_str());
    fuzzCheck(n == (INT)text.size() + 2 && std::strlen(out) == (size_t)n, "wsprintf copies %s whole");
}

// Characters the code page holds twice come back as the one code written
// for them, so the CP932 round trip is compared as text, not as bytes.
static void checkConversions(const std::string& text, const std::string& bytes) {
    std::string utf8, back, utf8Again;
    if (cp932ToUtf8(text, utf8)) {
        fuzzCheck(utf8ToCp932(utf8, back) && cp932ToUtf8(back, utf8Again) && utf8Again == utf8,
                  "CP932 text survives UTF-8");
    }
    std::string cp932, again;
    if (utf8ToCp932(bytes, cp932)) {
        fuzzCheck(cp932ToUtf8(cp932, again) && again == bytes, "UTF-8 text survives CP932");
    }
}

// A host name has to come back byte for byte, and its CP932 form must never
// hold a separator it did not have.
static void checkHostName(const std::string& name) {
    if (name.find_first_of("/\\") != std::string::npos) return;
    std::string dos, back;
    if (!utf8ToCp932(name, dos, CP932_HOSTNAME)) return;  // the user-defined area is full
    fuzzCheck(cp932ToUtf8(dos, back, CP932_HOSTNAME) && back == name, "a host name round-trips");
    for (const char* p = dos.c_str(); *p; p = AnsiNext(p)) {
        fuzzCheck(*p != '\\' && *p != '/', "a host name yields no separator");
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes((const char*)data, size);
    std::string text = bytes.substr(0, bytes.find('\0'));
    size_t bar = text.find('|');
    std::string first = text.substr(0, bar), second = bar == std::string::npos ? "" : text.substr(bar + 1);
    walkForward(text.c_str(), text.size());
    walkBack(text.c_str(), text.size());
    checkCase(first, second);
    checkFormat(text);
    checkConversions(text, bytes);
    checkHostName(text);
    return 0;
}

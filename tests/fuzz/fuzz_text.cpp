// Any bytes as CP932 or UTF-8 text: conversions round-trip, and the
// double-byte string routines never step outside the string.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "w16/text/cp932.h"
#include "w16/windows.h"

static void walkForward(const char* s, size_t length) {
    const char* p = s;
    size_t steps = 0;
    while (*p) {
        const char* next = AnsiNext(p);
        if (next <= p || next > s + length || ++steps > length) std::abort();
        p = next;
    }
}

static void walkBack(const char* s, size_t length) {
    const char* p = s + length;
    size_t steps = 0;
    while (p > s) {
        const char* prev = AnsiPrev(s, p);
        if (prev >= p || prev < s || ++steps > length) std::abort();
        p = prev;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes((const char*)data, size);
    std::string text = bytes.substr(0, bytes.find('\0'));
    walkForward(text.c_str(), text.size());
    walkBack(text.c_str(), text.size());
    std::vector<char> upper(text.begin(), text.end());
    upper.push_back('\0');
    AnsiUpper(upper.data());
    if (std::strlen(upper.data()) != text.size()) std::abort();
    // Characters the code page holds twice come back as the one code written
    // for them, so the CP932 round trip is compared as text, not as bytes.
    std::string utf8, back, utf8Again;
    if (cp932ToUtf8(text, utf8) && utf8ToCp932(utf8, back) &&
        (!cp932ToUtf8(back, utf8Again) || utf8Again != utf8))
        std::abort();
    std::string cp932, again;
    if (utf8ToCp932(bytes, cp932) && cp932ToUtf8(cp932, again) && again != bytes) std::abort();
    return 0;
}

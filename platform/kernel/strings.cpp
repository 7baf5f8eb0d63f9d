// The double-byte aware string functions of KERNEL and USER (code page 932).
#include <cstdint>
#include <cstring>

#include "w16/kernel.h"
#include "w16/text/cp932.h"

static bool isLead(char c) {
    return cp932IsLeadByte((uint8_t)c);
}

// Length in bytes of the character at s: 2 for a lead byte followed by a
// non-zero byte, so a lone lead byte at the end never hides the terminator.
static int charLength(const char* s) {
    return isLead(s[0]) && s[1] != 0 ? 2 : 1;
}

static char upperByte(char c) {
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

static char lowerByte(char c) {
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (!dest || !src) return nullptr;
    memmove(dest, src, strlen(src) + 1);
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (!dest || !src) return nullptr;
    memmove(dest + strlen(dest), src, strlen(src) + 1);
    return dest;
}

// Lengths above 32,767 bytes do not fit the 16-bit result; they saturate.
INT lstrlen(LPCSTR s) {
    if (!s) return 0;
    size_t n = strlen(s);
    return n > 0x7FFF ? (INT)0x7FFF : (INT)n;
}

static int sign(unsigned a, unsigned b) {
    return a < b ? -1 : 1;
}

// Byte order is code order in CP932; only single-byte letters fold, and the
// trail byte of a double-byte character is never taken for a letter.
static int compareChars(const char* a, const char* b, bool foldCase) {
    for (;;) {
        unsigned ca = (uint8_t)*a, cb = (uint8_t)*b;
        if (isLead(*a) && ca == cb) {
            if (a[1] != b[1]) return sign((uint8_t)a[1], (uint8_t)b[1]);
            if (a[1] == 0) return 0;
            a += 2;
            b += 2;
            continue;
        }
        if (foldCase) {
            ca = (uint8_t)lowerByte(*a);
            cb = (uint8_t)lowerByte(*b);
        }
        if (ca != cb) return sign(ca, cb);
        if (ca == 0) return 0;
        ++a;
        ++b;
    }
}

INT lstrcmp(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return (INT)compareChars(a, b, false);
}

INT lstrcmpi(LPCSTR a, LPCSTR b) {
    if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
    return (INT)compareChars(a, b, true);
}

// Never steps over the terminating zero.
LPSTR AnsiNext(LPCSTR current) {
    if (!current || *current == 0) return (LPSTR)current;
    return (LPSTR)(current + charLength(current));
}

// Walks forward from the start, the only direction in which the lead/trail
// roles of the bytes are certain.
static LPSTR previousFromStart(LPCSTR start, LPCSTR current) {
    const char* p = start;
    for (;;) {
        const char* next = AnsiNext(p);
        if (next >= current || next == p) return (LPSTR)p;
        p = next;
    }
}

// A byte that is no lead byte ends the character it is in, so a character
// starts after it; from there the lead bytes before the last byte pair off,
// each with the next. A zero before `current` ends the walk from the start
// early, which only that walk tells.
LPSTR AnsiPrev(LPCSTR start, LPCSTR current) {
    if (!start || !current || current <= start) return (LPSTR)start;
    if (memchr(start, 0, (size_t)(current - start))) return previousFromStart(start, current);
    const char* last = current - 1;
    const char* q = last;
    while (q > start && isLead(q[-1])) --q;
    return (LPSTR)((last - q) % 2 ? last - 1 : last);
}

static bool isSingleCharacter(LPCSTR s) {
    return (uintptr_t)s < 0x10000;
}

// Converts the single-byte characters of s[0..length), stopping at a zero
// when `terminated`.
static void mapBytes(char* s, size_t length, bool terminated, char (*map)(char)) {
    for (size_t i = 0; i < length && !(terminated && s[i] == 0);) {
        if (isLead(s[i]) && i + 1 < length && !(terminated && s[i + 1] == 0)) {
            i += 2;  // double-byte characters have no case here
            continue;
        }
        s[i] = map(s[i]);
        ++i;
    }
}

// A value below 0x10000 is one character in its low byte (the Win16 form),
// and the converted character comes back the same way.
LPSTR AnsiUpper(LPSTR s) {
    if (isSingleCharacter(s)) return (LPSTR)(uintptr_t)(uint8_t)upperByte((char)(uintptr_t)s);
    mapBytes(s, SIZE_MAX, true, upperByte);
    return s;
}

LPSTR AnsiLower(LPSTR s) {
    if (isSingleCharacter(s)) return (LPSTR)(uintptr_t)(uint8_t)lowerByte((char)(uintptr_t)s);
    mapBytes(s, SIZE_MAX, true, lowerByte);
    return s;
}

// A length of 0 converts nothing (Win16 read it as 64 KB, an overrun here).
UINT AnsiUpperBuff(LPSTR s, UINT length) {
    if (!s) return 0;
    mapBytes(s, length, false, upperByte);
    return length;
}

UINT AnsiLowerBuff(LPSTR s, UINT length) {
    if (!s) return 0;
    mapBytes(s, length, false, lowerByte);
    return length;
}

BOOL IsDBCSLeadByte(BYTE b) {
    return cp932IsLeadByte(b);
}

// ANSI and OEM are the same code page (932): a copy, in place allowed.
void OemToAnsi(LPCSTR oem, LPSTR ansi) {
    if (!oem || !ansi) return;
    memmove(ansi, oem, strlen(oem) + 1);
}

void AnsiToOem(LPCSTR ansi, LPSTR oem) {
    OemToAnsi(ansi, oem);
}

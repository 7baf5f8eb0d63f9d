// Double-byte aware string helpers and the file length, shared by the loader,
// the main window and the dialogs.
#include "viewer.h"

// Starts at the terminating zero and walks back a whole character at a time,
// so the trail byte of a double-byte character is never taken for `ch`. The
// first character of the string is deliberately never matched.
LPSTR findLastChar(LPCSTR string, char ch) {
    LPCSTR p = string + lstrlen(string);
    for (;;) {
        if (*p == ch) {
            return const_cast<LPSTR>(p);
        }
        LPCSTR previous = AnsiPrev(string, p);
        if (previous <= string) {
            return nullptr;
        }
        p = previous;
    }
}

LPSTR findFirstChar(LPCSTR string, char ch) {
    for (LPCSTR p = string; *p; p = AnsiNext(p)) {
        if (*p == ch) {
            return const_cast<LPSTR>(p);
        }
    }
    return nullptr;
}

static char upperByte(char c) {
    return (char)(BYTE)(uintptr_t)AnsiUpper((LPSTR)(uintptr_t)(BYTE)c);
}

// Deliberately compares a trail byte too: two different double-byte
// characters with the same lead byte must not compare equal.
static BOOL sameCharacter(LPCSTR a, LPCSTR b) {
    if (upperByte(*a) != upperByte(*b)) {
        return FALSE;
    }
    return !IsDBCSLeadByte((BYTE)*a) || a[1] == b[1];
}

INT compareNoCase(LPCSTR a, LPCSTR b) {
    while (*a && *b && sameCharacter(a, b)) {
        a = AnsiNext(a);
        b = AnsiNext(b);
    }
    if (*a && *b && upperByte(*a) == upperByte(*b)) {
        return (INT)((signed char)a[1] - (signed char)b[1]);  // trail bytes differ
    }
    return (INT)((signed char)upperByte(*a) - (signed char)upperByte(*b));
}

// The end position, found by seeking; the file position is left as it was.
LONG fileLength(HFILE file) {
    LONG position = _llseek(file, 0, 1);
    LONG end = _llseek(file, 0, 2);
    _llseek(file, position, 0);
    return end;
}

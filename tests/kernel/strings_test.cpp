// The double-byte aware string functions: walking, case, comparison, copies.
#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "w16/kernel.h"

// "ソ" and "表" end in 0x5C, the byte of a backslash.
#define SO "\x83\x5C"
// Each character is a literal of its own, so the b in "a" SO "b" cannot be read as one more hex
// digit of \x5C.
#define HYOU "\x95\x5C"

// Returns the text left after the steps, so cases compare contents, not addresses. More steps than
// characters are allowed because AnsiNext is expected to stay on the terminator.
static std::string afterSteps(const char* s, int steps) {
    const char* p = s;
    for (int i = 0; i < steps; ++i) p = AnsiNext(p);
    return std::string(p);
}

TEST(KernelStrings, AnsiNextStepsOverWholeCharacters) {
    struct Case {
        const char* text;
        int steps;
        const char* rest;
    };
    static const Case cases[] = {
        {SO "\\a", 1, "\\a"}, {SO HYOU "\\", 2, "\\"},
        {"a" SO "b", 2, "b"}, {"\xB1\x83", 1, "\x83"},  // half-width katakana is one byte
        {"\x83", 1, ""},                                // a lone lead byte at the end
        {"\x83", 5, ""},                                // never past the terminator
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(afterSteps(c.text, c.steps), c.rest);
    }
    EXPECT_EQ(AnsiNext(nullptr), nullptr);
}

TEST(KernelStrings, AnsiPrevNeverLandsOnATrailByte) {
    const char text[] = "C:\\" SO HYOU "\\a";
    const char* end = text + strlen(text);
    const char* p = end;
    std::string seen;
    while (p > text) {
        const char* prev = AnsiPrev(text, p);
        // The walk runs backwards, so each piece goes in at the front and the result reads in text
        // order. A step landing on a trail byte would put a bar inside a character.
        seen.insert(0, "|" + std::string(prev, p));
        p = prev;
    }
    EXPECT_EQ(seen, "|C|:|\\|" SO "|" HYOU "|\\|a");
    EXPECT_EQ(AnsiPrev(text, text), text);
}

// From every position, the character before it is the one a walk with
// AnsiNext from the start reaches last: runs of lead bytes of either length
// (every byte after a lead byte is its trail, a lead byte among them too), a
// position inside a pair, and a zero that stops the walk early.
TEST(KernelStrings, AnsiPrevAgreesWithTheWalkFromTheStart) {
    static const std::string texts[] = {
        std::string("\x83\x83\x83" "a"),
        std::string("a\x83\x83\x83\x83\x5C" "b"),
        std::string(SO HYOU "\x95\x83\x83\x83" "\\"),
        std::string("\xE0\x40\xB1\x81\x81\x81\x81\x81"),
        std::string("\x83\x83\0\x83\x83" "a", 6),
        std::string("ab\0\0cd", 6),
    };
    for (const std::string& text : texts) {
        const char* s = text.data();
        for (size_t at = 1; at <= text.size(); ++at) {
            SCOPED_TRACE(testing::Message() << "text " << &text - texts << ", at " << at);
            const char* walked = s;
            for (const char* next = AnsiNext(walked); next < s + at && next != walked; next = AnsiNext(walked))
                walked = next;
            EXPECT_EQ(AnsiPrev(s, s + at) - s, walked - s);
        }
    }
}

// The last backslash, found the way the program finds it: backwards with AnsiPrev.
static const char* lastBackslash(const char* s) {
    const char* p = s + strlen(s);
    while (p > s) {
        p = AnsiPrev(s, p);
        // The byte is tested only after AnsiPrev has moved to the start of a character, so 0x5C
        // here is a real backslash. For SO the pointer goes from 2 straight to 0, finds 0x83, and
        // the result is null.
        if (*p == '\\') return p;
    }
    return nullptr;
}

TEST(KernelStrings, TrailByteIsNotABackslash) {
    EXPECT_EQ(lastBackslash(SO), nullptr);
    const char path[] = "C:\\DIR\\" HYOU SO;
    // Offset 6 is the backslash after DIR; the 0x5C bytes at offsets 8 and 10 are trail bytes.
    EXPECT_EQ(lastBackslash(path), path + 6);
}

TEST(KernelStrings, CaseChangesOnlySingleByteLetters) {
    // 0x82 0x61 is the full-width "Ａ"; its trail byte 0x61 is 'a' and must stay.
    char text[] = "abc\x82\x61xyz" SO "q";
    EXPECT_EQ(AnsiUpper(text), text);
    EXPECT_STREQ(text, "ABC\x82\x61XYZ" SO "Q");
    AnsiLower(text);
    EXPECT_STREQ(text, "abc\x82\x61xyz" SO "q");
    char buffer[] = {'a', '\x82', 'a', 0, 'b'};
    EXPECT_EQ(AnsiUpperBuff(buffer, sizeof buffer), sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("A\x82"
                                                              "a\0B",
                                                              5));
}

TEST(KernelStrings, SingleCharacterFormOfAnsiUpper) {
    // Here the pointer's value is itself the character code, not an address, and the converted
    // code comes back the same way.
    EXPECT_EQ((uintptr_t)AnsiUpper((LPSTR)(uintptr_t)'a'), (uintptr_t)'A');
    EXPECT_EQ((uintptr_t)AnsiUpper((LPSTR)(uintptr_t)'.'), (uintptr_t)'.');
    EXPECT_EQ((uintptr_t)AnsiUpper((LPSTR)(uintptr_t)0xB1), 0xB1u);
    EXPECT_EQ((uintptr_t)AnsiLower((LPSTR)(uintptr_t)'Q'), (uintptr_t)'q');
}

TEST(KernelStrings, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        int cmp;
        int cmpi;
    };
    static const Case cases[] = {
        {"abc", "abc", 0, 0},  {"abc", "ABC", 1, 0},         {"a.pl5", "A.PL5", 1, 0},
        {"ab", "abc", -1, -1}, {"_", "a", -1, -1},           {"\x82\x61", "\x82\x41", 1, 1},  // trail bytes never fold
        {SO, HYOU, -1, -1},    {"\x83", "\x83\x5C", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(lstrcmp(c.a, c.b), c.cmp);
        EXPECT_EQ(lstrcmpi(c.a, c.b), c.cmpi);
        EXPECT_EQ(lstrcmp(c.b, c.a), -c.cmp);
    }
}

TEST(KernelStrings, CopiesAndLengths) {
    char buffer[32] = "C:\\";
    EXPECT_EQ(lstrcat(buffer, SO ".sc5"), buffer);
    EXPECT_STREQ(buffer, "C:\\" SO ".sc5");
    // The length counts bytes: 3 for the drive and backslash, 2 for SO, 4 for the extension.
    EXPECT_EQ(lstrlen(buffer), 9);
    EXPECT_EQ(lstrcpy(buffer, "x"), buffer);
    EXPECT_STREQ(buffer, "x");
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
    char same[16] = "C:\\" HYOU;
    OemToAnsi(same, same);
    EXPECT_STREQ(same, "C:\\" HYOU);
    AnsiToOem("abc", same);
    EXPECT_STREQ(same, "abc");
    EXPECT_TRUE(IsDBCSLeadByte(0x83));
    // 0xFC is the last lead byte of Shift-JIS as Windows defines it; 0xA0 below lies just past the
    // first lead range, which ends at 0x9F.
    EXPECT_TRUE(IsDBCSLeadByte(0xFC));
    EXPECT_FALSE(IsDBCSLeadByte(0x5C));
    EXPECT_FALSE(IsDBCSLeadByte(0xB1));
    EXPECT_FALSE(IsDBCSLeadByte(0xA0));
}

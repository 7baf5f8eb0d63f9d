// The double-byte aware string helpers the loader and the dialogs share.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

using vt::caseName;

// Checks the string helpers on CP932 text, where the second byte of a character can equal an ASCII
// character such as the backslash. Both search helpers share this row type, and their null result
// is turned into -1 so that it can stand in the table beside byte offsets. The comparison helper
// has a table of its own, which fixes only the sign of the result.
struct CharCase {
    const char* name;
    const char* text;
    char ch;
    int expected;  // offset of the match, -1 for none
};
PRINT_CASE_BY_NAME(CharCase)

// 表 is 0x95 0x5C in CP932: its trail byte is a backslash.
const CharCase lastCharCases[] = {
    {"LastBackslash", "C:\\MSX\\A.SC5", '\\', 6},
    {"LastDot", "A.SC5.BAK", '.', 5},
    {"NoDot", "NODOT", '.', -1},
    {"FirstCharacterNeverMatches", ".SC5", '.', -1},
    {"Empty", "", '.', -1},
    {"TerminatingZeroFirst", "AB", 0, 2},
    {"BackslashBeforeTrailByte", SJ("C:\\表"), '\\', 2},
    {"TrailByteIsNoBackslash", SJ("表"), '\\', -1},
    {"DotAfterDoubleByte", SJ("表.SC5"), '.', 2},
};

class ViewerFindLastChar : public ::testing::TestWithParam<CharCase> {};

// In "C:\表" the bytes at offsets 2 and 4 are both 0x5C, but the one at 4 is a trail byte, so 2 is
// expected. A match at offset 0 counts as none, and searching for 0 finds the terminator.
TEST_P(ViewerFindLastChar, SkipsTrailBytes) {
    const CharCase& c = GetParam();
    LPSTR found = findLastChar(c.text, c.ch);
    EXPECT_EQ(found ? (int)(found - c.text) : -1, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerFindLastChar, ::testing::ValuesIn(lastCharCases), caseName);

// For the two characters with the same lead byte the trail bytes decide: 0x5C comes before 0x5D,
// hence -1.
struct CompareCase {
    const char* name;
    const char* a;
    const char* b;
    int sign;  // of the result
};
PRINT_CASE_BY_NAME(CompareCase)

const CompareCase compareCases[] = {
    {"UpperAndLower", ".sc5", ".SC5", 0},
    {"MixedCase", ".sc5", ".Sc5", 0},
    {"LastCharacterDiffers", ".sc5", ".sc6", -1},
    {"FirstLonger", ".sc5", ".sc", 1},
    {"SecondLonger", ".sc", ".sc5", -1},
    {"BothEmpty", "", "", 0},
    {"OtherExtension", ".BAK", ".sc5", -1},
    {"SameDoubleByte", SJ("表"), SJ("表"), 0},
    {"SameLeadByteOtherTrailByte", SJ("表"), SJ("評"), -1},
};

class ViewerCompareNoCase : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ViewerCompareNoCase, IgnoresCaseOnly) {
    const CompareCase& c = GetParam();
    INT result = compareNoCase(c.a, c.b);
    // Reduces any result to -1, 0 or 1, so the helper may return any size of number: -7 gives 0 -
    // 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerCompareNoCase, ::testing::ValuesIn(compareCases), caseName);

// Unlike findLastChar, the first character counts, and trail bytes never do.
const CharCase firstCharCases[] = {
    {"FirstCharacter", "*.SC5", '*', 0},
    {"FirstOfTwo", "A.B.C", '.', 1},
    {"NoDot", "NODOT", '.', -1},
    {"Empty", "", '.', -1},
    {"BackslashAfterTrailByte", SJ("表\\"), '\\', 2},
};

class ViewerFindFirstChar : public ::testing::TestWithParam<CharCase> {};

// "表\" is 0x95 0x5C 0x5C: the byte at offset 1 belongs to the character, so the first real
// backslash is at 2.
TEST_P(ViewerFindFirstChar, SkipsTrailBytes) {
    const CharCase& c = GetParam();
    LPSTR found = findFirstChar(c.text, c.ch);
    EXPECT_EQ(found ? (int)(found - c.text) : -1, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerFindFirstChar, ::testing::ValuesIn(firstCharCases), caseName);

}  // namespace

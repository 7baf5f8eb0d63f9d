// The double-byte aware string helpers the loader and the dialogs share.
#include <gtest/gtest.h>

#include <string>

#include "viewer.h"

namespace {

struct CharCase {
    const char* text;
    char ch;
    int expected;  // offset of the match, -1 for none
};

// 表 is 0x95 0x5C in CP932: its trail byte is a backslash.
const CharCase lastCharCases[] = {
    {"C:\\MSX\\A.SC5", '\\', 6},
    {"A.SC5.BAK", '.', 5},
    {"NODOT", '.', -1},
    {".SC5", '.', -1},  // the first character never matches
    {"", '.', -1},
    {"AB", 0, 2},       // the terminating zero is looked at first
    {SJ("C:\\表"), '\\', 2},
    {SJ("表"), '\\', -1},
    {SJ("表.SC5"), '.', 2},
};

class ViewerFindLastChar : public ::testing::TestWithParam<CharCase> {};

TEST_P(ViewerFindLastChar, SkipsTrailBytes) {
    const CharCase& c = GetParam();
    LPSTR found = findLastChar(c.text, c.ch);
    EXPECT_EQ(found ? (int)(found - c.text) : -1, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerFindLastChar, ::testing::ValuesIn(lastCharCases));

struct CompareCase {
    const char* a;
    const char* b;
    int sign;  // of the result
};

const CompareCase compareCases[] = {
    {".sc5", ".SC5", 0},        {".sc5", ".Sc5", 0},      {".sc5", ".sc6", -1},   {".sc5", ".sc", 1},
    {".sc", ".sc5", -1},        {"", "", 0},              {".BAK", ".sc5", -1},   {SJ("表"), SJ("表"), 0},
    {SJ("表"), SJ("評"), -1},  // same lead byte, different trail byte
};

class ViewerCompareNoCase : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ViewerCompareNoCase, IgnoresCaseOnly) {
    const CompareCase& c = GetParam();
    INT result = compareNoCase(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerCompareNoCase, ::testing::ValuesIn(compareCases));

}  // namespace

namespace {

// Unlike findLastChar, the first character counts, and trail bytes never do.
const CharCase firstCharCases[] = {
    {"*.SC5", '*', 0}, {"A.B.C", '.', 1}, {"NODOT", '.', -1}, {"", '.', -1}, {SJ("表\\"), '\\', 2},
};

class ViewerFindFirstChar : public ::testing::TestWithParam<CharCase> {};

TEST_P(ViewerFindFirstChar, SkipsTrailBytes) {
    const CharCase& c = GetParam();
    LPSTR found = findFirstChar(c.text, c.ch);
    EXPECT_EQ(found ? (int)(found - c.text) : -1, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ViewerFindFirstChar, ::testing::ValuesIn(firstCharCases));

}  // namespace

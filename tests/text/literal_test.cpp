// SJ(): UTF-8 literals become CP932 bytes at compile time.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "w16/sjis.h"
#include "w16/text/cp932.h"

// Usable in constant tables, like menu items and dialog templates.
struct MenuRow {
    int id;
    const char* text;
};
static const MenuRow kMenu[] = {
    {100, SJ("ファイル(&F)")},
    {101, SJ("開く(&O)...")},
    {0, SJ("(無題)")},
};
static_assert(sizeof kMenu / sizeof kMenu[0] == 3);
// The second byte of ソ is 0x5C, the value of a backslash, so this fails if that byte is ever taken
// for an escape. Index 2 checks that the terminator follows directly.
static_assert(SJ("ソ")[0] == '\x83' && SJ("ソ")[1] == '\x5C' && SJ("ソ")[2] == 0);

TEST(TextLiteral, ConvertsToCp932) {
    struct Case {
        const char* converted;
        const char* expected;
    };
    // CP932 has two codes for ⅰ, 0xEEEF and 0xFA40; the table holds SJ() to the second.
    static const Case cases[] = {
        {SJ("ソ表"), "\x83\x5C\x95\x5C"},   {SJ("Kelvaro - %s"), "Kelvaro - %s"}, {SJ("ｱｲｳ"), "\xB1\xB2\xB3"},
        {SJ("①ⅰ"), "\x87\x40\xFA\x40"},     {SJ("＼～"), "\x81\x5F\x81\x60"},     {SJ(""), ""},
        {SJ(u8"全角"), "\x91\x53\x8A\x70"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_STREQ(c.converted, c.expected);
    }
    EXPECT_STREQ(kMenu[2].text, "(\x96\xB3\x91\xE8)");
}

TEST(TextLiteral, AgreesWithTheRunTimeConverter) {
    const char* utf8 = "ファイル %s は既に存在します。上書きしてよろしいですか?";
    EXPECT_EQ(std::string(SJ("ファイル %s は既に存在します。上書きしてよろしいですか?")), utf8ToCp932(utf8));
    EXPECT_EQ(cp932ToUtf8(SJ("ファイル %s は既に存在します。上書きしてよろしいですか?")), utf8);
}

TEST(TextLiteral, OneCopyPerLiteral) {
    // EXPECT_EQ on two char pointers compares addresses, not text, so equal bytes in two separate
    // arrays would fail here.
    EXPECT_EQ(SJ("同じ"), SJ("同じ"));
}

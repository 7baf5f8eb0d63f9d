// CP932 <-> Unicode and UTF-8: every character, broken input, and the
// reversible mapping of host names.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "w16/text/cp932.h"

static std::vector<uint16_t> everyCode() {
    std::vector<uint16_t> codes;
    for (int b = 1; b < 0x100; ++b)
        if (!cp932IsLeadByte((uint8_t)b)) codes.push_back((uint16_t)b);
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (cp932IsLeadByte((uint8_t)lead) && cp932IsTrailByte((uint8_t)trail))
                codes.push_back((uint16_t)(lead << 8 | trail));
    return codes;
}

static std::string bytesOf(uint16_t code) {
    std::string s;
    if (code > 0xFF) s += (char)(code >> 8);
    s += (char)(code & 0xFF);
    return s;
}

// Every character goes to UTF-8 and back. Codes the code page holds twice
// (NEC and IBM rows) come back as the one Windows writes, which decodes to the
// same character.
TEST(TextCp932, EveryCharacterRoundTripsThroughUtf8) {
    int characters = 0, duplicates = 0;
    std::set<uint32_t> seen;
    for (uint16_t code : everyCode()) {
        uint32_t cp = cp932ToUnicode(code);
        if (cp == 0) continue;
        SCOPED_TRACE(code);
        ++characters;
        std::string utf8, back;
        ASSERT_TRUE(cp932ToUtf8(bytesOf(code), utf8, 0));
        ASSERT_TRUE(utf8ToCp932(utf8, back, 0));
        size_t length;
        uint16_t again = cp932CodeAt(back.data(), back.size(), &length);
        ASSERT_EQ(length, back.size());
        EXPECT_EQ(cp932ToUnicode(again), cp);
        if (again != code) ++duplicates;
        EXPECT_EQ(unicodeToCp932(cp), again);
        seen.insert(cp);
    }
    EXPECT_GT(characters, 7000);  // JIS X 0208 alone has 6,879
    EXPECT_EQ(seen.size() + duplicates, (size_t)characters);
    EXPECT_LT(duplicates, 500);
}

TEST(TextCp932, KnownCharacters) {
    struct Case {
        uint16_t code;
        uint32_t cp;
    };
    static const Case cases[] = {
        {0x5C, 0x5C},     {0x7E, 0x7E},     {0xA1, 0xFF61},   {0xDF, 0xFF9F},   {0x835C, 0x30BD},
        {0x955C, 0x8868}, {0x815F, 0xFF3C}, {0x8160, 0xFF5E}, {0x8740, 0x2460}, {0xFA40, 0x2170},
        {0x80, 0},        {0xA0, 0},        {0xFD, 0},        {0x8540, 0},      {0x83, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(cp932ToUnicode(c.code), c.cp);
    }
    EXPECT_EQ(unicodeToCp932(0xA5), 0) << "the yen sign has no code of its own";
    EXPECT_EQ(unicodeToCp932(0x2014), 0) << "only U+2015 is 0x815C";
}

TEST(TextCp932, LeadBytes) {
    for (int b = 0; b < 0x100; ++b) {
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(cp932IsLeadByte((uint8_t)b), lead) << b;
    }
}

TEST(TextCp932, BrokenInputBecomesReplacementsInText) {
    struct Case {
        std::string cp932;
        std::string utf8;
    };
    static const Case cases[] = {
        {"a\x83", "a\xEF\xBF\xBD"},       // lead byte at the end
        {"\x83\x20z", "\xEF\xBF\xBD z"},  // lead byte with a byte that cannot trail
        {"\x80\xFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp932);
        EXPECT_EQ(cp932ToUtf8(c.cp932), c.utf8);
        std::string out = "x";
        EXPECT_FALSE(cp932ToUtf8(c.cp932, out, CP932_HOSTNAME) && c.cp932.find('\0') == std::string::npos);
    }
    EXPECT_EQ(utf8ToCp932("caf\xC3\xA9 \xFF"), "caf? ?");
    EXPECT_EQ(utf8ToCp932("\xC0\xAF\xED\xA0\x80"), "?????") << "overlong and surrogate forms";
}

// Names a Linux directory may hold that CP932 cannot: each becomes a
// user-defined code and comes back as the same bytes.
TEST(TextCp932, HostNamesRoundTripReversibly) {
    static const char* const names[] = {
        "caf\xC3\xA9.sc5",           // é
        "\xC3\xBC\xC3\xA9",          // üé
        "\xF0\x9F\x98\x80.pic",      // an emoji outside the BMP
        "a\\b",                      // a literal backslash
        "bad\xFF\xFE.sc7",           // not UTF-8 at all
        "\xEE\x80\x80\xEE\x80\x81",  // private-use U+E000 U+E001
        "\xC2\xA5"
        "100",                       // the yen sign
        "\xE3\x82\xBD\xE8\xA1\xA8",  // ソ表: ordinary CP932
    };
    std::set<std::string> distinct;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string cp932, back;
        ASSERT_TRUE(utf8ToCp932(name, cp932, CP932_HOSTNAME));
        for (size_t i = 0; i < cp932.size();) {
            size_t n;
            uint16_t code = cp932CodeAt(cp932.data() + i, cp932.size() - i, &n);
            EXPECT_NE(code, '\\');
            EXPECT_NE(code, '?');
            EXPECT_NE(cp932ToUnicode(code), 0u);
            i += n;
        }
        ASSERT_TRUE(cp932ToUtf8(cp932, back, CP932_HOSTNAME));
        EXPECT_EQ(back, name);
        distinct.insert(cp932);
    }
    EXPECT_EQ(distinct.size(), sizeof names / sizeof names[0]);
    // The glyph of a reserved code is the real character.
    std::string cp932;
    ASSERT_TRUE(utf8ToCp932("\xC3\xA9", cp932, CP932_HOSTNAME));
    ASSERT_EQ(cp932.size(), 2u);
    EXPECT_TRUE(cp932IsUserDefined((uint16_t)((uint8_t)cp932[0] << 8 | (uint8_t)cp932[1])));
    EXPECT_EQ(cp932ToUtf8(cp932), "\xC3\xA9");
}

TEST(TextCp932, ReserveGivesTextTheSameCodes) {
    std::string a, b;
    ASSERT_TRUE(utf8ToCp932("\xC3\xB1", a, CP932_RESERVE));  // ñ
    ASSERT_TRUE(utf8ToCp932("\xC3\xB1", b, CP932_HOSTNAME));
    EXPECT_EQ(a, b);
    EXPECT_EQ(utf8ToCp932("\xC3\xB1"), a) << "known to plain conversion once reserved";
    EXPECT_EQ(utf8ToCp932("a\\b"), "a\\b") << "text keeps the backslash byte";
}

TEST(TextCp932, Utf8Decoding) {
    struct Case {
        const char* text;
        uint32_t cp;
        size_t bytes;
    };
    static const Case cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE3\x82\xBD", 0x30BD, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xE3\x82", 0xFFFFFFFF, 1},
        {"\xF4\x90\x80\x80", 0xFFFFFFFF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        size_t n;
        EXPECT_EQ(utf8DecodeAt(c.text, strlen(c.text), &n), c.cp);
        EXPECT_EQ(n, c.bytes);
    }
}

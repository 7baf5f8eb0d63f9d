// '&' prefixes and character steps on CP932 text: what is shown, which
// characters are marked, and the mnemonic key.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/prefix.h"
#include "w16/sjis.h"
#include "w16/text/cp932.h"

TEST(TextSteps, ADoubleByteCharacterIsNeverSplit) {
    struct Case {
        const char* text;
        std::vector<size_t> steps;
    };
    const Case kCases[] = {
        {SJ("メメ"), {2, 2}},  // 0x83 0x81: the trail byte has a lead byte's value
        {"\x83", {1}},         // a lead byte at the end stands alone
        {"\x83&", {1, 1}},     // as does one before a byte that cannot trail
        {SJ("aメ"), {1, 2}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.text);
        std::string s = k.text;
        std::vector<size_t> steps;
        for (size_t i = 0; i < s.size(); i += steps.back()) steps.push_back(cp932CharBytes(s.data(), s.size(), i));
        EXPECT_EQ(steps, k.steps);
    }
}

TEST(TextPrefixes, ShownMarksAndMnemonic) {
    struct Case {
        const char* text;
        const char* shown;
        std::vector<size_t> marks;
        int underline;
        uint8_t mnemonic;
    };
    const Case kCases[] = {
        {"&File", "File", {0}, 0, 'F'},
        {"e&xit", "exit", {1}, 1, 'X'},
        {"A&&B", "A&B", {}, -1, 0},
        {"a&", "a&", {}, -1, 0},  // nothing to mark: shown as it is
        {SJ("開く(&O)"), SJ("開く(O)"), {5}, 5, 'O'},
        {SJ("&メ&X"), SJ("メX"), {0, 2}, 2, 'X'},  // no key types メ: X is the mnemonic
        {SJ("&メ"), SJ("メ"), {0}, 0, 0},
        {"&a&b", "ab", {0, 1}, 0, 'A'},
        {SJ("メ&&"), SJ("メ&"), {}, -1, 0},
        {"\x83&1",
         "\x83"
         "1",
         {1},
         1,
         '1'},  // a lead byte that finds no trail byte
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.text);
        Cp932Prefixed p = cp932StripPrefixes(k.text);
        EXPECT_EQ(p.shown, k.shown);
        EXPECT_EQ(p.marks, k.marks);
        EXPECT_EQ(cp932MnemonicMark(p), k.underline);
        EXPECT_EQ(cp932Mnemonic(k.text), k.mnemonic);
    }
}

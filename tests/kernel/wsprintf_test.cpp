// wsprintf: conversions, widths, flags and the 16/32-bit argument sizes.
#include <string>

#include <gtest/gtest.h>

#include "w16/kernel.h"

TEST(KernelWsprintf, ConversionsAndWidths) {
    char out[256];
    // The wsprintf call sits in the argument list, so it has already filled out, captured by
    // reference, when the body compares it; the returned length excludes the terminator.
    auto check = [&](const char* expected, INT length) {
        SCOPED_TRACE(expected);
        EXPECT_STREQ(out, expected);
        EXPECT_EQ(length, (INT)std::string(expected).size());
    };
    check("42", wsprintf(out, "%d", 42));
    check("-42", wsprintf(out, "%d", -42));
    check("   42|42   |00042", wsprintf(out, "%5d|%-5d|%05d", 42, 42, 42));
    // The sign counts towards the width of 5 and comes before the zeros.
    check("-0042", wsprintf(out, "%05d", -42));
    check("ff FF 0xff 0XFF", wsprintf(out, "%x %X %#x %#X", 255, 255, 255, 255));
    check("0001f", wsprintf(out, "%05x", 31));
    check("100%", wsprintf(out, "%d%%", 100));
    check("[ab  ][  ab]", wsprintf(out, "[%-4s][%4s]", "ab", "ab"));
    check("[ab]", wsprintf(out, "[%.2s]", "abcdef"));
    check("x=A", wsprintf(out, "x=%c", 'A'));
    check("(null)", wsprintf(out, "%s", (const char*)nullptr));
    check("Kelvaro - a.sc5", wsprintf(out, "Kelvaro - %s", "a.sc5"));
    check("512 KB", wsprintf(out, "%lu KB", (DWORD)524288u / 1024u));
    check("007", wsprintf(out, "%.3d", 7));
}

TEST(KernelWsprintf, PlainFormsAreSixteenBitsLongFormsThirtyTwo) {
    char out[64];
    // Only the low 16 bits count: 65535 is 0xFFFF, -1 when signed, and 0x12345 keeps 0x2345.
    wsprintf(out, "%d %u %x", 65535, 65535, 0x12345);
    EXPECT_STREQ(out, "-1 65535 2345");
    // 0x18000 keeps 0x8000, the lowest signed value, and 70000 - 65536 leaves 4464.
    wsprintf(out, "%d %u", 0x18000, 70000);
    EXPECT_STREQ(out, "-32768 4464");
    wsprintf(out, "%ld %lu %lx %lX", (LONG)-70000, (DWORD)4000000000u, (DWORD)0xDEADBEEFu, (DWORD)0xABCu);
    EXPECT_STREQ(out, "-70000 4000000000 deadbeef ABC");
    // Written as a subtraction because 2147483648 does not fit a 32-bit signed literal.
    wsprintf(out, "%ld", (LONG)-2147483647 - 1);
    EXPECT_STREQ(out, "-2147483648");
}

TEST(KernelWsprintf, DoubleByteTextIsCopiedWhole) {
    char out[64];
    // The precision never cuts a character in half.
    wsprintf(out, "[%.3s]", "\x83\x5C\x95\x5C");
    // Three bytes would end on the lead byte 0x95, so the copy stops after two.
    EXPECT_STREQ(out, "[\x83\x5C]");
    wsprintf(out, "\x83\x5C%s\x95\x5C", "x");
    EXPECT_STREQ(out, "\x83\x5Cx\x95\x5C");
}

TEST(KernelWsprintf, OutputStopsAtTheWindowsLimit) {
    std::string longText(2000, 'a');
    longText[1022] = '\x83';  // a lead byte that would be cut from its trail
    longText[1023] = '\x5C';
    static char out[4096];
    INT n = wsprintf(out, "%s", longText.c_str());
    EXPECT_EQ(n, 1022);
    // The pair at 1022 and 1023 is dropped whole, leaving the 1022 letters before it.
    EXPECT_EQ(std::string(out).size(), 1022u);
}

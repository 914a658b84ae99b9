/*
 * Checks the conversions between Windows-1252, UTF-8 and UTF-16, and the comparisons that ignore
 * case.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace korv::platform {
namespace {

TEST(Codepage, EveryByteRoundTripsThroughUtf16) {
    std::string all;
    // Includes the zero byte and bytes without a Windows-1252 character, such as 0x81; these must
    // survive too.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Cp1252ToUtf16("\x80\x9f")[0], u'\u20AC');
    // A character outside the code page becomes a question mark.
    EXPECT_EQ(Utf16ToCp1252(u"\u4E2D\u0178"), "?\x9f");
}

TEST(Codepage, Utf8IsReadStrictly) {
    EXPECT_EQ(Utf8ToUtf16("a\xc3\xa9\xf0\x9f\x98\x80"), std::u16string(u"a\u00e9\U0001F600"));
    // In order: two overlong forms, a surrogate, a value above U+10FFFF, a cut sequence, a lone
    // continuation byte and a byte that UTF-8 never uses.
    for (const char* bad : {"\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3", "\x80", "\xff"})
        EXPECT_FALSE(Utf8ToUtf16(bad).has_value()) << bad;
    // A lone surrogate has no UTF-8 form and becomes U+FFFD.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

TEST(Codepage, CaseFoldingIgnoresTheLocale) {
    EXPECT_TRUE(EqualNoCase(u"Software\\Quarn", u"SOFTWARE\\quarn"));
    // The capital of U+00FF is U+0178, so a fixed distance of 0x20 does not cover every pair.
    EXPECT_TRUE(EqualNoCase(u"\u00e9\u00ff", u"\u00c9\u0178"));
    EXPECT_FALSE(EqualNoCase(u"\u00f7", u"\u00d7")); // division and multiplication signs are no pair
    EXPECT_TRUE(EqualNoCase(u"\u010d\u0142\u03c9\u0436\u0451", u"\u010c\u0141\u03a9\u0416\u0401")); // č ł ω ж ё
    EXPECT_TRUE(EqualNoCaseAscii("Data", "dATA"));
    EXPECT_FALSE(EqualNoCaseAscii("\xe9", "\xc9"));
}

} // namespace
} // namespace korv::platform

/*
 * Checks the wide-string helpers: trimming, upper case, word breaks, code page tests, buffer
 * copies and replacement. The functions keep no state between calls here, so the tests compare
 * plain inputs with results, choosing characters at the borders of the rules.
 */
#include "core/widestr.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace korv {
namespace {

TEST(WideStrings, Trims) {
    const std::u16string junk = u" \t\r\n\x01\x1f";
    EXPECT_EQ(TrimW(junk), u"");
    EXPECT_EQ(TrimW(junk + u"a b" + junk), u"a b");
    EXPECT_EQ(TrimLeftW(u"  x  "), u"x  ");
    EXPECT_EQ(TrimRightW(u"  x  "), u"  x");
    EXPECT_EQ(TrimW(u"\x00a0x"), u"\x00a0x"); // only codes 32 and below
    EXPECT_EQ(TrimW(u""), u"");
}

TEST(WideStrings, UpperCaseByOurOwnTable) {
    EXPECT_EQ(WideUpperCase(u"abc xyz 123"), u"ABC XYZ 123");
    // The division sign lies among the small letters, and the usual step of 32 would turn it into
    // the multiplication sign; it must stay as it is.
    EXPECT_EQ(WideUpperCase(u"\u00e9\u00fe\u00ff\u00df\u00f7"), u"\u00c9\u00de\u0178\u00df\u00f7"); // é þ ÿ ß ÷
    // Here the capital is one code below, but the small letter may be odd (U+010D) or even
    // (U+017E), so no single parity test serves.
    EXPECT_EQ(WideUpperCase(u"\u010d\u0159\u017e\u0142\u0144\u0151"), u"\u010c\u0158\u017d\u0141\u0143\u0150");
    EXPECT_EQ(WideUpperCase(u"\u043f\u0440\u0438\u0432\u0435\u0442\u0451"), u"\u041f\u0420\u0418\u0412\u0415\u0422\u0401");
    // Final sigma shares its capital with the ordinary sigma, and the accented letters are 38 and
    // 63 codes from their capitals, not 32.
    EXPECT_EQ(WideUpperCase(u"\u03b1\u03c2\u03ac\u03ce"), u"\u0391\u03a3\u0386\u038f");
    EXPECT_EQ(WideUpperCase(u"\u4e2d"), u"\u4e2d");
    EXPECT_EQ(WideUpperCase(u"\u0131\u0138\u0149"), u"I\u0138\u0149"); // dotless i; kra and n-apostrophe have no capital
}

TEST(WideStrings, SmallHelpers) {
    EXPECT_EQ(LastCharW(u""), 0);
    EXPECT_EQ(LastCharW(u"ab"), u'b');
    for (char16_t c : {u'\0', u' ', u'\t', u'.', u',', u'!', u'-', u'\u00a0', u'\u00bf', u'\u2014', u'\u20ac'})
        EXPECT_TRUE(IsWordBreakW(c)) << int(c);
    // Of these the underscore alone counts as a break; superscript two and the Cyrillic letter
    // belong to words.
    for (char16_t c : {u'a', u'Z', u'0', u'_', u'\u00e9', u'\u00b2', u'\u0416'})
        EXPECT_EQ(IsWordBreakW(c), c == u'_') << int(c);
    EXPECT_TRUE(FitsAnsiCodePage(u'a'));
    EXPECT_TRUE(FitsAnsiCodePage(u'\u20ac')); // euro sign, 0x80
    EXPECT_TRUE(FitsAnsiCodePage(u'\u00ff'));
    EXPECT_FALSE(FitsAnsiCodePage(u'\u010d'));
    // Byte 0x80 stands for the euro sign, so the character U+0080 itself has no place in the page.
    EXPECT_FALSE(FitsAnsiCodePage(u'\u0080'));
    const char16_t buf[] = u"hello";
    EXPECT_EQ(CopyPWideChar(buf, -1), u"hello");
    EXPECT_EQ(CopyPWideChar(buf, 2), u"he");
    // The closing NUL ends the copy before the limit of 50 is reached.
    EXPECT_EQ(CopyPWideChar(buf, 50), u"hello");
    EXPECT_EQ(CopyPWideChar(nullptr, -1), u"");
    // Filled with ones so that a missing terminator shows: the limit 3 counts characters, and the
    // NUL goes into the fourth unit.
    char16_t out[4] = {1, 1, 1, 1};
    WideToBufferW(out, std::u16string_view(u"abcdef"), 3);
    EXPECT_EQ(std::u16string(out), u"abc");
    WideToBufferW(out, std::string_view("\x80x"), 3);
    EXPECT_EQ(std::u16string(out), u"\u20acx");
}

TEST(WideStrings, Replace) {
    struct Case {
        const char16_t* text;
        const char16_t* oldText;
        const char16_t* newText;
        bool wholeWord;
        int flags;
        const char16_t* result;
    } cases[] = {
        {u"cat concat cat.", u"cat", u"dog", true, kReplaceAll, u"dog concat dog."},
        {u"AAA", u"a", u"b", false, kReplaceIgnoreCase, u"bAA"},
        {u"AAA", u"a", u"b", false, kReplaceIgnoreCase | kReplaceAll, u"bbb"},
        {u"AAA", u"a", u"b", false, kReplaceAll, u"AAA"},
        {u"concat cat", u"cat", u"dog", true, 0, u"concat dog"}, // a refused match does not use up the one replacement
        {u"abcabc", u"", u"x", false, kReplaceAll, u"abcabc"},
        {u"aaaa", u"aa", u"b", false, kReplaceAll, u"bb"},
        {u"x.y", u"y", u"", true, kReplaceAll, u"x."},
        {u"Cat cAt", u"CAT", u"dog", true, kReplaceAll | kReplaceIgnoreCase, u"dog dog"},
        {u"catcat", u"cat", u"-", true, kReplaceAll, u"catcat"},
        {u"cat cat", u"cat", u"a-", true, kReplaceAll, u"a- a-"},
        {u"", u"a", u"b", false, kReplaceAll, u""},
    };
    // Matches do not overlap, so aaaa gives bb, and an empty search text leaves the input alone.
    // In catcat both matches touch a letter, so whole-word mode refuses them.
    for (const auto& c : cases)
        EXPECT_EQ(WideStringReplace(c.text, c.oldText, c.newText, c.wholeWord, c.flags), c.result)
            << platform::Utf16ToUtf8(c.text);
}

} // namespace
} // namespace korv

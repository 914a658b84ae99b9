/*
 * Passes UTF-16 text through the shared clipboard object and back: non-ASCII letters and a
 * surrogate pair survive, a zero ends the text, and bytes that are not UTF-8 read as empty.
 */
#include "core/clipboard.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"

namespace korv {
namespace {

TEST(TUniClipboard, CarriesWideTextUpToAZero) {
    TUniClipboard& c = UniClipboard();
    c.SetWideText(u"Korvath \u010d\u20ac \U0001F600");
    EXPECT_EQ(c.GetWideText(), u"Korvath \u010d\u20ac \U0001F600");
    c.SetWideText(std::u16string(u"ab\0cd", 5));
    EXPECT_EQ(c.GetWideText(), u"ab");
    c.SetWideText(u"");
    EXPECT_EQ(c.GetWideText(), u"");
    platform::SetClipboardText("broken \xff"); // not UTF-8: no usable text
    EXPECT_EQ(c.GetWideText(), u"");
}

} // namespace
} // namespace korv

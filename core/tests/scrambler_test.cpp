/*
 * Checks the scrambling of short texts by digit keys: each character is raised by the next digit
 * of a key that repeats, and unscrambling lowers it again. The bare functions are tested with
 * given keys first, then the class that derives two keys from a pair of selector bytes.
 */
#include "core/scrambler.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace korv {
namespace {

TEST(Scrambler, KeyDigitsRaiseAlternatelyAndReverse) {
    // The key repeats along the text: a + 1, a + 2, a + 1, a + 2.
    EXPECT_EQ(AddKeyDigits("12", "aaaa", false), "bcbc");
    // Reversed: the characters are taken from the last one backwards.
    EXPECT_EQ(AddKeyDigits("12", "abcd", true), "eecc");
    EXPECT_EQ(RemoveKeyDigits("12", "eecc", true), "abcd");
    EXPECT_EQ(AddKeyDigits("12", "", false), "");
}

TEST(Scrambler, WrapsPastTheTopOfTheByteRange) {
    const std::string t = "\xFF\xFE";
    const std::string s = AddKeyDigits("93", t, false);
    // 255 + 9 = 264, which wraps to 8; 254 + 3 = 257 wraps to 1.
    EXPECT_EQ(static_cast<uint8_t>(s[0]), 8);
    EXPECT_EQ(static_cast<uint8_t>(s[1]), 1);
    EXPECT_EQ(RemoveKeyDigits("93", s, false), t);
}

TEST(Scrambler, NonDigitKeyRaisesTheConversionError) {
    EXPECT_THROW(AddKeyDigits("1x", "ab", false), Error);
    EXPECT_THROW(RemoveKeyDigits("", "ab", false), Error);
}

TEST(Scrambler, AbstractBaseRaises) {
    TEncryptionType base;
    EXPECT_THROW(base.Encrypt("a"), Error);
    EXPECT_THROW(base.Decrypt("a"), Error);
}

TEST(Scrambler, KeysAreDigitsOneToNineAtMostFifteen) {
    for (int s = 0; s < 256; ++s) {
        TTovanEncryptionType t(static_cast<uint8_t>(s), static_cast<uint8_t>(s));
        for (bool first : {true, false}) {
            const std::string k = t.MakeKey(first);
            ASSERT_FALSE(k.empty()) << s;
            ASSERT_LE(k.size(), 15u);
            // A digit 0 would leave its characters unchanged, and a non-digit would make
            // scrambling raise.
            for (char c : k) ASSERT_TRUE(c >= '1' && c <= '9') << k;
        }
    }
}

TEST(Scrambler, KeysAreFixedForever) {
    // Archives in the field hold tags scrambled with these keys: changing the
    // key functions would make every stored tag unreadable.
    TTovanEncryptionType t(2, 6);
    EXPECT_EQ(t.MakeKey(true), "885714285714286");
    EXPECT_EQ(t.MakeKey(false), "2368911171779");
}

TEST(Scrambler, DecryptUndoesEncryptForEverySelectorPair) {
    std::string text;
    for (int c = 0; c < 256; ++c) text += static_cast<char>(c);
    // Steps of 17 and 13 try 16 * 20 = 320 selector pairs, each on a text with all 256 byte
    // values, so wrapping is included.
    for (int a = 0; a < 256; a += 17)
        for (int b = 0; b < 256; b += 13) {
            TTovanEncryptionType t(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
            const std::string s = t.Encrypt(text);
            ASSERT_EQ(s.size(), text.size());
            ASSERT_NE(s, text);
            ASSERT_EQ(t.Decrypt(s), text);
        }
    TTovanEncryptionType d;
    EXPECT_EQ(d.Encrypt(""), "");
}

} // namespace
} // namespace korv

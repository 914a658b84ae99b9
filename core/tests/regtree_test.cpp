/*
 * Checks the settings tree against a registry store kept in a temporary folder instead of the
 * user's own settings. SettingsTree redirects the store before each test; the test then opens
 * GameRegTree or a tree of its own, writes values and reads them back through the same tree or a
 * second one on the same key. GameRegTree and the folder override are global, so TearDown undoes
 * both before the next test. The integer parser needs no store and is tested alone.
 */
#include "core/regtree.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/log.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

TEST(RegInteger, AcceptsSignedDecimalAndNothingElse) {
    // The range ends exactly at the 32-bit limits: 2147483647 passes, 2147483648 fails instead of
    // wrapping. The text must be a number from its first character to its last, so a blank on
    // either side is refused too.
    const struct {
        const char* text;
        bool ok;
        // Compared only when ok is true; the 0 in rejected rows is never looked at.
        int32_t value;
    } cases[] = {
        {"0", true, 0},           {"42", true, 42},
        {"-17", true, -17},       {"+5", true, 5},
        {"007", true, 7},         {"-0", true, 0},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"2147483648", false, 0}, {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},           {"-", false, 0},
        {"+", false, 0},          {" 5", false, 0},
        {"5 ", false, 0},         {"12abc", false, 0},
        {"0x10", false, 0},       {"$10", false, 0},
        {"x10", false, 0},        {"1e3", false, 0},
        {"1.0", false, 0},        {"1,000", false, 0},
        {"1 000", false, 0},      {"--1", false, 0},
        {"\xb2", false, 0}, // superscript two
    };
    for (const auto& c : cases) {
        int32_t v = 12345;
        EXPECT_EQ(ParseRegInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

class SettingsTree : public ::testing::Test {
protected:
    void SetUp() override { platform::OverrideRegistryFolder(tmp.Path()); }
    void TearDown() override {
        // The tree goes first, while the store it was opened on is still in place. tmp outlives
        // both steps, because members are destroyed only after TearDown has returned.
        GameRegTree.reset();
        platform::OverrideRegistryFolder("");
    }
    TempFolder tmp;
};

TEST_F(SettingsTree, ValuesReadBackWithTheirTypes) {
    InitGameRegTree();
    TRegTree& t = *GameRegTree;
    EXPECT_EQ(t.Path(), u"Software\\Quarn\\Korvath");
    EXPECT_EQ(t.Name(), u"Korvath");
    // 0xE9 is U+00E9 in Windows-1252, so the wide read of CacheDir below must convert it: narrow
    // and wide calls work on the same value.
    t.WriteString("CacheDir", "C:\\Cache\\caf\xe9");
    t.WriteString("Empty", "");
    t.WriteWideString(u"Wide", u"\u4E2D\u6587");
    t.WriteBool("NoVSync", true);
    t.WriteInteger("Gamma", -12);
    EXPECT_EQ(t.ReadString("cachedir", "d"), "C:\\Cache\\caf\xe9");
    EXPECT_EQ(t.ReadString("Empty", "default"), ""); // empty, not the default
    EXPECT_EQ(t.ReadWideString(u"WIDE", u"d"), u"\u4E2D\u6587");
    EXPECT_EQ(t.ReadString("Wide", "d"), "??"); // no Windows-1252 form
    EXPECT_EQ(t.ReadWideString(u"CacheDir", u"d"), u"C:\\Cache\\caf\u00e9");
    EXPECT_TRUE(t.ReadBool("NoVSync", false));
    EXPECT_EQ(t.ReadInteger("Gamma", 0), -12);
    // A fresh tree on the same key reads what the store holds on disk.
    std::unique_ptr<TRegTree> again;
    // GameRegTree is still open here, so its writes must reach the store without waiting for the
    // tree to be closed.
    CreateRegTree(again, u"Korvath");
    EXPECT_EQ(again->ReadInteger("Gamma", 0), -12);
}

TEST_F(SettingsTree, DefaultsAndOddValues) {
    InitGameRegTree();
    TRegTree& t = *GameRegTree;
    t.WriteString("Word", "yes");
    t.WriteString("Zero", "0");
    t.WriteString("Digits", "12abc");
    t.WriteString("Hex", "0x1F");
    // The length is given because the literal alone would stop at its NUL. The read does stop
    // there and returns two of the five characters.
    t.WriteString("WithNul", std::string("ab\0cd", 5));
    // Only a missing value yields the default of ReadBool. Text that is no number, such as 12abc,
    // reads as false even with the default true, while ReadInteger below answers the same text
    // with its default 77.
    const struct {
        const char* name;
        bool def, expect;
    } bools[] = {
        {"Missing", true, true}, {"Missing", false, false}, {"Zero", true, false},
        {"Word", true, false},   {"Digits", true, false},
    };
    for (const auto& b : bools) EXPECT_EQ(t.ReadBool(b.name, b.def), b.expect) << b.name;
    t.WriteBool("One", true);
    EXPECT_TRUE(t.ReadBool("One", false));
    EXPECT_EQ(t.ReadInteger("Digits", 77), 77);
    EXPECT_EQ(t.ReadInteger("Hex", 77), 77);
    EXPECT_EQ(t.ReadInteger("Missing", -3), -3);
    EXPECT_EQ(t.ReadString("WithNul", "d"), "ab");
}

// Both limits come to 250 bytes once a terminating zero is counted: 249 + 1 narrow, 124 * 2 + 2
// wide. One character more gives the default, not a shortened text.
TEST_F(SettingsTree, ReadBufferLimits) {
    InitGameRegTree();
    TRegTree& t = *GameRegTree;
    t.WriteString("Fits", std::string(249, 'a'));
    t.WriteString("TooLong", std::string(250, 'a'));
    t.WriteWideString(u"WideFits", std::u16string(124, u'w'));
    t.WriteWideString(u"WideTooLong", std::u16string(125, u'w'));
    EXPECT_EQ(t.ReadString("Fits", "d"), std::string(249, 'a'));
    EXPECT_EQ(t.ReadString("TooLong", "d"), "d");
    EXPECT_EQ(t.ReadWideString(u"WideFits", u"d"), std::u16string(124, u'w'));
    EXPECT_EQ(t.ReadWideString(u"WideTooLong", u"d"), u"d");
}

TEST_F(SettingsTree, NestedNamesCreateEveryLevel) {
    std::unique_ptr<TRegTree> profile;
    CreateRegTree(profile, u"Korvath\\normal\\Jan");
    ASSERT_TRUE(profile->IsOpen());
    auto& store = platform::Registry();
    EXPECT_TRUE(store.KeyExists(u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath\\normal"));
    EXPECT_TRUE(store.KeyExists(u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath\\normal\\Jan"));
    // A key that cannot be opened reads defaults and writes nothing.
    std::unique_ptr<TRegTree> bad;
    // The doubled separator leaves an empty level between Korvath and x, so the open fails without
    // raising.
    CreateRegTree(bad, u"Korvath\\\\x");
    EXPECT_FALSE(bad->IsOpen());
    bad->WriteInteger("A", 1);
    EXPECT_EQ(bad->ReadInteger("A", 9), 9);
}

TEST_F(SettingsTree, DamagedStoreIsReportedOnTheLog) {
    TempFolder out;
    platform::OverrideFolders(out.Path(), out.Path());
    CloseDebugLogs();
    // The store breaks off inside a value name. Opening the tree must still succeed, with reads
    // falling back to their defaults.
    WriteBytes(tmp / "registry.txt", "Korvath settings 1\n[HKEY_CURRENT_USER\\Software]\n\"Gam");
    InitGameRegTree();
    EXPECT_EQ(GameRegTree->ReadInteger("Gamma", 5), 5);
    // Read before the logs are closed, so the message must already be in the file by then.
    const std::string crash = ReadBytes(DebugLogFileName(16));
    CloseDebugLogs();
    platform::OverrideFolders("", "");
    EXPECT_NE(crash.find("Settings: the settings file " + tmp.Path() + "registry.txt is damaged"), std::string::npos)
        << crash;
    EXPECT_TRUE(std::filesystem::exists(tmp / "registry.txt.damaged"));
}

} // namespace
} // namespace korv

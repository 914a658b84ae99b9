/*
 * Checks the path from a UTF-16 file image to the text shown on screen: lines are split first,
 * then read as a language, then looked up by number, then resolved. The parser tests build their
 * own local objects, so they need no setup. The Resolve tests go through the shared language set
 * and setup globals instead, and their fixture has to fill both before a text can be resolved.
 * Tables of cases drive most tests, with damaged input expected to raise korv::Error.
 */
#include <gtest/gtest.h>

#include "installer/setupglobals.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/languagestrings.h"
#include "installer/wizard/tests/wizard_fixture.h"
#include "installer/wizard/unicodelist.h"
#include "platform/error.h"

namespace korv::setup {
namespace {

using test::Utf16File;

// A parse error passes straight through to the caller, which the tests of damaged input depend on.
TLanguage Load(const std::u16string& text) {
    const auto bytes = Utf16File(text);
    TLanguage l;
    l.LoadFromBuffer(bytes.data(), bytes.size());
    return l;
}

TEST(UnicodeStringList, CrEndsLinesAndBareLfOnlyRestartsTheLine) {
    // An LF throws away what was collected since the last line end. After a CR nothing is
    // collected, so CR LF counts as one line end, while in "lost\nkept\r" the first word
    // disappears. Text after the last CR still counts as a line.
    struct Case {
        std::u16string text;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\rb", {u"a", u"b"}},
        {u"lost\nkept\r", {u"kept"}},
        {u"a\r\r\n", {u"a", u""}},
        {u"", {}},
        {u"x\r\n\n", {u"x"}},
    };
    for (const Case& c : cases) {
        const auto bytes = Utf16File(c.text);
        TUnicodeStringList list;
        list.LoadFromBuffer(bytes.data(), bytes.size());
        // The loop below indexes the list by the expected count, so a wrong count has to stop the
        // test here.
        ASSERT_EQ(list.Count(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(list.Get(i), c.lines[i]);
    }
    // Text without characters loads as zero lines, but a null buffer of size zero raises.
    TUnicodeStringList list;
    EXPECT_THROW(list.LoadFromBuffer(nullptr, 0), korv::Error);
}

TEST(Language, StringLines) {
    // The first line is the name, the second the ids, and the rest are numbered strings. A number
    // may stand alone, with or without a trailing space, and then has empty text. Spaces around
    // the text go while inner ones stay, and the number may be quoted and followed by a tab.
    // Number 1 occurs twice and both entries are kept, which makes five.
    const TLanguage l = Load(u"English\r\n0409;0809;\r\n26 \r\n3\r\n1   Hello  world  \r\n\"7\"\tTabbed\r\n1 Second\r\n");
    EXPECT_EQ(l.Name, u"English");
    EXPECT_EQ(l.LangIds, (std::vector<uint16_t>{0x0409, 0x0809}));
    ASSERT_EQ(l.Strings.size(), 5u);
    EXPECT_EQ(l.Strings[0].Number, 26);
    EXPECT_EQ(l.Strings[0].Text, u"");
    EXPECT_EQ(l.Strings[1].Number, 3);
    EXPECT_EQ(l.Strings[1].Text, u"");
    EXPECT_EQ(l.Strings[2].Text, u"Hello  world");
    EXPECT_EQ(l.Strings[3].Number, 7);
    EXPECT_EQ(l.Strings[3].Text, u"Tabbed");
}

// Ids are hexadecimal and split at semicolons, with the last semicolon optional. Fewer than four
// digits are accepted, so "c0c" gives 0x0C0C, but five digits, a non-hex letter or an empty id
// raise.
TEST(Language, IdentifierLines) {
    struct Case {
        std::string text;
        std::vector<uint16_t> ids;
    } cases[] = {
        {"0409", {0x0409}},
        {"0409;0809;", {0x0409, 0x0809}},
        {"0407;", {0x0407}},
        {"c0c;", {0x0C0C}},
    };
    for (const Case& c : cases) {
        TLanguage l;
        l.ParseLangIds(c.text);
        EXPECT_EQ(l.LangIds, c.ids) << c.text;
    }
    for (const char* bad : {"", "04x9;", "12345;", ";"}) {
        TLanguage l;
        EXPECT_THROW(l.ParseLangIds(bad), korv::Error) << bad;
    }
}

TEST(Language, DamagedFilesRaise) {
    // In turn: no line of ids, a string line without a number, a number above 65535, and ids that
    // are not hexadecimal.
    for (const std::u16string text : {u"Name only", u"N\r0409\rabc text\r", u"N\r0409\r70000 big\r", u"N\rzz\r"})
        EXPECT_THROW(Load(text), korv::Error);
}

TEST(Languages, ChoiceLookupAndNotFound) {
    TLanguages set;
    EXPECT_EQ(set.GetString(5), u"NOT FOUND 5");
    for (const std::u16string text : {u"English\r0409;0809;\r1 One\r1 Again\r", u"Deutsch\r0407;0409;\r1 Eins\r"}) {
        const auto bytes = Utf16File(text);
        set.LoadLanguage(bytes.data(), bytes.size());
    }
    EXPECT_EQ(set.FindByLangId(0x0409), 0); // listed by both: the first loaded
    EXPECT_EQ(set.FindByLangId(0x0407), 1);
    EXPECT_EQ(set.FindByLangId(0x0411), -1);
    EXPECT_EQ(set.GetString(1), u"NOT FOUND 1"); // no current language yet
    set.Current = 0;
    // The language holds two strings numbered 1, and the lookup returns the first of them.
    EXPECT_EQ(set.GetString(1), u"One");
    EXPECT_EQ(set.GetString(65535), u"NOT FOUND 65535");
    set.Current = 1;
    EXPECT_EQ(set.GetString(1), u"Eins");
}

class Resolve : public ::testing::Test {
protected:
    // The language set is shared by the whole process, so it is emptied before loading; index 0
    // then surely means the language loaded here.
    void SetUp() override {
        ResetSetupGlobals();
        SetupLanguages().Clear();
        const auto bytes = Utf16File(u"English\r0409;\r1 Welcome to <%SETUPTITLE%>\r2 A<BR>B <%setupshorttitle%>\r"
                                     u"3 Loop <LANG3> end\r4 <LANG5>\r5 five\r");
        SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
        SetupLanguages().Current = 0;
        // The title contains its own placeholder, so a resolver that searched inserted values
        // again would show itself by a different result or by not ending.
        Globals().SetupInfo.SetupTitle = "Korvath <%SETUPTITLE%>";
        Globals().SetupInfo.SetupShortTitle = "Korv";
        RegisterSetupPlaceholders();
    }
    void TearDown() override {
        SetupLanguages().Clear();
        SetupLanguageStrings().Clear();
    }
};

// For <LANG2> the tag first becomes "A<BR>B <%setupshorttitle%>", then the break becomes a CR,
// then the placeholder becomes "Korv". Breaks and placeholder names match in either case. Tags are
// expanded in one pass, so the <LANG5> that string 4 brings in stays as it is.
TEST_F(Resolve, TagsThenBreaksThenPlaceholders) {
    struct Case {
        std::u16string raw, shown;
    } cases[] = {
        {u"<LANG1>", u"Welcome to Korvath <%SETUPTITLE%>"}, // a value is not searched again
        {u"<LANG2>", u"A\rB Korv"},
        {u"<lang1> x<br>y", u"<lang1> x\ry"},               // a lower-case tag is not a tag
        {u"<LANG3>", u"Loop <LANG3> end"},                    // a string holding its own tag ends
        {u"[<LANG4>]", u"[<LANG5>]"},
        {u"<LANG9>", u"NOT FOUND 9"},
        {u"<%SPACEREQ%>", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveSetupText(c.raw), c.shown);
    // A tag that is not closed and a tag whose number is not a number both raise instead of
    // staying in the text.
    EXPECT_THROW(ResolveSetupText(u"<LANG1"), korv::Error);
    EXPECT_THROW(ResolveSetupText(u"<LANGx>"), korv::Error);
}

// The search goes on behind the inserted text. Two breaks each replaced by two therefore give
// four, where searching the insertion again would not end. An empty search text leaves the input
// unchanged.
TEST(ReplaceAll, CaseAndReplacementHoldingTheFind) {
    struct Case {
        std::u16string text, find, replacement, out;
    } cases[] = {
        {u"aXbxc", u"x", u"--", u"a--b--c"},
        {u"<br><BR>", u"<Br>", u"<BR><BR>", u"<BR><BR><BR><BR>"},
        {u"\u00e4\u00c4", u"\u00e4", u"e", u"e\u00c4"}, // only ASCII letters fold
        {u"abc", u"", u"z", u"abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceAllNoCase(c.text, c.find, c.replacement), c.out);
}

} // namespace
} // namespace korv::setup

/*
 * Game texts are loaded from a numbered table, overlaid with the entries of a language file, then
 * looked up, formatted and adapted to a side's vocabulary. One group of tests feeds bytes straight
 * to the loaders; the other writes real files to a temporary folder and goes through the data
 * sources, which also covers the choice of language folder, the dump and the string list. The
 * texts, language codes, hook and side words are shared by the whole process, so the fixtures set
 * them up and clear them around every test.
 */
#include "core/lang.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/tests/pak_fixture.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Wri(const std::u16string& s) { return test::Utf16Bytes(s); }

// Overwrites four bytes in place, lowest first, and does not grow the vector: at + 3 must lie
// inside it. 0x7FFFFFFF becomes FF FF FF 7F.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

class Lang : public ::testing::Test {
protected:
    void SetUp() override {
        // Idents count from 1, so "one" is text 1. The star and tilde of text 2 are control marks:
        // a lookup gives "|" and a carriage return for them.
        LoadTextsBinBytes(MakeTextsBin({u"one", u"a*b~c", u"", u"%d units"}), "t.bin");
        LoadLangFileBytes({});
    }
    void TearDown() override {
        ClearTexts();
        // The hook and side words outlive the test object; left set, they would change texts in
        // later tests.
        CampaignNationHook = nullptr;
        SideWord1.clear();
        SideWord2.clear();
    }
};

TEST_F(Lang, LooksTextsUpByIdent) {
    EXPECT_EQ(TextCount(), 4);
    EXPECT_EQ(TextById(1), u"one");
    EXPECT_EQ(TextById(2), u"a|b\rc");
    EXPECT_EQ(TextById(3), u"");
    for (int32_t ident : {0, -1, 5, 1000}) {
        // The old "x" must be gone after the call: an ident outside the table gives an empty text,
        // not an untouched output.
        std::u16string t = u"x";
        GetTextById(ident, true, t);
        EXPECT_EQ(t, u"");
        GetTextById(ident, false, t);
        EXPECT_EQ(t, u"");
    }
}

TEST_F(Lang, OverridesFromTheLanguageFile) {
    // The first entry for an ident wins, quotes are stripped, a comment in braces is skipped, and
    // an empty entry such as 7 yields one blank. Idents 7 and 1000 show that an override needs no
    // counterpart in the four-entry table.
    LoadLangFileBytes(Wri(u"1=First\r\n2=\"with blanks * and ~ twice * ~\"\r\n"
                          u"7=\r\n8=two words\r\n9 =broken\r\nx=1\r\n1=second wins not\r\n"
                          u"{comment} 1000=beyond"));
    EXPECT_EQ(TextById(1), u"First");
    EXPECT_EQ(TextById(2), u"with blanks | and \r twice | \r");
    EXPECT_EQ(TextById(7), u" ");
    EXPECT_EQ(TextById(8), u"two words 9"); // the "9" before a blank joins the entry before it
    EXPECT_EQ(TextById(9), u"");
    EXPECT_EQ(TextById(1000), u"beyond");
    std::u16string plain;
    // With false the lookup passes over the language file and reads the table's own text.
    GetTextById(1, false, plain);
    EXPECT_EQ(plain, u"one");
    // Starts as true so that the call has to clear it for an ident without an entry.
    bool found = true;
    std::u16string t;
    FindLangOverride(-1, found, t);
    EXPECT_FALSE(found);
}

TEST_F(Lang, DamagedLanguageFilesGiveWhatParses) {
    // Truncated in the middle of a code unit and of a quoted text.
    std::vector<uint8_t> cut = Wri(u"1=Kept 2=\"never closed");
    // One byte is half a UTF-16 unit; it must be dropped without disturbing the unclosed text
    // before it.
    cut.push_back('x');
    LoadLangFileBytes(cut);
    EXPECT_EQ(TextById(1), u"Kept");
    EXPECT_EQ(TextById(2), u"never closed");
    // Binary garbage, empty files and a lone byte-order mark.
    std::vector<uint8_t> garbage(4001);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    for (const auto& bytes : {garbage, std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF, 0xFE}}) {
        LoadLangFileBytes(bytes);
        // Each load replaces the earlier overrides even when nothing in it parses: "Kept" is gone
        // and the table's text shows again.
        EXPECT_EQ(TextById(1), u"one");
    }
}

TEST_F(Lang, FormatsPlaceholders) {
    std::u16string out;
    FormatTextById(4, {5}, out);
    EXPECT_EQ(out, u"5 units");
    try {
        // A placeholder without an argument is an error whose message quotes both the placeholder
        // and the whole text; an argument of the wrong type throws too.
        FormatTextById(4, {}, out);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Unexpected %d in \"%d units\"");
    }
    EXPECT_THROW(FormatTextById(4, {std::string("x")}, out), Error);
    // Here %% prints one percent sign, %s takes the narrow string, %S the wide one, %D the number,
    // and the lone % at the end vanishes.
    EXPECT_EQ(FormatText(u"100%% %s/%S %D%", {std::string("a"), std::u16string(u"b"), -3}), u"100 a/b -3");
    EXPECT_THROW(FormatText(u"%s", {1}), Error);
    // An unknown placeholder is dropped without an error, as is the percent sign at the end.
    EXPECT_EQ(FormatText(u"%x%", {}), u"");
}

TEST_F(Lang, SideVocabulary) {
    SideWord1 = u"SIDE";
    SideWord2 = u"steppe";
    EXPECT_EQ(ApplySideVocabulary(u"steppe"), u"steppe"); // no hook: unchanged
    CampaignNationHook = [] { return int32_t{3}; };
    // The match ignores case, and the result keeps the capital and the final "e": "steppe" becomes
    // "alaske", "Steppe" becomes "Alaske".
    EXPECT_EQ(ApplySideVocabulary(u"The steppe and the Steppe."), u"The alaske and the Alaske.");
    // A slash right before the first match leaves the whole text as it is, including the later
    // word without a slash.
    EXPECT_EQ(ApplySideVocabulary(u"a /steppe steppe"), u"a /steppe steppe");
    // Every search starts at the text's beginning: a second word standing
    // before one already replaced is replaced too, in either order.
    SideWord1 = u"STEPS";
    SideWord2 = u"sands";
    EXPECT_EQ(ApplySideVocabulary(u"sands STEPS"), u"alask Alask");
    EXPECT_EQ(ApplySideVocabulary(u"STEPS sands"), u"Alask alask");
    // A replacement holding its own word cannot loop: the passes are bounded.
    SideWord2 = u"alask";
    EXPECT_EQ(ApplySideVocabulary(u"alask alask"), u"Alask alask");
    CampaignNationHook = [] { return int32_t{2}; };
    EXPECT_EQ(ApplySideVocabulary(u"steppe"), u"steppe");
}

TEST_F(Lang, RefusesDamagedFiles) {
    const std::vector<uint8_t> good = MakeTextsBin({u"ab", u"cd"});
    // Two bytes, then 16 for the version, put the count at offset 18 and the offset table at 22.
    // The damage below is placed by these numbers.
    const size_t table = 2 + 16 + 4;
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({});
    bad.push_back({16});
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 10)); // cut in the version
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + table + 4)); // cut in the table
    // Every case starts again from the good bytes, so a refusal can be traced to a single fault.
    auto b = good;
    Put32(b, 18, 0x7FFFFFFF); // count beyond the file
    bad.push_back(b);
    b = good;
    Put32(b, 18, 0xFFFFFFFF); // negative count
    bad.push_back(b);
    b = good;
    Put32(b, table + 4, 0); // offset inside the header, falling
    bad.push_back(b);
    b = good;
    Put32(b, table + 8, static_cast<uint32_t>(good.size() + 2)); // beyond the end
    bad.push_back(b);
    for (size_t i = 0; i < bad.size(); ++i) {
        try {
            LoadTextsBinBytes(bad[i], "Texts\\texts.bin");
            ADD_FAILURE() << i;
        } catch (const Error& e) {
            // Whatever the damage, the message is the same and names the file just as the caller
            // passed it.
            EXPECT_EQ(e.text(), "File \"Texts\\texts.bin\" is corrupted.") << i;
        }
    }
    // The table loaded before stays usable.
    EXPECT_EQ(TextById(1), u"one");
    // Binary garbage never reads out of bounds.
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    EXPECT_THROW(LoadTextsBinBytes(garbage, "g"), Error);
}

TEST_F(Lang, AsksAboutAnotherIdentVersion) {
    // Headless, the box answers Yes and loading goes on.
    platform::SetHeadless(true);
    LoadTextsBinBytes(MakeTextsBin({u"x"}, "30000000"), "t");
    EXPECT_EQ(platform::LastMessageBox().title, "Warning");
    // The first 40 characters end right after "OLD" or "new"; the rest of the message is left
    // open.
    EXPECT_EQ(platform::LastMessageBox().text.substr(0, 40), "Ident list contained in TEXTS.BIN is OLD");
    LoadTextsBinBytes(MakeTextsBin({u"x"}, "50000000"), "t");
    EXPECT_EQ(platform::LastMessageBox().text.substr(0, 40), "Ident list contained in TEXTS.BIN is new");
    EXPECT_EQ(TextById(1), u"x");
    // The exit happens in a child process, so the test run survives it; the message is looked for
    // on its standard error.
    EXPECT_EXIT(FatalTextError("Cannot open \"x\""), ::testing::ExitedWithCode(2), "Cannot open");
}

class LangFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs out of each other's folder; the removal that follows
        // clears leftovers from an earlier run with the same id.
        dir_ = fs::temp_directory_path() / ("korv_lang_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Texts" / "#GER");
        source_ = std::make_unique<TFolderDataSource>(dir_.string());
        SetDataSources({source_.get()}, {});
        Write("Texts/texts.bin", MakeTextsBin({u"Yes"}));
        Write("Texts/#GER/texts.bin", MakeTextsBin({u"Ja"}));
        Write("Texts/#GER/LangGER.wri", Wri(u"1=Jawohl\r"));
    }
    void TearDown() override {
        LangCode.clear();
        LangCode2.clear();
        ClearTexts();
        // The source is registered by raw pointer, so it is taken off the list before the fixture
        // destroys it.
        SetDataSources({}, {});
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The stream creates no folders, so a subfolder in the name must exist already. Leaving
        // the function closes the file, and a load right after sees all of it.
        std::ofstream out(dir_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir_;
    std::unique_ptr<TFolderDataSource> source_;
};

TEST_F(LangFiles, LoadsTheLanguageVariant) {
    LoadTextsBin();
    EXPECT_EQ(TextById(1), u"Yes");
    LangCode = "#GER";
    LoadTextsBin();
    // "Jawohl" comes from LangGER.wri and the plain "Ja" below from the German table, so one load
    // has read both files.
    EXPECT_EQ(TextById(1), u"Jawohl");
    std::u16string plain;
    GetTextById(1, false, plain);
    EXPECT_EQ(plain, u"Ja");
    // English chosen, German detected: the plain file wins where it exists.
    LangCode.clear();
    LangCode2 = "#GER";
    EXPECT_EQ(LocalizeDataName("Texts\\texts.bin"), "Texts\\texts.bin");
    // LangENG.wri exists in neither folder, so the name comes back unchanged; LangGER.wri exists
    // in the German folder alone and gets its path.
    EXPECT_EQ(LocalizeDataName("Texts\\LangENG.wri"), "Texts\\LangENG.wri");
    EXPECT_EQ(LocalizeDataName("Texts\\LangGER.wri"), "Texts\\#GER\\LangGER.wri");
    fs::remove(dir_ / "Texts/texts.bin");
    EXPECT_EQ(LocalizeDataName("Texts\\texts.bin"), "Texts\\#GER\\texts.bin");
    LangCode2.clear();
    try {
        LoadTextsBin();
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Cannot open \"Texts\\texts.bin\"");
    }
}

TEST_F(LangFiles, DumpsTheTexts) {
    LoadTextsBinBytes(MakeTextsBin({u"a|b", u"x~y"}), "t");
    platform::OverrideFolders(dir_.string() + "/", dir_.string() + "/");
    const std::string path = DumpTextsToFile();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 2u);
    std::u16string text;
    // Starts at 2 to skip the byte-order mark, then joins two bytes, low one first, into a
    // character.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    // The dump turns "|" and the carriage return back into "*" and "~", and writes idents without
    // a text as empty entries up to 1016.
    EXPECT_EQ(text.substr(0, 19), u"1=a*b\r2=x~y\r3=\r4=\r5");
    EXPECT_EQ(text.substr(text.size() - 6), u"\r1016=");
}

TEST_F(LangFiles, StringListLoadsWriAndPlainFiles) {
    Write("names.wri", Wri(u"alpha\r\nBeta\r\nlost without CR"));
    Write("plain.txt", {'o', 'n', 'e', '\r', '\n', 0xE9, 't', 0xE9, '\n'});
    TUnicodeStringList list;
    list.LoadFromFile("names.wri");
    // Text after the last carriage return of a .wri file is not a line, so two of the three
    // remain.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1), u"Beta");
    EXPECT_EQ(list.IndexOfText(u"BETA"), 1);
    EXPECT_EQ(list.IndexOf(u"beta"), -1);
    list.LoadFromFile("plain.txt");
    ASSERT_EQ(list.Count(), 2);
    // In a .txt file a byte is one character, 0xE9 being "é", and a lone line feed does end a
    // line. The count of 2 shows that loading replaces the old contents.
    EXPECT_EQ(list.Get(1), u"\u00e9t\u00e9");
    EXPECT_EQ(list.IndexOfText(u"\u00c9T\u00c9"), 1);
    list.AddObject(u"x", 42);
    EXPECT_EQ(list.IndexOfObject(42), 2);
    list.InsertObject(0, u"first", 7);
    EXPECT_EQ(list.GetObject(0), 7);
    list.Delete(0);
    EXPECT_EQ(list.Get(0), u"one");
    EXPECT_THROW(list.Get(9), Error);
    try {
        list.LoadFromFile("missing.wri");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Cannot open missing.wri");
    }
    EXPECT_THROW(list.LoadFromFile("missing.txt"), Error);
    // A CR ends a line, an empty one too; a lone LF drops what came before it on its line.
    Write("breaks.wri", Wri(u"\r\rhalf\nline\r\n\nend\r"));
    list.LoadFromFile("breaks.wri");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0), u"");
    EXPECT_EQ(list.Get(1), u"");
    EXPECT_EQ(list.Get(2), u"line");
    EXPECT_EQ(list.Get(3), u"end");
}

} // namespace
} // namespace korv

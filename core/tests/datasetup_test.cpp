/*
 * Builds a small game folder of archives and mods on disk, runs DataSetup over it and checks the
 * globals it fills: language, texts, mod data, allow lists and folders. Lookups go through the
 * same calls the game uses, so the tests also fix which source wins when several hold a name.
 * DataSetup works once until DataSetupShutdown is called, which is why the fixture shuts down
 * after each test and some tests do so between attempts. The later tests need no game folder; they
 * cover the language choice, the ini readers and small helpers, and share the same globals.
 */
#include "core/datasetup.h"

#include <gtest/gtest.h>

#include "core/game_ini_check.h"
#include "core/inifile.h"

#include <algorithm>

#include "core/lang.h"
#include "core/pak.h"
#include "core/pakvfs.h"
#include "core/regtree.h"
#include "core/textfile.h"
#include "pak_fixture.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace korv {
namespace {

using test::ScratchFolder;

// Turns raw bytes into the string that ScratchFolder's Write takes; zeros survive because the
// length comes from the iterators.
std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Gives the first token of a data file opened by its game name, so the result tells which archive
// or mod folder answered.
std::string Token(const std::string& name) {
    tsoubor f;
    TextFileOpen(f, name);
    return ReadToken(f);
}

// A game folder: the face, game and second data archives, a folder mod and
// an archive mod, built with the pak builder from sources in the folder.
class DataSetupTest : public ::testing::Test {
protected:
    // The folder and registry overrides come first, so what follows works inside the scratch
    // folder. Text ids count from 1 while the vectors count from 0, hence the "- 1": en[0] is text
    // 1. The sources are packed after they are written, since Build reads them from disk.
    void SetUp() override {
        platform::OverrideFolders(dir_.Path(), dir_.Path());
        platform::OverrideRegistryFolder(dir_.Path());
        std::vector<std::u16string> en(1016), de(1016);
        en[996 - 1] = u"Steppe";
        en[419 - 1] = u"Player";
        en[0] = u"Yes";
        de[0] = u"Ja";
        dir_.Write("src1/Texts/texts.bin", AsText(MakeTextsBin(en)));
        // A byte order mark and then "2=No" in UTF-16 little endian. Entry 2 of the English table
        // is left empty, so a "No" for text 2 must come from this file.
        dir_.Write("src1/Texts/LangENG.wri", AsText({0xFF, 0xFE, '2', 0, '=', 0, 'N', 0, 'o', 0}));
        dir_.Write("src1/rules/a.txt", "game");
        dir_.Write("src1/rules/both.txt", "game");
        // The same name, rules/both.txt, goes into src1 and src5 with different words, and
        // rules/a.txt into src1 and both mods, so a token read back names its source.
        dir_.Write("src1/allowlist_CB.txt", "units.txt\r\nrules.txt\r\n");
        dir_.Write("src3/faces/f.txt", "face");
        dir_.Write("src5/rules/both.txt", "data5");
        dir_.Write("src5/extra.txt", "extra");
        Build("src1", "Data1");
        Build("src3", "Data3");
        Build("src5", "data5");
        dir_.Write("mods/MyMod/rules/a.txt", "mod");
        dir_.Write("mods/MyMod/Texts/#GER/Texts.bin", AsText(MakeTextsBin(de)));
        dir_.Write("mods/MyMod/allowlist.txt", "");
        dir_.Write("mods/MyMod/disallowlist.txt", "a\r\nb\r\nc");
        // The version is written with a comma on purpose; AFolderModOverridesTheGameData expects
        // 1.5 from it.
        dir_.Write("mods/MyMod.ini", "[Main]\r\nMod=My Mod\r\nMod_Ver=1,5\r\nCreditsDark1=7\r\n");
        dir_.Write("modsrc/rules/a.txt", "packed");
        std::filesystem::create_directories(dir_ / "mods/Packed");
        TPak("build", dir_ / "modsrc", "|" + dir_ / "mods/Packed/mod").ClosePakFile();
        InitGameRegTree();
    }
    // Puts the globals back that the next test would otherwise inherit. Without the shutdown its
    // DataSetup call would do nothing, and leftover hooks would run during its setup.
    void TearDown() override {
        DataSetupShutdown();
        DataSetupHooks = TDataSetupHooks{};
        IniLanguage.clear();
        GameRegTree.reset();
        EditorRegTree.reset();
        platform::OverrideRegistryFolder("");
    }
    // Packs one source folder into an archive beside it; "Data1" ends up on disk as Data1.KVP, the
    // name MissingTextsAndArchives removes.
    void Build(const std::string& src, const std::string& name) {
        TPak("build", dir_ / src, "|" + dir_ / name).ClosePakFile();
    }
    ScratchFolder dir_;
};

TEST_F(DataSetupTest, OpensThePaksAndLoadsTheTexts) {
    TDataSetupReport report;
    EXPECT_FALSE(DataSetup({}, &report).has_value());
    EXPECT_FALSE(ModActive);
    EXPECT_EQ(Token("rules\\a.txt"), "game");
    EXPECT_EQ(Token("RULES\\BOTH.TXT"), "data5"); // the linked archive shadows the game pak
    EXPECT_TRUE(DataFileExists("extra.txt"));
    // The face archive is kept apart from the general lookup: its file is found by
    // TextFileOpenFaceData but not by DataFileExists.
    EXPECT_FALSE(DataFileExists("faces\\f.txt"));
    tsoubor face;
    TextFileOpenFaceData(face, "faces\\f.txt");
    EXPECT_EQ(ReadToken(face), "face");
    EXPECT_EQ(LangCode, "");
    EXPECT_EQ(TextById(1), u"Yes");
    EXPECT_EQ(TextById(2), u"No");
    EXPECT_EQ(SideWord1, u"Steppe");
    EXPECT_FALSE(AllowList.has_value());
    ASSERT_TRUE(AllowListCB.has_value());
    EXPECT_EQ(*AllowListCB, (std::vector<std::string>{"units.txt", "rules.txt"}));
    EXPECT_FALSE(DisallowListCB.has_value());
    EXPECT_EQ(VideoFolder, "Videos\\");
    EXPECT_EQ(UserProfilesFolder, dir_.Path() + "UserProfiles\\");
    ASSERT_NE(EditorRegTree, nullptr);
    EXPECT_FALSE(report.lines.empty());
    // Runs once.
    EXPECT_FALSE(DataSetup({"mod", "MyMod"}).has_value());
    // The second call names a valid mod, so a ModActive that is still false shows that the call
    // was ignored and not that the mod failed to load.
    EXPECT_FALSE(ModActive);
}

TEST_F(DataSetupTest, AFolderModOverridesTheGameData) {
    DataSetup({"mod", "MyMod"});
    ASSERT_TRUE(ModActive);
    EXPECT_EQ(ModName, "MyMod");
    EXPECT_EQ(ModTitle, "My Mod");
    EXPECT_DOUBLE_EQ(ModVersion, 1.5);
    EXPECT_EQ(CreditsDark1, 7);
    // A folder mod has no archive to checksum, so its CRC stays 0; ModPak still exists as an
    // object, but without a pak file.
    EXPECT_EQ(ModPakCRC, 0u);
    EXPECT_FALSE(ModPak->HasPakFile());
    EXPECT_EQ(Token("rules\\a.txt"), "mod");
    EXPECT_FALSE(AllowList.has_value()); // an empty file gives no list
    ASSERT_TRUE(DisallowList.has_value());
    // The last line "c" has no line break after it and still counts.
    EXPECT_EQ(DisallowList->size(), 3u);
    // The mod brings German texts: detected and used.
    EXPECT_EQ(LangCode, "#GER");
    EXPECT_EQ(LangCode2, "#GER");
    // The folder suffix is the language code with its "#" turned into a dot and a backslash added:
    // "#GER" gives ".GER\", which after "Videos" makes "Videos.GER\".
    EXPECT_EQ(LangFolderSuffix, ".GER\\");
    EXPECT_EQ(TextById(1), u"Ja");
    EXPECT_EQ(VideoFolder, "Videos.GER\\");
}

TEST_F(DataSetupTest, LookupOrderOverModAndGamePaks) {
    dir_.Write("mods/MyMod/rules/only_mod.txt", "m");
    DataSetup({"mod", "MyMod"});
    int32_t size = 0;
    ASSERT_TRUE(LoadDataFileSized("rules\\both.txt", size).has_value());
    EXPECT_EQ(size, 5); // the game pak's size, not the mod pak's 0
    // A file in the mod folder resolves to its real path on disk, while one that lies in an
    // archive keeps the game name it was asked by.
    EXPECT_EQ(ResolveDataPath("rules\\only_mod.txt"), dir_.Path() + "mods/MyMod/rules/only_mod.txt");
    EXPECT_EQ(ResolveDataPath("rules\\both.txt"), "rules\\both.txt");
    TFileList list;
    // The search merges mod and game files by name: a.txt appears once, with size 3 for "mod" and
    // not 4 for the game's "game".
    FindDataFiles("rules", "*.txt", "", nullptr, nullptr, list);
    std::vector<std::string> names;
    for (const auto& f : list.Items())
        names.push_back(f.Name == "a.txt" ? f.Name + ":" + std::to_string(f.Size) : f.Name); // the mod's a.txt
    // Sorted first, so the comparison does not depend on the order in which the sources are
    // searched.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt:3", "both.txt", "only_mod.txt"}));
    std::vector<std::string> lines;
    EXPECT_TRUE(LoadDataStringList(lines, "ALLOWLIST_CB.TXT"));
    EXPECT_EQ(lines.size(), 2u);
    // A file that is not found gives false and leaves the caller's list as it was, still with two
    // lines.
    EXPECT_FALSE(LoadDataStringList(lines, "nothing.txt"));
    EXPECT_EQ(lines.size(), 2u);
}

// With two language arguments the later one counts, and "#eng" is stored as an empty code. The
// detected language is kept separately in LangCode2 and still takes part in the file lookup.
TEST_F(DataSetupTest, EnglishOnTheCommandLineWinsOverTheDetectedLanguage) {
    DataSetup({"mod", "MyMod", "#GER", "#eng"});
    EXPECT_EQ(LangCode, "");
    EXPECT_EQ(LangCode2, "#GER");
    EXPECT_EQ(LangFolderSuffix2, ".GER\\");
    // The mod pak is asked first and holds only the German variant: the
    // detected language's file is found before the game pak's plain one.
    EXPECT_EQ(TextById(1), u"Ja");
    EXPECT_EQ(LocalizeDataName("Texts\\LangENG.wri"), "Texts\\LangENG.wri");
}

TEST_F(DataSetupTest, ListFilesOfAnyBytesGiveTheirLines) {
    // The explicit length is needed because a zero inside the literal would otherwise end the
    // string. The 12 bytes make three lines, since a lone \r breaks a line just as \r\n does:
    // "a\0b", "\xff\xfe" and "last".
    dir_.Write("mods/MyMod/allowlist.txt", std::string("a\0b\r\n\xff\xfe\rlast", 12));
    dir_.Write("mods/MyMod.ini", std::string("\x01\x02[Main\r\nMod=\0", 14));
    TDataSetupReport report;
    DataSetup({"mod", "MyMod"}, &report);
    // A line that cannot name a map folder is left out and named.
    ASSERT_TRUE(AllowList.has_value());
    EXPECT_EQ(*AllowList, (std::vector<std::string>{"\xff\xfe", "last"}));
    // The damaged header opens no [Main] section, so the title falls back to its default.
    EXPECT_EQ(ModTitle, "Unknown Name");
    const std::vector<std::string>& problems = report.fileProblems;
    // The count must hold before problems[0] and problems[2] are indexed, so this is an ASSERT and
    // not an EXPECT.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0], "mods/MyMod.ini, line 1 \"\\x01\\x02[Main\" holds a byte that is no text (a damaged file); ignored");
    EXPECT_NE(problems[2].find("allowlist.txt, line 1 \"a\\x00b\" names no map folder"), std::string::npos) << problems[2];
}

TEST_F(DataSetupTest, AnArchiveModAndItsChecksum) {
    // The keyword is accepted in capitals too; the other tests pass it as "mod".
    DataSetup({"MOD", "Packed"});
    ASSERT_TRUE(ModActive);
    EXPECT_TRUE(ModPak->HasPakFile());
    EXPECT_NE(ModPakCRC, 0u);
    EXPECT_EQ(ModTitle, "Unknown Name"); // no ini: the defaults
    EXPECT_EQ(ModRequiredVersion, "1.09");
    EXPECT_EQ(Token("rules\\a.txt"), "packed");
}

TEST_F(DataSetupTest, RefusesAModNameThatLeavesTheModsFolder) {
    for (const char* name : {"../x", "a/b", "..", "c:\\x"}) {
        // Each name needs a fresh start, because DataSetup would ignore a call made after an
        // earlier one.
        DataSetupShutdown();
        try {
            DataSetup({"mod", name});
            ADD_FAILURE() << name;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), std::string("Invalid mod name: ") + name);
        }
    }
}

TEST_F(DataSetupTest, MissingTextsAndArchives) {
    std::filesystem::remove(dir_ / "Data1.KVP");
    EXPECT_THROW(DataSetup({}), Error);
    // A failed setup is also cleared before the next attempt, so that the corrupted texts are
    // really read.
    DataSetupShutdown();
    dir_.Write("src1/Texts/texts.bin", "garbage!");
    std::filesystem::remove(dir_ / "Data1.KVP");
    Build("src1", "Data1");
    try {
        DataSetup({});
        ADD_FAILURE();
    } catch (const TextsFileError& e) {
        EXPECT_EQ(e.text(), "File \"Texts\\texts.bin\" is corrupted.");
    }
}

TEST_F(DataSetupTest, CallsTheHooksAndMakesTheProfileCurrent) {
    // Static, so that the lambdas below can use it without capturing anything; it is cleared
    // because a static outlives one run of the test.
    static std::vector<std::string> calls;
    calls.clear();
    DataSetupHooks.GetModKeyPrefix = [] { return std::u16string(u"normal\\"); };
    DataSetupHooks.SetCurrentProfile = [](const std::u16string& name) {
        calls.push_back("profile " + platform::Utf16ToCp1252(name));
    };
    DataSetupHooks.LoadGameFonts = [] { calls.push_back("fonts"); };
    DataSetupHooks.InitDialogAnswerLists = [] { calls.push_back("answers"); };
    DataSetupHooks.InitInterfaceSettings = [] { calls.push_back("interface"); };
    DataSetupHooks.CreateSoundSystem = [] { calls.push_back("sound"); };
    DataSetup({});
    // The order matters as well as the calls: the profile is current before fonts, answer lists,
    // interface settings and sound are set up. GetModKeyPrefix records nothing and so does not
    // appear.
    EXPECT_EQ(calls, (std::vector<std::string>{"profile Player", "fonts", "answers", "interface", "sound"}));
}

// Codes from the command line are stored in capitals ("#jap" gives "#JAP"), while one from the ini
// file keeps its case and gains the "#" ("jap" gives "#jap"). IsJapanese is set in both spellings.
TEST(DataSetupLanguage, ChoiceRules) {
    LanguageFromCommandLine({"#FRA", "#GER"});
    EXPECT_EQ(LangCode, "#GER");
    EXPECT_FALSE(IsJapanese);
    LanguageFromCommandLine({"#jap"});
    EXPECT_EQ(LangCode, "#JAP");
    EXPECT_TRUE(IsJapanese);
    LanguageFromCommandLine({"#GER", "#ENG"});
    EXPECT_EQ(LangCode, "");
    EXPECT_EQ(LangFolderSuffix, "\\");

    // With no data sources there are no texts to detect a language from, so the ini setting alone
    // decides, and clearing it leads back to the empty code.
    SetDataSources({}, {});
    IniLanguage = "jap";
    DetectLanguage();
    EXPECT_TRUE(IsJapanese);
    EXPECT_EQ(LangCode, "#jap");
    EXPECT_EQ(LangFolderSuffix2, ".jap\\");
    IniLanguage.clear();
    DetectLanguage();
    EXPECT_EQ(LangCode, "");
    EXPECT_FALSE(IsJapanese);
}

// Each line of korv.ini that cannot be used is named by its number and its
// text; the sample's lines and a comment are not.
TEST(DataSetupIni, UnusableLinesAreNamed) {
    // Lines count from 1 across the whole file, section headers included. Keys are compared
    // without regard to case, so "enablevsync" repeats "EnableVSync". The literal "Enab\x01" is
    // closed before "eFPSCounter" because e is a hex digit and would be taken into the escape.
    const struct {
        std::string text;
        std::vector<std::string> problems; // a part of each text, in order
    } cases[] = {
        {"; settings\r\n[Main]\r\nEnableVSync=1\r\nLanguage=\r\n[Network]\r\nBindAddress=0.0.0.0\r\n", {}},
        {"[Main]\r\nEnableVSync=1\r\nEnab\x01" "eFPSCounter=1\r\n",
         {"line 3 \"Enab\\x01eFPSCounter=1\" holds a byte that is no text"}},
        {"[Main]\r\nEnableVSync=1\r\nenablevsync=0\r\n", {"line 3 \"enablevsync=0\": enablevsync was given at line 2"}},
        {"[Network]\r\nServerPort=0\r\n[Main]\r\nWebTimeout=-5\r\n",
         {"ServerPort wants a whole number from 1 to 65535", "WebTimeout wants a whole number from 1 to"}},
        {"[Main]\nEnableVSync=yes\n", {"line 2 \"EnableVSync=yes\": EnableVSync wants a whole number"}},
        {"[Main]\nForceFullDraw\n=1\n", {"line 2 \"ForceFullDraw\" is no", "line 3 \"=1\" is no"}},
        {"[Mian]\nLanguage=GER\n", {"line 2 \"Language=GER\" stands in the section [Mian]"}},
        {"[Network\nServerPort=1\n", {"line 1 \"[Network\" is no"}},
        {"[Network]\r\nBroadcastAddress=255.255.255\r\n", {"BroadcastAddress wants an address"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = GameIniProblems(TIniFile::FromText(c.text));
        ASSERT_EQ(problems.size(), c.problems.size()) << c.text;
        // A part of the text is enough, so the wording around it may change without breaking the
        // table.
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    }
}

TEST(DataSetupIni, SettingsAndDefaults) {
    struct Case {
        std::string text;
        bool vsyncOff, fps;
        // Section and key names ignore case and spaces around "=" are dropped. Values that are not
        // numbers, like "yes", count as 0, whereas 7 switches the counter on. A missing
        // EnableVSync leaves vsync off, and a Language holding a path is dropped.
        std::string language, channel;
    } cases[] = {
        {"[Main]\r\nEnableVSync=1\r\nEnableFPSCounter=7\r\nLanguage=GER\r\nIRCChannelName=#x\r\n", false, true, "GER", "#x"},
        {"[main]\nenablevsync = 0\nENABLEFPSCOUNTER=yes\n", true, false, "", "#korvath"},
        {"", true, false, "", "#korvath"},
        {std::string("\0\xff[Main\x01=\x02\r\n\xfe", 10), true, false, "", "#korvath"},
        {"[Other]\r\nEnableVSync=1\r\n[Main]\r\nLanguage=..\\..\\x\r\n", true, false, "", "#korvath"},
    };
    ScratchFolder dir;
    for (const auto& c : cases) {
        dir.Write("korv.ini", c.text);
        ReadIniSettingsFrom(dir / "korv.ini");
        EXPECT_EQ(NoVSync, c.vsyncOff) << c.text;
        EXPECT_EQ(EnableFPSCounter, c.fps) << c.text;
        EXPECT_EQ(IniLanguage, c.language) << c.text;
        EXPECT_EQ(IRCChannelName, c.channel) << c.text;
    }
    ReadIniSettingsFrom(dir / "missing.ini");
    // The services are off unless korv.ini names them.
    EXPECT_EQ(ClanbaseURL, "");
    EXPECT_EQ(MasterServerURL, "");
    EXPECT_EQ(IRCHostName, "");

    // The readers share one reading; a changed file is read again, a file
    // past the limit is not read at all.
    dir.Write("shared.ini", "[Main]\nLanguage=GER\n");
    const TIniFile& once = SharedIniFile(dir / "shared.ini");
    // Compares addresses, not contents: the second call must hand out the very same object. The
    // reference is last used before the file is rewritten.
    EXPECT_EQ(&SharedIniFile(dir / "shared.ini"), &once);
    EXPECT_EQ(once.ReadString("Main", "Language", ""), "GER");
    // "ENG2" makes the file one byte longer than "GER" did, so its size changes even if both
    // writes get the same time stamp.
    dir.Write("shared.ini", "[Main]\nLanguage=ENG2\n");
    EXPECT_EQ(SharedIniFile(dir / "shared.ini").ReadString("Main", "Language", ""), "ENG2");
    // kMaxSize filler bytes on top of the settings push the file past the limit. It then behaves
    // as if empty, and ReadString returns the caller's default "-".
    dir.Write("shared.ini", "[Main]\nLanguage=GER\n" + std::string(static_cast<size_t>(TIniFile::kMaxSize), ';'));
    EXPECT_TRUE(SharedIniFile(dir / "shared.ini").TooLarge());
    EXPECT_EQ(SharedIniFile(dir / "shared.ini").ReadString("Main", "Language", "-"), "-");

    dir.Write("bad.ini", "[Main]\r\nMod_Ver=1.2b\r\nMod_Ver_Align=x\r\n");
    ReadModIni(dir / "bad.ini");
    EXPECT_EQ(ModVersionText, "1.2b");
    // A version that is not a plain number keeps its text for display, while the number falls back
    // to 1.0 and a bad alignment to 0.
    EXPECT_DOUBLE_EQ(ModVersion, 1.0);
    EXPECT_EQ(ModVersionAlign, 0);
    // IniLanguage is global and steers DetectLanguage, so it must not leak into later tests.
    IniLanguage.clear();
}

TEST(DataSetupUtilities, SmallHelpers) {
    EXPECT_EQ(Min3(3, -1, 2), -1);
    EXPECT_EQ(Max3(3, -1, 2), 3);
    EXPECT_EQ(ClearBits(0xFF, 0x0F), 0xF0);
    EXPECT_EQ(GroupedNumber(1234567890, false), "1234.567.890");
    EXPECT_EQ(GroupedNumber(999, false), "999");
    EXPECT_EQ(MemoryStatus().substr(0, 10), "TotAlloc: ");
    ScratchFolder dir;
    dir.Write("t/a.txt", "a");
    dir.Write("t/sub/deeper/b.txt", "b");
    // Removes the files directly in the folder and leaves subfolders with their contents alone;
    // DeleteDirTree below takes the whole tree.
    DeleteFilesInDir(dir / "t");
    EXPECT_FALSE(std::filesystem::exists(dir / "t/a.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir / "t/sub/deeper/b.txt"));
    DeleteDirTree(dir / "t");
    EXPECT_FALSE(std::filesystem::exists(dir / "t"));
}

} // namespace
} // namespace korv

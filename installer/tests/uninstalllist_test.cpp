/*
 * Covers what setup records for uninstalling: which repeated entries are folded together, how the
 * log is saved and loaded, and how creating folders adds to it. ForceDirectoriesLogged writes to
 * the list that UninstallList() returns, so its results are checked there, while the load tests
 * fill lists of their own to compare with a known start. The save and damage tests spell out the
 * log's bytes by hand, so a change of format must be made in them too.
 */
#include "installer/uninstalllist.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/digitscramble.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;

class UninstallListTest : public SetupTest {};

TEST_F(UninstallListTest, DuplicatesAndMacros) {
    Globals().SetupInfo.InstallDir = "/Games/X/";
    TUninstallList& list = UninstallList();
    list.AddFile("/games/x/data/a.txt");
    list.AddFile("/GAMES/X/DATA/A.TXT");
    list.AddFile("/other/b.txt");
    // The install folder is matched without regard to case and replaced together with its slash,
    // so "/games/x/data/a.txt" becomes "$INSTDIRdata/a.txt". The second AddFile differs just in
    // case and adds nothing.
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"$INSTDIRdata/a.txt", "/other/b.txt"}));
    EXPECT_TRUE(list.HasFile("$instdirDATA/a.txt"));
    list.AddRegistry("\"HKEY_CURRENT_USER\" \"Software\\K\" \"Path\" \"x\"");
    list.AddRegistry("\"hkey_current_user\" \"software\\k\" \"path\" \"X\"");
    EXPECT_EQ(list.Registry().size(), 1u);
    list.AddDirectory("/a/");
    list.AddDirectory("/a/");
    // Folders, unlike files and registry lines, are kept when repeated.
    EXPECT_EQ(list.Folders().size(), 2u);
}

TEST_F(UninstallListTest, SaveAndLoad) {
    TUninstallList& list = UninstallList();
    const std::string folder = temp_ / "inst";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(list.SaveToFile(folder, "Extra_"));
    // An empty list still produces a log: three 16-bit counts of zero, six bytes.
    EXPECT_EQ(ReadBytes(folder + "/Extra_install.log"), std::string(6, '\0'));

    list.AddFile("$INSTDIR\\a.txt");
    list.AddFile("/b");
    list.AddRegistry("\"HKEY_CURRENT_USER\" \"k\" \"v\" \"1\"");
    list.AddDirectory("/x/");
    list.AddDirectory("/x/y/");
    ASSERT_TRUE(list.SaveToFile(folder + "/", "Extra_"));
    const std::string bytes = ReadBytes(folder + "/Extra_install.log");
    // Counts, then each text scrambled with its own length.
    EXPECT_EQ(bytes.substr(0, 6), std::string("\2\0\1\0\2\0", 6));
    // The text has 14 bytes, so its length word is 0E 00, low byte first, and the scrambled text
    // fills bytes 8 to 21.
    EXPECT_EQ(bytes.substr(6, 2), std::string("\x0E\0", 2));
    EXPECT_EQ(bytes.substr(8, 14), DigitScramble(InstallLogKey(), "$INSTDIR\\a.txt"));

    TUninstallList loaded;
    // A successful load must replace this entry, not add to it.
    loaded.AddFile("stale");
    ASSERT_EQ(loaded.LoadFromFile(folder, "Extra_"), TLogLoad::Loaded);
    EXPECT_EQ(loaded.Files(), list.Files());
    EXPECT_EQ(loaded.Registry(), list.Registry());
    EXPECT_EQ(loaded.Folders(), list.Folders());
    EXPECT_EQ(loaded.LoadFromFile(folder, "Other_"), TLogLoad::Missing);
    EXPECT_EQ(loaded.Files(), list.Files()); // a missing log changes nothing
}

TEST_F(UninstallListTest, DamagedLogsAreRefusedAndChangeNothing) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"too short for the counts", std::string("\1\0\0\0", 4)},
        {"count beyond the texts", std::string("\2\0\0\0\0\0\1\0a", 9)},
        {"length beyond the file", std::string("\1\0\0\0\0\0\x09\0abc", 11)},
        {"bytes after the last text", std::string("\1\0\0\0\0\0\1\0ab", 10)},
    };
    for (const auto& c : cases) {
        TUninstallList list;
        list.AddDirectory("/kept/");
        WriteBytes(temp_ / "install.log", c.bytes);
        EXPECT_EQ(list.LoadFromFile(temp_.Path(), ""), TLogLoad::Damaged) << c.what;
        EXPECT_EQ(list.Folders(), std::vector<std::string>{"/kept/"}) << c.what;
    }
}

TEST_F(UninstallListTest, SavingRefusesMoreThan65535Texts) {
    TUninstallList list;
    // 65536 is one more than a 16-bit count can hold; repeating one folder works because folders
    // are not folded together.
    for (int i = 0; i < 65536; ++i)
        list.AddDirectory("/d/");
    EXPECT_THROW(list.SaveToBuffer(), Error);
}

TEST_F(UninstallListTest, ForceDirectoriesLoggedRecordsNewFoldersParentsFirst) {
    const std::string a = temp_ / "A";
    std::filesystem::create_directories(a);
    ForceDirectoriesLogged(a + "/B/C/");
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{a + "/B/", a + "/B/C/"}));
    EXPECT_TRUE(std::filesystem::is_directory(a + "/B/C"));
    // Without a trailing slash the last folder is recorded as it was passed.
    ForceDirectoriesLogged(a + "/B/C/D");
    EXPECT_EQ(UninstallList().Folders().back(), a + "/B/C/D");
    UninstallList().Clear();
    for (const char* p : {"//server/share/x", "relative/x", "/"})
        ForceDirectoriesLogged(p);
    EXPECT_TRUE(UninstallList().Folders().empty());
}

} // namespace
} // namespace korv::setup

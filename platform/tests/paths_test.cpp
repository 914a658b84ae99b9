/*
 * Checks how Windows-style names are turned into names on the host. Each test runs over a small
 * tree with mixed case in a temporary folder, mapped as drive C. The mappings of drives and shares
 * live outside the fixture, so a test that adds one must take it back.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/tests/temp_folder.h"

namespace korv::platform {
namespace {

using korv::testing::TempFolder;
using korv::testing::WriteBytes;

class WindowsNames : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(tmp / "Data/Maps/Level1.TXT", "x");
        WriteBytes(tmp / "Data/readme.txt", "x");
        // Two names that differ only in case show which one a lookup prefers; this needs a host
        // file system that tells case apart.
        WriteBytes(tmp / "twin/a", "lower");
        WriteBytes(tmp / "twin/A", "upper");
        MapDrive('C', tmp.Path());
    }
    void TearDown() override { MapDrive('C', ""); }
    TempFolder tmp;
};

TEST_F(WindowsNames, LocalNameTranslatesSeparatorsDrivesAndCase) {
    const std::string root = tmp.Path();
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"c:\\DATA\\maps\\LEVEL1.txt", root + "Data/Maps/Level1.TXT"},
        {"C:\\data\\Maps\\", root + "Data/Maps/"},
        {"C:\\data\\new\\file.txt", root + "Data/new/file.txt"}, // missing part stays as given
        {"c:/Data\\\\readme.TXT", root + "Data/readme.txt"},
        {"C:\\twin\\a", root + "twin/a"}, // the exact spelling wins
        {"C:\\twin\\A", root + "twin/A"},
    };
    // Runs of separators collapse into one and a trailing one is kept.
    for (const auto& c : cases) EXPECT_EQ(LocalName(c.in), c.out) << c.in;
}

TEST_F(WindowsNames, LocalNameRefusesWhatCannotBeMapped) {
    for (const char* bad : {"D:\\games\\x.txt", "\\\\server\\share\\x", "//server/share", "\\root.txt",
                            "\\\\?\\C:\\x"}) {
        EXPECT_THROW(LocalName(bad), Error) << bad;
    }
    // The drive letter is given in lower case and the folder without a final slash, and both must
    // work. D:README.TXT has no separator after the colon and is looked up in the root of the
    // drive.
    MapDrive('d', tmp.Path() + "Data");
    EXPECT_EQ(LocalName("D:README.TXT"), tmp.Path() + "Data/readme.txt");
    MapDrive('D', "");
    EXPECT_THROW(LocalName("D:\\x"), Error);
    MapNetworkShare("\\\\Server\\Games", tmp.Path() + "Data");
    EXPECT_EQ(LocalName("\\\\server\\GAMES\\maps\\level1.txt"), tmp.Path() + "Data/Maps/Level1.TXT");
    EXPECT_THROW(LocalName("\\\\server\\other\\x"), Error);
    MapNetworkShare("\\\\Server\\Games", "");
    EXPECT_THROW(LocalName("\\\\server\\games\\x"), Error);
    EXPECT_THROW(MapNetworkShare("Server\\Games", "/tmp"), Error);
}

TEST_F(WindowsNames, NameInFolderKeepsTheNameInside) {
    const std::string root = tmp.Path();
    EXPECT_EQ(NameInFolder(root, "data\\MAPS\\level1.txt"), root + "Data/Maps/Level1.TXT");
    EXPECT_EQ(NameInFolder(root, ".\\data\\.\\readme.txt"), root + "Data/readme.txt");
    EXPECT_EQ(NameInFolder(tmp.Path() + "Data", "Saves\\one.sav"), root + "Data/Saves/one.sav");
    // The length is passed explicitly, since a plain C string would end at the NUL and leave only
    // "a".
    const std::string withNul("a\0b", 3);
    // A name may not climb with "..", start at a root, name a drive or share, or hold a colon or a
    // NUL anywhere. Single dots are harmless and are dropped, as shown above.
    for (const std::string& bad : {std::string("..\\x"), std::string("data\\..\\..\\x"), std::string("/etc/passwd"),
                                   std::string("\\x"), std::string("C:\\x"), std::string("c:x"),
                                   std::string("\\\\srv\\x"), std::string("a\\b:c"), withNul}) {
        EXPECT_THROW(NameInFolder(root, bad), Error) << bad;
    }
}

TEST_F(WindowsNames, FindExistingNameLooksUpEachComponent) {
    const std::string root = tmp.Path();
    EXPECT_EQ(FindExistingName(root + "DATA/MAPS/level1.txt"), root + "Data/Maps/Level1.TXT");
    // "data" is still matched to Data; from the first component that is not found, the rest stays
    // as given.
    EXPECT_EQ(FindExistingName(root + "data/nothere/level1.txt"), root + "Data/nothere/level1.txt");
    EXPECT_EQ(FindExistingName(""), "");
}

} // namespace
} // namespace korv::platform

/*
 * Checks how installed mods are read from a folder and how a server's mod is shown against them.
 * The fixture writes small ini files and scans them into the global InstalledMods, which FindMod,
 * ModCaption and ModColour then consult.
 */
#include "multiplayer/lobby/mods_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korv::multiplayer {
namespace {

class ModsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "lobby_mods";
        // Files left by an earlier run would change the number of mods found.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Desert");
        Write("Desert.ini", "[Main]\r\nMod=Desert clans\r\nMulti_Name=Desert\r\nMod_Ver=2.1\r\n");
        Write("German.INI", "[Main]\r\nMod=German texts of the sample game\r\n");
        // The Mod key stands in another section and does not count, so this mod falls back to its
        // file name.
        Write("averyveryverylongname.ini", "[Other]\r\nMod=x\r\n");
        Write("notes.txt", "[Main]\r\nMod=not a mod\r\n");
        ScanModsIn(dir_.string());
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // scan reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::filesystem::path dir_;
};

TEST_F(ModsListTest, ScanReadsNamesVersionsAndDisplayNames) {
    ASSERT_EQ(InstalledMods.size(), 3u);
    const TMMList& desert = InstalledMods[static_cast<size_t>(FindMod("DESERT"))];
    EXPECT_EQ(desert.name, "desert");
    EXPECT_EQ(desert.version, "2.1");
    EXPECT_EQ(desert.displayName, "Desert");
    const TMMList& german = InstalledMods[static_cast<size_t>(FindMod("german"))];
    EXPECT_EQ(german.version, "1.0");
    EXPECT_EQ(german.displayName, "German texts of"); // cut to 15 characters
    // Without Multi_Name and Mod: the lower-case file name, cut to 15.
    EXPECT_EQ(InstalledMods[static_cast<size_t>(FindMod("averyveryverylongname"))].displayName, "averyveryverylo");
    EXPECT_EQ(FindMod("notes"), -1);
    EXPECT_EQ(FindMod(""), -1);
}

TEST_F(ModsListTest, CaptionAndColourOfAServersMod) {
    struct Case {
        const char* name;
        const char* version;
        const char* caption;
        uint32_t colour;
    };
    // The caption shows the server's version, not the installed one. Red marks a mod that is
    // missing, like arctic, or installed in another version, like desert 2.0 against 2.1; an empty
    // name gives no caption and no colour.
    for (const Case& c : {Case{"", "1.0", "", 0}, Case{"desert", "2.1", "Desert v2.1 - ", 0},
                          Case{"Desert", "2.1", "Desert v2.1 - ", 0}, Case{"desert", "2.0", "Desert v2.0 - ", 0xFF0000},
                          Case{"german", "1.0", "German texts of v1.0 - ", 0},
                          Case{"arctic", "1.0", "arctic v1.0 - ", 0xFF0000}}) {
        EXPECT_EQ(ModCaption(c.name, c.version), c.caption) << c.name;
        EXPECT_EQ(ModColour(c.name, c.version), c.colour) << c.name << " " << c.version;
    }
}

} // namespace
} // namespace korv::multiplayer

/*
 * Tests how a saved game's campaign is read from its description and how the saves of a campaign
 * branch are found and deleted. Each test builds its saves in a temporary folder, as plain folders
 * and, in the second test, also as an archive, a damaged file and a link.
 */
#include "frontend/menu/campaign_saves.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/pakbuilder.h"
#include "platform/tests/temp_folder.h"

namespace korv::frontend {
namespace {

namespace fs = std::filesystem;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

TEST(CampaignSaves, TheCampaignOfASavesDescription) {
    // Covers both line endings, a CAMPAIGN that follows another entry on its line, and a quoted
    // name. The fourth case has a campaign but no END_OF_SAVE, and must count as none.
    const struct {
        const char* text;
        const char* campaign; // nullptr: none
    } cases[] = {
        {"SAVE\r\n  CAMPAIGN Am Am01-1$b\r\n  MISSION x\r\nEND_OF_SAVE\r\n", "Am01-1$b"},
        {"SAVE\n  ANSWER 2 CAMPAIGN  Am   \"Am02-1$2$c\"\nEND_OF_SAVE\n", "Am02-1$2$c"},
        {"SAVE\n  MISSION x\nEND_OF_SAVE\n", nullptr},
        {"SAVE\n  CAMPAIGN Am\n", nullptr},
        {"", nullptr},
    };
    TempFolder tmp;
    for (const auto& c : cases) {
        fs::create_directories(tmp.Path() + "save");
        // Each case overwrites the same description, so the cases must run one after another.
        WriteBytes(tmp.Path() + "save/description.txt", c.text);
        const auto got = ReadSavedGameCampaign(tmp.Path() + "save");
        if (c.campaign == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.text;
        } else {
            // ASSERT ends the test here, since the next line reads through the optional.
            ASSERT_TRUE(got.has_value()) << c.text;
            EXPECT_EQ(*got, c.campaign);
        }
    }
    EXPECT_FALSE(ReadSavedGameCampaign(tmp.Path() + "missing").has_value());
}

TEST(CampaignSaves, SavedGamesOfABranchPackedUnpackedAndDamaged) {
    TempFolder tmp;
    const std::string saves = tmp.Path() + "GameSaves/";
    fs::create_directories(saves + "folder_save");
    WriteBytes(saves + "folder_save/description.txt", "SAVE\n  CAMPAIGN Am Am01-1$b\nEND_OF_SAVE\n");
    fs::create_directories(saves + "other_save");
    WriteBytes(saves + "other_save/description.txt", "SAVE\n  CAMPAIGN Am Am05-1$b\nEND_OF_SAVE\n");
    fs::create_directories(tmp.Path() + "packed");
    WriteBytes(tmp.Path() + "packed/description.txt", "SAVE\n  CAMPAIGN Am Am02-1$1$b\nEND_OF_SAVE\n");
    // The archive name is given without an extension; the checks below expect the file as
    // packed_save.KVP.
    BuildPakArchive(tmp.Path() + "packed", saves + "packed_save");
    // Has the extension of a save but no archive inside: reading it must give no campaign.
    WriteBytes(saves + "damaged.kvp", std::string(64, '\x7f'));
    // A link to a save outside the folder is neither read nor deleted.
    fs::create_directories(tmp.Path() + "outside");
    WriteBytes(tmp.Path() + "outside/description.txt", "SAVE\n  CAMPAIGN Am Am01-1$b\n");
    fs::create_directory_symlink(tmp.Path() + "outside", saves + "link_save");

    EXPECT_EQ(ReadSavedGameCampaign(saves + "packed_save.KVP").value_or("none"), "Am02-1$1$b");
    EXPECT_FALSE(ReadSavedGameCampaign(saves + "damaged.kvp").has_value());
    // other_save belongs to Am05-1$b, which is not asked for, so two saves remain.
    const auto games = SavedGamesOfBranch(saves, {"Am01-1$b", "Am02-1$1$b"});
    // ASSERT protects the indexing below, which also fixes the order of the result.
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(fs::path(games[0]).filename(), "folder_save");
    EXPECT_EQ(fs::path(games[1]).filename(), "packed_save.KVP");
    // The same call must remove a whole folder and a single archive file.
    for (const std::string& g : games) DeleteSavedGame(g);
    EXPECT_FALSE(fs::exists(saves + "folder_save"));
    EXPECT_FALSE(fs::exists(saves + "packed_save.KVP"));
    EXPECT_TRUE(fs::exists(saves + "other_save/description.txt"));
    // The link's target must survive the deletions.
    EXPECT_TRUE(fs::exists(tmp.Path() + "outside/description.txt"));
}

} // namespace
} // namespace korv::frontend

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/pak.h"
#include "platform/error.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "session/mission_end.h"
#include "session/saves/save_game.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;

void WriteAll(const std::string& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct TFakeParts : TSaveGameParts {
    bool fail = false;
    void WriteGameState(const std::string& folder) override {
        if (fail) throw Error("disk full");
        WriteAll(folder + "/map.bin", "MAP");
        WriteAll(folder + "/nodes.bin", "NODES");
    }
    void WriteScriptState(const std::string& path) override { WriteAll(path, "SAIL"); }
    bool WriteUnitIdents(const std::string& path) override { return WriteAll(path, "IDS"), true; }
    std::vector<TDialogLogEntry> MessageLog() override { return {{u"Hello", 1, 2, -1, 7}, {u"", 0, 0, 3, 4}}; }
};

class SavedGames : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korv_saves_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_folder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        saves_ = fs::path(dir_ / "UserProfiles/normal/GameSaves");
        temps_ = fs::path(dir_ / "UserProfiles/normal/TempSaves");
        QuickRestartSaveExists = false;
        CampaignInputFile.clear();
        CampaignOutputFile.clear();
        CurrentCampaignSave = -1;
        SetSaveGameParts(&parts_);
    }
    void TearDown() override {
        SetSaveGameParts(nullptr);
        QuickRestartSaveExists = false;
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
    }
    static std::optional<std::vector<uint8_t>> Member(const fs::path& kvp, const std::string& name) {
        const std::string p = kvp.string();
        TPak pak("test", "", "|" + p.substr(0, p.size() - 4));
        return pak.LoadFileData(name);
    }
    TFakeParts parts_;
    fs::path dir_, saves_, temps_;
    std::string old_folder_;
};

TEST_F(SavedGames, OnePakPerSaveWithItsFiles) {
    ASSERT_TRUE(SaveGame("Test"));
    const fs::path kvp = saves_ / "Test.kvp";
    ASSERT_TRUE(fs::exists(kvp));
    EXPECT_FALSE(fs::exists(saves_ / "temp"));
    for (const char* m : {"description.txt", "map.bin", "nodes.bin", "sail.txt", "unit_idents.txt", "dialogs.bin"})
        EXPECT_TRUE(Member(kvp, m).has_value()) << m;
    EXPECT_FALSE(Member(kvp, "input.txt").has_value());
    EXPECT_FALSE(Member(kvp, "QuickSave\\map.bin").has_value());
    const auto d = Member(kvp, "description.txt");
    const std::string text(d->begin(), d->end());
    EXPECT_NE(text.find("UNIT_IDENTIFIERS unit_idents.txt"), std::string::npos) << text;
    EXPECT_EQ(text.find("CAMPAIGN"), std::string::npos) << text;
}

TEST_F(SavedGames, TemporarySavesAndTheQuickRestartCopy) {
    ASSERT_TRUE(SaveGame("@Test"));
    EXPECT_TRUE(fs::exists(temps_ / "Test.kvp"));
    EXPECT_FALSE(fs::exists(saves_ / "Test.kvp"));
    EXPECT_FALSE(Member(temps_ / "Test.kvp", "QuickSave\\map.bin").has_value());
    EXPECT_TRUE(QuickRestartSaveExists);
    ASSERT_TRUE(SaveQuickRestart());
    EXPECT_TRUE(fs::exists(saves_ / "___tmp.kvp"));
    ASSERT_TRUE(SaveGame("Other"));
    const auto copy = Member(saves_ / "Other.kvp", "QuickSave\\map.bin");
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(std::string(copy->begin(), copy->end()), "MAP");
}

TEST_F(SavedGames, BadNamesTouchNothingAndAFailureKeepsTheOldSave) {
    for (const char* bad : {"", "@", "..\\x", "a/b", "C:x", "@../x"}) EXPECT_FALSE(SaveGame(bad)) << bad;
    EXPECT_FALSE(fs::exists(dir_ / "UserProfiles"));
    EXPECT_FALSE(DeleteGameSaveFolder(".."));
    ASSERT_TRUE(SaveGame("Test"));
    const std::string before = ReadAll(saves_ / "Test.kvp");
    parts_.fail = true;
    EXPECT_FALSE(SaveGame("Test"));
    EXPECT_EQ(ReadAll(saves_ / "Test.kvp"), before);
    EXPECT_FALSE(fs::exists(saves_ / "temp"));
    // Without the game-state stream a save fails rather than writing half a save.
    SetSaveGameParts(nullptr);
    EXPECT_FALSE(SaveGame("Test"));
    EXPECT_EQ(ReadAll(saves_ / "Test.kvp"), before);
}

TEST_F(SavedGames, TheMessageLogFile) {
    const std::string path = (dir_ / "dialogs.bin").string();
    WriteDialogsLog(path, parts_.MessageLog());
    const auto back = ReadDialogsLog(path);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0].text, u"Hello");
    EXPECT_EQ((*back)[0].value1, -1);
    EXPECT_EQ((*back)[0].value2, 7);
    EXPECT_EQ((*back)[1].value1, 3);
    const std::string good = ReadAll(path);
    EXPECT_EQ(good.substr(0, 16), std::string("\x0f") + "Dialogs Log 1.0");
    WriteAll(path, "\x0f" "Dialogs Log 2.0" + good.substr(16));
    EXPECT_FALSE(ReadDialogsLog(path).has_value());
    WriteAll(path, good.substr(0, good.size() - 3));
    EXPECT_THROW(ReadDialogsLog(path), Error);
    EXPECT_FALSE(ReadDialogsLog((dir_ / "none.bin").string()).has_value());
}

} // namespace
} // namespace korv::session

/*
 * Plays won missions of a three-mission campaign whose data sits in memory, while the saves go to
 * a game folder under the temporary directory. A test starts a mission from a save name, changes
 * the variables or results a script would set, and Win sends the victory through the installed
 * persistence, which writes the store and adds a node to the tree. The tests then rescan the
 * folder and start again from the new save, so that what counts is what reached the disk. Much of
 * the state is global, so the fixture builds it before each test and takes it down afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "core/datafile.h"
#include "core/pak.h"
#include "platform/error.h"
#include "script/builtins/campaign_store.h"
#include "script/game_state.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_persistence.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "session/persistence_hooks.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

namespace fs = std::filesystem;
using testio::Bytes;
using testio::Utf16;

class TNoScript : public TMissionLoadHooks {
public:
    // Reports the script as loaded, so that a mission starts here without any compiled script.
    bool LoadCompiledScript() override { return true; }
};

// A won mission as the script reports it; the campaign files are written on
// the way to the debriefing.
void Win() {
    set_var_empty_list(ScriptGameState.mission_result);
    list_append_int(ScriptGameState.mission_result, 1);
    // A failed ASSERT returns from Win alone; the calling test runs on, and mission_result then
    // still holds the victory.
    ASSERT_EQ(CheckMissionEnd(), 1);
    set_var_int(ScriptGameState.mission_result, 0);
}

class CampaignStart : public ::testing::Test {
protected:
    TMemoryDataSource files;
    TNoScript load;
    fs::path dir_;
    std::string old_folder_;
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korv_cstart_" + std::to_string(::getpid()));
        // The name is fixed for the process, so each test of a run gets the same folder and has to
        // empty it first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_folder_ = GameFolder();
        SetGameFolder(dir_.string() + "/");
        files.Put("Campaigns\\Am\\missions.dat",
                  Utf16("CAMPAIGN Ours MISSION 1 MAP 01 NEXTQ Which 2 Left 2 Right 3 MISSION 2 MAP 02 FINISH "
                        "MISSION 3 MAP 03 FINISH END_OF_CAMPAIGN"));
        for (const char* m : {"01", "02", "03"})
            files.Put(std::string("Missions\\__Am\\") + m + "\\description.txt", Bytes("CAMPAIGN 1 1 END_OF_MISSION"));
        files.Put("Campaigns\\Am\\Start.txt", Bytes("VARIABLES 1 Begin I 5 END"));
        SetDataSources({&files}, {});
        SetMissionLoadHooks(&load);
        InstallCampaignPersistence();
        // The definition is read through the data sources, so they must be set by now. The scan
        // comes after it, since save names are matched against the campaign's side.
        LoadCampaignDefinition("Am");
        ScanCampaignSaves();
    }
    void TearDown() override {
        SetPersistenceHooks(nullptr);
        korv::SetCampaignStore(nullptr);
        // A scan also clears the current save, so the next test does not begin inside this one's
        // campaign.
        ScanCampaignSaves();
        CampaignLoaded = false;
        BranchAnswer = 1;
        VictoryOverride = {};
        set_var_int(ScriptGameState.gained_medals, 0);
        CampaignInputFile.clear();
        CampaignOutputFile.clear();
        SetDataSources({}, {});
        SetMissionLoadHooks(nullptr);
        ClearCampaignStore(0);
        ClearCampaignStore(1);
        Campaign = tcampaign{};
        SessionLive = false;
        MapLoaded = false;
        SetGameFolder(old_folder_);
        fs::remove_all(dir_);
    }
};

TEST_F(CampaignStart, AVictoryLeavesASaveThatStartsTheNextMissionWithTheStore) {
    StartCampaignMission("Am.txt", 1, false);
    EXPECT_EQ(CurrentMission().name, "__Am\\01");
    EXPECT_EQ(CampaignInputFile, "Campaigns\\Am\\Start.txt");
    tlocalvar v;
    ASSERT_TRUE(LoadCampaignVariable("Begin", v, 0));
    EXPECT_EQ(v.small, 5);
    // Starting a mission puts the values of its input file into slot 1 as well as slot 0, the slot
    // the test then changes.
    EXPECT_TRUE(HasCampaignVariable("Begin", 1));

    set_var_int(v, 7);
    StoreCampaignVariable("Won", v, 0);
    // The medals count for at most 3 in the name: 3 x 3 for them, 2 for difficulty 3 (difficulty 1
    // adds nothing) and 12 for a mission that was not reloaded give 88, the letter X.
    set_var_int(ScriptGameState.gained_medals, 5);
    ScriptGameState.difficulty = 3;
    SavedAndLoaded = false;
    Win();
    ASSERT_NE(CampaignSaveByNumber(CurrentCampaignSave), nullptr);
    EXPECT_EQ(CampaignSaveByNumber(CurrentCampaignSave)->name, "Am01-0$X"); // 65 + 3 x 3 + 2 + 12
    const fs::path saves = fs::path(CampaignDiskPath(CampaignSavesFolder()));
    EXPECT_TRUE(fs::exists(saves / "Am01-0$X.kvp"));

    // The question of mission 1: the second answer leads to mission 3; an
    // answer beyond the offered ones takes the last.
    const struct {
        int32_t answer;
        const char* mission;
        int32_t kept;
    } cases[] = {{2, "__Am\\03", 2}, {7, "__Am\\03", 2}, {0, "__Am\\02", 1}};
    for (const auto& c : cases) {
        // The new scan forgets the nodes made in memory, so each start has to find the save and
        // its store on the disk.
        ScanCampaignSaves();
        StartCampaignMission("Am01-0$X.txt", c.answer, false);
        EXPECT_EQ(CurrentMission().name, c.mission) << c.answer;
        EXPECT_EQ(BranchAnswer, c.kept) << c.answer;
        ASSERT_TRUE(LoadCampaignVariable("won", v, 0));
        EXPECT_EQ(v.small, 7);
    }
    EXPECT_EQ(DebriefKind, 2) << "the debriefing reads the started mission's entry";
    RestartMission();
    EXPECT_EQ(CurrentMission().name, "__Am\\02");
    ASSERT_NE(CampaignSaveByNumber(CurrentCampaignSave), nullptr);
    // The campaign has no mission 5 and no such save was made, so the start throws instead of
    // falling back on another save.
    EXPECT_THROW(StartCampaignMission("Am05-0$A.txt", 1, false), Error);
}

TEST_F(CampaignStart, AScriptsChoiceOfTheNextMissionIsKeptInTheSnmFile) {
    StartCampaignMission("Am.txt", 1, false);
    // The choice is one less than the mission it leads to: 2 is kept as 3 in next_override, and
    // mission 3 then starts although answer 1 of the table leads to mission 2.
    VictoryOverride = {true, 2};
    Win();
    EXPECT_FALSE(VictoryOverride.set);
    ASSERT_NE(CampaignSaveByNumber(CurrentCampaignSave), nullptr);
    const std::string name = CampaignSaveByNumber(CurrentCampaignSave)->name;
    ScanCampaignSaves();
    tcampsave* save = FindCampaignSave(name);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->next_override, 3);
    StartCampaignMission(name + ".txt", 1, false);
    EXPECT_EQ(CurrentMission().name, "__Am\\03");
}

TEST_F(CampaignStart, AVictoryWhoseStoreOrSnmCannotBeWrittenLeavesNoSave) {
    // The .snm a deleted save of the same name left behind (deleting a save
    // keeps it): a failed write must not touch it either.
    const fs::path saves = fs::path(CampaignDiskPath(CampaignSavesFolder()));
    const fs::path old_snm = saves / "Am01-0$M.snm";
    fs::create_directories(saves);
    ASSERT_TRUE(WriteNextMissionFile(CampaignSavesFolder() + "Am01-0$M.snm", 2));
    const std::string before = testio::ReadAll(old_snm);
    for (int32_t step : {1, 2, 3, kCampaignWriteFailNextMission}) {
        StartCampaignMission("Am.txt", 1, false);
        const int32_t started = CurrentCampaignSave;
        // Each round sets the same result again, since a victory uses up VictoryOverride. All
        // rounds therefore aim at the name Am01-0$M, the one whose old .snm must survive.
        ScriptGameState.difficulty = 1;
        set_var_int(ScriptGameState.gained_medals, 0);
        SavedAndLoaded = false;
        VictoryOverride = {true, 2};
        CampaignWriteFailStep = step;
        Win();
        CampaignWriteFailStep = 0;
        EXPECT_EQ(CurrentCampaignSave, started) << step;
        EXPECT_EQ(CampaignSaveRoot().first_child, nullptr) << step;
        ScanCampaignSaves();
        EXPECT_EQ(CampaignSaveRoot().first_child, nullptr) << "no file of the save is left at step " << step;
        EXPECT_EQ(testio::ReadAll(old_snm), before) << step;
        EXPECT_FALSE(fs::exists(saves / "temp")) << step;
    }
    // The same victory with nothing failing leaves the save and its choice.
    StartCampaignMission("Am.txt", 1, false);
    VictoryOverride = {true, 2};
    Win();
    ASSERT_NE(CampaignSaveByNumber(CurrentCampaignSave), nullptr);
    EXPECT_EQ(CampaignSaveByNumber(CurrentCampaignSave)->name, "Am01-0$M");
    // The 2 that was left in the file is now replaced by the new choice, 2 + 1.
    EXPECT_EQ(ReadNextMissionFile(CampaignSavesFolder() + "Am01-0$M.snm"), 3);
}

TEST_F(CampaignStart, WithoutASaveTheOutputFileIsWritten) {
    // With no current save there is no node to hang a new save on, and the store goes to the
    // mission's output file instead.
    CurrentCampaignSave = -1;
    CampaignOutputFile = "Missions\\Solo\\out.txt";
    tlocalvar v;
    set_var_int(v, 3);
    StoreCampaignVariable("Kept", v, 0);
    Win();
    EXPECT_TRUE(fs::exists(dir_ / "Missions/Solo/out.txt"));
    CampaignOutputFile.clear();
}

} // namespace
} // namespace korv::session

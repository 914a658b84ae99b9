#include <gtest/gtest.h>

#include <string>

#include "core/datafile.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

class TStartRecorder : public TSessionStartHooks {
public:
    std::string log;
    void LoadingPhase(int32_t phase) override { log += std::to_string(phase) + " "; }
    void ResetUpperState() override { log += "reset "; }
    void PrepareUpperRun() override { log += "prepare "; }
    void ClearShotEffects() override { log += "shots "; }
    void ShowCommonHint(int32_t hint) override { log += "hint" + std::to_string(hint) + " "; }
    void DumpMultiDef() override { log += "dump "; }
};

class TNoScript : public TMissionLoadHooks {
public:
    bool LoadCompiledScript() override { return true; }
};

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class GameStart : public ::testing::Test {
protected:
    TMemoryDataSource files;
    TStartRecorder hooks;
    TNoScript load;
    void SetUp() override {
        SetDataSources({&files}, {});
        SetSessionStartHooks(&hooks);
        SetMissionLoadHooks(&load);
    }
    void TearDown() override {
        SetDataSources({}, {});
        SetSessionStartHooks(nullptr);
        SetMissionLoadHooks(nullptr);
        MultiplayerGame = 0;
        SessionLive = false;
        MapLoaded = false;
    }
};

TEST_F(GameStart, ASingleMissionStartsAtTickZeroWithItsCampaignFiles) {
    files.Put("Missions\\Solo\\Two\\description.txt", Bytes("CAMPAIGN 2 1 ENABLED_INPUT_OUTPUT in out END_OF_MISSION"));
    korv::GameTick = 99;
    ScriptGameState.end_of_mission = -4;
    StartMission("Solo\\Two");
    EXPECT_EQ(hooks.log, "reset shots 434 prepare 435 ");
    EXPECT_EQ(korv::GameTick, 0);
    EXPECT_EQ(ScriptGameState.end_of_mission, 0);
    EXPECT_EQ(ScriptGameState.music_nat, 2);
    EXPECT_EQ(CampaignInputFile, "Missions\\Solo\\in.txt");
    EXPECT_EQ(CampaignOutputFile, "Missions\\Solo\\out.txt");
    EXPECT_TRUE(SessionLive);
    EXPECT_FALSE(Starting);
    hooks.log.clear();
    RestartMission();
    EXPECT_EQ(hooks.log, "reset shots 434 prepare 435 hint14 ");
}

TEST_F(GameStart, MultiplayerNeedsItsFlagAndTakesTheDescriptionsMap) {
    try {
        StartMultiplayerMission();
        ADD_FAILURE() << "started without the multiplayer flag";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Tak se rozhodni, jestli to je nebo neni multiplayer");
    }
    files.Put("Missions\\_Multiplayer\\Duel\\description.txt", Bytes("END_OF_MISSION"));
    for (const char* map : {"Duel", "Duel\\"}) {
        MultiplayerGame = 1;
        MultiplayerStart = TMultiplayerStart{map, 77, 2, 1};
        StartMultiplayerMission();
        EXPECT_EQ(CurrentMission().name, "_Multiplayer\\Duel") << map;
        EXPECT_EQ(CurrentMission().pak_name, "");
        EXPECT_EQ(LocalSide, 2);
        EXPECT_EQ(LocalPlayerSlot, 1);
    }
    EXPECT_NE(hooks.log.find("435 dump "), std::string::npos);
    LocalSide = 1;
    LocalPlayerSlot = 0;
}

} // namespace
} // namespace korv::session

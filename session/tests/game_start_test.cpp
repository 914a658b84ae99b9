/*
 * Starts missions through the ways in that the session offers: single, multiplayer, campaign,
 * saved game, quick restart and a map change asked for by a script. The data files live in memory,
 * and recorders take the place of the view, the sound and the campaign tree. A start reads the
 * mission's description, resets the session, reads the campaign store and prepares the view, and
 * the recorders' logs are compared to check these steps and their order. Much of the state is
 * global, such as CurrentCampaignSave, BranchAnswer and SessionLive, so the fixture sets it before
 * a test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/datafile.h"
#include "platform/error.h"
#include "script/builtin_library.h"
#include "script/builtins/campaign_store.h"
#include "script/builtin_call.h"
#include "script/game_state.h"
#include "script/game_variable_table.h"
#include "script/program.h"
#include "script/saved_state.h"
#include "script/session_info.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "session/persistence_hooks.h"
#include "session/script_requests.h"
#include "world/sides/sides.h"
#include "session/tests/file_helpers.h"

namespace korv::session {
namespace {

using testio::Bytes;

// Writes each call as a word and a space, so a whole start can be compared as one string and a
// missing, extra or misplaced step shows up.
class TStartRecorder : public TSessionStartHooks {
public:
    std::string log;
    // Loading phases are logged as bare numbers, which is why 434 and 435 stand among the words.
    void LoadingPhase(int32_t phase) override { log += std::to_string(phase) + " "; }
    void ClearOrderWaypoints() override { log += "waypoints "; }
    void ClearFogObjects() override { log += "fog "; }
    void ClearGameViewState() override { log += "viewstate "; }
    void ResetMissionObjectives() override { log += "objectives "; }
    void ClearSelectionGroups() override { log += "groups "; }
    void StopAllSounds() override { log += "hush "; }
    void ResetSideHistoryAndLog() override { log += "history "; }
    void ResetMusic() override { log += "music "; }
    void ClearGraphicHexMarks() override { log += "hexmarks "; }
    void UseGroundImage(bool use) override { log += use ? "image " : "noimage "; }
    void ClearActiveUnitAndSelection() override { log += "unselect "; }
    void ResetOrderInput() override { log += "orders "; }
    void ShowMapLayer(int32_t layer, bool show) override { log += "layer" + std::to_string(layer) + (show ? "+ " : "- "); }
    void FitMinimap() override { log += "minimap "; }
    void ResetGameView() override { log += "view "; }
    void RequestFullRedraw() override { log += "redraw "; }
    void StartEnvSounds() override { log += "env "; }
    void RecordSideHistory(int32_t initial) override { log += "record" + std::to_string(initial) + " "; }
    void ClearShotEffects() override { log += "shots "; }
    void ShowCommonHint(int32_t hint) override { log += "hint" + std::to_string(hint) + " "; }
    void DumpMultiDef() override { log += "dump "; }
};

// The three parts of a start's log, in the order they appear; clearing the shot effects comes
// between the second and the third. The side history is reset in both the first and the second
// part.
const std::string kReset = "waypoints fog viewstate objectives groups hush history music ";
const std::string kRunReset = "hexmarks history ";
const std::string kPrepare = "434 noimage unselect orders layer0- minimap view redraw env record1 ";

// A campaign tree of one side: save 0 is the root, save 1 below it; the
// mission of an answer is "m" + answer.
class TTree : public TPersistenceHooks {
public:
    std::string log;
    // How many answers the save offers; StartCampaignMission limits the requested answer to this
    // number, and 0 means no limit.
    int32_t offered = 3;
    bool link = false, fail_load = false;
    // The campaign save that a loaded game brings back, with -1 for none.
    int32_t restored = -1;
    void LoadCampaignDefinition(const std::string& side) override { log += "define" + side + " "; }
    // A name containing 01 is the lower save and any other name is the root, so both Ar01 and
    // Ar01.txt are found.
    int32_t FindCampaignSave(const std::string& file) override { return file.find("01") != std::string::npos ? 1 : 0; }
    std::string CampaignSaveName(int32_t save) override { return save == 1 ? "Ar01" : "Ar00"; }
    bool CampaignSaveHasParent(int32_t save) override { return save == 1; }
    int32_t CampaignAnswerCount(int32_t) override { return offered; }
    TCampaignMission CampaignSaveMission(int32_t save, int32_t answer) override {
        log += "mission" + std::to_string(save) + "/" + std::to_string(answer) + " ";
        // The mission's name and debriefing are both made from the answer, so a test can tell from
        // either which answer was used: answer 3 gives m3 and 43.
        return {"m" + std::to_string(answer), 40 + answer};
    }
    // Starts at 70, away from the 40s of CampaignSaveMission, so DebriefKind shows which of the
    // two it was taken from.
    int32_t FollowUpDebriefKind(int32_t save) override { return 70 + save; }
    void ClearCampaignStore(int32_t slot) override { log += "clear" + std::to_string(slot) + " "; }
    void ReadCampaignFile(const std::string& path, int32_t slot) override {
        log += "read" + std::to_string(slot) + ":" + path + " ";
    }
    bool LinkSavePak(const std::string& name) override {
        log += "link" + name + " ";
        return link;
    }
    void LoadSavedGameFiles(const std::string& name, bool linked) override {
        log += "files" + name + (linked ? "+ " : "- ");
        // Thrown after the call is logged, so the log shows how far the loading came.
        if (fail_load) throw Error("Load error.");
    }
    void UnlinkSavePak(const std::string& name) override { log += "unlink" + name + " "; }
    int32_t RestoredCampaignSave() override { return restored; }
};

// Reports the script as loaded without reading one, so a description.txt is enough to start a
// mission.
class TStartWithoutScript : public TMissionLoadHooks {
public:
    bool LoadCompiledScript() override { return true; }
};

class GameStart : public ::testing::Test {
protected:
    TMemoryDataSource files;
    TStartRecorder hooks;
    TStartWithoutScript load;
    void SetUp() override {
        SetDataSources({&files}, {});
        SetSessionStartHooks(&hooks);
        SetMissionLoadHooks(&load);
        CampaignLoaded = false;
        CampaignSide = "Am";
        BranchAnswer = 1;
        // An empty context keeps the mission of an earlier test from being taken for the current
        // one.
        CurrentMission() = TMissionContext();
    }
    void TearDown() override {
        // The data source, the hooks and the load hooks are members of this fixture, so the global
        // pointers to them are cleared before it goes.
        SetDataSources({}, {});
        SetSessionStartHooks(nullptr);
        SetMissionLoadHooks(nullptr);
        SetPersistenceHooks(nullptr);
        MultiplayerGame = 0;
        SessionLive = false;
        MapLoaded = false;
        QuickRestartSaveExists = false;
        CurrentCampaignSave = -1;
        CampaignLoaded = false;
        CampaignSide = "Am";
        BranchAnswer = 1;
        SavedAndLoaded = false;
    }
};

TEST_F(GameStart, ASingleMissionStartsAtTickZeroWithItsCampaignFiles) {
    files.Put("Missions\\Solo\\Two\\description.txt", Bytes("CAMPAIGN 2 1 ENABLED_INPUT_OUTPUT in out END_OF_MISSION"));
    // The tick, the mission's end state and the pending switch are left over from an imagined
    // earlier mission; the start has to clear them.
    korv::GameTick = 99;
    ScriptGameState.end_of_mission = -4;
    PendingMissionSwitch = "Elsewhere";
    StartMission("Solo\\Two");
    EXPECT_EQ(hooks.log, kReset + kRunReset + "shots " + kPrepare + "435 ");
    EXPECT_EQ(korv::GameTick, 0);
    EXPECT_EQ(ScriptGameState.end_of_mission, 0);
    EXPECT_EQ(ScriptGameState.music_nat, 2);
    // The names in the description are relative to the folder above the mission: for Solo\Two the
    // input is Missions\Solo\in.txt, with the extension added.
    EXPECT_EQ(CampaignInputFile, "Missions\\Solo\\in.txt");
    EXPECT_EQ(CampaignOutputFile, "Missions\\Solo\\out.txt");
    EXPECT_EQ(PendingMissionSwitch, "");
    EXPECT_TRUE(SessionLive);
    EXPECT_FALSE(Starting);
    hooks.log.clear();
    RestartMission();
    // A restart runs through the same steps as the first start and adds hint 14 at the very end.
    EXPECT_EQ(hooks.log, kReset + kRunReset + "shots " + kPrepare + "435 hint14 ");
}

TEST_F(GameStart, TheRunReadsTheCampaignStoreFiles) {
    TTree tree;
    SetPersistenceHooks(&tree);
    files.Put("Missions\\Solo\\Two\\description.txt", Bytes("CAMPAIGN 2 1 ENABLED_INPUT_OUTPUT in out END_OF_MISSION"));
    StartMission("Solo\\Two");
    // Both slots are cleared before either is read. Slot 0 takes the mission's input file and slot
    // 1 the start file of the campaign.
    EXPECT_EQ(tree.log, "clear1 clear0 read0:Missions\\Solo\\in.txt read1:Campaigns\\Ar\\Start.txt ");
    // A mission switch with the campaign store handed over in the temporary file.
    tree.log.clear();
    StartFromCampaignInput = true;
    // The save travels by name and is looked up again by the start, which is how it becomes save 1
    // below.
    HandedOverCampaignSave = "Ar01";
    StartMission("Solo\\Two");
    EXPECT_EQ(CampaignInputFile, ProfileFolder() + "\\TempSaves\\tmp.txt");
    // The description still names an output file, but a mission started from the handed-over store
    // does not use it.
    EXPECT_EQ(CampaignOutputFile, "");
    EXPECT_EQ(CurrentCampaignSave, 1);
    // 70 + 1, the follow-up debriefing of save 1.
    EXPECT_EQ(DebriefKind, 71);
    EXPECT_EQ(HandedOverCampaignSave, "");
    // The handover is good for one start: the flag and the name are both used up, or the next
    // mission would read the temporary file again.
    EXPECT_FALSE(StartFromCampaignInput);
}

TEST_F(GameStart, ANewGameOutsideTheCampaignsPlaysAtTheDefaultDifficultyAndASaveKeepsItsOwn) {
    files.Put("Missions\\Solo\\Two\\description.txt", Bytes("CAMPAIGN 0 1 END_OF_MISSION"));
    ScriptGameState.difficulty = 3; // left by a campaign mission
    StartMission("Solo\\Two");
    EXPECT_EQ(ScriptGameState.difficulty, 2);
    // The campaign's next mission, started from its handed-over store, keeps it.
    ScriptGameState.difficulty = 3;
    // This flag is what tells a campaign's next mission from a new game, and so keeps the
    // difficulty of 3 from being set to 2.
    StartFromCampaignInput = true;
    StartMission("Solo\\Two");
    EXPECT_EQ(ScriptGameState.difficulty, 3);
    // The script machine's saved state carries it back over a new game's default.
    InstallScriptGameVariables();
    RegisterScriptBuiltins();
    // The smallest program that compiles; saving the state needs a program, though what the script
    // does is of no interest here.
    ASSERT_TRUE(SAIL_compile_sources({{"+test", "starting begin end;"}}));
    const std::string saved = SAIL_save_state_text();
    // Changed between saving and loading, so the 3 can come only from the saved text.
    ScriptGameState.difficulty = kDefaultDifficulty;
    SAIL_load_state_text(saved);
    EXPECT_EQ(ScriptGameState.difficulty, 3);
    // The program, the built-ins and the variable hooks are global to the script machine and are
    // not covered by TearDown; neither is the difficulty.
    SAIL_free_program();
    UnregisterAllBuiltins();
    SetGameVariableHooks(nullptr);
    ScriptGameState.difficulty = 2;
}

TEST_F(GameStart, MultiplayerNeedsItsFlagAndTakesTheDescriptionsMap) {
    try {
        StartMultiplayerMission();
        // Reaching this line means that nothing was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "started without the multiplayer flag";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Tak se rozhodni, jestli to je nebo neni multiplayer");
    }
    files.Put("Missions\\_Multiplayer\\Duel\\description.txt", Bytes("END_OF_MISSION"));
    // A trailing backslash on the map's name is dropped, so both spellings give the mission
    // _Multiplayer\Duel.
    for (const char* map : {"Duel", "Duel\\"}) {
        MultiplayerGame = 1;
        // The third value becomes LocalSide and the fourth LocalPlayerSlot, as checked below.
        MultiplayerStart = TMultiplayerStart{map, 77, 2, 1};
        StartMultiplayerMission();
        EXPECT_EQ(CurrentMission().name, "_Multiplayer\\Duel") << map;
        EXPECT_EQ(CurrentMission().pak_name, "");
        EXPECT_EQ(LocalSide, 2);
        EXPECT_EQ(LocalPlayerSlot, 1);
    }
    // The dump comes directly after the last loading phase.
    EXPECT_NE(hooks.log.find("435 dump "), std::string::npos);
    // TearDown does not reset the local side and slot, so they are put back here.
    LocalSide = 1;
    LocalPlayerSlot = 0;
}

TEST_F(GameStart, CampaignsAndSavedGamesFailClearlyWithoutTheirOwners) {
    // No persistence hooks are installed in this test, so each of these ways in has to end in its
    // own error. The lambdas capture nothing and therefore fit a plain function pointer.
    const struct { const char* name; void (*start)(); const char* error; } cases[] = {
        {"campaign", [] { StartCampaignMission("Am01.txt", 1, false); }, kNoCampaigns},
        {"restart campaign", [] { RestartCampaignMission("Am01", 1); }, kNoCampaigns},
        {"saved game", [] { LoadSavedGame("mine"); }, kNoSavedGames},
    };
    for (const auto& c : cases) {
        try {
            c.start();
            ADD_FAILURE() << c.name << " started";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.name;
        }
        // The error must not leave the session marked as starting or live.
        EXPECT_FALSE(Starting) << c.name;
        EXPECT_FALSE(SessionLive) << c.name;
    }
}

TEST_F(GameStart, ACampaignMissionTakesItsSavesMissionAndAnswer) {
    TTree tree;
    SetPersistenceHooks(&tree);
    // One description for each answer the table ends up with: 1, 2, 3 and 7. Any other mission
    // name would find no file.
    for (const char* m : {"m1", "m2", "m3", "m7"})
        files.Put(std::string("Missions\\__Ar\\") + m + "\\description.txt", Bytes("CAMPAIGN 2 3 END_OF_MISSION"));
    // The requested answer is brought into the range from 1 to offered: 5 of 3 becomes 3, and 0 or
    // -2 becomes 1. With keep set the mission is chosen by the answer given, while BranchAnswer
    // stays as it was.
    const struct { const char* save; int32_t answer, offered; bool keep; int32_t used, stored; } cases[] = {
        {"Ar00.txt", 5, 3, false, 3, 3},  // limited to the answers offered
        {"Ar00.txt", 2, 3, false, 2, 2},
        {"Ar01.txt", 0, 3, false, 1, 1},  // no answer: the first
        {"Ar01.txt", -2, 3, false, 1, 1},
        {"Ar00.txt", 7, 0, false, 7, 7},  // nothing offered: as given
        {"Ar01.txt", 2, 3, true, 2, 9},   // kept: the stored answer stays
    };
    for (const auto& c : cases) {
        tree.log.clear();
        tree.offered = c.offered;
        // A value that no row asks for, so the row with keep can show that it was left alone.
        BranchAnswer = 9;
        StartCampaignMission(c.save, c.answer, c.keep);
        // The same rule by which the tree finds a save from its file name.
        const int32_t save = std::string(c.save) == "Ar01.txt" ? 1 : 0;
        EXPECT_NE(tree.log.find("mission" + std::to_string(save) + "/" + std::to_string(c.used)), std::string::npos)
            << c.save << " " << c.answer << ": " << tree.log;
        EXPECT_EQ(BranchAnswer, c.stored) << c.save << " " << c.answer;
        EXPECT_EQ(CurrentMission().name, "__Ar\\m" + std::to_string(c.used));
        // Comes from the mission the tree returned, so answer 2 gives 42, and not from the
        // follow-up's 70 + save.
        EXPECT_EQ(DebriefKind, 40 + c.used);
        EXPECT_EQ(CurrentCampaignSave, save);
        // A save with a parent is read from the profile's own campaign saves; the root has no such
        // file and uses the campaign's start file.
        EXPECT_EQ(CampaignInputFile,
                  save == 1 ? ProfileFolder() + "\\CampaignSaves\\Ar01.txt" : std::string("Campaigns\\Ar\\Start.txt"));
        EXPECT_EQ(CampaignOutputFile, "");
        EXPECT_TRUE(SessionLive);
    }
    // The definition is loaded once for the side; restarting goes through the campaign save.
    EXPECT_EQ(CampaignSide, "Ar");
    hooks.log.clear();
    tree.log.clear();
    // The restart takes its answer from BranchAnswer and its save from CurrentCampaignSave, which
    // the last row left at 1; together they give mission1/2.
    BranchAnswer = 2;
    RestartMission();
    // The side has not changed since the definition was loaded, so the restart does not load it
    // again.
    EXPECT_EQ(tree.log.find("define"), std::string::npos);
    EXPECT_NE(tree.log.find("mission1/2"), std::string::npos);
    EXPECT_NE(hooks.log.find("hint14"), std::string::npos);
}

TEST_F(GameStart, ASavedGameLinksItsPakOnlyWhileItLoads) {
    TTree tree;
    SetPersistenceHooks(&tree);
    // Linking is tried for each name, and unlinking follows only where it succeeded. The names
    // ___tmp and ___interrupt do not count as games saved by the player and leave SavedAndLoaded
    // false. In the broken case the error comes before the store is cleared, yet the pak is still
    // unlinked.
    const struct { const char* name; bool link, fail, saved; const char* log; } cases[] = {
        {"mine", true, false, true, "linkmine filesmine+ clear1 clear0 unlinkmine "},
        {"mine", false, false, true, "linkmine filesmine- clear1 clear0 "},
        {"___tmp", false, false, false, "link___tmp files___tmp- clear1 clear0 "},
        {"___interrupt", false, false, false, "link___interrupt files___interrupt- clear1 clear0 "},
        {"broken", true, true, false, "linkbroken filesbroken+ unlinkbroken "},
    };
    for (const auto& c : cases) {
        tree.log.clear();
        tree.link = c.link;
        tree.fail_load = c.fail;
        // Set to the opposite of what is expected, so the load has to write the flag in both
        // directions.
        SavedAndLoaded = !c.saved;
        // A new mission would set the tick to 0; a loaded game has to leave it as loading left it.
        korv::GameTick = 500;
        if (c.fail) {
            EXPECT_THROW(LoadSavedGame(c.name), Error);
        } else {
            LoadSavedGame(c.name);
            EXPECT_EQ(SavedAndLoaded, c.saved) << c.name;
            EXPECT_EQ(korv::GameTick, 500) << "the loaded tick stands";
        }
        EXPECT_EQ(tree.log, c.log) << c.name;
        // Holds for the failed load too, so another start can follow it.
        EXPECT_FALSE(Starting);
    }
    // A save that restored a campaign save takes the debriefing of its follow-up.
    tree.fail_load = false;
    tree.restored = 1;
    LoadSavedGame("camp");
    EXPECT_EQ(CurrentCampaignSave, 1);
    // 70 + 1 again: the restored save decides the debriefing, not a mission answer.
    EXPECT_EQ(DebriefKind, 71);
}

TEST_F(GameStart, RestartFromTheQuickSaveNeedsTheSave) {
    TTree tree;
    SetPersistenceHooks(&tree);
    QuickRestartSaveExists = false;
    RestartFromQuickSave();
    // Without the quick save the call shows its hint and does nothing else: no reset, no loading
    // phase and no call to the tree.
    EXPECT_EQ(hooks.log, "hint14 ");
    EXPECT_EQ(tree.log, "");
    QuickRestartSaveExists = true;
    hooks.log.clear();
    RestartFromQuickSave();
    // The quick save is an ordinary saved game under the name ___tmp.
    EXPECT_NE(tree.log.find("files___tmp"), std::string::npos);
    // The last 11 characters are the closing phase, 4 with its space, and the hint, 7 with its
    // space.
    EXPECT_EQ(hooks.log.substr(hooks.log.size() - 11), "435 hint14 ");
    // Loading does not use up the quick save, so the player can restart from it repeatedly.
    EXPECT_TRUE(QuickRestartSaveExists);
}

} // namespace
} // namespace korv::session

namespace korv::session {
namespace {

// A mission script's map change and quit, as the session answers them
// without a window: the switch is recorded (with the current campaign save
// handed over) and the next start reads the store the built-in wrote.
// The campaign store's files as the built-ins write them.
class TMapChangeStore : public TCampaignStore {
public:
    // The paths are kept in order, so the test can compare where the built-in wrote with where the
    // next start reads.
    std::vector<std::string> written;
    // Reports success without touching the disk and leaves the error text alone.
    bool WriteCampaignFile(const std::string& path, std::string*) override {
        written.push_back(path);
        return true;
    }
};

TEST_F(GameStart, AScriptMapChangeIsStartedFromTheCampaignStore) {
    TTree tree;
    SetPersistenceHooks(&tree);
    TMapChangeStore store;
    SetCampaignStore(&store);
    InstallScriptSessionHooks();
    int32_t quits = 0;
    // Replaces the real quitting with a counter, so ExitGame does not end the test program.
    QuitProgramHook = [&quits] { ++quits; };
    // The percent sign in the script's map name stands for this name, so '%_b' becomes Solo\Two_b.
    ScriptSession.mission_name = "Solo\\Two";
    CurrentCampaignSave = 1;
    RegisterScriptBuiltins();
    // ExitGame follows ChangeMap in the same block, as the switch is only recorded and the script
    // runs on after it.
    ASSERT_TRUE(SAIL_compile_sources({{"+test", "starting begin ChangeMap('', '%_b'); ExitGame(); end;"}}));
    SAIL_run_tick();
    SAIL_free_program();
    UnregisterAllBuiltins();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(store.written, (std::vector<std::string>{CampaignTempFile()}));
    EXPECT_TRUE(StartFromCampaignInput);
    // Save 1 from above, handed over by its name in the tree.
    EXPECT_EQ(HandedOverCampaignSave, "Ar01");
    const std::string next = TakePendingMissionSwitch();
    EXPECT_EQ(next, "Solo\\Two_b");
    // Taking the switch clears it, so one map change cannot start two missions.
    EXPECT_EQ(TakePendingMissionSwitch(), "");
    files.Put("Missions\\Solo\\Two_b\\description.txt", Bytes("CAMPAIGN 2 1 END_OF_MISSION"));
    StartMission(next);
    // The next start reads the store from where the built-in wrote it.
    EXPECT_EQ(CampaignInputFile, store.written[0]);
    EXPECT_NE(tree.log.find("read0:" + store.written[0]), std::string::npos) << tree.log;
    // The save came back by way of its name, so the campaign goes on from the same place in the
    // tree.
    EXPECT_EQ(CurrentCampaignSave, 1);
    EXPECT_FALSE(StartFromCampaignInput);
    // A name that leaves the missions' folder is refused and records nothing.
    RegisterScriptBuiltins();
    // The two dots would lead out of the missions' folder. The program and its built-ins were
    // released after the first run and are set up anew for this one.
    ASSERT_TRUE(SAIL_compile_sources({{"+test", "starting begin ChangeMap('', '..\\Other'); end;"}}));
    SAIL_run_tick();
    SAIL_free_program();
    UnregisterAllBuiltins();
    EXPECT_EQ(TakePendingMissionSwitch(), "");
    // Still the one path from the first script: the refusal comes before the store is written.
    EXPECT_EQ(store.written.size(), 1u);
    // The store and the quit counter are locals of this test, so the global hooks that lead to
    // them are cleared before it returns.
    SetCampaignStore(nullptr);
    QuitProgramHook = nullptr;
    SetScriptSessionHooks(nullptr);
    ScriptSession = TScriptSessionInfo{};
}

} // namespace
} // namespace korv::session

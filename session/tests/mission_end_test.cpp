/*
 * Tests how a mission ends, from the script's result to the game being torn down. CheckMissionEnd
 * reads ScriptGameState.mission_result, asks the player or shows the debriefing through the hooks,
 * writes campaign files after a victory and returns an end kind. FinishGame then acts on the kind
 * stored in end_of_mission, and for several kinds runs EndGame, which frees the loaded game.
 * Recording hooks stand in for the screen, the campaign tree and the store, so order and arguments
 * can be compared as text. SyncMajority, the vote on reported sync values, is tested on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/game_state.h"
#include "session/mission_description.h"
#include "session/game_options.h"
#include "script/session_info.h"
#include "session/mission_end.h"
#include "session/script_text.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/persistence_hooks.h"
#include "script/builtins/campaign_store.h"
#include "platform/codepage.h"

namespace korv::session {
namespace {

class TAnswering : public TMissionEndHooks {
public:
    int32_t answer = 0, debrief = 0, asked = 0;
    std::u16string message;
    std::vector<std::u16string> answers;
    std::vector<int32_t> commands;
    int32_t ShowQueryDialog(const std::u16string& text, const std::vector<std::u16string>& a) override {
        ++asked;
        message = text;
        answers = a;
        return answer;
    }
    int32_t ShowDebrief() override { return debrief; }
    // Shows only the last digit of the ident, so a message reveals which text was used without the
    // real texts: an ident ending in 5 reads <5>.
    std::u16string Text(int32_t ident) override { return u"<" + std::u16string(1, char16_t(u'0' + ident % 10)) + u">"; }
    void GameScreenCommand(int32_t c) override { commands.push_back(c); }
};

// Builds the result as a script leaves it: a list with the codes first and, if given, a text key
// after them, such as -1 followed by "Lost".
void SetResult(std::initializer_list<int32_t> codes, const char* key = nullptr) {
    set_var_empty_list(ScriptGameState.mission_result);
    for (int32_t c : codes) list_append_int(ScriptGameState.mission_result, c);
    if (key != nullptr) {
        tlocalvar v;
        set_var_text(v, key);
        list_append_var(ScriptGameState.mission_result, v);
    }
}

class MissionEnd : public ::testing::Test {
protected:
    TAnswering hooks;
    void SetUp() override {
        SetMissionEndHooks(&hooks);
        // Lines come in pairs, a heading that starts with | and then its text. The order matters,
        // because an unknown key falls back to the top line.
        TUnicodeStringList& texts = CurrentMission().texts;
        texts.Clear();
        for (const char16_t* line : {u"| First", u"First line", u"| Lost", u"All is lost", u"| Dot", u"Ended."})
            texts.Add(line);
    }
    void TearDown() override {
        SetMissionEndHooks(nullptr);
        set_var_int(ScriptGameState.mission_result, 0);
        QuickRestartSaveExists = false;
        CurrentMission().texts.Clear();
    }
};

TEST_F(MissionEnd, DefeatAnswersMapToTheirEndKinds) {
    // The second answer exists only with a quick restart save and gives -2. Without the save the
    // list is one shorter and the later answers move up, so answer 1 then gives -3.
    const struct { bool quick; int32_t answer, kind; } cases[] = {
        {true, 0, -1}, {true, 1, -2}, {true, 2, -3}, {true, 3, -4},
        {false, 0, -1}, {false, 1, -3}, {false, 2, -4},
    };
    for (const auto& c : cases) {
        QuickRestartSaveExists = c.quick;
        hooks.answer = c.answer;
        SetResult({-1}, "Lost");
        EXPECT_EQ(CheckMissionEnd(), c.kind) << c.quick << c.answer;
        EXPECT_EQ(hooks.answers.size(), c.quick ? 4u : 3u);
    }
}

TEST_F(MissionEnd, DefeatMessageTakesTheKeysTextAndOneFullStop) {
    // A full stop is added only where the text lacks one: "All is lost" gains it, while "Ended."
    // does not get a second. An unknown key shows the top line of the texts, heading mark
    // included.
    const struct { const char* key; std::u16string message; } cases[] = {
        {"Lost", u"All is lost. <5>"}, {"Dot", u"Ended. <5>"}, {"Unknown", u"| First. <5>"},
    };
    for (const auto& c : cases) {
        SetResult({-1}, c.key);
        CheckMissionEnd();
        EXPECT_EQ(hooks.message, c.message) << c.key;
    }
}

TEST_F(MissionEnd, ResultsOtherThanDefeat) {
    // After a victory (1) the value returned by the debriefing can change the kind: 700 gives -4,
    // 701 and 702 give 4, while 0 and 5 leave it at 1. Codes 2 and 10 come back as they are, and
    // an empty list means the mission goes on.
    const struct { int32_t debrief; std::initializer_list<int32_t> result; int32_t kind; } cases[] = {
        {0, {1}, 1}, {700, {1}, -4}, {701, {1}, 4}, {702, {1}, 4}, {5, {1}, 1}, {0, {2}, 2}, {0, {10}, 10}, {0, {}, 0},
    };
    for (const auto& c : cases) {
        hooks.debrief = c.debrief;
        SetResult(c.result);
        EXPECT_EQ(CheckMissionEnd(), c.kind) << c.debrief;
    }
    set_var_int(ScriptGameState.mission_result, 1); // not a list: the mission goes on
    EXPECT_EQ(CheckMissionEnd(), 0);
}

TEST_F(MissionEnd, FinishGamePassesTheDefeatKindsToTheGameScreen) {
    for (int32_t kind : {-1, -2, -3, 0, 10}) {
        ScriptGameState.end_of_mission = kind;
        FinishGame();
    }
    EXPECT_EQ(hooks.commands, (std::vector<int32_t>{596, 595, 590}));
    ScriptGameState.end_of_mission = 0;
}

TEST(SyncMajority, MostReportsWinTiesToTheLowestSlot) {
    // A slot counts only if it is present. In the fourth case slot 1 is absent, so 9 and 7 have
    // one vote each and the tie goes to 9 in slot 0; with slot 1 present the same values give 7.
    const struct { std::vector<uint32_t> values; std::vector<bool> present; uint32_t winner; } cases[] = {
        {{7, 9, 7}, {true, true, true}, 7},
        {{9, 7}, {true, true}, 9},
        {{9, 7, 7}, {true, true, true}, 7},
        {{9, 7, 7}, {true, false, true}, 9},
        {{1, 2, 3, 2}, {true, true, true, true}, 2},
    };
    for (const auto& c : cases) {
        uint8_t reported[12] = {};
        uint32_t values[12] = {};
        bool present[12] = {};
        for (size_t i = 0; i < c.values.size(); ++i) {
            reported[i] = 1;
            values[i] = c.values[i];
            present[i] = c.present[i];
        }
        uint32_t winner = 0;
        ASSERT_TRUE(SyncMajority(reported, values, present, 12, winner));
        EXPECT_EQ(winner, c.winner);
    }
    // Slot 0 is present but nobody has reported, so there is no value to choose.
    uint8_t none[12] = {};
    uint32_t values[12] = {};
    bool present[12] = {true};
    uint32_t winner = 0;
    EXPECT_FALSE(SyncMajority(none, values, present, 12, winner));
}

} // namespace
} // namespace korv::session

namespace korv::session {
namespace {

class TTearDown : public TMissionEndHooks {
public:
    std::string log;
    void StopAllSounds() override { log += "hush "; }
    void FreeSelectionGroups() override { log += "groups "; }
    void FreeColorProfiles() override { log += "colours "; }
    void FreeGameView() override { log += "view "; }
    void ClearGroundImageNames() override { log += "images "; }
    void FreeMissionObjectives() override { log += "objectives "; }
    void StopEnvSounds() override { log += "env "; }
    void TearDownGame() override { log += "screen "; }
    void MarkSelectionChanged() override { log += "selection "; }
    void UnlinkMissionPak(const std::string& name) override { log += "unlink:" + name + " "; }
    void UnlinkMapDataPak() override { log += "mapdata "; }
    void HideGameScreen() override { log += "hide "; }
    void SetRefusalFlag() override { log += "refused "; }
    void SetDemoWonFlag() override { log += "demowon "; }
    void ReturnToMenus() override { log += "menus "; }
    void StartNextCampaignMission() override { log += "next "; }
    void GameScreenCommand(int32_t c) override { log += "command" + std::to_string(c) + " "; }
};

class TStoreFiles : public TPersistenceHooks {
public:
    std::string log;
    void ClearCampaignStore(int32_t slot) override { log += "clear" + std::to_string(slot) + " "; }
};

// The order of one complete EndGame. The amsolo in it is the pak_name a test must set beforehand.
const std::string kTearDown =
    "hush groups colours view images objectives env screen selection unlink:amsolo mapdata ";

TEST(EndGame, EndsOnlyALoadedGameInItsOrderAndClearsTheDisplayLines) {
    TTearDown hooks;
    TStoreFiles store;
    SetMissionEndHooks(&hooks);
    SetPersistenceHooks(&store);
    // EndGame does nothing without a loaded map. As it clears MapLoaded itself, a second call in a
    // row has no effect.
    MapLoaded = false;
    EndGame();
    EXPECT_EQ(hooks.log, "");
    MapLoaded = true;
    SessionLive = true;
    MusicHold = 0;
    CurrentMission().pak_name = "amsolo";
    DisplayLines.count = 3;
    DisplayLines.lines[0] = u"x";
    EndGame();
    EXPECT_EQ(hooks.log, kTearDown);
    EXPECT_EQ(store.log, "clear0 clear1 ");
    // A hold of 1 runs out on the next tick, and that is when GameTick updates the music.
    EXPECT_EQ(MusicHold, 1);
    EXPECT_EQ(CurrentMission().pak_name, "");
    EXPECT_FALSE(SessionLive);
    EXPECT_FALSE(MapLoaded);
    EXPECT_EQ(DisplayLines.count, 0);
    EXPECT_TRUE(DisplayLines.lines[0].empty());
    SetMissionEndHooks(nullptr);
    SetPersistenceHooks(nullptr);
    MusicHold = 0;
}

TEST(FinishGame, EachEndKindLeavesTheGameItsWay) {
    // Kind 1 only hides the screen and keeps the game loaded. Kinds 2, 3 and -4 tear it down and
    // return to the menus, with 2 and 3 setting their flag before the teardown. Kind 4 tears down
    // without hiding, starts the next campaign mission and then sends command 701. Kind -1 just
    // sends its command, and 10 does nothing.
    const struct { int32_t kind; std::string log; } cases[] = {
        {1, "hide "},
        {2, "hide refused " + kTearDown + "menus "},
        {3, "hide demowon " + kTearDown + "menus "},
        {-4, "hide " + kTearDown + "menus "},
        {4, kTearDown + "next command701 "},
        {-1, "command596 "},
        {10, ""},
    };
    TTearDown hooks;
    SetMissionEndHooks(&hooks);
    for (const auto& c : cases) {
        hooks.log.clear();
        // The teardown clears MapLoaded and pak_name, so both are set again for each kind;
        // otherwise later cases would log no teardown.
        MapLoaded = true;
        CurrentMission().pak_name = "amsolo";
        ScriptGameState.end_of_mission = c.kind;
        FinishGame();
        EXPECT_EQ(hooks.log, c.log) << c.kind;
    }
    SetMissionEndHooks(nullptr);
    ScriptGameState.end_of_mission = 0;
    MapLoaded = false;
    CurrentMission().pak_name.clear();
}

// A campaign tree that records the saves a victory makes.
class TVictoryTree : public TPersistenceHooks {
public:
    std::string log;
    TNextCampaignSave last;
    std::vector<int32_t> dropped;
    void DropCampaignSave(int32_t save) override { dropped.push_back(save); }
    int32_t CreateNextCampaignSave(const TNextCampaignSave& next) override {
        last = next;
        // The number of the new save; CampaignSaveName turns it into Am08, the file name the tests
        // expect.
        return 8;
    }
    std::string CampaignSaveName(int32_t save) override { return "Am0" + std::to_string(save); }
    void CreateFolderPath(const std::string& path) override { log += "folder:" + path + " "; }
    bool WriteNextMissionFile(int32_t save, int32_t k, std::string*) override {
        log += "next:" + std::to_string(save) + "/" + std::to_string(k) + " ";
        return true;
    }
};

class TWrittenStore : public TMemoryCampaignStore {
public:
    std::string written;
    bool fails = false; // every write fails as on a full disk
    bool WriteCampaignFile(const std::string& path, std::string* why) override {
        if (fails) {
            if (why) *why = path + ": No space left on device";
            return false;
        }
        written += path + " ";
        return true;
    }
};

// Failures and debriefings go into one list so that their order can be compared. The 0 from
// ShowDebrief leaves the victory kind at 1.
class TDebrief : public TMissionEndHooks {
public:
    int32_t shown = 0;
    std::vector<std::string> seen; // "failure <text>" and "debriefing", in order
    int32_t ShowDebrief() override {
        ++shown;
        seen.push_back("debriefing");
        return 0;
    }
    void ShowFailure(const std::u16string& text) override {
        seen.push_back("failure " + platform::Utf16ToUtf8(text));
    }
};

TEST(Victory, WritesTheCampaignFilesBeforeTheDebriefing) {
    TVictoryTree tree;
    TWrittenStore store;
    TDebrief hooks;
    SetPersistenceHooks(&tree);
    SetCampaignStore(&store);
    SetMissionEndHooks(&hooks);
    const std::string saves = ProfileFolder() + "\\CampaignSaves\\";
    // script_choice: the follow-up a script named with SetNextMission.
    const struct { int32_t save; const char* output; int32_t medals, stored; bool loaded, override_; std::string written, log; int32_t script_choice = 0; } cases[] = {
        {3, "", 7, 3, false, false, saves + "Am08.txt ", "folder:" + saves + " "},
        {3, "", -2, 0, true, true, saves + "Am08.txt ", "folder:" + saves + " next:8/2 "},
        {3, "", 1, 1, false, false, saves + "Am08.txt ", "folder:" + saves + " next:8/5 ", 5},
        {-1, "Missions\\Solo\\out.txt", 1, -1, false, false, "Missions\\Solo\\out.txt ", ""},
        {-1, "", 1, -1, false, false, "", ""},
    };
    // With save 3 the victory creates save 8 and writes Am08.txt. A follow-up file is written only
    // if a mission was chosen: the override gives next:8/2 and the script's choice of 5 gives
    // next:8/5. Save -1 stands for a mission outside the campaign tree, which writes just its
    // output file, or nothing if none is named.
    for (const auto& c : cases) {
        tree.log.clear();
        tree.last = TNextCampaignSave();
        store.written.clear();
        hooks.shown = 0;
        CurrentCampaignSave = c.save;
        CampaignOutputFile = c.output;
        BranchAnswer = 2;
        SavedAndLoaded = c.loaded;
        VictoryOverride = {c.override_, 2};
        ScriptSession.next_mission = c.script_choice;
        ScriptSession.next_mission_chosen = c.script_choice != 0;
        set_var_int(ScriptGameState.gained_medals, c.medals);
        SetResult({1});
        EXPECT_EQ(CheckMissionEnd(), 1);
        EXPECT_EQ(hooks.shown, 1);
        EXPECT_EQ(store.written, c.written) << c.save << c.output;
        EXPECT_EQ(tree.log, c.log);
        if (c.save >= 0) {
            // Medals are held to the range 0 to 3: 7 is stored as 3 and -2 as 0.
            EXPECT_EQ(tree.last.medals, c.stored);
            EXPECT_EQ(tree.last.save, c.save);
            EXPECT_EQ(tree.last.answer, 2);
            // A victory in a game that was saved and loaded is passed on as one that does not
            // count.
            EXPECT_EQ(tree.last.counts, !c.loaded);
            // The new save becomes the current one, and the override and the script's choice are
            // used up so that they cannot steer the mission after it.
            EXPECT_EQ(CurrentCampaignSave, 8);
            EXPECT_FALSE(VictoryOverride.set);
            EXPECT_FALSE(ScriptSession.next_mission_chosen);
        }
    }
    SetPersistenceHooks(nullptr);
    SetCampaignStore(nullptr);
    SetMissionEndHooks(nullptr);
    CurrentCampaignSave = -1;
    BranchAnswer = 1;
    CampaignOutputFile.clear();
    SavedAndLoaded = false;
    VictoryOverride = {};
    set_var_int(ScriptGameState.mission_result, 0);
    set_var_int(ScriptGameState.gained_medals, 0);
}

// A full disk at the victory: the player is told the file and the reason
// before the debriefing, the new save leaves the tree again and the
// campaign's last save stays the current one.
TEST(Victory, AnUnwrittenCampaignSaveIsShownBeforeTheDebriefing) {
    TVictoryTree tree;
    TWrittenStore store;
    store.fails = true;
    TDebrief hooks;
    SetPersistenceHooks(&tree);
    SetCampaignStore(&store);
    SetMissionEndHooks(&hooks);
    const std::string saves = ProfileFolder() + "\\CampaignSaves\\";
    // 3 is a campaign victory and -1 a single mission with an output file; only the first has a
    // new tree entry to take back.
    for (const int32_t save : {3, -1}) {
        SCOPED_TRACE(save);
        hooks.seen.clear();
        tree.dropped.clear();
        CurrentCampaignSave = save;
        CampaignOutputFile = save < 0 ? "Missions\\Solo\\out.txt" : "";
        VictoryOverride = {};
        SetResult({1});
        EXPECT_EQ(CheckMissionEnd(), 1);
        const std::string file = save < 0 ? "Missions\\Solo\\out.txt" : saves + "Am08.txt";
        ASSERT_EQ(hooks.seen.size(), 2u);
        // Names Am08, the file of the new save that could not be written, although save 3 stays
        // current.
        EXPECT_EQ(hooks.seen[0], "failure The game could not be saved.\r" + file + ": No space left on device");
        EXPECT_EQ(hooks.seen[1], "debriefing");
        EXPECT_EQ(CurrentCampaignSave, save);
        EXPECT_EQ(tree.dropped, save < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{8});
    }
    SetPersistenceHooks(nullptr);
    SetCampaignStore(nullptr);
    SetMissionEndHooks(nullptr);
    CurrentCampaignSave = -1;
    CampaignOutputFile.clear();
    set_var_int(ScriptGameState.mission_result, 0);
}

} // namespace
} // namespace korv::session

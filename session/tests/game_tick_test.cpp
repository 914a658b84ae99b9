/*
 * Checks the order of steps inside one game tick and one drawn frame by installing a recorder in
 * place of the real steps. A test sets the global state the tick reads, such as the tick counter,
 * stop flag, music hold and last cursor time, then calls GameTick or GameFrameStep and compares
 * the recorded names with an expected string. The recorder also supplies the clock, so time limits
 * can be met to the millisecond. The installed steps pointer and this state outlive a test, so
 * they are reset at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/unit_pass.h"
#include "script/game_state.h"
#include "script/runtime.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

// Records every step of a tick by name; the mission end answers the given
// kind once.
class TRecordingSteps : public TGameTickSteps {
public:
    std::vector<std::string> log;
    int32_t end_kind = 0;
    uint32_t clock = 0;
    uint32_t Now() override { return clock; }
    void ApplyGameOptions() override { log.push_back("options"); }
    void RunScripts() override { log.push_back("scripts"); }
    void UpdateMcTasks() override { log.push_back("ai"); }
    void UpdateMusic(bool) override { log.push_back("music"); }
    int32_t CheckMissionEnd() override { log.push_back("end?"); return end_kind; }
    void FinishGame() override { log.push_back("finish"); }
    void PumpCommandQueue() override { log.push_back("pump"); }
    void RegrowGround() override { log.push_back("regrow"); }
    void UpdateWind() override { log.push_back("wind"); }
    void UpdateOrderCursor() override { log.push_back("cursor"); }
    void UpdateAllUnits() override { log.push_back("units"); }
    void CountDownMines() override { log.push_back("mines"); }
    void ProcessPendingImpacts() override { log.push_back("impacts"); }
    void UpdateWoundsAndDeaths() override { log.push_back("wounds"); }
    void AgeRemains() override { log.push_back("remains"); }
    void TickViewEffects() override { log.push_back("effects"); }
    void DecaySideAttackMemory() override { log.push_back("memory"); }
    void ExpireTemporarySights() override { log.push_back("sights"); }
    void PlayEnvironmentSounds() override { log.push_back("sounds"); }
    void ProcessDyingUnits() override { log.push_back("dying"); }
    void UpdateScriptDisplayLines() override { log.push_back("lines"); }
    void DesyncTick() override { log.push_back("desync"); }
    void CheckSyncLost() override { log.push_back("synclost"); }
    void SaveQuickRestart() override { log.push_back("quicksave"); }
};

// The space goes in front of an item only once there is text before it, so the result has no blank
// at either end and can be compared whole.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// The part of a tick that is left out while the action is stopped. "cursor" appears in it only if
// at least 50 ms have passed since the last cursor update, so the clock must be set to match.
const std::string kSimulation =
    "wind cursor units mines impacts wounds remains effects memory sights sounds dying";

struct TTickCase {
    const char* name;
    int32_t start_tick;
    bool stop_action;
    int32_t end_kind;
    int16_t music_hold;
    std::string expected;
    int32_t tick_after;
};

TEST(GameTick, RunsItsStepsInOrder) {
    // Starting at 4 regrows and ends at 5, while starting at 0 does not, so regrowth goes by the
    // advanced counter. The options step goes by the starting value: 1 runs it, 0 does not. A
    // stopped action drops the ai and simulation steps and holds the counter at 7. A non-zero end
    // kind leaves the tick right after finish, also without counting.
    const TTickCase cases[] = {
        {"normal", 7, false, 0, 0, "scripts ai end? pump " + kSimulation + " lines desync synclost", 8},
        {"regrowth on the fifth", 4, false, 0, 0,
         "scripts ai end? pump regrow " + kSimulation + " lines desync synclost", 5},
        {"options at tick 1", 1, false, 0, 0, "options scripts ai end? pump " + kSimulation + " lines desync synclost", 2},
        {"first tick runs at 0", 0, false, 0, 0, "scripts ai end? pump " + kSimulation + " lines desync synclost", 1},
        {"stop_action", 7, true, 0, 0, "scripts end? pump lines desync synclost", 7},
        {"ends in the tick", 7, false, -4, 0, "scripts ai end? finish", 7},
        {"ends while stopped", 7, true, 1, 0, "scripts end? finish", 7},
        {"music hold runs out", 7, true, 0, 1, "scripts music end? pump lines desync synclost", 7},
        {"music hold counts down", 7, true, 0, 3, "scripts end? pump lines desync synclost", 7},
    };
    for (const TTickCase& c : cases) {
        TRecordingSteps steps;
        steps.end_kind = c.end_kind;
        steps.clock = 1000;
        SetGameTickSteps(&steps);
        // The qualifier is needed: inside korv::session the bare name GameTick is the function
        // called below, while korv::GameTick is the counter.
        korv::GameTick = c.start_tick;
        ActionStopped = c.stop_action;
        ScriptGameState.end_of_mission = 0;
        MusicHold = c.music_hold;
        LastOrderCursorMs = 0;
        GameTick();
        EXPECT_EQ(Join(steps.log), c.expected) << c.name;
        EXPECT_EQ(korv::GameTick, c.tick_after) << c.name;
        EXPECT_EQ(ScriptGameState.end_of_mission, c.end_kind) << c.name;
        // A hold of 3 becomes 2, and a hold of 1 becomes 0, which is when the music step runs. A
        // hold of 0 stays 0 and does not go negative.
        EXPECT_EQ(MusicHold, c.music_hold > 0 ? c.music_hold - 1 : 0) << c.name;
    }
    // The last recorder was local to the loop and is gone, so its address must not stay installed.
    SetGameTickSteps(nullptr);
    ActionStopped = false;
    ScriptGameState.end_of_mission = 0;
}

TEST(GameTick, AQuickRestartSaveTheScriptsAskForIsMadeAfterTheTick) {
    // Raises the request from inside the tick, as a script would. The same tick must pick it up,
    // after the display lines and before the sync steps.
    struct TAsking : TRecordingSteps {
        void RunScripts() override {
            log.push_back("scripts");
            QuickRestartSaveRequested = true;
        }
    } steps;
    SetGameTickSteps(&steps);
    korv::GameTick = 7;
    ActionStopped = false;
    ScriptGameState.end_of_mission = 0;
    MusicHold = 0;
    steps.clock = 1000;
    LastOrderCursorMs = 0;
    GameTick();
    EXPECT_EQ(Join(steps.log), "scripts ai end? pump " + kSimulation + " lines quicksave desync synclost");
    EXPECT_FALSE(QuickRestartSaveRequested);
    SetGameTickSteps(nullptr);
}

TEST(GameTick, AnEndedMissionIsNotCheckedAgainAndTheCursorWaits50Ms) {
    TRecordingSteps steps;
    SetGameTickSteps(&steps);
    korv::GameTick = 7;
    ActionStopped = false;
    ScriptGameState.end_of_mission = 1; // left standing: the tick runs on without the check
    steps.clock = 1040;
    LastOrderCursorMs = 1000;
    GameTick();
    const std::string no_cursor = "wind units";
    EXPECT_EQ(Join(steps.log).find("end?"), std::string::npos);
    EXPECT_NE(Join(steps.log).find(no_cursor), std::string::npos);
    steps.log.clear();
    // Exactly 50 ms after 1000 is enough. The tick at 1040 must have left LastOrderCursorMs alone,
    // or only 10 ms would have passed here.
    steps.clock = 1050;
    GameTick();
    EXPECT_NE(Join(steps.log).find("wind cursor units"), std::string::npos);
    EXPECT_EQ(LastOrderCursorMs, 1050u);
    SetGameTickSteps(nullptr);
    ScriptGameState.end_of_mission = 0;
}

TEST(GameTick, ASkippedDialogueIsForgottenOnlyOutsideScenes) {
    // Either an in-game video or a stopped action is enough to keep the flag; it is cleared only
    // when both are off.
    struct { bool video, stop, kept; } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& c : cases) {
        TRecordingSteps steps;
        SetGameTickSteps(&steps);
        dialogue_skipped = true;
        ScriptGameState.ingame_video = c.video;
        ActionStopped = c.stop;
        GameTick();
        EXPECT_EQ(dialogue_skipped, c.kept) << c.video << c.stop;
    }
    SetGameTickSteps(nullptr);
    dialogue_skipped = false;
    ScriptGameState.ingame_video = false;
    ActionStopped = false;
}

} // namespace
} // namespace korv::session

namespace korv::session {
namespace {

class TFrameRecorder : public TGameTickSteps {
public:
    std::string log;
    uint32_t clock = 0;
    uint32_t Now() override { return clock; }
    void UpdateOrderCursor() override { log += "cursor "; }
    void PumpCommandQueue() override { log += "pump "; }
    void UpdateSpeakerLine() override { log += "speaker "; }
    void DrawGameView() override { log += "draw"; }
};

TEST(GameFrameStep, SharesTheCursorClockWithTheTick) {
    // 1049 - 1000 = 49 ms is too early for the cursor, 50 ms is enough. Tick and frame share
    // LastOrderCursorMs, so an update made by one also holds back the other.
    const struct { uint32_t last, now; const char* log; } cases[] = {
        {1000, 1049, "pump speaker draw"}, {1000, 1050, "cursor pump speaker draw"}, {0, 3000, "cursor pump speaker draw"},
    };
    for (const auto& c : cases) {
        TFrameRecorder steps;
        steps.clock = c.now;
        SetGameTickSteps(&steps);
        LastOrderCursorMs = c.last;
        GameFrameStep();
        EXPECT_EQ(steps.log, c.log) << c.now;
        // The division drops the rest, so the view clock moves once per 30 ms: 1049 gives 34 and
        // 1050 gives 35.
        EXPECT_EQ(ViewAnimClock, c.now / 30);
    }
    SetGameTickSteps(nullptr);
    LastOrderCursorMs = 0;
}

} // namespace
} // namespace korv::session

// The list editors, the dialogue and in-game modes, the script's random
// numbers and hexes, and the creation defaults.
#include "script_world.h"

#include <algorithm>

#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "core/random.h"
#include "script/list_mode_builtins.h"
#include "script/script_log.h"

using namespace korv;
using korv::test::script_faults;
using korv::test::script_log;
using korv::test::ScriptWorld;

namespace {

// These tests run short scripts through Run and compare what DebugLog printed, read back with
// Log(), against the text expected; faults are read from script_faults(). The log gathers over a
// whole test, so tests that loop over cases clear it before each Run. Where a script waits, the
// test moves GameTick by hand and calls SAIL_run_tick once per tick, and the program goes on from
// its last wait. Many settings touched here are globals, so several tests put them back at the
// end.
struct TLogRecorder : TScriptLogHook {
    std::vector<std::string> lines;
    void AddLogText(const std::string& text, int32_t kind, int32_t flags, int32_t unit) override {
        lines.push_back(std::to_string(kind) + "/" + std::to_string(flags) + "/" + std::to_string(unit) + " " + text);
    }
};

class ListModeBuiltins : public ScriptWorld {
protected:
    // The recorder is a local of the test body and is gone by now, so the hook is cleared before
    // the base class tears down.
    void TearDown() override {
        SetScriptLogHook(nullptr);
        ScriptWorld::TearDown();
    }
};

TEST_F(ListModeBuiltins, ListEditors) {
    struct Case {
        const char* expr;
        const char* result;
    };
    // Positions count from 1. An edit beyond the end fills the gap with empty values, which print
    // as nothing: replacing position 4 of [1, 2] leaves position 3 empty and gives "[1,2,,9]".
    // Inserting at count + 1 simply appends. Positions below 1 change nothing, Delete past the end
    // changes nothing, and Delete on a value that is no list gives an empty list.
    const Case cases[] = {
        {"Replace([1, 2], 4, 9)", "[1,2,,9]"},
        {"Replace([1, 2], 0, 9)", "[1,2]"},
        {"Replace([1, 2], 2, 9)", "[1,9]"},
        {"Replace([], 1, 'a')", "[a]"},
        {"Insert([1, 2], 3, 9)", "[1,2,9]"},
        {"Insert([1, 2], 1, 9)", "[9,1,2]"},
        {"Insert([1, 2], 4, [9])", "[1,2,,[9]]"},
        {"Insert([1, 2], -5, 9)", "[1,2]"},
        {"Delete([1, 2, 3], 2)", "[1,3]"},
        {"Delete([1, 2, 3], 5)", "[1,2,3]"},
        {"Delete([1, 2, 3], 0)", "[1,2,3]"},
        {"Delete(7, 1)", "[]"},
    };
    for (const Case& c : cases) {
        script_log().clear();
        Run(std::string("DebugLog(") + c.expr + ");");
        EXPECT_EQ(Log(), c.result) << c.expr;
    }
    EXPECT_TRUE(script_faults().empty());
}

TEST_F(ListModeBuiltins, AnEditPastThePositionLimitFaultsAndKeepsTheList) {
    // One past the limit is the smallest position refused. Both results are logged, so a fault
    // here doesn't end the program: each call gives back its list and the next statement still
    // runs.
    const std::string past = std::to_string(kMaxListEditPosition + 1);
    Run("DebugLog(Replace([1], " + past + ", 2)); DebugLog(Insert([1], " + past + ", 2));");
    EXPECT_EQ(Log(), "[1] [1]");
    EXPECT_EQ(script_faults().size(), 2u);
}

TEST_F(ListModeBuiltins, DialogueKeepsTheScriptClockAndFramesTheLog) {
    TLogRecorder log;
    SetScriptLogHook(&log);
    ASSERT_TRUE(SAIL_compile_sources({{"+test", R"(starting begin
  DialogueOn; DebugLog(stop_action); Wait(300); DialogueOff; DebugLog(tick); DebugLog(stop_action);
  InGameOn; DebugLog(ingame_video); DebugLog(interface_hidden); InGameOff; DebugLog(interface_hidden);
end;)"}}));
    // The offset is set after compiling and before the first tick. DialogueOff comes some 300 game
    // ticks later, yet the script still logs 700, because the clock is held while the dialogue
    // lasts.
    script_tick_offset = 700; // the script clock reads 700 at game tick 0
    // The loop runs past tick 300 so that the wait ends and the statements after it are reached.
    for (int32_t t = 0; t <= 310; ++t) {
        GameTick = t;
        SAIL_run_tick();
    }
    EXPECT_EQ(Log(), "1 700 0 1 1 0");
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "0/4/0 " + std::string(46, '-'));
}

TEST_F(ListModeBuiltins, WaitsGiveTheirResults) {
    Run("DebugLog(Wait(0)); DebugLog(DWait(0));");
    for (int32_t t = 6; t <= 8; ++t) {
        GameTick = t;
        SAIL_run_tick();
    }
    EXPECT_EQ(Log(), "1 1");
    script_log().clear();
    Run("Wait(1); DebugLog(DWait(50));");
    dialogue_skipped = true; // the player skips after the program started
    // A single tick is enough: Wait(1) ends, and DWait(50) gives -1 at once instead of holding the
    // program for its 50 ticks. An unskipped DWait gives 1, as above.
    GameTick = 6;
    SAIL_run_tick();
    EXPECT_EQ(Log(), "-1");
    dialogue_skipped = false;
}

TEST_F(ListModeBuiltins, RandomNumbersStayInTheirRanges) {
    struct Case {
        const char* expr;
        std::vector<std::string> allowed;
    };
    // Bounds are inclusive. Reversed bounds give 0 rather than a fault, and so does MultiRand with
    // a count of 0. The last row spans 4294967295 values, more than a signed 32-bit width can
    // hold.
    const Case cases[] = {
        {"Rand(5, 5)", {"5"}},
        {"Rand(6, 5)", {"0"}},
        {"Rand(1, 2)", {"1", "2"}},
        {"Prob(0)", {"0"}},
        {"Prob(100)", {"1"}},
        {"MultiRand(1, 2, 2)", {"1", "2"}},
        {"MultiRand(3, 3, 0)", {"0"}},
        {"MultiRand(4, 3, 5)", {"0"}},
        {"Rand(-2147483647, 2147483647) >= -2147483647", {"1"}},
    };
    for (const Case& c : cases) {
        // Each expression is drawn 20 times, since a single draw could land in range by luck.
        for (int32_t run = 0; run < 20; ++run) {
            script_log().clear();
            Run(std::string("DebugLog(") + c.expr + ");");
            const std::string got = Log();
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), got), c.allowed.end()) << c.expr << " gave " << got;
        }
    }
}

TEST_F(ListModeBuiltins, RandomDrawsComeFromTheScriptStreamOnly) {
    SeedRandomStreams(99);
    const int32_t hexes = StreamSeed(12);
    Run("DebugLog(Rand(0, 1000));");
    SeedRandomStreams(99);
    // Seeding with 99 again rewinds the stream, so this draw repeats the script's number. The
    // argument is 1001 because Rand(0, 1000) includes both ends.
    const int32_t expected = StreamRandom15(1001);
    EXPECT_EQ(Log(), std::to_string(expected));
    EXPECT_EQ(StreamSeed(12), hexes);
}

TEST_F(ListModeBuiltins, RandomHexesLieOnTheMap) {
    // The hex comes back as a list with x at index 1 and y at index 2, checked against a 40 by 30
    // map. The other two calls have no hex to choose from, one being centred far off the map and
    // the other naming an area this test never draws, and both give 0.
    Run("h := RandHex(true); DebugLog((h[1] >= 0) and (h[1] < 40) and (h[2] >= 0) and (h[2] < 30));"
        "DebugLog(RandHexXYR(-500, -500, 2, true)); DebugLog(RandHexArea(3, true));",
        5, "var h;");
    EXPECT_EQ(Log(), "1 0 0");
}

TEST_F(ListModeBuiltins, CreationDefaults) {
    // Each variable first gets a value other than its default, so the log shows what the Init
    // calls reset. hc_importance is the exception: it keeps its 7.
    Run("uc_side := 3; uc_x := 5; hc_class := 4; hc_importance := 7; vc_weapon := 9; bc_level := 2;"
        "InitUc; InitHc; InitVc; InitBc;"
        "DebugLog([uc_side, uc_x, hc_class, hc_importance, vc_weapon, bc_level, hc_attr]);");
    EXPECT_EQ(Log(), "[1,-1,1,7,1,0,[10,10]]");
}

TEST_F(ListModeBuiltins, ResetLeavesADialoguePauseOnlyForGermanSinglePlayer) {
    struct Case {
        const char* lang;
        uint8_t multiplayer;
        int32_t speed;
        int16_t pause;
    };
    // The pause depends on the game speed in force before the reset: speed 4 gives 18 and speed 0
    // gives 11, while speed 9 gives none. The speed itself is 4 afterwards in every case, so it
    // has to be read before it is put back.
    const Case cases[] = {{"#GER", 0, 4, 18}, {"#GER", 0, 0, 11}, {"", 0, 4, 0}, {"#GER", 1, 4, 0}, {"#GER", 0, 9, 0}};
    const std::string saved = LangCode;
    for (const Case& c : cases) {
        LangCode = c.lang;
        MultiplayerGame = c.multiplayer;
        ScriptGameState.game_speed = c.speed;
        ResetScriptGameState();
        EXPECT_EQ(dialogue_pause, c.pause) << c.lang << " " << int(c.multiplayer) << " " << c.speed;
        EXPECT_EQ(ScriptGameState.game_speed, 4);
    }
    LangCode = saved;
    MultiplayerGame = 0;
}

} // namespace

namespace {

TEST_F(ListModeBuiltins, DialogueSwitchesTheUnitsAndTheActionAndStopActionOnlyTheAction) {
    ASSERT_TRUE(SAIL_compile_sources({{"+test", R"(starting begin
  DialogueOn; Wait(1); stop_action := false; Wait(1); DialogueOff; Wait(1); stop_action := true;
end;)"}}));
    std::vector<std::pair<bool, bool>> seen; // (dialogue mode, action stopped) after each tick
    for (int32_t t = 0; t <= 3; ++t) {
        GameTick = t;
        SAIL_run_tick();
        seen.emplace_back(DialogueMode, ActionStopped);
    }
    // One pair per tick, as each Wait(1) ends a step. DialogueOn raises both switches, clearing
    // stop_action leaves the dialogue mode on, DialogueOff drops the mode, and setting stop_action
    // again stops the action without bringing the dialogue back.
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}, {false, false}, {false, true}}));
    // The script ends with the action stopped, which would otherwise carry over into later tests.
    SetDialogueSwitches(false);
}

} // namespace

// The game variables over the world and the script game state.
#include <gtest/gtest.h>

#include "script/game_state.h"
#include "script/game_variable_table.h"
#include "script/runtime.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

using namespace korv;

namespace {

struct TCountingGameHooks : TScriptGameHooks {
    int changes = 0;
    int show = -1;
    void SetShowEverything(int32_t f) override { show = f; }
    void LocalSideChanged() override { ++changes; }
};

class ScriptGameVariables : public ::testing::Test {
protected:
    void SetUp() override {
        InstallScriptGameVariables();
        SetScriptGameHooks(&hooks);
        ResetScriptGameState();
        GameTick = 0;
        LocalSide = 1;
    }
    void TearDown() override {
        SetScriptGameHooks(nullptr);
        SetGameVariableHooks(nullptr);
        ResetScriptGameState();
        GameTick = 0;
        LocalSide = 0;
        script_tick_offset = 0;
    }
    int32_t number(const char* name) {
        int32_t n = 0;
        EXPECT_TRUE(find_game_variable(name, n)) << name;
        return n;
    }
    std::string read(const char* name) { return var_to_string(get_game_variable(number(name))); }
    void write_int(const char* name, int32_t v) {
        tlocalvar x;
        set_var_int(x, v);
        set_game_variable(number(name), x);
    }
    void write_list(const char* name, std::initializer_list<int32_t> values) {
        tlocalvar x;
        set_var_empty_list(x);
        for (int32_t v : values) list_append_int(x, v);
        set_game_variable(number(name), x);
    }
    TCountingGameHooks hooks;
};

} // namespace

TEST_F(ScriptGameVariables, NamesIgnoreCase) {
    for (const char* name : {"TICK", "Tick", "tick"}) EXPECT_EQ(number(name), 1);
}

TEST_F(ScriptGameVariables, TickWriteMovesTheClock) {
    GameTick = 100;
    write_int("tick", 5000);
    EXPECT_EQ(read("tick"), "5000");
    GameTick = 101;
    EXPECT_EQ(read("tick"), "5001");
}

TEST_F(ScriptGameVariables, WritesConvertAndClamp) {
    struct Case {
        const char* name;
        int32_t written;
        const char* read;
    };
    const Case cases[] = {
        {"difficulty", 0, "1"},   {"difficulty", 7, "3"},   {"difficulty", 258, "2"},
        {"uc_nation", 257, "1"},  {"music_nat", 65537, "1"}, {"music_class", 65535, "-1"},
        {"disable_prediction", 1, "1"}, {"godmode", 5, "1"}, {"bc_level", -1, "255"},
        {"end_of_mission", 5, "0"}, {"holdfreemode", 1, "0"}, // read-only: ignored
    };
    for (const Case& c : cases) {
        write_int(c.name, c.written);
        EXPECT_EQ(read(c.name), c.read) << c.name << " := " << c.written;
    }
    EXPECT_FALSE(ScriptGameState.prediction);
}

TEST_F(ScriptGameVariables, SkillsKeepTheirBasicPart) {
    write_list("hc_basic_skills", {3, 7, 0, 0});
    ScriptGameState.hc_skill_extra[2] = 4;
    ScriptGameState.hc_extra_is_experience = true;
    write_list("hc_skills", {5, 5});
    EXPECT_EQ(read("hc_skills"), "[5,7,4,0]");
    EXPECT_FALSE(ScriptGameState.hc_extra_is_experience);
    write_int("hc_attr", 4); // a scalar is a one-element list
    EXPECT_EQ(read("hc_attr"), "[4,10]");
}

TEST_F(ScriptGameVariables, YourSideChangesOnlyForANewValidSide) {
    for (int32_t v : {1, 9, -1}) write_int("your_side", v);
    EXPECT_EQ(hooks.changes, 0);
    write_int("your_side", 3);
    EXPECT_EQ(LocalSide, 3);
    EXPECT_EQ(hooks.show, 0);
    write_int("your_side", 0);
    EXPECT_EQ(hooks.show, 2);
    EXPECT_EQ(hooks.changes, 2);
}

TEST_F(ScriptGameVariables, ListsAndNones) {
    EXPECT_EQ(read("all_units"), "[]");
    EXPECT_EQ(read("mp_sides_teams"), "[0,0,0,0,0,0,0,0]");
    ScriptMultiGame.side_team[0] = -1;
    ScriptMultiGame.side_team[1] = 2;
    EXPECT_EQ(read("mp_sides_teams"), "[0,2,0,0,0,0,0,0]");
    ScriptMultiGame = TScriptMultiGame{};
    for (const char* name : {"mp_names", "mission_name", "campaign_id", "mission_number"})
        EXPECT_EQ(get_game_variable(number(name)).kind, vk_none) << name;
}

TEST_F(ScriptGameVariables, ResetGivesTheMissionStartValues) {
    write_int("game_speed", 7);
    write_int("stop_action", 1);
    write_int("difficulty", 3);
    ResetScriptGameState();
    EXPECT_EQ(read("difficulty"), "3"); // the chosen difficulty stands
    write_int("difficulty", 2);
    EXPECT_EQ(read("game_speed"), "4");
    EXPECT_EQ(read("stop_action"), "0");
    EXPECT_EQ(read("hide_interface_automaticaly"), "1");
    EXPECT_EQ(read("display_strings"), "[]");
    EXPECT_EQ(get_game_variable(number("mission_result")).kind, vk_none);
}

#include <gtest/gtest.h>

#include <vector>

#include "script/game_state.h"
#include "session/mission_description.h"
#include "session/game_options.h"
#include "session/mission_end.h"
#include "session/script_text.h"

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
    std::u16string Text(int32_t ident) override { return u"<" + std::u16string(1, char16_t(u'0' + ident % 10)) + u">"; }
    void GameScreenCommand(int32_t c) override { commands.push_back(c); }
};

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
    int32_t torn = 0;
    void TearDownGame() override { ++torn; }
};

TEST(EndGame, EndsOnlyALoadedGameAndClearsTheDisplayLines) {
    TTearDown hooks;
    SetMissionEndHooks(&hooks);
    MapLoaded = false;
    EndGame();
    EXPECT_EQ(hooks.torn, 0);
    MapLoaded = true;
    SessionLive = true;
    DisplayLines.count = 3;
    DisplayLines.lines[0] = u"x";
    EndGame();
    EXPECT_EQ(hooks.torn, 1);
    EXPECT_FALSE(SessionLive);
    EXPECT_FALSE(MapLoaded);
    EXPECT_EQ(DisplayLines.count, 0);
    EXPECT_TRUE(DisplayLines.lines[0].empty());
    SetMissionEndHooks(nullptr);
}

} // namespace
} // namespace korv::session

// Dialogue, query, mission result and medal built-ins over a small mission
// text list.
#include "script_world.h"

#include "script/builtins/dialogue_builtins.h"
#include "script/builtins/mission_texts.h"
#include "script/builtins/presentation_hooks.h"
#include "script/builtins/result_builtins.h"
#include "script/script_log.h"
#include "script/session_info.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// The first character tells what a header introduces, and the lines after it belong to it until
// the next header. The lookups depend on this order and on the empty line inside the GOLD entry,
// so adding or moving lines changes the expected results below.
const TTextList kTexts = {
    "$ DHello", "- Hello there",           // 11 characters
    "$ DRadio", "- Over",                  //
    "? QWhere", "Where to?", "- North", "- South", "- West", "? QNext", "Next?", "- Yes",
    "^ Won", "All is well.",               //
    "* GOLD", "+ Gold for speed", "+ Gold for care", "- No gold", "",
    "+ after the gap", "* SILVER", "+Silver",
};

// Keeps each log call as one string, kind/flags/unit and then the text, so a test can compare a
// whole call at once.
struct TLog : TScriptLogHook {
    std::vector<std::string> lines;
    void AddLogText(const std::string& text, int32_t kind, int32_t flags, int32_t unit) override {
        lines.push_back(std::to_string(kind) + "/" + std::to_string(flags) + "/" + std::to_string(unit) + " " + text);
    }
};

// Stands in for the player and the screen. A test sets the answer and the wave length beforehand
// and afterwards reads what was said, offered or shown. The answer counts from 0, while the script
// gets a number from 1.
struct TDialogScreens : TScriptPresentationHooks {
    int32_t answer = 0;
    // A length of -1 means that there is no wave, and the waiting time then comes from the length
    // of the text.
    int32_t wave_ms = -1;
    std::vector<std::string> said, offered;
    std::vector<TMissionResult> victories;
    int32_t DialogWaveLength(const std::string&) override { return wave_ms; }
    void SayDialog(const tclovek* h, const std::string& wave, const std::string& text, bool radio) override {
        said.push_back(std::to_string(h->number) + " " + wave + " " + text + (radio ? " radio" : ""));
    }
    int32_t AskQuery(const std::string& q, const std::vector<std::string>& answers) override {
        offered = answers;
        // The question goes in front of its answers, so one comparison covers both.
        offered.insert(offered.begin(), q);
        return answer;
    }
    void ShowVictory(const TMissionResult& r) override { victories.push_back(r); }
};

class DialogueBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        // The session is global; each test starts from this text list and TearDown resets it.
        ScriptSession.texts = kTexts;
        ScriptSession.mission_number = 5;
        ScriptSession.campaign_index = 1;
        SetScriptLogHook(&log);
        SetScriptPresentationHooks(&screens);
    }
    void TearDown() override {
        // The hooks point at members of this fixture, so they must be detached before it is
        // destroyed.
        SetScriptLogHook(nullptr);
        SetScriptPresentationHooks(nullptr);
        ScriptSession = TScriptSessionInfo{};
        ScriptWorld::TearDown();
    }
    // Runs the ticks after the starting tick until the thread is done.
    void RunOn(int32_t from, int32_t to) {
        // Run handles a single tick, so a script that waits needs the later ticks fed in one at a
        // time, starting right after it.
        for (int32_t t = from; t <= to; ++t) {
            GameTick = t;
            SAIL_run_tick();
        }
    }
    TLog log;
    TDialogScreens screens;
};

} // namespace

TEST_F(DialogueBuiltins, SayingALineWaitsTheTicksTheSimulationCounts) {
    // Silent: 11 x 70 + 1000 ms = 1770 ms, 62 ticks at 35 per second, after the
    // speech wait's first five.
    Run("DebugLog(Say(3, 'DHello')); DebugLog(tick);", 10);
    RunOn(11, 100);
    // 10 + 5 + 62 + 1 = 78, so the log reads 1 78. The script goes on in the tick after the wait
    // has run out.
    EXPECT_EQ(Log(), "1 " + std::to_string(10 + 5 + SpokenLineTicks(-1, 11) + 1));
    EXPECT_EQ(SpokenLineTicks(-1, 11), 62);
    ASSERT_EQ(screens.said.size(), 1u);
    // The leading D of the ident is not part of the wave name: DHello ends up as _Hello.
    EXPECT_EQ(screens.said[0], "3 Am\\05\\05_Hello Hello there");
    EXPECT_EQ(LastSpokenLineNumber, 1); // the error report's title ident: the line's place in the texts
    // A spoken line makes two log entries: an empty one, then the text with the speaker's number.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "0/4/0 ");
    EXPECT_EQ(log.lines[1], "0/1/3 : Hello there");
    // A wave of 1000 ms lasts 35 ticks.
    screens.wave_ms = 1000;
    korv::test::script_log().clear();
    Run("SayRadio(4, 'DRadio'); DebugLog(tick);", 200);
    RunOn(201, 300);
    // 200 + 5 + 35 + 1 = 241; with a wave present, its length counts and the text's does not.
    EXPECT_EQ(Log(), std::to_string(200 + 5 + 35 + 1));
    EXPECT_EQ(LastSpokenLineNumber, 3);
}

TEST_F(DialogueBuiltins, WhoMaySpeak) {
    AsHuman(Obj(kHumanB))->stun_time = 10; // knocked out
    // Cleared first, so that the zeros below come from the speakers and idents and not from a
    // skipped dialogue.
    dialogue_skipped = false;
    // One statement a run: a thread that speaks waits for its line.
    for (const char* call : {"Say(7, 'DHello')", "Say(3, 'DNone')", "Say(0, 'DHello')",
                             "Say(15, 'DHello')", "SayEffect('DHello')", "Msg('x')", "BuildQuery('x', [1])"})
        Run(std::string("DebugLog(") + call + ");");
    // Five refusals, then 1 from Msg, then the empty value of BuildQuery, which leaves the
    // trailing space.
    EXPECT_EQ(Log(), "0 0 0 0 0 1 ");
    EXPECT_TRUE(screens.said.empty());
    // ForceSay lets the same knocked-out human speak that Say refused.
    Run("ForceSay(7, 'DHello');");
    EXPECT_EQ(screens.said.size(), 1u);
}

TEST_F(DialogueBuiltins, ASkippedDialogueLogsButNeitherPlaysNorWaits) {
    // The tick is still 10 after the call, so the thread did not wait, and Say gives 0 even though
    // the line went into the log.
    Run("dialogue_skipped := true; DebugLog(Say(3, 'DHello')); DebugLog(tick);", 10);
    EXPECT_EQ(Log(), "0 10");
    EXPECT_TRUE(screens.said.empty());
    EXPECT_EQ(log.lines.size(), 2u);
    // The script set this global flag, so it is put back for the tests that follow.
    dialogue_skipped = false;
}

TEST_F(DialogueBuiltins, Questions) {
    Run("DebugLog(Query('QWhere'));");
    EXPECT_EQ(Log(), "1");
    EXPECT_EQ(screens.offered, (std::vector<std::string>{"Where to?", "North", "South", "West"}));
    // A rule of 46 dashes, the question and its three answers make five entries. The chosen answer
    // has a star and a kind of its own.
    ASSERT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "0/4/0 " + std::string(46, '-'));
    EXPECT_EQ(log.lines[1], "8/0/0 Where to?");
    EXPECT_EQ(log.lines[2], "10/0/0  * North");
    EXPECT_EQ(log.lines[3], "9/0/0  - South");
    screens.answer = 1;
    korv::test::script_log().clear();
    // The selection drops the repeated 3 and keeps the question's own order, so North and West are
    // offered. Answer 1, counted from 0, is West, and the script gets its number in the full
    // question, 3. A selection with no valid answer and an unknown ident both give 0.
    Run("DebugLog(SelectiveQuery('QWhere', [3, 1, 3])); DebugLog(SelectiveQuery('QWhere', [7]));"
        "DebugLog(Query('QMissing')); DebugLog(Query('qnext'));");
    EXPECT_EQ(Log(), "3 0 0 2"); // the answers of the last question run to the end of the list
}

TEST_F(DialogueBuiltins, ResultsAndMedals) {
    // Each result call replaces the one before, and YouLost also stores its ident. A medal added
    // with 0 goes to the missing list, where Bronze appears with variant 1.
    Run("YouWin; YouWin; DebugLog(mission_result); YouLost('Lost1'); DebugLog(mission_result);"
        "YouDidSomethingExtraordinary; DebugLog(mission_result); YouWinInMultiplayer; DebugLog(mission_result);"
        "YouLostInMultiplayer; DebugLog(mission_result); AddMedal('Gold', 2); AddMedal('Silver', 1);"
        "AddMedal('Bronze', 0); AddMedal('Iron', 1); DebugLog(gained_medals); DebugLog(missing_medals);"
        "GiveMedals('Won');");
    EXPECT_EQ(Log(), "[1,] [-1,Lost1] [2,] [11,] [10,] [[Gold,2],[Silver,1],[Iron,1]] [[Bronze,1]]");
    ASSERT_EQ(screens.victories.size(), 1u);
    const TMissionResult& r = screens.victories[0];
    EXPECT_EQ(r.text, u"All is well.");
    EXPECT_EQ(r.medal_count, 4);
    EXPECT_TRUE(r.gained[0]);
    // Gold was added with variant 2, so the second plus line is taken.
    EXPECT_EQ(r.medal_text[0], u"Gold for care");
    EXPECT_EQ(r.medal_text[1], u"Silver");
    // The texts have no entry for Bronze, which leaves its text empty.
    EXPECT_EQ(r.medal_text[2], u"");
    EXPECT_TRUE(r.gained[3]); // no saved game was loaded: the slot of the Iron medal is the saved-game medal
    EXPECT_EQ(ScriptGameState.music_class, 4);
}

TEST_F(DialogueBuiltins, MedalTextLookup) {
    struct Case {
        const char* name;
        bool gained;
        int32_t variant;
        const char* text;
    };
    // The variant counts plus lines for a gained medal and minus lines for a missing one, from 1.
    // Gold has two plus lines before the empty line, which ends the search, so variant 3 gives the
    // error text and not the line after the gap. An unknown medal, or a list that ends first,
    // gives an empty text.
    const Case cases[] = {
        {"gold", true, 1, "Gold for speed"}, {"Gold", true, 2, "Gold for care"},
        {"GOLD", true, 3, "Bad identifier in SAIL"}, {"Gold", false, 1, "No gold"},
        {"Gold", false, 2, "Bad identifier in SAIL"}, {"Silver", true, 1, "Silver"},
        {"Silver", false, 1, ""}, {"Copper", true, 1, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FindMedalText(kTexts, c.name, c.gained, c.variant), c.text) << c.name;
    EXPECT_EQ(FindResultText(kTexts, "won"), "All is well.");
    // Silver exists as a medal header, but a result is looked up among the ^ headers alone.
    EXPECT_EQ(FindResultText(kTexts, "Silver"), "");
    std::string text;
    // A header at the very end has no text after it, and the lookup must report failure instead of
    // reading past the list.
    EXPECT_FALSE(FindSpokenLine({"$ DEnd"}, "DEnd", text));
}

TEST_F(DialogueBuiltins, MultiplayerSides) {
    ScriptMultiGame = TScriptMultiGame{};
    ScriptMultiGame.side_team[1] = 3;         // side 2 plays in team 3 (which does not count)
    ScriptMultiGame.team_members[2][0] = 1;
    // Sides are indexed from 0, so side 2 uses entry 1.
    ScriptMultiGame.side_player_count[1] = 1; // side 2's player is slot 1 (0-based)
    ScriptMultiGame.side_members[1][0] = 1;
    ScriptMultiGame.slot_present = {true, false};
    // Side 2 has a player, but slot 1 is not present, so it gives 0. Side 9 is out of range and
    // side 1 has no player. Once slot 1 is present, side 2 gives 1.
    Run("DebugLog(MultiplayerSideAlive(2)); DebugLog(MultiplayerSideAlive(9)); DebugLog(MultiplayerSideAlive(1));");
    ScriptMultiGame.slot_present = {false, true};
    Run("DebugLog(MultiplayerSideAlive(2));");
    EXPECT_EQ(Log(), "0 0 0 1");
    // The multiplayer state is global and this fixture's TearDown does not reset it.
    ScriptMultiGame = TScriptMultiGame{};
}

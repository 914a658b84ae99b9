// Campaign character and variable built-ins over an in-memory store, the
// re-seeding built-ins, the quick-restart save and the info slots.
#include "script_world.h"

#include "behaviour/orders/finish_activity.h"
#include "core/random.h"
#include "script/builtins/campaign_builtins.h"
#include "script/builtins/campaign_store.h"
#include "script/builtins/presentation_hooks.h"
#include "script/builtins/seed_builtins.h"
#include "script/session_info.h"
#include "world/state/statehash.h"

using namespace korv;
using korv::test::script_faults;
using korv::test::ScriptWorld;

namespace {

// Stands in for the player: keeps what the built-ins hand to the screens and gives fixed answers.
struct TScreens : TScriptPresentationHooks {
    TTeamSelection team;
    std::vector<int32_t> pick; // what the player leaves chosen, when set
    // Needed beside pick, because an empty pick is also a choice the player can make.
    bool pick_set = false;
    std::string skill_text;
    std::vector<int32_t> skill_people;
    int32_t points = -1;
    std::vector<std::string> lines;
    void ShowTeamSelection(TTeamSelection& screen) override {
        // Copied before the choice is made, so the tests see the screen as the built-in prepared
        // it.
        team = screen;
        if (pick_set) screen.chosen = pick;
    }
    std::vector<int32_t> ShowSkillScreen(const std::string& text, const std::vector<int32_t>& people,
                                         int32_t e) override {
        skill_text = text;
        skill_people = people;
        points = e;
        // One answer per person, in the order of people: skill 2 for everybody.
        return std::vector<int32_t>(people.size(), 2);
    }
    // Shown and hidden lines go into one list, so their order can be checked: "2text" for showing
    // slot 2, "-2" for hiding it.
    void ShowInfoLine(int32_t k, const std::string& text) override { lines.push_back(std::to_string(k) + text); }
    void HideInfoLine(int32_t k) override { lines.push_back("-" + std::to_string(k)); }
};

TStoredCharacter Character(const std::string& name, uint8_t cls) {
    TStoredCharacter c;
    c.name = name;
    c.class_ = cls;
    c.base_skill[0] = 3;
    c.last_mission = 4;
    return c;
}

// Runs the built-ins on a store in memory. The newcomer set is stored under 1, not 0 like the
// team, and TestCharacters does not find it.
class CampaignBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        store.StoreCharacters(0, "team", {Character("Ann", 1), Character("Bo", 2), Character("Cy", 3)});
        store.StoreCharacters(1, "newcomer", {Character("Dee", 4)});
        SetCampaignStore(&store);
        SetScriptPresentationHooks(&screens);
        ScriptSession.mission_name = "m05";
    }
    // The store and the screens are members of the fixture, so the global hooks must let go of
    // them before it is destroyed. The session is global as well and goes back to its defaults.
    void TearDown() override {
        SetCampaignStore(nullptr);
        SetScriptPresentationHooks(nullptr);
        ScriptSession = TScriptSessionInfo{};
        MultiplayerGame = 0;
        ScriptWorld::TearDown();
    }
    // Clears the log first, so that the text returned comes from this one expression.
    std::string Eval(const std::string& expr) {
        korv::test::script_log().clear();
        Run("DebugLog(" + expr + ");");
        return Log();
    }
    // Takes the number as the log prints it; std::stoi throws if the text is not a number.
    static const tclovek* Human(const std::string& number) { return AsHuman(GetObjectByNumber(std::stoi(number))); }
    TMemoryCampaignStore store;
    TScreens screens;
};

} // namespace

TEST_F(CampaignBuiltins, Characters) {
    // Characters count from 1, so with three in the set both 0 and 4 are refused.
    EXPECT_EQ(Eval("CreateOneCharacterFromSet('team', 0)"), "0");
    EXPECT_EQ(Eval("CreateOneCharacterFromSet('team', 4)"), "0");
    EXPECT_EQ(Eval("CheckCharacterSet('team')"), "3");
    EXPECT_EQ(Eval("TestCharacters('TEAM')"), "1");
    EXPECT_EQ(Eval("TestCharacters('newcomer')"), "0");
    korv::test::script_log().clear();
    Run("uc_side := 3; DebugLog(CreateOneCharacterFromSet('team', 2));");
    const tclovek* bo = Human(Log());
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->name, "Bo");
    EXPECT_EQ(bo->side, 3);
    EXPECT_EQ(bo->placed, 0);
    // A unit faces one of the six hex directions, 0 to 5.
    EXPECT_LT(bo->dir, 6);
    // The class given replaces the stored one: Ann is kept with class 1 but arrives with 9.
    const tclovek* ann = Human(Eval("CreateCharacterWithClass('team', 9)"));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(ann->class_, 9);
    const tclovek* dee = Human(Eval("NewCharacter('newcomer')"));
    ASSERT_NE(dee, nullptr);
    EXPECT_EQ(dee->name, "Dee");
    const std::string set = Eval("CreateCharacterSet('team')");
    // Three units were just made and took the last three numbers, so the first is ObjectCount - 2.
    const int32_t first = ObjectCount - 2;
    EXPECT_EQ(set, "[" + std::to_string(first) + "," + std::to_string(first + 1) + "," + std::to_string(first + 2) + "]");
    EXPECT_EQ(Eval("CreateCharacterSet('nobody')"), "[]");
    // The records are reset at every program start: one run each.
    korv::test::script_log().clear();
    // The prepared values have to be read in the same program that sets them. Preparing character
    // 4 fails with 0; the class 4 at the end comes from Dee.
    Run("DebugLog(PrepareOneCharacterFromSet('team', 3)); DebugLog(hc_name); DebugLog(hc_basic_skills);"
        "DebugLog(PrepareOneCharacterFromSet('team', 4)); DebugLog(PrepareNewCharacter('newcomer')); DebugLog(hc_class);");
    EXPECT_EQ(Log(), "1 Cy [3,0,0,0] 0 1 4");
    // Humans are stored, other units are not.
    EXPECT_EQ(Eval("SaveCharacters([3, 9, 15], 'pair')"), "1");
    EXPECT_EQ(Eval("CheckCharacterSet('pair')"), "2");
    EXPECT_EQ(Eval("DeleteCharacters('pair')"), "1");
    EXPECT_EQ(Eval("DeleteCharacters('pair')"), "0");
}

TEST_F(CampaignBuiltins, Variables) {
    // A name that is not stored gives back the default, here a nested list that must come through
    // unchanged.
    EXPECT_EQ(Eval("LoadVariable('gold', [1, [2]])"), "[1,[2]]");
    EXPECT_EQ(Eval("TestVariable('gold')"), "0");
    Run("SaveVariable([5, 'x'], 'gold');");
    // Saved as gold and found as Gold: case does not matter in names.
    EXPECT_EQ(Eval("LoadVariable('Gold', 0)"), "[5,x]");
    EXPECT_EQ(Eval("TestVariable('gold')"), "1");
    EXPECT_EQ(Eval("DeleteVariable('gold')"), "1");
    EXPECT_EQ(Eval("LoadVariable('gold', 7)"), "7");
    // Without a store nothing is kept.
    SetCampaignStore(nullptr);
    EXPECT_EQ(Eval("SaveVariable(1, 'x')"), "0");
    EXPECT_EQ(Eval("LoadVariable('x', 2)"), "2");
}

TEST_F(CampaignBuiltins, CampaignFilesTakeOnlyPlainNames) {
    Run("SaveCampaignFile('camp'); SaveCampaignFile('Camp_2-b');");
    // The file lands one folder above the mission's own, so the missions of a campaign can share
    // it.
    EXPECT_EQ(store.written, (std::vector<std::string>{"Missions\\m05\\..\\camp.txt", "Missions\\m05\\..\\Camp_2-b.txt"}));
    // Separators, a colon, a blank and an empty name each raise exactly one fault, and the count
    // after the loop shows that nothing was written for them.
    for (const char* bad : {"..\\..\\x", "a/b", "", "c:x", "a b"}) {
        script_faults().clear();
        Run(std::string("SaveCampaignFile('") + bad + "');");
        EXPECT_EQ(script_faults().size(), 1u) << bad;
    }
    EXPECT_EQ(store.written.size(), 2u);
}

TEST_F(CampaignBuiltins, TeamSelection) {
    // Negative entries are marks, not units: 3 follows -2 and lands in list 3, while 4 and 9 come
    // after -3 and land in list 1. Unit 15 is not a human and 1999 does not exist, so both are
    // dropped.
    Run("DebugLog(CharacterSelection('Team', 1, 2, [-2, 3, -1, -3, 4, 9, 15, 1999], [2, [5, 1, 3], 30, [0]]));");
    EXPECT_EQ(Log(), "[4,9]"); // a screen that closes at once keeps its chosen list
    EXPECT_EQ(screens.team.title, "Team");
    ASSERT_EQ(screens.team.lists[3].size(), 1u);
    EXPECT_EQ(screens.team.lists[3][0].unit, 3);
    ASSERT_EQ(screens.team.lists[1].size(), 2u);
    EXPECT_EQ(screens.team.lists[1][1].unit, 9);
    EXPECT_EQ(screens.team.lists[1][1].flag_b, 1);
    // A plain 2 allows class 2 with the default maximum of 1000; [5, 1, 3] allows class 5 with a
    // maximum of 3. Class 1 is not listed and stays off.
    EXPECT_TRUE(screens.team.class_on[2]);
    EXPECT_TRUE(screens.team.class_on[5]);
    EXPECT_EQ(screens.team.class_max[5], 3);
    EXPECT_EQ(screens.team.class_max[2], 1000);
    EXPECT_FALSE(screens.team.class_on[1]);
    // The player takes human 9 only: 4 stays behind and loses a mission.
    AsHuman(Obj(4))->last_mission = 6;
    AsHuman(Obj(3))->last_mission = 6;
    screens.pick = {9};
    screens.pick_set = true;
    korv::test::script_log().clear();
    Run("DebugLog(CharacterSelection('Team', 1, 2, [4, -3, 9, -4, -2, 3], []));");
    EXPECT_EQ(Log(), "[9]");
    EXPECT_EQ(AsHuman(Obj(4))->last_mission, 5);
    // Human 3 was offered as well and not taken, so it drops from 6 to 5 like human 4.
    EXPECT_EQ(AsHuman(Obj(3))->last_mission, 5);
}

TEST_F(CampaignBuiltins, ExperienceReward) {
    ScriptSession.mission_number = 3;
    Run("AddMedal('a', 1); AddMedal('b', 1); AddMedal('c', -1); RewardPeople([3, 15, 4]);");
    // The screen gets the points times 30, while its text names the plain 933.
    EXPECT_EQ(screens.points, 933 * 30);
    // Unit 15 is not a human and gets no reward.
    EXPECT_EQ(screens.skill_people, (std::vector<int32_t>{3, 4}));
    // rfind from position 0 can only match at the start, so this checks the beginning of the text
    // and leaves the medal lines open.
    EXPECT_EQ(screens.skill_text.rfind("You gained 933 experience points for each of your characters. \n\n", 0), 0u);
    EXPECT_FALSE(ScriptGameState.exclamations_off);
    // The screen answered skill 2, which is index 1 of the experience.
    EXPECT_GT(AsHuman(Obj(3))->experience[1], 0);
    // Both numbers lie outside the missions that give a reward. The screen is not opened, so
    // points keeps the -1 set just before.
    for (int32_t mission : {0, 21}) {
        screens.points = -1;
        ScriptSession.mission_number = mission;
        Run("RewardPeople([3]);");
        EXPECT_EQ(screens.points, -1) << mission;
    }
}

TEST_F(CampaignBuiltins, MultiplayerReseedingIsAlikeOnEveryMachine) {
    MultiplayerGame = 1;
    ScriptSession.game_seed = 777;
    std::vector<int32_t> first, second, later;
    // Both rounds start from the same local seed and run with the same 300. Entries 0 and 1 are
    // streams 15 and 12 after Randomize; the rest are all the streams after RandomizeAll, which
    // would otherwise overwrite the first two unseen.
    for (auto* seeds : {&first, &second}) {
        SeedRandomStreams(1);
        Run("Randomize;", 300);
        seeds->push_back(StreamSeed(15));
        seeds->push_back(StreamSeed(12));
        Run("RandomizeAll;", 300);
        for (int32_t s = 1; s <= kRandomStreamCount; ++s) seeds->push_back(StreamSeed(s));
    }
    EXPECT_EQ(first, second);
    SeedRandomStreams(99); // another machine's local state
    Run("Randomize;", 301);
    EXPECT_NE(StreamSeed(15), first[0]);
    // One call seeds both streams, but they must not receive the same seed.
    EXPECT_NE(first[0], first[1]);
}

TEST_F(CampaignBuiltins, QuickRestartAndInfoSlots) {
    Run("SaveForQuickRestart;");
    // Without a hook nothing could be saved, so the restart must not be offered.
    EXPECT_FALSE(ScriptSession.quick_restart_saved);
    struct TSaver : TQuickRestartHook {
        int32_t saves = 0;
        // Counts the call and reports success, which is what sets the flag.
        bool SaveQuickRestart() override { return ++saves > 0; }
    } saver;
    SetQuickRestartHook(&saver);
    Run("SaveForQuickRestart;");
    EXPECT_EQ(saver.saves, 1);
    EXPECT_TRUE(ScriptSession.quick_restart_saved);
    // The saver is a local and must not stay installed after this test.
    SetQuickRestartHook(nullptr);

    // Index 1 is slot 2. Its 2 ticks last for two updates and the third hides it; every update
    // reports all four slots, which makes the 12 lines below.
    InfoSlots[1] = {"Hold on", 2};
    screens.lines.clear();
    for (int32_t t = 0; t < 3; ++t) UpdateInfoSlots();
    EXPECT_EQ(screens.lines, (std::vector<std::string>{"-1", "2^FFFFFFHold on", "-3", "-4", "-1", "2^FFFFFFHold on",
                                                       "-3", "-4", "-1", "-2", "-3", "-4"}));
    InfoSlots[0] = {"x", 9};
    ResetScriptGameState();
    EXPECT_EQ(InfoSlots[0].ticks, 0);
}

namespace {

// The player's choices answered by a script of our own: the team screen
// takes human 9 and makes it a scientist, the skill screen gives skill 3.
struct TScriptedChoices : TScreens {
    void ShowTeamSelection(TTeamSelection& screen) override {
        screen.chosen = {9};
        // Changes the unit while the built-in is still waiting for the screen, as a real player's
        // choice would.
        SetHumanClass(AsHuman(GetObjectByNumber(9)), 4);
    }
    std::vector<int32_t> ShowSkillScreen(const std::string&, const std::vector<int32_t>& people, int32_t) override {
        return std::vector<int32_t>(people.size(), 3);
    }
};

} // namespace

TEST_F(CampaignBuiltins, ScriptedChoicesLandInsideTheBuiltInsAlikeInTwoRuns) {
    uint64_t hashes[2][3] = {};
    for (int run = 0; run < 2; ++run) {
        if (run > 0) TearDown(), SetUp();
        TScriptedChoices choices;
        // Has to come after SetUp, which installs the fixture's own screens.
        SetScriptPresentationHooks(&choices);
        // Without a mission number in the rewarded range, RewardPeople would do nothing.
        ScriptSession.mission_number = 2;
        hashes[run][0] = ComputeStateHash();
        Run("CharacterSelection('Team', 1, 2, [4, -3, 9, -4, -2, 3], [4]);");
        hashes[run][1] = ComputeStateHash();
        EXPECT_EQ(AsHuman(Obj(9))->class_, 4);
        Run("RewardPeople([9, 3]);");
        hashes[run][2] = ComputeStateHash();
        // Skill 3 is index 2 of the experience.
        EXPECT_GT(AsHuman(Obj(9))->experience[2], 0);
    }
    // Compared step by step, so a failure names the first step at which the runs part: 0 the
    // start, 1 the selection, 2 the reward.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(hashes[0][k], hashes[1][k]) << k;
    EXPECT_NE(hashes[0][0], hashes[0][1]); // the class change and the missions left out
    EXPECT_NE(hashes[0][1], hashes[0][2]); // the experience
}

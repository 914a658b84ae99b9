// Character preparation built-ins: what they write into the creation record
// and the draws of stream 15 they take, in order.
#include "script_world.h"

#include <cmath>

#include "core/random.h"
#include "script/game_state.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

constexpr int32_t kSeed = 4711;

class PrepareBuiltins : public ScriptWorld {
protected:
    // The draws of stream 15 from the seed with the bounds, in order; the
    // stream is left where the same draws leave it.
    static std::vector<int32_t> Draws(const std::vector<int32_t>& bounds) {
        SetStreamSeed(15, kSeed);
        std::vector<int32_t> d;
        for (const int32_t n : bounds) d.push_back(StreamRandom15(n));
        return d;
    }
    // Runs the statement from the seed; whether it took exactly the draws.
    bool TookDraws(const std::string& statement, const std::vector<int32_t>& bounds) {
        Draws(bounds);
        const int32_t after = StreamSeed(15);
        SetStreamSeed(15, kSeed);
        ScriptGameState.hc_extra_is_experience = true;
        Run(statement);
        return StreamSeed(15) == after && !ScriptGameState.hc_extra_is_experience;
    }
    static std::string Record() {
        const TScriptGameState& s = ScriptGameState;
        std::string out = std::to_string(s.hc_sex) + " " + std::to_string(s.hc_class) + " " +
                          std::to_string(s.hc_attr[0]) + "," + std::to_string(s.hc_attr[1]);
        for (int32_t i = 0; i < 4; ++i)
            out += " " + std::to_string(s.hc_basic_skills[i]) + "+" + std::to_string(s.hc_skill_extra[i]);
        return out;
    }
    static int32_t Even(long double x) { return static_cast<int32_t>(std::nearbyint(x)); }
};

} // namespace

TEST_F(PrepareBuiltins, PrepareHumanDrawsSexClassAttributesThenSkills) {
    const std::vector<int32_t> bounds = {100, 4, 2, 2, 2, 2, 2, 2, 100, 70, 100, 70, 100, 70, 100, 70};
    ASSERT_TRUE(TookDraws("PrepareHuman(0, 0, 3);", bounds));
    const std::vector<int32_t> d = Draws(bounds);
    const int32_t sex = d[0] < 30 ? 2 : 1, class_ = d[1] + 1;
    EXPECT_EQ(ScriptGameState.hc_sex, sex);
    EXPECT_EQ(ScriptGameState.hc_class, class_);
    for (int32_t i = 1; i <= 2; ++i) {
        const int32_t* abc = &d[static_cast<size_t>(2 + 3 * (i - 1))];
        EXPECT_EQ(ScriptGameState.hc_attr[i - 1], 10 - abc[0] + abc[1] + (i == sex ? abc[2] : -abc[2])) << i;
    }
    for (int32_t i = 1; i <= 4; ++i) {
        const int32_t r = d[static_cast<size_t>(6 + 2 * i)], s = d[static_cast<size_t>(7 + 2 * i)];
        const bool main = i == class_; // classes 1..4 have skills 1..4 as their main skill
        const int32_t basic = main ? (r < 10 ? 2 : r < 80 ? 1 : 0) : (r < 10 ? 2 : r < 40 ? 1 : 0);
        const int32_t target = main ? Even((s + 70) * 3 / 100.0L) : Even(3 * s / 100.0L);
        EXPECT_EQ(ScriptGameState.hc_basic_skills[i - 1], basic) << i;
        EXPECT_EQ(ScriptGameState.hc_skill_extra[i - 1], std::max(0, target - basic)) << i;
    }
}

TEST_F(PrepareBuiltins, DrawCountsAndBoundsOfTheEdgeCases) {
    const std::vector<int32_t> skills = {100, 70, 100, 70, 100, 70, 100, 70};
    struct Case {
        const char* statement;
        std::vector<int32_t> bounds;
    };
    const Case cases[] = {
        {"PrepareSoldierSkills(0);", skills},
        {"PrepareClassSkills(30, 5);", skills},
        {"PrepareMechanicSkills(-4);", skills},
        {"PrepareClassSkills(2, 12);", {100, 100, 100, 100}},
        {"PrepareCustomSkills([5]);", {100, 70, 70, 70, 70}},
        {"PrepareCustomSkills([-2, 0, 3, 0, 9]);", {100, 70, 70, 100, 70, 70}},
        {"PrepareAttr(0);", {3, 3, 3, 3}},
        {"PrepareAttr(2);", {2, 2, 2, 2, 2, 2}},
        {"PrepareScientist(1, 2);", {2, 2, 2, 2, 2, 2, 100, 70, 100, 70, 100, 70, 100, 70}},
    };
    for (const Case& c : cases) EXPECT_TRUE(TookDraws(c.statement, c.bounds)) << c.statement;
    const TScriptGameState& s = ScriptGameState;
    EXPECT_EQ(s.hc_sex, 1);
    EXPECT_EQ(s.hc_class, 4);
    // Level 0 leaves every skill at its drawn basic level; level 12 is every target.
    TookDraws("PrepareSoldierSkills(0);", skills);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.hc_skill_extra[i], 0) << i;
        EXPECT_LE(s.hc_basic_skills[i], 2) << i;
    }
    TookDraws("PrepareClassSkills(2, 12);", {100, 100, 100, 100});
    EXPECT_EQ(Record().substr(Record().find(' ', 4)), " 0+12 0+12 0+12 0+12");
    // A negative level raises the main skill's basic level to 1..3.
    TookDraws("PrepareMechanicSkills(-4);", skills);
    EXPECT_GE(s.hc_basic_skills[2], 1);
    EXPECT_LE(s.hc_basic_skills[2], 3);
    // Custom level 5: 70 % to 139 % of 5, halves to even; the others stay 0.
    TookDraws("PrepareCustomSkills([5]);", {100, 70, 70, 70, 70});
    EXPECT_GE(s.hc_basic_skills[0] + s.hc_skill_extra[0], 4);
    EXPECT_LE(s.hc_basic_skills[0] + s.hc_skill_extra[0], 7);
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(s.hc_basic_skills[i] + s.hc_skill_extra[i], 0) << i;
}

TEST_F(PrepareBuiltins, HalvesRoundToEven) {
    // Seeds whose draw of the target share is 0 (70 % of 5 = 3.5 -> 4) and 10
    // (80 % of 5 = 4), found in order from the first seed.
    int32_t found = 0;
    for (int32_t seed = 1; seed < 100000 && found != 3; ++seed) {
        SetStreamSeed(15, seed);
        const int32_t r = StreamRandom15(100), s = StreamRandom15(70);
        if (r < 30 || (s != 0 && s != 50)) continue; // basic level 0, share 70 % or 120 %
        SetStreamSeed(15, seed);
        Run("PrepareCustomSkills([5]);");
        // 3.5 -> 4, 6.0 -> 6
        EXPECT_EQ(ScriptGameState.hc_skill_extra[0], s == 0 ? 4 : 6) << seed;
        found |= s == 0 ? 1 : 2;
    }
    EXPECT_EQ(found, 3);
    // 2.5 -> 2: a non-main skill at level 5 with share 50 %.
    found = 0;
    for (int32_t seed = 1; seed < 100000 && found == 0; ++seed) {
        SetStreamSeed(15, seed);
        const int32_t r = StreamRandom15(100), s = StreamRandom15(70);
        if (r < 40 || s != 50) continue;
        SetStreamSeed(15, seed);
        Run("PrepareClassSkills(2, 5);"); // skill 1 is not the engineer's main skill
        EXPECT_EQ(ScriptGameState.hc_skill_extra[0], 2) << seed;
        found = 1;
    }
    EXPECT_EQ(found, 1);
}

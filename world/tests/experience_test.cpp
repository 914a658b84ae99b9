#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/economy/experience.h"
#include "world/sides/sides.h"
#include "world/tests/bases_fixture.h"

namespace korv {
namespace {

// Records what a level-up asks of the sound and the interface, and plays a
// campaign mission of a given number.
class TRecordingHooks : public TBaseObjMapHooks, public TExperienceHook {
public:
    int32_t mission = 0;
    std::vector<int32_t> events;
    std::vector<int32_t> texts;
    int32_t CurrentMission() override { return mission; }
    void AddLogMessage(int32_t kind, int32_t, int32_t, int32_t, int32_t text_id, const std::string&) override {
        if (kind == 7) texts.push_back(text_id);
    }
    void LevelUpExclamation(const tclovek*, int32_t kind, int32_t event) override {
        if (kind == 5) events.push_back(event);
    }
};

class ExperienceTest : public BasesWorld {
protected:
    void SetUp() override {
        BasesWorld::SetUp();
        SetObjMapHooks(&rec_);
        SetExperienceHook(&rec_);
    }
    void TearDown() override {
        SetExperienceHook(nullptr);
        MultiplayerGame = 0;
        BasesWorld::TearDown();
    }
    TRecordingHooks rec_;
};

TEST_F(ExperienceTest, Thresholds) {
    MultiplayerGame = 0;
    EXPECT_EQ(ExperienceThreshold(-1), 0);
    EXPECT_EQ(ExperienceThreshold(0), 0);
    EXPECT_EQ(ExperienceThreshold(1), 30000);
    EXPECT_EQ(ExperienceThreshold(10), 7200000);
    MultiplayerGame = 1;
    EXPECT_EQ(ExperienceThreshold(1), 10000);
    EXPECT_EQ(ExperienceThreshold(5), 200000);
    EXPECT_EQ(ExperienceThreshold(10), 2400000);
    int32_t cur, next;
    const int32_t levels[][3] = {{0, 0, 1000},         {999, 0, 1000},       {1000, 1000, 3000},
                                 {239999, 150000, 240000}, {240000, 240000, 240000}, {900000, 240000, 240000}};
    for (const auto& l : levels) {
        GetExperienceLevel(l[0], cur, next);
        EXPECT_EQ(cur, l[1]) << l[0];
        EXPECT_EQ(next, l[2]) << l[0];
    }
}

TEST_F(ExperienceTest, LevelUpsTable) {
    struct tcase {
        uint8_t multiplayer;
        int32_t base, level, before, amount;
        int32_t level_after;
        bool rose;
    };
    const tcase cases[] = {
        {1, 1, 1, 0, 10000, 1, false},      // not more than T(1) = 10000
        {1, 1, 1, 0, 10001, 2, true},
        {1, 0, 0, 0, 30001, 2, true},       // two levels at once: T(2) = 30000
        {0, 0, 0, 0, 30000, 0, false},      // single player: T(1) = 30000
        {0, 0, 0, 0, 30001, 1, true},
        {1, 0, 9, 0, 3000000, 10, true},    // T(10) = 2400000, and no further
        {1, 0, 10, 0, 2000000000, 10, false},
        {1, 2, 4, 40000, 30001, 5, true},   // counts from 0: 70001 > T(3)
    };
    for (const tcase& t : cases) {
        MultiplayerGame = t.multiplayer;
        tclovek* h = Person(1);
        h->base_skill[1] = static_cast<uint8_t>(t.base);
        h->skill[1] = static_cast<uint8_t>(t.level);
        h->experience[1] = t.before;
        for (bool& f : LevelUpFlags) f = false;
        AddSkillExperience(h, 2, t.amount, false);
        EXPECT_EQ(h->skill[1], t.level_after) << t.amount;
        EXPECT_EQ(LevelUpFlags[1], t.rose) << t.amount;
        EXPECT_EQ(h->experience[1], t.before + t.amount) << t.amount;
    }
    // Experience saturates instead of wrapping.
    tclovek* h = Person(1);
    h->experience[0] = 2147483000;
    AddSkillExperience(h, 1, 100000, false);
    EXPECT_EQ(h->experience[0], 2147483647);
}

TEST_F(ExperienceTest, LevelsFromExperienceCountTheThresholdItself) {
    MultiplayerGame = 1;
    struct tcase {
        int32_t base, experience, level, experience_after;
    };
    const tcase cases[] = {{1, 10000, 2, 10000}, {0, 9999, 0, 9999}, {0, 2400000, 10, 2400000},
                           {3, 2400000, 10, 550000}, {10, 5, 10, 0}};
    for (const tcase& t : cases) {
        tclovek* h = Person(1);
        h->base_skill[2] = static_cast<uint8_t>(t.base);
        h->experience[2] = t.experience;
        SetLevelsFromExperience(h);
        EXPECT_EQ(h->skill[2], t.level) << t.base << "/" << t.experience;
        EXPECT_EQ(h->experience[2], t.experience_after) << t.base << "/" << t.experience;
    }
    // Skills set from levels: a random point in the lower nine tenths.
    MultiplayerGame = 0;
    tclovek* h = Person(1, 2, 0, 0, 10);
    SyncAllSkillLevels(h);
    EXPECT_GE(h->experience[0], 90000);
    EXPECT_LT(h->experience[0], 90000 + 108000);
    EXPECT_EQ(h->experience[3], 7200000);
}

TEST_F(ExperienceTest, OnlyLevelTenIsTheTopBandAboveItTheLevelsOwnBandIsDrawn) {
    MultiplayerGame = 1;
    // Base 6: level 10 sits on T(4); any other level draws from stream 16 in
    // the lower nine tenths of its own band T(d)..T(d + 1), d = level - 6.
    struct tcase {
        int32_t level, low, span; // span 0: no draw
    };
    const tcase cases[] = {{9, 70000, 36000}, {10, 110000, 0}, {11, 200000, 135000}, {13, 550000, 315000}};
    for (const tcase& t : cases) {
        tclovek* h = Person(1, t.level);
        h->base_skill[0] = 6;
        SeedRandomStreams(77);
        const int32_t expected = t.low + (t.span > 0 ? StreamRandom16(t.span) : 0);
        const int32_t next = StreamRandom16(1000);
        SeedRandomStreams(77);
        SyncSkillLevel(h, 1);
        EXPECT_EQ(h->skill[0], t.level) << t.level;
        EXPECT_EQ(h->experience[0], expected) << t.level;
        EXPECT_EQ(StreamRandom16(1000), next) << t.level; // the stream goes on as the rules say
    }
}

TEST_F(ExperienceTest, ClassRulesLimitsAndAnnouncements) {
    MultiplayerGame = 1;
    // Class type 6 (an animal): half on skill 1 only; 3 and 4 lose theirs.
    tclovek* wolf = Person(12);
    wolf->experience[2] = 500, wolf->experience[3] = 700;
    AddClassExperience(wolf, 3, 100);
    EXPECT_EQ(wolf->experience[0], 50);
    EXPECT_EQ(wolf->experience[1], 50);
    EXPECT_EQ(wolf->experience[2], 0);
    EXPECT_EQ(wolf->experience[3], 0);
    // Class type 5: skill 1 gets it and the others copy it.
    tclovek* porter = Person(16);
    AddClassExperience(porter, 2, 100);
    EXPECT_EQ(porter->experience[0], 100);
    EXPECT_EQ(porter->experience[3], 100);
    // Limits count only in a campaign mission.
    tclovek* h = Person(2);
    h->limits[1] = 200;
    AddClassExperience(h, 2, 500);
    EXPECT_EQ(h->experience[1], 500);
    EXPECT_EQ(h->limits[1], 200);
    rec_.mission = 3;
    AddClassExperience(h, 2, 500);
    EXPECT_EQ(h->experience[1], 700);
    EXPECT_EQ(h->limits[1], 0);
    AddClassExperience(h, 2, 500);
    EXPECT_EQ(h->experience[1], 700);
    GiveExperience(h, 2, 400); // no limits here
    EXPECT_EQ(h->experience[1], 1100);
    EXPECT_EQ(h->experience[0], 100);
    // A rise is announced with the first risen skill.
    rec_.events.clear();
    rec_.texts.clear();
    tclovek* t = Person(1);
    GiveSkill1Experience(t, 1001); // 10010 > T(1)
    EXPECT_EQ(t->skill[0], 1);
    ASSERT_EQ(rec_.events.size(), 1u);
    EXPECT_EQ(rec_.events[0], 20);
    EXPECT_EQ(rec_.texts, std::vector<int32_t>{384});
    GiveSkill1Experience(t, 1);
    EXPECT_EQ(rec_.events.size(), 1u);
}

TEST_F(ExperienceTest, DamageExperienceDiminishes) {
    MultiplayerGame = 1;
    struct tcase {
        int32_t a, awarded;
    };
    // 3000 -> 1000 + 1000 = 2000 (not above 2000); 5000 -> 3000 -> 2500.
    const tcase cases[] = {{500, 500 * 12}, {1000, 1000 * 12}, {3000, 2000 * 12}, {5000, 2500 * 12}};
    SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
    for (const tcase& c : cases) {
        tclovek* a = Person(1);
        tclovek* target = Person(1, 0, 0, 0, 0, 2);
        GiveDamageExperience(a, target, c.a);
        EXPECT_EQ(a->experience[0], c.awarded) << c.a;
    }
    tclovek* a = Person(1);
    GiveDamageExperience(a, Person(1), 500); // a friend: nothing
    EXPECT_EQ(a->experience[0], 0);
    // A vehicle's driver gets skill 3.
    tvehicle* v = AsVehicle(Bare(kKindVehicle, 2, 5, 5));
    v->control = 1;
    v->driver = Person(1);
    GiveDamageExperience(v, Person(1, 0, 0, 0, 0, 2), 100);
    EXPECT_EQ(AsHuman(v->driver)->experience[2], 600);
    GiveDrivingExperience(v, 7);
    EXPECT_EQ(AsHuman(v->driver)->experience[2], 603);
}

TEST_F(ExperienceTest, PreviewChangesNothing) {
    MultiplayerGame = 1;
    tclovek* h = Person(1);
    int32_t levels[4], exp[4];
    PreviewExperienceGain(h, 1, 40000, levels, exp);
    EXPECT_EQ(levels[0], 2);
    EXPECT_EQ(exp[0], 40000);
    EXPECT_EQ(exp[1], 10000);
    EXPECT_EQ(levels[1], 0);
    EXPECT_EQ(h->skill[0], 0);
    EXPECT_EQ(h->experience[0], 0);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

TEST_F(ExperienceTest, MissedMissionsAreCaughtUpAtCreation) {
    MultiplayerGame = 0;
    rec_.mission = 4;
    thumancreate p;
    p.placed = 0, p.x = 10, p.y = 10, p.side = 1, p.nation = 1, p.life = 1000, p.class_ = 1, p.sex = 1;
    p.last_mission = 1;
    p.experience_given = 1; // experience 0 to start from
    tclovek* h = CreateHuman(p);
    ASSERT_NE(h, nullptr);
    // Missions 2 and 3: the best skill gets A x 30 and B x 0.6 x 30, every
    // other skill A x 30 / 4 and B x 0.2 x 30.
    int32_t total = 0;
    for (int32_t e : h->experience) total += e;
    const int32_t a = (500 + 600) * 30, b = (1500 + 1750) * 30;
    EXPECT_EQ(total, a + 3 * (500 * 30 / 4 + 600 * 30 / 4) + RoundProduct(b, 0.6L) + 3 * RoundProduct(b, 0.2L));
    EXPECT_EQ(h->last_mission, 4);
}

} // namespace
} // namespace korv

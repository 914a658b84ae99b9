// Falling, bleeding, dying and getting up; burning vehicles; disabled
// buildings; remains, flags and the side attack memory.
#include "world/combat/tests/combat_fixture.h"
#include "world/combat/wounds.h"
#include "world/def_sides.h"
#include "world/def_tech.h"
#include "world/def_vehicles.h"
#include "world/script_events.h"

#include <vector>

namespace korv {
namespace {

class WoundsTest : public CombatWorld {
protected:
    struct TEvents : TScriptEventHook {
        std::vector<std::vector<int32_t>> raised;
        void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override {
            std::vector<int32_t> e{event};
            e.insert(e.end(), args, args + count);
            raised.push_back(e);
        }
        // The list is not emptied during a test, so this tells that the event was raised at some
        // time, not in the last tick.
        bool Has(int32_t event) const {
            for (const auto& e : raised)
                if (e[0] == event) return true;
            return false;
        }
    } events_;
    void SetUp() override {
        CombatWorld::SetUp();
        SetScriptEventHook(&events_);
    }
    void TearDown() override {
        // The hook points at a member of the fixture, so it is let go before the world is taken
        // down.
        SetScriptEventHook(nullptr);
        CombatWorld::TearDown();
    }
    static void Ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            // The clock moves before the walk, so the first pass of a test already sees the next
            // tick.
            ++GameTick;
            UpdateWoundsAndDeaths();
        }
    }
};

TEST_F(WoundsTest, FallenHumanBleedsAndDies) {
    tclovek* h = Human(10, 10, 1, 200);
    Ticks(1);
    EXPECT_EQ(h->dying, 1);
    EXPECT_TRUE(events_.Has(1));
    // Attribute 10: 2 life every 20 ticks.
    Ticks(19);
    // By now dying has counted from 1 to 20 and meets the first multiple of the period.
    EXPECT_EQ(h->life, 198);
    Ticks(20);
    EXPECT_EQ(h->life, 196);
    // Below 3 life the next period, at dying 60, takes the rest and ends in death.
    h->life = 2;
    while (h->dying > 0 && GameTick < 200) Ticks(1);
    EXPECT_EQ(h->life, 0);
    EXPECT_EQ(h->dying, -1);
    EXPECT_GT(GameTick, 36);
    // Dead: it never falls again.
    Ticks(5);
    EXPECT_LT(h->dying, -1);
}

TEST_F(WoundsTest, StoppedActionKeepsLife) {
    tclovek* h = Human(10, 10, 1, 200);
    Ticks(1);
    ActionStopped = true;
    // The counter still passes 20, 40, 60, 80 and 100, but no period costs life.
    Ticks(100);
    EXPECT_EQ(h->life, 200);
}

TEST_F(WoundsTest, StunnedHumanFallsWithItsOwnEventAndGetsUp) {
    tclovek* h = Human(10, 10, 1, 600);
    // Life 600 alone would keep the human standing; the stun fells it, with event 4 in place of 1.
    h->stun_time = 3;
    Ticks(1);
    EXPECT_TRUE(events_.Has(4));
    EXPECT_EQ(h->dying, 1);
    // The walk reads stun_time without lowering it, so the test ends the stun itself.
    h->stun_time = 0;
    Ticks(1);
    EXPECT_EQ(h->dying, 0);
    EXPECT_TRUE(events_.Has(59));
}

TEST_F(WoundsTest, BleedingWithResistanceResearch) {
    // Technology 30 makes nations 0 and 3 bleed only every (100 / upgrade 36)-th period.
    struct Case {
        // With 50 every second of the 10 periods bleeds, 5 x 2 = 10; with 20 every fifth, 2 x 2 =
        // 4; with 250 the quotient 0 counts as 1 and all 10 bleed.
        int32_t upgrade, periods, loss;
    } cases[] = {{0, 10, 0}, {50, 10, 10}, {100, 10, 20}, {250, 10, 20}, {20, 10, 4}};
    const tupgrade saved = upgrade_table[36];
    for (const Case& c : cases) {
        for (int32_t l = 0; l <= 3; ++l) upgrade_table[36].levels[l] = c.upgrade;
        TechState[30][1].researched = 1;
        tclovek* h = Human(10, 10, 1, 200);
        h->nation = 0;
        Ticks(1); // falls
        const int32_t before = h->life;
        Ticks(20 * c.periods);
        EXPECT_EQ(before - h->life, c.loss) << "upgrade " << c.upgrade;
        destroy_unit(h, false);
    }
    upgrade_table[36] = saved;
    TechState[30][1].researched = 0;
}

TEST_F(WoundsTest, BurningVehicleLosesThreeEverySixTicks) {
    auto* v = AsVehicle(Placed(kKindVehicle, 3, 10, 10));
    v->chassis = 1;
    const int32_t saved = tdefvehicles.chassis[1].defend;
    // A defend of 10 makes a burn period of 10 / 2 + 1 = 6 ticks.
    tdefvehicles.chassis[1].defend = 10;
    v->life = 200;
    Ticks(1);
    EXPECT_EQ(v->dying, 1);
    // The burn runs on dying alone, so setting the clock back does not move its periods.
    GameTick = 0;
    Ticks(5); // dying 2..6
    EXPECT_EQ(v->life, 197);
    Ticks(6);
    EXPECT_EQ(v->life, 194);
    v->life = 3;
    Ticks(6);
    EXPECT_EQ(v->life, 0);
    EXPECT_EQ(v->dying, -1);
    tdefvehicles.chassis[1].defend = saved;
}

TEST_F(WoundsTest, BuildingIsDisabledAndRecovers) {
    auto* b = AsBuilding(Placed(kKindBuilding, 1, 10, 10));
    b->activity = 7;
    b->life = 200;
    b->defence = 100;
    Ticks(1);
    EXPECT_EQ(b->activity, 29);
    EXPECT_EQ(b->saved_activity, 7);
    // The tick that sets dying to 1 also raises it to 2, hence only a lower bound.
    EXPECT_GE(b->dying, 1);
    b->life = 600;
    Ticks(1);
    EXPECT_EQ(b->activity, 7);
    EXPECT_EQ(b->dying, 0);
    EXPECT_TRUE(events_.Has(59));
}

TEST_F(WoundsTest, RemainsAgeOutAfterElevenThousandTicks) {
    tclovek* h = Human(10, 10);
    h->class_ = 14;
    tremains* first = CreateHumanRemains(h);
    EXPECT_EQ(first->sprite_set, 5);
    EXPECT_GE(first->variant, 1);
    EXPECT_LE(first->variant, 4);
    // These 10999 calls bring the counter to the last value that is kept; the next call removes
    // the remains.
    for (int32_t t = 1; t < 11000; ++t) AgeRemains();
    EXPECT_EQ(RemainsCount(), 1);
    CreateHumanRemains(h); // a newer one ages on
    AgeRemains();
    EXPECT_EQ(RemainsCount(), 1);
    // The newer remains stand at the head of the list and aged before the walk ended with the
    // removal.
    EXPECT_EQ(RemainsList->counter, 1);
}

TEST_F(WoundsTest, BattleFlagsKeepOrderAndRefuseAThirtyThird) {
    EXPECT_EQ(AddBattleFlag(1, 5, 5), 1);
    EXPECT_EQ(AddBattleFlag(2, 6, 6), 2);
    RemoveBattleFlag(1);
    EXPECT_EQ(BattleFlagCount, 1);
    // The flag left behind keeps its id and is found at index 1.
    EXPECT_EQ(BattleFlags[1].id, 2);
    while (BattleFlagCount < kMaxBattleFlags) EXPECT_GT(AddBattleFlag(1, 1, 1), 0);
    EXPECT_EQ(AddBattleFlag(1, 1, 1), 0);
    EXPECT_EQ(BattleFlagCount, kMaxBattleFlags);
}

TEST_F(WoundsTest, AttackMemoryEscalatesAndCools) {
    GameTick = 100;
    RecordSideAttack(1, 2);
    EXPECT_TRUE(events_.Has(30));
    EXPECT_EQ(SideEscalation[1][2], 2);
    for (int32_t i = 0; i < 3; ++i) {
        GameTick += 30;
        RecordSideAttack(2, 1);
        RecordSideAttack(1, 2);
    }
    // Each record adds 2: four calls with (1, 2) give 8, three with (2, 1) give 6. The single
    // decay below takes 1 from both.
    EXPECT_EQ(SideEscalation[1][2], 8);
    EXPECT_EQ(SideEscalation[2][1], 6);
    EXPECT_TRUE(HasSideEscalation(2, 1));
    EXPECT_TRUE(IsSideRecentlyAttacked(1));
    max_side = 2;
    GameTick += 10;
    DecaySideAttackMemory();
    EXPECT_EQ(SideEscalation[1][2], 7);
    EXPECT_EQ(SideEscalation[2][1], 5);
    // The last record fell on tick 190 and the clock stands at 200; a pair with no record answers
    // 100000.
    EXPECT_EQ(TicksSinceSideAttack(2, 1), 10);
    EXPECT_EQ(TicksSinceSideAttack(3, 1), 100000);
}

} // namespace
} // namespace korv

#include <gtest/gtest.h>

#include "ai/mc_attack.h"
#include "ai/mc_defend.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/tests/mc_world.h"
#include "behaviour/search/job_choice.h"
#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/rulelinks.h"

namespace korv {
namespace {

using McKinds = McWorld;

TMcUnit Foe(int32_t x, int32_t y, int32_t a2 = 1) {
    TMcUnit u;
    u.side = 2;
    u.x = x;
    u.y = y;
    u.attack[1] = a2;
    return u;
}

int32_t Registry(std::vector<tmcoption> options) {
    const int32_t slot = NewTask(kMcRegistry, 0);
    McRegistryCreate(slot, 1, options);
    return slot;
}

TEST_F(McKinds, RegistryScansEveryRefreshAndExpires) {
    tjednotka* foe = Unit(9, Foe(20, 20));
    tjednotka* guarded = Unit(3, {kKindVehicle, 5, 5});
    const int32_t slot = Registry({McFlag(7), McPair(4, 3)});
    const tmcregistry& r = *McTaskTable[slot].registryData;
    foe->attack_target = guarded;
    std::vector<int32_t> listed;
    for (int32_t tick = 1; tick <= 4 * 35 + 1; ++tick) {
        if (tick == 2) foe->attack_target = nullptr; // stops aiming after the first scan
        UpdateMcTasks();
        if (r.countdown == 1) listed.push_back(r.registeredCount > 0 ? r.remainTime[8] : -1);
    }
    // Scans at ticks 1, 36, 71, 106, 141: 105, then 70 and 35 still listed, then dropped.
    EXPECT_EQ(listed, (std::vector<int32_t>{105, 70, 35, -1, -1}));
    // The first scan listed it, the fourth dropped it: two change events.
    EXPECT_EQ(events_.Count(kEvMcRegistryResultChanges), 2);
}

TEST_F(McKinds, RegistryOnlyImportantReportsEmptiness) {
    Unit(9, Foe(20, 20));
    const int32_t slot = Registry({McFlag(7), McFlag(8), McPair(1, 1), McPairList(10, {9})});
    UpdateMcTasks();
    Unit(10, Foe(21, 20));
    McRegistryScan(*McTaskTable[slot].registryData); // unchanged emptiness: no change
    SetRegistryOptions(*McTaskTable[slot].registryData, {McPairList(10, {9, 10})});
    EXPECT_FALSE(McRegistryScan(*McTaskTable[slot].registryData));
    EXPECT_EQ(events_.Count(kEvMcRegistryResultChanges), 1);
}

TEST_F(McKinds, KillingARegistryEndsItsDependants) {
    const int32_t reg = Registry({});
    const int32_t reg_id = McTaskTable[reg].id;
    McDefendCreate(NewTask(kMcDefend, 1), {}, reg_id, {});
    McAttackCreate(NewTask(kMcAttack, 1), {}, reg_id, {});
    EXPECT_EQ(McTaskTable[reg].registryData->defendCount, 1);
    EXPECT_TRUE(KillMcTask(reg_id));
    int32_t done = 0;
    for (const auto& e : events_.raised) done += e[0] == kEvMcDone && e[2] == kMcDoneKilledByReg ? 1 : 0;
    EXPECT_EQ(done, 2);
    for (int32_t s = 0; s < McTaskHighWater; ++s) EXPECT_EQ(McTaskTable[s].kind, kMcFree);
}

TEST_F(McKinds, DefenceTakesJustEnoughUnits) {
    Unit(9, Foe(20, 20, 2));
    Unit(10, Foe(22, 20, 3));
    for (int32_t n = 1; n <= 5; ++n) Unit(n, {kKindVehicle, 2 + n, 3, 1, 1000, 1, {0, 4, 0}});
    const int32_t reg = Registry({McFlag(7), McPairList(2, {20, 20, 5})});
    const struct {
        int32_t advantage, taken;
    } cases[] = {{200, 3}, {0, 1}, {1000, 5}};
    for (const auto& c : cases) {
        const int32_t slot = NewTask(kMcDefend, 1);
        McDefendCreate(slot, {1, 2, 3, 4, 5}, McTaskTable[reg].id, {McPair(1, c.advantage)});
        McTaskTable[reg].registryData->countdown = 35;
        UpdateMcTasks();
        EXPECT_EQ(McTaskTable[slot].unitCount, c.taken) << c.advantage;
        EXPECT_EQ(Orders(GetObjectByNumber(1)), "a:20,20");
        KillMcTask(McTaskTable[slot].id);
    }
}

TEST_F(McKinds, DefenceGivesBackWhenTheEnemyIsGone) {
    tjednotka* foe = Unit(9, Foe(20, 20));
    Unit(1, {kKindVehicle, 3, 3, 1, 1000, 1, {0, 4, 0}});
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9}), McPair(6, 1)});
    const int32_t slot = NewTask(kMcDefend, 1);
    McDefendCreate(slot, {1}, McTaskTable[reg].id, {});
    UpdateMcTasks();
    EXPECT_EQ(McTaskTable[slot].unitCount, 1);
    foe->life = 200; // no weapon below 250: it drops out at the next scan
    for (int32_t t = 0; t < 35; ++t) UpdateMcTasks();
    EXPECT_EQ(McTaskTable[slot].unitCount, 0);
    EXPECT_EQ(events_.Count(kEvMcDefendReturnsUnit), 1);
}

TEST_F(McKinds, AttackMarks) {
    const struct {
        std::vector<double> values, bonus;
        std::vector<int32_t> marks;
    } cases[] = {
        {{50, 200, -1}, {}, {21, 83, 100}},
        {{50, 200}, {}, {25, 100}},
        {{-1}, {}, {100}},
        {{1, 1}, {0, 3}, {100, 103}},
    };
    for (const auto& c : cases) EXPECT_EQ(McAttackMarks(c.values, c.bonus), c.marks);
}

TEST_F(McKinds, AttackApproachesThenMarksAndEnds) {
    Unit(1, {kKindVehicle, 3, 3});
    const int32_t reg = Registry({McFlag(7), McPairList(2, {10, 10, 3})});
    const int32_t slot = NewTask(kMcAttack, 2);
    SetMcTaskUnits(slot, {1}, false);
    McAttackCreate(slot, {1}, McTaskTable[reg].id, {});
    UpdateMcTasks();
    ASSERT_FALSE(Orders(GetObjectByNumber(1)).empty());
    EXPECT_EQ(Orders(GetObjectByNumber(1)).substr(0, 2), "a:");
    tjednotka* foe = Unit(9, Foe(11, 10));
    for (int32_t t = 0; t < 35; ++t) UpdateMcTasks();
    EXPECT_EQ(McTaskTable[slot].attackData->active, 0);
    EXPECT_EQ(foe->unsuitable[1], 100);
    EXPECT_EQ(Orders(GetObjectByNumber(1)), "a:11,10");
    foe->life = 100;
    for (int32_t t = 0; t < 35; ++t) UpdateMcTasks();
    EXPECT_EQ(foe->unsuitable[1], -1);
    EXPECT_EQ(events_.Count(kEvMcAttackDone), 1);
    EXPECT_EQ(McTaskTable[slot].kind, kMcFree);
}

TEST_F(McKinds, PatrolThresholdFallsToTheBytes) {
    tpatrolmap m;
    m.left = 2;
    m.top = 2;
    m.width = 5;
    m.height = 5;
    m.bytes.assign(25, 1);
    int32_t x = 0, y = 0;
    SeedRandomStreams(7);
    ASSERT_TRUE(FindPatrolHex(m, x, y));
    EXPECT_GE(x, 2);
    EXPECT_LT(x, 7);
    // One hex ten decisions old is found at the first tries.
    m.bytes.assign(25, 0);
    m.bytes[12] = 10;
    int32_t hits = 0;
    for (int32_t i = 0; i < 20; ++i)
        if (FindPatrolHex(m, x, y) && x == 4 && y == 4) ++hits;
    EXPECT_GT(hits, 0);
}

TEST_F(McKinds, PatrolMapOfACircleAndAges) {
    const auto map = BuildPatrolMap({2, 0, 10, 10, 2});
    ASSERT_NE(map, nullptr);
    int32_t hexes = 0;
    for (uint8_t b : map->bytes) hexes += b;
    EXPECT_EQ(hexes, 19);
    EXPECT_EQ(BuildPatrolMap({}), nullptr);
    Unit(1, {kKindVehicle, 3, 3});
    const int32_t reg = Registry({McPairList(2, {10, 10, 2})});
    const int32_t slot = NewTask(kMcPatrol, 1);
    SetMcTaskUnits(slot, {1}, false);
    McPatrolCreate(slot, {1}, McTaskTable[reg].id, {McFlag(11)});
    UpdateMcTasks();
    EXPECT_EQ(Orders(GetObjectByNumber(1)).substr(0, 2), "a:");
    const auto& bytes = McTaskTable[slot].patrolData->patrolMap->bytes;
    EXPECT_EQ(*std::max_element(bytes.begin(), bytes.end()), 2);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// A driverless vehicle is manned by a mechanic first; without one by the
// cheapest other human, who retrains at a workshop on the way when allowed;
// a human of speed 0 is never chosen.
TEST_F(McKinds, DefenceMansDriverlessVehicles) {
    const struct {
        bool mechanic, workshop;
        int32_t change, want_human;
        const char* codes;
    } cases[] = {
        {true, true, 1, 2, "E"},
        {false, true, 1, 3, "e!uE"},
        {false, true, -1, 3, "E"},
        {false, false, 1, 3, "E"},
    };
    for (const auto& c : cases) {
        KillAllMcTasks();
        ResetMcTasks();
        ClearUnits();
        Unit(9, Foe(20, 20));
        tjednotka* v = Unit(1, {kKindVehicle, 10, 10, 1, 1000, 1, {0, 4, 0}});
        AsVehicle(v)->control = 1;
        tjednotka* mechanic = Unit(2, {kKindHuman, 15, 10});
        AsHuman(mechanic)->class_ = c.mechanic ? 3 : 2;
        mechanic->speed = c.mechanic ? 20 : 0;
        Unit(3, {kKindHuman, 12, 10});
        if (c.workshop) {
            tjednotka* w = Unit(4, {kKindBuilding, 12, 12});
            for (int32_t k = 1; k <= 100; ++k)
                if (RuleBuildingClass(k) == 2) {
                    AsBuilding(w)->btype = static_cast<uint8_t>(k);
                    break;
                }
        }
        const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
        const int32_t slot = NewTask(kMcDefend, 1);
        std::vector<int32_t> pool = {1, 2, 3};
        if (c.workshop) pool.push_back(4);
        McDefendCreate(slot, pool, McTaskTable[reg].id, {McFlag(4 * c.change), McPair(1, 100000)});
        UpdateMcTasks();
        const tjednotka* crew = GetObjectByNumber(c.want_human);
        std::string codes;
        for (const torder* o = crew->orders; o != nullptr; o = o->next) codes += o->code;
        EXPECT_EQ(codes, c.codes) << c.mechanic << c.workshop << c.change;
        const torder* last = crew->orders;
        while (last != nullptr && last->next != nullptr) last = last->next;
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->p3, 1);
        EXPECT_EQ(crew->mc_task, McTaskTable[slot].id);
    }
}

} // namespace
} // namespace korv

namespace korv {
namespace {

int32_t KindOfClass(int32_t cls) {
    for (int32_t k = 1; k <= 100; ++k)
        if (RuleBuildingClass(k) == cls) return k;
    return 0;
}

// An engineer sent against an enemy 10 hexes away with an own barracks near
// the way enters it and becomes a soldier; a soldier goes straight.
TEST_F(McKinds, DefenceTrainsPeopleOnTheWay) {
    Unit(9, Foe(20, 10));
    tjednotka* engineer = Unit(1, {kKindHuman, 10, 10});
    AsHuman(engineer)->class_ = 2;
    tjednotka* soldier = Unit(2, {kKindHuman, 10, 12});
    tjednotka* barracks = Unit(3, {kKindBuilding, 14, 13});
    AsBuilding(barracks)->btype = static_cast<uint8_t>(KindOfClass(5));
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    McDefendCreate(NewTask(kMcDefend, 1), {1, 2}, McTaskTable[reg].id, {McPair(1, 100000)});
    UpdateMcTasks();
    ASSERT_NE(engineer->orders, nullptr);
    EXPECT_EQ(engineer->orders->code, 'e');
    EXPECT_EQ(engineer->orders->p3, 3);
    ASSERT_NE(engineer->orders->next, nullptr);
    EXPECT_EQ(engineer->orders->next->code, '!');
    EXPECT_EQ(engineer->orders->next->p4, 1);
    EXPECT_EQ(Orders(soldier), "a:20,10");
}

} // namespace
} // namespace korv

namespace korv {
namespace {

struct TPowered : TWorldLinks {
    bool BaseHasPower(int32_t) override { return true; }
};

struct TRangeByDistance : TMcWeaponRangeHook {
    bool InWeaponRange(const tjednotka* o, const tjednotka* t, int32_t, int32_t range) override {
        return HexDistance(o->x, o->y, t->x, t->y) <= range;
    }
};

// An occupied bunker in range fires and keeps its crew; an empty one in
// range is manned by a soldier; a bunker out of range is not used.
TEST_F(McKinds, DefenceCountsAndMansBunkers) {
    TRangeByDistance range;
    SetMcWeaponRangeHook(&range);
    TPowered powered;
    SetWorldLinks(&powered); // bunkers are ready only with power
    Unit(9, Foe(20, 10));
    auto bunker = [](int32_t n, int32_t x) {
        tjednotka* b = Unit(n, {kKindBuilding, x, 10});
        AsBuilding(b)->btype = static_cast<uint8_t>(KindOfClass(32));
        return AsBuilding(b);
    };
    tbuilding* manned = bunker(1, 14);
    tbuilding* empty = bunker(2, 16);
    bunker(3, 2); // 18 hexes off: out of range
    tjednotka* crew = Unit(4, {kKindHuman, 14, 11});
    AsHuman(crew)->inside = manned;
    manned->occupants[0] = crew;
    manned->occupant_count = 1;
    tjednotka* soldier = Unit(5, {kKindHuman, 16, 12});
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    const int32_t slot = NewTask(kMcDefend, 1);
    McDefendCreate(slot, {1, 2, 3, 4, 5}, McTaskTable[reg].id, {McPair(1, 100000)});
    UpdateMcTasks();
    SetMcWeaponRangeHook(nullptr);
    SetWorldLinks(nullptr);
    EXPECT_EQ(manned->mc_task, McTaskTable[slot].id);
    EXPECT_EQ(crew->mc_task, McTaskTable[slot].id);
    EXPECT_EQ(crew->orders, nullptr); // the crew stays at its post
    ASSERT_NE(soldier->orders, nullptr);
    EXPECT_EQ(soldier->orders->code, 'e');
    EXPECT_EQ(soldier->orders->p3, empty->number);
    EXPECT_EQ(GetObjectByNumber(3)->mc_task, 0);
}

// An armoury with an enemy within a trained soldier's reach takes people
// into its free places, where they become soldiers.
TEST_F(McKinds, DefenceFillsTheFreePlacesOfAnArmoury) {
    TRangeByDistance range;
    SetMcWeaponRangeHook(&range);
    Unit(9, Foe(14, 10));
    tjednotka* armoury = Unit(1, {kKindBuilding, 13, 10});
    AsBuilding(armoury)->btype = static_cast<uint8_t>(KindOfClass(4));
    // A soldier sent to attack would get a move; one for a free place enters.
    tjednotka* soldier = Unit(2, {kKindHuman, 10, 12});
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    McDefendCreate(NewTask(kMcDefend, 1), {1, 2}, McTaskTable[reg].id, {McPair(1, 100000)});
    UpdateMcTasks();
    SetMcWeaponRangeHook(nullptr);
    ASSERT_NE(soldier->orders, nullptr);
    EXPECT_EQ(soldier->orders->code, 'e');
    EXPECT_EQ(soldier->orders->p3, 1);
    EXPECT_EQ(soldier->orders->next, nullptr);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// With noStop an attack whose enemies are gone stays alive and gives no
// orders; a vehicle below the fuel mark is reported at every decision.
TEST_F(McKinds, AttackNoStopAndOutOfFuel) {
    tjednotka* member = Unit(1, {kKindVehicle, 3, 3});
    AsVehicle(member)->fuel = 30;
    tjednotka* foe = Unit(9, Foe(11, 10));
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    const int32_t slot = NewTask(kMcAttack, 2);
    SetMcTaskUnits(slot, {1}, false);
    McAttackCreate(slot, {1}, McTaskTable[reg].id, {McFlag(10), McPair(9, 50)});
    UpdateMcTasks();
    foe->life = 100;
    ClearOrders(member);
    for (int32_t t = 0; t < 70; ++t) UpdateMcTasks();
    EXPECT_EQ(McTaskTable[slot].kind, kMcAttack);
    EXPECT_EQ(member->orders, nullptr);
    EXPECT_EQ(events_.Count(kEvMcAttackOutOfFuel), 3);
    EXPECT_EQ(events_.Count(kEvMcAttackDone), 0);
}

// A registry guarding no area: the patrol has no map and gives no orders,
// but still reports the enemy it lists.
TEST_F(McKinds, PatrolWithoutAreaStillSeesEnemies) {
    tjednotka* member = Unit(1, {kKindVehicle, 3, 3});
    Unit(9, Foe(11, 10));
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    const int32_t slot = NewTask(kMcPatrol, 1);
    SetMcTaskUnits(slot, {1}, false);
    McPatrolCreate(slot, {1}, McTaskTable[reg].id, {});
    UpdateMcTasks();
    EXPECT_EQ(McTaskTable[slot].patrolData->patrolMap, nullptr);
    EXPECT_EQ(member->orders, nullptr);
    ASSERT_EQ(events_.Count(kEvMcPatrolSeesEnemy), 1);
    EXPECT_EQ(events_.raised.back(), (std::vector<int32_t>{kEvMcPatrolSeesEnemy, McTaskTable[reg].id, 9}));
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// A slow mechanic sitting in a car drives to five hexes before the
// driverless vehicle, gets out and boards it: the orders go to the car.
TEST_F(McKinds, DefenceCrewDrivesWhenThatIsCheaper) {
    Unit(9, Foe(20, 20));
    tjednotka* target = Unit(1, {kKindVehicle, 10, 20, 1, 1000, 1, {0, 4, 0}});
    AsVehicle(target)->control = 1;
    tjednotka* car = Unit(2, {kKindVehicle, 10, 10});
    AsVehicle(car)->vtype = 0; // no combat vehicle: its driver counts as inside
    tjednotka* mechanic = Unit(3, {kKindHuman, 10, 10});
    AsHuman(mechanic)->class_ = 3;
    mechanic->speed = 5;
    AsHuman(mechanic)->inside = car;
    AsVehicle(car)->driver = mechanic;
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    McDefendCreate(NewTask(kMcDefend, 1), {1, 3}, McTaskTable[reg].id, {McPair(1, 100000)});
    UpdateMcTasks();
    EXPECT_EQ(Orders(car), "M:10,15 U:0,0 E:0,0");
    ASSERT_NE(car->orders, nullptr);
    EXPECT_EQ(car->orders->next->next->p3, 1);
    EXPECT_EQ(mechanic->orders, nullptr);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// An engineer mans an empty breastwork by way of a barracks, where he
// becomes a soldier.
TEST_F(McKinds, DefenceRetrainsForABreastworkAtABarracks) {
    TRangeByDistance range;
    SetMcWeaponRangeHook(&range);
    TPowered powered;
    SetWorldLinks(&powered);
    Unit(9, Foe(30, 20));
    tjednotka* breastwork = Unit(1, {kKindBuilding, 29, 20});
    AsBuilding(breastwork)->btype = static_cast<uint8_t>(KindOfClass(31));
    tjednotka* barracks = Unit(2, {kKindBuilding, 12, 20});
    AsBuilding(barracks)->btype = static_cast<uint8_t>(KindOfClass(5));
    tjednotka* engineer = Unit(3, {kKindHuman, 10, 20});
    AsHuman(engineer)->class_ = 2;
    const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
    McDefendCreate(NewTask(kMcDefend, 1), {1, 2, 3}, McTaskTable[reg].id, {McPair(1, 100000)});
    UpdateMcTasks();
    SetMcWeaponRangeHook(nullptr);
    SetWorldLinks(nullptr);
    std::string codes;
    for (const torder* o = engineer->orders; o != nullptr; o = o->next) codes += o->code;
    EXPECT_EQ(codes, "e!ue");
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(engineer->orders->p3, 2);
    EXPECT_EQ(engineer->orders->next->p4, 1);
    EXPECT_EQ(engineer->orders->next->next->next->p3, 1);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// An empty breastwork is manned when the best-ranged free human, put into it
// as a soldier, would reach an enemy from there (the soldier's range plus 1,
// measured by the soldier's weapon class); else the soldier goes to attack.
TEST_F(McKinds, DefenceMansAnEmptyBreastworkOnlyWithinASoldiersReach) {
    const int32_t upgrade9 = upgrade_table[9].levels[0];
    upgrade_table[9].levels[0] = 1; // range 6 + 1 + 1
    const struct {
        int32_t foe_x;
        char first;
    } cases[] = {{23, 'e'}, {27, 'e'}, {29, 'a'}, {37, 'a'}};
    for (const auto& c : cases) {
        KillAllMcTasks();
        ResetMcTasks();
        ClearUnits();
        Unit(9, Foe(c.foe_x, 10));
        tjednotka* breastwork = Unit(1, {kKindBuilding, 20, 10});
        AsBuilding(breastwork)->btype = static_cast<uint8_t>(KindOfClass(31));
        AsBuilding(breastwork)->attack_kind = 0; // no gun of its own
        tjednotka* soldier = Unit(2, {kKindHuman, 5, 10});
        AsHuman(soldier)->active_attack = 1; // as created
        const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
        McDefendCreate(NewTask(kMcDefend, 1), {1, 2}, McTaskTable[reg].id, {McPair(1, 100000)});
        UpdateMcTasks();
        ASSERT_NE(soldier->orders, nullptr) << c.foe_x;
        EXPECT_EQ(soldier->orders->code, c.first) << c.foe_x;
        if (c.first == 'e') {
            EXPECT_EQ(soldier->orders->p3, 1);
        }
    }
    upgrade_table[9].levels[0] = upgrade9;
}

// A training building offers one place for each free place it has, up to
// five: its capacity less its occupants.
TEST_F(McKinds, DefenceCountsTheFreePlacesOfATrainingBuilding) {
    TRangeByDistance range;
    SetMcWeaponRangeHook(&range);
    const int32_t kind = KindOfClass(4);
    const int32_t capacity = tdefbuildings.buildings[kind].humans;
    tdefbuildings.buildings[kind].humans = 8;
    const struct {
        int32_t occupants, entering;
    } cases[] = {{0, 5}, {4, 4}, {7, 1}, {8, 0}};
    for (const auto& c : cases) {
        KillAllMcTasks();
        ResetMcTasks();
        ClearUnits();
        Unit(9, Foe(14, 10));
        tbuilding* armoury = AsBuilding(Unit(1, {kKindBuilding, 13, 10}));
        armoury->btype = static_cast<uint8_t>(kind);
        for (int32_t i = 0; i < c.occupants; ++i) {
            tjednotka* h = Unit(20 + i, {kKindHuman, 13, 11});
            RemoveUnitFromMap(h, true);
            h->placed = 0;
            AsHuman(h)->inside = armoury;
            armoury->occupants[armoury->occupant_count++] = h;
        }
        std::vector<int32_t> pool = {1};
        for (int32_t i = 0; i < 6; ++i) pool.push_back(Unit(2 + i, {kKindHuman, 4 + i, 20})->number);
        const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
        McDefendCreate(NewTask(kMcDefend, 1), pool, McTaskTable[reg].id, {McPair(1, 100000)});
        UpdateMcTasks();
        int32_t entering = 0;
        for (int32_t n = 2; n < 8; ++n) {
            const torder* o = GetObjectByNumber(n)->orders;
            entering += o != nullptr && o->code == 'e' && o->p3 == 1 ? 1 : 0;
        }
        EXPECT_EQ(entering, c.entering) << c.occupants;
    }
    tdefbuildings.buildings[kind].humans = capacity;
    SetMcWeaponRangeHook(nullptr);
}

// The members of an attack judge a target at 250 life or less by the
// side's marks only when the attack's murder flag is set and the target is
// a human; members of other tasks, and healthy targets, always by the marks.
TEST_F(McKinds, AttackMurderFlagDecidesTheMarksOfWoundedTargets) {
    constexpr int32_t kBase = -100; // the unmarked priority: importance, wounds and distance
    const struct {
        uint8_t task;
        bool murder;
        uint8_t target_kind;
        int32_t life, priority;
    } cases[] = {
        {kMcAttack, false, kKindHuman, 200, kBase}, {kMcAttack, true, kKindHuman, 200, 7},
        {kMcAttack, true, kKindVehicle, 200, -1},   {kMcAttack, false, kKindHuman, 1000, 7},
        {kMcDefend, false, kKindHuman, 200, 7},     {kMcFree, false, kKindHuman, 200, 7},
    };
    for (const auto& c : cases) {
        KillAllMcTasks();
        ResetMcTasks();
        ClearUnits();
        tjednotka* member = Unit(1, {kKindVehicle, 3, 3});
        TMcUnit foe = Foe(8, 3);
        foe.kind = c.target_kind;
        foe.life = c.life;
        tjednotka* target = Unit(9, foe);
        target->unsuitable[1] = 7;
        const int32_t reg = Registry({McFlag(7), McPairList(10, {9})});
        if (c.task == kMcAttack) {
            const int32_t slot = NewTask(kMcAttack, 2);
            SetMcTaskUnits(slot, {1}, false);
            McAttackCreate(slot, {1}, McTaskTable[reg].id, {McFlag(c.murder ? 12 : -12)});
        } else if (c.task == kMcDefend) {
            const int32_t slot = NewTask(kMcDefend, 1);
            SetMcTaskUnits(slot, {1}, false);
            McDefendCreate(slot, {1}, McTaskTable[reg].id, {});
        }
        const int32_t p = GetAttackPriority(member, target);
        if (c.priority == kBase)
            EXPECT_GE(p, 250) << int(c.task) << c.murder;
        else
            EXPECT_EQ(p, c.priority) << int(c.task) << c.murder << int(c.target_kind) << c.life;
    }
}

} // namespace
} // namespace korv

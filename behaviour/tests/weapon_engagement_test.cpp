// The weapon engagement: range and attack tests by attack kind, cones and
// facing, the rhythm of automatic targets, bursts and reloads, towers
// without power, link weapons and their beams, and staged duels on small
// maps in which the hits land through the damage rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "behaviour/combat/weapon_pass.h"
#include "behaviour/combat/weapon_range.h"
#include "behaviour/combat/weapon_update.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/search/search_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "world/economy/bases.h"
#include "world/economy/base_services.h"
#include "world/combat/impacts.h"
#include "world/combat/link_beams.h"
#include "world/units/allegiance.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/def_vehicles.h"
#include "world/economy/params.h"
#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

// The duels stage units that hold still: no idle wandering or turning.
struct TStandStill : TOrderExecutorHooks {
    void IdleBehaviour(tjednotka*) override {}
};

class Weapons : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        InstallUnitBehaviour();
        SetOrderExecutorHooks(&stand_);
        SetUnitStageHooks(nullptr);
        ResetSearchCredits();
        DialogueMode = false;
        ActionStopped = false;
        MissionRunning = false;
        SideAttitude[1][2] = SideAttitude[2][1] = 2;
    }
    void TearDown() override {
        SetOrderExecutorHooks(nullptr);
        ClearPendingImpacts();
        SetWorldLinks(nullptr);
        ObjMapWorld::TearDown();
    }
    static tclovek* Soldier(int32_t x, int32_t y, int32_t side, int32_t dir, int32_t cls = 1) {
        thumancreate p;
        p.placed = 1;
        p.x = x, p.y = y, p.dir = dir, p.side = side, p.nation = 1, p.life = 1000;
        p.class_ = static_cast<uint8_t>(cls);
        p.attr[0] = p.attr[1] = 12;
        return Seeing(CreateHuman(p));
    }
    // The sample rules give bare humans no sight of their own.
    template <typename T> static T* Seeing(T* o) {
        RemoveUnitFromMap(o, true);
        o->sight = 8;
        PlaceUnitOnMap(o, true);
        return o;
    }
    static tvehicle* Tank(int32_t x, int32_t y, int32_t side, int32_t dir, int32_t weapon) {
        tvehiclecreate p;
        p.placed = 1;
        p.x = x, p.y = y, p.dir = dir, p.side = side, p.nation = 1, p.life = 1000;
        p.chassis = 3, p.engine = 3, p.control = 3, p.weapon = weapon;
        return Seeing(CreateVehicle(p));
    }
    // Ticks of the unit pass with the impacts that land after it.
    static void Ticks(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            ++GameTick;
            UpdateAllUnits();
            ProcessPendingImpacts();
        }
    }
    TStandStill stand_;
};

TEST_F(Weapons, RangeTestsByAttackKind) {
    tclovek* h = Soldier(10, 10, 1, 1);
    tclovek* foe = Soldier(14, 10, 2, 4);
    ASSERT_EQ(h->attack_kind, 1);
    EXPECT_TRUE(IsTargetInRange(h, 14, 10));
    EXPECT_FALSE(IsTargetInRange(h, 13, 11)); // line-of-sight kinds need an object there
    EXPECT_TRUE(CanAttackTarget(h, foe));
    EXPECT_FALSE(CanAttackTarget(h, nullptr));
    h->attack_kind = 0;
    EXPECT_FALSE(IsTargetInRange(h, 14, 10));
    EXPECT_FALSE(CanAttackTarget(h, foe));
    EXPECT_FALSE(IsUnitInWeaponRange(h, foe, 0, 10));
    h->attack_kind = 1;
    EXPECT_FALSE(IsUnitInWeaponRange(h, foe, 0, 3));
    EXPECT_TRUE(IsUnitInWeaponRange(h, foe, 0, 4));
}

TEST_F(Weapons, AFixedGunMustFaceItsTarget) {
    tvehicle* v = Tank(10, 10, 1, 1, 2);
    Soldier(13, 10, 2, 4);
    tjednotka* beside = Soldier(10, 13, 2, 0);
    v->rotate_type = 2;
    EXPECT_TRUE(IsTargetInRange(v, 13, 10));
    EXPECT_FALSE(IsTargetInRange(v, 10, 13));
    EXPECT_FALSE(CanAttackTarget(v, beside));
    v->rotate_type = 3;
    EXPECT_TRUE(CanAttackTarget(v, beside));
}

TEST_F(Weapons, ConeWidthsAndTheRidersNinetyDegrees) {
    EXPECT_EQ(GetCannonConeWidth(56), 10);
    EXPECT_EQ(GetCannonConeWidth(57), 10);
    EXPECT_EQ(GetCannonConeWidth(58), 12);
    EXPECT_EQ(GetCannonConeWidth(3), 4);
    tclovek* rider = Soldier(10, 10, 1, 1, 11);
    tvehicle* mount = AsVehicle(Bare(kKindVehicle, 1, 10, 10, 1, 1));
    mount->chassis = 31;
    rider->inside = mount;
    rider->attack_kind = 2, rider->range = 8;
    struct Case {
        int32_t x, y;
        bool ok;
    } cases[] = {{14, 10, true}, {10, 6, true} /* 90 degrees off */, {6, 10, false}, {11, 14, false}};
    for (const Case& c : cases) {
        tjednotka* t = Bare(kKindHuman, 1, c.x, c.y, 0, 2);
        EXPECT_EQ(CanAttackTarget(rider, t), c.ok) << c.x << "," << c.y;
    }
    rider->inside = nullptr;
}

TEST_F(Weapons, AutomaticTargetsAreChosenOnTheirRhythm) {
    tclovek* h = Soldier(10, 10, 1, 1);
    tclovek* foe = Soldier(14, 10, 2, 4);
    int32_t chosen = 0;
    // Without a previous target the search runs when number + tick is divisible by 8.
    for (GameTick = 1; GameTick <= 16; ++GameTick) {
        ChooseAimPoint(h, false);
        if (h->attack_target == foe && chosen == 0) chosen = GameTick;
        if (chosen == 0) {
            EXPECT_EQ(h->attack_target, nullptr);
        }
    }
    EXPECT_EQ((h->number + chosen) % 8, 0);
    // With one it is kept, and searched again only every tenth tick.
    tclovek* nearer = Soldier(12, 10, 2, 4);
    std::vector<int32_t> switched;
    for (int32_t i = 0; i < 10; ++i, ++GameTick) {
        ChooseAimPoint(h, false);
        if (h->attack_target == nearer) {
            switched.push_back(GameTick);
        } else {
            EXPECT_EQ(h->attack_target, foe);
        }
        if (!switched.empty()) break;
    }
    ASSERT_EQ(switched.size(), 1u);
    EXPECT_EQ((h->number + switched[0]) % 10, 0);
}

// The best target is the one of the lowest priority (importance and
// distance, or an attack mark's value) that the attack test passes, the
// first in table order among equals, wherever it stands.
TEST_F(Weapons, TheBestTargetIsTheLowestPriorityAndTheFirstOfEquals) {
    struct Foe {
        int32_t distance, importance, mark; // mark -1: none
    };
    struct Case {
        const char* name;
        std::vector<Foe> foes; // in table order
        size_t best;
    } cases[] = {
        {"the nearer of two alike", {{4, 0, -1}, {2, 0, -1}}, 1},
        {"the first of equal priorities, though farther", {{6, 0, -1}, {4, 2, -1}}, 0},
        {"a lower priority farther off", {{2, 5, -1}, {5, 0, -1}}, 1},
        {"an attack mark before any distance", {{2, 0, -1}, {6, 0, 0}}, 1},
    };
    for (const Case& c : cases) {
        tclovek* h = Soldier(10, 10, 1, 1);
        std::vector<tjednotka*> foes;
        for (const Foe& f : c.foes) {
            tclovek* foe = Soldier(10 + f.distance, 10, 2, 4);
            foe->importance = static_cast<int16_t>(f.importance);
            if (f.mark >= 0) SetAttackMark(foe, 1, static_cast<int16_t>(f.mark));
            foes.push_back(foe);
        }
        EXPECT_EQ(FindBestTarget(h), foes[c.best]) << c.name;
        for (tjednotka* o : foes) destroy_unit(o, false);
        destroy_unit(h, false);
    }
}

TEST_F(Weapons, BurstsAndReloadsFollowTheFrequency) {
    tvehicle* v = Tank(10, 10, 1, 1, 4); // machine gun: bursts of 6, then 1 + 1 ticks
    const tfirerate fr = GetFireRate(v);
    ASSERT_EQ(fr.burst, 6);
    ASSERT_EQ(fr.reload, 1);
    v->aim_dir = 6; // facing the target already
    v->aim_x = 14, v->aim_y = 10;
    std::vector<int32_t> loads;
    for (int32_t i = 0; i < 9; ++i) {
        ++GameTick;
        UpdateVehicleWeapon(v);
        loads.push_back(v->load1 * 10 + v->load2);
    }
    // Six shots, each leaving a wait of 2; then the wait runs out.
    EXPECT_EQ(loads, (std::vector<int32_t>{52, 42, 32, 22, 12, 2, 1, 2 + 50, 42}));
    // B = 3, R = 10, engine 1, upgrade 3 at 100: (3 + 11) / 3 + 100 x 14 / 3.
    v->engine = 1;
    const int32_t held = upgrade_table[3].levels[0];
    upgrade_table[3].levels[0] = 100;
    EXPECT_EQ(BurstFuelCost(v, 3, 10), 4 + 466);
    upgrade_table[3].levels[0] = held;
}

TEST_F(Weapons, ATowerWithoutPowerNeitherTurnsNorFiresNorReloads) {
    tbuilding* w = AsBuilding(Bare(kKindBuilding, 1, 10, 10, 0, 1));
    w->btype = 22; // automatic turret
    w->turret_weapon = 3;
    w->attack_kind = 2, w->range = 9;
    w->aim_x = 14, w->aim_y = 10;
    w->load2 = 3;
    w->aim_dir = 0;
    for (int32_t i = 0; i < 20; ++i) {
        ++GameTick;
        UpdateTurretTower(w);
    }
    EXPECT_EQ(w->aim_dir, 0);
    EXPECT_EQ(w->load2, 3);
    EXPECT_EQ(w->attack1, 0);
}

TEST_F(Weapons, APoweredTowerTurnsToItsTargetAndFires) {
    tbuilding* w = AsBuilding(Bare(kKindBuilding, 1, 10, 10, 0, 1));
    w->btype = 22; // automatic turret
    w->turret_weapon = 3;
    w->attack_kind = 2, w->range = 9, w->life = 1000;
    w->placed = 1;
    PlaceUnitOnMap(w, true);
    Pools.push_back(std::make_unique<tstore>());
    Pools.back()->potential = 100;
    Pools.back()->supply_percent = 100;
    Bases.push_back(tbase{1, Pools.back().get(), nullptr});
    w->base = 1;
    tclovek* foe = Soldier(14, 10, 2, 4);
    int32_t fired_at = 0;
    for (int32_t i = 0; i < 60 && fired_at == 0; ++i) {
        ++GameTick;
        w->attack_target = foe;
        UpdateTurretTower(w);
        if (w->attack1 == 1) fired_at = GameTick;
    }
    EXPECT_EQ(w->aim_dir, 6); // turned from 0 in steps of one
    ASSERT_GT(fired_at, 6);
    EXPECT_EQ(w->load1, GetFireRate(w).burst - 1);
    EXPECT_EQ(w->weapon_busy, 1);
    ASSERT_NE(PendingImpacts, nullptr); // the shell is on its way
    EXPECT_EQ(PendingImpacts->due, fired_at + 4);
    ClearBasesAndMarks();
}

TEST_F(Weapons, ABehemothTurnsEveryThirdTickAndItsPartsFireWithIt) {
    tvehicle* b = AsVehicle(Bare(kKindVehicle, 1, 10, 10, 0, 1)); // facing away, guns at 0
    tvehicle* part = AsVehicle(Bare(kKindVehicle, 1, 10, 10, 0, 1));
    for (tvehicle* v : {b, part}) {
        v->vtype = 2;
        v->rotate_type = 3;
        v->weapon = 4; // machine gun: continuous fire
        v->attack_kind = 1;
        v->range = 6;
        v->sight = 8;
    }
    b->placed = 1;
    PlaceUnitOnMap(b, true);
    b->aim_dir = part->aim_dir = 0;
    part->placed = 1;
    b->parts[0] = part;
    tclovek* foe = Soldier(14, 10, 2, 4);
    foe->attack_kind = 0;
    std::vector<int32_t> turned;
    for (int32_t i = 0; i < 40; ++i) {
        ++GameTick;
        const int32_t before = b->aim_dir;
        RunWeaponStep(b, true);
        if (b->aim_dir != before) turned.push_back(GameTick);
    }
    ASSERT_FALSE(turned.empty());
    for (int32_t t : turned) EXPECT_EQ(t % 3, 0);
    EXPECT_EQ(b->aim_dir, 6);
    EXPECT_EQ(part->aim_dir, 6);
    EXPECT_EQ(b->attack_value, 50);
    EXPECT_EQ(part->attack_value, 20);
    EXPECT_LT(foe->life, 1000);
    b->parts[0] = nullptr;
}

TEST_F(Weapons, TheSearchAndTheOrdersNowAttack) {
    tclovek* h = Soldier(10, 10, 1, 1);
    tclovek* foe = Soldier(14, 10, 2, 4);
    EXPECT_TRUE(SearchHooks().CanAttackTarget(h, foe));
    EXPECT_TRUE(OrderExecutorHooks().CanAttackTarget(h, foe));
    EXPECT_TRUE(OrderExecutorHooks().IsTargetInRange(h, 14, 10));
    EXPECT_FALSE(OrderExecutorHooks().IsTargetInRange(h, 20, 10));
    // An attack order aims at its target at once.
    torder* t = AppendOrder(h, 0);
    t->code = 'A';
    t->p3 = foe->number;
    ChooseAimPoint(h, false);
    EXPECT_EQ(h->attack_target, foe);
    EXPECT_EQ(h->aim_prev_target, foe->number);
    // The executor no longer waits as one that cannot attack: it attacks.
    for (int32_t i = 0; i < 3 && h->activity != 32; ++i) ExecuteOrders(h);
    EXPECT_EQ(h->activity, 32);
    EXPECT_EQ(h->action_target, foe);
}

TEST_F(Weapons, TwoEnemyLinkUnitsHurtAUnitOnTheirBeamOncePerReload) {
    tvehicle* a = Tank(5, 10, 2, 1, 10);
    tvehicle* b = Tank(25, 10, 2, 4, 10);
    LinkWeapon10Group(a);
    ASSERT_EQ(a->links[0].partner, b->number);
    tclovek* victim = Soldier(15, 10, 1, 0);
    victim->attack_kind = 0; // it does not shoot back
    a->attack_kind = b->attack_kind = 0;
    std::vector<int32_t> hurt;
    int32_t life = victim->life;
    for (int32_t i = 0; i < 12; ++i) {
        Ticks(1);
        if (victim->life < life) hurt.push_back(GameTick);
        life = victim->life;
    }
    const auto wait = tdefvehicles.weapons[10].attack.frequency[1];
    ASSERT_FALSE(hurt.empty());
    EXPECT_EQ(hurt[0], 1);
    for (size_t i = 1; i < hurt.size(); ++i) EXPECT_GE(hurt[i] - hurt[i - 1], wait);
}

TEST_F(Weapons, DuelOfTwoTroopers) {
    tclovek* a = Soldier(10, 10, 1, 1);
    tclovek* b = Soldier(14, 10, 2, 4);
    Ticks(60);
    EXPECT_LT(a->life, 1000);
    EXPECT_LT(b->life, 1000);
    EXPECT_EQ(b->last_attacker, a->number);
    EXPECT_EQ(a->last_attacker, b->number);
}

TEST_F(Weapons, ATankShellsATowerThatCannotAnswerWithoutPower) {
    tvehicle* v = Tank(10, 10, 1, 1, 3); // heavy gun: shells land after the flight time
    tbuilding* w = AsBuilding(Bare(kKindBuilding, 1, 16, 10, 0, 2));
    w->btype = 22;
    w->turret_weapon = 3;
    w->life = 1000;
    w->defence = 10;
    w->placed = 1;
    PlaceUnitOnMap(w, true);
    RecalcObjectParams(w);
    ASSERT_GT(v->range, 0);
    // An unmanned tower without a base is no automatic target: it is ordered.
    torder* t = AppendOrder(v, 0);
    t->code = 'A';
    t->p3 = w->number;
    Ticks(80);
    EXPECT_LT(w->life, 1000);
    EXPECT_EQ(w->last_attacker, v->number);
    EXPECT_EQ(v->life, 1000);
}

TEST_F(Weapons, AMortarLobsItsShellsOverTheMinimumRange) {
    tclovek* m = Soldier(10, 10, 2, 1, 6); // mortarman: range 3..11, shells land after 2 x distance
    tclovek* close = Soldier(12, 10, 1, 4);
    close->attack_kind = 0;
    EXPECT_FALSE(CanAttackTarget(m, close));
    tclovek* far = Soldier(17, 10, 1, 4);
    far->attack_kind = 0;
    EXPECT_TRUE(CanAttackTarget(m, far));
    bool pending = false;
    for (int32_t i = 0; i < 80 && far->life == 1000; ++i) {
        Ticks(1);
        pending = pending || PendingImpacts != nullptr;
    }
    EXPECT_TRUE(pending);
    EXPECT_LT(far->life, 1000);
}

// The attack test of a tiger steps it back to bring a target on its right
// in front; the target choice asks it only of objects that pass the cheap
// tests, so a harmless bystander or an invisible enemy moves it nowhere.
TEST_F(Weapons, ATigerStepsBackOnlyForATargetItMayChoose) {
    struct Case {
        const char* name;
        int32_t side;
        bool invisible, steps;
    } cases[] = {
        {"an enemy", 2, false, true},
        {"a harmless bystander of side 0", 0, false, false},
        {"an invisible enemy", 2, true, false},
    };
    SideAttitude[0][2] = SideAttitude[2][0] = 2;
    for (const Case& c : cases) {
        tclovek* tiger = Soldier(10, 10, 0, 1, 14);
        tiger->attack_kind = 11; // a bite within reach
        const int32_t right = (tiger->dir + 2) % 6;
        tclovek* other = Soldier(10 + HexDirX[right], 10 + HexDirY[right], c.side, 4);
        if (c.invisible) other->activity = 43, other->act_p1 = 1;
        ASSERT_EQ(tiger->activity, 0);
        FindBestTarget(tiger);
        EXPECT_EQ(tiger->activity != 0, c.steps) << c.name;
        destroy_unit(other, false);
        destroy_unit(tiger, false);
    }
}

} // namespace
} // namespace korv

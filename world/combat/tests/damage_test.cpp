// Damage arithmetic, battle flags, crate stacks and the spread of shells.
#include "world/combat/tests/combat_fixture.h"
#include "world/rules/def_tech.h"

namespace korv {
namespace {

using DamageTest = CombatWorld;

// A triple's first value costs a human ten times itself divided by its defence, rounded. Every row
// starts from 1000 life, so the life missing afterwards is the loss. Crawling raises the defence
// by half: 10 counts as 15, so a hit of 3 costs 30 / 15 = 2.
TEST_F(DamageTest, DefenceScalesAndEveryHitDoesAtLeastOne) {
    struct Case {
        int32_t damage, defence;
        uint8_t crawl;
        int32_t loss;
    } cases[] = {
        {2, 30, 0, 1},  // R(20 / 30) = 1
        {10, 20, 0, 5}, // R(100 / 20)
        {3, 10, 1, 2},  // crawling: R(30 / 15)
        {5, 0, 0, 1},   // no defence: 0, then the minimum of 1
        {1, 40, 0, 1},  // R(10 / 40) = 0, then the minimum
    };
    for (const Case& c : cases) {
        tclovek* h = Human(10, 10, c.defence);
        h->crawl = c.crawl;
        ApplyDamage(Triple(c.damage, 0, 0), h, -1, 1.0, nullptr, 1.0);
        EXPECT_EQ(1000 - h->life, c.loss) << c.damage << " against " << c.defence;
        // Each row places its human on the same hex, so the last one is taken away first.
        destroy_unit(h, false);
    }
}

TEST_F(DamageTest, BattleFlagSoftensByDistance) {
    AddBattleFlag(1, 10, 10);
    BattleFlags[1].settings[0] = 50; // humans
    BattleFlags[1].settings[3] = 4;  // radius
    struct Case {
        // Without a flag the hit costs 10 x 10 / 1 = 100. Up to the radius of 4 the setting of 50
        // halves it, at distance 6 only half of that softening is left (75), and at 9 none.
        int32_t column, loss;
    } cases[] = {{14, 50}, {16, 75}, {19, 100}, {10, 50}};
    for (const Case& c : cases) {
        tclovek* h = Human(c.column, 10);
        ApplyDamage(Triple(10, 0, 0), h, -1, 1.0, nullptr, 1.0);
        EXPECT_EQ(1000 - h->life, c.loss) << "distance " << c.column - 10;
        destroy_unit(h, false);
    }
    // A flag of another side does nothing.
    tclovek* other = Human(14, 10, 1, 1000, 2);
    ApplyDamage(Triple(10, 0, 0), other, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(other->life, 900);
}

TEST_F(DamageTest, GodModeKeepsLife) {
    GodMode = true;
    tclovek* h = Human(10, 10);
    ApplyDamage(Triple(50, 0, 0), h, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(h->life, 1000);
    // The hit still registers: only the life is spared, while the cooldown starts as usual.
    EXPECT_EQ(h->hit_cooldown, 250);
}

TEST_F(DamageTest, OilCrateStackBecomesOneBlastOfThriceItsTriple) {
    pjednotka crate = Placed(kKindCrate, 1, 12, 12);
    crate->crate_type = 2;
    crate->anim2 = 3;
    crate->max_life = 100;
    crate->life = 100;
    crate->defence = 1;
    // Each of the three stacked crates brings 100, so the single blast must carry 3 x 100 in all
    // three values.
    for (int32_t& v : crate->damage) v = 100;
    GameTick = 7;
    ApplyDamage(Triple(0, 0, 500), crate, -1, 1.0, nullptr, 1.0);
    ASSERT_NE(PendingImpacts, nullptr);
    EXPECT_EQ(PendingImpacts->type, 27);
    // Four ticks after the hit at tick 7.
    EXPECT_EQ(PendingImpacts->due, 11);
    EXPECT_EQ(PendingImpacts->param, 0);
    for (int32_t v : PendingImpacts->damage.v) EXPECT_EQ(v, 300);
    EXPECT_EQ(crate->dying, -1);
    // A cans stack loses items instead, and goes with its last one.
    pjednotka cans = Placed(kKindCrate, 1, 20, 12);
    cans->crate_type = 1;
    cans->anim2 = 2;
    cans->max_life = 100;
    cans->life = 100;
    cans->defence = 1;
    // The number is kept because the crate itself can't be read once its last item is gone; the
    // lookup by number then shows that it left.
    const int32_t n = cans->number;
    // The hit is worth 15 x 10 / 1 = 150: the first item takes 100, and the remaining 50 come off
    // the second, which is left with 50 of its 100 life.
    ApplyDamage(Triple(0, 0, 15), cans, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(cans->anim2, 1);
    EXPECT_EQ(cans->life, 50);
    ApplyDamage(Triple(0, 0, 100), cans, -1, 1.0, nullptr, 1.0);
    EXPECT_EQ(GetObjectByNumber(n), nullptr);
}

TEST_F(DamageTest, CloseLinkShotLandsOnTheHexFourTimesInTen) {
    int32_t on_hex = 0, total = 2000;
    for (int32_t i = 0; i < total; ++i) {
        // The impacts are never landed or cleared here, so they pile up; the checks read the head
        // of the list, where the newest one stands.
        ScheduleImpact(5, 10, nullptr, 7 + 2, 10, 10, Triple(1, 1, 1)); // direction 2, from 2 hexes
        if (PendingImpacts->x == 10 && PendingImpacts->y == 10) ++on_hex;
        // The 7 added to the direction marks the close shot and is taken off again: 9 is stored as
        // 2.
        EXPECT_EQ(PendingImpacts->param, 2);
    }
    // 800 hits are expected, with 100 allowed either way, since the landing hex is drawn at
    // random.
    EXPECT_NEAR(on_hex, total * 4 / 10, total / 20);
}

TEST_F(DamageTest, WeaponHitDelaysByAttackKind) {
    tclovek* shooter = Human(10, 10);
    struct Case {
        int32_t kind, delay;
    } cases[] = {{2, 4}, {4, 8}, {6, 12}, {8, 4}, {10, 26}, {17, 10}, {19, 1}, {28, 10}};
    for (const Case& c : cases) {
        // An impact left from the row before would satisfy the null check below even if this kind
        // scheduled nothing.
        ClearPendingImpacts();
        ApplyWeaponHit(shooter, nullptr, 14, 10, c.kind, false);
        ASSERT_NE(PendingImpacts, nullptr) << c.kind;
        EXPECT_EQ(PendingImpacts->due, GameTick + c.delay) << c.kind;
        EXPECT_EQ(PendingImpacts->type, c.kind);
    }
    ClearPendingImpacts();
    // Fired as weapon hits, these kinds schedule nothing, though some exist as impact types, such
    // as the 27 of the oil crate's blast.
    for (int32_t kind : {13, 14, 18, 20, 21, 22, 24, 25, 27, 29}) ApplyWeaponHit(shooter, nullptr, 14, 10, kind, false);
    EXPECT_EQ(PendingImpacts, nullptr);
}

TEST_F(DamageTest, ShellWithUpgrade19LandsOnTheTargetHex) {
    tclovek* shooter = Human(10, 10);
    // The rules table is shared, so the entry is copied here and put back at the end. The checks
    // in between are EXPECTs, which go on after a failure and so let the restoring line run.
    const tupgrade saved = upgrade_table[19];
    for (int32_t& v : upgrade_table[19].levels) v = 1;
    // Repeated because a scattering shell could land on the target hex once by chance.
    for (int32_t i = 0; i < 20; ++i) {
        ApplyWeaponHit(shooter, nullptr, 14, 10, 6, false);
        EXPECT_EQ(PendingImpacts->x, 14);
        EXPECT_EQ(PendingImpacts->y, 10);
        EXPECT_EQ(PendingImpacts->param, 6);
    }
    upgrade_table[19] = saved;
}

TEST_F(DamageTest, FirstShotRemembersTheSidesFighting) {
    tclovek* shooter = Human(10, 10, 1, 1000, 1);
    tclovek* target = Human(13, 10, 1, 1000, 2);
    for (int32_t& v : shooter->damage) v = 10;
    shooter->attack_kind = 1;
    GameTick = 500;
    ApplyWeaponHit(shooter, target, target->x, target->y, 0, true);
    EXPECT_EQ(SideLastAttack[1][2], 500);
    EXPECT_EQ(SideEscalation[1][2], 2);
    EXPECT_EQ(target->last_attacker, shooter->number);
    // Kind 0 strikes at once, without a pending impact: 10 x 10 / 1 = 100 is gone before any tick
    // passes.
    EXPECT_EQ(target->life, 900);
}

TEST_F(DamageTest, StunningBlowKnocksOutWithoutDamage) {
    tclovek* boxer = Human(10, 10);
    boxer->attack_kind = 3;
    boxer->active_attack = 2;
    // The low life matters: by the sum below, the usual 1000 would need a blow of 750 instead of
    // 50.
    tclovek* h = Human(11, 10, 1, 300);
    const tupgrade saved = upgrade_table[47];
    for (int32_t& v : upgrade_table[47].levels) v = 4;
    ApplyDamage(Triple(10, 0, 0), h, boxer->side, 1.0, boxer, 1.0); // 100 >= 300 - 250: knocked out
    EXPECT_EQ(h->life, 300);
    EXPECT_EQ(h->stun_time, 140);
    upgrade_table[47] = saved;
}

// The attacker learns from hitting what its side sees, and a side sees
// through its vision slot: side 1 sharing slot 3 sees what slot 3 sees.
TEST_F(DamageTest, ExperienceNeedsTheTargetSeenByTheAttackersVisionSlot) {
    LocalSide = 1;
    VisionSlot[1] = 3;
    SideAttitude[1][2] = SideAttitude[2][1] = 2;
    struct Case {
        int32_t seen_slot;
        bool learns;
    } cases[] = {{3, true}, {1, false}};
    for (const Case& c : cases) {
        tclovek* a = Human(10, 10);
        tclovek* t = Human(12, 10, 1, 1000, 2);
        // Clears whatever sight placing the units may have given, so that only the slot set next
        // sees the target.
        for (uint16_t& n : t->seen_by) n = 0;
        t->seen_by[c.seen_slot] = 1;
        ApplyDamage(Triple(10, 0, 0), t, a->side, 1.0, a, 1.0);
        // Summed over all skills, so the test doesn't depend on which one learns.
        int32_t gained = 0;
        for (int32_t x : a->experience) gained += x;
        EXPECT_EQ(gained > 0, c.learns) << "seen by slot " << c.seen_slot;
        destroy_unit(a, false);
        destroy_unit(t, false);
    }
    VisionSlot[1] = 1;
    LocalSide = 0;
}

TEST_F(DamageTest, AutoEnemyTurnsNeutralSidesHostile) {
    AutoEnemy = true;
    SideAttitude[1][2] = SideAttitude[2][1] = 0;
    tclovek* target = Human(13, 10, 1, 1000, 2);
    // No attacking object is given: the side number alone is enough to turn the attitude, and it
    // turns both ways.
    ApplyDamage(Triple(1, 0, 0), target, 1, 1.0, nullptr, 1.0);
    EXPECT_EQ(SideAttitude[1][2], 2);
    EXPECT_EQ(SideAttitude[2][1], 2);
}

} // namespace
} // namespace korv

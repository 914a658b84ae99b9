/*
 * Checks how the speed, defence, sight, damage and range of units and buildings follow from
 * definition tables, skills and upgrades, against numbers calculated by hand. The fixture
 * overwrites a few global table entries and the upgrades with round figures, and puts the table
 * entries back afterwards. Its builders make one soldier, vehicle or building; a test adjusts the
 * fields, calls RecalcObjectParams and reads the results from the same object. They are stored
 * there and keep their old values until the next recalculation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "world/economy/params.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_vehicles.h"
#include "world/rules/params_math.h"
#include "world/tests/bases_fixture.h"

namespace korv {
namespace {

TEST(ParamsMath, RoundingHelpers) {
    struct tcase {
        int32_t x;
        long double f;
        int32_t r;
    };
    // Exact halves go to the even neighbour.
    const tcase round_cases[] = {{5, 0.5L, 2}, {7, 0.5L, 4}, {3, 0.5L, 2}, {-5, 0.5L, -2}, {-7, 0.5L, -4},
                                 {1, 2.5L, 2}, {1, 3.5L, 4}, {10, 1.25L, 12}, {2000000000, 2.0L, 2147483647}};
    for (const tcase& t : round_cases) EXPECT_EQ(RoundProduct(t.x, t.f), t.r) << t.x << " x " << double(t.f);
    struct tup {
        int32_t x, u, r;
    };
    // An upgrade is a percentage and the product is cut toward zero, not rounded: 9 x 150 / 100 =
    // 13.5 gives 13, where the halves-to-even rule of RoundProduct would give 14, and -3.5 gives
    // -3. A product beyond the 32-bit range ends at 2147483647.
    const tup up_cases[] = {{-7, 50, -3}, {9, 150, 13}, {3, 150, 4}, {30, 150, 45}, {2000000000, 300, 2147483647}};
    for (const tup& t : up_cases) EXPECT_EQ(UpgradeProduct(t.x, t.u), t.r) << t.x << " x " << t.u;
    // Curve 0 is all zero; curve and exponent are clamped.
    EXPECT_EQ(ApplyPowerCurve(5, 0, 3), 0);
    EXPECT_EQ(ApplyPowerCurve(7, 9, 70), 2023);   // 7 x 1.12^50
    EXPECT_EQ(ApplyPowerCurve(100, 1, -20), 82);  // 100 x 1.02^-10
    EXPECT_EQ(ApplyPowerCurve(37, 4, 0), 37);
}

class ParamsTest : public BasesWorld {
protected:
    void SetUp() override {
        BasesWorld::SetUp();
        saved_chassis_ = tdefvehicles.chassis[1];
        saved_weapon_ = tdefvehicles.weapons[1];
        saved_attack21_ = tdefbuildings.buildings[21].has_attack;
        saved_attack22_ = tdefbuildings.buildings[22].has_attack;
        tdefchassis& c = tdefvehicles.chassis[1];
        c.speed = 20, c.defend = 30, c.movement_type = 1, c.vehicle_type = 1, c.unit_size = 3;
        tdefweapon& w = tdefvehicles.weapons[1];
        w.has_attack = true;
        w.attack.min_range = 1, w.attack.range = 8;
        w.attack.damage[0] = 40, w.attack.damage[1] = 25, w.attack.damage[2] = 11;
        w.attack.anim[1] = 2;
        w.sight = 7;
        // With has_attack off, the turret rows get their attack from turret_weapon, so their
        // expected damage and range start from weapon 1 above.
        tdefbuildings.buildings[21].has_attack = false;
        tdefbuildings.buildings[22].has_attack = false;
        // The value 100 leaves a percentage upgrade without effect. The list below must come after
        // this loop, which would otherwise overwrite it: upgrades that are added get small numbers
        // or 0, while 10 and 5 stay percentages, so a chassis speed of 20 becomes 20 x 150 / 100 =
        // 30 with engine 1.
        for (int32_t u = 1; u <= 50; ++u) SetUpgrade(u, 100);
        const int32_t additive[][2] = {{7, 2},  {9, 1},  {13, 0}, {18, 0}, {20, 0}, {26, 1}, {27, 5},
                                       {30, 6}, {31, 5}, {32, 1}, {33, 0}, {43, 0}, {49, 0}, {10, 150}, {5, 150}};
        for (const auto& a : additive) SetUpgrade(a[0], a[1]);
    }
    void TearDown() override {
        tdefvehicles.chassis[1] = saved_chassis_;
        tdefvehicles.weapons[1] = saved_weapon_;
        tdefbuildings.buildings[21].has_attack = saved_attack21_;
        tdefbuildings.buildings[22].has_attack = saved_attack22_;
        BasesWorld::TearDown();
    }

    // attr[0] is the base of the defence and attr[1] that of the speed. s1 raises the trooper's
    // own damage and defence and the damage of a turret he mans; s3 takes effect when he drives a
    // vehicle.
    static tclovek* Trooper(int32_t s1, int32_t s3 = 0) {
        tclovek* h = Person(1, s1, 0, s3, 0);
        h->attr[0] = 10;
        h->attr[1] = 12;
        return h;
    }
    // Control 3 is the computer, which works with nobody inside, and 1 is manual, which needs a
    // driver before the vehicle can do damage or see.
    static tvehicle* Vehicle(int32_t control, int32_t engine = 1) {
        tvehicle* v = AsVehicle(Bare(kKindVehicle, 3, 20, 20));
        v->chassis = 1, v->vtype = 1, v->movement = 1, v->engine = static_cast<uint8_t>(engine);
        v->control = static_cast<uint8_t>(control), v->weapon = 1;
        return v;
    }
    static tbuilding* Kind(int32_t kind, int32_t level = 0) {
        tbuilding* b = AsBuilding(Bare(kKindBuilding, 1, 30, 10));
        b->btype = static_cast<uint8_t>(kind);
        b->level = static_cast<uint8_t>(level);
        b->placed = 1;
        return b;
    }

    tdefchassis saved_chassis_;
    tdefweapon saved_weapon_;
    bool saved_attack21_ = false, saved_attack22_ = false;
};

// The field order is the order of the numbers in the table rows, which are filled by position; a
// field moved here shifts the meaning of each row.
struct tblock {
    int32_t speed, defence, sight, stealth, d1, d2, d3, kind, min_range, range;
};

TEST_F(ParamsTest, DerivedParametersTable) {
    // std::function lets each lambda return its own pointer type, which converts to tjednotka*; a
    // plain function pointer would refuse them. The object is built only when the loop reaches its
    // row.
    struct trow {
        const char* what;
        std::function<tjednotka*()> make;
        tblock want;
    };
    // Hand-computed with F2(j) = 1.02^j, F4 = 1.04^j, F6 = 1.06^j, F8 = 1.08^j
    // and upgrades 10 = 150, 7 = 2, 9 = 1, 26 = 1, 27 = 5, 30 = 6, others 100
    // or 0 as set up above.
    const trow rows[] = {
        // speed 12; defence R(10 x 1.04^6 = 12.65) = 13; damage R(12 x 1.08^6
        // = 19.04) = 19, R(4 x ..) = 6 then 6 x 150 / 100 = 9, R(2 x ..) = 3
        // then 3 x 150 / 100 = 4.5 truncated to 4; range 6 + 1.
        {"trooper", [] { return Trooper(3); }, {12, 13, 6, 0, 19, 9, 4, 1, 0, 7}},
        {"crawling trooper", [] { tclovek* h = Trooper(3); h->crawl = 1; return h; },
         {12, 13, 4, 255, 19, 9, 4, 1, 0, 7}},
        {"speed at least 1", [] { tclovek* h = Trooper(0); h->attr[1] = -3; return h; },
         {1, 10, 6, 0, 12, 6, 3, 1, 0, 7}},
        {"trooper in a bunker", [] { tclovek* h = Trooper(0); h->inside = Kind(20); return h; },
         {12, 10, 6, 0, 12, 6, 3, 1, 0, 11}},
        {"fallen trooper", [] { tclovek* h = Trooper(0); h->life = 200; return h; },
         {12, 10, -1, 0, 12, 6, 3, 1, 0, 7}},
        // Computer control: x = 20 x 150 / 100 = 30 (engine 1: upgrade 5),
        // R(30 x 1.02^5 = 33.12) = 33; defence R(30 x 1.06^5 = 40.15) = 40;
        // damage R(40, 25, 11 x 1.338) = 54, 33, 15; sight 9 + 1.
        {"computer-driven", [] { return Vehicle(3); }, {33, 40, 10, 0, 54, 33, 15, 2, 1, 8}},
        // Manual without a driver: no damage, no sight, half the defence.
        {"manual, no driver", [] { return Vehicle(1); }, {30, 15, -1, 0, 0, 0, 0, 2, 1, 8}},
        // Driver skill 3 = 4: R(30 x 1.02^4 = 32.47) = 32, R(30 x 1.06^4 =
        // 37.87) = 38, R(40 x 1.2625 = 50.499) = 50, R(31.56) = 32, R(13.89) = 14.
        {"manual with driver", [] { tvehicle* v = Vehicle(1); v->driver = Trooper(0, 4); return v; },
         {32, 38, 9, 0, 50, 32, 14, 2, 1, 8}},
        {"out of fuel", [] { tvehicle* v = Vehicle(3); v->out_of_fuel = 1; return v; },
         {5, 40, 10, 0, 0, 0, 0, 0, 0, 0}},
        // Depot DEFENSE 5 at level 0 + upgrade 7: R(5 x 1.08^2 = 5.832) = 6.
        {"depot", [] { return Kind(1); }, {0, 6, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Level 9 + 2 uses F8(11): R(5 x 2.3316) = 12.
        {"depot level 9", [] { return Kind(1, 9); }, {0, 12, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Automatic turret, weapon 1: R(15 x 1.1664 = 17.496) = 17; damage
        // with F6(upgrade 27); range 8 + 3 in a free game; sight 5.
        {"automatic turret", [] { tbuilding* b = Kind(22); b->turret_weapon = 1; return b; },
         {0, 17, 5, 0, 54, 33, 15, 2, 1, 11}},
        // An empty turret keeps its ranges but does no damage.
        {"empty turret", [] { tbuilding* b = Kind(21); b->turret_weapon = 1; return b; },
         {0, 17, 0, 0, 0, 0, 0, 2, 1, 11}},
        // Manned by a trooper with skill 1 = 3 (value 6): R(x 1.06^6).
        {"manned turret", [] {
             // The gunner's skill gives exponent 6 where the automatic turret has 5 from upgrade
             // 27: 40 x 1.4185 = 56.74 gives 57 here, against 40 x 1.3382 = 53.53 and 54 there.
             tbuilding* b = Kind(21);
             b->turret_weapon = 1;
             Occupy(b, Trooper(3));
             return b;
         },
         {0, 17, 5, 0, 57, 35, 16, 2, 1, 11}},
    };
    for (const trow& r : rows) {
        tjednotka* o = r.make();
        RecalcObjectParams(o);
        const tblock got{o->speed,     o->defence,     o->sight,        o->stealth,   o->damage[0],
                         o->damage[1], o->damage[2],   o->attack_kind,  o->min_range, o->range};
        const tblock& w = r.want;
        EXPECT_EQ(got.speed, w.speed) << r.what;
        EXPECT_EQ(got.defence, w.defence) << r.what;
        EXPECT_EQ(got.sight, w.sight) << r.what;
        EXPECT_EQ(got.stealth, w.stealth) << r.what;
        EXPECT_EQ(got.d1, w.d1) << r.what;
        EXPECT_EQ(got.d2, w.d2) << r.what;
        EXPECT_EQ(got.d3, w.d3) << r.what;
        EXPECT_EQ(got.kind, w.kind) << r.what;
        EXPECT_EQ(got.min_range, w.min_range) << r.what;
        EXPECT_EQ(got.range, w.range) << r.what;
        if (tbuilding* b = AsBuilding(o)) {
            EXPECT_LE(b->level, 9) << r.what; // the raise is undone
        }
    }
}

// A campaign adds 1 to the turret's range of 8, where the free game in the table above adds 3. For
// the defence, dividing -7 by 2 gives -3, while a right shift would give -4.
TEST_F(ParamsTest, CampaignTurretRangeAndNegativeDefence) {
    class TCampaign : public TBaseWorldLinks {
        bool MissionNamesCampaign() override { return true; }
    } campaign;
    SetWorldLinks(&campaign);
    tbuilding* t = Kind(21);
    t->turret_weapon = 1;
    RecalcObjectParams(t);
    EXPECT_EQ(t->range, 8 + 1);
    tdefvehicles.chassis[1].defend = -7;
    tvehicle* v = Vehicle(1);
    RecalcObjectParams(v);
    EXPECT_EQ(v->defence, -3); // halved toward zero
    // The campaign object lives on this function's stack, so the link must be dropped before the
    // test returns. The checks above are EXPECT, which carry on after a failure and still reach
    // this line; a failing ASSERT would skip it.
    SetWorldLinks(nullptr);
}

TEST_F(ParamsTest, WorkIntervalsRoundHalvesToEven) {
    struct tcase {
        int32_t kind, upgrade, value, interval;
    };
    const tcase cases[] = {
        {18, 1, 32, 312},    // 10000 / 32 = 312.5
        {18, 1, 800, 12},    // 12.5
        {18, 1, 48, 208},    // 208.33
        {18, 1, 100, 100},
        {19, 22, 3200, 12},  // 40000 / 3200 = 12.5
        {19, 22, 1600, 25},
        {19, 22, 96, 417},   // 416.67
        {19, 22, 0, 77},     // no divisor: the interval stays
    };
    for (const tcase& t : cases) {
        SetUpgrade(t.upgrade, t.value);
        tbuilding* b = Kind(t.kind);
        // A number that no row but the last expects, so the row with a zero divisor shows that the
        // old interval is kept.
        b->act_duration = 77;
        RecalcObjectParams(b);
        EXPECT_EQ(b->act_duration, t.interval) << t.kind << " " << t.value;
    }
    // A power plant: 100 x base / current.
    tbuilding* p = Kind(15);
    RecalcObjectParams(p);
    EXPECT_EQ(GetBuildingWorkInterval(p), 100);
}

TEST_F(ParamsTest, RecalcOnlyWhenAsked) {
    tclovek* h = Trooper(3);
    RecalcObjectParams(h);
    const int32_t d = h->damage[0];
    h->skill[0] = 8;
    EXPECT_EQ(h->damage[0], d); // a cache: nothing changes by itself
    RecalcLock = true;
    RecalcObjectParams(h);
    EXPECT_EQ(h->damage[0], d);
    // The lock is global: left on, it would turn the recalculations below, and those of later
    // tests, into no-ops.
    RecalcLock = false;
    RecalcAllParams(true, false, false, 2); // another side
    EXPECT_EQ(h->damage[0], d);
    // Side -1 does not filter by side, so skill 8 at last replaces 3 in the stored damage of 19.
    RecalcAllParams(true, false, false, -1);
    EXPECT_GT(h->damage[0], d);
    EXPECT_TRUE(SetHumanAttack(h, 0) == false);
    EXPECT_FALSE(SetHumanAttack(h, 1)); // already active
}

} // namespace
} // namespace korv

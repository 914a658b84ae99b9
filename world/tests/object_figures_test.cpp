// The combat figures of objects and their previews on scratch records.
#include <gtest/gtest.h>

#include "world/units/creation.h"
#include "world/info/info_values.h"
#include "world/info/object_figures.h"
#include "world/rules/def_vehicles.h"
#include "world/economy/params.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

class ObjectFigures : public ObjMapWorld {
protected:
    static tclovek* Soldier(int32_t x, int32_t y) {
        thumancreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = 1;
        p.nation = 1;
        p.life = 1000;
        p.class_ = 1;
        p.sex = 1;
        p.attr[0] = 12;
        p.attr[1] = 12;
        return CreateHuman(p);
    }
};

struct TTripled : TAttackValueHook {
    int32_t HumanAttackValue(const tclovek* h, int32_t n) override { return 3 * h->damage[n - 1]; }
};

TEST_F(ObjectFigures, TheSevenFiguresOfAnObject) {
    tclovek* h = Soldier(10, 10);
    ASSERT_NE(h, nullptr);
    h->range = 6;
    h->damage[0] = 4;
    h->damage[1] = 5;
    h->damage[2] = 6;
    tobjectfigures f = GetObjectParameters(h);
    EXPECT_EQ(f.speed, h->speed);
    EXPECT_EQ(f.defence, h->defence);
    EXPECT_EQ(f.sight, h->sight);
    EXPECT_EQ(f.range, 6);
    // The attacks are the info texts' values, not the stored damage triple.
    for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(f.attack[n - 1], GetHumanAttackValue(h, n)) << n;
    EXPECT_GT(f.attack[0], 0);
    EXPECT_NE(f.attack[0], 4);
    TTripled tripled;
    SetAttackValueHook(&tripled);
    EXPECT_EQ(GetObjectParameters(h).attack[0], 12);
    SetAttackValueHook(nullptr);
    h->range = 0; // unarmed: no attacks
    f = GetObjectParameters(h);
    EXPECT_EQ(f.attack[0] + f.attack[1] + f.attack[2], 0);
    EXPECT_EQ(GetObjectParameters(nullptr), tobjectfigures{});
    tcratecreate c;
    c.x = 12;
    c.y = 12;
    c.amount = 10;
    c.crate_type = 1;
    EXPECT_EQ(GetObjectParameters(CreateCrate(c)), tobjectfigures{});
}

TEST_F(ObjectFigures, VehiclesAndTurretsAttackWithTheirWeaponValues) {
    tcreateparams p;
    p.x = 20;
    p.y = 20;
    p.side = 1;
    p.life = 1000;
    tvehicle* v = AsVehicle(AllocObject(p, kKindVehicle, 0));
    v->control = 1;
    v->range = 8;
    // The first weapon of the rules with a first attack value.
    for (v->weapon = 1; v->weapon < MaxWeapons && GetVehicleWeaponParam(v, 1) <= 0; ++v->weapon) {}
    p.x = 30;
    tbuilding* b = AsBuilding(AllocObject(p, kKindBuilding, 0));
    b->turret_weapon = v->weapon;
    b->range = 8;
    const tobjectfigures fv = GetObjectParameters(v), fb = GetObjectParameters(b);
    for (int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(fv.attack[n - 1], GetVehicleWeaponValue(v, n)) << n;
        EXPECT_EQ(fb.attack[n - 1], GetBuildingWeaponValue(b, n)) << n;
    }
    EXPECT_GT(fv.attack[0] + fv.attack[1] + fv.attack[2], 0);
}

TEST_F(ObjectFigures, APreviewLeavesTheRealObjectsAsTheyAre) {
    tclovek* h = Soldier(10, 10);
    ASSERT_NE(h, nullptr);
    RecalcObjectParamsDeep(h);
    const tobjectfigures own = GetObjectParameters(h);
    const tclovek before = *h;
    EXPECT_EQ(PreviewObjectParameters(nullptr, h, 0), own);
    EXPECT_EQ(h->inside, before.inside);
    EXPECT_EQ(h->speed, before.speed);
    EXPECT_EQ(PreviewObjectParameters(nullptr, nullptr, 0), tobjectfigures{});
    // A vehicle without a weapon range previewed with the human: no attacks,
    // whatever was previewed before it.
    tcreateparams p;
    p.x = 14;
    p.y = 14;
    p.side = 1;
    p.life = 1000;
    tjednotka* v = AllocObject(p, kKindVehicle, 0);
    AsVehicle(v)->control = 1;
    PreviewObjectParameters(nullptr, h, 5);
    const tobjectfigures f = PreviewObjectParameters(v, h, 0);
    EXPECT_EQ(f.range, 0);
    EXPECT_EQ(f.attack[0] + f.attack[1] + f.attack[2], 0);
    EXPECT_EQ(AsVehicle(v)->driver, nullptr);
}

// A preview with another class starts the human on that class's first
// attack, as a class change does: a mortarman on his second attack previewed
// as a trooper has the trooper's rifle, and the scientist's nothing.
TEST_F(ObjectFigures, APreviewedClassChangeTakesTheFirstAttackOfTheClass) {
    tclovek* h = Soldier(10, 10);
    ASSERT_NE(h, nullptr);
    h->class_ = 6;
    h->active_attack = 2;
    RecalcObjectParamsDeep(h);
    const struct {
        int32_t cls;
        bool armed;
    } cases[] = {{1, true}, {5, true}, {4, false}, {0, true}};
    for (const auto& c : cases) {
        int32_t kind = -1;
        LookAtPreview(nullptr, h, c.cls, [&](const tjednotka* p, const tclovek* inside) {
            EXPECT_EQ(inside, nullptr);
            kind = p->attack_kind;
        });
        EXPECT_EQ(kind != 0, c.armed) << c.cls;
        EXPECT_EQ(PreviewObjectParameters(nullptr, h, c.cls).range > 0, c.armed) << c.cls;
    }
    EXPECT_EQ(h->active_attack, 2);
}

} // namespace
} // namespace korv

// Upgrades and changes of building kind, new weapons, and the remembered
// building records that stay outside the table.
#include <gtest/gtest.h>

#include "platform/error.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/buildingchange.h"
#include "world/units/creation.h"

namespace korv {
namespace {

class BuildingChange : public ObjMapWorld {
protected:
    // Kind 1 at (20, 15), the hex that the later checks look up.
    static tbuilding* Depot(int32_t level) {
        tbuildingcreate p;
        p.kind = 1, p.placed = 1, p.x = 20, p.y = 15, p.side = 1, p.nation = 1, p.life = 1000;
        p.level = level;
        return CreateBuilding(p);
    }
};

TEST_F(BuildingChange, AnUpgradeTakesTheNextKindOfTheNationAndStaysOnTheMap) {
    tbuilding* b = Depot(3);
    ASSERT_NE(b, nullptr);
    // Taken before the upgrade, so the comparison shows that the cells end up byte for byte the
    // same.
    const std::string cells = CellBytes();
    UpgradeBuildingKind(b, 0);
    EXPECT_EQ(b->btype, 2);
    EXPECT_EQ(b->activity, 18);
    EXPECT_EQ(b->defence, 7); // 6 x 1.2 at level 3
    EXPECT_EQ(CellBytes(), cells); // same footprint, same place
    // A count of 1 means that the building is entered exactly once, neither dropped nor placed
    // twice by the change.
    EXPECT_EQ(b->map_count, 1);
}

TEST_F(BuildingChange, AChangeOfKindDropsTheTurretAndKeepsThePlace) {
    tbuilding* b = Depot(1);
    // Gives the building a turret weapon first, so that the zero after the change of kind proves
    // something.
    SetBuildingWeapon(b, 7, false);
    EXPECT_EQ(b->turret_weapon, 7);
    EXPECT_EQ(b->map_count, 1);
    ChangeBuildingKind(b, 2);
    EXPECT_EQ(b->btype, 2);
    EXPECT_EQ(b->turret_weapon, 0);
    EXPECT_EQ(b->act_p3, 0);
    EXPECT_EQ(Hex(20, 15).unit, b);
}

TEST_F(BuildingChange, ARememberedBuildingNeverEntersTheTable) {
    tbuildingcreate p;
    p.kind = 3, p.x = 20, p.y = 15, p.dir = 2, p.side = 2, p.nation = 1, p.life = 600;
    // The record is allocated here and filled by the next call; neither gives it a number or puts
    // it on the map.
    tbuilding* b = NewBuildingRecord(p);
    NewBuildingFromDef(b, p);
    EXPECT_EQ(b->number, 0);
    EXPECT_EQ(b->btype, 3);
    EXPECT_EQ(b->aim_dir, 30);
    EXPECT_EQ(ObjectCount, 0);
    EXPECT_EQ(NegativeObjects, nullptr);
    EXPECT_EQ(Hex(20, 15).unit, nullptr);
    // Kind 0 is refused with an error even for a record that was filled before.
    p.kind = 0;
    EXPECT_THROW(NewBuildingFromDef(b, p), Error);
    // No table or list holds this record, so the test has to free it itself.
    pjednotka o = b;
    FreeObjectRecord(o);
}

} // namespace
} // namespace korv

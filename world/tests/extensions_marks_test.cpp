#include <gtest/gtest.h>

#include "world/economy/bases.h"
#include "world/economy/extensions.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/tests/bases_fixture.h"
#include "world/units/destruction.h"

namespace korv {
namespace {

using ExtensionsTest = BasesWorld;
using MarksTest = BasesWorld;

TEST_F(ExtensionsTest, AttachPoints) {
    struct tcase {
        int32_t facing, point, dx, dy, new_facing;
    };
    // Point 1: 3 steps towards f + 2, facing f + 5; point 5: 4 towards f + 3.
    const tcase cases[] = {{0, 1, 3, 3, 5},  {0, 2, -3, 0, 1}, {0, 3, 4, 0, 4}, {0, 4, -4, -4, 2},
                           {0, 5, 0, 4, 0},  {2, 1, -3, 0, 1}, {3, 5, 0, -4, 3}, {0, 6, 0, 0, 0}};
    for (const tcase& t : cases) {
        int32_t x = 10, y = 10, f = t.facing;
        GetAttachOffset(x, y, f, t.point);
        EXPECT_EQ(x - 10, t.dx) << t.facing << "/" << t.point;
        EXPECT_EQ(y - 10, t.dy) << t.facing << "/" << t.point;
        EXPECT_EQ(f, t.point <= 5 ? t.new_facing : t.facing) << t.facing << "/" << t.point;
    }
}

TEST_F(ExtensionsTest, LinksAndProducibleClasses) {
    Build(kDepot, 6, 6);
    tbuilding* f = Build(kFactory, 16, 12);
    int32_t x = 16, y = 12, dir = 0;
    GetAttachOffset(x, y, dir, 1);
    tbuilding* e = Build(kGunExt, x, y, 1, dir);
    ASSERT_NE(e, nullptr);
    // Creation links before the new building stands on the map; the
    // finished construction links again.
    RelinkExtensions(1);
    EXPECT_EQ(f->ext[0], e);
    EXPECT_EQ(e->ext[0], f);
    // The extension's base is the base of the building two hexes ahead.
    EXPECT_EQ(e->base, f->base);
    EXPECT_TRUE(FactoryHasExtensionClass(f, 16));
    EXPECT_TRUE(FactoryHasExtensionClass(f, 3));
    EXPECT_TRUE(FactoryHasExtensionClass(f, 0));
    EXPECT_FALSE(FactoryHasExtensionClass(f, 17));
    // Still being built: it does not count.
    e->activity = 18;
    EXPECT_FALSE(FactoryHasExtensionClass(f, 16));
    // Busy with something else: not linked again.
    RelinkExtensions(1);
    EXPECT_EQ(f->ext[0], nullptr);
    e->activity = 23;
    RelinkExtensions(0);
    EXPECT_EQ(f->ext[0], e);
    // A class-2 workshop makes only its own class, 0 and 2.
    tbuilding* w = Build(kWorkshop, 30, 6);
    EXPECT_TRUE(FactoryHasExtensionClass(w, 2));
    EXPECT_TRUE(FactoryHasExtensionClass(w, 0));
    EXPECT_FALSE(FactoryHasExtensionClass(w, 16));
    EXPECT_FALSE(FactoryHasExtensionClass(e, 16)); // not a factory
    EXPECT_EQ(GetBuildingNominalPower(f), 20 + 5);
    // A destroyed extension leaves no link behind, even on a factory that is
    // off the map.
    f->placed = 0;
    destroy_unit(e, false);
    EXPECT_EQ(f->ext[0], nullptr);
}

TEST_F(ExtensionsTest, ExtensionsFollowTheVehicleInProduction) {
    tbuilding* d = Build(kDepot, 6, 6);
    tbuilding* f = Build(kFactory, 16, 12);
    int32_t x = 16, y = 12, dir = 0;
    GetAttachOffset(x, y, dir, 1);
    tbuilding* gun = Build(kGunExt, x, y, 1, dir);
    x = 16, y = 12, dir = 0;
    GetAttachOffset(x, y, dir, 3);
    tbuilding* track = Build(kTrackExt, x, y, 1, dir);
    RelinkExtensions(1);
    ASSERT_EQ(f->ext[0], gun);
    ASSERT_EQ(f->ext[2], track);
    Build(kCombustion, 6, 14);
    Occupy(f, Person(3)); // a mechanic: class type 3
    // A design whose parts need the gun extension only.
    const int32_t weapon = 1;
    const int32_t saved_class = tdefvehicles.weapons[weapon].produced_in;
    tdefvehicles.weapons[weapon].produced_in = 16;
    f->construct[0] = 0, f->construct[1] = 0, f->construct[2] = 0, f->construct[3] = weapon;
    f->activity = 23;
    track->activity = 23;
    ASSERT_TRUE(CanBuildingWork(f));
    RecalcBase(d->base);
    EXPECT_EQ(gun->activity, 23);
    EXPECT_EQ(gun->act_progress, 5);
    EXPECT_EQ(gun->act_duration, 10);
    EXPECT_EQ(track->activity, 0);
    EXPECT_EQ(Bases[0].store->demand, 20 + 5);
    // Outside a recalculation only working extensions add to the demand.
    EXPECT_EQ(GetBuildingPowerDemand(f), 25);
    // Without a qualified worker it cannot work and its extensions stop.
    AsHuman(f->occupants[0])->class_ = 1;
    EXPECT_FALSE(CanBuildingWork(f));
    RecalcBase(d->base);
    EXPECT_EQ(gun->activity, 0);
    EXPECT_EQ(Bases[0].store->demand, 0);
    tdefvehicles.weapons[weapon].produced_in = saved_class;
}

TEST_F(ExtensionsTest, ExtensionPlaceAndWorkConditions) {
    tbuilding* f = Build(kFactory, 16, 12);
    int32_t x = 19, y = 15, facing = 0;
    tbuilding* found = nullptr;
    ASSERT_TRUE(FindExtensionPlace(x, y, facing, found, 1, 1));
    EXPECT_EQ(found, f);
    EXPECT_EQ(x, 19);
    EXPECT_EQ(y, 15);
    EXPECT_EQ(facing, 5);
    // 11 hexes from the only factory of the nation: no place.
    x = 27, y = 12;
    EXPECT_FALSE(FindExtensionPlace(x, y, facing, found, 1, 1));
    EXPECT_FALSE(FindExtensionPlace(x = 18, y = 12, facing, found, 2, 1)); // another nation
    // Work conditions by class.
    tbuilding* lab = Build(kLab, 30, 20);
    EXPECT_EQ(HasQualifiedWorker(lab), 0);
    EXPECT_FALSE(CanBuildingWork(lab));
    Occupy(lab, Person(4));
    EXPECT_EQ(HasQualifiedWorker(lab), 1);
    EXPECT_TRUE(CanBuildingWork(lab));
    lab->activity = 26;
    lab->research = 3; // needs a class-type-6 helper as well
    EXPECT_FALSE(CanBuildingWork(lab));
    lab->research = 0;
    EXPECT_TRUE(CanBuildingWork(lab));
    EXPECT_EQ(GetBuildingPowerDemand(lab), 50); // no technology set
    EXPECT_FALSE(CanBuildingWorkNow(lab));      // no base: no power
    EXPECT_TRUE(CanBuildingWork(Build(kTeleport, 30, 6)));
}

TEST_F(ExtensionsTest, FactoriesOfABaseAndRelinking) {
    MultipleBases = true;
    Build(kDepot, 6, 6);
    Build(kDepot, 30, 20);
    tbuilding* f = Build(kFactory, 14, 8);
    int32_t x = 14, y = 8, dir = 0;
    GetAttachOffset(x, y, dir, 2);
    Build(kGunExt, x, y, 1, dir);
    RelinkExtensions(0);
    ASSERT_EQ(f->base, 1);
    EXPECT_TRUE(BaseHasFactoryFor(1, 16, 1));
    EXPECT_FALSE(BaseHasFactoryFor(1, 17, 1));
    EXPECT_FALSE(BaseHasFactoryFor(1, 16, 2));  // another nation
    EXPECT_FALSE(BaseHasFactoryFor(2, 16, 1));  // another base
    EXPECT_FALSE(BaseHasFactoryFor(0, 0, 1));
    const int32_t saved = tdefvehicles.weapons[2].produced_in;
    tdefvehicles.weapons[2].produced_in = 16;
    tbuilding* w = Build(kWorkshop, 10, 12);
    EXPECT_EQ(FindBaseFactory(w, 2), f);
    tdefvehicles.weapons[2].produced_in = 17;
    EXPECT_EQ(FindBaseFactory(w, 2), nullptr);
    tdefvehicles.weapons[2].produced_in = saved;
    // The workshop could move to base 2 only when some building could join
    // its base there: the second depot's neighbour can join base 1.
    EXPECT_FALSE(CanJoinBase(w, w->base));           // its own base already
    EXPECT_FALSE(CanJoinBase(Bases[1].depot, 1));    // depots never join
    tbuilding* far = Build(kWorkshop, 26, 18);
    ASSERT_EQ(far->base, 2);
    EXPECT_TRUE(CanJoinBase(far, 1) == (GetBaseReach(Bases[0].depot, far->x, far->y) < 27));
    EXPECT_TRUE(CanRelinkToBase(w));
    EXPECT_FALSE(CanRelinkToBase(Bases[0].depot));
}

TEST_F(MarksTest, AddRemoveAndRenumber) {
    EXPECT_TRUE(AddMapMark(5, 5, kMarkOil, -1));
    EXPECT_TRUE(AddMapMark(6, 5, kMarkSiberium, 1));
    EXPECT_TRUE(AddMapMark(7, 5, kMarkOil, 2));
    EXPECT_TRUE(AddMapMark(8, 5, kMarkTeleportExit, -1));
    EXPECT_TRUE(AddMapMark(9, 5, kMarkOil, -1));
    EXPECT_FALSE(AddMapMark(9, 5, kMarkOil, -1)); // already marked
    Placed(kKindHuman, 1, 12, 5);
    EXPECT_FALSE(AddMapMark(12, 5, kMarkOil, -1)); // an object stands there
    EXPECT_EQ(MapMarkCount, 5);
    RemoveMapMark(7, 5, kMarkOil);
    EXPECT_EQ(MapMarkCount, 4);
    EXPECT_EQ(Hex(7, 5).mark, 0);
    EXPECT_EQ(Hex(8, 5).mark, 3);
    EXPECT_EQ(Hex(9, 5).mark, 4);
    EXPECT_EQ(MapMarks[2].kind, kMarkTeleportExit);
    EXPECT_EQ(MapMarks[4].kind, 0); // the freed entry is cleared
    RemoveMapMark(9, 5, kMarkSiberium); // wrong kind: nothing
    EXPECT_EQ(MapMarkCount, 4);
    // Which slots know a mark.
    EXPECT_EQ(MapMarkKindAt(6, 5, 1), kMarkSiberium);
    EXPECT_EQ(MapMarkKindAt(6, 5, 2), -1);
    EXPECT_EQ(MapMarkKindAt(6, 5, -1), kMarkSiberium);
}

TEST_F(MarksTest, AllFourHundredMarksKeepTheirNumbers) {
    int32_t added = 0;
    for (int32_t r = 1; r < 29 && added < kMaxMapMarks; ++r)
        for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r] && added < kMaxMapMarks; ++c)
            if (AddMapMark(c, r, kMarkOil, -1)) ++added;
    ASSERT_EQ(added, kMaxMapMarks);
    // Every hex points at its own mark, also above 255.
    for (int32_t k = 1; k <= MapMarkCount; ++k) ASSERT_EQ(Hex(MapMarks[k - 1].x, MapMarks[k - 1].y).mark, k);
    EXPECT_FALSE(AddMapMark(CurrentMap->row_last[29], 29, kMarkOil, -1));
    const thexmark last = MapMarks[399];
    RemoveMapMark(MapMarks[0].x, MapMarks[0].y, kMarkOil);
    EXPECT_EQ(Hex(last.x, last.y).mark, 399);
}

TEST_F(MarksTest, StatusIconsGiveWayToPersistentMarks) {
    Build(kDepot, 6, 6);
    tbuilding* lab = Build(kLab, 14, 6, 1, 0, 26);
    RebuildStatusMarks();
    ASSERT_EQ(MapMarkCount, 1);
    EXPECT_EQ(MapMarks[0].kind, 7); // researching without a worker
    EXPECT_EQ(MapMarks[0].known[0], 1);
    EXPECT_EQ(MapMarks[0].known[GetVisionSlot(1)], 1);
    Occupy(lab, Person(4));
    lab->research = 3; // a scientist alone cannot do it: no power icon step
    // The status icons go behind the persistent marks.
    EXPECT_TRUE(AddMapMark(20, 20, kMarkOil, -1));
    ASSERT_EQ(MapMarkCount, 2);
    EXPECT_EQ(MapMarks[0].kind, kMarkOil);
    EXPECT_EQ(MapMarks[1].kind, 13);
    TrimMapMarks();
    EXPECT_EQ(MapMarkCount, 1);
}

TEST_F(MarksTest, AnIconOverASourceLeavesTheSourceNumberOnItsHex) {
    ASSERT_TRUE(AddMapMark(4, 4, kMarkOil, -1));
    ASSERT_TRUE(AddMapMark(10, 10, kMarkOil, -1));
    // An oil pump on the second source, one step before the end of its work.
    tbuilding* pump = Build(18, 10, 10, 1, 0, 24);
    pump->act_progress = 4;
    pump->act_duration = 5;
    RebuildStatusMarks();
    ASSERT_EQ(MapMarkCount, 3);
    EXPECT_EQ(MapMarks[2].kind, 12);
    RemoveMapMark(4, 4, kMarkOil);
    EXPECT_EQ(Hex(10, 10).mark, 1);
    EXPECT_EQ(MapMarks[0].kind, kMarkOil);
    RemoveMapMarkNumber(2); // the icon: the source keeps its number
    EXPECT_EQ(Hex(10, 10).mark, 1);
    RemoveMapMarkNumber(1);
    EXPECT_EQ(Hex(10, 10).mark, 0);
    EXPECT_EQ(MapMarkCount, 0);
}

TEST_F(MarksTest, PowerIconsBySupply) {
    struct tcase {
        int32_t percent, icon;
        uint8_t low;
    };
    const tcase cases[] = {{100, 0, 0}, {99, 3, 0}, {85, 3, 0}, {84, 4, 0}, {60, 4, 0},
                           {59, 5, 1},  {25, 5, 1},  {24, 6, 1}, {0, 6, 1}};
    tbuilding* d = Build(kDepot, 6, 6);
    tbuilding* lab = Build(kLab, 14, 6, 1, 0, 26);
    Occupy(lab, Person(4));
    lab->research = 0;
    ASSERT_GT(GetBuildingPowerDemand(lab), 0);
    tstore* s = Bases[static_cast<size_t>(d->base - 1)].store;
    // Class 6 gets no power icon; the research hall (class 7) does.
    lab->btype = 8;
    for (const tcase& t : cases) {
        s->supply_percent = static_cast<uint8_t>(t.percent);
        RebuildStatusMarks();
        const int32_t icon = MapMarkCount > 0 ? MapMarks[0].kind : 0;
        EXPECT_EQ(icon, t.icon) << t.percent;
        EXPECT_EQ(lab->low_power, t.low) << t.percent;
    }
}

TEST_F(MarksTest, SourcesAreFoundOnlyNearAndKnown) {
    ASSERT_TRUE(AddMapMark(10, 10, kMarkOil, 2));
    ASSERT_TRUE(AddMapMark(20, 10, kMarkSiberium, -1));
    int32_t x = 12, y = 11;
    EXPECT_FALSE(FindNearestOilSource(x, y, 1)); // side 1 has not found it
    EXPECT_TRUE(FindNearestOilSource(x, y, 2));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    x = 25, y = 10;
    EXPECT_FALSE(FindNearestSiberiumSource(x, y, -1)); // 5 hexes away
    x = 24;
    EXPECT_TRUE(FindNearestSiberiumSource(x, y, -1));
    // Detection by a viewer of side 1's slot makes it known there.
    const int32_t slot = GetVisionSlot(1);
    EXPECT_EQ(DetectResourceSource(slot, 10, 10, 1), kMarkOil);
    EXPECT_EQ(DetectResourceSource(slot, 10, 10, 1), 0);
    x = 12, y = 11;
    EXPECT_TRUE(FindNearestOilSource(x, y, 1));
    EXPECT_EQ(DetectResourceSource(slot, 20, 10, 1), 0); // level 1 finds oil only
}

} // namespace
} // namespace korv

// The in-building mark of every placed human after each recalculation, put
// right from the list of humans that are or were in something, against what
// a walk over the whole table gives: placed humans take their container's
// mark, the others keep theirs.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "world/economy/params.h"
#include "world/rules/rulelinks.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/buildingchange.h"
#include "world/units/creation.h"
#include "world/units/entering.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// Builds buildings by class and computes the expected marks on its own, so the list-based
// recalculation can be compared with a plain walk over the object table.
class InBuildingMarks : public ObjMapWorld {
protected:
    // Gives the lowest kind of a class, or 0 if the rules have none; the test checks for 0 before
    // it builds.
    static int32_t KindOfClass(int32_t cls) {
        for (int32_t k = 1; k <= 100; ++k)
            if (RuleBuildingClass(k) == cls) return k;
        return 0;
    }
    static tbuilding* Building(int32_t cls, int32_t x, int32_t y) {
        tbuildingcreate p;
        p.kind = KindOfClass(cls), p.placed = 1, p.x = x, p.y = y, p.side = 1, p.nation = RuleBuildingNation(p.kind);
        p.life = 1000;
        return CreateBuilding(p);
    }
    static tclovek* Human(int32_t x, int32_t y) { return static_cast<tclovek*>(Placed(kKindHuman, 1, x, y)); }

    // What the walk over the whole table leaves after the marks as they are.
    static std::map<int32_t, int32_t> WholeWalk() {
        std::map<int32_t, int32_t> out;
        // Class 31 gives mark 1, classes 4, 5 and 35 give 2, and anything else gives 0. A human
        // off the map passes its present mark through, so this must be called before
        // RecalcInBuildingMarks, not after it.
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (const tclovek* h = AsHuman(ObjectTable[i])) {
                const int32_t cls = BuildingClassOf(h->inside);
                out[h->number] = h->placed == 0 ? h->in_building_mark
                                                : (cls == 31 ? 1 : (cls == 4 || cls == 5 || cls == 35 ? 2 : 0));
            }
        return out;
    }
    static std::map<int32_t, int32_t> Marks() {
        std::map<int32_t, int32_t> out;
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (const tclovek* h = AsHuman(ObjectTable[i])) out[h->number] = h->in_building_mark;
        return out;
    }
};

TEST_F(InBuildingMarks, TheListedHumansGetWhatTheWholeWalkGives) {
    // A class without a kind would make the steps below meaningless, so the test stops here.
    for (int32_t cls : {31, 4, 5, 35, 3}) ASSERT_NE(KindOfClass(cls), 0) << cls;
    tbuilding* b31 = Building(31, 5, 5);
    tbuilding* b4 = Building(4, 12, 5);
    tbuilding* b5 = Building(5, 19, 5);
    tbuilding* b35 = Building(35, 26, 5);
    tbuilding* factory = Building(3, 5, 15);
    ASSERT_TRUE(b31 && b4 && b5 && b35 && factory);
    auto* v = static_cast<tvehicle*>(Placed(kKindVehicle, 1, 30, 20, 0, 1));
    std::vector<tclovek*> h;
    for (int32_t i = 0; i < 8; ++i) h.push_back(Human(3 + 2 * i, 25));
    // This switch is global and is turned off again at the end of the test.
    CheckInBuildingMarks(true); // the library's own comparison as well
    struct TStep {
        std::string what;
        std::function<void()> run;
    };
    // The steps build on each other and must keep their order. h[1], for example, gets 2 in the
    // class 4 building, 1 when that becomes class 31, keeps 1 when taken off the map and out, and
    // drops to 0 when placed again.
    const TStep steps[] = {
        {"into each class", [&] {
             EnterBuilding(b31, h[0]), EnterBuilding(b4, h[1]), EnterBuilding(b5, h[2]);
             EnterBuilding(b35, h[3]), EnterBuilding(factory, h[4]), EnterVehicle(v, h[5]);
         }},
        {"out again", [&] { RemoveFromBuilding(b31, h[0]); }},
        {"a building changes class", [&] { ChangeBuildingKind(b4, KindOfClass(31)); }},
        {"a plain building takes a marked class", [&] { ChangeBuildingKind(factory, KindOfClass(5)); }},
        {"off the map inside", [&] { h[2]->placed = 0; }},
        {"leaves while off the map", [&] { RemoveFromBuilding(b5, h[2]); }},
        {"into another while off the map", [&] { EnterBuilding(b31, h[2]); }},
        {"back on the map", [&] { h[2]->placed = 1; }},
        {"off the map, its building changes class", [&] {
             // The mark stays 2 from class 35 while the human is off the map, although the
             // building is now class 3; it becomes 0 only once he is placed.
             h[3]->placed = 0;
             ChangeBuildingKind(b35, KindOfClass(3));
         }},
        {"back on the map after the change", [&] { h[3]->placed = 1; }},
        {"off the map outside, a mark kept", [&] {
             h[1]->placed = 0;
             RemoveFromBuilding(b4, h[1]);
         }},
        {"out of the vehicle", [&] { LeaveVehicle(h[5], 30, 22); }},
        {"a copy of a record with a kept mark, placed", [&] {
             // The copy brings along mark 1 but has no container and never went through
             // EnterBuilding. Once placed it must drop to 0, so copying a record has to put it on
             // the list too.
             auto* copy = new tclovek(*h[1]);
             // An object's number is its table index plus one, so the count is raised first and
             // the copy goes to number - 1.
             copy->number = static_cast<int16_t>(++ObjectCount);
             ObjectTable[copy->number - 1] = copy;
             copy->placed = 1;
         }},
        {"a copy of a record inside, which leaves", [&] {
             auto* copy = new tclovek(*h[2]);
             copy->number = static_cast<int16_t>(++ObjectCount);
             ObjectTable[copy->number - 1] = copy;
             RemoveFromBuilding(b31, h[2]);
             // Only h[2] was entered into the building, so the copy's link is cleared by hand.
             copy->inside = nullptr;
         }},
        {"dies inside", [&] {
             EnterBuilding(b31, h[6]);
             // Settles the mark while the human is inside; the leaving and the freeing then follow
             // with no recalculation between them, so the list must cope with a record that is
             // gone. h[6] must not be used after this step.
             RecalcInBuildingMarks();
             RemoveFromBuilding(b31, h[6]);
             pjednotka dead = h[6];
             RemoveAndFreeObject(dead);
         }},
        {"a new record in the freed one's place", [&] { EnterBuilding(b5, Human(20, 20)); }},
        {"the last placed again", [&] { h[1]->placed = 1; }},
    };
    for (const TStep& s : steps) {
        s.run();
        // Taken after the step and before the recalculation, because it reads the kept marks.
        const std::map<int32_t, int32_t> expected = WholeWalk();
        RecalcInBuildingMarks();
        EXPECT_EQ(Marks(), expected) << s.what;
    }
    // Kept while off the map, then the class of the new container.
    EXPECT_EQ(h[1]->in_building_mark, 0);
    EXPECT_EQ(h[3]->in_building_mark, 0);
    CheckInBuildingMarks(false);
}

// A record outside the table (the interface's preview records) is never
// settled: going in and out again and again keeps one entry for it.
TEST_F(InBuildingMarks, ARecordOutsideTheTableStandsOnTheListOnce) {
    tbuilding* b = Building(31, 5, 5);
    ASSERT_NE(b, nullptr);
    // Other records may already be listed, so the test compares against this count rather than a
    // fixed number.
    const size_t before = ContainedHumanSlots().size();
    pjednotka scratch = NewObjectRecord(kKindHuman);
    for (int32_t i = 0; i < 100; ++i) {
        AsHuman(scratch)->inside = b;
        // The building is class 31, which would give a placed human of the table mark 1; the 0
        // below shows that this record was passed over.
        RecalcInBuildingMarks();
        AsHuman(scratch)->inside = nullptr;
    }
    EXPECT_EQ(ContainedHumanSlots().size(), before + 1);
    EXPECT_EQ(AsHuman(scratch)->in_building_mark, 0); // not the table's: left alone
    FreeObjectRecord(scratch);
    // Freeing the record must take its entry off the list, or the list would point at freed
    // memory.
    EXPECT_EQ(ContainedHumanSlots().size(), before);
}

} // namespace
} // namespace korv

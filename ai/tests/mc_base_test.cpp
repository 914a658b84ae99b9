/*
 * Checks what a base task does with its build and tech lists: which jobs it queues, which orders
 * the engineers and the laboratory get, and when it ends. The tests place units with fixed
 * numbers, create the task and call McBaseStep directly, so the job list and the orders can be
 * compared between two steps. The fixture's world holds the map, the units and the raised events
 * that the checks read.
 */
#include <gtest/gtest.h>

#include "ai/mc_base.h"
#include "ai/tests/mc_world.h"
#include "platform/error.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_tech.h"
#include "world/units/queries.h"

namespace korv {
namespace {

class McBaseTest : public McWorld {
protected:
    // A base task of the numbers with its build list; param 1 keeps it alive.
    int32_t Base(const tintlist& units, const std::vector<std::vector<int32_t>>& build, int32_t stay = 0) {
        const int32_t slot = NewTask(kMcBase, 0);
        if (stay != 0) SetMcTaskParams(slot, {{1, stay}});
        SetMcTaskUnits(slot, units, false);
        SetBaseBuildList(slot, build);
        return slot;
    }
    static tjednotka* Engineer(int32_t number, int32_t x, int32_t y) {
        TMcUnit u;
        u.kind = kKindHuman;
        u.x = x;
        u.y = y;
        tjednotka* o = Unit(number, u);
        AsHuman(o)->class_ = 2;
        return o;
    }
    // A laboratory (object 50) of the first nation at (20, 10); nil when the
    // rules hold none.
    static tjednotka* Lab(int32_t life) {
        // The building kind depends on the loaded rules, so it is looked up and the caller must
        // check the result for null.
        const int32_t kind = FindBuildingKind(6, 1);
        if (kind <= 0) return nullptr;
        TMcUnit u;
        u.kind = kKindBuilding;
        u.x = 20;
        u.y = 10;
        u.life = life;
        tjednotka* lab = Unit(50, u);
        AsBuilding(lab)->btype = static_cast<uint8_t>(kind);
        return lab;
    }
    static const tmcbase& Data(int32_t slot) { return *McTaskTable[slot].baseData; }
};

// Entries hold type, x, y and direction. Of the two given, only the depot, type 0, becomes a job
// in the first step, and its direction 2 arrives in p5 of the build order.
TEST_F(McBaseTest, ADepotOnAnEmptyHexIsQueuedAlone) {
    tjednotka* e = Engineer(1, 3, 3);
    const int32_t slot = Base({1}, {{0, 10, 10, 2}, {4, 14, 10, 1}});
    McBaseStep(slot);
    ASSERT_EQ(Data(slot).jobList.size(), 1u);
    EXPECT_EQ(Data(slot).jobList[0].jobUnits[0], 1);
    ASSERT_NE(e->orders, nullptr);
    EXPECT_EQ(e->orders->code, 'B');
    EXPECT_EQ(Orders(e), "B:10,10");
    EXPECT_EQ(e->orders->p5, 2);
}

TEST_F(McBaseTest, AnyDirectionIsTheTickModuloSix) {
    // Direction -1 leaves the choice to the tick: 7 gives 1, 12 gives 0, and 95 gives 5, since 90
    // is a multiple of six.
    const struct {
        int32_t tick, dir;
    } cases[] = {{7, 1}, {12, 0}, {95, 5}};
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
        // Tasks and units of earlier cases stay in the world, so each case has its own engineer
        // and its own row.
        tjednotka* e = Engineer(n, 3, 3 * n);
        GameTick = c.tick;
        const int32_t slot = Base({n}, {{4, 20, 3 * n, -1}});
        McBaseStep(slot);
        ASSERT_NE(e->orders, nullptr) << c.tick;
        EXPECT_EQ(e->orders->p5, c.dir) << c.tick;
    }
}

TEST_F(McBaseTest, AnIdleBuilderDropsItsJobWhichComesBackWithTheNextList) {
    tjednotka* e = Engineer(1, 3, 3);
    const int32_t slot = Base({1}, {{4, 10, 10, 0}});
    McBaseStep(slot);
    // An engineer without orders while his job is still listed counts as having failed. The second
    // step drops the job without ending the task, because the build list still holds the entry,
    // and the third queues it again.
    ClearOrders(e); // the hex was blocked
    McBaseStep(slot);
    EXPECT_TRUE(Data(slot).jobList.empty());
    EXPECT_TRUE(events_.Reasons(kEvMcDone).empty());
    McBaseStep(slot);
    ASSERT_EQ(Data(slot).jobList.size(), 1u);
    EXPECT_EQ(Orders(e), "B:10,10");
}

TEST_F(McBaseTest, EndsWithMcDone) {
    // Reason 0 means nothing is left to do, reason 1 that the task has no units. An empty list of
    // reasons means the task must still be alive.
    const struct {
        bool alive;
        int32_t stay;
        std::vector<int32_t> done;
    } cases[] = {
        {true, 0, {0}},  // nothing to do
        {true, 1, {}},   // told to stay
        {false, 0, {1}}, // nobody left, even with jobs
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
        events_.raised.clear();
        tjednotka* e = Engineer(n, 3, 3 * n);
        const int32_t slot = Base({n}, {{0, 30, 3 * n, 0}, {0, 300, 3, 0}}, c.stay);
        // The id is kept because the task may be gone after the step, and its slot alone would not
        // tell.
        const int32_t id = McTaskTable[slot].id;
        if (c.alive) {
            // Only the entry at x 300 remains, and the task is expected to find nothing to do with
            // it.
            McTaskTable[slot].baseData->buildList.erase(McTaskTable[slot].baseData->buildList.begin());
        } else {
            McBaseStep(slot); // a job for the depot
            // The job exists before the only builder is taken away, which shows that a waiting job
            // does not keep a task without units alive.
            RemoveMcTaskUnit(slot, n, 0);
            EXPECT_EQ(e->mc_task, 0);
        }
        McBaseStep(slot);
        EXPECT_EQ(events_.Reasons(kEvMcDone), c.done) << n;
        EXPECT_EQ(IsMcTaskAlive(id), c.done.empty()) << n;
    }
}

TEST_F(McBaseTest, ADamagedBuildingIsRepairedByAtMostTwoBuilders) {
    tjednotka* lab = Lab(500);
    ASSERT_NE(lab, nullptr);
    // The build entry must name the very hex the laboratory stands on, otherwise the engineers
    // would be asked to build instead of repair.
    ASSERT_EQ(Hex(20, 10).unit, lab);
    for (int32_t n = 1; n <= 3; ++n) Engineer(n, 3, 2 * n);
    const int32_t slot = Base({1, 2, 3}, {{6, 20, 10, 0}});
    McBaseStep(slot);
    int32_t repairing = 0;
    for (int32_t n = 1; n <= 3; ++n) {
        const tjednotka* e = GetObjectByNumber(n);
        // Order 'o' carries the building's number in p3. The test counts such orders, since it
        // does not matter which two of the three engineers get them.
        if (e->orders != nullptr && e->orders->code == 'o' && e->orders->p3 == 50) ++repairing;
    }
    EXPECT_EQ(repairing, 2);
}

TEST_F(McBaseTest, AMissingPrerequisiteIsResearchedFirst) {
    tjednotka* lab = Lab(1000);
    ASSERT_NE(lab, nullptr);
    Engineer(1, 3, 3);
    // The tech table is shared by the whole program, so the two changed rows are copied here and
    // put back at the end.
    const tdeftech saved5 = tech_table[5], saved3 = tech_table[3];
    // Tech 5 now needs tech 3, which itself needs nothing. Although only 5 is on the list, the
    // first job must be for 3.
    tech_table[5].required[0] = 3;
    tech_table[5].required[1] = 0;
    tech_table[3].required[0] = tech_table[3].required[1] = 0;
    tech_table[3].lab = 9; // any laboratory, power or not
    TechState[5][1].allowed = TechState[3][1].allowed = 1;
    const int32_t slot = NewTask(kMcBase, 0);
    SetMcTaskUnits(slot, {1}, false);
    SetBaseBuildList(slot, {{6, 20, 10, 0}});
    SetBaseTechList(slot, {5});
    McBaseStep(slot);
    ASSERT_EQ(McTaskTable[slot].baseData->jobList.size(), 1u);
    // A research job keeps the tech number in jobX, and the laboratory's 'i' order carries it in
    // p4.
    EXPECT_EQ(McTaskTable[slot].baseData->jobList[0].jobX, 3);
    ASSERT_NE(lab->orders, nullptr);
    EXPECT_EQ(lab->orders->code, 'i');
    EXPECT_EQ(lab->orders->p4, 3);
    TechState[3][1].researched = 1;
    McBaseStep(slot); // the prerequisite is done: so is the job
    EXPECT_TRUE(McTaskTable[slot].baseData->jobList.empty());
    tech_table[5] = saved5;
    tech_table[3] = saved3;
}

TEST_F(McBaseTest, ListsRefuseValuesOutsideTheirFields) {
    const int32_t slot = NewTask(kMcBase, 0);
    // Directions end at 5, 40000 does not fit a signed 16-bit coordinate, and tech 256 does not
    // fit a byte.
    EXPECT_THROW(SetBaseBuildList(slot, {{0, 1, 1, 6}}), Error);
    EXPECT_THROW(SetBaseBuildList(slot, {{0, 40000, 1, 0}}), Error);
    EXPECT_THROW(SetBaseTechList(slot, {256}), Error);
    // Missing trailing values become -1, so {3, 4} is type 3 at x 4 with y and direction unset.
    SetBaseBuildList(slot, {{3, 4}});
    EXPECT_EQ(McTaskTable[slot].baseData->buildList[0], (tmcbaseentry{3, 4, -1, -1}));
}

} // namespace
} // namespace korv

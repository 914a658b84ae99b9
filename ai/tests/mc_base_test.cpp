#include <gtest/gtest.h>

#include "ai/mc_base.h"
#include "ai/tests/mc_world.h"
#include "platform/error.h"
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
    static const tmcbase& Data(int32_t slot) { return *McTaskTable[slot].baseData; }
    std::vector<int32_t> Done() const {
        std::vector<int32_t> reasons;
        for (const auto& e : events_.raised)
            if (e[0] == kEvMcDone) reasons.push_back(e[2]);
        return reasons;
    }
};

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
    const struct {
        int32_t tick, dir;
    } cases[] = {{7, 1}, {12, 0}, {95, 5}};
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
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
    ClearOrders(e); // the hex was blocked
    McBaseStep(slot);
    EXPECT_TRUE(Data(slot).jobList.empty());
    EXPECT_TRUE(Done().empty());
    McBaseStep(slot);
    ASSERT_EQ(Data(slot).jobList.size(), 1u);
    EXPECT_EQ(Orders(e), "B:10,10");
}

TEST_F(McBaseTest, EndsWithMcDone) {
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
        const int32_t id = McTaskTable[slot].id;
        if (c.alive) {
            McTaskTable[slot].baseData->buildList.erase(McTaskTable[slot].baseData->buildList.begin());
        } else {
            McBaseStep(slot); // a job for the depot
            RemoveMcTaskUnit(slot, n, 0);
            EXPECT_EQ(e->mc_task, 0);
        }
        McBaseStep(slot);
        EXPECT_EQ(Done(), c.done) << n;
        EXPECT_EQ(IsMcTaskAlive(id), c.done.empty()) << n;
    }
}

TEST_F(McBaseTest, ListsRefuseValuesOutsideTheirFields) {
    const int32_t slot = NewTask(kMcBase, 0);
    EXPECT_THROW(SetBaseBuildList(slot, {{0, 1, 1, 6}}), Error);
    EXPECT_THROW(SetBaseBuildList(slot, {{0, 40000, 1, 0}}), Error);
    EXPECT_THROW(SetBaseTechList(slot, {256}), Error);
    SetBaseBuildList(slot, {{3, 4}});
    EXPECT_EQ(McTaskTable[slot].baseData->buildList[0], (tmcbaseentry{3, 4, -1, -1}));
}

} // namespace
} // namespace korv

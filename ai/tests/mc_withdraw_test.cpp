#include <gtest/gtest.h>

#include "ai/mc_repair.h"
#include "ai/mc_withdraw.h"
#include "ai/tests/mc_world.h"

namespace korv {
namespace {

class McWithdrawTest : public McWorld {
protected:
    int32_t Withdraw(const tintlist& list) {
        const int32_t slot = NewTask(kMcWithdraw, 0);
        McWithdrawCreate(slot, list, 0);
        tmcwithdraw& w = *McTaskTable[slot].withdrawData;
        w.humArea = {2, 0, 30, 20, 2};
        w.vehArea = {2, 0, 30, 10, 2};
        return slot;
    }
    // Human 1 of life 300 (hurt, still able) at the hex.
    static tjednotka* Hurt(int32_t x, int32_t y) {
        TMcUnit u;
        u.kind = kKindHuman;
        u.x = x;
        u.y = y;
        u.life = 300;
        return Unit(1, u);
    }
    // Five steps: one working step.
    static void Work(int32_t slot) {
        for (int32_t i = 0; i < 5; ++i) McWithdrawStep(slot);
    }
    static bool Withdrawn(int32_t slot, int32_t n) { return IntSetContains(n, McTaskTable[slot].withdrawData->withdrawn); }
};

TEST_F(McWithdrawTest, LowAndHighMarks) {
    const struct {
        uint8_t kind;
        int32_t life, later; // life at the first working step, then at the second
        bool first, second;
    } cases[] = {
        {kKindHuman, 399, 799, true, true},   {kKindHuman, 399, 800, true, false},
        {kKindHuman, 400, 400, false, false}, {kKindVehicle, 399, 999, true, true},
        {kKindVehicle, 399, 1000, true, false},
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
        TMcUnit u;
        u.kind = c.kind;
        u.x = 3;
        u.y = 3 * n;
        u.life = c.life;
        tjednotka* o = Unit(n, u);
        const int32_t slot = Withdraw({n});
        Work(slot);
        EXPECT_EQ(Withdrawn(slot, n), c.first) << n;
        EXPECT_EQ(o->mc_task != 0, c.first) << n;
        if (c.first) {
            ASSERT_NE(o->orders, nullptr) << n;
            EXPECT_EQ(o->orders->code, 'M') << n;
            EXPECT_EQ(o->orders->p1, 30) << n;
        }
        o->life = c.later;
        Work(slot);
        EXPECT_EQ(Withdrawn(slot, n), c.second) << n;
        EXPECT_EQ(o->mc_task != 0, c.second) << n;
    }
    EXPECT_EQ(events_.Count(kEvMcWithdrawTakesUnit), 4);
    EXPECT_EQ(events_.Count(kEvMcWithdrawReturnsUnit), 2);
}

TEST_F(McWithdrawTest, AHumanInsideTheAreaInTheOpenHasItsOrdersCleared) {
    tjednotka* o = Hurt(30, 20);
    const int32_t slot = Withdraw({1});
    Work(slot);
    AppendMcMove(o, 'M', 1, 1);
    Work(slot);
    EXPECT_EQ(o->orders, nullptr);
    EXPECT_TRUE(Withdrawn(slot, 1));
}

TEST_F(McWithdrawTest, WorksOnEveryFifthStep) {
    Hurt(3, 3);
    const int32_t slot = Withdraw({1});
    for (int32_t i = 0; i < 4; ++i) McWithdrawStep(slot);
    EXPECT_FALSE(Withdrawn(slot, 1));
    McWithdrawStep(slot);
    EXPECT_TRUE(Withdrawn(slot, 1));
    EXPECT_EQ(McTaskTable[slot].withdrawData->counter, 0);
}

// Where a hurt human stands and whether it can act decide whether it is
// withdrawn and what it is told: the human area is the circle of radius 2
// around 30,20, the corpse area the one of radius 2 around 5,25.
TEST_F(McWithdrawTest, WhereTheUnitStandsAndWhetherItCanAct) {
    const struct {
        const char* what;
        int32_t x, y;
        bool in_building;
        int32_t stun_first; // stun time at the first working step
        bool first;
        char order; // its first order after it, '-' none
        int32_t stun_later; // at the second
        bool second;
    } cases[] = {
        {"in a building in the area", 30, 20, true, 0, true, 'u', 0, true},
        {"disabled outside the corpse area", 10, 10, false, 50, false, '-', 50, false},
        {"disabled inside the corpse area", 5, 25, false, 50, true, 'M', 50, true},
        {"disabled later outside the corpse area", 10, 12, false, 0, true, 'M', 50, false},
        {"disabled later inside the corpse area", 6, 25, false, 0, true, 'M', 50, true},
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
        TMcUnit u;
        u.kind = kKindHuman;
        u.x = c.x;
        u.y = c.y;
        u.life = 300;
        tjednotka* h = Unit(n, u);
        if (c.in_building) {
            tbuilding* b = AsBuilding(Unit(100 + n, {kKindBuilding, c.x, c.y + 1}));
            RemoveUnitFromMap(h, true);
            h->placed = 0;
            AsHuman(h)->inside = b;
            b->occupants[b->occupant_count++] = h;
        }
        const int32_t slot = Withdraw({n});
        tmcwithdraw& w = *McTaskTable[slot].withdrawData;
        w.corpseArea = {2, 0, 5, 25, 2};
        AsHuman(h)->stun_time = c.stun_first;
        Work(slot);
        EXPECT_EQ(Withdrawn(slot, n), c.first) << c.what;
        EXPECT_EQ(h->orders != nullptr ? h->orders->code : '-', c.order) << c.what;
        AsHuman(h)->stun_time = c.stun_later;
        Work(slot);
        EXPECT_EQ(Withdrawn(slot, n), c.second) << c.what;
        if (c.in_building) AsHuman(h)->inside = nullptr;
    }
}

// Linked to a repair task, the withdrawal takes that task's named areas as
// its own, puts each unit it withdraws into the repair task's priority list
// and takes it out when it lets the unit go; a repair task that ended is
// forgotten at the next working step.
TEST_F(McWithdrawTest, ALinkedRepairTaskLendsItsAreasAndLooksAfterTheWithdrawn) {
    const int32_t repair = NewTask(kMcRepair, 0);
    McRepairCreate(repair, {}, {});
    tmcrepair& r = *McTaskTable[repair].repairData;
    const int32_t repair_id = McTaskTable[repair].id;
    r.humArea = 3;
    r.vehArea = -1;
    r.repvArea = 0;
    const struct {
        int32_t id;
        int32_t linked;
        tareaspec hum, veh, corpse;
    } links[] = {
        {repair_id, repair_id, {1, 3}, {}, {1, 0}},
        {0, 0, {}, {}, {}},
        {-repair_id, 0, {}, {}, {}},
        {repair_id + 128, 0, {}, {}, {}}, // its slot is 128 or above
        {McTaskTable[NewTask(kMcPatrol, 0)].id, -1, {}, {}, {}}, // no repair record: linked, nothing lent
    };
    for (const auto& l : links) {
        const int32_t slot = NewTask(kMcWithdraw, 0);
        McWithdrawCreate(slot, {}, l.id);
        const tmcwithdraw& w = *McTaskTable[slot].withdrawData;
        EXPECT_EQ(w.repairTaskId, l.linked < 0 ? l.id : l.linked) << l.id;
        EXPECT_EQ(w.humArea, l.hum) << l.id;
        EXPECT_EQ(w.vehArea, l.veh) << l.id;
        EXPECT_EQ(w.corpseArea, l.corpse) << l.id;
    }

    tjednotka* o = Hurt(3, 3);
    const int32_t slot = NewTask(kMcWithdraw, 0);
    McWithdrawCreate(slot, {1}, repair_id);
    tmcwithdraw& w = *McTaskTable[slot].withdrawData;
    w.humArea = {2, 0, 30, 20, 2};
    Work(slot);
    ASSERT_TRUE(Withdrawn(slot, 1));
    ASSERT_TRUE(r.priorityList.has_value());
    EXPECT_EQ(*r.priorityList, tintlist{1});
    o->life = 799;
    Work(slot);
    EXPECT_EQ(*r.priorityList, tintlist{1});
    o->life = 800;
    Work(slot);
    EXPECT_FALSE(Withdrawn(slot, 1));
    EXPECT_TRUE(r.priorityList->empty());
    ASSERT_TRUE(KillMcTask(repair_id));
    Work(slot);
    EXPECT_EQ(w.repairTaskId, 0);
}

} // namespace
} // namespace korv

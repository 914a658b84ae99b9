#include <gtest/gtest.h>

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

} // namespace
} // namespace korv

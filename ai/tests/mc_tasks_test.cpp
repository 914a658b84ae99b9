/*
 * Drives the commander's task table through its cycle: allocate an id, start it, let tasks compete
 * for units, then release or kill. The fixture resets the table before each case, so the expected
 * slots and ids are exact. Assignment and removal take a slot, while killing and the alive test
 * take the full id, which is also what a unit's mc_task holds.
 */
#include <gtest/gtest.h>

#include "ai/mc_defend.h"
#include "ai/mc_patrol.h"
#include "ai/mc_registry.h"
#include "ai/mc_tasks.h"
#include "ai/tests/mc_world.h"
#include "platform/error.h"

namespace korv {
namespace {

using McTasks = McWorld;

// Makes slot `slot` live (and the slots below it live as place holders).
int32_t TaskInSlot(int32_t slot, uint8_t kind, int32_t importance) {
    // Ask for slots in rising order: a live one is not handed out again, so the loop would fill
    // the table and leave id at -1.
    int32_t id = -1;
    while ((id = AllocMcTask()) != -1 && McSlotOf(id) != slot) StartMcTask(id, kMcCustom, 0);
    StartMcTask(id, kind, importance);
    return id;
}

TEST_F(McTasks, IdsGrowBy256PerReuse) {
    // Slot 0 starts at 256, so no task gets id 0, which in a unit's mc_task means no task.
    EXPECT_EQ(TaskInSlot(0, kMcCustom, 0), 256);
    EXPECT_EQ(TaskInSlot(5, kMcCustom, 0), 5);
    EXPECT_TRUE(KillMcTask(5));
    EXPECT_FALSE(IsMcTaskAlive(5));
    EXPECT_EQ(McTaskTable[5].id, 5);
    // The killed task's id stays in the slot and the next allocation builds on it: 5 + 256 = 261.
    const int32_t again = AllocMcTask();
    EXPECT_EQ(again, 261);
    EXPECT_EQ(McTaskHighWater, 6);
    EXPECT_FALSE(KillMcTask(5));
    EXPECT_FALSE(IsMcTaskAlive(-5));
}

TEST_F(McTasks, TableFullGivesMinusOne) {
    for (int32_t s = 0; s < kMcSlots; ++s) StartMcTask(AllocMcTask(), kMcCustom, 0);
    EXPECT_EQ(AllocMcTask(), -1);
}

// Registries raise their change event, patrols bound to no registry McDone:
// the events show the order in which the slots stepped.
TEST_F(McTasks, StepOrderRegistriesFirstThenByImportance) {
    TMcUnit foe;
    foe.side = 2;
    Unit(5, foe);
    const struct {
        int32_t slot;
        uint8_t kind;
        int32_t importance;
    } tasks[] = {{2, kMcPatrol, 5}, {3, kMcPatrol, 9}, {4, kMcRegistry, 0}, {7, kMcPatrol, 5}, {9, kMcRegistry, 0}};
    for (const auto& t : tasks) {
        TaskInSlot(t.slot, t.kind, t.importance);
        if (t.kind == kMcRegistry) {
            McRegistryCreate(t.slot, 1, {McFlag(7), McPairList(10, {5})});
        } else {
            McTaskTable[t.slot].patrolData = std::make_unique<tmcpatrol>();
            McTaskTable[t.slot].patrolData->regId = -1;
        }
    }
    // Registries step from the highest slot down (9, 4), then patrols by falling importance, the
    // higher slot first among equals: 3 at importance 9, then 7 and 2 at 5.
    UpdateMcTasks();
    std::vector<int32_t> order;
    for (const auto& e : events_.raised) order.push_back(McSlotOf(e[1]));
    // R2, R1, C, B, A.
    EXPECT_EQ(order, (std::vector<int32_t>{9, 4, 3, 7, 2}));
}

TEST_F(McTasks, ImportanceDecidesMembership) {
    tjednotka* u = Unit(3, {});
    const int32_t five = NewTask(kMcCustom, 5), also_five = NewTask(kMcCustom, 5), six = NewTask(kMcCustom, 6);
    EXPECT_EQ(AssignUnitToMcTask(u, five), 1);
    AppendOrder(u, 1)->code = 'M';
    // Equal importance does not take a unit from its owner, the task only remembers it. Six ranks
    // higher, so it takes the unit, drops its 'M' order and leaves five remembering it.
    EXPECT_EQ(AssignUnitToMcTask(u, also_five), 0);
    EXPECT_EQ(u->mc_task, McTaskTable[five].id);
    EXPECT_EQ(McTaskTable[also_five].rememberedCount, 1);
    EXPECT_EQ(AssignUnitToMcTask(u, six), 1);
    EXPECT_EQ(u->orders, nullptr);
    EXPECT_EQ(McTaskTable[five].unitCount, 0);
    EXPECT_EQ(McTaskTable[five].remembered[0], 3);
    // Released by six it goes to the first of the two remembering fives.
    EXPECT_TRUE(RemoveMcTaskUnit(six, 3, 0));
    EXPECT_EQ(u->mc_task, McTaskTable[five].id);
    EXPECT_EQ(McTaskTable[five].rememberedCount, 0);
}

TEST_F(McTasks, ReleaseGoesToTheLowestSlotOfTheHighestImportance) {
    tjednotka* u = Unit(3, {});
    const int32_t owner = TaskInSlot(1, kMcCustom, 9);
    const int32_t low = TaskInSlot(2, kMcCustom, -128);
    const int32_t four = TaskInSlot(4, kMcCustom, 3);
    const int32_t ten = TaskInSlot(10, kMcCustom, 3);
    AssignUnitToMcTask(u, McSlotOf(owner));
    // All three rank below the owner and so only remember the unit. Ten asks before four, which
    // shows that the slot, not the order of asking, settles the tie.
    for (int32_t id : {low, ten, four}) AssignUnitToMcTask(u, McSlotOf(id));
    ReleaseUnitFromMc(u);
    EXPECT_EQ(u->mc_task, four);
    // A remembering task of importance -128 never gets it back.
    ReleaseUnitFromMc(u);
    EXPECT_EQ(u->mc_task, ten);
    ReleaseUnitFromMc(u);
    EXPECT_EQ(u->mc_task, 0);
}

TEST_F(McTasks, KillReleasesAndKeepsTheId) {
    tjednotka* u = Unit(3, {});
    const int32_t keeper = NewTask(kMcCustom, 1), killed = NewTask(kMcCustom, 2);
    AssignUnitToMcTask(u, keeper);
    AssignUnitToMcTask(u, killed);
    AppendOrder(u, 1)->code = 'M';
    // Keeper remembered the unit when the more important task took it, so the kill hands it back
    // there.
    EXPECT_TRUE(KillMcTask(McTaskTable[killed].id));
    EXPECT_EQ(u->mc_task, McTaskTable[keeper].id);
    EXPECT_EQ(u->orders, nullptr);
    EXPECT_EQ(McTaskTable[killed].kind, kMcFree);
    EXPECT_GT(McTaskTable[killed].id, 0);
}

TEST_F(McTasks, TheTwoHundredFirstMemberIsRefused) {
    const int32_t slot = NewTask(kMcCustom, 1), other = NewTask(kMcCustom, 0);
    // n % 40 and n / 40 give each unit its own hex: 201 lands on 1,5.
    for (int32_t n = 1; n <= 201; ++n) AssignUnitToMcTask(Unit(n, {kKindHuman, n % 40, n / 40}), slot);
    EXPECT_EQ(McTaskTable[slot].unitCount, 200);
    EXPECT_EQ(GetObjectByNumber(201)->mc_task, 0);
    // Remembering stops at 200 too.
    for (int32_t n = 1; n <= 200; ++n) AssignUnitToMcTask(GetObjectByNumber(n), other);
    AssignUnitToMcTask(GetObjectByNumber(201), slot); // full: refused again
    EXPECT_EQ(McTaskTable[other].rememberedCount, 200);
    // A defence's candidate list stops at 200 too.
    const int32_t pool = NewTask(kMcDefend, 0);
    McTaskTable[pool].defendData = std::make_unique<tmcdefend>();
    for (int32_t n = 1; n <= 201; ++n) EXPECT_TRUE(AddMcTaskUnit(pool, n, 0));
    EXPECT_EQ(McTaskTable[pool].defendData->candidates.size(), 200u);
}

TEST_F(McTasks, Params) {
    const int32_t slot = NewTask(kMcCustom, 0);
    // The first number counts from 1: {1, -7} lands in params[0], and {3}, given without a value,
    // sets params[2] to 1.
    SetMcTaskParams(slot, {{3}, {11, 5}, {1, -7}});
    EXPECT_EQ(McTaskTable[slot].params[2], 1);
    EXPECT_EQ(McTaskTable[slot].params[0], -7);
    EXPECT_THROW(SetMcTaskParams(slot, {{2, 300}}), Error);
}

TEST_F(McTasks, RefreshReturnsWhatIsNotCollected) {
    Unit(3, {});
    Unit(4, {});
    const int32_t slot = NewTask(kMcDefend, 1);
    McTaskTable[slot].defendData = std::make_unique<tmcdefend>();
    BeginMcUnitRefresh(slot);
    CollectMcUnit(GetObjectByNumber(3));
    CollectMcUnit(GetObjectByNumber(4));
    EndMcUnitRefresh(slot);
    EXPECT_EQ(events_.Count(kEvMcDefendTakesUnit), 2);
    // A refresh that collects nothing hands back both members. CollectMcUnit takes no slot, so it
    // must stand between a begin and its end.
    BeginMcUnitRefresh(slot);
    EndMcUnitRefresh(slot);
    EXPECT_EQ(events_.Count(kEvMcDefendReturnsUnit), 2);
    EXPECT_EQ(McTaskTable[slot].unitCount, 0);
    EXPECT_EQ(GetObjectByNumber(3)->mc_task, 0);
    EXPECT_EQ(McRefreshSlot, -1);
}

TEST_F(McTasks, NothingLiveNothingSteps) {
    StartMcTask(AllocMcTask(), kMcCustom, 0);
    UpdateMcTasks();
    EXPECT_TRUE(events_.raised.empty());
}

} // namespace
} // namespace korv

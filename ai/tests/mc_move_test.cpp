/*
 * Checks how a move task walks a group along a list of waypoints and how it ends. A test places
 * units, creates the task and then calls McMoveStep by hand, so each call is one turn of the task.
 * Results are read from the member records in moveData, from the orders on the units and from the
 * raised events. Some tests write member states before a step to begin in the middle of a walk.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ai/mc_move.h"
#include "ai/tests/mc_world.h"
#include "platform/error.h"
#include "world/units/queries.h"

namespace korv {
namespace {

class McMoveTest : public McWorld {
protected:
    // A move task of the numbers along the path with its parameters
    // ({id, value} pairs); its slot.
    int32_t Move(const tintlist& units, std::vector<std::pair<int32_t, int32_t>> path,
                 std::vector<std::vector<int32_t>> params = {}) {
        const int32_t slot = NewTask(kMcMove, 0);
        // Parameters go in before McMoveCreate, so they are already in place when the task is
        // built.
        if (!params.empty()) SetMcTaskParams(slot, params);
        McMoveCreate(slot, units, path);
        return slot;
    }
    // Returns a reference into the task's own array, so tests can set a state as well as read it.
    // Index i is the member's position in the task's units list.
    static tmcmovemember& Member(int32_t slot, int32_t i) { return McTaskTable[slot].moveData->memberState[i]; }
    static TMcUnit At(uint8_t kind, int32_t x, int32_t y, int32_t side = 1) {
        TMcUnit u;
        u.kind = kind;
        u.x = x;
        u.y = y;
        u.side = side;
        return u;
    }
    // Frees the unit, so a pointer kept from Unit() must not be used afterwards.
    static void Gone(int32_t number) {
        tjednotka* o = GetObjectByNumber(number);
        RemoveAndFreeObject(o);
    }
};

TEST_F(McMoveTest, AnEmptyPathEndsAtOnceWithReasonZero) {
    Unit(1, At(kKindVehicle, 5, 5));
    const int32_t slot = Move({1}, {});
    // Taken while the task still lives, since IsMcTaskAlive asks by id and not by slot.
    const int32_t id = McTaskTable[slot].id;
    UpdateMcTasks();
    EXPECT_EQ(events_.Reasons(kEvMcDone), std::vector<int32_t>{0});
    EXPECT_FALSE(IsMcTaskAlive(id));
}

TEST_F(McMoveTest, WaitParameterSetsTheGap) {
    // Parameter 1 carries the gap. The value 1 does not mean a gap of one but gives 4, while 2 and
    // 7 are used as they are.
    const struct {
        int32_t param, gap;
    } cases[] = {{1, 4}, {7, 7}, {2, 2}};
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
        Unit(n, At(kKindVehicle, 5, 3 * n));
        const int32_t slot = Move({n}, {{20, 5}}, {{1, c.param}});
        McMoveStep(slot);
        EXPECT_EQ(McTaskTable[slot].moveData->waitGap, c.gap) << c.param;
    }
}

TEST_F(McMoveTest, WaypointReachedWithinFiveHexesForVehiclesThreeForHumans) {
    // With parameter 2 set to 1 the usual reach no longer counts: a vehicle one hex away keeps
    // moving and only distance 0 is an arrival.
    const struct {
        uint8_t kind;
        int32_t distance;
        bool through;
        uint8_t step;
    } cases[] = {
        {kKindVehicle, 5, false, kMoveAtWaypoint}, {kKindVehicle, 6, false, kMoveMoving},
        {kKindHuman, 3, false, kMoveAtWaypoint},   {kKindHuman, 4, false, kMoveMoving},
        {kKindVehicle, 1, true, kMoveMoving},      {kKindVehicle, 0, true, kMoveAtWaypoint},
    };
    int32_t n = 0;
    for (const auto& c : cases) {
        ++n;
        const int32_t y = 3 * n;
        Unit(n, At(c.kind, 10 + c.distance, y));
        // The second waypoint keeps the first from being the last one, where a member would become
        // kMoveArrived instead of kMoveAtWaypoint.
        const int32_t slot = Move({n}, {{10, y}, {30, y}}, c.through ? std::vector<std::vector<int32_t>>{{2, 1}}
                                                                    : std::vector<std::vector<int32_t>>{});
        // A new member would spend its first step on getting the order to set out. Starting as
        // moving makes this step judge the distance.
        Member(slot, 0).moveStep = kMoveMoving;
        McMoveStep(slot);
        EXPECT_EQ(Member(slot, 0).moveStep, c.step) << int(c.kind) << " " << c.distance;
    }
}

TEST_F(McMoveTest, GroupWalksOnThenLeavesAtTheLastWaypoint) {
    tjednotka* a = Unit(1, At(kKindVehicle, 5, 5));
    // Both waypoints lie within a vehicle's reach of five from (5,5), at distances 1 and 3, so the
    // unit never has to change its hex and the steps below show the state changes alone.
    const int32_t slot = Move({1}, {{6, 5}, {8, 5}});
    const int32_t id = McTaskTable[slot].id;
    McMoveStep(slot);
    EXPECT_EQ(Orders(a), "M:6,5");
    McMoveStep(slot); // within reach of waypoint 1: waits there, stopped
    EXPECT_EQ(Member(slot, 0).moveStep, kMoveAtWaypoint);
    McMoveStep(slot); // sets out for waypoint 2
    EXPECT_EQ(Member(slot, 0).waypoint, 2);
    EXPECT_EQ(McTaskTable[slot].moveData->reachedWaypoint, 2);
    McMoveStep(slot); // reached the last
    EXPECT_EQ(Member(slot, 0).moveStep, kMoveArrived);
    McMoveStep(slot); // released
    EXPECT_EQ(a->mc_task, 0);
    // Arriving, releasing the member and ending the task take a step each. This last one finds
    // nobody left and raises reason 1.
    McMoveStep(slot);
    EXPECT_EQ(events_.Reasons(kEvMcDone), std::vector<int32_t>{1});
    EXPECT_FALSE(IsMcTaskAlive(id));
}

TEST_F(McMoveTest, WaitAtWaypointsHoldsUntilEveryMemberWaits) {
    Unit(1, At(kKindVehicle, 5, 5));
    Unit(2, At(kKindVehicle, 25, 5));
    // Parameter 3 set to 1 makes the group wait for each other. Unit 2 stands 20 columns off, so
    // it cannot count as arrived by itself.
    const int32_t slot = Move({1, 2}, {{5, 6}, {5, 20}}, {{3, 1}});
    Member(slot, 0).moveStep = kMoveAtWaypoint;
    Member(slot, 0).atWaypoint = 1;
    Member(slot, 1).moveStep = kMoveMoving;
    Member(slot, 1).atWaypoint = 0;
    McMoveStep(slot);
    EXPECT_EQ(Member(slot, 0).moveStep, kMoveAtWaypoint);
    EXPECT_EQ(Member(slot, 0).waypoint, 1);
    // Unit 2 has not moved; only its record changes. That is enough to let both go on, so the wait
    // depends on the recorded states and not on positions.
    Member(slot, 1).moveStep = kMoveAtWaypoint;
    Member(slot, 1).atWaypoint = 1;
    McMoveStep(slot);
    EXPECT_EQ(Member(slot, 0).waypoint, 2);
    EXPECT_EQ(Member(slot, 1).waypoint, 2);
}

TEST_F(McMoveTest, DeadMembersLeaveHolesAndOnlyHolesEndWithReasonOne) {
    Unit(1, At(kKindVehicle, 5, 5));
    Unit(2, At(kKindVehicle, 6, 5));
    const int32_t slot = Move({1, 2}, {{20, 20}});
    const int32_t id = McTaskTable[slot].id;
    Gone(1);
    McMoveStep(slot);
    // The number becomes 0 but unitCount stays 2, so unit 2 keeps its index and with it its own
    // member record.
    EXPECT_EQ(McTaskTable[slot].units[0], 0);
    EXPECT_EQ(McTaskTable[slot].unitCount, 2);
    EXPECT_TRUE(events_.raised.empty());
    Gone(2);
    McMoveStep(slot);
    McMoveStep(slot);
    EXPECT_EQ(events_.Reasons(kEvMcDone), std::vector<int32_t>{1});
    EXPECT_FALSE(IsMcTaskAlive(id));
}

TEST_F(McMoveTest, StuckBehindAStandingAllyTheGroupTakesTheWaypointAsReached) {
    SideAttitude[1][3] = SideAttitude[3][1] = kFriend;
    Unit(1, At(kKindVehicle, 5, 5));
    Unit(2, At(kKindVehicle, 3, 5));
    tjednotka* ally = Unit(9, At(kKindVehicle, 5, 6, 3));
    ally->state = 4;
    // Waypoint 1 is 15 rows away, far beyond the reach of five, so only the blocking ally can
    // explain why it is taken as reached.
    const int32_t slot = Move({1, 2}, {{5, 20}, {5, 25}});
    McMoveStep(slot);
    McTaskTable[slot].moveData->moveState = 1;
    McMoveStep(slot);
    // Waiting at waypoint 1, then on towards waypoint 2 in the same step.
    for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(Member(slot, i).waypoint, 2) << i;
    EXPECT_EQ(McTaskTable[slot].moveData->moveState, 0);
}

TEST_F(McMoveTest, BlockersAtEntrances) {
    SideAttitude[1][3] = SideAttitude[3][1] = kFriend;
    tjednotka* h = Unit(1, At(kKindHuman, 5, 5));
    tjednotka* ally = Unit(8, At(kKindHuman, 6, 5, 3));
    // The ally already has an order, to show that the new one goes in front and the old move stays
    // queued behind it.
    AppendMcMove(ally, 'M', 1, 1);
    tjednotka* wreck = Unit(9, At(kKindVehicle, 7, 5, 2));
    AsVehicle(wreck)->control = 1;
    const int32_t slot = Move({1}, {{20, 5}});
    const int32_t id = McTaskTable[slot].id;
    McMoveHandleBlocker(id, h, ally);
    EXPECT_EQ(ally->orders->code, '4');
    EXPECT_EQ(Orders(ally).substr(Orders(ally).find(' ') + 1), "M:1,1");
    McMoveHandleBlocker(id, h, wreck);
    ASSERT_NE(h->orders, nullptr);
    EXPECT_EQ(h->orders->code, 'E');
    // The boarding order names the vehicle by its number, and the vehicle itself joins the task as
    // a second member.
    EXPECT_EQ(h->orders->p3, 9);
    EXPECT_TRUE(McTaskHasNumber(id, 9));
    EXPECT_EQ(McTaskTable[slot].unitCount, 2);
    McMoveHandleBlocker(id, h, wreck); // already boarding: nothing new
    EXPECT_EQ(McTaskTable[slot].unitCount, 2);
}

// A member lent to a more important task and handed back: the hole it left
// closes with the other members' walking states beside their numbers, and
// it joins again as a new member at the group's farthest waypoint.
TEST_F(McMoveTest, AMemberHandedBackJoinsAfreshAndTheOthersKeepTheirState) {
    for (int32_t n = 1; n <= 3; ++n) Unit(n, At(kKindHuman, 5, 3 * n));
    const int32_t slot = Move({1, 2, 3}, {{20, 5}, {25, 5}, {30, 5}});
    // The records differ in every walking value, so a state that slid to the wrong member would
    // show. The farthest waypoint among those who stay is 3, which the returning member takes
    // over.
    const tmcmovemember first{2, kMoveMoving, 4, 0}, third{3, kMoveHeld, 7, 0};
    Member(slot, 0) = first;
    Member(slot, 1) = tmcmovemember{1, kMoveMoving, 9, 0};
    Member(slot, 2) = third;
    const int32_t other = NewTask(kMcCustom, 5);
    tjednotka* lent = GetObjectByNumber(2);
    ASSERT_EQ(AssignUnitToMcTask(lent, other), 1);
    ASSERT_EQ(McTaskTable[slot].units[1], 0); // a hole
    ReleaseUnitFromMc(lent);
    const tmctask& t = McTaskTable[slot];
    ASSERT_EQ(t.unitCount, 3);
    // The list went from 1, 0, 3 to 1, 3, 2: the hole closes first and the returning unit is added
    // at the end.
    EXPECT_EQ(std::vector<int32_t>(t.units, t.units + 3), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(lent->mc_task, t.id);
    EXPECT_EQ(Member(slot, 0), first);
    EXPECT_EQ(Member(slot, 1), third);
    EXPECT_EQ(Member(slot, 2), (tmcmovemember{3, kMoveNew, 0, 1}));
}

TEST_F(McMoveTest, PathsAndMemberListsStopAt200) {
    Unit(1, At(kKindVehicle, 5, 5));
    const int32_t slot = NewTask(kMcMove, 0);
    EXPECT_THROW(McMoveCreate(slot, {1}, std::vector<std::pair<int32_t, int32_t>>(201, {1, 1})), Error);
    // The same slot is used again after the throw, so a refused path must leave it fit for a new
    // create.
    McMoveCreate(slot, {1}, std::vector<std::pair<int32_t, int32_t>>(200, {1, 1}));
    tmctask& t = McTaskTable[slot];
    // No units are placed for these numbers, so AddMoveMember has to accept a number without a
    // unit. If it refused them, this loop would not end.
    for (int32_t n = 100; t.unitCount < kMcUnits; ++n) AddMoveMember(slot, n, 0);
    // A full member list drops the newcomer quietly, unlike a path that is too long, which throws.
    AddMoveMember(slot, 999, 0);
    EXPECT_EQ(t.unitCount, kMcUnits);
    EXPECT_FALSE(McTaskHasNumber(t.id, 999));
}

} // namespace
} // namespace korv

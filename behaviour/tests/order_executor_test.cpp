// The order executor on maps built in code: the validity of held orders,
// dropped repeating orders, walking in search debt, and the unreachable
// target on the largest map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/orders.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_update.h"
#include "behaviour/unit_steps.h"
#include "bench/large_map.h"
#include "core/random.h"
#include "world/economy/bases.h"
#include "world/economy/mapmarks.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/objects/object_sound_hooks.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/destruction.h"
#include "world/units/entering.h"
#include "world/units/placement.h"

namespace korv {
namespace {

// Stands in for the script event receiver and keeps the event numbers in the order raised,
// dropping their arguments. Tests use Count to state how often an event came, which also catches
// one raised twice.
struct TEventLog : TScriptEventHook {
    std::vector<int32_t> events;
    void RaiseEvent(int32_t e, const int32_t*, int32_t) override { events.push_back(e); }
    int32_t Count(int32_t e) const {
        int32_t n = 0;
        for (int32_t x : events) n += x == e ? 1 : 0;
        return n;
    }
};

// Runs the order stages over a small object map and logs the script events. The hooks are held by
// address and point at members of the fixture, so TearDown must take them out before the fixture
// is destroyed. The tests either call ExecuteOrders on a single unit or let Tick run the whole
// update.
class Executor : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        SetUnitStageHooks(&stages_);
        SetScriptEventHook(&events_);
        // The search credit is a global that several tests drive below zero, so each test starts
        // from a fresh amount.
        ResetSearchCredits();
        DialogueMode = false;
        ActionStopped = false;
    }
    void TearDown() override {
        SetScriptEventHook(nullptr);
        SetUnitStageHooks(nullptr);
        ObjMapWorld::TearDown();
    }
    // Makes a side 1 human able to take orders. The unsuitable marks are all set to -1, and speed,
    // life and class are filled in by hand because the tests do not load a unit's data.
    static tjednotka* Human(int32_t x, int32_t y) {
        tjednotka* o = Placed(kKindHuman, 1, x, y, 0, 1);
        AsHuman(o)->class_ = 1;
        o->speed = 70;
        o->max_life = 1000;
        o->state = 1;
        for (auto& m : o->unsuitable) m = -1;
        return o;
    }
    // Appends at the end of the list, so calls made in sequence give the order of execution.
    // Target number p3 and the repeat flag are not parameters; callers set them through the
    // returned pointer.
    static torder* Order(tjednotka* u, char code, int32_t p1 = 0, int32_t p2 = 0, int32_t p4 = 0) {
        torder* o = AppendOrder(u, 1);
        o->code = code;
        o->p1 = p1;
        o->p2 = p2;
        o->p4 = p4;
        return o;
    }
    // The largest map with the six neighbours of (cx, cy) closed.
    static void LargestMapWithPen(int32_t cx, int32_t cy) {
        // The old grid is given up here, so units must be placed after this call, not before it.
        FreeMapGrid(CurrentMap);
        TMapBuilder b(bench::kWidth, bench::kRows);
        b.GrassEverywhere(0, 0).Heights([](int32_t, int32_t) { return uint8_t(0); });
        // With all six neighbours closed, a unit on (cx, cy) has no first step, and a search from
        // there cannot reach any other hex.
        for (int32_t d = 0; d < 6; ++d) b.Closed(cx + HexDirX[d], cy + HexDirY[d]);
        // Preprocess comes last, after the closed hexes are set, so that what it derives from the
        // map includes the pen.
        b.Preprocess();
    }
    void Tick() {
        // The clock moves before the units do, so orders run in this call see the new tick.
        ++GameTick;
        UpdateAllUnits();
    }

    TOrderStages stages_;
    TEventLog events_;
};

TEST_F(Executor, AStandOrderHoldsForItsTicksOrWhileItIsLast) {
    tjednotka* u = Human(10, 10);
    GameTick = 50;
    torder* stand = Order(u, '4', 0, 0, 100);
    // The first validity test at tick 50 stores the start in p5. With p4 = 100 the order holds for
    // ticks 50 to 149, and at 150 the difference reaches 100 and it ends.
    for (; GameTick < 150; ++GameTick) ASSERT_TRUE(IsOrderValid(u)) << GameTick;
    EXPECT_EQ(stand->p5, 50);
    EXPECT_FALSE(IsOrderValid(u));
    ClearOrders(u);
    // Without a duration the order holds as long as nothing is queued behind it; appending 'H'
    // ends it at once.
    Order(u, '4');
    EXPECT_TRUE(IsOrderValid(u));
    Order(u, 'H');
    EXPECT_FALSE(IsOrderValid(u));
}

TEST_F(Executor, BuildingsAndHumansAcceptTheirOwnOrdersOnly) {
    struct Case {
        char code;
        bool human, building;
    };
    // Both units get the same code in turn, so each row tests the unit kind and not the order. The
    // refusal of 'u' for the human belongs to its standing on the map: the test for leaving a
    // building carries out that order from inside.
    tjednotka* h = Human(10, 10);
    tjednotka* b = Placed(kKindBuilding, 1, 20, 10, 0, 1);
    const Case cases[] = {{' ', true, false},          {'a', true, false}, {'i', false, true},
                          {'u', false, false},         {static_cast<char>(131), true, false},
                          {'y', false, true},          {'Z', false, false}, {'^', true, true}};
    for (const Case& c : cases) {
        // IsOrderValid looks at the head of the list, so the previous code must be gone before the
        // next is appended.
        ClearOrders(h);
        ClearOrders(b);
        Order(h, c.code);
        Order(b, c.code);
        EXPECT_EQ(IsOrderValid(h), c.human) << c.code;
        EXPECT_EQ(IsOrderValid(b), c.building) << c.code;
    }
}

TEST_F(Executor, AnInvalidRepeatingOrderIsDroppedAndTheNextIsNotTested) {
    tjednotka* u = Human(10, 10);
    // A human does not accept 'i', as the table above shows. The repeat flag would normally send a
    // finished order to the end of the list, so a count of 1 proves that it was dropped and not
    // rotated.
    Order(u, 'i')->repeat = 1;
    Order(u, 'j');
    // The plan belonged to the dropped order and must not be walked for the next one, so it has to
    // come back as 0.
    u->plan = 0x21;
    ExecuteOrders(u);
    ASSERT_EQ(CountOrders(u), 1);
    EXPECT_EQ(u->orders->code, 'j');
    EXPECT_EQ(u->orders->repeat, 0);
    EXPECT_EQ(u->plan, 0);
}

TEST_F(Executor, InSearchDebtAUnitWithAPlanWalksAndOneWithoutWaits) {
    tjednotka* walker = Human(10, 10);
    tjednotka* planner = Human(10, 20);
    Order(walker, 'M', 20, 10);
    Order(planner, 'M', 20, 20);
    // A plan holds one step in each four bits, the next step lowest, as direction plus one. Taking
    // a step shifts it down: 0x22 becomes 2.
    walker->plan = 0x22; // two steps ahead
    // Below zero no new search may start. The walker needs none, while the planner has to ask for
    // one.
    Searchcredits = -5000;
    ExecuteOrders(walker);
    ExecuteOrders(planner);
    EXPECT_GE(walker->activity, 1); // a step, turned to the walker's facing
    EXPECT_LE(walker->activity, 6);
    EXPECT_EQ(walker->plan, 2);
    EXPECT_EQ(planner->activity, 9);
    EXPECT_EQ(planner->act_duration, 1);
    // The planner is the unit that went without, so the next pass is to begin at its slot and give
    // it the first chance at fresh credit.
    EXPECT_EQ(NextFirstUnitSlot, planner->number);
}

// Every move kind without a plan waits in search debt the same way: one
// tick's wait, the order kept, the unit left on its hex, and the next
// pass beginning with the first that waited; a plan still walks.
TEST_F(Executor, InSearchDebtEveryMoveKindWaitsOnItsHex) {
    Searchcredits = -1;
    // Remembers the first unit that had to wait. Later units wait as well, but must not push it
    // from its place at the front of the next pass.
    int32_t first = 0;
    int32_t x = 6;
    for (const char code : {'/', '^', 'a', '~', 'M'}) {
        tjednotka* u = Human(x, 10);
        Order(u, code, x, 20);
        // Three columns apart, each unit has a hex of its own and none stands in another's way.
        x += 3;
        if (first == 0) first = u->number;
        ExecuteOrders(u);
        EXPECT_EQ(u->activity, 9) << code;
        EXPECT_EQ(u->act_duration, 1) << code;
        EXPECT_EQ(u->act_progress, 0) << code;
        EXPECT_EQ(u->act_flag, 0) << code;
        ASSERT_NE(u->orders, nullptr) << code;
        EXPECT_EQ(u->orders->code, code);
        EXPECT_EQ(Hex(u->x, u->y).unit, u) << code;
        EXPECT_EQ(NextFirstUnitSlot, first) << code;
        // The wait ends into idleness at the next update, and the order waits again.
        u->act_progress = 1;
        UpdateUnit(u);
        EXPECT_EQ(u->activity, 9) << code;
        EXPECT_EQ(u->act_progress, 1) << code;
    }
}

TEST_F(Executor, UnitsWalkToTheirHexThroughTheUnitUpdate) {
    tjednotka* mover = Human(5, 5);
    tjednotka* follower = Human(5, 9);
    Order(mover, 'a', 12, 5);
    Order(follower, 'M', 12, 9);
    // The limit of 400 ticks makes a unit that never arrives fail the checks below instead of
    // hanging the test.
    for (int32_t t = 0; t < 400 && mover->orders != nullptr; ++t) Tick();
    EXPECT_EQ(mover->orders, nullptr); // a move is done on arrival
    EXPECT_EQ(mover->x, 12);
    EXPECT_EQ(mover->y, 5);
    // The follower's order does not end on arrival, so there is no condition to loop on; a fixed
    // run of ticks gives it time to get there and stay.
    for (int32_t t = 0; t < 100; ++t) Tick();
    EXPECT_EQ(follower->x, 12);
    EXPECT_EQ(follower->y, 9);
    ASSERT_NE(follower->orders, nullptr); // following waits at the hex
    EXPECT_EQ(follower->orders->code, 'M');
}

TEST_F(Executor, AnUnreachableTargetRaisesSixteenEveryTickAndIsGivenUpOnTheHundredFortyFirst) {
    LargestMapWithPen(80, 100);
    tjednotka* penned = Human(80, 100);
    tjednotka* free = Human(40, 60);
    // One unit can never reach its target and the other can, so the test also shows that repeated
    // failed searches do not use up the turn of a unit with a real path.
    Order(penned, 'P', 120, 150);
    Order(free, 'M', 60, 60);
    Tick();
    const int32_t first = GameTick;
    // expire_value keeps the tick of the first failure, and the waiting time is measured from it.
    // It returns to 0 when the order is given up.
    ASSERT_EQ(penned->expire_value, first);
    while (penned->orders != nullptr && GameTick < first + 200) {
        // One event for each tick from the first on, both ends included: at GameTick == first the
        // count is already 1.
        EXPECT_EQ(events_.Count(16), GameTick - first + 1);
        Tick();
    }
    // The order falls on the tick where more than kUnreachableGiveUp ticks have passed since the
    // first failure. That tick raises the event too, so the count is one higher than the ticks
    // passed: kUnreachableGiveUp + 1 + 1.
    EXPECT_EQ(GameTick, first + kUnreachableGiveUp + 1);
    EXPECT_EQ(events_.Count(16), kUnreachableGiveUp + 2);
    EXPECT_EQ(penned->expire_value, 0);
    EXPECT_NE(free->x, 40); // the free unit kept walking meanwhile
}

TEST_F(Executor, AMoveToAnUnreachableHexIsDroppedAtOnceWithAWait) {
    LargestMapWithPen(80, 100);
    tjednotka* u = Human(80, 100);
    // Unlike 'P' in the test above, '/' does not keep trying: one failed search removes it, event
    // 16 is not raised, and the unit waits kFailedMoveWait ticks before the next order.
    Order(u, '/', 120, 150);
    Order(u, '4');
    // Credit must be positive, or the unit would wait for its search with the order kept, which
    // also shows as activity 9.
    Searchcredits = 4000;
    ExecuteOrders(u);
    ASSERT_NE(u->orders, nullptr);
    EXPECT_EQ(u->orders->code, '4');
    EXPECT_EQ(u->activity, 9);
    EXPECT_EQ(u->act_duration, kFailedMoveWait);
    EXPECT_EQ(events_.Count(16), 0);
}

TEST_F(Executor, InstantOrdersActAndFinish) {
    struct Case {
        char code;
        int32_t p4;
        bool follower;        // another order behind it
        int32_t activity, duration;
        bool finished;
    };
    // A row's p4 is a wait length for 'S', with 35 used when it is 0. 'R' and '4' without a
    // follower stay at the head, and 'R' with one gives way to it.
    const Case cases[] = {
        {'S', 0, false, 9, 35, true}, {'S', 7, false, 9, 7, true},  {'H', 0, false, 0, 0, true},
        {'F', 0, false, 0, 0, true},  {';', 5, false, 0, 0, true},  {'R', 0, true, 0, 0, true},
        {'R', 0, false, 0, 0, false}, {'4', 0, false, 0, 0, false}, {'U', 0, false, 0, 0, true},
        {'-', 3, false, 11, AnimationSubStateDuration(3), true},
    };
    for (const Case& c : cases) {
        // Each case puts a new human on the same hex, so the objects of the case before must go
        // first.
        ClearObjectTable();
        events_.events.clear();
        tjednotka* u = Human(10, 10);
        // 'H' is to leave unit mode and 'F' to enter it, so each starts from the opposite value
        // and the change can be seen.
        u->unitmode = c.code == 'H' ? 1 : 0;
        Order(u, c.code, 12, 10, c.p4);
        if (c.follower) Order(u, '4');
        ExecuteOrders(u);
        EXPECT_EQ(u->activity, c.activity) << c.code;
        if (c.activity != 0) {
            EXPECT_EQ(u->act_duration, c.duration) << c.code;
        }
        // An order counts as finished when its code no longer heads the list. This works because
        // the follower '4' differs from the one case that has a follower.
        const bool head_gone = u->orders == nullptr || u->orders->code != c.code;
        EXPECT_EQ(head_gone, c.finished) << c.code;
        if (c.code == 'H') {
            EXPECT_EQ(u->state, 4);
            EXPECT_EQ(u->unitmode, 0);
            EXPECT_EQ(u->goal_x, 10);
        }
        if (c.code == 'F') {
            EXPECT_EQ(u->unitmode, 1);
        }
        if (c.code == ';') {
            EXPECT_EQ(events_.Count(23), 1);
        }
        if (c.code == 'R') {
            // The turn faces the order's target hex (12,10) even when the order itself stays in
            // the list.
            EXPECT_EQ(u->dir, GetHexDirection(10, 10, 12, 10));
        }
    }
}

TEST_F(Executor, TheAcknowledgementDrawsStreamSixOnlyForAPlan) {
    tjednotka* u = Human(10, 10);
    Order(u, 'A');
    // Comparing the seed before and after shows whether a random number was drawn. A draw without
    // a plan would shift the stream and change later results that depend on it.
    const int32_t before = StreamSeed(6);
    PlayOrderVoice(u);
    EXPECT_EQ(StreamSeed(6), before);
    u->plan = 0x3;
    PlayOrderVoice(u);
    EXPECT_NE(StreamSeed(6), before);
}

// The acknowledgement reaches the sound as the bark of an order given for
// the move letter (77); an attack barks the firing line, drawing nothing
// more while the rules know fewer than 200 voices.
TEST_F(Executor, TheAcknowledgementBarksForTheMoveLetter) {
    // Writes each bark as category, code and letter, the letter as a number so that 77 stands for
    // 'M' and 0 for none.
    struct TSounds : TObjectSoundHooks {
        std::vector<std::string> barks;
        void PlayExclamation(int32_t category, const tjednotka*, int32_t code, char letter, bool) override {
            barks.push_back(std::to_string(category) + " " + std::to_string(code) + " " + std::to_string(letter));
        }
    } sounds;
    SetObjectSoundHooks(&sounds);
    // A seed whose first draw of 100 falls below 5.
    int32_t seed = 0;
    // Looks for a seed whose first draw lets the bark through. The trial draw has already moved
    // the stream, so the seed is set again below.
    for (;; ++seed) {
        SetStreamSeed(6, seed);
        if (StreamRandom(6, 100) < 5) break;
    }
    SetStreamSeed(6, seed);
    StreamRandom(6, 100);
    // The state of the stream after exactly one draw. Each case starts from the same seed and must
    // end here, which fails if the voice takes a second draw.
    const int32_t one_draw = StreamSeed(6);
    struct Case {
        char code;
        std::string bark;
    } cases[] = {{'M', "1 2 77"}, {'a', "1 2 77"}, {'A', "4 0 0"}};
    for (const Case& c : cases) {
        tjednotka* u = Human(10, 10);
        Order(u, c.code);
        u->plan = 0x3;
        u->plan_flag = 1;
        sounds.barks.clear();
        SetStreamSeed(6, seed);
        PlayOrderVoice(u);
        EXPECT_EQ(sounds.barks, std::vector<std::string>{c.bark}) << c.code;
        EXPECT_EQ(StreamSeed(6), one_draw) << c.code;
        // The unit leaves the grid before it is freed, so the hex holds no stale pointer and is
        // free for the next case's human.
        RemoveUnitFromMap(u, false);
        RemoveAndFreeObject(u);
    }
    // The sound hooks point at a local object, so they must be cleared before the test returns.
    SetObjectSoundHooks(nullptr);
}

TEST_F(Executor, WhatComesToStandOnAWatchedHexIsAttacked) {
    tjednotka* u = Human(10, 10);
    tjednotka* foe = Human(14, 10);
    foe->side = 2;
    // The foe starts on (14,10), one hex beside the watched (14,11). The order is given the foe's
    // kind in p4 and stays valid while side 1 cannot see the hex.
    torder* watch = Order(u, '6', 14, 11, foe->kind);
    Order(u, '4');
    EXPECT_TRUE(IsOrderValid(u)); // the hex is not seen
    HexAt(14, 11)->vis[GetVisionSlot(1)] = 1;
    EXPECT_FALSE(IsOrderValid(u)); // seen and empty
    // Sight of the hex and sight of the unit are kept apart, so the foe must also be marked as
    // seen by side 1 before it can become a target.
    foe->seen_by[GetVisionSlot(1)] = 1;
    // The grid is keyed by position, so the foe is taken off at its old hex before y changes and
    // placed again after.
    RemoveUnitFromMap(foe, false);
    foe->y = 11;
    PlaceUnitOnMap(foe, false);
    EXPECT_TRUE(IsOrderValid(u));
    Searchcredits = -1; // the attack then waits for search credit
    ExecuteOrders(u);
    // The watch order is rewritten in place into an attack on the foe, so the pointer taken above
    // still names the head order, now with the foe's number in p3.
    EXPECT_EQ(watch->code, 'A');
    EXPECT_EQ(watch->p3, foe->number);
}

TEST_F(Executor, DisarmingClearsTheOwnChargeOnly) {
    tclovek* h = AsHuman(Human(10, 10));
    ClearMapMarks();
    MapMarkCount = 2;
    MapMarks[0].kind = static_cast<uint8_t>(-3);
    MapMarks[1].kind = static_cast<uint8_t>(-3);
    // The charge number counts from one: 2 means MapMarks[1]. Slot 0 holds a mark of the same
    // kind, so clearing by kind or by a plain index would show up below.
    h->charge = 2;
    Order(h, '*');
    ExecuteOrders(h);
    EXPECT_EQ(h->orders, nullptr);
    EXPECT_EQ(h->charge, 0);
    EXPECT_EQ(MarkKind(MapMarks[1]), 0);
    EXPECT_EQ(MarkKind(MapMarks[0]), -3);
    ClearMapMarks();
}

TEST_F(Executor, AHumanLeavesItsBuildingOntoTheFirstFreeEntrance) {
    tjednotka* b = Placed(kKindBuilding, 1, 20, 10, 0, 1);
    thexlist entrances;
    entrances.count = 2;
    // Entrances are offsets from the building at (20,10). The first gives (21,10), where the
    // blocker stands, so the human must come out at the second, (19,10).
    entrances.hexes = {{1, 0}, {-1, 0}};
    AsBuilding(b)->entrances = &entrances;
    tjednotka* blocker = Human(21, 10);
    tclovek* h = AsHuman(Human(19, 12));
    ASSERT_TRUE(EnterBuilding(AsBuilding(b), h));
    Order(h, 'u');
    Order(h, '4');
    ExecuteOrders(h);
    EXPECT_EQ(h->inside, nullptr);
    EXPECT_EQ(h->x, 19);
    EXPECT_EQ(h->y, 10);
    EXPECT_EQ(HexAt(19, 10)->unit, h);
    ASSERT_NE(h->orders, nullptr);
    EXPECT_EQ(h->orders->code, '4');
    EXPECT_EQ(events_.Count(29), 1);
    EXPECT_EQ(blocker->x, 21);
    // The building outlives the local entrance list, so its pointer is taken back before the list
    // goes out of scope.
    AsBuilding(b)->entrances = nullptr;
}

TEST_F(Executor, AHumanAtTheEntranceGoesInOrIsToldTheBuildingIsFull) {
    struct TRecorder : TUnitInterfaceHooks {
        std::vector<int32_t> flashed;
        void StampRefusal(tjednotka* o) override { flashed.push_back(o->number); }
    } recorder;
    SetUnitInterfaceHooks(&recorder);
    tbuilding* b = AsBuilding(Placed(kKindBuilding, 1, 20, 10, 0, 1));
    b->btype = 1;
    // The building rules are global. The room for humans is set to 1 for this test and put back at
    // the end, or later tests would see it.
    const uint8_t saved = tdefbuildings.buildings[1].humans;
    tdefbuildings.buildings[1].humans = 1;
    thexlist entrances;
    entrances.count = 1;
    entrances.hexes = {{1, 0}};
    b->entrances = &entrances;
    tclovek* first = AsHuman(Human(21, 10));
    Order(first, 'e')->p3 = b->number;
    Searchcredits = 4000;
    ExecuteOrders(first);
    EXPECT_EQ(first->inside, b);
    EXPECT_EQ(first->orders, nullptr);
    EXPECT_EQ(events_.Count(28), 1);
    // Entering took the first human off the grid, so the second can be placed on the same entrance
    // hex (21,10).
    tclovek* second = AsHuman(Human(21, 10));
    Order(second, 'e')->p3 = b->number;
    Searchcredits = 4000;
    ExecuteOrders(second);
    EXPECT_EQ(second->inside, nullptr); // full: told so, its face flashes, the order ends
    EXPECT_EQ(second->orders, nullptr);
    // The count of 28 stays at 1: that event belongs to a real entry, and the refused human must
    // not raise it.
    EXPECT_EQ(events_.Count(28), 1);
    EXPECT_EQ(recorder.flashed, (std::vector<int32_t>{second->number}));
    SetUnitInterfaceHooks(nullptr);
    tdefbuildings.buildings[1].humans = saved;
    b->entrances = nullptr;
}

// A jump through the teleporter sounds the jumper's teleport sound; a
// teleporter without an exit flashes the teleporter, an exit with no room
// around it flashes the unit.
TEST_F(Executor, ATeleportSoundsOrFlashesWhatRefusedIt) {
    // Serves both hook interfaces and writes into one list, so a flash and a sound for the same
    // jump would both appear and fail the comparison.
    struct TRecorder : TUnitInterfaceHooks, TObjectSoundHooks {
        std::vector<std::string> calls;
        void StampRefusal(tjednotka* o) override { calls.push_back("flash " + std::to_string(o->number)); }
        void PlayUnitSpecialSound(const tjednotka* o, int32_t n) override {
            calls.push_back("sound " + std::to_string(o->number) + " " + std::to_string(n));
        }
    } recorder;
    SetUnitInterfaceHooks(&recorder);
    SetObjectSoundHooks(&recorder);
    tbuilding* tp = AsBuilding(Placed(kKindBuilding, 1, 20, 10, 0, 1));
    tp->btype = 23;
    tp->life = 1000;
    // The test depends on type 23 being of class 34 in the rules. Checking it here makes a change
    // in the rules fail at this point and not in the cases below.
    ASSERT_EQ(KindClass(tp), 34);
    thexlist entrances;
    entrances.count = 1;
    entrances.hexes = {{1, 0}};
    tp->entrances = &entrances;
    struct Case {
        int32_t exit_x, exit_y;
        bool teleporter_flashes, unit_flashes, sounds;
    } cases[] = {{0, 0, true, false, false}, {250, 190, false, true, false}, {30, 15, false, false, true}};
    for (const Case& c : cases) {
        tp->teleport_x = c.exit_x, tp->teleport_y = c.exit_y;
        tp->activity = 0;
        tjednotka* h = Human(21, 10);
        Order(h, 'q')->p3 = tp->number;
        recorder.calls.clear();
        Searchcredits = 4000;
        ExecuteOrders(h);
        std::vector<std::string> want;
        if (c.teleporter_flashes) want.push_back("flash " + std::to_string(tp->number));
        if (c.unit_flashes) want.push_back("flash " + std::to_string(h->number));
        if (c.sounds) want.push_back("sound " + std::to_string(h->number) + " 1");
        EXPECT_EQ(recorder.calls, want) << "exit " << c.exit_x << "," << c.exit_y;
        EXPECT_EQ(h->orders, nullptr);
        // A successful jump has moved the human, so it is looked up at its present hex and taken
        // off only if the grid still holds it there.
        if (HexAt(h->x, h->y)->unit == h) RemoveUnitFromMap(h, false);
        RemoveAndFreeObject(h);
    }
    tp->entrances = nullptr;
    SetObjectSoundHooks(nullptr);
    SetUnitInterfaceHooks(nullptr);
}

// Every new plan asks the units on its hexes to make way: the executor calls
// the hook with the fresh plan, and the default links the idle friend
// standing on the path to the walker.
TEST_F(Executor, ANewPlanAsksTheUnitsOnItsPathToMakeWay) {
    struct TRecorder : TOrderExecutorHooks {
        std::vector<int32_t> plans;
        void ClearPlannedPath(tjednotka* o) override {
            // The plan is noted before the call is passed to the base class, so the default
            // behaviour still runs and the record shows the plan as the executor handed it over.
            plans.push_back(o->plan);
            TOrderExecutorHooks::ClearPlannedPath(o);
        }
    } recorder;
    SetOrderExecutorHooks(&recorder);
    tjednotka* mover = Human(5, 5);
    Order(mover, 'a', 12, 5);
    Searchcredits = 4000;
    ExecuteOrders(mover);
    ASSERT_EQ(recorder.plans.size(), 1u);
    EXPECT_GT(recorder.plans[0], 0);
    tjednotka* still = Human(20, 5); // an order to its own hex plans nothing
    Order(still, 'a', 20, 5);
    Searchcredits = 4000;
    ExecuteOrders(still);
    EXPECT_EQ(recorder.plans.size(), 1u);
    // The recorder is local, so the hook is reset here. The direct call further down then goes to
    // the default behaviour.
    SetOrderExecutorHooks(nullptr);

    tjednotka* walker = Human(20, 15);
    walker->size = 1;
    walker->plan = 0x11; // two steps in direction 0
    // Plan 0x11 is two steps in direction 0, so this hex is the last one on the walker's path.
    tjednotka* friend_ = Human(20 + 2 * HexDirX[0], 15 + 2 * HexDirY[0]);
    friend_->state = 3;
    OrderExecutorHooks().ClearPlannedPath(walker);
    ASSERT_NE(friend_->serve_request, nullptr);
    EXPECT_EQ(friend_->serve_request->requester, walker);
}

TEST_F(Executor, AClassThirtyEightBuildingSwallowsAHumanOfAnySide) {
    tbuilding* b = AsBuilding(Placed(kKindBuilding, 1, 20, 10, 0, 1));
    b->btype = 1;
    b->life = 1000;
    // Both rule entries are saved because the test changes the global class and room of type 1;
    // they are restored at the end.
    const int32_t saved_class = tdefbuildings.buildings[1].building_class;
    const uint8_t saved_humans = tdefbuildings.buildings[1].humans;
    tdefbuildings.buildings[1].building_class = 38;
    tdefbuildings.buildings[1].humans = 2;
    thexlist entrances;
    entrances.count = 1;
    entrances.hexes = {{1, 0}};
    b->entrances = &entrances;
    tclovek* h = AsHuman(Human(21, 10));
    h->side = 2; // another side: the class-38 building takes it all the same
    Order(h, 'e')->p3 = b->number;
    Searchcredits = 4000;
    ExecuteOrders(h);
    EXPECT_EQ(h->inside, b);
    // The human is off the map and points at the building, but the building does not count it
    // among its occupants. Code that walks the occupants will not find it, which is why destroying
    // it is tested separately below.
    EXPECT_EQ(h->placed, 0);
    EXPECT_EQ(b->occupant_count, 0); // swallowed, not an occupant
    EXPECT_EQ(HexAt(21, 10)->unit, nullptr);
    EXPECT_EQ(h->orders, nullptr);
    EXPECT_EQ(b->activity, 56);
    // The swallowing activity starts in the same pass that runs the human's order, with its first
    // tick already counted.
    EXPECT_EQ(b->act_progress, 1);
    EXPECT_EQ(b->act_duration, 50);
    EXPECT_EQ(events_.Count(28), 1);
    // Destroying the swallowed human lets the building go without a
    // "Leave building error!".
    EXPECT_NO_THROW(destroy_unit(h, false, true));
    tdefbuildings.buildings[1].building_class = saved_class;
    tdefbuildings.buildings[1].humans = saved_humans;
    b->entrances = nullptr;
}

} // namespace
} // namespace korv

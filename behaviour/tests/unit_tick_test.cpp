// The unit pass, the unit update, step starts and reference rewriting on
// small maps built in code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/game_loop.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/orders.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_mines.h"
#include "behaviour/unit_pass.h"
#include "behaviour/unit_steps.h"
#include "behaviour/unit_update.h"
#include "core/random.h"
#include "behaviour/tests/unit_tick_fixture.h"
#include "world/economy/mapmarks.h"
#include "world/economy/script_events.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_constants.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// The carry is capped at 2000 and then 2000 are added, so 10000 gives 4000 and 1999 gives 3999. A
// debt is not wiped but reduced by the same 2000: -5000 becomes -3000.
TEST_F(UnitTick, CreditRefillCapsTheCarryAndPaysOffDebt) {
    const struct {
        int32_t before, after;
    } cases[] = {{10000, 4000}, {-5000, -3000}, {0, 2000}, {2000, 4000}, {1999, 3999}};
    for (const auto& c : cases) {
        Searchcredits = c.before;
        UpdateAllUnits();
        EXPECT_EQ(Searchcredits, c.after) << c.before;
    }
}

TEST_F(UnitTick, LoopStartsAtTheFirstSlotAndWrapsAround) {
    // The humans get numbers 1 to 10, which equal their slots counted from 1. A pass that starts
    // at 5 goes through to 10 and then takes 1 to 4.
    for (int32_t i = 0; i < 10; ++i) Human(2 + 2 * i, 5);
    FirstUnitSlot = 5;
    UpdateAllUnits();
    EXPECT_EQ(stages_.updated, (std::vector<int32_t>{5, 6, 7, 8, 9, 10, 1, 2, 3, 4}));
    EXPECT_EQ(FirstUnitSlot, 5); // nobody waited for credit
}

TEST_F(UnitTick, DialogueModeSkipsUpdatesAndTargetChoiceButNotWeapons) {
    Human(3, 3);
    tjednotka* v = Placed(kKindVehicle, 3, 8, 8);
    auto* tv = AsVehicle(v);
    tv->fuel = tv->fuel_max = 1000;
    tv->engine = 1;
    v->activity = 1;
    DialogueMode = true;
    UpdateAllUnits();
    EXPECT_TRUE(stages_.updated.empty());
    // Weapons step for both units even in dialogue, but with false, so no new targets are chosen.
    EXPECT_EQ(stages_.weapons, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(stages_.choose, (std::vector<bool>{false, false}));
    EXPECT_EQ(tv->fuel, 1000);
    DialogueMode = false;
    UpdateAllUnits();
    // The same vehicle does burn fuel outside dialogue, which shows that the unchanged 1000 above
    // came from the mode and not from the set-up.
    EXPECT_LT(tv->fuel, 1000);
}

TEST_F(UnitTick, OnlyFiftyLinkUnitsAreListedInSlotOrder) {
    for (int32_t i = 0; i < 60; ++i) {
        tjednotka* v = Placed(kKindVehicle, 3, 2 + (i % 30), 3 + 2 * (i / 30));
        AsVehicle(v)->weapon = 10;
    }
    UpdateAllUnits();
    EXPECT_TRUE(LinkUnitsPresent);
    ASSERT_EQ(SideFacts[1].link_count, 50);
    EXPECT_EQ(SideFacts[1].link_units[0]->number, 1);
    EXPECT_EQ(SideFacts[1].link_units[49]->number, 50);
}

TEST_F(UnitTick, SideFactsAnswerThroughTheWorldLinks) {
    AsVehicle(Placed(kKindVehicle, 3, 4, 4, 0, 2))->control = 2;
    AsVehicle(Placed(kKindVehicle, 3, 8, 4, 0, 2))->control = 3;
    UpdateAllUnits();
    EXPECT_EQ(WorldLinks().SideRemoteCount(2), 1);
    EXPECT_EQ(WorldLinks().SideComputerCount(2), 1);
    EXPECT_EQ(WorldLinks().SideRemoteCount(1), 0);
}

TEST_F(UnitTick, HumansOffTheMapArriveAtTheirTickWhetherOrNotACrateLands) {
    // Slots: waiting (arrives), placed, waiting (not yet due), waiting
    // (arrives), placed, waiting (announced only); with a crate of the
    // separate list inside its landing window, or none.
    for (const bool crate : {false, true}) {
        ClearObjectTable();
        GameTick = 100;
        // -1 marks a human who is on the map from the start; the other values are the ticks at
        // which those off the map are due. At tick 100 nobody arrives, at 101 the two due then do,
        // while 161 and 900 stay away.
        const int32_t due[] = {101, -1, 900, 101, -1, 161};
        std::vector<tjednotka*> units;
        for (int32_t i = 0; i < 6; ++i) {
            tjednotka* o = due[i] < 0 ? Human(2 + 3 * i, 4) : Bare(kKindHuman, 1, 2 + 3 * i, 8);
            o->anim3 = due[i];
            units.push_back(o);
        }
        if (crate) {
            tcreateparams p;
            p.x = 20;
            p.y = 14;
            p.life = 1000;
            tjednotka* c = AllocObject(p, kKindCrate, -1);
            ASSERT_NE(c, nullptr);
            c->anim3 = 400;
        }
        for (const int32_t tick : {100, 101}) {
            GameTick = tick;
            UpdateAllUnits();
            for (int32_t i = 0; i < 6; ++i) {
                const bool on_map = due[i] < 0 || (due[i] == 101 && tick == 101);
                EXPECT_EQ(units[i]->placed != 0, on_map) << "crate " << crate << " tick " << tick << " slot " << i;
                if (due[i] == 101 && tick == 101) {
                    EXPECT_EQ(units[i]->sortnum, 101) << "crate " << crate << " slot " << i;
                    EXPECT_EQ(HexAt(units[i]->x, units[i]->y)->unit, units[i]) << "crate " << crate << " slot " << i;
                }
            }
        }
    }
}

TEST_F(UnitTick, DestructionDuringItsOwnUpdateWaitsForTheEnd) {
    tjednotka* h = Human(5, 5);
    h->activity = 21;
    // Progress already equal to the duration makes this update finish the activity, which is when
    // the recorder destroys the human.
    h->act_progress = h->act_duration = 3;
    stages_.destroy_in_finish = h->number;
    UpdateUnit(h);
    EXPECT_TRUE(stages_.still_there);
    EXPECT_EQ(GetObjectByNumber(1), nullptr);
    EXPECT_EQ(UpdatingObjectNumber, 0);
}

TEST_F(UnitTick, IdleHumanBarksFrom4200AndLogsOnce) {
    Human(2, 2);
    tjednotka* h = Human(5, 5); // number 2: its log tick is 4400
    h->idle_ticks = 4198;
    UpdateUnit(h);
    EXPECT_TRUE(ui_.calls.empty()); // 4199
    UpdateUnit(h);
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{"bark 2 9 34"}));
    ui_.calls.clear();
    // The next update makes 4400, the tick that speaks and logs; at 4401 he is back to the plain
    // bark.
    h->idle_ticks = 4399;
    UpdateUnit(h);
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{"bark 2 9 34 say", "log 6 380 Ada"}));
    ui_.calls.clear();
    UpdateUnit(h);
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{"bark 2 9 34"}));
}

TEST_F(UnitTick, RemoteVehicleWithoutOperatorDropsOrdersAfter140Ticks) {
    const struct {
        char code;
        bool dropped;
    } cases[] = {{'M', true}, {'D', false}, {'d', false}};
    for (const auto& c : cases) {
        tjednotka* v = Placed(kKindVehicle, 3, 10, 10);
        AsVehicle(v)->control = 2;
        v->anim4 = -1;
        Order(v, c.code);
        // These 139 updates keep the order; the one after the loop is the 140th. D and d survive
        // it.
        for (int32_t t = 1; t < 140; ++t) UpdateUnit(v);
        EXPECT_NE(v->orders, nullptr) << c.code;
        UpdateUnit(v);
        EXPECT_EQ(v->orders == nullptr, c.dropped) << c.code;
        destroy_unit(v, false, true);
    }
}

TEST_F(UnitTick, RunningDryGivesGetOutAndTakeOrdersOnce) {
    tjednotka* v = Placed(kKindVehicle, 3, 10, 10);
    tvehicle* tv = AsVehicle(v);
    tv->engine = 1;
    tv->fuel_max = 1000;
    tv->fuel = 1;
    v->activity = 1;
    tclovek* driver = AsHuman(Bare(kKindHuman, 1, 10, 10));
    driver->class_ = 3;
    tv->driver = driver;
    driver->inside = v;
    // Burning the last unit of fuel sets out_of_fuel and adds U, plus t when the driver's class
    // type is 3. The second call finds the tank already dry and must not add them again.
    ConsumeVehicleFuel(tv);
    EXPECT_EQ(tv->fuel, 0);
    EXPECT_EQ(tv->out_of_fuel, 1);
    EXPECT_EQ(Codes(v), GetHumanClassType(driver) == 3 ? "Ut" : "U");
    ConsumeVehicleFuel(tv);
    EXPECT_EQ(Codes(v).size(), GetHumanClassType(driver) == 3 ? 2u : 1u);
}

// In the weapon pass a driving vehicle burns fuel; a behemoth does not.
TEST_F(UnitTick, TheWeaponPassBurnsNoFuelOfABehemoth) {
    for (const uint8_t vtype : {uint8_t(0), uint8_t(2)}) {
        ClearObjectTable();
        tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 10, 10));
        v->vtype = vtype;
        v->engine = 1;
        v->fuel_max = 1000;
        v->fuel = 500;
        v->activity = 2;
        v->act_duration = 1000;
        ++GameTick;
        UpdateAllUnits();
        if (vtype == 2) { EXPECT_EQ(v->fuel, 500); }
        else { EXPECT_LT(v->fuel, 500); }
    }
}

TEST_F(UnitTick, EngineTwoRechargesEveryFourthTickAndLeavesEmptyAbove1000) {
    tjednotka* v = Placed(kKindVehicle, 3, 10, 10); // number 1
    tvehicle* tv = AsVehicle(v);
    tv->engine = 2;
    tv->fuel_max = 2000;
    tv->fuel = 995;
    tv->out_of_fuel = 1;
    std::vector<int32_t> fuel;
    // Vehicle number 1 gains 10 at ticks 3 and 7, when tick plus number is a multiple of four. The
    // first gain, 995 to 1005, passes 1000 and clears out_of_fuel, long before the maximum of
    // 2000.
    for (GameTick = 1; GameTick <= 8; ++GameTick) {
        ConsumeVehicleFuel(tv);
        fuel.push_back(tv->fuel);
    }
    EXPECT_EQ(fuel, (std::vector<int32_t>{995, 995, 1005, 1005, 1005, 1005, 1015, 1015}));
    EXPECT_EQ(tv->out_of_fuel, 0);
}

TEST_F(UnitTick, HumanStepCodeAndTarget) {
    tjednotka* h = Human(10, 10);
    h->dir = 2;
    // The step is worked out with the human off the map. He is put back afterwards, by which time
    // move_x and move_y are set, so he is registered on the hex he walks to, (11, 11).
    RemoveUnitFromMap(h, false);
    // On entry activity holds the absolute direction plus 1; the call replaces it by the step
    // code, 2 here, where he steps the way he faces.
    h->activity = 3; // absolute direction 2
    Order(h, 'M');
    StartNextStep(h);
    PlaceUnitOnMap(h, false);
    EXPECT_EQ(h->activity, 2);
    EXPECT_EQ(h->move_x, 11);
    EXPECT_EQ(h->move_y, 11);
    EXPECT_EQ(h->move_flag, 1);
    EXPECT_GT(h->act_duration, 0);
    EXPECT_EQ(Hex(11, 11).unit, h);
    EXPECT_EQ(Hex(11, 11).occupancy & 3, 0);
}

TEST_F(UnitTick, The401stBlockedStepGivesTheOrderUpUnlessItIsQ) {
    for (const char code : {'M', 'Q'}) {
        tjednotka* h = Human(10, 10);
        tjednotka* wall = Human(11, 10);
        Order(h, code);
        Order(h, 'N');
        h->dir = 1;
        for (int32_t i = 1; i <= 401; ++i) {
            h->activity = 2; // absolute direction 1, onto the wall
            StartNextStep(h);
            // Blocked steps raise nervousness, and 400 of them are still borne. The 401st drops
            // the head order M and leaves N; Q stays in the queue, but in both cases nervousness
            // returns to 0 and a wait of 7 ticks begins.
            if (i == 400) {
                EXPECT_EQ(Codes(h).size(), 2u);
            }
        }
        EXPECT_EQ(h->activity, 9);
        EXPECT_EQ(h->act_duration, 7);
        EXPECT_EQ(h->state, 2);
        EXPECT_EQ(h->nervousness, 0);
        EXPECT_EQ(Codes(h), code == 'Q' ? "QN" : "N") << code;
        destroy_unit(h, false, true);
        destroy_unit(wall, false, true);
    }
}

TEST_F(UnitTick, BlockedStepWithoutOrdersGoesIdle) {
    tjednotka* h = Human(10, 10);
    Human(11, 10);
    h->dir = 1;
    h->activity = 2;
    // With nothing queued there is nothing to wait for, so he becomes idle rather than taking the
    // waiting activity 9.
    StartNextStep(h);
    EXPECT_EQ(h->activity, 0);
    EXPECT_EQ(h->nervousness, 0);
}

TEST_F(UnitTick, FreeDirectionTriesFacingThenAlternatingTurns) {
    // Facing 2 the order is 2, 1, 3, 0, 4, 5: with all but one neighbour
    // walled, the free one is found; with every one walled the last tried.
    const struct {
        int32_t free_dir;
    } cases[] = {{2}, {1}, {3}, {0}, {4}, {5}, {-1}};
    for (const auto& c : cases) {
        std::vector<tjednotka*> walls;
        for (int32_t d = 0; d < 6; ++d)
            if (d != c.free_dir) walls.push_back(Human(10 + HexDirX[d], 10 + HexDirY[d], 2));
        tjednotka* h = Bare(kKindHuman, 1, 10, 10, 2);
        bool fits = false;
        // Relative to the facing the tries are 0, -1, +1, -2, +2 and +3. When none fits the answer
        // is still a direction, 2 + 3 = 5, so fits has to be looked at before d is used.
        const int32_t d = FindFreeDirection(h, fits);
        EXPECT_EQ(fits, c.free_dir >= 0) << c.free_dir;
        EXPECT_EQ(d, c.free_dir >= 0 ? c.free_dir : 5) << c.free_dir;
        for (tjednotka* w : walls) destroy_unit(w, false, true);
        destroy_unit(h, false, true);
    }
}

TEST_F(UnitTick, ReplacingReferencesKeepsHealOrdersAndRetargetsAttacks) {
    tjednotka* a = Human(5, 5);
    tjednotka* b = Human(7, 5);
    tjednotka* x = Human(9, 5);
    Order(x, 'l', a->number);
    Order(x, 'A', a->number);
    x->attack_target = a;
    ReplaceUnitReferences(a, b, {});
    EXPECT_EQ(x->orders->p3, a->number);
    EXPECT_EQ(x->orders->next->p3, b->number);
    EXPECT_EQ(x->attack_target, b);

    ClearOrders(x);
    Order(x, 'A', a->number);
    Order(x, 'Y', a->number);
    Order(x, 'M', a->number);
    // With no replacement the A order is dropped. Y, named in the last argument, stays, and so
    // does M, although its p3 holds the same number.
    ReplaceUnitReferences(a, nullptr, "Y");
    EXPECT_EQ(Codes(x), "YM");
}

TEST_F(UnitTick, SideChangeTakesANewLastNumberAndRaisesTheCapture) {
    tjednotka* h = Human(5, 5, 2);
    tjednotka* v = Placed(kKindVehicle, 3, 8, 8, 0, 0);
    tjednotka* foe = Human(12, 12, 3);
    Order(foe, 'A', v->number);
    // Numbers 1 to 3 are taken, so the vehicle moves from 2 to 4 and slot 2 is left empty. The
    // foe's attack named the old number and is dropped, not redirected.
    ChangeUnitSide(h, v);
    EXPECT_EQ(v->side, 2);
    EXPECT_EQ(v->number, 4);
    EXPECT_EQ(GetObjectByNumber(2), nullptr);
    EXPECT_EQ(GetObjectByNumber(4), v);
    EXPECT_EQ(foe->orders, nullptr);
    ASSERT_EQ(events_.raised.size(), 1u);
    EXPECT_EQ(events_.raised[0], (std::vector<int32_t>{13, 4, 2, 1, 0}));
}

TEST_F(UnitTick, SideChangeInAFullTableTakesTheLowestFreeSlotOrKeepsItsNumber) {
    tjednotka* h = Human(5, 5, 2);
    tjednotka* v = Placed(kKindVehicle, 3, 8, 8, 0, 0); // number 2
    ObjectCount = kMaxObjects;                          // every number handed out, 3..2000 empty
    // With the count at its maximum no number can be added at the end, so a free slot is searched
    // for. The vehicle still holds 2 while that happens, which makes 3 the lowest free.
    ChangeUnitSide(h, v);
    EXPECT_EQ(v->number, 3);
    EXPECT_EQ(GetObjectByNumber(3), v);
    for (int32_t n = 1; n <= kMaxObjects; ++n)
        if (ObjectTable[n - 1] == nullptr) ObjectTable[n - 1] = h; // stand-ins: no slot is free
    v->side = 0;
    ChangeUnitSide(h, v);
    EXPECT_EQ(v->number, 3);
    for (int32_t n = 1; n <= kMaxObjects; ++n)
        if (ObjectTable[n - 1] == h && n != h->number) ObjectTable[n - 1] = nullptr;
}

TEST_F(UnitTick, DropAtADepotWithoutBaseKeepsTheCargo) {
    tjednotka* depot = Placed(kKindBuilding, 1, 6, 6);
    tjednotka* v = Placed(kKindVehicle, 3, 10, 10);
    tvehicle* tv = AsVehicle(v);
    tv->cargo[0] = 30;
    tv->cargo_total = 30;
    v->transport = depot;
    // No base was made for this depot, so there is no store to receive the 30; the cargo and the
    // transport target both have to survive the attempt.
    DropCargoAtDepot(tv, depot);
    EXPECT_EQ(tv->cargo[0], 30);
    EXPECT_EQ(v->transport, depot);
}

TEST_F(UnitTick, StoppedActionHoldsTheTickAndTheHashFollowsTheSwitches) {
    Human(4, 4);
    GameTick = 10;
    ActionStopped = true;
    const uint64_t before = ComputeStateHash();
    RunSimulationTick();
    EXPECT_EQ(GameTick, 10);
    EXPECT_TRUE(stages_.updated.empty());
    ActionStopped = false;
    EXPECT_NE(ComputeStateHash(), before);
    RunSimulationTick();
    EXPECT_EQ(GameTick, 11);
    EXPECT_EQ(stages_.updated.size(), 1u);
}

TEST_F(UnitTick, BoardingAStepOntoAForeignVehicleCapturesItAndTheDriverGetsOut) {
    tjednotka* h = Human(10, 10, 2);
    tjednotka* v = Placed(kKindVehicle, 3, 11, 10, 0, 0);
    tjednotka* foe = Human(20, 20, 3);
    Order(foe, 'A', h->number);
    Order(h, 'M');
    Order(h, 'N');
    h->dir = 1;
    h->move_x = 11;
    h->move_y = 10;
    h->activity = 2;
    h->act_duration = 5;
    // One update from progress 3 of 5 is enough: he boards before the step has run its full
    // length.
    h->act_progress = 3;
    UpdateUnit(h);
    EXPECT_EQ(AsHuman(h)->inside, v);
    EXPECT_EQ(AsVehicle(v)->driver, h);
    EXPECT_EQ(v->side, 2);
    EXPECT_EQ(v->number, 4);
    // The driver's orders pass to the vehicle in their old sequence, so it carries on with what he
    // was told to do.
    EXPECT_EQ(Codes(v), "MN");
    EXPECT_EQ(foe->orders->p3, 4); // the attack on the driver now aims at the vehicle
    ASSERT_EQ(events_.raised.size(), 1u);
    EXPECT_EQ(events_.raised[0], (std::vector<int32_t>{13, 4, 2, 1, 0}));

    EvacuateVehicleDriver(AsVehicle(v));
    EXPECT_EQ(AsHuman(h)->inside, nullptr);
    EXPECT_EQ(AsVehicle(v)->driver, nullptr);
    EXPECT_EQ(Hex(h->x, h->y).unit, h);
    EXPECT_EQ(Codes(h), "N"); // the vehicle's head order ends with the exit
}

TEST_F(UnitTick, TheMarkListTakesA400thMineButNotA401st) {
    ClearMapMarks();
    // The mines fill distinct hexes, 30 to a row: i = 398 stands at (9, 14). (35, 20) and (36, 20)
    // lie outside that block, so a refusal there comes from the full list and not from an occupied
    // hex.
    for (int32_t i = 0; i < 399; ++i) ASSERT_TRUE(PlaceMine(i % 30 + 1, i / 30 + 1, 1, -100)) << i;
    EXPECT_TRUE(PlaceMine(35, 20, 1, -100));
    EXPECT_EQ(MapMarkCount, 400);
    EXPECT_FALSE(PlaceMine(36, 20, 1, -100));
    EXPECT_FALSE(PlaceRemoteMine(36, 20, 1));
    ClearMapMarks();
}

TEST_F(UnitTick, MinesGoFirstAndTheHumansReferencesFollow) {
    ClearMapMarks();
    ASSERT_TRUE(AddMapMark(20, 20, kMarkOil, -1)); // a source: kind above 0
    tclovek* h = AsHuman(Human(5, 5));
    EXPECT_TRUE(PlaceMine(6, 6, 1, -100));
    EXPECT_FALSE(PlaceMine(6, 6, 1, -50)); // a live charge holds the hex
    EXPECT_TRUE(PlaceRemoteMine(6, 6, 1)); // a remote mine may share it
    LayUnitMine(h);
    EXPECT_EQ(h->charge, 1);
    EXPECT_EQ(MapMarks[0].owner, h->number);
    EXPECT_EQ(MapMarks[0].kind, kRemoteMineKind);
    PlaceMine(7, 7, 1, -100);
    PlaceMine(8, 8, 1, -100);
    // A new mine is put at the front and marks count from 1, so two more mines move the human's
    // from 1 to 3, and his charge must follow it.
    EXPECT_EQ(h->charge, 3);
    EXPECT_EQ(Hex(20, 20).mark, 6); // the source moved back with the list
    PlaceMine(9, 9, 1, -100);
    EXPECT_EQ(h->charge, 4);
    // Mark 2 lies before his mine at 4, so taking it out moves his down to 3.
    RemoveMine(2);
    EXPECT_EQ(h->charge, 3);
    RemoveMine(MapMarkCount); // the source stays
    EXPECT_EQ(MarkKind(MapMarks[MapMarkCount - 1]), kMarkOil);
    // This is his own mine, so his charge goes back to 0 rather than pointing at the mark that
    // moves into its place.
    RemoveMine(3);
    EXPECT_EQ(h->charge, 0);
    EXPECT_EQ(Hex(20, 20).mark, MapMarkCount);
    ClearMapMarks();
}

// A walk of two humans and an idle vehicle over 40 ticks, as hashes.
std::vector<uint64_t> HashesOfAWalk(int32_t local_side, bool view_draws) {
    SeedRandomStreams(77);
    MultiplayerGame = 1;
    LocalSide = static_cast<uint8_t>(local_side);
    std::vector<uint64_t> out;
    for (int32_t t = 0; t < 40; ++t) {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            tjednotka* o = ObjectTable[i];
            if (o != nullptr && o->kind == kKindHuman && o->activity == 0 && t % 10 == 0) {
                RemoveUnitFromMap(o, false);
                o->activity = 2;
                StartNextStep(o);
                PlaceUnitOnMap(o, false);
            }
        }
        // These streams are drawn for the view, so extra draws from them must not reach the hash.
        if (view_draws)
            for (const int32_t stream : {2, 5, 8, 9, 10, 19, 21}) StreamRandom(stream, 100);
        RunSimulationTick();
        out.push_back(ComputeStateHash());
    }
    return out;
}

TEST_F(UnitTick, LocalSideAndViewDrawsLeaveTheHashesAlone) {
    const auto run = [&](int32_t local_side, bool view_draws) {
        // A run gets a fresh world. The framework has already called SetUp and will call TearDown
        // once more at the end, so tearing down first keeps the pairs balanced.
        TearDown();
        SetUp();
        Human(5, 5, 1)->selected = 1;
        Human(5, 9, 2);
        Placed(kKindVehicle, 3, 12, 12, 0, 2);
        GameTick = 0;
        return HashesOfAWalk(local_side, view_draws);
    };
    const std::vector<uint64_t> first = run(1, false);
    EXPECT_EQ(run(2, false), first);
    EXPECT_EQ(run(1, true), first);
    // Guards against a hash that stays constant, which would make the comparisons above pass for
    // nothing.
    EXPECT_NE(first.front(), first.back());
    MultiplayerGame = 0;
}

} // namespace
} // namespace korv

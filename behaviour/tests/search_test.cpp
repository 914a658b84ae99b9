// The path search on small maps built in code: the work record's offer and
// take rules and plan packing, the drivers' results, modes and budget, the
// job choice, attack priority and firing positions, and the edge cases the
// markers must survive.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "behaviour/orders.h"
#include "bench/large_map.h"
#include "behaviour/search/firing_positions.h"
#include "behaviour/search/goal_cells.h"
#include "behaviour/search/goal_markers.h"
#include "behaviour/search/goal_shapes.h"
#include "behaviour/search/job_choice.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_work.h"
#include "behaviour/search/step_costs.h"
#include "behaviour/unit_ai_hooks.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapbuilder.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_terrain.h"
#include "world/sides/side_options.h"
#include "world/state/statehash.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/position_index.h"
#include "world/units/queries.h"

namespace korv {
namespace {

class Search : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        saved_ = micrologic;
        ResetSideOptionTables();
        Searchcredits = 4000;
    }
    void TearDown() override {
        micrologic = saved_;
        ResetSideOptionTables();
        ObjMapWorld::TearDown();
    }
    static tjednotka* Human(int32_t x, int32_t y, int32_t side = 1, int32_t cls = 1) {
        tjednotka* o = Placed(kKindHuman, 1, x, y, 0, side);
        AsHuman(o)->class_ = static_cast<uint8_t>(cls);
        o->max_life = 1000;
        o->state = 1;
        for (auto& m : o->unsuitable) m = -1;
        return o;
    }
    static tvehicle* Vehicle(int32_t x, int32_t y, int32_t dir, int32_t movement, int32_t side = 1) {
        tvehicle* v = AsVehicle(Bare(kKindVehicle, 3, x, y, dir, side));
        v->movement = static_cast<uint8_t>(movement);
        v->nervousness = 0;
        v->max_life = 1000;
        v->state = 1;
        v->placed = 1;
        PlaceUnitOnMap(v, false);
        return v;
    }
    static torder* Order(tjednotka* u, char code, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0) {
        torder* o = AppendOrder(u, 0);
        o->code = code;
        o->p1 = p1;
        o->p2 = p2;
        o->p3 = p3;
        return o;
    }
    // Terrain and occupants for the step prices: closed and blocked hexes,
    // slopes and surfaces past the tables, every ground, objects in states
    // 1..4, one hidden and one vehicle that marks its neighbours.
    static void PricedTerrain() {
        Hex(5, 5).closed = 1;
        for (int32_t k = 0; k < 4; ++k) Hex(6 + k, 4).move_flags = static_cast<uint8_t>(1 << k);
        Hex(8, 5).slope = 54;
        Hex(9, 5).surface = 65;
        Hex(10, 5).slope = 20;
        Hex(11, 5).surface = 30;
        Hex(11, 6).zone = 0;
        for (int32_t k = 0; k < 8; ++k) Hex(12 + k, 5).ground = static_cast<uint8_t>(k * 3);
        for (int32_t s = 1; s <= 4; ++s) Human(5 + 2 * s, 8, 2)->state = static_cast<uint8_t>(s);
        tjednotka* hidden = Human(16, 8, 3);
        hidden->activity = 43;
        VisionSlot[3] = 3;
        Vehicle(20, 12, 0, 2, 2)->state = 2;
        // Every slope and surface a human may enter, on every ground kind.
        for (int32_t y = 20; y < 28; ++y)
            for (int32_t x = 0; x < 40; ++x) {
                thexcell& h = Hex(x, y);
                h.slope = static_cast<uint8_t>((7 * x + y) % 54);
                h.surface = static_cast<uint8_t>((5 * x + 3 * y) % 65);
                h.ground = static_cast<uint8_t>((x + y) % 22);
            }
    }
    static std::vector<int32_t> Moves(int32_t plan) {
        std::vector<int32_t> m;
        for (; plan > 0; plan >>= 4) m.push_back(plan & 15);
        return m;
    }
    static int32_t CountFlatGoals(const tsearchwork& w) {
        return static_cast<int32_t>(std::count_if(w.goal, w.goal + kFlatStates, [](uint8_t b) { return b != kNoGoal; }));
    }
    static int32_t CountFacingGoals(const tsearchwork& w) {
        return static_cast<int32_t>(std::count_if(w.goal, w.goal + kFacingStates, [](uint8_t b) { return b != kNoGoal; }));
    }

    tmicrologic saved_{};
};

// --- The work record ---

TEST_F(Search, PlanCodesPackMovesWhileBelowTheLimit) {
    const struct {
        int32_t limit;
        bool seven;
        std::vector<int32_t> moves, codes;
    } cases[] = {
        {256, false, {2, 3, 5, 4}, {2, 50, 1330, 1330}},
        {65536, false, {2, 3, 5, 4, 1}, {2, 50, 1330, 17714, 17714}},
        {6, false, {2, 3, 1}, {2, 50, 50}},
        {6, false, {6, 3}, {6, 6}},
        {kFarPlanLimit, true, {2, 2, 2, 2, 2, 2, 2, 3}, {2, 34, 546, 8738, 139810, 2236962, 35791394, 35791394}},
    };
    for (const auto& c : cases) {
        int32_t code = 0;
        std::vector<int32_t> got;
        for (const int32_t m : c.moves) got.push_back(code = AppendPlanMove(code, m, c.limit, c.seven));
        EXPECT_EQ(got, c.codes) << "limit " << c.limit;
    }
    EXPECT_GE(AppendPlanMove(35791394, 1, kFarPlanLimit, true), kFarPlanLimit);
}

TEST_F(Search, GoalScoresKeepTheFirstOfEqualScores) {
    tsearchwork& w = SearchWork();
    ResetSearchFlat(w);
    w.goal[FlatIndex(5, 5)] = 10;
    w.goal[FlatIndex(6, 5)] = 0;
    w.goal[FlatIndex(7, 5)] = 0;
    PushFlat(w, 5, 5, true, 100, 1, 0); // weighted: 150, placed
    EXPECT_EQ(w.best_score, 150);
    EXPECT_EQ(w.front, 2);
    PushFlat(w, 6, 5, true, 140, 2, 0); // exact: 140 wins, not placed
    EXPECT_EQ(w.best_score, 140);
    EXPECT_EQ(w.best_plan, 2);
    EXPECT_EQ(w.front, 2);
    PushFlat(w, 7, 5, true, 140, 3, 0); // equal score keeps the earlier
    EXPECT_EQ(w.best_plan, 2);
    // A unit already on an exact goal: score 0, plan 0, nothing placed.
    ResetSearchFlat(w);
    w.goal[FlatIndex(5, 5)] = 0;
    PushFlat(w, 5, 5, true, 0, 0, 0);
    EXPECT_EQ(w.best_score, 0);
    EXPECT_EQ(w.best_plan, 0);
    EXPECT_TRUE(IsCurrentListEmpty(w));
}

TEST_F(Search, TakeOrderStaleNodesAndTheNextList) {
    tsearchwork& w = SearchWork();
    ResetSearchFlat(w);
    PushFlat(w, 1, 1, true, 10, 1, 0); // A
    PushFlat(w, 2, 1, true, 10, 2, 0); // B
    PushFlat(w, 3, 1, true, 10, 3, 0); // C
    PushFlat(w, 4, 1, false, 10, 4, 0); // into the next list
    tsearchnode n;
    std::vector<int32_t> xs;
    while (PopFlat(w, n)) xs.push_back(n.x);
    EXPECT_EQ(xs, (std::vector<int32_t>{1, 3, 2}));
    SwitchLists(w);
    ASSERT_TRUE(PopFlat(w, n));
    EXPECT_EQ(n.x, 4);
    // A node whose state got cheaper later is stale; the last one gives none.
    ResetSearchFlat(w);
    PushFlat(w, 1, 1, true, 50, 1, 0);
    PushFlat(w, 1, 1, false, 20, 1, 0);
    EXPECT_FALSE(PopFlat(w, n));
}

TEST_F(Search, OffersAreRefusedWhenEveryNodeIsInUseAndHugeCostsNeverWrap) {
    tsearchwork& w = SearchWork();
    ResetSearchFacing(w);
    int32_t placed = 0;
    for (int32_t x = 0; x < kSearchColumns && placed < kSearchNodes; ++x)
        for (int32_t y = 0; y < kSearchRows && placed < kSearchNodes; ++y)
            for (int32_t f = 0; f < 6 && placed < kSearchNodes; ++f, ++placed)
                PushFacing4(w, x, y, f, (placed % 2) == 0, 100, 2, 0);
    EXPECT_EQ(w.front - 1 + (kSearchNodes - w.back), kSearchNodes);
    const int32_t front = w.front, back = w.back;
    PushFacing4(w, 260, 199, 0, true, 5, 2, 0);
    EXPECT_EQ(w.front, front);
    EXPECT_EQ(w.back, back);
    EXPECT_EQ(w.cost[FacingIndex(260, 199, 0)], kMaxStoredCost); // left unreached
    // A cost above the 16-bit range is not cheaper than any known state.
    ResetSearchFlat(w);
    PushFlat(w, 3, 3, true, 40000, 1, 0);
    EXPECT_TRUE(IsCurrentListEmpty(w));
    EXPECT_EQ(w.cost[FlatIndex(3, 3)], kMaxStoredCost);
}

// --- The drivers ---

// The sweeps price a hex's six entries at once, the first time one of them
// is asked: the same prices as one step at a time, over blocked ground,
// every occupant state and an invisible occupant of another vision slot.
TEST_F(Search, TheSixEntryPricesOfAHexAreItsStepPrices) {
    PricedTerrain();
    tjednotka* u = Human(3, 3);
    u->nervousness = 7;
    tsearchwork& w = SearchWork();
    for (const bool wall_pass : {false, true}) {
        w.wall_pass = wall_pass;
        for (int32_t y = -1; y <= 31; ++y)
            for (int32_t x = -1; x <= 41; ++x) {
                uint16_t prices[6];
                StepCostsFlat(w, u, x, y, prices);
                for (int32_t d = 0; d < 6; ++d)
                    ASSERT_EQ(prices[d], StepCostFlat(w, u, x, y, d)) << x << "," << y << " d" << d << " " << wall_pass;
            }
        // A row's hexes priced together, a blocked step written as the
        // sweep keeps it; rows and hexes off the map are blocked.
        for (int32_t y = -1; y <= 31; ++y)
            for (const int32_t x0 : {-5, 0, 16, 32}) {
                TFlatPrices row[16];
                StepCostsFlatRow(w, u, y, x0, x0 + 16, row, 0xFFFF);
                for (int32_t x = x0; x < x0 + 16; ++x)
                    for (int32_t d = 0; d < 6; ++d) {
                        const uint16_t one = StepCostFlat(w, u, x, y, d);
                        ASSERT_EQ(row[x - x0].price[d], one == 0 ? 0xFFFF : one)
                            << x << "," << y << " d" << d << " " << wall_pass;
                    }
            }
    }
    w.wall_pass = false;
}

TEST_F(Search, TheSixStepPricesOfAVehicleAreItsStepPrices) {
    PricedTerrain();
    tvehicle* u = Vehicle(3, 3, 1, 1);
    u->nervousness = 7;
    tsearchwork& w = SearchWork();
    for (const int32_t movement : {1, 2, 7})
        for (const int32_t vtype : {0, 2})
            for (const int32_t flags : {0, 1, 2, 3}) {
                u->movement = static_cast<uint8_t>(movement);
                u->vtype = static_cast<uint8_t>(vtype);
                w.wall_pass = (flags & 1) != 0;
                w.clearing = (flags & 2) != 0;
                for (int32_t y = -1; y <= 31; ++y)
                    for (int32_t x = -1; x <= 41; ++x) {
                        int32_t prices[6];
                        StepCostsVehicle(w, u, x, y, prices);
                        for (int32_t d = 0; d < 6; ++d)
                            ASSERT_EQ(prices[d], StepCostVehicle(w, u, x, y, d))
                                << x << "," << y << " d" << d << " movement " << movement << " vtype " << vtype
                                << " flags " << flags;
                    }
            }
    w.wall_pass = false;
    w.clearing = false;
}

// The prices a search keeps are its own: a unit that stands in the way by
// the next search is priced by it.
TEST_F(Search, AUnitThatStepsInBetweenTwoSearchesIsPricedByTheSecond) {
    tjednotka* u = Human(10, 10);
    Order(u, 'M', 12, 10);
    EXPECT_EQ(SearchPathForOrder(u, 32000), 0x22);
    Human(11, 10, 1)->state = 4;
    const int32_t plan = SearchPathForOrder(u, 32000);
    EXPECT_GT(plan, 0);
    EXPECT_NE(plan & 15, 2);
}

TEST_F(Search, OneStepToANeighbourGivesThatMove) {
    for (int32_t d = 0; d < 6; ++d) {
        tjednotka* u = Human(10, 10);
        Order(u, 'M', 10 + HexDirX[d], 10 + HexDirY[d]);
        EXPECT_EQ(SearchPathForOrder(u, 32000), d + 1) << "direction " << d;
        RemoveUnitFromMap(u, false);
        RemoveAndFreeObject(u);
    }
}

TEST_F(Search, ThePlanLimitDecidesHowManyMovesAPlanHolds) {
    const struct {
        int32_t min_plan, plan;
    } cases[] = {{6, 0x22}, {256, 0x222}, {65536, 0x2222}};
    for (const auto& c : cases) {
        micrologic.min_plan = c.min_plan;
        tjednotka* u = Human(10, 10);
        Order(u, 'M', 20, 10);
        EXPECT_EQ(SearchPathForOrder(u, 32000), c.plan) << c.min_plan;
        RemoveUnitFromMap(u, false);
        RemoveAndFreeObject(u);
    }
}

TEST_F(Search, AMoveToAHeldHexAddsSubstituteRings) {
    micrologic.subst_target_count = 3;
    micrologic.subst_target_incr = 4;
    tjednotka* u = Human(5, 5);
    Order(u, 'M', 20, 15);
    SearchPathForOrder(u, 32000);
    EXPECT_EQ(CountFlatGoals(SearchWork()), 1);
    tjednotka* stayer = Human(20, 15, 1);
    stayer->state = 4;
    SearchPathForOrder(u, 32000);
    const tsearchwork& w = SearchWork();
    EXPECT_EQ(CountFlatGoals(w), 1 + 6 + 12 + 18);
    EXPECT_EQ(FlatGoalAt(w, 20, 15), 0);
    EXPECT_EQ(FlatGoalAt(w, 21, 15), 4);
    EXPECT_EQ(FlatGoalAt(w, 22, 15), 8);
    EXPECT_EQ(FlatGoalAt(w, 23, 15), 12);
}

TEST_F(Search, ChargesThousandPlusExpansionsAndLeavesDebt) {
    tjednotka* u = Human(5, 5);
    Order(u, 'M', 25, 20);
    Searchcredits = 500;
    EXPECT_GT(SearchPathForOrder(u, 32000), 0);
    EXPECT_EQ(Searchcredits, 500 - 1000 - SearchWork().expansions);
    EXPECT_LT(Searchcredits, 0);
}

TEST_F(Search, StopsShortOfAHexHeldByAStandingUnitWithinFourHexes) {
    LocalSide = 1;
    for (const int32_t distance : {4, 5}) {
        tjednotka* blocker = Human(20, 10, 2);
        blocker->state = 4;
        tjednotka* u = Human(20 - distance, 10);
        Order(u, 'M', 20, 10);
        const int32_t r = SearchPathForOrder(u, 32000);
        if (distance == 4) {
            EXPECT_EQ(r, 0);
        } else {
            EXPECT_GT(r, 0);
        }
        RemoveUnitFromMap(u, false);
        RemoveUnitFromMap(blocker, false);
        RemoveAndFreeObject(u);
        RemoveAndFreeObject(blocker);
    }
}

// A member of a move task walks on to the held hex; the task is found by
// the slot in its id's low byte (ids grow by 256 per reuse of a slot).
TEST_F(Search, MoveTaskMembersDoNotStopShort) {
    struct TMoveTaskIn5 : TUnitAiHooks {
        int32_t TaskKind(int32_t slot) override { return slot == 5 ? 2 : 0; }
    } ai;
    SetUnitAiHooks(&ai);
    LocalSide = 1;
    const struct {
        int32_t task;
        bool stops;
    } cases[] = {{0, true}, {5, false}, {261, false}, {262, true}};
    for (const auto& c : cases) {
        tjednotka* blocker = Human(20, 10, 2);
        blocker->state = 4;
        tjednotka* u = Human(16, 10);
        u->mc_task = c.task;
        Order(u, 'M', 20, 10);
        EXPECT_EQ(SearchPathForOrder(u, 32000) == 0, c.stops) << c.task;
        RemoveUnitFromMap(u, false);
        RemoveUnitFromMap(blocker, false);
        RemoveAndFreeObject(u);
        RemoveAndFreeObject(blocker);
    }
    SetUnitAiHooks(nullptr);
}

TEST_F(Search, CloseModeSwitchesAtTwelveHexesOrTwentyNineAfterACloseSearch) {
    tvehicle* v = Vehicle(5, 5, 0, 1);
    const struct {
        uint8_t close_search;
        int32_t distance;
        bool close;
    } cases[] = {{0, 12, true}, {0, 13, false}, {1, 29, true}, {1, 30, false}};
    for (const auto& c : cases) {
        v->close_search = c.close_search;
        EXPECT_EQ(IsCloseApproach(v, c.distance), c.close) << c.distance;
    }
    EXPECT_FALSE(IsCloseApproach(Human(8, 8), 1));
    // A collect order at 12 hexes runs in close mode and notes it on the vehicle.
    v->close_search = 0;
    Order(v, 'C', 17, 5);
    SearchPathForOrder(v, 32000);
    EXPECT_EQ(SearchWork().plan_limit, kClosePlanLimit);
    EXPECT_EQ(v->close_search, 1);
    v->orders->p1 = 18;
    v->close_search = 0;
    SearchPathForOrder(v, 32000);
    EXPECT_EQ(SearchWork().plan_limit, kFarPlanLimit);
    EXPECT_EQ(v->close_search, 0);
}

TEST_F(Search, OutOfFuelNeverReversesAndABehemothOnlyDrivesStraightAndTurns) {
    // The goal lies three hexes behind a vehicle facing east (its body
    // covers the hexes next to it).
    tvehicle* v = Vehicle(10, 10, 1, 1);
    Order(v, 'M', 7, 10);
    EXPECT_EQ(SearchPathForOrder(v, 32000) & 15, 5);
    v->out_of_fuel = 1;
    const int32_t r = SearchPathForOrder(v, 32000);
    ASSERT_GT(r, 0);
    for (const int32_t m : Moves(r)) EXPECT_TRUE(m >= 1 && m <= 3) << m;
    v->out_of_fuel = 0;
    v->vtype = 2;
    const int32_t b = SearchPathForOrder(v, 32000);
    ASSERT_GT(b, 0);
    for (const int32_t m : Moves(b)) EXPECT_TRUE(m == 2 || m == 7 || m == 8) << m;
}

TEST_F(Search, QuickSearchOfTheLargestSizeStaysWithoutCharge) {
    tjednotka* u = Bare(kKindVehicle, 5, 10, 10);
    tsearchwork& w = SearchWork();
    w.best_score = 10;
    w.best_plan = 0x1234; // what an earlier search left
    EXPECT_EQ(SearchPathQuick(u, 250), 0);
    EXPECT_EQ(Searchcredits, 4000);
}

TEST_F(Search, AServeRequestOfAWideVehicleSendsAHumanThreeHexesAway) {
    tjednotka* u = Human(10, 10);
    tjednotka* wide = Bare(kKindVehicle, 5, 11, 10);
    tmakeway request;
    request.requester = wide;
    request.length = 0;
    request.path[0][0] = 10;
    request.path[0][1] = 10;
    u->serve_request = &request;
    tsearchwork& w = SearchWork();
    ResetSearchFlat(w);
    ServeRequest(w, u);
    for (int32_t x = 0; x < 40; ++x)
        for (int32_t y = 0; y < 30; ++y)
            if (!IsOutsideMap(x, y) && FlatGoalAt(w, x, y) == 0) {
                EXPECT_EQ(HexDistance(x, y, 10, 10), 3) << x << "," << y;
            }
    EXPECT_EQ(CountFlatGoals(w), 18);
    EXPECT_GT(SearchPathQuick(u, 250), 0);
    u->serve_request = nullptr;
}

// A walled-off hex on the largest map: the vehicle's search stops at the
// expansion cap, is charged for it, and a unit that searches only while the
// credit is not negative searches about once in 17 ticks.
TEST_F(Search, AWalledOffHexCostsTheCapAndSpacesTheSearches) {
    FreeMapGrid(CurrentMap);
    TMapBuilder b(bench::kWidth, bench::kRows);
    b.GrassEverywhere(0, 0).Heights([](int32_t, int32_t) { return uint8_t(0); });
    // A ring of closed hexes of radius 2 around (180, 100); row 100 runs
    // from column 50 to 210.
    int32_t x = 178, y = 100;
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t k = 0; k < 2; ++k, x += HexDirX[d], y += HexDirY[d]) b.Closed(x, y);
    b.Preprocess();
    tsearchwork& w = SearchWork();
    // A vehicle that runs over environment elements searches with facings
    // all the way (close mode), so the states outnumber the cap.
    tvehicle* v = Vehicle(90, 100, 1, 1);
    v->attack_kind = 12;
    Order(v, 'M', 180, 100);
    Searchcredits = 4000;
    EXPECT_EQ(SearchPathForOrder(v, 32000), -1);
    EXPECT_TRUE(w.budget_out);
    EXPECT_EQ(w.expansions, kExpansionCap + 1);
    EXPECT_EQ(Searchcredits, 4000 - 37001);
    // The searches are made here, not by the order executor.
    TUnitStageHooks no_stages;
    SetUnitStageHooks(&no_stages);
    int32_t searches = 1;
    for (int32_t tick = 0; tick < 170; ++tick) {
        UpdateAllUnits();
        if (Searchcredits >= 0) {
            ++searches;
            SearchPathForOrder(v, 32000);
        }
    }
    SetUnitStageHooks(nullptr);
    EXPECT_GE(searches, 9);
    EXPECT_LE(searches, 11);
}

// The order in which a search expands, folded into one value.
uint64_t expansion_order = 0;
void FoldOrder(int64_t v) {
    for (int32_t i = 0; i < 8; ++i) {
        expansion_order ^= static_cast<uint64_t>(v >> (8 * i)) & 0xFF;
        expansion_order *= 1099511628211ull;
    }
}

// Human searches all over the largest map, over hills with closed hexes and
// standing units (some unseen), from the ends and middles of its first,
// last and middle rows to far targets, many of them stopped by the
// expansion cap, and a quick search from each start: the order of every
// expansion, the plan, the best score and the expansions of each search,
// as one checked-in value.
TEST_F(Search, HumanSearchesAllOverTheLargestMapExpandInTheirCheckedInOrder) {
    FreeMapGrid(CurrentMap);
    TMapBuilder b(bench::kWidth, bench::kRows);
    b.GrassEverywhere(0, 0).Heights(
        [](int32_t c, int32_t r) { return static_cast<uint8_t>(bench::Terrain(c, r) / 2); });
    for (int32_t k = 0; k < 400; ++k)
        if (const int32_t x = (k * 37) % 261, y = (k * 53) % 200; !IsOutsideMap(x, y)) b.Closed(x, y);
    // Walled-off hexes, the targets of every fourth search.
    const std::pair<int32_t, int32_t> walled[] = {{120, 60}, {150, 150}, {100, 100}};
    for (const auto& [wx, wy] : walled)
        for (int32_t d = 0; d < 6; ++d) b.Closed(wx + HexDirX[d], wy + HexDirY[d]);
    b.Preprocess();
    for (int32_t k = 0; k < 60; ++k) {
        const int32_t x = 20 + (k * 41) % 220, y = 3 + (k * 29) % 194;
        if (IsOutsideMap(x, y) || Hex(x, y).unit != nullptr || Hex(x, y).closed != 0) continue;
        tjednotka* o = Human(x, y, 1 + k % 3);
        o->state = static_cast<uint8_t>(1 + k % 4);
        if (k % 7 == 0) o->activity = 43;
    }
    VisionSlot[3] = 3;
    expansion_order = 14695981039346656037ull;
    SetExpansionObserver([](const tjednotka*, int32_t x, int32_t y, int32_t, int32_t, int32_t cost) {
        FoldOrder(x * 65536 + y);
        FoldOrder(cost);
    });
    const tmapgrid& m = *CurrentMap;
    std::vector<std::pair<int32_t, int32_t>> starts;
    for (const int32_t r : {m.first_row + 0, m.first_row + 1, 50, 99, 100, 151, m.last_row - 1, m.last_row + 0}) {
        const int32_t first = m.row_first[r], last = m.row_last[r];
        for (const int32_t x : {first, first + 1, (first + last) / 2, last}) starts.emplace_back(x, r);
    }
    int32_t searches = 0, capped = 0;
    for (size_t k = 0; k < starts.size(); ++k) {
        const auto [x, y] = starts[k];
        if (Hex(x, y).unit != nullptr || Hex(x, y).closed != 0) continue;
        const auto [tx, ty] = k % 4 == 0 ? walled[k / 4 % 3] : starts[(k * 7 + 3) % starts.size()];
        tjednotka* u = Human(x, y);
        u->nervousness = static_cast<uint8_t>(k % 9);
        Order(u, 'M', tx, ty);
        Searchcredits = 4000;
        FoldOrder(SearchPathForOrder(u, 32000));
        const tsearchwork& w = SearchWork();
        FoldOrder(w.best_score);
        FoldOrder(w.expansions);
        ++searches;
        capped += w.budget_out ? 1 : 0;
        FoldOrder(SearchPathQuick(u, 2000));
        FoldOrder(w.expansions);
    }
    SetExpansionObserver(nullptr);
    EXPECT_GE(searches, 28);
    EXPECT_GE(capped, 4);
    EXPECT_EQ(expansion_order, 0xc2f30683cb208c96ull);
}

// --- Job choice and attack priority ---

TEST_F(Search, AHealerMarksAroundAWoundedFriendAndTakesTheJobNextToIt) {
    tjednotka* healer = Human(10, 10, 1, 4);
    tjednotka* friend_ = Human(13, 10, 1, 1);
    friend_->life = 400;
    Order(healer, '^');
    tsearchwork& w = SearchWork();
    JobResult = {};
    JobResult.reach = 5;
    JobResult.attack_reach = 5;
    MarkJobGoals(w, healer);
    EXPECT_TRUE(w.goals_marked);
    for (int32_t d = 0; d < 6; ++d) EXPECT_EQ(FlatGoalAt(w, 13 + HexDirX[d], 10 + HexDirY[d]), 10);
    EXPECT_EQ(JobResult.letter, 'l'); // the first candidate always becomes the job
    EXPECT_EQ(JobResult.best_weight, 255);
    // Standing next to the friend: the job is noted with its weight at once.
    RemoveUnitFromMap(healer, false);
    healer->x = 12;
    PlaceUnitOnMap(healer, false);
    JobResult = {};
    JobResult.reach = 5;
    MarkJobGoals(w, healer);
    EXPECT_EQ(JobResult.letter, 'l');
    EXPECT_EQ(JobResult.object, friend_);
    EXPECT_EQ(JobResult.best_weight, 10);
    EXPECT_EQ(SearchPathForMove(healer, 125), 0); // the unit stands on its goal
}

TEST_F(Search, AnEmptyJobChoiceIsKnownBeforeTheSearchAndLeavesWhatTheWholeChoiceLeaves) {
    SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
    constexpr int32_t kLimit = 125; // a reach of 5 hexes
    const struct {
        const char* what;
        int32_t cls, range, height, foe_x, friend_life;
        bool empty;
    } cases[] = {
        {"a trooper whose enemy stands beyond reach", 1, 1, 0, 20, 1000, true},
        {"a trooper whose enemy stands within reach", 1, 1, 0, 14, 1000, false},
        {"a shooter on low ground", 1, 2, 0, 25, 1000, true},
        {"a shooter whose hill brings the enemy within reach", 1, 2, 40, 25, 1000, false},
        {"a healer with a hurt friend within reach", 4, 1, 0, 30, 400, false},
        {"a worker, who looks for crates", 2, 1, 0, 30, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hex(10, 10).height = static_cast<uint8_t>(c.height);
        tjednotka* u = Human(10, 10, 1, c.cls);
        u->range = static_cast<uint8_t>(c.range);
        tjednotka* foe = Human(c.foe_x, 10, 2);
        foe->seen_by[GetVisionSlot(1)] = 1;
        NoteObjectChange(foe);
        tjednotka* friend_ = Human(13, 10, 1);
        friend_->life = c.friend_life;
        NoteObjectChange(friend_);
        Order(u, '~');
        const auto search = [&] {
            Searchcredits = 4000;
            JobResult = {};
            const int32_t r = SearchPathForMove(u, kLimit);
            return std::pair{r, ComputeStateHash()};
        };
        const auto whole = search();
        const TJobReach reach = JobReachOf(u, kLimit);
        EXPECT_EQ(reach.reach, JobResult.reach);
        EXPECT_EQ(reach.attack_reach, JobResult.attack_reach);
        {
            const TEmptyJobChoice choice(u, kLimit);
            EXPECT_EQ(choice.Empty(), c.empty);
            EXPECT_EQ(search(), whole);
        }
        if (c.empty) {
            EXPECT_EQ(whole.first, -1);
        }
        for (tjednotka* o : {u, foe, friend_}) {
            RemoveUnitFromMap(o, false);
            pjednotka p = o;
            RemoveAndFreeObject(p);
        }
    }
}

TEST_F(Search, AWarnedLocalWorkerRetreatsAtFullLife) {
    LocalSide = 1;
    SetSideGameOption(1, GO_RunAwayNonCombat, true);
    tjednotka* worker = Human(10, 10, 1, 2);
    tjednotka* foe = Human(8, 10, 2, 1);
    SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
    worker->last_attacker = foe->number;
    worker->last_hit_tick = 5;
    Order(worker, '^');
    JobResult = {};
    JobResult.reach = 5;
    MarkJobGoals(SearchWork(), worker);
    EXPECT_EQ(JobResult.letter, '{');
    EXPECT_EQ(worker->last_attacker, 0);
    EXPECT_EQ(worker->last_hit_tick, 0);
    // The flee hex lies five hexes east, away from the attacker.
    EXPECT_EQ(SearchWork().target_x, 15);
    EXPECT_EQ(SearchWork().target_y, 10);
}

TEST_F(Search, AWorkerOnAFreeMoveTakesTheCrateNextToIt) {
    tjednotka* worker = Human(10, 10, 1, 2);
    tcreateparams p;
    p.x = 11;
    p.y = 10;
    p.life = 1000;
    p.placed = 1;
    tjednotka* crate = AllocObject(p, kKindCrate, 0);
    crate->crate_type = 1;
    crate->anim2 = 3;
    crate->anim3 = -1;
    PlaceUnitOnMap(crate, false);
    Order(worker, '~');
    JobResult = {};
    SearchPathForMove(worker, 125);
    const tsearchwork& w = SearchWork();
    for (int32_t d = 0; d < 6; ++d) EXPECT_EQ(FlatGoalAt(w, 11 + HexDirX[d], 10 + HexDirY[d]), 30);
    EXPECT_EQ(JobResult.letter, 'C');
    EXPECT_EQ(JobResult.object, crate);
    EXPECT_EQ(JobResult.best_weight, 30); // the worker stands next to it
}

TEST_F(Search, AVehicleTakesAnAttackJobOnlyWhereItStands) {
    SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
    const struct {
        int32_t foe_x;
        char letter;
    } cases[] = {{14, 'A'}, {19, ' '}};
    for (const auto& c : cases) {
        tvehicle* v = Vehicle(10, 10, 1, 1);
        v->range = 5;
        v->attack_kind = 1;
        v->rotate_type = 3;
        v->weapon = 2;
        tjednotka* foe = Human(c.foe_x, 10, 2);
        foe->seen_by[GetVisionSlot(1)] = 1;
        Order(v, '^');
        JobResult = {};
        const int32_t r = SearchPathForMove(v, 250);
        EXPECT_EQ(JobResult.letter, c.letter) << c.foe_x;
        if (c.letter == 'A') {
            EXPECT_EQ(JobResult.object, foe);
            EXPECT_EQ(r, 0);
        } else {
            EXPECT_GT(r, 0); // it drives towards a firing position
        }
        RemoveUnitFromMap(v, false);
        RemoveUnitFromMap(foe, false);
        pjednotka o = v;
        RemoveAndFreeObject(o);
        RemoveAndFreeObject(foe);
    }
}

TEST_F(Search, AttackPriorities) {
    tjednotka* u = Human(10, 10, 1, 1);
    tjednotka* foe = Human(20, 10, 2, 1);
    foe->unsuitable[1] = -2;
    EXPECT_EQ(GetAttackPriority(u, foe), -1);
    foe->unsuitable[1] = 7;
    EXPECT_EQ(GetAttackPriority(u, foe), 7);
    foe->unsuitable[1] = -1;
    AsHuman(foe)->importance = 30;
    EXPECT_EQ(GetAttackPriority(u, foe), 40);
    int32_t kind = 0;
    for (int32_t k = 1; k <= max_building && kind == 0; ++k)
        if (tdefbuildings.buildings[k].building_class == 40) kind = k;
    if (kind == 0) {
        kind = 1;
        tdefbuildings.buildings[1].building_class = 40;
    }
    tbuilding* b = AsBuilding(Bare(kKindBuilding, 0, 20, 10, 0, 2));
    b->btype = static_cast<uint8_t>(kind);
    for (auto& m : b->unsuitable) m = -1;
    EXPECT_EQ(GetAttackPriority(u, b), -1); // empty
    b->occupant_count = 1;
    EXPECT_EQ(GetAttackPriority(u, b), 210);
}

TEST_F(Search, AVehicleFiresOnlyFromTheFacingsItsWeaponTurnsTo) {
    const struct {
        uint8_t rotate;
        bool marks;
    } cases[] = {{7, false}, {3, true}, {1, true}, {0, false}};
    for (const auto& c : cases) {
        tvehicle* v = Vehicle(5, 5, 0, 1);
        v->rotate_type = c.rotate;
        v->range = 5;
        v->attack_kind = 1;
        tsearchwork& w = SearchWork();
        ResetSearchFacing(w);
        MarkFiringPositionsVehicle(w, v, 20, 15, 0, nullptr);
        EXPECT_EQ(CountFacingGoals(w) > 0, c.marks) << int(c.rotate);
        RemoveUnitFromMap(v, false);
        pjednotka o = v;
        RemoveAndFreeObject(o);
    }
}

TEST_F(Search, ASightWallHidesTheTargetFromTheCellsBehindIt) {
    tjednotka* u = Human(5, 5);
    u->range = 8;
    u->attack_kind = 1;
    tbuilding* wall = AsBuilding(Bare(kKindBuilding, 0, 22, 15, 0, 1));
    wall->btype = 1;
    const bool was = tdefbuildings.buildings[1].sight_wall;
    tdefbuildings.buildings[1].sight_wall = true;
    Hex(22, 15).unit = wall;
    tsearchwork& w = SearchWork();
    ResetSearchFlat(w);
    MarkFiringPositions(w, u, 20, 15, 0, nullptr);
    EXPECT_NE(FlatGoalAt(w, 17, 15), kNoGoal); // west, in the open
    EXPECT_EQ(FlatGoalAt(w, 24, 15), kNoGoal); // east, behind the wall
    EXPECT_EQ(FlatGoalAt(w, 25, 15), kNoGoal);
    Hex(22, 15).unit = nullptr;
    ResetSearchFlat(w);
    MarkFiringPositions(w, u, 20, 15, 0, nullptr);
    EXPECT_NE(FlatGoalAt(w, 24, 15), kNoGoal);
    tdefbuildings.buildings[1].sight_wall = was;
}

// The firing rings of many targets marked into one grid give the lowest of
// what each marks alone: where a goal is already at or below a hex's weight,
// whether the hex sees its target may go unasked, but never the end of the
// rings. Targets in the open and at the map's edge, over hilly ground.
TEST_F(Search, FiringRingsOfManyTargetsMarkTheLowestOfWhatEachMarksAlone) {
    FreeMapGrid(CurrentMap);
    TMapBuilder b(bench::kWidth, bench::kRows);
    b.GrassEverywhere(0, 0).Heights([](int32_t c, int32_t r) { return static_cast<uint8_t>((c * 7 + r * 13) % 23 * 4); });
    b.Preprocess();
    tjednotka* u = Human(60, 60);
    u->range = 8;
    u->attack_kind = 1;
    struct TTarget {
        int32_t x, y, wt;
    };
    std::vector<TTarget> targets;
    for (int32_t k = 0; k < 25; ++k) targets.push_back({120 + 3 * (k % 5), 95 + 3 * (k / 5), k / 2});
    for (int32_t k = 0; k < 5; ++k) targets.push_back({4 + 3 * k, 2, 20 - k});
    tsearchwork& w = SearchWork();
    std::vector<uint8_t> lowest(static_cast<size_t>(kFlatStates), kNoGoal);
    for (const TTarget& t : targets) {
        ResetSearchFlat(w);
        MarkFiringPositions(w, u, t.x, t.y, t.wt, nullptr);
        for (size_t i = 0; i < lowest.size(); ++i) lowest[i] = std::min(lowest[i], w.goal[i]);
    }
    ResetSearchFlat(w);
    for (const TTarget& t : targets) MarkFiringPositions(w, u, t.x, t.y, t.wt, nullptr);
    EXPECT_GT(std::count_if(lowest.begin(), lowest.end(), [](uint8_t g) { return g != kNoGoal; }), 400);
    EXPECT_TRUE(std::equal(lowest.begin(), lowest.end(), w.goal));
}

// A human's rings work out the horizons only where a hex asks; passing
// every ring whole must mark the very same goals. Targets in rows two hexes
// apart (their rings crossing) of differing weights or all of one (most of
// their rings then mark nothing), over flat, hilly, ridged and gently
// rolling ground and on a plateau over broken ground, among tall obstacles
// and sight walls (or with them only past some of the targets, so that the
// others stand on open ground), at the map's edges and corner, with and
// without a minimum range (up to the reach), with a short and a long reach
// and on a high target hex.
TEST_F(Search, FiringRingsAskingSightOnlyWhereNeededMarkAsWholePasses) {
    struct TCase {
        const char* name;
        int32_t ground;     // 0 flat, 1 hilly, 2 ridges, 3 patches of 0 to 2, 4 the targets' rows high
                            // over broken ground
        int32_t tall_every; // a tall obstacle on every n-th hex of a pattern, 0 none
        int32_t wall_every; // a sight wall likewise
        int32_t min_range, range;
        bool edges;      // targets along the map's edges and in its corner
        bool one_weight; // every target of the same weight: most of their rings mark nothing
        int32_t obstacles_from = 0; // the obstacles only from this many hexes into each row on
    } cases[] = {
        {"flat", 0, 0, 0, 0, 8, false, false},
        {"hilly", 1, 0, 0, 0, 8, false, false},
        {"ridges", 2, 0, 0, 0, 6, false, false},
        {"tall obstacles", 1, 7, 0, 0, 8, false, false},
        {"sight walls", 0, 0, 9, 0, 8, false, false},
        {"walls and trees on ridges", 2, 11, 13, 0, 10, false, false},
        {"minimum range", 1, 13, 0, 3, 9, false, false},
        {"edges", 1, 7, 11, 0, 8, true, false},
        {"edges, minimum range", 2, 0, 0, 2, 12, true, false},
        {"one weight, hilly, a short reach", 1, 0, 0, 0, 4, false, true},
        {"one weight, minimum range at the reach", 1, 0, 0, 8, 8, false, true},
        {"rolling, open", 3, 0, 0, 0, 8, false, false},
        {"rolling, tall obstacles past some targets", 3, 17, 0, 0, 8, false, false, 60},
        {"rolling, one weight, minimum range", 3, 0, 23, 2, 10, true, true, 100},
        {"rolling, a long reach", 3, 0, 0, 0, 20, false, false},
        {"a plateau over broken ground", 4, 0, 0, 0, 9, false, false},
    };
    const bool was_wall = tdefbuildings.buildings[1].sight_wall;
    tdefbuildings.buildings[1].sight_wall = true;
    const bool was_obstacle = tdefenviroments.sets[8].obstacle;
    tdefenviroments.sets[8].obstacle = true;
    tenvelement tree;
    tree.set = 8;
    for (const TCase& c : cases) {
        FreeMapGrid(CurrentMap);
        TMapBuilder b(bench::kWidth, bench::kRows);
        b.GrassEverywhere(0, 0).Heights([&](int32_t x, int32_t y) {
            if (c.ground == 1) return static_cast<uint8_t>((x * 7 + y * 13) % 23 * 4);
            if (c.ground == 2) return static_cast<uint8_t>(x % 9 < 2 || y % 11 == 0 ? 40 + y % 5 * 6 : x % 3);
            if (c.ground == 3) return static_cast<uint8_t>((x / 6 * 7 + y / 5 * 3) % 3);
            if (c.ground == 4) return static_cast<uint8_t>(y >= 93 && y <= 100 ? 40 : (x * 3 + y * 7) % 5 * 9);
            return uint8_t(0);
        });
        b.Preprocess();
        tjednotka* u = Human(60, 60);
        u->range = static_cast<uint8_t>(c.range);
        u->min_range = static_cast<uint8_t>(c.min_range);
        u->attack_kind = 1;
        tjednotka* wall = Bare(kKindBuilding, 0, 61, 61, 0, 2);
        AsBuilding(wall)->btype = 1;
        const tmapgrid& m = *CurrentMap;
        const auto each_hex = [&](auto&& fn) {
            for (int32_t y = m.first_row; y <= m.last_row; ++y)
                for (int32_t x = m.row_first[y]; x <= m.row_last[y]; ++x) fn(x, y);
        };
        each_hex([&](int32_t x, int32_t y) {
            if (x < m.row_first[y] + c.obstacles_from) return;
            if (c.tall_every > 0 && (x * 3 + y * 5) % c.tall_every == 0) Hex(x, y).env = &tree;
            else if (c.wall_every > 0 && (x * 5 + y * 3) % c.wall_every == 0) Hex(x, y).unit = wall;
        });
        struct TTarget {
            int32_t x, y, wt;
        };
        std::vector<TTarget> targets;
        for (int32_t k = 0; k < 40; ++k) {
            const int32_t y = 95 + k / 10;
            targets.push_back({m.row_first[y] + 40 + 2 * (k % 10), y, c.one_weight ? 5 : k % 3 * 5});
        }
        // A high hex among them: the target is seen from above the ground.
        Hex(targets[13].x, targets[13].y).sight_height = 60;
        if (c.edges) {
            const int32_t top = m.first_row, bottom = m.last_row;
            for (int32_t k = 0; k < 8; ++k) {
                targets.push_back({m.row_first[top + 1] + 3 + 2 * k, top + 1 + k % 2, k % 2 * 5});
                targets.push_back({m.row_first[100 + 2 * k] + k % 3, 100 + 2 * k, 5});
                targets.push_back({m.row_last[bottom - k] - k % 2, bottom - k, k % 3 * 5});
            }
            targets.push_back({m.row_first[top], top, 0});
        }
        tsearchwork& w = SearchWork();
        const auto mark = [&](bool whole) {
            std::optional<TWholeFiringRings> passes;
            if (whole) passes.emplace();
            ResetSearchFlat(w);
            const TFiringGroundScope ground;
            for (const TTarget& t : targets) MarkFiringPositions(w, u, t.x, t.y, t.wt, nullptr);
            return std::vector<uint8_t>(w.goal, w.goal + kFlatStates);
        };
        const std::vector<uint8_t> whole = mark(true);
        const std::vector<uint8_t> asked = mark(false);
        EXPECT_GT(CountFlatGoals(w), 150) << c.name;
        EXPECT_TRUE(whole == asked) << c.name;
        each_hex([&](int32_t x, int32_t y) {
            Hex(x, y).env = nullptr;
            if (Hex(x, y).unit == wall) Hex(x, y).unit = nullptr;
        });
        ClearObjectTable();
    }
    tdefbuildings.buildings[1].sight_wall = was_wall;
    tdefenviroments.sets[8].obstacle = was_obstacle;
}

// Past the reach only ground above the target's brings a hex into range:
// the rings go on to such a hill and mark it, and nothing on the flat.
TEST_F(Search, HighGroundPastTheReachIsAFiringPosition) {
    tjednotka* u = Human(5, 5);
    u->range = 4;
    u->attack_kind = 1;
    tsearchwork& w = SearchWork();
    for (const int32_t height : {0, 3}) {
        Hex(25, 15).height = static_cast<uint8_t>(height);
        ResetSearchFlat(w);
        MarkFiringPositions(w, u, 20, 15, 0, nullptr);
        EXPECT_NE(FlatGoalAt(w, 24, 15), kNoGoal);
        EXPECT_EQ(FlatGoalAt(w, 25, 15) != kNoGoal, height == 3) << height;
        EXPECT_EQ(FlatGoalAt(w, 20, 20), kNoGoal);
    }
    Hex(25, 15).height = 0;
}

TEST_F(Search, AnUnseenTargetIsApproachedAlikeOnEveryMachineOfAMultiplayerGame) {
    tjednotka* u = Human(5, 5);
    u->range = 6;
    u->attack_kind = 1;
    tjednotka* foe = Human(15, 10, 2);
    std::fill(std::begin(foe->seen_by), std::end(foe->seen_by), uint16_t(0));
    MultiplayerGame = 1;
    for (const uint8_t local : {0, 1, 2}) {
        LocalSide = local;
        tsearchwork& w = SearchWork();
        ResetSearchFlat(w);
        MarkFiringPositions(w, u, 0, 0, 0, foe);
        EXPECT_EQ(CountFlatGoals(w), 6) << int(local); // around the target, not firing positions
    }
    MultiplayerGame = 0;
    LocalSide = 0;
    tsearchwork& w = SearchWork();
    ResetSearchFlat(w);
    MarkFiringPositions(w, u, 0, 0, 0, foe);
    EXPECT_GT(CountFlatGoals(w), 6); // single player without a local side: firing positions
}

// --- Edge cases of the markers ---

TEST_F(Search, FleeingWithNothingToFleeFromMarksNothing) {
    tjednotka* u = Human(10, 10);
    Order(u, '{', 10, 10);
    EXPECT_EQ(SearchPathForOrder(u, 32000), -1);
    EXPECT_EQ(CountFlatGoals(SearchWork()), 0);
    Searchcredits = 4000;
    u->orders->p1 = 0;
    u->orders->p2 = 0;
    EXPECT_EQ(SearchPathForOrder(u, 32000), -1);
    EXPECT_EQ(Searchcredits, 4000); // no search, no charge
}

TEST_F(Search, SubstituteWeightsAboveTheByteRangeAreWrittenAs254) {
    micrologic.subst_target_count = 3;
    micrologic.subst_target_incr = 100;
    tjednotka* u = Human(5, 5);
    Hex(20, 15).closed = 1;
    Order(u, 'M', 20, 15);
    EXPECT_EQ(SearchPathForOrder(u, 32000), -1); // a closed target hex
    const tsearchwork& w = SearchWork();
    EXPECT_EQ(FlatGoalAt(w, 21, 15), 100);
    EXPECT_EQ(FlatGoalAt(w, 22, 15), 200);
    EXPECT_EQ(FlatGoalAt(w, 23, 15), 254);
}

TEST_F(Search, RearApproachAtTheMapEdgeSkipsCellsOffTheMap) {
    tvehicle* v = Vehicle(10, 10, 0, 1);
    const int32_t ex = CurrentMap->row_first[1];
    tvehicle* target = Vehicle(ex, 1, 0, 1);
    Order(v, 'O', 0, 0, target->number);
    SearchPathForOrder(v, 32000); // must stay inside the grids
    const tsearchwork& w = SearchWork();
    int32_t marked = 0;
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t x = ex + 3 * HexDirX[i], y = 1 + 3 * HexDirY[i];
        if (IsOutsideMap(x, y)) continue;
        marked += SlotGoalAt(w, x, y, i) == 0;
    }
    EXPECT_GT(marked, 0);
}

TEST_F(Search, CodesWithoutGoalsFindNoPath) {
    tvehicle* v = Vehicle(10, 10, 0, 1);
    Order(v, '/');
    EXPECT_EQ(SearchPathForOrder(v, 32000), -1);
    EXPECT_EQ(CountFacingGoals(SearchWork()), 0);
}

TEST_F(Search, WhatASearchLeavesEntersTheHash) {
    tjednotka* u = Human(5, 5);
    Order(u, 'M', 9, 5);
    SearchPathForOrder(u, 32000);
    TStateHasher a;
    HashSearchState(a);
    SearchWork().wall_pass = !SearchWork().wall_pass;
    TStateHasher b;
    HashSearchState(b);
    EXPECT_NE(a.value(), b.value());
}

} // namespace
} // namespace korv

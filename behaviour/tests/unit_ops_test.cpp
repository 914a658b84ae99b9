// Falls, turns towards a target, mount poses, technology upgrades, make-way
// links, the side change's reports and the long building activities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "behaviour/tests/unit_tick_fixture.h"
#include "behaviour/unit_boarding.h"
#include "behaviour/unit_links.h"
#include "behaviour/unit_makeway.h"
#include "behaviour/unit_ops.h"
#include "behaviour/unit_steps.h"
#include "behaviour/unit_update.h"
#include "core/random.h"
#include "world/economy/bases.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_people.h"
#include "world/rules/def_tech.h"
#include "world/state/statehash.h"
#include "world/units/environment.h"

namespace korv {
namespace {

// Where twelve falls from one seed landed (0 or 2), one draw each.
constexpr const char* kGoldenFalls = "222002002202";

// Adds to the unit tick world what the fall tests need: a man with a chosen entry in the fall
// table, and rings of blocking humans. The table is a global that outlives a test, so the one
// entry Faller overwrites is saved in SetUp and put back in TearDown.
class UnitOps : public UnitTick {
protected:
    void SetUp() override {
        UnitTick::SetUp();
        saved_fall_ = tdefhuman.classes[1].fall_directions[1][0];
    }
    void TearDown() override {
        tdefhuman.classes[1].fall_directions[1][0] = saved_fall_;
        UnitTick::TearDown();
    }
    // A human of class 1, nation 1, male, with the fall entry c.
    tclovek* Faller(int32_t x, int32_t y, int32_t dir, int32_t c) {
        tdefhuman.classes[1].fall_directions[1][0] = c;
        tclovek* h = AsHuman(Human(x, y));
        h->class_ = 1;
        h->nation = 1;
        h->sex = 1;
        h->dir = static_cast<uint8_t>(dir);
        return h;
    }
    // Walls of other humans on every neighbour of (x, y) but the free ones.
    std::vector<tjednotka*> WallsBut(int32_t x, int32_t y, std::vector<int32_t> free) {
        std::vector<tjednotka*> walls;
        for (int32_t d = 0; d < 6; ++d)
            if (std::find(free.begin(), free.end(), d) == free.end())
                walls.push_back(Human(x + HexDirX[d], y + HexDirY[d], 2));
        return walls;
    }
    int32_t saved_fall_ = 0;
};

TEST_F(UnitOps, AFallLandsOnTheFirstFreeNeighbourOrStaysTurnedAbout) {
    // Facing 0 with the entry 1 the search starts at direction 1. With one
    // neighbour free both ways of looking find it; with none he stays, turned about.
    const struct {
        std::vector<int32_t> free;
        int32_t fall, x, y, dir;
    } cases[] = {
        {{2}, 2, 11, 11, 1}, {{4}, 4, 9, 10, 3}, {{1}, 1, 11, 10, 0}, {{}, 6, 10, 10, 0},
    };
    // Walls and man are made anew for each row on the same hexes. Row {4}: direction 4 is one
    // column to the left, so from (10, 10) he lands on (9, 10), and his facing ends one below the
    // landing direction, at 3. With nothing free, move_b is 6, which is no direction, and he
    // remains on (10, 10).
    for (const auto& c : cases) {
        std::vector<tjednotka*> walls = WallsBut(10, 10, c.free);
        tclovek* h = Faller(10, 10, 0, 1);
        FallToNeighbourHex(h);
        EXPECT_EQ(h->move_b, c.fall) << c.fall;
        EXPECT_EQ(h->x, c.x) << c.fall;
        EXPECT_EQ(h->y, c.y) << c.fall;
        EXPECT_EQ(h->dir, c.dir) << c.fall;
        EXPECT_EQ(Hex(h->x, h->y).unit, h);
        destroy_unit(h, false, true);
        for (tjednotka* w : walls) destroy_unit(w, false, true);
    }
}

// Entry 6 stands for a fall on the spot: position and facing are kept, and the seed of stream 7
// must not move, since an extra draw here would shift the results of later falls that use the same
// stream.
TEST_F(UnitOps, AFallWhereHeStandsDrawsNothing) {
    tclovek* h = Faller(10, 10, 3, 6);
    const int32_t seed = StreamSeed(7);
    FallToNeighbourHex(h);
    EXPECT_EQ(h->move_b, 6);
    EXPECT_EQ(h->x, 10);
    EXPECT_EQ(h->dir, 3);
    EXPECT_EQ(StreamSeed(7), seed);
}

TEST_F(UnitOps, GoldenStreamSevenTraceOfFalls) {
    // Two free neighbours either side of the first looked at: each fall's
    // one draw of stream 7 decides which of them he lands on.
    SeedRandomStreams(424242);
    std::string trace;
    for (int32_t i = 0; i < 12; ++i) {
        // The first direction looked at, 1, is walled, while 0 and 2 lie one step to either side
        // of it, so the landing hex shows which way the draw sent the search.
        std::vector<tjednotka*> walls = WallsBut(10, 10, {0, 2});
        tclovek* h = Faller(10, 10, 0, 1);
        FallToNeighbourHex(h);
        trace += std::to_string(h->move_b);
        destroy_unit(h, false, true);
        for (tjednotka* w : walls) destroy_unit(w, false, true);
    }
    EXPECT_EQ(trace, kGoldenFalls);
    // Exactly one draw per fall.
    SeedRandomStreams(424242);
    for (int32_t i = 0; i < 12; ++i) StreamRandom7(2);
    const int32_t after_draws = StreamSeed(7);
    SeedRandomStreams(424242);
    for (int32_t i = 0; i < 12; ++i) {
        // No walls stand here, so direction 1 is free at once and the draw decides nothing, yet it
        // must still be made: the use of the stream does not depend on what surrounds him.
        tclovek* h = Faller(20, 20, 0, 1);
        FallToNeighbourHex(h);
        destroy_unit(h, false, true);
    }
    EXPECT_EQ(StreamSeed(7), after_draws);
}

// The man stands at (10, 10) facing 0, so (10, 7) is straight ahead and needs no turn. (12, 12)
// lies in direction 2 and starts activity 8, (8, 10) in direction 4 and starts activity 7. (10,
// 13) is directly behind, where both ways round are equally long, and 7 is the one taken.
TEST_F(UnitOps, TurningToFaceATarget) {
    const struct {
        int32_t tx, ty;
        int32_t activity; // 0: faces it already
        bool faces;
    } cases[] = {{10, 7, 0, true}, {12, 12, 8, false}, {8, 10, 7, false}, {10, 13, 7, false}};
    for (const auto& c : cases) {
        tjednotka* h = Human(10, 10);
        tjednotka* t = Human(c.tx, c.ty, 2);
        EXPECT_EQ(TurnToFaceUnit(h, t, 9), c.faces) << c.tx << "," << c.ty;
        EXPECT_EQ(h->activity, c.activity) << c.tx << "," << c.ty;
        if (c.activity != 0) {
            EXPECT_EQ(h->act_duration, 9);
            EXPECT_EQ(h->act_progress, 0);
        }
        destroy_unit(h, false, true);
        destroy_unit(t, false, true);
    }
    tjednotka* busy = Human(10, 10);
    busy->activity = 36;
    EXPECT_FALSE(TurnToFaceUnit(busy, Human(12, 11, 2), 9));
    EXPECT_EQ(busy->activity, 36);
}

TEST_F(UnitOps, MountPoseBeginsOnceAndEndsOnlyFromThePose) {
    tjednotka* m = Placed(kKindVehicle, 3, 10, 10);
    EndMountPose(m);
    EXPECT_EQ(m->activity, 0);
    StartMountPose(m);
    EXPECT_EQ(m->activity, 11);
    EXPECT_EQ(m->anim1, 11);
    EXPECT_EQ(m->act_duration, AnimationSubStateDuration(11));
    // A progress other than the starting value makes a restart visible: a second start that began
    // the pose again would lose the 7.
    m->act_progress = 7;
    StartMountPose(m); // already in the pose
    EXPECT_EQ(m->act_progress, 7);
    EndMountPose(m);
    EXPECT_EQ(m->anim1, 13);
    EXPECT_EQ(m->act_duration, AnimationSubStateDuration(13));
    EXPECT_EQ(m->act_progress, 1);
}

TEST_F(UnitOps, TechnologyUpgradesReachTheKindsTheyName) {
    // The upgrade table and its count are globals. The count is raised to at least 1 so that entry
    // 1 lies within it, and the old values of both are put back at the end.
    const tupgrade saved = upgrade_table[1];
    const int32_t saved_max = max_upgrade;
    if (max_upgrade < 1) max_upgrade = 1;
    const struct {
        int32_t level1;   // level 0 is 100
        bool researched;
        bool humans, vehicles;
        bool human_recomputed, vehicle_recomputed;
    } cases[] = {
        {120, false, true, false, true, false},
        {120, true, true, false, true, false},
        {100, false, true, false, true, false},
        {100, true, true, false, false, false}, // nothing changes any more
        {120, false, false, true, false, true},
    };
    // Entry 1 names technology 11, and the units belong to side 1. Before the technology is
    // researched, a kind named by the flags is recomputed even when both levels are 100; once it
    // is researched, equal levels leave nothing to recompute, as row four expects.
    for (const auto& c : cases) {
        upgrade_table[1] = tupgrade{};
        upgrade_table[1].levels[0] = 100;
        upgrade_table[1].levels[1] = c.level1;
        upgrade_table[1].techs[1] = 11;
        upgrade_table[1].uhp = c.humans;
        upgrade_table[1].uvp = c.vehicles;
        TechState[11][1].researched = c.researched ? 1 : 0;
        tjednotka* h = Human(10, 10);
        tjednotka* v = Placed(kKindVehicle, 3, 20, 20);
        // An impossible speed serves as a marker: a recompute replaces -77, so the test needs no
        // knowledge of the real speeds.
        h->speed = -77;
        v->speed = -77;
        ApplyTechUpgrades(11, 1);
        EXPECT_EQ(h->speed != -77, c.human_recomputed) << c.level1 << c.researched;
        EXPECT_EQ(v->speed != -77, c.vehicle_recomputed) << c.level1 << c.researched;
        destroy_unit(h, false, true);
        destroy_unit(v, false, true);
    }
    TechState[11][1].researched = 0;
    upgrade_table[1] = saved;
    max_upgrade = saved_max;
}

TEST_F(UnitOps, MakeWayLinksLiveWhileTheirOwnerOrAUserHoldsThem) {
    tjednotka* owner = Human(5, 5);
    tjednotka* a = Human(7, 5);
    tjednotka* b = Human(9, 5);
    tunitlink* first = AddUnitLink(owner);
    tunitlink* second = AddUnitLink(owner);
    EXPECT_EQ(owner->request, second); // the newest at the front
    EXPECT_EQ(second->next, first);
    // A link counts its followers in obeying. It is freed when it has neither a requester nor a
    // follower, so the test may read a link only while one of the two still holds it.
    FollowUnitLink(a, second);
    FollowUnitLink(b, second);
    EXPECT_EQ(second->obeying, 2);
    ClearUnitLinks(owner); // `first` has no user and goes; `second` stays for a and b
    EXPECT_EQ(owner->request, nullptr);
    // Reading second is still valid because a and b follow it; first was freed by the call above
    // and must not be touched.
    EXPECT_EQ(second->requester, nullptr);
    ReleaseUnitLink(a);
    EXPECT_EQ(a->serve_request, nullptr);
    EXPECT_EQ(second->obeying, 1);
    destroy_unit(b, false, true); // the last user frees it through the world's hook

    tunitlink* kept = AddUnitLink(a);
    FollowUnitLink(owner, kept);
    UnlinkUnitLink(kept, false);
    EXPECT_EQ(a->request, nullptr);
    EXPECT_EQ(kept->requester, nullptr);
    ReleaseUnitLink(owner);
}

TEST_F(UnitOps, TheHashFollowsTheMakeWayPath) {
    tjednotka* owner = Human(5, 5);
    tjednotka* user = Human(7, 5);
    tunitlink* link = AddUnitLink(owner);
    link->length = 3;
    // A length of 3 means four points, 0 to 3, here (5, 5) to (8, 5), so index 3 is the last one
    // the hash has to cover.
    for (int32_t i = 0; i <= 3; ++i) {
        link->path[i][0] = 5 + i;
        link->path[i][1] = 5;
    }
    FollowUnitLink(user, link);
    const uint64_t before = ComputeStateHash();
    link->path[3][1] = 6;
    EXPECT_NE(ComputeStateHash(), before);
    link->path[3][1] = 5;
    EXPECT_EQ(ComputeStateHash(), before);
    link->path[4][1] = 9; // beyond the length: not part of the request
    EXPECT_EQ(ComputeStateHash(), before);
}

// The capturing human is number 1 and the vehicle number 2. The change of side renumbers the
// vehicle to 3, so the portrait moves from 2 to 3 and the AI hook already sees 3. Interface calls
// are compared in order, but the order between interface and AI calls is not covered, as they go
// to separate recorders.
TEST_F(UnitOps, ACaptureReportsToHistoryPortraitSideListsAndItsTask) {
    tjednotka* h = Human(5, 5, 2);
    h->mc_task = 0x105;
    tjednotka* v = Placed(kKindVehicle, 3, 8, 8, 0, 0);
    ChangeUnitSide(h, v);
    EXPECT_EQ(ui_.calls, (std::vector<std::string>{"portrait 2 3", "history 2 0 2", "history 4 2 0",
                                                   "side lists remove"}));
    EXPECT_EQ(ai_.calls, (std::vector<std::string>{"capture 1 3"}));
}

// Unlike a capture by boarding, this path renumbers nothing, raises no script event and leaves the
// order M with the man, though the side and the links in both directions, driver and inside, are
// set.
TEST_F(UnitOps, AProducedVehicleTakesItsDriversSideButNotHisOrders) {
    tjednotka* h = Bare(kKindHuman, 1, 6, 6, 0, 3);
    Order(h, 'M');
    tjednotka* v = Placed(kKindVehicle, 3, 8, 8, 0, 1);
    TakeProducedVehicle(AsHuman(h), AsVehicle(v));
    EXPECT_EQ(v->side, 3);
    EXPECT_EQ(v->number, 2); // no capture: the number stays
    EXPECT_EQ(AsVehicle(v)->driver, h);
    EXPECT_EQ(AsHuman(h)->inside, v);
    EXPECT_EQ(Codes(h), "M");
    EXPECT_EQ(v->orders, nullptr);
    EXPECT_TRUE(events_.raised.empty());
}

TEST_F(UnitOps, AnEarthMoverAttacksTheElementInItsWay) {
    tenvcreate p;
    p.x = 12;
    p.y = 11;
    p.set = 1;
    p.element = 1;
    // Both checks stop the test early: without an element, Hex(12, 11).env could be null, and
    // comparing it with a null answer below would pass for the wrong reason.
    ASSERT_TRUE(CanPlaceEnvironment(p));
    ASSERT_NE(CreateEnvironmentElement(p), nullptr);
    tjednotka* v = Placed(kKindVehicle, 3, 10, 10, 1);
    EXPECT_EQ(GetEnvironmentInFront(v), Hex(12, 11).env); // front (11, 10), then facing 1 again
    EXPECT_EQ(GetEnvironmentAhead(v, 1), nullptr);
    v->dir = 4;
    EXPECT_EQ(GetEnvironmentInFront(v), nullptr);
}

TEST_F(UnitOps, CancelledProductionReturnsItsCostByProgress) {
    tjednotka* depot = Placed(kKindBuilding, 1, 5, 5);
    AsBuilding(depot)->btype = 1;
    CreateBaseForDepot(AsBuilding(depot));
    const int32_t base = AsBuilding(depot)->base;
    ASSERT_GT(base, 0);
    const tcost cost = GetVehicleCost(1, 1, 1, 1);
    // A cancel at progress 0 returns the full cost. At 100 of 100, half of the first and third
    // resource comes back and the second in full. nearbyint rounds halves to even, so a cost of 25
    // gives 12.5 and then 12, and one of 27 gives 13.5 and then 14.
    const struct {
        int32_t progress;
        int32_t cans, oil, sib;
    } cases[] = {
        {0, cost.r[0], cost.r[1], cost.r[2]},
        {100, static_cast<int32_t>(std::nearbyint(cost.r[0] * 0.5)), cost.r[1],
         static_cast<int32_t>(std::nearbyint(cost.r[2] * 0.5))},
    };
    for (const auto& c : cases) {
        tbuilding* f = AsBuilding(Placed(kKindBuilding, 1, 15, 15));
        f->btype = 3; // a factory
        f->base = static_cast<int16_t>(base);
        f->activity = 30;
        f->act_duration = 100;
        f->act_progress = c.progress;
        for (int32_t k = 0; k < 4; ++k) f->construct[k] = 1;
        Order(f, 'x');
        tstore* store = GetBaseStore(base);
        const int32_t before[3] = {store->amount[0], store->amount[1], store->amount[2]};
        UpdateUnit(f);
        EXPECT_EQ(store->amount[0] - before[0], c.cans) << c.progress;
        EXPECT_EQ(store->amount[1] - before[1], c.oil) << c.progress;
        EXPECT_EQ(store->amount[2] - before[2], c.sib) << c.progress;
        EXPECT_EQ(f->activity, 0);
        EXPECT_EQ(f->orders, nullptr);
        destroy_unit(f, false, true);
    }
}

TEST_F(UnitOps, ResearchTakesTheSidesProgressAndACancelIsRaised) {
    tbuilding* lab = AsBuilding(Placed(kKindBuilding, 1, 15, 15));
    lab->btype = 7; // a laboratory
    lab->research = 4;
    lab->activity = 26;
    lab->act_duration = 500;
    TechState[4][1].progress = 123;
    UpdateUnit(lab);
    EXPECT_EQ(lab->act_progress, 123);
    Order(lab, '_');
    UpdateUnit(lab);
    EXPECT_EQ(lab->activity, 30);
    Order(lab, 'x');
    UpdateUnit(lab);
    EXPECT_EQ(lab->activity, 0);
    // Three updates have run and the cancel alone is reported, as code 58 with technology 4 and
    // the building's number.
    ASSERT_EQ(events_.raised.size(), 1u);
    EXPECT_EQ(events_.raised[0], (std::vector<int32_t>{58, 4, lab->number}));
    TechState[4][1].progress = 0;
}

TEST_F(UnitOps, AVehicleDrivingIntoABuildingLeavesItsDriverThereAndTheMap) {
    const struct {
        int32_t occupants; // already inside a depot for six
        bool driver_inside;
        int32_t y;
    } cases[] = {{0, true, 8}, {6, false, 20}};
    // The cases use different map rows, since their objects are left standing. The depot holds
    // six, so with six already inside the driver cannot follow his vehicle in.
    for (const auto& c : cases) {
        tbuilding* b = AsBuilding(Placed(kKindBuilding, 1, 20, c.y));
        b->btype = 1;
        for (int32_t i = 0; i < c.occupants; ++i) b->occupants[i] = Bare(kKindHuman, 1, 20, 20);
        b->occupant_count = static_cast<uint8_t>(c.occupants);
        tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, 16, c.y));
        tclovek* d = AsHuman(Bare(kKindHuman, 1, 16, c.y));
        d->placed = 1;
        d->inside = v;
        v->driver = d;
        v->action_target = b;
        v->activity = 51;
        v->act_duration = 10;
        // Two updates remain: the first makes 8 and leaves activity 51 running, the second
        // completes the entry before progress reaches the full 10.
        v->act_progress = 7;
        v->to_x = 21;
        v->to_y = static_cast<int16_t>(c.y);
        UpdateUnit(v); // 8: still on its way in
        EXPECT_EQ(v->act_progress, 8);
        EXPECT_EQ(v->activity, 51);
        UpdateUnit(v);
        EXPECT_EQ(UpdatingObjectNumber, 0);
        EXPECT_EQ(v->activity, 59);
        EXPECT_EQ(v->placed, 0);
        EXPECT_EQ(v->x, 21);
        EXPECT_EQ(b->activity, 52);
        EXPECT_EQ(b->action_target, v);
        EXPECT_EQ(b->act_duration, 300);
        EXPECT_EQ(v->driver, nullptr);
        if (c.driver_inside) {
            EXPECT_EQ(d->inside, b);
            EXPECT_EQ(b->occupants[0], d);
        } else { // no room: he gets out beside the vehicle
            EXPECT_EQ(d->inside, nullptr);
            EXPECT_EQ(Hex(d->x, d->y).unit, d);
            EXPECT_EQ(b->occupant_count, 6);
        }
    }
}

TEST_F(UnitOps, AnAssembledBehemothReplacesItsSite) {
    tjednotka* site = Placed(kKindVehicle, 3, 15, 15, 2, 1);
    site->activity = 53;
    // Kept apart because the update destroys the site, after which site must not be read.
    const int32_t number = site->number;
    UpdateUnit(site);
    EXPECT_EQ(UpdatingObjectNumber, 0);
    EXPECT_EQ(GetObjectByNumber(number), nullptr);
    if (!events_.raised.empty()) {
        EXPECT_EQ(events_.raised[0][0], 44);
        tjednotka* b = GetObjectByNumber(events_.raised[0][1]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->activity, 57);
        EXPECT_EQ(b->act_duration, 35);
    }
}

// A behemoth's parts keep (value, a, b) in their specs as they are made;
// when the hull moves or turns each part goes to the hull's hex plus its
// (a, b) turned by the hull's facing, whatever its value.
TEST_F(UnitOps, ABehemothsPartsFollowTheHullAtTheirOffsets) {
    tvehicle* hull = AsVehicle(Bare(kKindVehicle, 3, 20, 20, 0, 1));
    ASSERT_NE(hull, nullptr);
    hull->vtype = 2;
    const int8_t specs[2][3] = {{4, 1, -1}, {14, 1, 2}};
    tvehicle* parts[2] = {};
    for (int i = 0; i < 2; ++i) {
        parts[i] = AsVehicle(Bare(kKindVehicle, 0, 0, 0, 0, 1));
        std::copy(std::begin(specs[i]), std::end(specs[i]), parts[i]->specs);
        hull->parts[i] = parts[i];
    }
    struct Case {
        int32_t dir;
        int32_t x[2], y[2];
    };
    // Facing 2 means two sixths of a turn, which takes (a, b) to (-b, a - b). Part one, (1, -1),
    // becomes (1, 2) and lands on (21, 22); part two, (1, 2), becomes (-2, -1) and lands on (18,
    // 19). Facing 0 adds the offsets unchanged.
    for (const Case& c : {Case{0, {21, 21}, {19, 22}}, Case{2, {21, 18}, {22, 19}}}) {
        hull->dir = static_cast<uint8_t>(c.dir);
        SyncLinkedUnitsPosition(hull);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(parts[i]->x, c.x[i]) << "facing " << c.dir << " part " << i + 1;
            EXPECT_EQ(parts[i]->y, c.y[i]) << "facing " << c.dir << " part " << i + 1;
            EXPECT_EQ(parts[i]->aim_goal, 6 * c.dir);
        }
    }
}

} // namespace
} // namespace korv

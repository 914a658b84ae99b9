#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "behaviour/idle/idle_behaviour.h"
#include "behaviour/idle/make_way.h"
#include "behaviour/orders/executor_hooks.h"
#include "behaviour/search/job_state.h"
#include "behaviour/unit_makeway.h"
#include "behaviour/tests/unit_tick_fixture.h"
#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/geometry/hexlist.h"
#include "world/units/queries.h"

namespace korv {
namespace {

class IdleTest : public UnitTick {
protected:
    void SetUp() override {
        UnitTick::SetUp();
        micrologic.homesickness_distance = 2;
        micrologic.homesickness_delay = 3;
    }
    // A human standing still in unit mode at home, whose idle call reaches
    // the every-fourth-tick step without any order.
    static tclovek* Still(int32_t x, int32_t y, int32_t side = 1) {
        tclovek* h = AsHuman(Human(x, y, side));
        h->unitmode = 1;
        h->goal_x = x;
        h->goal_y = y;
        h->act_progress = 1;
        return h;
    }
    static tjednotka* Neighbour(const tjednotka* o, int32_t k, int32_t side = 1, int32_t life = 500) {
        tjednotka* n = Human(o->x + HexDirX[k], o->y + HexDirY[k], side);
        n->life = life;
        return n;
    }
};

TEST_F(IdleTest, UnitActsOnlyOnTicksOfItsNumberModuloFour) {
    for (int32_t i = 1; i <= 6; ++i) Still(4 + 2 * i, 10);
    tjednotka* six = GetObjectByNumber(6);
    ASSERT_NE(six, nullptr);
    for (int32_t tick = 0; tick < 12; ++tick) {
        GameTick = tick;
        six->activity = 0; // each call starts from the same idle state
        six->act_progress = 1;
        ClearOrders(six);
        const int32_t before = StreamSeed(7);
        IdleBehaviour(six);
        EXPECT_EQ(StreamSeed(7) != before, tick % 4 == 2) << "tick " << tick;
    }
}

TEST_F(IdleTest, NeighbourFindersTakeTheHighestDirection) {
    struct Case {
        std::vector<int32_t> friends, enemies;
        int32_t expect; // direction, -1 none
    };
    const Case cases[] = {{{1, 4}, {}, 4}, {{0, 5}, {}, 5}, {{2}, {5}, 2}, {{}, {3}, -1}};
    for (const Case& c : cases) {
        ClearObjectTable();
        FreeMapGrid(CurrentMap);
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        tjednotka* healer = Human(10, 10);
        tjednotka* want = nullptr;
        for (int32_t k : c.friends) {
            tjednotka* n = Neighbour(healer, k);
            if (k == c.expect) want = n;
        }
        for (int32_t k : c.enemies) Neighbour(healer, k, 2);
        EXPECT_EQ(FindWoundedNeighbour(healer), want);
    }
}

TEST_F(IdleTest, GuardGoesBackAfterDelayPlusOneCalls) {
    tclovek* g = Still(10, 10);
    g->goal_x = 20; // more than DISTANCE away
    for (int32_t call = 1; call <= 3; ++call) {
        GuardBehaviour(g);
        EXPECT_EQ(g->orders, nullptr) << call;
        EXPECT_EQ(g->remember1, call);
    }
    GuardBehaviour(g);
    ASSERT_NE(g->orders, nullptr);
    EXPECT_EQ(g->orders->code, 'a');
    EXPECT_EQ(g->orders->p1, 20);
    EXPECT_EQ(g->remember1, 0);
}

TEST_F(IdleTest, GuardHalvesItsCounterWhenAnotherGuardHoldsThePlace) {
    tclovek* holder = Still(20, 10);
    tclovek* g = Still(10, 10);
    g->goal_x = 20;
    g->remember1 = 3;
    GuardBehaviour(g);
    EXPECT_EQ(g->orders, nullptr);
    EXPECT_EQ(g->remember1, 2); // 4 halved
    holder->goal_x = 30;        // it guards a place too far off
    g->remember1 = 3;
    GuardBehaviour(g);
    ASSERT_NE(g->orders, nullptr);
    EXPECT_EQ(g->orders->code, 'a');
}

TEST_F(IdleTest, FactoryExitAsksFifteenHexesAndClearsBlockers) {
    tjednotka* f = Placed(kKindBuilding, 1, 10, 10, 1);
    const TMakeWayList lanes = BuildingExitHexes(f, 5);
    EXPECT_EQ(lanes.count, 15);
    struct Case {
        int32_t side, nation, state;
        bool linked;
    };
    const Case cases[] = {{1, 1, 4, true}, {1, 1, 3, false}, {2, 0, 3, true}, {2, 1, 4, false}};
    std::vector<tjednotka*> units;
    for (int32_t i = 0; i < 4; ++i) {
        tjednotka* u = Human(lanes.hexes[i * 3][0], lanes.hexes[i * 3][1], cases[i].side);
        u->nation = static_cast<uint8_t>(cases[i].nation);
        u->state = static_cast<uint8_t>(cases[i].state);
        units.push_back(u);
    }
    OrderExecutorHooks().ClearBuildingExit(f, 5);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(units[i]->serve_request != nullptr, cases[i].linked) << i;
        if (cases[i].linked) { EXPECT_EQ(units[i]->serve_request->requester, f); }
    }
    // The willing unit steps aside on its next idle call.
    IdleBehaviour(units[0]);
    ASSERT_NE(units[0]->orders, nullptr);
    EXPECT_EQ(units[0]->orders->code, '>');
    EXPECT_THROW(ClearBuildingExit(units[0], 4), std::exception);
}

TEST_F(IdleTest, ATaskMemberReportsItsUnwillingBlockerWithItsTaskId) {
    tjednotka* r = Human(10, 10);
    tjednotka* busy = Human(14, 10, 2);
    busy->state = 4;
    TMakeWayList list;
    list.Add(14, 10);
    ClearHexList(r, false, list);
    EXPECT_TRUE(ai_.calls.empty()); // no task, no report
    r->mc_task = 256 + 5;
    ClearHexList(r, false, list);
    ASSERT_EQ(ai_.calls.size(), 1u);
    EXPECT_EQ(ai_.calls[0], "blocker 261 " + std::to_string(r->number) + " " + std::to_string(busy->number));
}

TEST_F(IdleTest, PlannedPathFollowsTheStepCodes) {
    struct Case {
        int32_t size, dir, plan;
        std::vector<int32_t> steps; // directions from the unit's hex
    };
    const Case cases[] = {
        {1, 0, 0x31, {0, 2}},         // small units step in direction code - 1
        {3, 0, 0x252, {0, 3, 0}},     // backing up (5) turns the running direction round
        {3, 0, 0x24, {2, 5}},         // so does code 4, as the steps do
        {3, 1, 0x202, {1, 1}},        // zero codes are skipped
        {3, 0, 0, {}},                // no plan, no list
    };
    for (const Case& c : cases) {
        tjednotka* u = Bare(kKindVehicle, c.size, 10, 10, c.dir);
        u->plan = c.plan;
        const TMakeWayList l = PlannedPathHexes(u);
        ASSERT_EQ(l.count, c.steps.empty() ? 0 : static_cast<int32_t>(c.steps.size()) + 1) << c.plan;
        int32_t x = 10, y = 10;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            x += HexDirX[c.steps[i]];
            y += HexDirY[c.steps[i]];
            EXPECT_EQ(l.hexes[i + 1][0], x) << c.plan << " step " << i;
            EXPECT_EQ(l.hexes[i + 1][1], y) << c.plan << " step " << i;
        }
    }
}

TEST_F(IdleTest, EntranceListStopsAtThirtyAndVehiclesAreRefused) {
    tbuilding* b = AsBuilding(Placed(kKindBuilding, 1, 20, 15));
    std::unique_ptr<thexlist> e(NewShape(35));
    for (int32_t i = 0; i < 35; ++i) (*e)[i] = {static_cast<int16_t>(i % 7 - 3), static_cast<int16_t>(i / 7 - 2)};
    b->entrances = e.get();
    for (int32_t i = 0; i < 35; ++i) {
        const int32_t x = b->x + (*e)[i].x, y = b->y + (*e)[i].y;
        if (Hex(x, y).unit != nullptr) continue;
        Human(x, y)->state = 3;
    }
    vyklidit_vstupy(b);
    int32_t linked = 0;
    for (int32_t n = 1; n <= 2000; ++n)
        if (const tjednotka* o = GetObjectByNumber(n); o != nullptr && o->serve_request != nullptr) ++linked;
    EXPECT_LE(linked, 30);
    EXPECT_GT(linked, 0);
    b->entrances = nullptr;
    EXPECT_THROW(vyklidit_vstupy(Bare(kKindVehicle, 1, 5, 5)), std::exception);
}

TEST_F(IdleTest, ClassThirteenFleesOnlyWhenAlarmed) {
    tclovek* h = Still(15, 15);
    h->class_ = 13;
    tclovek* mate = Still(18, 15);
    mate->class_ = 13;
    Human(12, 15, 2); // an enemy to the west
    const int32_t before = StreamSeed(7);
    FleeFromEnemies(h);
    EXPECT_EQ(StreamSeed(7), before); // no alarm: no draw, no step
    EXPECT_EQ(h->activity, 0);
    h->anim2 = 8;
    FleeFromEnemies(h);
    EXPECT_EQ(mate->anim2, 4);
}

TEST_F(IdleTest, FishOnLandDropsToLifeTwoHundredFifty) {
    tclovek* fish = Still(15, 15);
    fish->class_ = 20;
    fish->life = 800;
    ASSERT_NE(Hex(15, 15).ground, 4);
    ASSERT_NE(Hex(15, 15).ground, 5);
    HumanIdle(fish);
    EXPECT_EQ(fish->life, 250);
    EXPECT_EQ(fish->heal_balance, -1000); // the life pool: healing it earns nothing
}

// What the creature routines leave behind whatever stream 7 draws: over
// fifty seeds each, a forced class-14 or class-21 creature always acts and
// makes its hex its home (class 21 also forgets its creature value), a
// class-18 or class-19 creature on ash takes its hex as home, and a tamed
// class-14 creature or a ridden mount out of unit mode draws nothing.
TEST_F(IdleTest, CreatureRoutinesKeepTheirRulesWhateverTheDraws) {
    struct Case {
        int32_t cls; // 0: a mount vehicle
        bool ash, tamed, ridden;
    };
    const Case cases[] = {{14, false, false, false}, {21, false, false, false}, {18, true, false, false},
                          {19, true, false, false},  {14, false, true, false},  {0, false, false, true}};
    for (const Case& c : cases)
        for (int32_t seed = 1; seed <= 50; ++seed) {
            ClearObjectTable();
            FreeMapGrid(CurrentMap);
            BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
            SeedRandomStreams(seed);
            const int32_t x = 20, y = 15;
            for (int32_t dy = -2; dy <= 2 && c.ash; ++dy)
                for (int32_t dx = -2; dx <= 2; ++dx) Hex(x + dx, y + dy).ground = 5;
            tjednotka* o = nullptr;
            if (c.cls == 0) {
                tvehicle* v = AsVehicle(Placed(kKindVehicle, 3, x, y, 0, 0));
                v->chassis = 31;
                v->unitmode = 0;
                v->driver = Human(x - 3, y);
                o = v;
            } else {
                tclovek* h = Still(x, y, 0);
                h->class_ = static_cast<uint8_t>(c.cls);
                h->goal_x = x - 5; // home elsewhere
                h->ape3 = 7;
                if (c.tamed) h->tamer = Human(x - 3, y);
                o = h;
            }
            o->state = 3;
            const int32_t before = StreamSeed(7);
            const std::string what = "class " + std::to_string(c.cls) + " seed " + std::to_string(seed);
            if (c.cls == 0) {
                MountIdle(AsVehicle(o));
                EXPECT_EQ(StreamSeed(7), before) << what;
                EXPECT_EQ(o->activity, 0) << what;
                EXPECT_EQ(o->state, 4) << what;
                continue;
            }
            tclovek* h = AsHuman(o);
            if (c.tamed) {
                EXPECT_FALSE(Class14Idle(h, 100, true)) << what;
                EXPECT_EQ(StreamSeed(7), before) << what;
                continue;
            }
            if (c.cls == 14) { EXPECT_TRUE(Class14Idle(h, 100, true)) << what; }
            else if (c.cls == 21) { EXPECT_TRUE(Class21Idle(h, 100, true)) << what; }
            else HumanIdle(h);
            if (c.cls == 21) { EXPECT_EQ(h->ape3, -1) << what; }
            EXPECT_EQ(h->state, 4) << what;
            EXPECT_EQ(h->goal_x, h->x) << what;
            EXPECT_EQ(h->goal_y, h->y) << what;
        }
}

// A lying human keeps still without a draw; a dying one that stands idles
// as any other: over many seeds it turns or wanders now and then.
TEST_F(IdleTest, ALyingHumanIsStillAndADyingOneIdles) {
    tclovek* h = Still(20, 15);
    const struct {
        uint8_t crawl;
        int32_t dying;
        bool acts;
    } cases[] = {{1, 0, false}, {0, 5, true}, {0, 0, true}};
    for (const auto& c : cases) {
        h->crawl = c.crawl;
        h->dying = c.dying;
        bool acted = false, drew = false;
        for (int32_t seed = 1; seed <= 300 && !acted; ++seed) {
            SetStreamSeed(7, seed);
            h->activity = 0;
            h->dir = 0;
            HumanIdle(h);
            drew = drew || StreamSeed(7) != seed;
            acted = h->activity != 0;
        }
        EXPECT_EQ(acted, c.acts) << int(c.crawl) << " " << c.dying;
        EXPECT_EQ(drew, c.acts) << int(c.crawl) << " " << c.dying;
    }
}

// A class-12 creature draws from stream 7 exactly as its rules read: out of
// unit mode it never poses and its first pose draw is not made; in unit mode
// 9 in 1000 pose (pose 2 for four draws in five, else 6), otherwise one in
// 50 of the draws above 19 steps forward and a draw of at most 19 turns.
// Whatever it does, the routine makes no draw beyond these.
TEST_F(IdleTest, ClassTwelveDrawsAsItsRulesRead) {
    const auto make = [this] {
        ClearObjectTable();
        FreeMapGrid(CurrentMap);
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        tclovek* c = Still(20, 15, 0);
        c->class_ = 12;
        return c;
    };
    tclovek* h = make();
    std::map<char, int32_t> seen;
    for (const uint8_t unitmode : {uint8_t(0), uint8_t(1)})
        for (int32_t seed = 1; seed <= 4000; ++seed) {
            SetStreamSeed(7, seed);
            char want = '-';
            if (unitmode != 0 && StreamRandom7(1000) < 9) {
                want = StreamRandom7(5) < 4 ? '2' : '6';
                StreamRandom7(want == '2' ? 20 : 15);
            } else if (StreamRandom7(1000) > 19) {
                if (StreamRandom7(1000) <= 19) want = 's';
            } else {
                StreamRandom7(2);
                want = 't';
            }
            const int32_t end = StreamSeed(7);
            SetStreamSeed(7, seed);
            h->unitmode = unitmode;
            h->activity = 0;
            h->dir = 0;
            HumanIdle(h);
            char got = '?';
            if (h->activity == 0) got = '-';
            else if (h->activity == 11) got = static_cast<char>('0' + h->anim1);
            else if (h->activity >= 1 && h->activity <= 6) got = 's';
            else if (h->activity == 7 || h->activity == 8) got = 't';
            const std::string what = "unit mode " + std::to_string(unitmode) + " seed " + std::to_string(seed);
            ASSERT_EQ(got, want) << what;
            ASSERT_EQ(StreamSeed(7), end) << what;
            ++seen[want];
            if (got == 's') h = make(); // a step holds its target hexes: start afresh
        }
    for (const char c : {'2', '6', 's', 't', '-'}) EXPECT_GT(seen[c], 0) << c;
}

// The job a move search found on the way, acted on by humans and vehicles.
TEST_F(IdleTest, ASearchedJobBecomesItsOrderOrWorkByKind) {
    struct Case {
        char letter;
        bool vehicle;
        char order;       // the first order afterwards, '-' none
        int32_t activity; // the activity afterwards
        bool at_hex;      // the order aims at the target's hex
    };
    const Case cases[] = {{'<', false, '<', 0, false}, {'C', false, 'C', 0, true}, {'C', true, 'C', 0, true},
                          {'v', true, 'v', 0, false},  {'l', false, '-', 14, false}, {'l', true, '-', 0, false},
                          {'r', true, '-', 0, false}};
    for (const Case& c : cases) {
        ClearObjectTable();
        FreeMapGrid(CurrentMap);
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        tjednotka* u = c.vehicle ? Placed(kKindVehicle, 3, 20, 15) : Still(20, 15);
        tjednotka* t = Neighbour(u, 1);
        JobResult.letter = c.letter;
        JobResult.object = t;
        ApplySearchedAction(u);
        const std::string what = std::string(1, c.letter) + (c.vehicle ? " vehicle" : " human");
        EXPECT_EQ(u->orders != nullptr ? u->orders->code : '-', c.order) << what;
        EXPECT_EQ(u->activity, c.activity) << what;
        if (u->orders == nullptr) continue;
        if (c.at_hex) {
            EXPECT_EQ(u->orders->p1, t->x) << what;
            EXPECT_EQ(u->orders->p2, t->y) << what;
        } else {
            EXPECT_EQ(u->orders->p3, t->number) << what;
        }
        if (c.letter == '<') { EXPECT_EQ(u->orders->p4, 0); }
    }
    JobResult.object = nullptr;
    JobResult.letter = ' ';
}

// A building takes no order from its idle behaviour, stopped or not (a
// stopped one used to search for work every 20 ticks and attack on); the
// armed building's own action attacks its aim target.
TEST_F(IdleTest, BuildingsActOnTheirOwnOnlyThroughTheirWeapon) {
    tbuilding* b = AsBuilding(Placed(kKindBuilding, 1, 20, 15));
    tjednotka* enemy = Human(24, 15, 2);
    b->attack_target = enemy;
    b->turret_weapon = 3;
    for (const uint8_t mode : {uint8_t(0), uint8_t(1)})
        for (const int32_t progress : {15, 20}) {
            b->unitmode = mode;
            b->act_progress = progress;
            AutomaticAction(b);
            EXPECT_EQ(b->orders, nullptr) << "unit mode " << int(mode) << " at " << progress;
        }
    b->turret_weapon = 0;
    BuildingAutoAction(b);
    EXPECT_EQ(b->orders, nullptr);
    b->turret_weapon = 3;
    BuildingAutoAction(b);
    ASSERT_NE(b->orders, nullptr);
    EXPECT_EQ(b->orders->code, 'A');
    EXPECT_EQ(b->orders->p3, enemy->number);
}

// A crate of type 4, or one the engineer dropped itself (its activity
// holds the carrier's number), is left lying.
TEST_F(IdleTest, EngineerTakesACrateUnlessItsTypeIsFourOrItDroppedIt) {
    int32_t engineer = 0;
    for (int32_t c = 1; c <= 11 && engineer == 0; ++c) {
        tclovek* probe = AsHuman(Bare(kKindHuman, 1, 2, 2));
        probe->class_ = static_cast<uint8_t>(c);
        if (GetHumanClassType(probe) == 2) engineer = c;
    }
    ASSERT_NE(engineer, 0);
    struct Case {
        int32_t crate_type;
        bool own_drop;
        bool order;
    };
    int32_t x = 4;
    for (const Case& c : {Case{1, false, true}, Case{4, false, false}, Case{1, true, false}}) {
        x += 6;
        tclovek* h = Still(x, 10);
        h->class_ = static_cast<uint8_t>(engineer);
        tjednotka* crate = Placed(kKindCrate, 1, h->x + HexDirX[2], h->y + HexDirY[2], 0, 0);
        crate->crate_type = static_cast<uint8_t>(c.crate_type);
        if (c.own_drop) crate->activity = h->number;
        HumanAutoAction(h);
        ASSERT_EQ(h->orders != nullptr, c.order) << c.crate_type;
        if (c.order) {
            EXPECT_EQ(h->orders->code, 'C');
            EXPECT_EQ(h->orders->p1, crate->x);
            EXPECT_EQ(h->orders->p2, crate->y);
        }
    }
}

TEST_F(IdleTest, FollowerOfAnOwnerlessLinkDropsItsStepAside) {
    tjednotka* owner = Human(5, 5);
    tclovek* u = Still(12, 12);
    tunitlink* link = AddUnitLink(owner);
    FollowUnitLink(u, link);
    IdleBehaviour(u);
    ASSERT_NE(u->orders, nullptr);
    EXPECT_EQ(u->orders->code, '>');
    ClearUnitLinks(owner); // the owner lets go: the link stays for its user
    ASSERT_NE(u->serve_request, nullptr);
    EXPECT_EQ(u->serve_request->requester, nullptr);
    IdleBehaviour(u);
    EXPECT_EQ(u->serve_request, nullptr);
    EXPECT_EQ(u->orders, nullptr);
}

} // namespace
} // namespace korv

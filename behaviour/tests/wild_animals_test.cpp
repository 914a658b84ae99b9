/*
 * Stages animals and their tamers on a small map and checks how they judge fear and lure, change
 * state, choose orders and change sides. The narrow cases call one function with chosen numbers,
 * or set the clock to a tick on which the animal thinks. Two long cases let decisions build up
 * over many ticks, one through the full unit update and one through a plain loop checked against a
 * recorded trace. Loops that build a new scene per case end with a Reset, so that creatures of one
 * case do not enter the scans of the next.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/orders.h"
#include "behaviour/tests/unit_tick_fixture.h"
#include "behaviour/unit_pass.h"
#include "world/geometry/hex.h"
#include "world/objects/hasher.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"

namespace korv {
namespace {

class WildAnimals : public UnitTick {
protected:
    // A placed human of a class; animals are of side 0.
    static tclovek* Being(int32_t cls, int32_t x, int32_t y, int32_t side = 0) {
        tclovek* h = AsHuman(Human(x, y, side));
        h->class_ = static_cast<uint8_t>(cls);
        // The field holds an object number, so -1 names nobody and the creature starts without an
        // attacker.
        h->last_attacker = -1;
        return h;
    }
    static tclovek* Apeman(int32_t x, int32_t y, int32_t temper = 20) {
        tclovek* a = Being(12, x, y);
        // The temper is the threshold that a newly seen fear has to pass before it counts at once.
        a->aggressivity = temper;
        return a;
    }
    static tvehicle* Mount(int32_t x, int32_t y, int32_t side = 0) {
        tvehicle* v = AsVehicle(Placed(kKindVehicle, 1, x, y, 0, side));
        v->chassis = 31;
        v->last_attacker = -1;
        return v;
    }
    // The column of row y at hex distance d from (x, y).
    static int32_t ColumnAt(int32_t x, int32_t y, int32_t d) {
        // Searches only to the right of x, so callers need free columns there. A miss is recorded
        // as a failure, but the test goes on with x itself.
        for (int32_t c = x; c < x + 2 * d + 2; ++c)
            if (HexDistance(x, y, c, y) == d) return c;
        ADD_FAILURE() << "no hex at distance " << d;
        return x;
    }
    // Every object leaves the map and the table.
    static void Reset() {
        // Units leave the map while the table can still list them; clearing the table first would
        // leave hexes pointing at objects that are gone. Pointers taken before a Reset must not be
        // used after it.
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (ObjectTable[i] != nullptr && ObjectTable[i]->placed != 0) RemoveUnitFromMap(ObjectTable[i], false);
        ClearObjectTable();
    }
    static TApemanScan Scan(const tclovek* a) {
        TNearObjects near;
        // The radius of 9 takes in the farthest fear case, where a human is still noticed but adds
        // no fear.
        CollectNearObjects(a, 9, near);
        return ScanForApeman(a, near);
    }
};

TEST_F(WildAnimals, ApemanFearFallsWithTheDistanceOfWhatItSees) {
    struct Case {
        uint8_t kind;
        int32_t cls, d;
        bool crawling;
        int32_t fear;
    };
    const Case cases[] = {
        {kKindHuman, 1, 3, false, 25}, {kKindHuman, 1, 6, false, 15}, {kKindHuman, 1, 8, false, 5},
        {kKindHuman, 1, 9, false, 0},  {kKindHuman, 1, 6, true, 0},   {kKindHuman, 2, 6, false, 6},
        {kKindVehicle, 0, 6, false, 45}, {kKindBuilding, 0, 7, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " class " << c.cls << " at " << c.d);
        tclovek* a = Apeman(10, 10);
        tjednotka* q = c.kind == kKindHuman ? Being(c.cls, ColumnAt(10, 10, c.d), 10, 1)
                                            : Placed(c.kind, 1, ColumnAt(10, 10, c.d), 10, 0, 1);
        if (c.crawling) AsHuman(q)->crawl = 1;
        EXPECT_EQ(Scan(a).fear, c.fear);
        // Being noticed is separate from being feared: the human at 9 and the crawling one give
        // fear 0 and are still reported, while a vehicle gives 45 and is not.
        EXPECT_EQ(Scan(a).noticed, c.kind == kKindHuman ? q : nullptr);
        Reset();
    }
}

TEST_F(WildAnimals, FearAndLureRememberTheLastScan) {
    struct Case {
        int32_t last_fear, last_lure, meter, fear, lure, want_fear, want_lure;
    };
    // The third case shows that the seen value itself is held against the temper: 25 passes 20
    // although it is only 15 above the last fear. In the fourth, 40 - 25 = 15 stays below 20, so
    // the last fear of 10 is kept without decay. Lure moves from 0 to 5 + 1 = 6, and from 50 to 50
    // - 5 - 1 = 44.
    const Case cases[] = {
        {30, 0, 0, 0, 0, 26, 0},      // fear decays by a tenth and one
        {10, 0, 0, 15, 0, 10, 0},     // a rise below the temper (20) is ignored
        {10, 0, 0, 25, 0, 25, 0},     // a rise above it counts at once
        {10, 0, 15000, 40, 0, 10, 0}, // a meter of half lowers the rise by 25
        {0, 0, 0, 0, 50, 0, 6},       // lure rises by a tenth and one
        {0, 50, 0, 0, 0, 0, 44},      // and falls the same way
    };
    tclovek* a = Apeman(10, 10, 20);
    for (const Case& c : cases) {
        // ape3 and ape4 hold the fear and lure of the last scan and ape2 the taming meter. Fear
        // and lure are passed by reference and come back adjusted, hence the fresh copies for each
        // case.
        a->ape3 = c.last_fear, a->ape4 = c.last_lure, a->ape2 = c.meter;
        int32_t fear = c.fear, lure = c.lure;
        RememberFearAndLure(a, fear, lure);
        EXPECT_EQ(fear, c.want_fear) << c.last_fear << " " << c.fear;
        EXPECT_EQ(lure, c.want_lure) << c.last_lure << " " << c.lure;
    }
}

TEST_F(WildAnimals, TamingGainDividesByTheUpgradeAndZeroGivesNone) {
    // A margin of 10 at upgrade 100 is worth 200, and the same margin of fear costs 200. An
    // upgrade of 0 has to be caught before the division.
    EXPECT_EQ(ApemanTamingGain(10, 0, 100), 200);
    EXPECT_EQ(ApemanTamingGain(0, 10, 100), -200);
    EXPECT_EQ(ApemanTamingGain(10, 0, 0), 0);
}

TEST_F(WildAnimals, ApemanJoinsTheTamerWhenTheMeterReaches30000) {
    // The scene below yields a gain of 200, so 29900 passes the limit with 30100 while 29700 stops
    // at 29900.
    for (const int32_t meter : {29900, 29700}) {
        SCOPED_TRACE(meter);
        tclovek* a = Apeman(10, 10);
        tclovek* friendly = Apeman(10, 12); // being tamed too: lure 10
        friendly->ape1 = kAnimalTamed;
        tclovek* t = Being(4, 13, 10, 1); // lure 10, fear -15 at its skill
        Being(1, ColumnAt(10, 10, 4), 10, 1); // fear 25
        t->activity = 35;
        Order(t, 'T', a->number);
        const TApemanScan s = Scan(a);
        ASSERT_EQ(s.tamer, t);
        // Lure is 10 + 10 = 20 and fear is 25 - 15 = 10, which leaves the margin of 10.
        ASSERT_EQ(s.lure - s.fear, 10);
        // With the memory equal to the fresh scan and the temper equal to the fear, remembering
        // does not disturb the margin.
        a->ape3 = s.fear, a->ape4 = s.lure, a->aggressivity = s.fear;
        a->ape1 = kAnimalTamed, a->ape2 = meter;
        // Makes number + tick divisible by 10, the animal's thinking tick: number 23 gives tick 7.
        GameTick = 10 - a->number % 10;
        ui_.calls.clear(), events_.raised.clear();
        ApemanBehaviour(a);
        if (meter == 29900) {
            EXPECT_EQ(a->side, 1);
            EXPECT_EQ(a->tamer, t);
            // After joining, the goal pair holds -1 and the tamer's number instead of a hex.
            EXPECT_EQ(a->goal_x, -1);
            EXPECT_EQ(a->goal_y, t->number);
            EXPECT_EQ(a->orders, nullptr);
            ASSERT_EQ(events_.raised.size(), 1u);
            EXPECT_EQ(events_.raised[0], (std::vector<int32_t>{17, a->number, t->number}));
            EXPECT_EQ(ui_.calls, (std::vector<std::string>{"bark " + std::to_string(t->number) + " 4 2",
                                                            "history 12 1 0", "log 12 386 Ada"}));
        } else {
            EXPECT_EQ(a->side, 0);
            EXPECT_EQ(a->ape2, 29900);
            EXPECT_TRUE(events_.raised.empty());
        }
        Reset();
    }
}

// The whole chain through the unit update: a scientist whose side knows
// technology 1 is ordered to tame an apeman; the executor finds it and
// starts the taming work, the apeman's meter rises on its thinking ticks
// and at 30,000 it joins the scientist's side with event 17.
TEST_F(WildAnimals, AScientistOrderedToTameAnApemanWinsItThroughTheTicks) {
    TAnimalStages stages;
    SetUnitStageHooks(&stages);
    TechState[1][1].researched = 1;
    tclovek* a = Apeman(10, 10, 5);
    tclovek* t = Being(4, 13, 10, 1);
    t->speed = 70;
    t->sight = 8; // the tamer looks for its animal within its sight
    t->life = t->max_life = 1000;
    a->life = a->max_life = 1000;
    torder* o = AppendOrder(t, 1);
    o->code = 'T', o->p1 = a->x, o->p2 = a->y, o->p3 = a->number;
    bool worked = false;
    // Stops as soon as the apeman changes sides; 4000 ticks is only the limit for a chain that
    // never completes.
    for (int32_t tick = 0; tick < 4000 && a->side == 0; ++tick) {
        ResetSearchCredits();
        ++GameTick;
        UpdateAllUnits();
        // Latched, because the work may already be over when the loop ends.
        worked = worked || t->activity == 35;
    }
    EXPECT_TRUE(worked);
    EXPECT_EQ(a->side, 1);
    EXPECT_EQ(a->tamer, t);
    bool joined = false;
    for (const auto& e : events_.raised) joined = joined || (e.size() == 3 && e[0] == 17 && e[1] == a->number);
    EXPECT_TRUE(joined);
    TechState[1][1].researched = 0;
    // The hooks point at a local object and must be unset before it goes out of scope. The checks
    // above are EXPECTs, so a failed one does not return early and skip this.
    SetUnitStageHooks(nullptr);
}

TEST_F(WildAnimals, MountFleesAtFear16WithoutADrawOnlyWhenWild) {
    struct Case {
        int32_t side, fear;
        uint8_t state;
        bool draws;
    };
    const Case cases[] = {{0, 16, kAnimalFlee, false}, {0, 15, kAnimalWander, true}, {2, 16, kAnimalWander, true}};
    for (const Case& c : cases) {
        tvehicle* m = Mount(10, 10, c.side);
        SetStreamSeed(7, 1000); // a draw of 100 from this seed is 37
        TMountScan s;
        s.fear = c.fear;
        EXPECT_EQ(NewMountState(m, s), c.state) << c.side << " " << c.fear;
        // A draw moves the seed, so an unchanged 1000 proves that flight was decided without one.
        // An extra draw would shift the later results of the stream.
        EXPECT_EQ(StreamSeed(7) != 1000, c.draws) << c.side << " " << c.fear;
        Reset();
    }
}

TEST_F(WildAnimals, TamedTigerDropsAFarAttackToFollow) {
    struct Case {
        int32_t d;
        bool tamer_busy;
        std::string codes;
    };
    // At distance 8 only the tamer's being busy decides: the tiger leaves its prey for an idle
    // tamer and attacks on beside a busy one. At 13 it follows even a busy tamer.
    const Case cases[] = {{13, true, "M"}, {8, false, "M"}, {8, true, "A"}, {5, false, "A"}};
    for (const Case& c : cases) {
        tclovek* t = Being(11, 5, 10, 1);
        if (c.tamer_busy) Order(t, 'M');
        tclovek* tiger = Being(14, ColumnAt(5, 10, c.d), 10);
        tiger->tamer = t;
        tjednotka* prey = Being(1, 30, 25, 2);
        Order(tiger, 'A', prey->number);
        GameTick = 10 - tiger->number % 10;
        TigerBehaviour(tiger);
        // The codes must match exactly, so the dropped attack may not remain queued behind the
        // move.
        EXPECT_EQ(Codes(tiger), c.codes) << c.d;
        if (c.codes == "M") {
            EXPECT_EQ(tiger->orders->p3, t->number);
        }
        Reset();
    }
}

TEST_F(WildAnimals, TamerFindsTheNearestAnimalOrTheWantedOne) {
    tclovek* sci = Being(4, 10, 10, 1);
    sci->sight = 9;
    tclovek* far = Apeman(ColumnAt(10, 10, 6), 10);
    tclovek* near = Apeman(10, 13);
    Apeman(39, 29); // out of sight
    tclovek* rider = Being(11, 10, 11, 1);
    rider->sight = 9;
    tvehicle* mount = Mount(12, 11);
    struct Case {
        tjednotka* tamer;
        tjednotka* wanted;
        tjednotka* found;
    };
    // The kind of tamer decides the kind of animal: the scientist gets apemen, the rider the
    // mount, and an apeman asking for itself gets nothing. A wanted animal wins over a nearer one.
    const Case cases[] = {{sci, nullptr, near}, {sci, far, far}, {sci, near, near},
                          {rider, nullptr, mount}, {far, nullptr, nullptr}};
    for (const Case& c : cases) EXPECT_EQ(AnimalFindTarget(c.tamer, c.wanted), c.found);
}

// A small herd for many ticks: each tick every animal thinks, then a
// stand-in executor carries out the head order at once (a move lands on
// the hex when it is free). The stream-7 and stream-17 seeds every ten
// ticks and the object table's hash every 100 must stay as recorded.
TEST_F(WildAnimals, HerdTraceOf1000TicksStaysAsRecorded) {
    SetUnitStageHooks(nullptr);
    // Creation order sets the object numbers, and with them the thinking ticks and the order of
    // draws, so reordering these lines changes the trace.
    for (int32_t i = 0; i < 6; ++i) Apeman(5 + 4 * i, 8 + (i % 3), 3 * i);
    Mount(12, 20), Mount(20, 21);
    Being(14, 30, 15)->aggressivity = 10;
    Being(18, 8, 22)->aggressivity = 5;
    Being(18, 26, 4)->aggressivity = 30;
    Being(1, 15, 12, 1);
    Being(2, 22, 18, 1);
    tclovek* sci = Being(4, 9, 14, 1);
    sci->activity = 35;
    Order(sci, 'T');
    Placed(kKindVehicle, 1, 33, 24, 0, 2);
    std::ostringstream trace;
    for (GameTick = 1; GameTick <= 1000; ++GameTick) {
        for (int32_t i = 0; i < ObjectCount; ++i) {
            tjednotka* o = ObjectTable[i];
            if (o == nullptr) continue;
            if (tclovek* h = AsHuman(o)) {
                if (h->class_ == 12 && h->side == 0) ApemanBehaviour(h);
                if (h->class_ == 14) TigerBehaviour(h);
                if (h->class_ == 18) BirdBehaviour(h);
            } else if (tvehicle* v = AsVehicle(o); v != nullptr && v->chassis == 31) {
                MastodonBehaviour(v);
            }
            // The scientist keeps its 'T' order for the whole run and stays a working tamer.
            if (o == sci) continue;
            if (o->orders != nullptr && o->orders->code == 'M') {
                int32_t x = o->orders->p1, y = o->orders->p2;
                ClampToMap(x, y);
                if (Hex(x, y).unit == nullptr) {
                    // Taken off at the old hex before the coordinates change, then placed at the
                    // new one.
                    RemoveUnitFromMap(o, false);
                    o->x = x, o->y = y;
                    PlaceUnitOnMap(o, false);
                }
            }
            // The head order ends even when the hex was taken, so a blocked animal stays put and
            // is free to choose again.
            if (o->orders != nullptr) FinishOrder(o, true);
        }
        if (GameTick % 10 == 0) trace << GameTick << " " << StreamSeed(7) << " " << StreamSeed(17) << "\n";
        if (GameTick % 100 == 0) {
            TStateHasher h;
            HashObjectTable(h);
            trace << GameTick << " objects " << h.value() << "\n";
        }
    }
    const std::string path = std::string(KORV_TEST_DATA_DIR) + "/animal_trace.txt";
    // The temporary stream closes at the end of this statement, so the read below sees the new
    // file and a recording run compares the trace with itself. If the file is absent, the wanted
    // text is empty and the test fails.
    if (std::getenv("KORV_WRITE_ANIMAL_TRACE") != nullptr) std::ofstream(path) << trace.str();
    std::ifstream in(path);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(trace.str(), want.str());
}

} // namespace
} // namespace korv

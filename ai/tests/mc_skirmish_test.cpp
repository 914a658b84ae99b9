#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "ai/mc_skirmish.h"
#include "ai/mc_skirmish_work.h"
#include "ai/tests/mc_world.h"
#include "script/areas.h"
#include "world/economy/bases.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/queries.h"

namespace korv {
namespace {

using V = tmcsvalue;

V L(std::vector<V> v) { return V::List(std::move(v)); }
V N(int32_t n) { return V::Num(n); }
V Pos(int32_t x, int32_t y, int32_t d) { return L({N(x), N(y), N(d)}); }

class McSkirmishTest : public McWorld {
protected:
    int32_t Skirmish(const tintlist& units = {}) {
        const int32_t slot = NewTask(kMcSkirmish, 0);
        SetMcTaskUnits(slot, units, false);
        McSkirmishCreate(slot);
        return slot;
    }
    static tmcskirmish& Data(int32_t slot) { return *McTaskTable[slot].skirmishData; }
    static tjednotka* Human(int32_t number, int32_t x, int32_t y, int32_t cls) {
        TMcUnit u;
        u.kind = kKindHuman;
        u.x = x;
        u.y = y;
        tjednotka* o = Unit(number, u);
        AsHuman(o)->class_ = static_cast<uint8_t>(cls);
        return o;
    }
    // A finished building of side 1 and nation 1 of the first kind of the class.
    static tbuilding* Built(int32_t cls, int32_t x, int32_t y = 10) {
        tbuildingcreate p;
        p.kind = FindBuildingKind(cls, 1);
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = 1;
        p.nation = 1;
        p.life = 1000;
        tbuilding* b = CreateBuilding(p);
        EXPECT_NE(b, nullptr) << cls << " at " << x << "," << y;
        return b;
    }
    // A depot with its base and store, and six engineers of nation 1 as the
    // team of a new skirmish task; the task's slot.
    int32_t BaseWithTeam(tbuilding*& depot, int32_t first_engineer = 11) {
        depot = Built(0, 10);
        CreateBaseForDepot(depot);
        tintlist team;
        for (int32_t n = first_engineer; n < first_engineer + 6; ++n) {
            tjednotka* h = Human(n, n - first_engineer + 14, 20, 2);
            h->nation = 1;
            team.push_back(h->number);
        }
        const int32_t slot = Skirmish(team);
        Data(slot).depot = depot->number;
        return slot;
    }
    static void Research(std::initializer_list<int32_t> techs, uint8_t on) {
        for (int32_t t : techs) TechState[t][1].researched = on;
    }
    static void Produce(tbuilding* f, int32_t activity, std::array<int32_t, 4> design = {}) {
        f->activity = activity;
        std::copy(design.begin(), design.end(), f->construct);
    }
    static tjednotka* Vehicle(int32_t number, int32_t x, int32_t y, int32_t weapon, int32_t side = 1) {
        TMcUnit u;
        u.x = x;
        u.y = y;
        u.side = side;
        tjednotka* o = Unit(number, u);
        tvehicle* v = AsVehicle(o);
        v->weapon = static_cast<uint8_t>(weapon);
        v->chassis = 1;
        v->engine = 1;
        v->control = 3;
        return o;
    }
};

TEST_F(McSkirmishTest, PositionListsStopAtTheFirstBadValue) {
    const int32_t slot = Skirmish();
    // The scalar 5 ends the reading; the lab list after it is not read.
    SetSkirmishPosList(slot, L({L({N(3), Pos(10, 12, 0), N(5)}), L({N(4), Pos(1, 1, 1)})}));
    EXPECT_EQ(Data(slot).positions[2][0], (tmcsposition{10, 12, 0}));
    EXPECT_TRUE(Data(slot).positions[3][0].Empty());
    // A list named twice keeps the later positions entry by entry; an
    // unknown list constant ends the reading.
    SetSkirmishPosList(slot, L({L({N(1), Pos(5, 5, 1), Pos(6, 6, 2)}), L({N(1), Pos(7, 7, 3)}), L({N(13), Pos(1, 1, 1)}),
                                L({N(5), Pos(2, 2, 2)})}));
    EXPECT_TRUE(Data(slot).positions[2][0].Empty()); // cleared first
    EXPECT_EQ(Data(slot).positions[0][0], (tmcsposition{7, 7, 3}));
    EXPECT_EQ(Data(slot).positions[0][1], (tmcsposition{6, 6, 2}));
    EXPECT_TRUE(Data(slot).positions[4][0].Empty());
}

TEST_F(McSkirmishTest, StrategyReaderKeepsWhatItReadBeforeAFault) {
    const struct {
        V value;
        std::vector<tmcsitem> items;
    } cases[] = {
        {L({L({N(kMcsKwBuild), N(0), N(1)}), L({N(kMcsKwTech), N(7)}), L({N(99)}), L({N(kMcsKwMat), N(50)})}),
         {{kMcsBuild, 0, 1, 0, 0}, {kMcsTech, 0, 7, 0, 0}}},
        {L({L({N(kMcsKwVeh), N(2)}), L({N(kMcsKwMat), N(50)})}), {{kMcsVehicles, 0, 0, 2, 0}}},
        {L({L({N(kMcsKwBlank)}), L({N(kMcsKwBlank), N(5)}), L({N(kMcsKwFortUpgrade), N(1), N(3)})}),
         {{kMcsBlank, 0, 0, 0, 0}, {kMcsBlank, 0, 0, 4, 0}, {kMcsFortUpgrade, 0, 0, 1, 3}}},
        {L({L({N(kMcsKwUpgrade), N(26), N(2)}), L({})}), {{kMcsBuild, 26, 2, 0, 0}}},
    };
    const int32_t slot = Skirmish();
    for (const auto& c : cases) {
        SetSkirmishStrategy(slot, c.value);
        EXPECT_EQ(Data(slot).strategy, c.items);
    }
}

TEST_F(McSkirmishTest, VehicleEntriesAndFortifications) {
    const int32_t slot = Skirmish();
    const tintlist any{1, 2, 3};
    EXPECT_EQ(SetSkirmishVehicles(slot, 0, &any, &any, &any, &any, 4), 1);
    EXPECT_EQ(Data(slot).vehicleEntries[0].area, (tareaspec{1, 4, 0, 0, 0}));
    // A missing list deactivates the first free entry and gives 0.
    EXPECT_EQ(SetSkirmishVehicles(slot, 0, &any, nullptr, &any, &any, -1), 0);
    EXPECT_EQ(Data(slot).vehicleEntries[1].active, 0);
    for (int32_t i = 2; i <= 20; ++i) EXPECT_EQ(SetSkirmishVehicles(slot, 0, &any, &any, &any, &any, -1), i);
    EXPECT_EQ(SetSkirmishVehicles(slot, 0, &any, &any, &any, &any, -1), 0); // the 21st
    EXPECT_EQ(SetSkirmishVehicles(slot, 21, &any, &any, &any, &any, -1), 0);
    EXPECT_EQ(SetSkirmishVehicles(slot, 5, &any, &any, &any, &any, -1), 5);
    EXPECT_EQ(SetSkirmishFortification(slot, 0, &any, nullptr), 1);
    EXPECT_EQ(SetSkirmishFortification(slot, 0, &any, &any), 2);
    EXPECT_EQ(SetSkirmishFortification(slot, 11, &any, &any), 0);
    EXPECT_TRUE(Data(slot).fortEntries[0].weaponList.empty());
}

TEST_F(McSkirmishTest, AProducedVehicleGoesToTheNearerTaskAndItsFirstUnfilledItem) {
    TMcUnit depot;
    depot.kind = kKindBuilding;
    depot.x = 30;
    depot.y = 10;
    Unit(50, depot);
    const int32_t far = Skirmish();
    const int32_t near = Skirmish();
    Data(far).side = Data(near).side = 1;
    Data(near).depot = 50; // 10 hexes; the other has no depot and counts 1000
    const tintlist one{1}, two{2}, three{3};
    for (int32_t s : {far, near}) {
        SetSkirmishVehicles(s, 1, &two, &one, &one, &three, -1);
        SetSkirmishVehicles(s, 2, &two, &one, &one, &three, -1);
        SetSkirmishStrategy(s, L({L({N(kMcsKwVeh), N(2), N(1)})}));
    }
    AdoptVehicleForSkirmish(Vehicle(1, 20, 10, 2));
    EXPECT_EQ(Data(near).vehicleEntries[1].vehicles.count, 1);
    EXPECT_EQ(Data(far).vehicleEntries[1].vehicles.count, 0);
    EXPECT_TRUE(IntSetContains(1, Data(near).parkingSet));
    // Entry 2 holds its count now: the next one falls back to entry 1.
    AdoptVehicleForSkirmish(Vehicle(2, 21, 10, 2));
    EXPECT_EQ(Data(near).vehicleEntries[0].vehicles.count, 1);
    // A weapon no entry accepts stays unadopted.
    AdoptVehicleForSkirmish(Vehicle(3, 22, 10, 7));
    ASSERT_EQ(events_.Count(kEvMcSVehicleAdded), 2);
    EXPECT_EQ(events_.raised[0], (std::vector<int32_t>{kEvMcSVehicleAdded, 1, McTaskTable[near].id, 2, 1}));
    EXPECT_EQ(events_.raised[1], (std::vector<int32_t>{kEvMcSVehicleAdded, 2, McTaskTable[near].id, 1, 1}));
}

TEST_F(McSkirmishTest, ACrateGoneForIsKnownTaken) {
    tjednotka* e = Human(1, 3, 3, 2);
    const int32_t slot = Skirmish({1});
    tmcskirmish& s = Data(slot);
    const int32_t key = SkirmishHexKey(8, 9);
    AddToIntSet(s.crateSets[2], key);
    AddToIntSet(s.crateSets[5], key);
    NotifySkirmishUnit(e); // no order: nothing
    EXPECT_EQ(s.crateSets[6].count, 0);
    AppendMcMove(e, 's', 8, 9);
    NotifySkirmishUnit(e);
    EXPECT_TRUE(IntSetContains(key, s.crateSets[6]));
    EXPECT_EQ(s.crateSets[2].count + s.crateSets[5].count, 0);
}

TEST_F(McSkirmishTest, EachOrdinalWeighsAQuarterMore) {
    EXPECT_EQ(OrdinalPriority(100), 1.0L);
    EXPECT_EQ(OrdinalPriority(99), 1.25L);
    EXPECT_EQ(OrdinalPriority(101), 0.8L);
    // A blank item of 5 (number 4) moves every later item down by 1.25^5.
    EXPECT_NEAR(static_cast<double>(OrdinalPriority(2) / OrdinalPriority(7)), std::pow(1.25, 5), 1e-12);
}

// A workspace with the units of the lists by number and one job.
struct TFixtureWork {
    tmcsworkspace w;
    explicit TFixtureWork(int32_t slot) {
        w.task = &McTaskTable[slot];
        w.data = McTaskTable[slot].skirmishData.get();
    }
};

TEST_F(McSkirmishTest, CranesAreAllottedBeforeEngineersUpToTheQuota) {
    tintlist units;
    for (int32_t n = 1; n <= 3; ++n) units.push_back(Vehicle(n, 2 + n, 3, 13)->number);
    for (int32_t n = 4; n <= 8; ++n) units.push_back(Human(n, 2 + n, 6, 2)->number);
    const int32_t slot = Skirmish(units);
    TFixtureWork f(slot);
    CollectSkirmishUnits(f.w);
    ASSERT_EQ(f.w.lists[kListCranes].count, 3);
    ASSERT_EQ(f.w.lists[kListWorkers].count, 5);
    tmcsjob j;
    j.jobKind = kJobConstruction;
    j.status = kJobInUse;
    j.priority = OrdinalPriority(1);
    j.quota = 10;
    j.value1 = 20;
    j.value2 = 20;
    f.w.jobs.push_back(j);
    AllocateWorkerCounts(f.w);
    EXPECT_EQ(f.w.jobs[0].allotted[kListCranes], 3);
    EXPECT_EQ(f.w.jobs[0].allotted[kListWorkers], 1);
    EXPECT_EQ(f.w.jobs[0].load, 10);
    AssignWorkers(f.w);
    EXPECT_EQ(f.w.jobs[0].assigned.count, 4);
}

TEST_F(McSkirmishTest, PlanningAFixtureBaseBooksTheEarlierItemFirst) {
    tbuilding* depot = Built(0, 10);
    ASSERT_NE(depot, nullptr);
    CreateBaseForDepot(depot);
    tbuilding* workshop = Built(2, 15);
    ASSERT_NE(workshop, nullptr);
    AssignBuildingBases();
    ASSERT_GT(depot->base, 0);
    ASSERT_EQ(workshop->base, depot->base);
    GetBaseStore(depot->base)->amount[0] = 50;
    tintlist team;
    for (int32_t n = 11; n <= 16; ++n) {
        tjednotka* h = Human(n, n + 3, 20, 2); // on row 20, which begins at column 10
        h->nation = 1;
        team.push_back(h->number);
    }
    const int32_t slot = Skirmish(team);
    Data(slot).depot = depot->number;
    SetSkirmishPosList(slot, L({L({N(4), Pos(10, 18, 0)})}));
    const tintlist one{1};
    SetSkirmishVehicles(slot, 0, &one, &one, &one, &one, -1);
    // The laboratory (40 cans) books first; the vehicle finds the cans short,
    // gets no factory and gives crate collecting its weight.
    SetSkirmishStrategy(slot, L({L({N(kMcsKwBuild), N(6), N(1)}), L({N(kMcsKwVeh), N(1), N(1)}), L({N(kMcsKwMat), N(200)})}));
    TFixtureWork w(slot);
    CollectSkirmishUnits(w.w);
    EXPECT_EQ(w.w.side, 1);
    BuildWorkplaces(w.w);
    ASSERT_EQ(w.w.jobs.size(), 4u); // crates, two constructions, the workshop
    EXPECT_EQ(w.w.jobs[0].jobKind, kJobCrates);
    EXPECT_EQ(w.w.jobs[3].jobKind, kJobFactory);
    EXPECT_EQ(w.w.jobs[3].building, workshop);
    WalkStrategy(w.w);
    PruneJobs(w.w);
    ASSERT_EQ(w.w.jobs.size(), 2u);
    EXPECT_EQ(w.w.jobs[0].jobKind, kJobCrates);
    EXPECT_EQ(w.w.jobs[0].priority, OrdinalPriority(2));
    EXPECT_EQ(w.w.jobs[0].quota, 1);
    const tmcsjob& lab = w.w.jobs[1];
    EXPECT_EQ(lab.jobKind, kJobConstruction);
    EXPECT_EQ(lab.priority, OrdinalPriority(1));
    EXPECT_EQ(lab.target, nullptr);
    EXPECT_EQ(lab.quota, 1);
    EXPECT_EQ(lab.value1, 10);
    EXPECT_EQ(lab.value2, 18);
    EXPECT_EQ(lab.value4, FindBuildingKind(6, 1));
    EXPECT_EQ(w.w.available[0], 50 - 40 - 30);
    EXPECT_EQ(Data(slot).needCrates, 1); // a depot and no crate known
    AllocateWorkerCounts(w.w);
    AssignWorkers(w.w);
    IssueJobOrders(w.w);
    // The nearest engineer goes to build; the rest collect crates or stand.
    const tjednotka* builder = GetObjectByNumber(lab.assigned.values[0]);
    ASSERT_NE(builder, nullptr);
    ASSERT_NE(builder->orders, nullptr);
    EXPECT_EQ(builder->orders->code, 'B');
    EXPECT_EQ(builder->orders->p4, FindBuildingKind(6, 1));
    EXPECT_EQ(w.w.needCratesUnit, w.w.jobs[0].assigned.count > 0 ? w.w.jobs[0].assigned.values[0] : 0);
}

TEST_F(McSkirmishTest, AnApeResearchJobTakesOneApemanAndNoHuman) {
    tmcsworkspace w;
    tmcsjob lab;
    lab.jobKind = kJobLaboratory;
    lab.value1 = 3;
    EXPECT_TRUE(JobAcceptsWorker(lab, kListApemen, w));
    EXPECT_FALSE(JobAcceptsWorker(lab, kListWorkers, w));
    lab.allotted[kListApemen] = 1;
    EXPECT_FALSE(JobAcceptsWorker(lab, kListApemen, w));
    EXPECT_TRUE(JobAcceptsWorker(lab, kListWorkers, w));
    lab.value1 = 5;
    lab.allotted[kListApemen] = 0;
    EXPECT_FALSE(JobAcceptsWorker(lab, kListApemen, w));
    EXPECT_TRUE(JobAcceptsWorker(lab, kListWorkers, w));
}

TEST_F(McSkirmishTest, CarriersAreWorseBuildersAndBetterCollectors) {
    tjednotka* e = Human(1, 10, 10, 2);
    tmcsworkspace w;
    tmcsjob build;
    build.jobKind = kJobConstruction;
    build.value1 = 14;
    build.value2 = 10;
    tmcsjob crates;
    crates.jobKind = kJobCrates;
    const long double b0 = ScoreWorkerForJob(w, build, e), c0 = ScoreWorkerForJob(w, crates, e);
    EXPECT_EQ(b0, 1000 - 4);
    AsHuman(e)->cargo_kind = 1;
    AsHuman(e)->cargo_amount = 3;
    EXPECT_EQ(ScoreWorkerForJob(w, build, e), b0 - 60);
    EXPECT_EQ(ScoreWorkerForJob(w, crates, e), c0 + 200 + 60);
}

// A vehicle item goes to the factory whose design scores best: one
// producing a combination of the entry scores 20000 less the combination's
// place, an idle one 10000 less the place of its first admissible design
// (parts researched and made there, the design valid, no oil without an oil
// mine, no siberium without a siberium mine), any other 0; an equal score
// keeps the earlier factory and 0 never wins. Factory A comes before B.
TEST_F(McSkirmishTest, TheFactoryIsChosenByDesign) {
    tbuilding* depot = nullptr;
    const int32_t slot = BaseWithTeam(depot);
    tbuilding* a = Built(3, 16);
    tbuilding* b = Built(3, 22);
    AssignBuildingBases();
    ASSERT_EQ(a->base, depot->base);
    ASSERT_EQ(b->base, depot->base);
    for (int32_t r = 0; r < 3; ++r) GetBaseStore(depot->base)->amount[r] = 500;
    Research({3, 4, 6, 15}, 1);
    Research({10}, 0);
    using D = std::array<int32_t, 4>; // chassis, engine, control, weapon
    const struct {
        const char* what;
        tintlist weapons, chassis, engines;
        int32_t a_activity;
        D a_makes;
        int32_t b_activity;
        D b_makes;
        bool oil, siberium;
        char chosen; // 'A', 'B' or '-' for none
        D design;
        bool paid; // the design's cost is booked (not the 30 cans of none)
    } cases[] = {
        {"both idle: the earlier", {4, 2}, {1}, {2}, 0, {}, 0, {}, true, false, 'A', {1, 2, 1, 4}, true},
        {"idle 30 counts as idle", {4, 2}, {1}, {2}, 30, {}, 0, {}, true, false, 'A', {1, 2, 1, 4}, true},
        {"B makes the first design", {4, 2}, {1}, {2}, 0, {}, 23, {1, 2, 1, 4}, true, false, 'B', {1, 2, 1, 4}, false},
        {"B makes the second design", {4, 2}, {1}, {2}, 0, {}, 23, {1, 2, 1, 2}, true, false, 'B', {1, 2, 1, 2}, false},
        {"both make one: the earlier combination", {4, 2}, {1}, {2}, 23, {1, 2, 1, 2}, 23, {1, 2, 1, 4}, true, false,
         'B', {1, 2, 1, 4}, false},
        {"B makes another design: 0", {4, 2}, {1}, {2}, 0, {}, 23, {1, 2, 1, 5}, true, false, 'A', {1, 2, 1, 4}, true},
        {"A busy otherwise: 0", {4, 2}, {1}, {2}, 24, {}, 0, {}, true, false, 'B', {1, 2, 1, 4}, true},
        {"an unresearched weapon skips its subtree", {5, 2}, {1}, {2}, 0, {}, 0, {}, true, false, 'A', {1, 2, 1, 2},
         true},
        {"a design too heavy for the chassis is passed over", {3, 2}, {1}, {2}, 0, {}, 0, {}, true, false, 'A',
         {1, 2, 1, 2}, true},
        {"no oil mine: every design needs oil", {4, 2}, {1}, {2}, 0, {}, 0, {}, false, false, '-', {}, false},
        {"a siberium engine only with a siberium mine", {2}, {3}, {3, 1}, 0, {}, 0, {}, true, false, 'A', {3, 1, 1, 2},
         true},
        {"with the mine the siberium engine", {2}, {3}, {3, 1}, 0, {}, 0, {}, true, true, 'A', {3, 3, 1, 2}, true},
    };
    const tintlist controls{1};
    for (const auto& c : cases) {
        SetSkirmishVehicles(slot, 1, &c.weapons, &c.chassis, &c.engines, &controls, -1);
        SetSkirmishStrategy(slot, L({L({N(kMcsKwVeh), N(1), N(1)})}));
        Produce(a, c.a_activity, c.a_makes);
        Produce(b, c.b_activity, c.b_makes);
        TFixtureWork f(slot);
        CollectSkirmishUnits(f.w);
        BuildWorkplaces(f.w);
        ASSERT_EQ(f.w.jobs.size(), 5u) << c.what; // crates, two constructions, A, B
        f.w.hasOilMine = c.oil;
        f.w.hasSiberiumMine = c.siberium;
        WalkStrategy(f.w);
        const tmcsjob* used = nullptr;
        for (const tmcsjob& j : f.w.jobs)
            if (j.jobKind == kJobFactory && j.status == kJobInUse) used = &j;
        const char chosen = used == nullptr ? '-' : used->building == a ? 'A' : 'B';
        EXPECT_EQ(chosen, c.chosen) << c.what;
        int32_t booked = 30;
        if (used != nullptr) {
            EXPECT_EQ((D{used->value1, used->value2, used->value3, used->value4}), c.design) << c.what;
            EXPECT_EQ(used->priority, OrdinalPriority(1)) << c.what;
            booked = c.paid ? GetVehicleCost(c.design[0], c.design[1], c.design[2], c.design[3]).r[0] : 0;
        }
        EXPECT_EQ(f.w.available[0], 500 - booked) << c.what;
    }
    Research({3, 4, 6, 15}, 0);
}

// The workspace holds at most 20 jobs. Each three cranes ask for one more
// construction job besides the crate job and the last construction job;
// the base's buildings are looked at, in object order (the factory, then
// the oil pump), only while fewer than 20 jobs exist.
TEST_F(McSkirmishTest, TheWorkspaceHoldsTwentyJobs) {
    tbuilding* depot = nullptr;
    BaseWithTeam(depot);
    tbuilding* factory = Built(3, 16);
    tbuilding* pump = Built(29, 22);
    AssignBuildingBases();
    ASSERT_EQ(factory->base, depot->base);
    ASSERT_EQ(pump->base, depot->base);
    const struct {
        int32_t cranes;
        size_t jobs, constructions;
        bool factory, oil;
    } cases[] = {{0, 4, 2, true, true},     {30, 19, 17, true, true},   {32, 20, 18, true, false},
                 {34, 20, 19, false, false}, {40, 20, 19, false, false}};
    for (const auto& c : cases) {
        tintlist units;
        for (int32_t i = 0; i < c.cranes; ++i) {
            const int32_t x = 14 + i % 20, y = 24 + 2 * (i / 20);
            ASSERT_NE(HexAt(x, y), nullptr) << x << "," << y;
            units.push_back(Vehicle(100 + i, x, y, 13)->number);
        }
        for (int32_t n = 11; n <= 16; ++n) units.push_back(n);
        KillAllMcTasks();
        const int32_t slot = Skirmish(units);
        Data(slot).depot = depot->number;
        TFixtureWork f(slot);
        CollectSkirmishUnits(f.w);
        ASSERT_EQ(f.w.lists[kListCranes].count, c.cranes);
        BuildWorkplaces(f.w);
        ASSERT_EQ(f.w.jobs.size(), c.jobs) << c.cranes;
        EXPECT_EQ(f.w.jobs[0].jobKind, kJobCrates);
        size_t constructions = 0;
        bool has_factory = false;
        for (const tmcsjob& j : f.w.jobs) {
            constructions += j.jobKind == kJobConstruction ? 1 : 0;
            has_factory = has_factory || (j.jobKind == kJobFactory && j.building == factory);
        }
        EXPECT_EQ(constructions, c.constructions) << c.cranes;
        EXPECT_EQ(has_factory, c.factory) << c.cranes;
        EXPECT_EQ(f.w.hasOilMine, c.oil) << c.cranes;
        for (int32_t i = 0; i < c.cranes; ++i) {
            tjednotka* v = GetObjectByNumber(100 + i);
            RemoveUnitFromMap(v, false);
            RemoveAndFreeObject(v);
        }
    }
}

// Planning cases of a small base: the depot and its six engineers, a
// factory at 16,10 and a laboratory at 22,10, with stores to spare.
TEST_F(McSkirmishTest, PlanningCasesOfASmallBase) {
    tbuilding* depot = nullptr;
    const int32_t slot = BaseWithTeam(depot);
    tbuilding* factory = Built(3, 16);
    tbuilding* lab = Built(6, 22);
    tbuilding* other_depot = Built(0, 28);
    AssignBuildingBases();
    ASSERT_EQ(factory->base, depot->base);
    ASSERT_EQ(lab->base, depot->base);
    for (int32_t r = 0; r < 3; ++r) GetBaseStore(depot->base)->amount[r] = 500;
    Research({3, 4}, 1);
    const tintlist weapons{4}, chassis{1}, engines{2}, controls{1};
    SetSkirmishVehicles(slot, 1, &weapons, &chassis, &engines, &controls, -1);
    SetSkirmishVehicles(slot, 2, &weapons, &chassis, &engines, &controls, -1);
    SetSkirmishPosList(slot, L({L({N(1), Pos(28, 10, 0)}), L({N(4), Pos(22, 10, 0)})}));
    const int32_t vehicle_cost = GetVehicleCost(1, 2, 1, 4).r[0];
    auto plan = [&](V strategy, int32_t task_depot) {
        SetSkirmishStrategy(slot, strategy);
        Data(slot).depot = task_depot;
        auto f = std::make_unique<TFixtureWork>(slot);
        CollectSkirmishUnits(f->w);
        BuildWorkplaces(f->w);
        f->w.hasOilMine = true;
        WalkStrategy(f->w);
        return f;
    };
    auto job_of = [](const tmcsworkspace& w, const tjednotka* b) -> const tmcsjob* {
        for (const tmcsjob& j : w.jobs)
            if (j.building == b) return &j;
        return nullptr;
    };
    {
        // Two items want the one free factory: the earlier takes it, the
        // later finds none and books the 30 cans of no factory all the same.
        const auto f = plan(L({L({N(kMcsKwVeh), N(1), N(1)}), L({N(kMcsKwVeh), N(2), N(1)})}), depot->number);
        const tmcsjob* j = job_of(f->w, factory);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->status, kJobInUse);
        EXPECT_EQ(j->priority, OrdinalPriority(1));
        EXPECT_EQ(f->w.available[0], 500 - vehicle_cost - 30);
    }
    {
        // A research item takes the laboratory; an earlier item that
        // upgrades the laboratory holds it back, so the research finds none.
        const V research = L({N(kMcsKwTech), N(7)});
        const auto alone = plan(L({research}), depot->number);
        ASSERT_NE(job_of(alone->w, lab), nullptr);
        EXPECT_EQ(job_of(alone->w, lab)->status, kJobInUse);
        const auto upgraded = plan(L({L({N(kMcsKwBuild), N(9), N(1)}), research}), depot->number);
        ASSERT_NE(job_of(upgraded->w, lab), nullptr);
        EXPECT_EQ(job_of(upgraded->w, lab)->status, kJobHeldBack);
        int32_t upgrades = 0;
        for (const tmcsjob& j : upgraded->w.jobs) upgrades += j.jobKind == kJobConstruction && j.target == lab ? 1 : 0;
        EXPECT_EQ(upgrades, 1);
        // An ape technology without apemen in the task makes no job, even
        // with its prerequisites researched.
        Research({2, 3}, 1);
        Research({4}, 0);
        const auto ape = plan(L({L({N(kMcsKwTech), N(4)})}), depot->number);
        ASSERT_NE(job_of(ape->w, lab), nullptr);
        EXPECT_EQ(job_of(ape->w, lab)->status, kJobFree);
        Research({2, 3}, 0);
    }
    {
        // A finished depot on a depot position becomes the task's depot only
        // while the task has none.
        const V build_depot = L({L({N(kMcsKwBuild), N(0), N(1)})});
        plan(build_depot, depot->number);
        EXPECT_EQ(Data(slot).depot, depot->number);
        const auto f = plan(build_depot, 0);
        EXPECT_EQ(Data(slot).depot, other_depot->number);
    }
    Research({3, 4}, 0);
}

// Units that sort into no worker list (a ready vehicle without crane or
// cargo bay, a crane that cannot move) leave the side unknown: the step
// plans nothing, orders nothing and raises nothing.
TEST_F(McSkirmishTest, UnitsOfNoWorkerListDoNothing) {
    tjednotka* gun = Vehicle(1, 10, 10, 2);
    tjednotka* crane = Vehicle(2, 12, 10, 13);
    AsVehicle(crane)->out_of_fuel = 1;
    AsVehicle(crane)->control = 1;
    const int32_t slot = Skirmish({1, 2});
    SetSkirmishStrategy(slot, L({L({N(kMcsKwBuild), N(0), N(1)})}));
    SetSkirmishPosList(slot, L({L({N(1), Pos(20, 10, 0)})}));
    for (int32_t i = 0; i < 30; ++i) McSkirmishStep(slot);
    EXPECT_EQ(Data(slot).side, 0);
    EXPECT_EQ(gun->orders, nullptr);
    EXPECT_EQ(crane->orders, nullptr);
    EXPECT_TRUE(events_.raised.empty());
}

// With a depot and no crate known the task needs crates; it says so only
// when the crate job has a worker to name, and says the need is over when
// a crate becomes known.
TEST_F(McSkirmishTest, CratesAreAskedForOnlyWithAWorkerToName) {
    tbuilding* depot = Built(0, 10);
    CreateBaseForDepot(depot);
    for (int32_t n = 11; n <= 12; ++n) Vehicle(n, n + 4, 20, 13);
    const int32_t cranes_only = Skirmish({11, 12});
    Data(cranes_only).depot = depot->number;
    for (int32_t i = 0; i < 15; ++i) McSkirmishStep(cranes_only);
    EXPECT_EQ(Data(cranes_only).needCrates, 0);
    EXPECT_EQ(events_.Count(kEvMcSNeedCrates), 0);
    KillAllMcTasks();

    tjednotka* e = Human(13, 14, 22, 2);
    const int32_t slot = Skirmish({13});
    Data(slot).depot = depot->number;
    for (int32_t i = 0; i < 15; ++i) McSkirmishStep(slot);
    EXPECT_EQ(Data(slot).needCrates, 1);
    ASSERT_EQ(events_.Count(kEvMcSNeedCrates), 1);
    EXPECT_EQ(events_.raised.back(), (std::vector<int32_t>{kEvMcSNeedCrates, McTaskTable[slot].id, e->number}));
    AddToIntSet(Data(slot).crateSets[1], SkirmishHexKey(18, 22)); // two units, in a hex the side does not see
    for (int32_t i = 0; i < 15; ++i) McSkirmishStep(slot);
    EXPECT_EQ(Data(slot).needCrates, 0);
    ASSERT_EQ(events_.Count(kEvMcSNeedCrates), 2);
    EXPECT_EQ(events_.raised.back(), (std::vector<int32_t>{kEvMcSNeedCrates, McTaskTable[slot].id, 0}));
}

// The orders of a factory and a laboratory job. A factory is told to
// produce only when one of its workers already sits in it (else its orders
// are only cleared); a laboratory researching the wanted technology keeps
// it, one researching another is stopped first.
TEST_F(McSkirmishTest, FactoriesProduceWhenMannedAndLaboratoriesKeepTheirResearch) {
    tbuilding* factory = Built(3, 16);
    tbuilding* lab = Built(6, 22);
    tjednotka* mechanic = Human(11, 16, 14, 3);
    tjednotka* scientist = Human(12, 22, 14, 4);
    const int32_t slot = Skirmish({11, 12});
    tmcsitem veh;
    veh.type = kMcsVehicles;
    auto codes = [](const tjednotka* o) {
        std::string c;
        for (const torder* p = o->orders; p != nullptr; p = p->next) c += p->code;
        return c;
    };
    auto issue = [&](tbuilding* b, uint8_t kind, tjednotka* worker) {
        TFixtureWork f(slot);
        tmcsjob j;
        j.jobKind = kind;
        j.building = b;
        j.status = kJobInUse;
        j.item = &veh;
        j.value1 = 1;
        j.value2 = 2;
        j.value3 = 1;
        j.value4 = 4;
        if (kind == kJobLaboratory) j.value1 = 7;
        AddToIntSet(j.assigned, worker->number);
        f.w.jobs.push_back(j);
        AppendMcMove(b, 'M', 1, 1); // an old order, to see it cleared
        IssueJobOrders(f.w);
    };
    auto enter = [](tjednotka* h, tbuilding* b) {
        RemoveUnitFromMap(h, true);
        h->placed = 0;
        AsHuman(h)->inside = b;
        b->occupants[b->occupant_count++] = h;
    };
    issue(factory, kJobFactory, mechanic);
    EXPECT_EQ(codes(factory), "");
    EXPECT_EQ(codes(mechanic).substr(0, 1), "e");
    ClearOrders(mechanic);
    enter(mechanic, factory);
    issue(factory, kJobFactory, mechanic);
    ASSERT_EQ(codes(factory), "j");
    EXPECT_EQ(factory->orders->p4, 1 + 256 * 2);
    EXPECT_EQ(factory->orders->p5, 1 + 256 * 4);
    Produce(factory, 30);
    issue(factory, kJobFactory, mechanic);
    EXPECT_EQ(codes(factory), "xj");
    Produce(factory, 23, {1, 2, 1, 4});
    issue(factory, kJobFactory, mechanic);
    EXPECT_EQ(codes(factory), "");

    const struct {
        int32_t activity, research;
        const char* orders;
    } labs[] = {{0, 0, "i"}, {26, 7, ""}, {26, 5, "xi"}};
    for (const auto& c : labs) {
        lab->activity = c.activity;
        lab->research = static_cast<uint8_t>(c.research);
        issue(lab, kJobLaboratory, scientist);
        EXPECT_EQ(codes(lab), c.orders) << c.activity << " " << c.research;
        if (lab->orders != nullptr && lab->orders->code == 'i') {
            EXPECT_EQ(lab->orders->p4, 7);
        }
    }
    AsHuman(mechanic)->inside = nullptr;
    factory->occupant_count = 0;
}

// Two cargo vehicles and one crate spot of weight 1: the first goes for
// the spot, the second, finding no spot left, takes what it carries to the
// depot. Parked manual vehicles outside their area: one whose driver is no
// worker of the driver job is told to get its driver out ("U"), one driven
// by such a worker drives to the area, and an empty one is boarded by the
// next worker of the job.
TEST_F(McSkirmishTest, CargoVehiclesShareTheSpotsAndParkedVehiclesGetDrivers) {
    tbuilding* depot = Built(0, 10);
    CreateBaseForDepot(depot);
    tjednotka* first = Vehicle(11, 16, 14, 12);
    tjednotka* second = Vehicle(12, 17, 14, 12);
    AsVehicle(second)->cargo_total = 20;
    AsVehicle(second)->cargo[0] = 20;
    const int32_t slot = Skirmish({11, 12});
    tmcsjob crates;
    crates.jobKind = kJobCrates;
    crates.building = depot;
    crates.status = kJobInUse;
    AddToIntSet(crates.assigned, 11);
    AddToIntSet(crates.assigned, 12);
    {
        TFixtureWork f(slot);
        f.w.side = 1;
        f.w.crateSpots.push_back({20, 16, 1, 5});
        f.w.jobs.push_back(crates);
        IssueJobOrders(f.w);
        EXPECT_LE(f.w.crateSpots[0].weight, 0);
    }
    ASSERT_NE(first->orders, nullptr);
    EXPECT_EQ(Orders(first), "s:20,16");
    ASSERT_NE(second->orders, nullptr);
    EXPECT_EQ(second->orders->code, 'v');
    EXPECT_EQ(second->orders->p3, depot->number);

    tarea* area = NewArea(1);
    area->bitmap = std::make_unique<tareabitmap>();
    *area->bitmap = {30, 5, 2, 2, {1, 1, 1, 1}};
    Data(slot).parkingArea = {1, 1};
    tjednotka* foreign = Vehicle(21, 12, 16, 2);
    tjednotka* driven = Vehicle(22, 14, 16, 2);
    tjednotka* empty = Vehicle(23, 16, 16, 2);
    tjednotka* other_worker = Human(31, 12, 18, 2);
    tjednotka* job_driver = Human(32, 14, 18, 2);
    tjednotka* walker = Human(33, 16, 18, 2);
    for (tjednotka* v : {foreign, driven, empty}) {
        AsVehicle(v)->control = 1;
        SetSkirmishParking(slot, v->number, true);
    }
    AsVehicle(foreign)->driver = other_worker;
    AsVehicle(driven)->driver = job_driver;
    tmcsjob drivers;
    drivers.jobKind = kJobDrivers;
    drivers.status = kJobInUse;
    AddToIntSet(drivers.assigned, job_driver->number);
    AddToIntSet(drivers.assigned, walker->number);
    {
        TFixtureWork f(slot);
        f.w.side = 1;
        f.w.jobs.push_back(drivers);
        IssueJobOrders(f.w);
        EXPECT_EQ(f.w.jobs[0].assigned.count, 0);
    }
    EXPECT_EQ(Orders(foreign), "U:0,0");
    ASSERT_NE(driven->orders, nullptr);
    EXPECT_EQ(driven->orders->code, 'M');
    EXPECT_EQ(driven->orders->p5, 1);
    ASSERT_NE(walker->orders, nullptr);
    EXPECT_EQ(walker->orders->code, 'E');
    EXPECT_EQ(walker->orders->p3, empty->number);
    ASSERT_NE(walker->orders->next, nullptr);
    EXPECT_EQ(walker->orders->next->code, 'M');
    EXPECT_EQ(walker->orders->next->p5, 1);
    EXPECT_EQ(other_worker->orders, nullptr);
    for (tjednotka* v : {foreign, driven}) AsVehicle(v)->driver = nullptr;
    DeleteAllAreas();
}

} // namespace
} // namespace korv

#include <gtest/gtest.h>

#include <cmath>

#include "ai/mc_skirmish.h"
#include "ai/mc_skirmish_work.h"
#include "ai/tests/mc_world.h"
#include "world/economy/bases.h"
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
    auto building = [](int32_t cls, int32_t x) {
        tbuildingcreate p;
        p.kind = FindBuildingKind(cls, 1);
        p.placed = 1;
        p.x = x;
        p.y = 10;
        p.side = 1;
        p.nation = 1;
        p.life = 1000;
        return CreateBuilding(p);
    };
    tbuilding* depot = building(0, 10);
    ASSERT_NE(depot, nullptr);
    CreateBaseForDepot(depot);
    tbuilding* workshop = building(2, 15);
    ASSERT_NE(workshop, nullptr);
    AssignBuildingBases();
    ASSERT_GT(depot->base, 0);
    ASSERT_EQ(workshop->base, depot->base);
    GetBaseStore(depot->base)->amount[0] = 50;
    tintlist team;
    for (int32_t n = 11; n <= 16; ++n) {
        tjednotka* h = Human(n, n - 7, 20, 2);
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

} // namespace
} // namespace korv

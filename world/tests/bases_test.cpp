#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/error.h"
#include "world/economy/bases.h"
#include "world/economy/params.h"
#include "world/tests/bases_fixture.h"
#include "world/units/destruction.h"

namespace korv {
namespace {

using BasesTest = BasesWorld;

TEST_F(BasesTest, OneBasePerSideWithoutMultipleBases) {
    tbuilding* d1 = Build(kDepot, 8, 8);
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(d1->base, 1);
    ASSERT_EQ(Bases.size(), 1u);
    ASSERT_EQ(Pools.size(), 1u);
    EXPECT_EQ(Bases[0].depot, d1);
    EXPECT_EQ(Pools[0]->amount[0], 0);
    tbuilding* w = Build(kWorkshop, 14, 8);
    EXPECT_EQ(w->base, 1);
    // A second depot of the side opens no base and joins the first.
    tbuilding* d2 = Build(kDepot, 30, 20);
    EXPECT_EQ(d2->base, 1);
    EXPECT_EQ(Bases.size(), 1u);
    // Another side gets its own base and pool.
    tbuilding* other = Build(kDepot, 20, 20, 2);
    EXPECT_EQ(other->base, 2);
    EXPECT_EQ(Pools.size(), 2u);
    EXPECT_EQ(FindLastPoolOfSide(2), 2);
    EXPECT_EQ(GetPoolIndex(Bases[1].store), 2);
}

TEST_F(BasesTest, MultipleBasesShareOrSeparateStores) {
    MultipleBases = true;
    tbuilding* d1 = Build(kDepot, 6, 6);
    tbuilding* d2 = Build(kDepot, 30, 20);
    EXPECT_EQ(d1->base, 1);
    EXPECT_EQ(d2->base, 2);
    EXPECT_EQ(Pools.size(), 1u);
    EXPECT_EQ(Bases[0].store, Bases[1].store);
    SeparateStores = true;
    tbuilding* d3 = Build(kDepot, 30, 6);
    EXPECT_EQ(d3->base, 3);
    EXPECT_EQ(Pools.size(), 2u);
    EXPECT_NE(Bases[2].store, Bases[0].store);
    // Each building joins the nearest reaching depot; beyond 26 hexes none.
    EXPECT_EQ(Build(kWorkshop, 9, 6)->base, 1);
    EXPECT_EQ(Build(kWorkshop, 27, 19)->base, 2);
    EXPECT_EQ(FindBaseForPosition(1, 18, 29), 2);
    EXPECT_EQ(GetNearestBaseDistance(1, 6, 9), 3);
    EXPECT_EQ(GetNearestBaseDistance(5, 6, 9), 9999);
}

TEST_F(BasesTest, ReachTieBreaksAndWarehouseReach) {
    MultipleBases = true;
    SeparateStores = true;
    tbuilding* d1 = Build(kDepot, 6, 10);
    tbuilding* w = Build(kWarehouse, 26, 10);
    ASSERT_EQ(w->base, 2);
    // A warehouse (class 1) reaches 8 hexes further.
    EXPECT_EQ(GetBaseReach(w, 26, 20), 10 - 8);
    EXPECT_EQ(GetBaseReach(d1, 16, 10), 10);
    // At (14, 10): the depot is 8 away, the warehouse 12 - 8 = 4: nearer,
    // but only taken when its store holds at least as much CANS.
    Bases[0].store->amount[0] = 100;
    EXPECT_EQ(FindBaseForPosition(1, 14, 10), 1);
    Bases[1].store->amount[0] = 100;
    EXPECT_EQ(FindBaseForPosition(1, 14, 10), 2);
    // A depot at low life or being built reaches nothing.
    d1->life = 250;
    EXPECT_EQ(GetBaseReach(d1, 6, 10), 999);
    // Too far from every depot with several bases: none.
    d1->life = 1000;
    EXPECT_EQ(FindBaseForPosition(1, 6, 10 + 27), 0);
}

TEST_F(BasesTest, TooManyBases) {
    MultipleBases = true;
    for (int32_t i = 0; i < kMaxBases; ++i) {
        tbuilding* d = AsBuilding(Bare(kKindBuilding, 1, 1 + i % 20, 1 + i / 20));
        d->btype = kDepot;
        d->placed = 1;
        CreateBaseForDepot(d);
        ASSERT_EQ(d->base, i + 1);
    }
    tbuilding* d = AsBuilding(Bare(kKindBuilding, 1, 5, 25));
    d->btype = kDepot;
    try {
        CreateBaseForDepot(d);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Too many bases!");
    }
    EXPECT_EQ(Bases.size(), static_cast<size_t>(kMaxBases));
}

TEST_F(BasesTest, RemovingADepotSplitsItsBase) {
    MultipleBases = true;
    SeparateStores = true;
    tbuilding* d1 = Build(kDepot, 6, 6);
    tbuilding* d2 = Build(kDepot, 20, 6);
    tbuilding* d3 = Build(kDepot, 34, 6);
    tbuilding* w2 = Build(kWorkshop, 23, 6);
    tbuilding* w3 = Build(kWorkshop, 37, 6);
    ASSERT_EQ(w2->base, 2);
    ASSERT_EQ(w3->base, 3);
    tstore* s3 = Bases[2].store;
    RemoveBaseOfDepot(d2);
    // The store of base 2 is gone, later pools and bases move down.
    ASSERT_EQ(Bases.size(), 2u);
    ASSERT_EQ(Pools.size(), 2u);
    EXPECT_EQ(Pools[1].get(), s3);
    EXPECT_EQ(Bases[1].depot, d3);
    EXPECT_EQ(d3->base, 2);
    EXPECT_EQ(w3->base, 2);
    // The old members find the nearest remaining base.
    EXPECT_EQ(w2->base, 2);
    EXPECT_EQ(d1->base, 1);
    EXPECT_EQ(d2->base, 3); // the new count + 1
}

TEST_F(BasesTest, SecondDepotTakesOverWithoutMultipleBases) {
    tbuilding* d1 = Build(kDepot, 6, 6);
    tbuilding* d2 = Build(kDepot, 12, 6);
    ASSERT_EQ(d2->base, 1);
    RemoveBaseOfDepot(d1);
    EXPECT_EQ(Bases.size(), 1u);
    EXPECT_EQ(Bases[0].depot, d2);
    EXPECT_EQ(d1->base, 1);
}

TEST_F(BasesTest, DestroyingTheOnlyDepotFreesTheStore) {
    tbuilding* d1 = Build(kDepot, 6, 6);
    tbuilding* w = Build(kWorkshop, 9, 6);
    destroy_unit(d1, false, true);
    EXPECT_TRUE(Bases.empty());
    EXPECT_TRUE(Pools.empty());
    EXPECT_EQ(w->base, 0);
}

TEST_F(BasesTest, DepotWithoutBaseIsAnError) {
    tbuilding* d = AsBuilding(Bare(kKindBuilding, 1, 5, 5));
    d->btype = kDepot;
    d->placed = 1;
    MultipleBases = true;
    EXPECT_THROW(AssignBuildingBases(), Error);
    EXPECT_THROW(GetPoolIndex(nullptr), Error);
}

TEST_F(BasesTest, ChargingAndRefunding) {
    tbuilding* d = Build(kDepot, 6, 6);
    tstore* s = Bases[0].store;
    s->amount[0] = 100, s->amount[1] = 15, s->amount[2] = 0;
    int32_t held[3] = {0, 0, 0};
    // A free kind succeeds even for base 0; any cost fails there.
    SetUpgrade(1, 100);
    tdefbuilding& free_kind = tdefbuildings.buildings[kWarehouse];
    const int32_t saved[3] = {free_kind.cans, free_kind.oil, free_kind.siberium};
    free_kind.cans = free_kind.oil = free_kind.siberium = 0;
    EXPECT_TRUE(PayBuildingCost(kWarehouse, 0, held, true));
    free_kind.cans = saved[0], free_kind.oil = saved[1], free_kind.siberium = saved[2];
    EXPECT_FALSE(PayBuildingCost(kFactory, 0, held, true));
    // The factory costs 60 CANS and 10 OIL: 5 OIL held pays part of it.
    held[1] = 5;
    EXPECT_TRUE(PayBuildingCostNow(kFactory, d->base, held));
    EXPECT_EQ(s->amount[0], 40);
    EXPECT_EQ(s->amount[1], 10);
    EXPECT_EQ(held[1], 0);
    held[0] = 70;
    EXPECT_TRUE(PayBuildingCostNow(kFactory, d->base, held));
    EXPECT_EQ(held[0], 10);
    EXPECT_EQ(s->amount[0], 40);
    EXPECT_EQ(s->amount[1], 0);
    // What cannot be paid leaves the store as it was.
    EXPECT_FALSE(PayBuildingCostNow(kFactory, d->base, held));
    EXPECT_EQ(s->amount[0], 40);
    EXPECT_EQ(held[0], 10);
    // Vehicles: the sum of the four parts.
    const tcost c = GetVehicleCost(1, 1, 1, 0);
    const int32_t need = c.r[0];
    s->amount[0] = need, s->amount[1] = c.r[1], s->amount[2] = c.r[2];
    EXPECT_TRUE(CanAffordVehicle(1, 1, 1, d->base, 0));
    EXPECT_FALSE(CanAffordVehicle(1, 1, 1, 0, 0));
    EXPECT_TRUE(PayVehicleCost(1, 1, 1, d->base, 0));
    EXPECT_EQ(s->amount[0], 0);
    if (need > 0) {
        EXPECT_FALSE(PayVehicleCost(1, 1, 1, d->base, 0));
    }
}

TEST_F(BasesTest, RefundsRoundHalvesToEven) {
    struct tcase {
        int32_t cans;
        long double factor;
        int32_t refund;
    };
    // 25 x 0.5 = 12.5 -> 12, 35 x 0.5 = 17.5 -> 18, 30 x 0.5 = 15.
    const tcase cases[] = {{25, 0.5L, 12}, {35, 0.5L, 18}, {30, 0.5L, 15}, {7, 0.5L, 4}, {9, 0.5L, 4}, {3, 0.25L, 1}};
    tbuilding* w = Build(kWorkshop, 9, 6);
    tdefbuilding& k = tdefbuildings.buildings[kWorkshop];
    const int32_t saved = k.cans, saved_oil = k.oil;
    for (const tcase& t : cases) {
        k.cans = t.cans;
        k.oil = 10;
        int32_t out[5];
        GetBuildingRefund(w, out, t.factor);
        EXPECT_EQ(out[1], t.refund) << t.cans;
        EXPECT_EQ(out[2], 0);
        EXPECT_EQ(out[3], 0);
        EXPECT_EQ(out[0], t.refund + RoundProduct(10, t.factor));
    }
    k.cans = saved, k.oil = saved_oil;
    int32_t v[5];
    GetVehicleCostScaled(1, 1, 1, v, 0.5L, 0);
    const tcost c = GetVehicleCost(1, 1, 1, 0);
    EXPECT_EQ(v[1], RoundProduct(c.r[0], 0.5L));
    EXPECT_EQ(v[2], c.r[1]);
    EXPECT_EQ(v[0], c.r[0] + c.r[1] + c.r[2]);
}

TEST_F(BasesTest, StoreOverflowIsRefused) {
    Build(kDepot, 6, 6);
    tstore* s = Bases[0].store;
    s->amount[0] = 2147483600;
    s->amount[1] = 5;
    const int32_t add[5] = {0, 100, 7, 0, 0};
    EXPECT_THROW(AddToBaseStore(1, add), Error);
    EXPECT_EQ(s->amount[0], 2147483600);
    EXPECT_EQ(s->amount[1], 5);
    const int32_t ok[5] = {0, 40, 7, 1, 0};
    AddToBaseStore(1, ok);
    EXPECT_EQ(s->amount[0], 2147483640);
    EXPECT_EQ(s->amount[1], 12);
    AddToBaseStore(0, ok); // base 0: nothing
}

TEST_F(BasesTest, PowerBalance) {
    tbuilding* d = Build(kDepot, 6, 6);
    tstore* s = Bases[0].store;
    RecalcBase(0);
    EXPECT_EQ(s->demand, 0);
    EXPECT_EQ(s->supply_percent, 100);
    // Demand 50: a teleport (30) and two workshops (10 each) at work.
    Build(kTeleport, 12, 6, 1, 0, 23);
    Build(kWorkshop, 6, 12, 1, 0, 23);
    Build(kWorkshop, 10, 12, 1, 0, 23);
    tbuilding* plant = Build(kCombustion, 14, 12);
    RecalcBase(d->base);
    EXPECT_EQ(s->demand, 50);
    EXPECT_EQ(s->nominal, 50);
    // The combustion plant stands by and is switched on for the deficit.
    EXPECT_EQ(plant->activity, 28);
    EXPECT_EQ(s->potential, 40);
    EXPECT_EQ(s->supply, 40);
    EXPECT_EQ(s->supply_percent, 80);
    EXPECT_EQ(GetBuildingPowerOutput(plant), 40);
    // A partly powered base works on draws of stream 7 below the share.
    SeedRandomStreams(99);
    bool expected[20];
    for (bool& e : expected) e = StreamRandom7(100) < 80;
    SeedRandomStreams(99);
    for (bool e : expected) EXPECT_EQ(RollPowerSupply(1), e);
    EXPECT_FALSE(RollPowerSupply(0));
    EXPECT_FALSE(BaseLacksPower(1));
    EXPECT_TRUE(BaseLacksPower(0));
    EXPECT_TRUE(HasBasePower(plant));
}

TEST_F(BasesTest, SolarStandsByWhileTheReactorCovers) {
    SetUpgrade(23, 60); // reactor output
    SetUpgrade(50, 25); // solar output
    tbuilding* d = Build(kDepot, 6, 6);
    tstore* s = Bases[0].store;
    Build(kTeleport, 12, 6, 1, 0, 23);
    tbuilding* solar = Build(kSolar, 6, 12);
    tbuilding* reactor = Build(kReactor, 12, 12);
    RecalcBase(d->base);
    EXPECT_EQ(s->demand, 30);
    EXPECT_EQ(s->supply, 60);
    EXPECT_EQ(s->potential, 85);
    EXPECT_EQ(reactor->activity, 28);
    EXPECT_EQ(solar->activity, 31);
    // Demand 90: the solar plant is switched on as well.
    Build(kTeleport, 18, 6, 1, 0, 23);
    Build(kTeleport, 18, 12, 1, 0, 23);
    RecalcBase(d->base);
    EXPECT_EQ(s->demand, 90);
    EXPECT_EQ(s->supply, 85);
    EXPECT_EQ(solar->activity, 28);
    EXPECT_EQ(s->supply_percent, 94);
    // Nothing in the base: the demand is gone and the share is full.
    EXPECT_EQ(GetBuildingNominalPower(solar), 0);
}

TEST_F(BasesTest, AStandingByPlantCoversADeficitWhateverItsLife) {
    tbuilding* d = Build(kDepot, 6, 6);
    tstore* s = Bases[0].store;
    Build(kTeleport, 12, 6, 1, 0, 23); // demand 30
    tbuilding* plant = Build(kCombustion, 14, 12);
    plant->life = 200; // too damaged to count in the balance...
    plant->activity = 31;
    RecalcBase(d->base);
    EXPECT_EQ(s->potential, 0);
    // ...but on standby it is still switched on for the deficit.
    EXPECT_EQ(plant->activity, 28);
    EXPECT_EQ(s->supply, 40);
    EXPECT_EQ(s->supply_percent, 100);
}

// Records what the recalculations ask of the parts above them. A tower's
// time-lapse field, placed again, is on while its base has power.
class TRecalcCalls : public TBaseObjMapHooks {
public:
    std::vector<std::string> calls;
    std::set<int32_t> fields_on;
    void LinkWeapon10Group(tjednotka* o) override { Note("link", o); }
    void RefreshTimeLapseField(tjednotka* o) override { Note("field", o); }
    bool TimeLapseFieldOn(const tjednotka* o) override { return fields_on.count(o->number) != 0; }
    void ResyncTimeLapseField(tjednotka* o) override {
        Note("resync", o);
        if (HasBasePower(o)) fields_on.insert(o->number);
        else fields_on.erase(o->number);
    }
    void RecolourToSide(tjednotka* o, int32_t side) override { Note("recolour", o, " " + std::to_string(side)); }

private:
    void Note(const char* what, const tjednotka* o, const std::string& more = "") {
        calls.push_back(std::string(what) + " " + std::to_string(o->number) + more);
    }
};

TEST_F(BasesTest, RecalculationsCallTheLaterPartsAtTheirMoments) {
    TRecalcCalls rec;
    SetObjMapHooks(&rec);
    Build(kDepot, 6, 6);
    tbuilding* tower = Build(kAutoTurret, 12, 6);
    tower->turret_weapon = 49;
    const std::string t = std::to_string(tower->number);
    rec.calls.clear();
    // No power anywhere: the field is off, as it should be; the tower's own
    // recalculation refreshes it.
    RecalcBuildingParams(tower);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"field " + t});
    // A plant brings the potential from 0 to 40: the store's towers resync.
    rec.calls.clear();
    Build(kCombustion, 14, 12);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"resync " + t});
    EXPECT_EQ(rec.fields_on.count(tower->number), 1u);
    // A field that disagrees with its base's power is put right by the next
    // recalculation of the bases, and only then.
    rec.calls.clear();
    RecalcBase(0);
    EXPECT_TRUE(rec.calls.empty());
    rec.fields_on.clear();
    RecalcBase(0);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"resync " + t});
    // Vehicles with the link weapon and the time-lapse weapon.
    rec.calls.clear();
    for (int32_t weapon : {10, 49}) {
        tvehiclecreate p;
        p.side = 1, p.nation = 1, p.life = 1000, p.chassis = 1, p.engine = 1, p.control = 3, p.weapon = weapon;
        CreateVehicle(p);
    }
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"link " + std::to_string(ObjectCount - 1),
                                                   "field " + std::to_string(ObjectCount)}));
    // A tamed animal takes its holder's colour; a wild one keeps its own.
    rec.calls.clear();
    tclovek* animal = Person(14);
    RecalcHumanParams(animal);
    EXPECT_TRUE(rec.calls.empty());
    animal->tamer = Person(1, 0, 0, 0, 0, 3);
    RecalcHumanParams(animal);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"recolour " + std::to_string(animal->number) + " 3"});
    SetObjMapHooks(nullptr);
}

TEST_F(BasesTest, PowerDemandByClass) {
    Build(kDepot, 6, 6);
    tbuilding* w = Build(kWorkshop, 12, 6);
    EXPECT_EQ(GetBuildingPowerDemand(w), 0);
    w->activity = 23;
    EXPECT_EQ(GetBuildingPowerDemand(w), 10);
    // A turret draws only while its weapon is busy and it is manned.
    tbuilding* t = Build(21, 18, 6);
    t->turret_weapon = 2;
    t->weapon_busy = 1;
    EXPECT_EQ(GetBuildingPowerDemand(t), 0);
    tclovek* h = Person(1);
    Occupy(t, h);
    EXPECT_EQ(GetBuildingPowerDemand(t), tdefbuildings.buildings[21].power);
    t->weapon_busy = 0;
    EXPECT_EQ(GetBuildingPowerDemand(t), 0);
    EXPECT_FALSE(HasBasePower(nullptr));
    EXPECT_TRUE(HasBasePower(h));
}

} // namespace
} // namespace korv

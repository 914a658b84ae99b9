// Work rates, work steps, finished activities and work orders on small
// maps built in code: the rates of level 0, the heal balance, a repair
// smaller than the chassis defence, captures by hacking and repairing,
// recycling, a factory that cannot pay, a builder on an occupied site,
// the refund of a cancelled production, research, construction and a
// vehicle put out of its factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "behaviour/idle/idle_behaviour.h"
#include "behaviour/orders.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/orders/order_executor.h"
#include "behaviour/orders/work_orders.h"
#include "behaviour/orders/work_steps.h"
#include "behaviour/tests/unit_tick_fixture.h"
#include "behaviour/unit_pass.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_tech.h"
#include "world/economy/experience.h"
#include "world/geometry/hex.h"
#include "world/units/entering.h"
#include "world/units/queries.h"
#include "world/tests/bases_fixture.h"
#include "world/economy/work_rates.h"
#include "world/state/world_reset.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"

namespace korv {
namespace {

int32_t g_side_messages = 0;
void CountSideMessage(const std::u16string&, int32_t, int32_t) { ++g_side_messages; }

int32_t ExperienceSum(const tclovek* h) { return h->experience[0] + h->experience[1] + h->experience[2] + h->experience[3]; }

class Work : public BasesWorld {
protected:
    void SetUp() override {
        BasesWorld::SetUp();
        InstallUnitBehaviour();
        SetUnitStageHooks(&stages_);
        SetUnitInterfaceHooks(&ui_);
        SetScriptEventHook(&events_);
        ResetSearchCredits();
        DialogueMode = false;
        ActionStopped = false;
        SideMessageHook = CountSideMessage;
        g_side_messages = 0;
        LocalSide = 1;
    }
    void TearDown() override {
        SideMessageHook = nullptr;
        SetUnitStageHooks(nullptr);
        SetUnitInterfaceHooks(nullptr);
        SetScriptEventHook(nullptr);
        BasesWorld::TearDown();
    }
    static tclovek* PlacedPerson(int32_t cls, int32_t x, int32_t y, int32_t side = 1) {
        tclovek* h = Person(cls, 0, 0, 0, 0, side);
        h->x = x;
        h->y = y;
        h->size = 1;
        h->max_life = 1000;
        h->placed = 1;
        for (auto& m : h->unsuitable) m = -1;
        PlaceUnitOnMap(h, false);
        RecalcHumanParams(h);
        return h;
    }
    static tvehicle* Vehicle(int32_t x, int32_t y, int32_t side, int32_t control, int32_t engine = 1) {
        tvehiclecreate p;
        p.placed = 1;
        p.x = x;
        p.y = y;
        p.side = side;
        p.nation = 1;
        p.life = 1000;
        p.chassis = 1;
        p.engine = engine;
        p.control = control;
        p.weapon = 1;
        p.fuel = 100;
        return CreateVehicle(p);
    }
    static void Store(int32_t base, int32_t cans, int32_t oil, int32_t sib) {
        tstore* s = GetBaseStore(base);
        s->amount[0] = cans;
        s->amount[1] = oil;
        s->amount[2] = sib;
    }
    // An engineer beside (14, row), where its search ends, ordered to build a
    // laboratory (kind 7) there; its orders after one executor call.
    static tclovek* StartLaboratory(int32_t row = 10) {
        tclovek* e = PlacedPerson(2, 13, row);
        torder* b = AppendOrder(e, 1);
        b->code = 'B';
        b->p1 = 14;
        b->p2 = row;
        b->p4 = 7;
        ExecuteOrders(e);
        return e;
    }
    // A factory (kind 4) of the depot's base at (26, 15), ordered to make a
    // vehicle of the first parts, the store emptied.
    static tbuilding* OrderingFactory(const tbuilding* depot) {
        tbuilding* f = Build(4, 26, 15);
        if (f == nullptr) return nullptr;
        f->base = depot->base;
        Store(depot->base, 0, 0, 0);
        torder* j = AppendOrder(f, 1);
        j->code = 'j';
        j->p4 = 1 + 256 * 1;
        j->p5 = 1 + 256 * 1;
        return f;
    }
    bool Raised(int32_t e) const {
        for (const auto& r : events_.raised)
            if (r[0] == e) return true;
        return false;
    }

    TOrderStages stages_;
    TInterfaceRecorder ui_;
    TEvents events_;
};

TEST_F(Work, RatesOfLevelZeroAndTheDoubledMainSkill) {
    tclovek* h = Person(1);
    tvehicle* v = Vehicle(10, 10, 1, 3);
    SetUpgrade(27, 0);
    struct Case { const char* rate; int32_t value; };
    const Case cases[] = {
        {"heal", GetHealRate(h)}, {"repair", GetRepairRate(h)}, {"build", GetBuildRate(h)},
        {"mechanic build", GetMechanicBuildRate(h)}, {"vehicle build", GetVehicleBuildRate(v)},
        {"research", GetResearchRate(h)}, {"production", GetProductionRate(h)},
    };
    const int32_t expected[] = {12, 245, 10, 10, 30, 5, 5};
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].value, expected[i]) << cases[i].rate;
    // A scientist's skill 4 counts double: 12 x 1.08^2 = 13.9968.
    tclovek* s = Person(4, 0, 0, 0, 1);
    EXPECT_EQ(GetHealRate(s), 14);
    RecalcHumanParams(s);
    EXPECT_EQ(s->work_rate, 14);
}

TEST_F(Work, HealingKeepsTheHealBalance) {
    struct Case { int32_t patient_side; int32_t balance; int32_t balance_after; bool experience; };
    const Case cases[] = {
        {1, 0, 0, true},     // a friend: experience
        {1, -20, -8, false}, // a friend's debt is paid back first
        {1, -5, 0, false},   // not above 0
        {2, 0, 12, false},   // an enemy: the balance grows
    };
    SideAttitude[1][2] = kEnemy;
    for (const Case& c : cases) {
        tclovek* healer = Person(4);
        healer->work_rate = GetHealRate(Person(1));
        tclovek* patient = Person(1, 0, 0, 0, 0, c.patient_side);
        patient->life = 500;
        patient->heal_balance = c.balance;
        const int32_t before = ExperienceSum(healer);
        HealStep(healer, patient);
        EXPECT_EQ(patient->life, 512) << c.balance;
        EXPECT_EQ(patient->heal_balance, c.balance_after) << c.balance;
        EXPECT_EQ(ExperienceSum(healer) > before, c.experience) << c.balance;
    }
}

TEST_F(Work, VehicleRepairDividesByTheChassisDefence) {
    struct Case { int32_t rate; int32_t defend; int32_t gain; };
    const Case cases[] = {{245, 8, 30}, {5, 8, 0}, {245, 0, 0}};
    const int32_t saved = tdefvehicles.chassis[1].defend;
    for (const Case& c : cases) {
        tdefvehicles.chassis[1].defend = c.defend;
        tclovek* m = Person(3);
        m->work_rate = c.rate;
        tvehicle* v = Vehicle(10 + m->number % 20, 5, 1, 1);
        v->life = 400;
        const int32_t before = ExperienceSum(m);
        RepairVehicleStep(m, v);
        EXPECT_EQ(v->life, 400 + c.gain) << c.rate << "/" << c.defend;
        EXPECT_GT(ExperienceSum(m), before) << "a repair too small still teaches";
    }
    tdefvehicles.chassis[1].defend = saved;
}

TEST_F(Work, RepairingAnEnemysDriverlessManualVehicleCapturesIt) {
    SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
    tclovek* m = Person(3);
    m->work_rate = 245;
    tvehicle* v = Vehicle(12, 12, 2, 1);
    v->life = 500;
    const int32_t old_number = v->number;
    RepairVehicleStep(m, v);
    EXPECT_EQ(v->side, 1);
    EXPECT_GT(v->number, old_number);
    EXPECT_EQ(GetObjectByNumber(v->number), v);
}

TEST_F(Work, ThirtyHackSpellsAtUpgrade100AndDelay300CaptureAComputerVehicle) {
    SetUpgrade(29, 100);
    const int32_t saved = hackdelay;
    hackdelay = 300;
    tclovek* h = PlacedPerson(4, 10, 10);
    tvehicle* v = Vehicle(11, 10, 2, 3);
    h->dir = static_cast<uint8_t>(GetHexDirection(10, 10, 11, 10));
    torder* k = AppendOrder(h, 1);
    k->code = 'k';
    k->p3 = v->number;
    h->action_target = v;
    h->nostop = 0;
    int32_t spells = 0;
    while (v->side != 1 && spells < 40) {
        h->activity = 44;
        FinishActivity(h);
        ++spells;
    }
    EXPECT_EQ(spells, 30);
    EXPECT_EQ(h->orders, nullptr);
    hackdelay = saved;
}

// Taking an enemy's vehicle by hacking teaches the scientist research only,
// as much as a finished research of 1000; the driving experience of other
// captures is not given.
TEST_F(Work, AHackedCaptureGivesOnlyResearchExperience) {
    SetUpgrade(29, 100);
    SideAttitude[2][1] = SideAttitude[1][2] = 2;
    tclovek* h = PlacedPerson(4, 10, 10);
    tclovek* twin = PlacedPerson(4, 20, 20);
    tvehicle* v = Vehicle(11, 10, 2, 3);
    h->dir = static_cast<uint8_t>(GetHexDirection(10, 10, 11, 10));
    h->action_target = v;
    h->nostop = hackdelay;
    h->activity = 44;
    FinishActivity(h);
    ASSERT_EQ(v->side, 1);
    GiveResearchDoneExperience(twin, 1000);
    for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(h->experience[s], twin->experience[s]) << "skill " << s + 1;
}

TEST_F(Work, RecyclingReturnsHalfTheCansAndSiberiumAndTheFuelAsOil) {
    tbuilding* depot = Build(1, 20, 15);
    ASSERT_NE(depot, nullptr);
    Store(depot->base, 0, 0, 0);
    tvehicle* v = Vehicle(10, 10, 1, 1, 1);
    v->fuel = 50000;
    int32_t cost[5] = {};
    GetVehicleCostScaled(v->chassis, v->engine, v->control, cost, 0.5L, v->weapon);
    depot->activity = 52;
    depot->action_target = v;
    FinishActivity(depot);
    const tstore* s = GetBaseStore(depot->base);
    EXPECT_EQ(s->amount[0], cost[1]);
    EXPECT_EQ(s->amount[1], 14);
    EXPECT_EQ(s->amount[2], cost[3]);
    EXPECT_EQ(depot->activity, 0);
}

TEST_F(Work, AFactoryThatCannotPayRetriesEvery35TicksAndSaysSoOnce) {
    tbuilding* depot = Build(1, 20, 15);
    tbuilding* f = OrderingFactory(depot);
    ASSERT_NE(f, nullptr);
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
        f->activity = 0;
        ExecuteOrders(f);
        EXPECT_EQ(f->activity, 60);
        EXPECT_EQ(f->act_duration, kUnpaidRetry);
    }
    EXPECT_EQ(g_side_messages, 1);
    Store(depot->base, 1000, 1000, 1000);
    f->activity = 0;
    ExecuteOrders(f);
    EXPECT_EQ(f->activity, 23);
    EXPECT_EQ(f->orders, nullptr);
    EXPECT_TRUE(Raised(6));
}

TEST_F(Work, ABuilderClearsAnOccupiedSite35TimesBeforeItGivesUp) {
    tbuilding* depot = Build(1, 8, 8);
    Store(depot->base, 1000, 1000, 1000);
    tclovek* e = PlacedPerson(2, 13, 10); // beside the site, where its search ends
    PlacedPerson(1, 15, 10); // stands on the lab's footprint
    torder* b = AppendOrder(e, 0); // not commanded: no voice or unreachable notes
    b->code = 'B';
    b->p1 = 14;
    b->p2 = 10;
    b->p4 = 7;
    int32_t clears = 0;
    for (int32_t i = 0; i < 40 && e->orders != nullptr; ++i) {
        const int32_t before = e->nostop;
        e->activity = 0;
        e->plan = 0;
        ResetSearchCredits();
        ExecuteOrders(e);
        if (e->nostop == before + 1 && e->activity == 9 && e->act_duration == 10) ++clears;
    }
    EXPECT_EQ(clears, kSiteClearAttempts);
    EXPECT_EQ(e->orders, nullptr);
    EXPECT_EQ(e->nostop, 0);
    EXPECT_EQ(g_side_messages, 1);
}

TEST_F(Work, ABuilderOnAFreeSiteStartsTheBuildingAndConstructsIt) {
    tbuilding* depot = Build(1, 8, 8);
    Store(depot->base, 1000, 1000, 1000);
    tclovek* e = StartLaboratory();
    ASSERT_NE(e->orders, nullptr);
    EXPECT_EQ(e->orders->code, 'h');
    tbuilding* lab = AsBuilding(GetObjectByNumber(e->orders->p3));
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->activity, 18);
    EXPECT_EQ(lab->act_duration, tdefbuildings.buildings[7].time * 20 * 100 / GetUpgradeValue(6, 1));
    // It stands with its nation's two basic wings, never with depots.
    ASSERT_EQ(lab->has_extensions, 1);
    EXPECT_EQ(lab->addon1, FindBuildingKind(9, 1));
    EXPECT_EQ(lab->addon2, FindBuildingKind(9, 1));
    EXPECT_NE(lab->addon1, 0);
    EXPECT_LT(GetBaseStore(depot->base)->amount[0], 1000);
    EXPECT_TRUE(Raised(39));
    // The construction steps raise life and maximum life with the progress.
    while (lab->act_progress < lab->act_duration) ConstructStep(e, lab);
    EXPECT_EQ(lab->max_life, 1000);
    EXPECT_EQ(lab->life, 1000);
    FinishActivity(lab);
    EXPECT_EQ(lab->activity, 0);
    EXPECT_TRUE(Raised(8));
}

// Finished work flashes its building's face, a failed payment the payer's
// (a factory once per order however often it retries).
TEST_F(Work, FinishedWorkAndFailedPaymentsStampTheirFaces) {
    struct TStamps : TInterfaceRecorder {
        std::vector<std::string> stamps;
        void StampUnpaid(tjednotka* o) override { stamps.push_back("unpaid " + std::to_string(o->number)); }
        void StampFinished(tjednotka* o) override { stamps.push_back("finished " + std::to_string(o->number)); }
        void StampRefusal(tjednotka* o) override { stamps.push_back("refused " + std::to_string(o->number)); }
    } ui;
    SetUnitInterfaceHooks(&ui);
    tbuilding* depot = Build(1, 8, 8);
    // A laboratory the store cannot pay: its builder flashes.
    Store(depot->base, 0, 0, 0);
    tclovek* poor = StartLaboratory(20);
    EXPECT_EQ(poor->orders, nullptr);
    EXPECT_EQ(ui.stamps, (std::vector<std::string>{"unpaid " + std::to_string(poor->number)}));
    ui.stamps.clear();
    // Paid, built and finished: the laboratory flashes.
    Store(depot->base, 1000, 1000, 1000);
    ResetSearchCredits();
    tclovek* e = StartLaboratory();
    ASSERT_NE(e->orders, nullptr);
    tbuilding* lab = AsBuilding(GetObjectByNumber(e->orders->p3));
    ASSERT_NE(lab, nullptr);
    while (lab->act_progress < lab->act_duration) ConstructStep(e, lab);
    FinishActivity(lab);
    // Its research done.
    TechState[3][1].researched = 0;
    lab->research = 3;
    lab->activity = 26;
    FinishActivity(lab);
    const std::string l = std::to_string(lab->number);
    EXPECT_EQ(ui.stamps, (std::vector<std::string>{"finished " + l, "finished " + l}));
    ui.stamps.clear();
    // A factory that cannot pay its vehicle flashes once, then its vehicle done.
    tbuilding* f = OrderingFactory(depot);
    ASSERT_NE(f, nullptr);
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
        f->activity = 0;
        ExecuteOrders(f);
    }
    Store(depot->base, 1000, 1000, 1000);
    f->activity = 0;
    ExecuteOrders(f);
    ASSERT_EQ(f->activity, 23);
    FinishActivity(f);
    const std::string n = std::to_string(f->number);
    EXPECT_EQ(ui.stamps, (std::vector<std::string>{"unpaid " + n, "finished " + n}));
    SetUnitInterfaceHooks(&ui_);
}

// A crate on the site pays first; the store pays the rest and the crate goes.
TEST_F(Work, CratesOnTheSitePayBeforeTheStore) {
    tbuilding* depot = Build(1, 8, 8);
    Store(depot->base, 1000, 1000, 1000);
    tcratecreate p;
    p.number = -1;
    p.placed = 1;
    p.x = 14;
    p.y = 10;
    p.amount = 2;
    p.crate_type = 1;
    ASSERT_NE(CreateCrate(p), nullptr);
    tclovek* e = StartLaboratory();
    ASSERT_NE(e->orders, nullptr);
    EXPECT_EQ(e->orders->code, 'h');
    const int32_t cans = GetBuildingKindCost(7).r[0];
    EXPECT_EQ(GetBaseStore(depot->base)->amount[0], 1000 - std::max(0, cans - 20));
    const thexcell* c = HexAt(14, 10);
    EXPECT_TRUE(c != nullptr && c->unit != nullptr && c->unit->kind == kKindBuilding);
}

TEST_F(Work, ACancelledProductionRefundsByItsProgress) {
    // At the start the whole cost comes back; on the last tick of the
    // production half the cans and siberium (to the nearest) and all the oil.
    struct Case { int32_t progress; long double factor; };
    const Case cases[] = {{0, 1.0L}, {999, 1.0L - 0.999L * 0.5L}};
    for (const Case& c : cases) {
        tbuilding* depot = Build(1, 8, 8);
        tbuilding* f = Build(4, 14, 8);
        f->base = depot->base;
        Store(depot->base, 0, 0, 0);
        f->construct[0] = 1;
        f->construct[1] = 1;
        f->construct[2] = 1;
        f->construct[3] = 1;
        f->activity = 23;
        f->act_progress = c.progress;
        f->act_duration = 1000;
        AppendOrder(f, 1)->code = 'x';
        UpdateAllUnits();
        int32_t full[5] = {};
        GetVehicleCostScaled(1, 1, 1, full, 1.0L, 1);
        const tstore* s = GetBaseStore(depot->base);
        EXPECT_EQ(s->amount[0], RoundProduct(full[1], c.factor)) << c.progress;
        EXPECT_EQ(s->amount[1], full[2]) << c.progress;
        EXPECT_EQ(s->amount[2], RoundProduct(full[3], c.factor)) << c.progress;
        DestroyAllObjects();
        ClearBasesAndMarks();
    }
}

TEST_F(Work, FinishedResearchMarksTheTechnologyAndRaisesResearchComplete) {
    tbuilding* lab = Build(7, 10, 10);
    TechState[3][1].researched = 0;
    lab->research = 3;
    lab->activity = 26;
    FinishActivity(lab);
    EXPECT_EQ(TechState[3][1].researched, 1);
    EXPECT_TRUE(Raised(10));
    EXPECT_EQ(lab->activity, 0);
    EXPECT_EQ(g_side_messages, 1);
}

TEST_F(Work, AProducedVehicleComesOutOfAFreeExitOnly) {
    tbuilding* f = Build(4, 10, 14);
    f->construct[0] = 1;
    f->construct[1] = 1;
    f->construct[2] = 3;
    f->construct[3] = 1;
    tclovek* blocker = PlacedPerson(1, 10, 9); // five hexes ahead, facing 0
    EXPECT_FALSE(FinishVehicleProduction(f));
    RemoveUnitFromMap(blocker, false);
    EXPECT_TRUE(FinishVehicleProduction(f));
    EXPECT_TRUE(Raised(5));
    const tvehicle* v = AsVehicle(GetObjectByNumber(ObjectCount));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->x, 10);
    EXPECT_EQ(v->y, 9);
    EXPECT_EQ(v->activity, 25);
}

// Through the unit ticks: the factory's finished vehicle waits for its
// exit and asks the idle trooper standing there (in state 4, the state a
// building's request asks for) to make way; he takes up the step aside.
TEST_F(Work, ABlockedExitAsksTheUnitStandingThereToMakeWay) {
    tbuilding* f = Build(4, 10, 14);
    f->construct[0] = 1;
    f->construct[1] = 1;
    f->construct[2] = 3;
    f->construct[3] = 1;
    f->activity = 24;
    f->act_progress = 1;
    f->act_duration = 100000;
    f->act_flag = 1;
    tclovek* blocker = PlacedPerson(1, 10, 9);
    blocker->speed = 70;
    blocker->state = 4;
    blocker->unitmode = 0;
    const int32_t count = ObjectCount;
    for (int32_t t = 0; t < 20; ++t) {
        ResetSearchCredits();
        ++GameTick;
        UpdateAllUnits();
    }
    EXPECT_EQ(ObjectCount, count); // still blocked
    ASSERT_NE(blocker->serve_request, nullptr);
    EXPECT_EQ(blocker->serve_request->requester, f);
    ASSERT_NE(blocker->orders, nullptr);
    EXPECT_EQ(blocker->orders->code, '>');
}

TEST_F(Work, AClassChangeInsideTakesEffectWhenItsActivityEnds) {
    tbuilding* barracks = Build(1, 10, 10);
    tclovek* h = Person(1);
    Occupy(barracks, h);
    torder* t = AppendOrder(h, 1);
    t->code = '!';
    t->p4 = 2;
    ExecuteInsideOrders(h);
    EXPECT_EQ(h->activity, 22);
    EXPECT_EQ(h->new_class, 2);
    FinishActivity(h);
    EXPECT_EQ(h->class_, 2);
    EXPECT_EQ(h->activity, 0);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

TEST_F(Work, ACollectorTakesOneUnitOfTenAtATime) {
    tcratecreate p;
    p.number = -1;
    p.x = 20;
    p.y = 20;
    p.amount = 3;
    p.crate_type = 1;
    tcrate* crate = CreateCrate(p);
    ASSERT_NE(crate, nullptr);
    crate->anim3 = -1;
    tclovek* h = PlacedPerson(2, 21, 20);
    torder* t = AppendOrder(h, 0);
    t->code = 'C';
    t->p1 = 20;
    t->p2 = 20;
    t->p4 = 1;
    FinalWorkOrder(h);
    EXPECT_EQ(h->cargo_kind, 1);
    EXPECT_EQ(h->cargo_amount, 10);
    EXPECT_EQ(crate->anim2, 2);
    EXPECT_EQ(h->activity, 9);
    EXPECT_EQ(h->orders, nullptr) << "a full human ends its collecting";
}

// A crate its carrier dropped is released by the carrier that picks it up,
// and its dropped units (the bonus count) earn no experience: each pick-up
// counts one off, and only the next one earns again.
TEST_F(Work, PickingUpDroppedUnitsEarnsNothingUntilTheBonusCountIsSpent) {
    tcratecreate p;
    p.number = -1;
    p.x = 20;
    p.y = 20;
    p.amount = 3;
    p.crate_type = 1;
    tcrate* crate = CreateCrate(p);
    ASSERT_NE(crate, nullptr);
    crate->anim3 = -1;
    tclovek* h = PlacedPerson(2, 21, 20);
    crate->activity = h->number;
    crate->heal_balance = 1;
    struct Step {
        int32_t bonus_after;
        bool earned;
    };
    for (const Step& st : {Step{0, false}, Step{0, true}}) {
        h->cargo_kind = 0, h->cargo_amount = 0, h->activity = 0;
        const int32_t before = h->experience[0] + h->experience[1] + h->experience[2] + h->experience[3];
        torder* t = AppendOrder(h, 0);
        t->code = 'C', t->p1 = 20, t->p2 = 20, t->p4 = 1;
        FinalWorkOrder(h);
        EXPECT_EQ(h->cargo_amount, 10);
        EXPECT_EQ(crate->activity, 0); // released
        EXPECT_EQ(crate->heal_balance, st.bonus_after);
        const int32_t after = h->experience[0] + h->experience[1] + h->experience[2] + h->experience[3];
        EXPECT_EQ(after > before, st.earned);
        ClearOrders(h);
    }
}

// A collector that unloads at a depot turns its last round-trip order to
// the depot it fetched from into one to this depot, with no kind.
TEST_F(Work, UnloadingAtADepotRedirectsTheLastRoundTrip) {
    tbuilding* home = AsBuilding(Placed(kKindBuilding, 1, 10, 10, 0, 1));
    tbuilding* depot = AsBuilding(Placed(kKindBuilding, 1, 30, 20, 0, 1));
    const int32_t saved = tdefbuildings.buildings[1].building_class;
    tdefbuildings.buildings[1].building_class = 0;
    depot->btype = home->btype = 1;
    depot->life = 1000;
    tclovek* h = PlacedPerson(2, 31, 20);
    h->transport = home;
    torder* t = AppendOrder(h, 0);
    t->code = 'v', t->p3 = depot->number, t->p4 = 1;
    torder* trip = AppendOrder(h, 0);
    trip->code = '<', trip->p3 = home->number, trip->p4 = 2;
    FinalWorkOrder(h);
    ASSERT_NE(h->orders, nullptr);
    EXPECT_EQ(h->orders->code, '<');
    EXPECT_EQ(h->orders->p3, depot->number);
    EXPECT_EQ(h->orders->p4, 0);
    tdefbuildings.buildings[1].building_class = saved;
}

// A collector ('s') unloading at a depot goes back for more; with a further
// order it ends there once no crate is left at its hex.
TEST_F(Work, ACollectorUnloadingAtADepotGoesOnUnlessItsCratesAreGone) {
    tbuilding* depot = Build(1, 30, 20);
    ASSERT_NE(depot, nullptr);
    struct Case {
        bool crate_left, further, ends;
    };
    for (const Case& c : {Case{true, false, false}, Case{false, false, false}, Case{true, true, false},
                          Case{false, true, true}}) {
        tcrate* crate = nullptr;
        if (c.crate_left) {
            tcratecreate p;
            p.number = -1, p.x = 10, p.y = 10, p.amount = 2, p.crate_type = 1;
            crate = CreateCrate(p);
            ASSERT_NE(crate, nullptr);
        }
        Store(depot->base, 0, 0, 0);
        tclovek* h = PlacedPerson(2, 36, 20);
        h->cargo_kind = 1, h->cargo_amount = 10;
        torder* t = AppendOrder(h, 0);
        t->code = 's', t->p1 = 10, t->p2 = 10, t->p3 = depot->number;
        if (c.further) AppendOrder(h, 0)->code = 'M';
        FinalWorkOrder(h);
        const std::string what = std::string(c.crate_left ? "crate left" : "no crate") + (c.further ? ", further order" : "");
        EXPECT_EQ(GetBaseStore(depot->base)->amount[0], 10) << what;
        EXPECT_EQ(h->cargo_amount, 0) << what;
        EXPECT_EQ(h->activity, 9) << what;
        ASSERT_NE(h->orders, nullptr) << what;
        EXPECT_EQ(h->orders->code == 's', !c.ends) << what;
        destroy_unit(h, false, true);
        if (crate != nullptr) destroy_unit(crate, false, true);
    }
}

// A cargo vehicle without orders takes the crate beside it while it has
// room and unloads into the depot beside it once it holds 100, but not into
// a depot it fetched from or one whose activity holds its number; other
// vehicles do neither.
TEST_F(Work, ACargoVehicleCollectsBesideItAndUnloadsWhenFull) {
    tbuilding* home = Build(1, 8, 8);
    ASSERT_NE(home, nullptr);
    struct Case {
        int32_t weapon, cargo;
        char beside; // 'c' a crate, 'd' a depot, 't' its transport depot, 'r' a depot marked with its number
        char order;  // its first order afterwards, '-' none
        bool unloads;
    };
    const Case cases[] = {{12, 50, 'c', 'C', false}, {32, 99, 'c', 'C', false}, {1, 50, 'c', '-', false},
                          {51, 100, 'd', '-', true},  {12, 60, 'd', '-', false}, {12, 100, 't', '-', false},
                          {12, 100, 'r', '-', false}, {1, 100, 'd', '-', false}};
    for (const Case& c : cases) {
        Store(home->base, 0, 0, 0);
        tvehicle* v = Vehicle(20, 15, 1, 1);
        ASSERT_NE(v, nullptr);
        v->weapon = static_cast<uint8_t>(c.weapon);
        v->cargo[0] = c.cargo;
        SumVehicleCargo(v);
        const int32_t r = v->size == 3 ? 2 : v->size == 4 ? 3 : 1;
        const int32_t x = v->x + r * HexDirX[1], y = v->y + r * HexDirY[1];
        tjednotka* beside = nullptr;
        if (c.beside == 'c') {
            tcratecreate p;
            p.number = -1, p.x = x, p.y = y, p.amount = 1, p.crate_type = 2;
            beside = CreateCrate(p);
        } else {
            beside = Placed(kKindBuilding, 1, x, y);
            AsBuilding(beside)->btype = home->btype;
            AsBuilding(beside)->base = home->base;
            if (c.beside == 't') v->transport = beside;
            if (c.beside == 'r') beside->activity = v->number;
        }
        ASSERT_NE(beside, nullptr);
        VehicleAutoAction(v);
        const std::string what = std::to_string(c.weapon) + " " + std::to_string(c.cargo) + " " + c.beside;
        EXPECT_EQ(v->orders != nullptr ? v->orders->code : '-', c.order) << what;
        if (c.order == 'C') {
            EXPECT_EQ(v->orders->p1, x) << what;
            EXPECT_EQ(v->orders->p2, y) << what;
        }
        EXPECT_EQ(GetBaseStore(home->base)->amount[0], c.unloads ? c.cargo : 0) << what;
        EXPECT_EQ(v->cargo_total, c.unloads ? 0 : c.cargo) << what;
        destroy_unit(v, false, true);
        if (beside->kind == kKindCrate) {
            destroy_unit(beside, false, true);
        } else {
            RemoveUnitFromMap(beside, false); // the base stays as it is
            beside->placed = 0;
        }
    }
}

// The drop order puts the load down as a crate in front of the human
// (facing 0: the hex above) and ends.
TEST_F(Work, TheDropOrderPutsTheCargoDownAsACrate) {
    tclovek* h = PlacedPerson(2, 30, 20);
    h->cargo_kind = 2;
    h->cargo_amount = 10;
    AppendOrder(h, 0)->code = 'm';
    EXPECT_TRUE(InstantWorkOrder(h));
    const thexcell* c = HexAt(30, 19);
    ASSERT_TRUE(c != nullptr && c->unit != nullptr && c->unit->kind == kKindCrate);
    EXPECT_EQ(c->unit->crate_type, 2);
    EXPECT_EQ(c->unit->anim2, 1);
    EXPECT_EQ(h->cargo_kind, 0);
    EXPECT_EQ(h->orders, nullptr);
}

// The link order of a remote vehicle reaches the world's link: an
// operator in a control vehicle takes it over.
TEST_F(Work, TheLinkOrderHandsARemoteVehicleToItsOperator) {
    tvehicle* console = Vehicle(30, 24, 1, 1);
    console->weapon = 31;
    tclovek* op = PlacedPerson(3, 31, 26);
    op->skill[2] = 3;
    ASSERT_TRUE(EnterVehicle(console, op));
    tvehicle* remote = Vehicle(34, 24, 1, 2);
    torder* t = AppendOrder(remote, 0);
    t->code = 'd';
    t->p3 = op->number;
    EXPECT_TRUE(InstantWorkOrder(remote));
    EXPECT_EQ(remote->controller, op);
    EXPECT_EQ(op->remote_count, 1);
}

TEST_F(Work, ABoarderNextToAFreeVehicleStepsIntoIt) {
    tclovek* h = PlacedPerson(1, 11, 10);
    tvehicle* v = Vehicle(12, 10, 1, 1);
    torder* t = AppendOrder(h, 0);
    t->code = 'E';
    t->p3 = v->number;
    FinalWorkOrder(h);
    EXPECT_EQ(h->plan, GetHexDirection(11, 10, 12, 10) + 1);
    h->plan = 0;
    v->driver = Person(1);
    FinalWorkOrder(h);
    EXPECT_EQ(h->orders, nullptr) << "a vehicle with a driver is not entered";
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// A rider beside a tamed mount waits while the mount rears (the mount
// starts rearing for it), steps on while the rearing goes on, and the mount
// calms down once it has a rider instead of rearing for ever.
TEST_F(Work, ARiderMountsWhileTheMountRearsAndTheMountThenCalms) {
    tclovek* rider = PlacedPerson(11, 11, 10);
    tvehicle* mount = Vehicle(12, 10, 1, 4, 0);
    mount->chassis = 31;
    AppendOrder(rider, 0)->code = 'E';
    rider->orders->p3 = mount->number;
    FinalWorkOrder(rider);
    EXPECT_EQ(rider->plan, 0) << "no step while the mount stands still";
    EXPECT_EQ(mount->activity, 11);
    EXPECT_EQ(mount->anim1, 11);
    mount->act_progress = mount->act_duration;
    stages_.FinishActivity(mount); // rearing goes on as animation 12
    EXPECT_EQ(mount->anim1, 12);
    FinalWorkOrder(rider);
    EXPECT_EQ(rider->plan, GetHexDirection(11, 10, 12, 10) + 1);
    mount->driver = rider; // on board
    mount->act_progress = mount->act_duration;
    stages_.FinishActivity(mount);
    EXPECT_EQ(mount->activity, 11);
    EXPECT_EQ(mount->anim1, 13) << "a mount with a rider calms down";
    EXPECT_EQ(mount->act_progress, 1);
    mount->act_progress = mount->act_duration;
    stages_.FinishActivity(mount);
    EXPECT_EQ(mount->activity, 0);
    mount->driver = nullptr;
}

// Activities that restart or turn into another when they end.
TEST_F(Work, FinishedActivitiesTurnIntoTheirFollowers) {
    struct Case { int32_t activity; int32_t next; int32_t duration; };
    const Case cases[] = {
        {45, 9, 10},  // after a teleport a short wait
        {46, 9, 10},
        {59, 59, 20}, // repeats
        {42, 43, 10}, // a ready unit turns invisible
        {9, 0, -1},   // a wait ends
    };
    for (const Case& c : cases) {
        tclovek* h = PlacedPerson(1, 10 + c.activity % 20, 10);
        h->activity = c.activity;
        h->act_duration = 7;
        FinishActivity(h);
        EXPECT_EQ(h->activity, c.next) << c.activity;
        if (c.duration >= 0) {
            EXPECT_EQ(h->act_duration, c.duration) << c.activity;
        }
    }
}

// The impacts of the orders: a contamination of a siberium deposit, the
// siberium charge of a vehicle and the hit a launch delivers.
const tpendingimpact* PendingAt(int32_t type, int32_t x, int32_t y) {
    for (const tpendingimpact* n = PendingImpacts; n != nullptr; n = n->next)
        if (n->type == type && n->x == x && n->y == y) return n;
    return nullptr;
}

TEST_F(Work, AContaminationLiesOnTheDepositOnceItsWorkIsDone) {
    SetUpgrade(25, 50);
    const int32_t saved_damage[3] = {contamination_damage[0], contamination_damage[1], contamination_damage[2]};
    const int32_t saved_delay = contaminatedelay, saved_duration = contamination_duration;
    contamination_damage[0] = 10;
    contamination_damage[1] = 30;
    contamination_damage[2] = 0;
    contaminatedelay = 300;
    contamination_duration = 6000;
    ASSERT_TRUE(AddMapMark(12, 10, kMarkSiberium, 1));
    ASSERT_TRUE(HasMapMarkKind2At(12, 10, 1));
    auto contaminator = [](int32_t x) {
        tclovek* h = PlacedPerson(4, x, 10);
        h->nation = 2;
        torder* g = AppendOrder(h, 1);
        g->code = 'G';
        g->p1 = 12;
        g->p2 = 10;
        return h;
    };
    tclovek* h = contaminator(11); // beside the deposit: the order acts at once
    FinalWorkOrder(h);
    ASSERT_EQ(h->activity, 47);
    EXPECT_EQ(h->nostop, 0);
    int32_t spells = 0;
    while (h->orders != nullptr && spells < 40) {
        h->activity = 47;
        FinishActivity(h);
        ++spells;
    }
    EXPECT_EQ(spells, 15); // 20 work points a spell up to the delay 300
    const tpendingimpact* n = PendingAt(20, 12, 10);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->due, 6000); // a count of ticks for the continuous type
    EXPECT_EQ(n->damage.v[0], 5);
    EXPECT_EQ(n->damage.v[1], 15);
    EXPECT_EQ(n->damage.v[2], 0);
    EXPECT_EQ(h->crater1, 127);
    EXPECT_TRUE(Raised(11));
    // A second contaminator finds it there: message 447 and the order ends.
    tclovek* second = contaminator(13);
    const int32_t messages = g_side_messages;
    FinalWorkOrder(second);
    EXPECT_EQ(second->orders, nullptr);
    EXPECT_NE(second->activity, 47);
    EXPECT_EQ(g_side_messages, messages + 1);
    for (int k = 0; k < 3; ++k) contamination_damage[k] = saved_damage[k];
    contaminatedelay = saved_delay;
    contamination_duration = saved_duration;
}

TEST_F(Work, TheSiberiumChargeGoesOffOnItsVehiclesHexNextTick) {
    tvehicle* v = Vehicle(15, 10, 1, 1);
    v->nation = 2;
    torder* k = AppendOrder(v, 1);
    k->code = 'K';
    ExecuteOrders(v);
    const tpendingimpact* n = PendingAt(22, 15, 10);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->due, GameTick + 1);
    EXPECT_EQ(n->source, v);
    EXPECT_EQ(n->param, 0);
    EXPECT_EQ(n->damage.v[0], 1500);
    EXPECT_EQ(n->damage.v[1], 250);
    EXPECT_EQ(n->damage.v[2], 187);
    EXPECT_EQ(v->charge_fired, 1);
    EXPECT_EQ(v->orders, nullptr);
}

TEST_F(Work, ALaunchDeliversItsHitAtTheActivityHexAboveWorkPoint174) {
    tvehicle* v = Vehicle(15, 12, 1, 3);
    v->attack_kind = 2; // a shell: its impact lands later at the hex
    v->damage[0] = 100;
    v->act_p1 = 20;
    v->act_p2 = 12;
    v->nostop = 140;
    v->activity = 55;
    FinishActivity(v); // 160: not yet
    EXPECT_EQ(v->activity, 55);
    EXPECT_EQ(PendingAt(2, 20, 12), nullptr);
    FinishActivity(v); // 180
    EXPECT_NE(PendingAt(2, 20, 12), nullptr);
}

TEST_F(Work, APreparedSiteGrowsBy20UpTo175) {
    tclovek* h = PlacedPerson(2, 10, 10);
    torder* t = AppendOrder(h, 0);
    t->code = 'B';
    t->p1 = 14;
    t->p2 = 14;
    h->act_p3 = 0;
    int32_t spells = 0;
    for (; spells < 20 && h->orders != nullptr; ++spells) {
        h->activity = 54;
        FinishActivity(h);
    }
    EXPECT_EQ(spells, 10) << "0, 20, ... 180: nine more spells, then the order ends";
    EXPECT_EQ(h->act_p3, 180);
}

} // namespace
} // namespace korv

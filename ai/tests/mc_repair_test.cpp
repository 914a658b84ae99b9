/*
 * Checks how a repair task rates the hurt, decides who may be treated and shares out its workers.
 * The first and last tests call the rating and safety functions directly on a task with empty
 * lists. The others list workers and patients by number, run nine steps with Work and read the
 * outcome from the workers' orders, the mc_task of the units and the events for units taken and
 * returned.
 */
#include <gtest/gtest.h>

#include "ai/mc_repair.h"
#include "ai/tests/mc_world.h"
#include "world/units/queries.h"

namespace korv {
namespace {

class McRepairTest : public McWorld {
protected:
    // Being listed does not make a unit a member. It joins the task, and its mc_task is set, only
    // when work is shared out to it.
    int32_t Repair(const tintlist& workers, const tintlist& patients) {
        const int32_t slot = NewTask(kMcRepair, 0);
        McRepairCreate(slot, workers, patients);
        return slot;
    }
    static tmcrepair& Data(int32_t slot) { return *McTaskTable[slot].repairData; }
    // Nine steps: one working step.
    static void Work(int32_t slot) {
        // The counter is back at 0 after the ninth step, so repeated calls stay in phase and each
        // one ends on a working step.
        for (int32_t i = 0; i < 9; ++i) McRepairStep(slot);
    }
    // The tests use class 1 for a soldier, 2 for an engineer, 3 for a mechanic and 4 for a doctor.
    static tjednotka* Human(int32_t number, int32_t x, int32_t y, int32_t cls, int32_t life = 1000) {
        TMcUnit u;
        u.kind = kKindHuman;
        u.x = x;
        u.y = y;
        u.life = life;
        tjednotka* o = Unit(number, u);
        AsHuman(o)->class_ = static_cast<uint8_t>(cls);
        return o;
    }
    // A vehicle of side 1 with the crane's weapon.
    static tjednotka* Crane(int32_t number, int32_t x, int32_t y) {
        TMcUnit c;
        c.x = x;
        c.y = y;
        tjednotka* crane = Unit(number, c);
        AsVehicle(crane)->weapon = 13;
        return crane;
    }
    // A building of the first kind of the class for nation 1.
    static tjednotka* Building(int32_t number, int32_t x, int32_t y, int32_t cls, int32_t life = 1000, int32_t side = 1) {
        // Without a fitting kind the result is null, so callers assert on it before use.
        const int32_t kind = FindBuildingKind(cls, 1);
        if (kind <= 0) return nullptr;
        TMcUnit u;
        u.kind = kKindBuilding;
        u.x = x;
        u.y = y;
        u.life = life;
        u.side = side;
        tjednotka* b = Unit(number, u);
        AsBuilding(b)->btype = static_cast<uint8_t>(kind);
        return b;
    }
    // One letter for each order, first to last: "e!" is an order 'e' followed by an order '!'.
    static std::string Codes(const tjednotka* o) {
        std::string s;
        for (const torder* p = o->orders; p != nullptr; p = p->next) s += p->code;
        return s;
    }
};

TEST_F(McRepairTest, NeedsFollowTheLifeBands) {
    const int32_t slot = Repair({}, {});
    tmcrepair& r = Data(slot);
    r.side = 1;
    tjednotka* h = Human(1, 3, 3, 1);
    // Need is not simply the missing life. It jumps at the band edges: life 501 gives 333 but 500
    // gives 550, and 251 gives 799 but 250 gives 1000. Full life still gives 1, not 0. With
    // areaOnly set, even the worst case here drops to 0.
    const struct {
        int32_t life;
        uint8_t area_only;
        int32_t need;
    } heal[] = {{1000, 0, 1}, {700, 0, 201}, {501, 0, 333}, {500, 0, 550}, {251, 0, 799},
                {250, 0, 1000}, {200, 0, 1100}, {200, 1, 0}};
    for (const auto& c : heal) {
        h->life = c.life;
        r.areaOnly = c.area_only;
        EXPECT_EQ(HealNeed(r, h), c.need) << c.life;
    }
    // The last healing case left this at 1.
    r.areaOnly = 0;
    tjednotka* v = Unit(2, {kKindVehicle, 5, 5});
    // For a vehicle of the task's own side the need is the missing life, 400 at life 600, but 1000
    // instead of 800 at life 200. One of another side is worth a flat 500 whatever its life, and
    // only with control 1 and no driver; otherwise it is 0.
    const struct {
        int32_t life;
        int32_t side;
        uint8_t control;
        bool driver;
        int32_t need;
    } repair[] = {{1000, 1, 3, false, 0}, {600, 1, 3, false, 400}, {200, 1, 3, false, 1000},
                  {300, 2, 1, false, 500}, {1000, 2, 1, false, 500}, {300, 2, 1, true, 0}, {300, 2, 3, false, 0}};
    for (const auto& c : repair) {
        v->life = c.life;
        v->side = static_cast<uint8_t>(c.side);
        AsVehicle(v)->control = c.control;
        AsVehicle(v)->driver = c.driver ? h : nullptr;
        EXPECT_EQ(RepairNeed(r, v), c.need) << c.life << " " << c.side;
    }
    AsVehicle(v)->driver = nullptr;
    tjednotka* depot = Building(3, 12, 12, 0);
    tjednotka* lab = Building(4, 20, 12, 6);
    ASSERT_NE(depot, nullptr);
    ASSERT_NE(lab, nullptr);
    // Own buildings follow the missing life at 600 and rise to 1100 at 200, while activity 18
    // holds the need at 200 even at life 300. For another side's building at full life the class
    // decides: 500 for the laboratory, 1000 for the depot.
    const struct {
        tjednotka* b;
        int32_t life, side, activity, aim;
        int32_t need;
    } build[] = {{lab, 1000, 1, 0, 0, 0},    {lab, 600, 1, 0, 0, 400},     {lab, 200, 1, 0, 0, 1100},
                 {lab, 300, 1, 18, 900, 200}, {lab, 1000, 2, 0, 0, 500},   {depot, 1000, 2, 0, 0, 1000}};
    for (const auto& c : build) {
        c.b->life = c.life;
        c.b->side = static_cast<uint8_t>(c.side);
        c.b->activity = c.activity;
        c.b->max_life = static_cast<int16_t>(c.aim);
        EXPECT_EQ(BuildingNeed(r, c.b), c.need) << c.life << " " << c.side << " " << c.activity;
    }
}

TEST_F(McRepairTest, ALimitedPatientWaitsWhileTheSameInThePriorityListIsHealed) {
    tjednotka* doctor = Human(1, 3, 3, 4);
    // Life 700 is a need of 201, too little to be served from the ordinary patient list.
    tjednotka* patient = Human(2, 4, 3, 1, 700);
    const int32_t slot = Repair({1}, {2});
    Work(slot);
    EXPECT_EQ(doctor->orders, nullptr);
    EXPECT_EQ(McTaskTable[slot].unitCount, 0);
    // List 2 is the priority list. The patient stays in its first list too, and its life is
    // unchanged, so the list alone makes the difference.
    ASSERT_TRUE(AddMcTaskUnit(slot, 2, 2));
    Work(slot);
    ASSERT_NE(doctor->orders, nullptr);
    EXPECT_EQ(doctor->orders->code, 'l');
    EXPECT_EQ(doctor->orders->p3, 2);
    EXPECT_EQ(doctor->mc_task, McTaskTable[slot].id);
    EXPECT_EQ(patient->mc_task, McTaskTable[slot].id);
    // One event for the doctor and one for the patient.
    EXPECT_EQ(events_.Count(kEvMcRepairTakesUnit), 2);
}

TEST_F(McRepairTest, OneCraneTakesTheBuildingAndTheEngineerStays) {
    tjednotka* crane = Crane(1, 10, 10);
    // The engineer gets no order but has to be there: with no human among the workers the crane
    // would not be sent either.
    tjednotka* engineer = Human(2, 12, 10, 2);
    tjednotka* b = Building(3, 14, 14, 6, 400);
    ASSERT_NE(b, nullptr);
    const int32_t slot = Repair({1, 2}, {3});
    Work(slot);
    ASSERT_NE(crane->orders, nullptr);
    EXPECT_EQ(Codes(crane), "o");
    EXPECT_EQ(crane->orders->p3, 3);
    EXPECT_EQ(engineer->orders, nullptr);
    EXPECT_EQ(engineer->mc_task, 0);
}

// Without a human worker the step shares out no work, even to a crane that
// could repair the building.
TEST_F(McRepairTest, ACraneAloneIsGivenNoWork) {
    tjednotka* crane = Crane(1, 10, 10);
    tjednotka* b = Building(3, 14, 14, 6, 400);
    ASSERT_NE(b, nullptr);
    const int32_t slot = Repair({1}, {3});
    Work(slot);
    EXPECT_EQ(crane->orders, nullptr);
    EXPECT_EQ(crane->mc_task, 0);
    EXPECT_EQ(events_.Count(kEvMcRepairTakesUnit), 0);
}

TEST_F(McRepairTest, AWorkerOfAnotherClassGoesIntoTheLaboratoryFirst) {
    tjednotka* soldier = Human(1, 3, 3, 1);
    // The soldier is the only human worker and not a doctor, so he has to change class before he
    // can heal.
    AsHuman(soldier)->skill[3] = 2;
    tjednotka* lab = Building(5, 20, 12, 6);
    ASSERT_NE(lab, nullptr);
    Human(2, 4, 3, 1, 300);
    // The laboratory is listed among the workers, not the patients.
    const int32_t slot = Repair({1, 5}, {2});
    Work(slot);
    EXPECT_EQ(Codes(soldier), "e!");
    ASSERT_NE(soldier->orders, nullptr);
    EXPECT_EQ(soldier->orders->p3, 5);
    // The second order carries class 4, the doctor's, to be carried out once he is inside.
    EXPECT_EQ(soldier->orders->next->p4, 4);
}

TEST_F(McRepairTest, WorksOnEveryNinthStepAndReleasesWhomItNoLongerNeeds) {
    tjednotka* doctor = Human(1, 3, 3, 4);
    tjednotka* patient = Human(2, 4, 3, 1, 300);
    const int32_t slot = Repair({1}, {2});
    for (int32_t i = 0; i < 8; ++i) McRepairStep(slot);
    EXPECT_EQ(doctor->orders, nullptr);
    McRepairStep(slot);
    EXPECT_EQ(Data(slot).counter, 0);
    EXPECT_EQ(Codes(doctor), "l");
    EXPECT_EQ(patient->mc_task, McTaskTable[slot].id);
    // Full life still rates a need of 1, but that is not enough to keep the patient, and with no
    // job left the doctor is let go as well.
    patient->life = 1000;
    Work(slot);
    EXPECT_EQ(patient->mc_task, 0);
    EXPECT_EQ(doctor->mc_task, 0);
    EXPECT_EQ(events_.Count(kEvMcRepairReturnsUnit), 2);
}

TEST_F(McRepairTest, BeyondThreeHundredJobsTheLowestNeedIsNotServed) {
    // 200 wounded humans (no scientist: their jobs are cleared), one vehicle
    // of need 10 and then 100 of need 400: 301 jobs. The 301st to come is
    // of higher need than one already listed, which falls off instead. 150
    // mechanics could serve every vehicle.
    int32_t n = 0;
    // Fills rows of 36 hexes from (2,1): index 35 is (37,1) and 36 is (2,2). As n runs on through
    // all three loops, each unit gets its own number and its own hex.
    auto at = [&](int32_t i) { return std::pair{2 + i % 36, 1 + i / 36}; };
    tintlist workers, patients;
    for (int32_t i = 0; i < 150; ++i, ++n) workers.push_back(Human(n + 1, at(n).first, at(n).second, 3)->number);
    for (int32_t i = 0; i < 200; ++i, ++n) patients.push_back(Human(n + 1, at(n).first, at(n).second, 1, 300)->number);
    for (int32_t i = 0; i <= 100; ++i, ++n) {
        TMcUnit v;
        v.x = at(n).first;
        v.y = at(n).second;
        v.life = i == 0 ? 990 : 600;
        patients.push_back(Unit(n + 1, v)->number);
    }
    // Patients 0 to 199 are the humans, so index 200 is the first vehicle, the one with life 990
    // and need 10.
    const int32_t lowest = patients[200];
    const int32_t slot = Repair(workers, patients);
    Work(slot);
    int32_t served = 0, on_lowest = 0;
    for (int32_t w : workers) {
        const tjednotka* o = GetObjectByNumber(w);
        if (o->orders == nullptr) continue;
        ++served;
        on_lowest += o->orders->p3 == lowest ? 1 : 0;
    }
    // With 150 mechanics for 101 vehicles there are hands to spare, so the lowest vehicle goes
    // without only because its job is no longer in the list.
    EXPECT_EQ(served, 100 + 50); // every vehicle job once, then again in the next passes
    EXPECT_EQ(on_lowest, 0);
}

TEST_F(McRepairTest, ASavedVehicleIsReportedUnlessItIsAPatient) {
    tjednotka* mechanic = Human(1, 3, 3, 3);
    tjednotka* v = Unit(2, {kKindVehicle, 5, 5});
    tjednotka* w = Unit(3, {kKindVehicle, 6, 5});
    const int32_t slot = Repair({1}, {3});
    // No step has run, so the mechanic is made a member by hand; the report is looked up through
    // his task.
    mechanic->mc_task = McTaskTable[slot].id;
    NotifyRepairSaved(mechanic, v);
    NotifyRepairSaved(mechanic, w);
    ASSERT_EQ(events_.Count(kEvMcRepairSavedVehicle), 1);
    // The event carries the number of the saved vehicle, here 2. Vehicle 3 is a patient and raises
    // nothing.
    EXPECT_EQ(events_.Reasons(kEvMcRepairSavedVehicle), std::vector<int32_t>{2});
}

TEST_F(McRepairTest, UnsafePatientsWait) {
    tjednotka* p = Human(1, 10, 10, 1, 300);
    AsHuman(p)->stun_time = 5; // not ready: the safety bits decide
    TMcUnit foe;
    foe.kind = kKindHuman;
    foe.x = 20;
    foe.y = 10;
    foe.side = 2;
    tjednotka* enemy = Unit(2, foe);
    const int32_t slot = Repair({}, {});
    tmcrepair& r = Data(slot);
    r.side = 1;
    GameTick = 1000;
    // Bit 1 looks at the last hit: at tick 1000 a hit 200 ticks ago is safe, one 100 ticks ago is
    // not. Bit 4 looks for enemies near the patient in column 10: 14 columns away is too close, 16
    // is far enough. With no bits set neither matters, even with a hit one tick ago and the enemy
    // on the next hex.
    const struct {
        uint8_t safety;
        int32_t hit, enemy_x;
        bool safe;
    } cases[] = {{1, 800, 30, true}, {1, 900, 30, false}, {4, 0, 24, false}, {4, 0, 26, true}, {0, 999, 11, true}};
    for (const auto& c : cases) {
        r.safety = c.safety;
        p->last_hit_tick = c.hit;
        // The enemy leaves the map before its x changes and returns afterwards, so the map does
        // not keep it at a hex its coordinates no longer name.
        RemoveUnitFromMap(enemy, false);
        enemy->x = c.enemy_x;
        PlaceUnitOnMap(enemy, false);
        EXPECT_EQ(IsSafeToTreat(r, p), c.safe) << int(c.safety) << " " << c.hit << " " << c.enemy_x;
    }
}

} // namespace
} // namespace korv

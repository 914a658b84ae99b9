// The removal of the dead: what each kind of object leaves, when it goes and
// what the scripts hear of it.
#include "session/dying_units.h"

#include <string>
#include <vector>

#include "world/combat/combat_hooks.h"
#include "world/combat/remains.h"
#include "world/economy/script_events.h"
#include "world/tests/bases_fixture.h"
#include "world/units/queries.h"

namespace korv::session {
namespace {

constexpr int32_t kDepot = 1, kPlant = 15;

// One object takes the calls of three hook interfaces and writes them into one log, so a test can
// check the order between script events, blasts and history entries.
class TRecorder : public TScriptEventHook, public TCombatHooks, public TDyingUnitHooks {
public:
    std::string log;
    void RaiseEvent(int32_t event, const int32_t* args, int32_t) override {
        // The first argument alone is logged; for the events checked here it is the number of the
        // object concerned.
        log += "event" + std::to_string(event) + ":" + std::to_string(args[0]) + " ";
    }
    void AddExplosion(int32_t kind, int32_t x, int32_t y) override {
        log += "blast" + std::to_string(kind) + "@" + std::to_string(x) + "," + std::to_string(y) + " ";
    }
    void RecordUnitEvent(const tjednotka* o, int32_t side) override {
        log += "history" + std::to_string(o->number) + "/" + std::to_string(side) + " ";
    }
};

class DyingUnits : public BasesWorld {
protected:
    TRecorder rec;
    // The base world is set up first, then the recorder is hooked in, so the log holds nothing of
    // the world's own set-up.
    void SetUp() override {
        BasesWorld::SetUp();
        SetScriptEventHook(&rec);
        SetCombatHooks(&rec);
        SetDyingUnitHooks(&rec);
    }
    void TearDown() override {
        // The hooks point into this fixture and have to be cleared before it is destroyed. Remains
        // are removed as well, or they would count in the next test.
        SetScriptEventHook(nullptr);
        SetCombatHooks(nullptr);
        SetDyingUnitHooks(nullptr);
        RemoveAllRemains();
        BasesWorld::TearDown();
    }
    static int32_t LooseCrates() {
        int32_t n = 0;
        // The list can hold other kinds of object too, so the kind is checked before counting.
        for (const tnegnode* e = NegativeObjects; e != nullptr; e = e->next) n += e->obj->kind == kKindCrate ? 1 : 0;
        return n;
    }
    // Sets the state that ProcessDyingUnits looks at, without going through combat: no life left
    // and a chosen countdown value.
    static void Kill(pjednotka o, int32_t dying) {
        o->life = 0;
        o->dying = dying;
    }
};

TEST_F(DyingUnits, EachKindLeavesWhatItShouldAndGoesWhenDue) {
    struct TCase {
        const char* name;
        int32_t kind;     // object kind; a building kind for buildings below
        int32_t setting;  // vehicle type, or building destruction style
        // The countdown as the removal finds it. For vehicles and buildings -1 is the moment of
        // the blast, -10 is still burning and -21 is burnt out; a human goes at exactly -1, and at
        // -2 nothing happens.
        int32_t dying;
        bool dismantled;
        bool gone;
        int32_t remains;
        // The start of the expected log entry up to the @, which keeps kind 1 from matching kind
        // 10; the x coordinate is added when it is checked.
        std::string blast; // "" none
    };
    const TCase cases[] = {
        {"human at -1", kKindHuman, 0, -1, false, true, 1, ""},
        {"human not yet dead", kKindHuman, 0, 5, false, false, 0, ""},
        {"human dead longer", kKindHuman, 0, -2, false, false, 0, ""},
        {"wreck vehicle", kKindVehicle, 3, -1, false, true, 1, ""},
        {"vehicle explodes", kKindVehicle, 1, -1, false, false, 0, "blast1@"},
        {"vehicle burning", kKindVehicle, 1, -10, false, false, 0, ""},
        {"vehicle burnt out", kKindVehicle, 1, -21, false, true, 0, ""},
        {"building style 1", kPlant, 1, -1, false, false, 0, "blast10@"},
        {"building style 2", kPlant, 2, -1, false, false, 0, "blast8@"},
        {"building without style", kPlant, 0, -1, false, false, 0, ""},
        {"building burnt out", kPlant, 1, -21, false, true, 0, ""},
        {"building dismantled", kPlant, 1, -1, true, true, 0, ""},
    };
    for (const TCase& c : cases) {
        rec.log.clear();
        pjednotka o = nullptr;
        int32_t saved_style = 0;
        if (c.kind == kKindHuman) {
            o = Placed(kKindHuman, 1, 10, 10);
        } else if (c.kind == kKindVehicle) {
            o = Placed(kKindVehicle, 2, 10, 10);
            AsVehicle(o)->vtype = static_cast<uint8_t>(c.setting);
        } else {
            // The destruction style belongs to the building kind, not to the single building, so
            // the shared definition is changed for this case and put back after the removal.
            saved_style = tdefbuildings.buildings[c.kind].flek_type;
            tdefbuildings.buildings[c.kind].flek_type = c.setting;
            o = Build(c.kind, 12, 12);
            ASSERT_NE(o, nullptr) << c.name;
            if (c.dismantled) {
                AsBuilding(o)->dismantle = 1;
                // With dismantle set, a plant of style 1 goes at -1 at once and without the
                // blast10 that the same style gives otherwise.
                AsBuilding(o)->dismantle_life = 1000;
            }
        }
        // Taken before the removal, because o may no longer be read once the object is gone.
        const int32_t number = o->number;
        // The history entry names this side, so object 7 would be logged as history7/2.
        o->last_attacker_side = 2;
        Kill(o, c.dying);
        ProcessDyingUnits();
        // Kinds above kKindCrate are buildings; for humans and vehicles no style was saved, and
        // c.kind is not a building's index.
        if (c.kind > kKindCrate) tdefbuildings.buildings[c.kind].flek_type = saved_style;
        EXPECT_EQ(GetObjectByNumber(number) == nullptr, c.gone) << c.name;
        EXPECT_EQ(RemainsCount(), c.remains) << c.name;
        const bool blasted = rec.log.find("blast") != std::string::npos;
        // Checked both ways: a blast where one is expected, and none in the other cases.
        EXPECT_EQ(blasted, !c.blast.empty()) << c.name << ": " << rec.log;
        if (!c.blast.empty()) {
            // Reading o->x is allowed here because no case with a blast removes its object in the
            // same call.
            EXPECT_NE(rec.log.find(c.blast + std::to_string(o->x)), std::string::npos) << c.name;
        }
        const std::string told = "history" + std::to_string(number) + "/2 ";
        // The history entry is written when the object goes, not when it explodes: a vehicle at -1
        // has its blast but no entry yet.
        EXPECT_EQ(rec.log.find(told) != std::string::npos, c.gone) << c.name << ": " << rec.log;
        if (c.gone) {
            EXPECT_NE(rec.log.find("event2:" + std::to_string(number)), std::string::npos) << c.name;
        } else {
            // A survivor is removed by hand, since the next case puts its object on the same spot.
            destroy_unit(o, false);
        }
        // Keeps RemainsCount a count for one case, so the expected values stay 0 or 1.
        RemoveAllRemains();
    }
}

TEST_F(DyingUnits, TheScriptsHearOfTheDeathBeforeTheObjectGoes) {
    pjednotka h = Placed(kKindHuman, 1, 10, 10);
    pjednotka v = Placed(kKindVehicle, 2, 20, 10);
    AsVehicle(v)->vtype = 3;
    // The driver is linked from both sides, as the vehicle's driver and by his own inside pointer,
    // so that he goes together with the vehicle.
    tclovek* driver = AsHuman(Bare(kKindHuman, 1, 20, 10));
    AsVehicle(v)->driver = driver;
    driver->inside = v;
    // The numbers are turned into text now, as the objects are gone when the log is compared.
    const std::string hn = std::to_string(h->number), vn = std::to_string(v->number),
                      dn = std::to_string(driver->number);
    // Side -1 is passed on to the history unchanged and does not suppress the entry.
    h->last_attacker_side = -1;
    v->last_attacker_side = 4;
    Kill(h, -1);
    Kill(v, -1);
    ProcessDyingUnits();
    // The whole log is compared, so order counts: history, then the death event (26 for the human,
    // 27 for the vehicle), then event 2 for the removal. The driver gets event 2 after his
    // vehicle, but no history entry or death event of his own.
    EXPECT_EQ(rec.log, "history" + hn + "/-1 event26:" + hn + " event2:" + hn + " history" + vn + "/4 event27:" + vn +
                           " event2:" + vn + " event2:" + dn + " ");
}

TEST_F(DyingUnits, DismantledBuildingsGiveCratesAndDepotsScatterTheirStore) {
    // A plant being dismantled gives half its cost back as crates, without a blast or scorch.
    tbuilding* plant = Build(kPlant, 12, 12);
    ASSERT_NE(plant, nullptr);
    plant->dismantle = 1;
    plant->dismantle_life = 1000;
    Kill(plant, -1);
    ProcessDyingUnits();
    // Asserts that there are crates, not how many, so a change of the plant's cost does not break
    // the test.
    EXPECT_GT(LooseCrates(), 0);
    // A depot scatters what its base holds once it burns out.
    while (NegativeObjects != nullptr) destroy_unit(NegativeObjects->obj, false);
    tbuilding* depot = Build(kDepot, 20, 14);
    ASSERT_NE(depot, nullptr);
    // The base number is used to look up the store on the next line, so a depot without a base has
    // to stop the test here.
    ASSERT_GT(depot->base, 0);
    GetBaseStore(depot->base)->amount[0] = 60;
    Kill(depot, -1);
    ProcessDyingUnits();
    // At -1 the depot still stands and keeps its store; the 60 units come out as crates at the
    // second call, with -21.
    EXPECT_EQ(LooseCrates(), 0) << "a depot goes only when it has burnt out";
    // Needed for the lookup below, when the pointer is no longer valid.
    const int32_t depot_number = depot->number;
    Kill(depot, -21);
    ProcessDyingUnits();
    EXPECT_EQ(GetObjectByNumber(depot_number), nullptr);
    EXPECT_GT(LooseCrates(), 0);
}

TEST_F(DyingUnits, LooseDeadObjectsCountDownAndGo) {
    tcreateparams p;
    p.number = -1;
    p.x = 5;
    p.y = 5;
    pjednotka crate = AllocObject(p, kKindCrate, -1);
    ASSERT_NE(crate, nullptr);
    crate->dying = -1;
    // Each call lowers the countdown by one: from -1, fourteen calls lead to -15 with the crate
    // still there, and the fifteenth removes it.
    for (int32_t i = 0; i < 14; ++i) ProcessDyingUnits();
    EXPECT_EQ(LooseCrates(), 1);
    EXPECT_EQ(crate->dying, -15);
    ProcessDyingUnits();
    EXPECT_EQ(LooseCrates(), 0);
}

} // namespace
} // namespace korv::session

// Unit property built-ins: defaults for numbers that name no object, the
// rounding of fuel and work progress, clamps and refusals, and the vehicle
// that comes out of the red.
#include "script_world.h"

#include "behaviour/orders.h"
#include "world/combat/wounds.h"
#include "world/objects/objects.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// Adds nothing to ScriptWorld: the tests change its objects directly through the object table,
// then run script text against them and compare results as text.
class UnitProperties : public ScriptWorld {};

} // namespace

// The default depends on the call: -1 for positions and directions, 99999 for distances, an empty
// list for lists, and 1 for IsDead. The last two rows name objects that exist but are of the wrong
// kind, a vehicle asked for its class and a human for its building type.
TEST_F(UnitProperties, NumbersThatNameNoObjectGiveTheDefaults) {
    CheckEvals({{"GetType(1999)", "0"},        {"GetNation(0)", "0"},          {"GetX(1999)", "-1"},
           {"GetY(-3)", "-1"},            {"GetRememberedX(1999)", "-1"}, {"GetRememberedY(1999)", "-1"},
           {"GetDir(1999)", "-1"},        {"GetSide(1999)", "-1"},        {"GetClass(1999)", "0"},
           {"GetSex(1999)", "0"},         {"GetEngine(1999)", "0"},       {"GetBType(1999)", "-1"},
           {"GetBLevel(1999)", "-1"},     {"GetBWeapon(1999)", "0"},      {"GetBase(1999)", "0"},
           {"GetExtPositions(1999)", "[]"}, {"IsDead(1999)", "1"},        {"IsLive(1999)", "0"},
           {"IsPlaced(0)", "0"},          {"IsOK(1999)", "0"},            {"GetDistUnits(3, 1999)", "99999"},
           {"GetDistUnitXY(1999, 1, 1)", "99999"}, {"GetDistUnitArea(3, 1)", "99999"},
           {"UnitsInside(1999)", "[]"},   {"SetRememberedX(1999, 4)", "0"}, {"GetClass(15)", "0"},
           {"GetBType(3)", "-1"}});
}

TEST_F(UnitProperties, PositionsGeometryAndRelations) {
    // An object that exists but is not placed must answer like a missing one, so GetX(12) gives
    // -1. The rows run in order: GetRememberedY reads the 77 stored just before it. Direction 5
    // lowers both coordinates, so two steps from 10 give 8 and 8.
    GetObjectByNumber(kFactory)->placed = 0;
    // Human 17 sits in vehicle 18 at (22, 22); the factory 12 is not placed.
    CheckEvals({{"GetX(17)", "22"},           {"GetY(17)", "22"},             {"GetX(12)", "-1"},
           {"ShiftX(10, 5, 2)", "8"},    {"ShiftY(10, 5, 2)", "8"},      {"ShiftX(10, 1, 3)", "13"},
           {"ShiftY(10, 0, 3)", "7"},    {"GetDistXY(0, 0, 3, 3)", "3"}, {"GetDistUnits(3, 7)", "2"},
           {"IsAt(3, 5, 5)", "1"},       {"IsAt(3, 5, 6)", "0"},         {"IsInUnit(17)", "18"},
           {"IsDrivenBy(18)", "0"},      {"UnitsInside(18)", "[17]"},    {"GetLabKind(13, 3)", ""},
           {"GetLives([])", "0"},        {"SetRememberedY(3, 77)", "1"}, {"GetRememberedY(3)", "77"}});
}

TEST_F(UnitProperties, SettersClampAndRefuse) {
    // GetLives averages over the whole list and a missing object counts as 0: (1000 + 0) / 2 =
    // 500.
    GetObjectByNumber(kHumanA)->life = 1000;
    GetObjectByNumber(kFactory)->placed = 0;
    tclovek* h = AsHuman(GetObjectByNumber(kHumanC));
    // Script skill numbers start at 1 and the array at 0. Skill 1 goes from 9 by +3 to the cap of
    // 10, skill 2 from 2 by -5 to the floor of 0.
    h->skill[0] = 9;
    h->base_skill[0] = 9;
    h->skill[1] = 2;
    // A setter returns 0 when a list member is refused but still changes the others: building 12
    // reaches level 4 although human 3 fails. Directions wrap by six, so 7 becomes 1 and -1
    // becomes 5. A mark keeps its low byte, 258 - 256 = 2.
    CheckEvals({{"GetLives([3, 1999])", "500"},
           {"SetDir(3, 7)", "0"},
           {"SetDir(12, 7)", "1"},
           {"GetDir(12)", "1"},
           {"SetDir(12, -1)", "1"},
           {"GetDir(12)", "5"},
           {"SetSide([3], 9)", "0"},
           {"GetSide(3)", "1"},
           {"SetSideBase(1, -1)", "0"},
           {"SetSideBase(49, 2)", "1"},
           {"SetBLevel([12, 3], 4)", "0"},
           {"GetBLevel(12)", "4"},
           {"SetBLevel([12], 40)", "1"},
           {"GetBLevel(12)", "10"},
           {"SetMark([3, 1999], 258)", "0"},
           {"GetMark(3)", "2"},
           {"SetClass([3], 22)", "0"},
           {"GiveSkillBonus([4], 1, 3)", ""},
           {"GetSkill([4], 1)", "10"},
           {"GiveSkillBonus([4], 2, -5)", ""},
           {"GetSkill([4, 3], 2)", "0"}});
    EXPECT_EQ(h->base_skill[0], 10);
    EXPECT_EQ(h->base_skill[1], 0);
    for (const auto& [life, stored] : {std::pair{-5, 0}, {2000, 1000}, {600, 600}}) {
        Run("SetLives([3, 1999], " + std::to_string(life) + ");");
        EXPECT_EQ(GetObjectByNumber(kHumanA)->life, stored) << life;
    }
}

TEST_F(UnitProperties, FuelAndWorkProgressRoundHalvesToEven) {
    tvehicle* v = AsVehicle(GetObjectByNumber(kVehicle));
    AsVehicle(GetObjectByNumber(kFoeVehicle))->engine = 3;
    v->engine = 1;
    struct Fuel {
        int32_t capacity, percent, fuel;
        const char* result;
    };
    // Halves go to the even neighbour: 1.5 gives 2, 2.5 gives 2 and 3.5 gives 4. Percentages
    // outside 0 to 100 are clamped, and the last row empties the tank to check the flag.
    for (const Fuel& c : {Fuel{3, 50, 2, "1"}, {5, 50, 2, "1"}, {7, 50, 4, "1"}, {10, 150, 10, "1"}, {10, -4, 0, "1"}}) {
        v->fuel_max = c.capacity;
        EXPECT_EQ(Eval("SetFuel([15], " + std::to_string(c.percent) + ")"), c.result);
        EXPECT_EQ(v->fuel, c.fuel) << c.capacity << " " << c.percent;
        EXPECT_EQ(v->out_of_fuel, c.fuel == 0 ? 1 : 0);
    }
    // Vehicle 18 has engine 3 and is refused, while engine 1 above took fuel.
    EXPECT_EQ(Eval("SetFuel([18], 50)"), "0");
    // A capacity of zero must read as 0 percent.
    v->fuel_max = 0;
    EXPECT_EQ(Eval("GetFuel([15, 18])"), "0");

    tjednotka* o = GetObjectByNumber(kHumanA);
    o->activity = 22;
    o->act_duration = 5;
    struct Work {
        int32_t percent, progress;
    };
    // Of a duration of 5, 50 percent is 2.5 and gives 2, 70 is 3.5 and gives 4. Progress never
    // drops below 1 here, so 10 percent, which is 0.5, and -20 both give 1.
    for (const Work& c : {Work{50, 2}, {70, 4}, {10, 1}, {300, 5}, {-20, 1}}) {
        EXPECT_EQ(Eval("SetWorkingProgress([3, 4], " + std::to_string(c.percent) + ")"), "1");
        EXPECT_EQ(o->act_progress, c.progress) << c.percent;
    }
    // The last row left progress 1 of 5, which is 20 percent. Human 4 has no work and does not
    // pull the figure down to 10.
    EXPECT_EQ(Eval("GetWorkingProgress([3, 4])"), "20");
    EXPECT_EQ(Eval("SetWorkingProgress([4], 50)"), "0");
}

TEST_F(UnitProperties, VehicleComesOutOfTheRedOnce) {
    tvehicle* v = AsVehicle(GetObjectByNumber(kVehicle));
    v->life = 100;
    // The wounds step disables it in the red and counts its ticks there.
    UpdateWoundsAndDeaths();
    UpdateWoundsAndDeaths();
    EXPECT_EQ(v->dying, 2);
    // A waiting order, so that the check for an empty order list below proves that recovery clears
    // it.
    AppendOrder(v, 1)->code = 'M';
    korv::test::script_log().clear();
    // The vehicle is listed twice on purpose: the first entry brings it out of the red, the second
    // finds it already out, so the trigger must log 15 once.
    Run("SetLives([15, 15], 600);", 5, "on UnitGoesFromRed(u) do DebugLog(u);");
    EXPECT_EQ(v->life, 600);
    EXPECT_EQ(v->dying, 0);
    EXPECT_EQ(v->orders, nullptr);
    EXPECT_EQ(Log(), "15");
    EXPECT_EQ(v->placed, 1);
}

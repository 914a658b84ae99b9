// Creation, placement and removal built-ins over the command tests' world.
#include "script_world.h"

#include "script/areas.h"
#include "script/builtins/unit_placement.h"
#include "world/economy/mapmarks.h"
#include "world/map/mapgrid.h"
#include "world/rules/def_buildings.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// The tests drive scripts through Run and read results from the script log, then check the world
// objects directly. Areas and the multiplayer switch are global, so TearDown puts both back before
// the base class cleans up.
class CreationBuiltins : public ScriptWorld {
protected:
    void TearDown() override {
        DeleteAllAreas();
        MultiplayerGame = 0;
        ScriptWorld::TearDown();
    }
    // Area n over the given hexes (bit 0 set), in a rectangle from (x0, y0).
    static void MakeArea(int32_t n, int32_t x0, int32_t y0, int32_t w, int32_t h) {
        // The bitmap is relative to (x0, y0) and holds one byte for each hex, so its size must be
        // w times h.
        tarea* a = NewArea(n);
        a->bitmap = std::make_unique<tareabitmap>();
        a->bitmap->x0 = x0, a->bitmap->y0 = y0, a->bitmap->width = w, a->bitmap->height = h;
        a->bitmap->bytes.assign(static_cast<size_t>(w * h), 1);
    }
    // std::stoi throws on text that does not start with a number, so the log line must exist and
    // hold an object number.
    static int32_t Number(const std::string& log) { return std::stoi(log); }
};

} // namespace

TEST_F(CreationBuiltins, CreatedUnitsStandWhereTheRecordsSay) {
    // The uc_ settings stay in force from one create call to the next: the vehicle is placed at
    // (28, 20) under the uc_placed set for Ann. The last human is created after uc_placed is
    // cleared, so it exists but stands nowhere.
    Run("InitUc; InitHc; uc_x := 15; uc_y := 20; uc_placed := true; hc_name := 'Ann'; DebugLog(CreateHuman);"
        "InitVc; uc_x := 28; uc_y := 20; DebugLog(CreateVehicle); uc_placed := false; DebugLog(CreateHuman);");
    const std::vector<std::string>& out = korv::test::script_log();
    // Stops the test before the indexing below could read past the end of the log.
    ASSERT_EQ(out.size(), 3u);
    const tclovek* ann = AsHuman(Obj(Number(out[0])));
    ASSERT_NE(ann, nullptr);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(Hex(15, 20).unit, ann);
    const tvehicle* v = AsVehicle(Obj(Number(out[1])));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Hex(28, 20).unit, v);
    const tjednotka* spare = Obj(Number(out[2]));
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(spare->placed, 0);
    // A human cannot be created onto a hex that another unit holds.
    korv::test::script_log().clear();
    // The settings must be given again, as the first script left uc_x at 28 and uc_placed false.
    // Ann still holds (15, 20), so the call gives 0 and not an object number.
    Run("uc_x := 15; uc_y := 20; uc_placed := true; DebugLog(CreateHuman);");
    EXPECT_EQ(Log(), "0");
}

TEST_F(CreationBuiltins, MultiplayerHumansOfNoSideMustBeCreatures) {
    MultiplayerGame = 1;
    // With side 0, class 14 is accepted and class 1 gives 0. The final 0 is hc_noskilllimit read
    // back: CreateHuman resets it after use, so it must be set anew before each call that needs
    // it.
    Run("InitUc; InitHc; uc_side := 0; hc_class := 14; DebugLog(CreateHuman > 0); hc_class := 1;"
        "DebugLog(CreateHuman); hc_noskilllimit := true; CreateHuman; DebugLog(hc_noskilllimit);");
    EXPECT_EQ(Log(), "1 0 0");
}

TEST_F(CreationBuiltins, BuildingClassesStayClasses) {
    // The refused type 77 is left in bc_type and not corrected, and type 0 is a valid type that
    // stays 0. CreateAndPlaceBuildingXYD takes its place from its arguments: afterwards uc_placed
    // reads 0, while uc_x still holds 20 and not 33.
    Run("InitUc; InitBc; uc_x := 20; uc_y := 25; uc_placed := true; bc_type := 77; DebugLog(CreateBuilding);"
        "DebugLog(bc_type); bc_type := 0; DebugLog(CreateBuilding > 0); DebugLog(bc_type);"
        "DebugLog(CreateAndPlaceBuildingXYD(33, 8, 0) > 0); DebugLog(uc_placed); DebugLog(uc_x);");
    EXPECT_EQ(Log(), "0 77 1 0 1 0 20");
}

TEST_F(CreationBuiltins, PlacingUnits) {
    const std::string spare = "InitUc; InitHc; DebugLog(CreateHuman);";
    Run(spare);
    // This human was created without uc_placed, so it is free to be placed; PlaceUnitXY refuses a
    // unit that already stands on the map.
    const int32_t h = Number(korv::test::script_log().back());
    const std::string u = std::to_string(h);
    korv::test::script_log().clear();
    // A placed unit stays where it is.
    Run("DebugLog(PlaceUnitXY(" + std::to_string(kHumanA) + ", 12, 8, false));");
    EXPECT_EQ(Log(), "0");
    EXPECT_EQ(Obj(kHumanA)->x, 5);
    // An announced human arrives 525 ticks later, 0..10 hexes up and left.
    korv::test::script_log().clear();
    Run("enable_human_prediction := true; DebugLog(PlaceUnitXY(" + u + ", 20, 20, true));", 40);
    EXPECT_EQ(Log(), "1");
    EXPECT_EQ(Obj(h)->placed, 0);
    // While the human is on its way, anim3 holds the arrival tick: 40 + 525 = 565.
    EXPECT_EQ(Obj(h)->anim3, 40 + kAnnouncedArrivalTicks);
    // The offset is drawn at random, so the test can check its range but no exact value.
    EXPECT_GE(Obj(h)->crater1, -10);
    EXPECT_LE(Obj(h)->crater1, 0);
    // Landing at once, with the arrival effect.
    korv::test::script_log().clear();
    // Importance goes into the sort number when the human lands, so it has to be set before the
    // placing call.
    AsHuman(Obj(h))->importance = 30;
    // The pending arrival does not block this call, because an announced human still counts as not
    // placed.
    Run("enable_human_prediction := false; DebugLog(PlaceUnitXY(" + u + ", 20, 20, true));", 70);
    EXPECT_EQ(Log(), "1");
    EXPECT_EQ(Hex(20, 20).unit, Obj(h));
    EXPECT_EQ(Obj(h)->activity, 21);
    EXPECT_EQ(Obj(h)->sortnum, 70 - 30); // stamped with the tick, less its importance
}

TEST_F(CreationBuiltins, RandomPlacementGivesUpAfterItsDraws) {
    MakeArea(1, 5, 5, 1, 1); // only the hex of human A
    // Four by three hexes, x 14 to 17 and y 20 to 22, which gives the bounds checked at the end.
    MakeArea(2, 14, 20, 4, 3);
    // Area 1 has one hex and human A holds it, so no draw can succeed and the call gives 0. Area 2
    // has room and gives 1. The third call gives 0 because the human is already placed.
    Run("InitUc; InitHc; h := CreateHuman; DebugLog(PlaceUnitArea(h, 1, false)); DebugLog(PlaceUnitArea(h, 2, false));"
        "DebugLog(PlaceUnitArea(h, 2, false));",
        5, "var h;");
    EXPECT_EQ(Log(), "0 1 0");
    // The number is held in a script variable, so the test picks up the human as the last object
    // created.
    const tjednotka* o = Obj(ObjectCount);
    EXPECT_GE(o->x, 14);
    EXPECT_LE(o->x, 17);
    EXPECT_GE(o->y, 20);
}

TEST_F(CreationBuiltins, SeatingAndRemoving) {
    AsVehicle(Obj(kFoeVehicle))->control = 1;
    AsHuman(Obj(kFoe2))->class_ = 1;
    // The driver of a vehicle is taken off: the vehicle stays driverless.
    Run("DebugLog(RemoveUnit(" + std::to_string(kFoe2) + ")); DebugLog(RemoveUnit(" + std::to_string(kFoe2) + "));");
    // The second removal gives 0, as the first has already taken the human off the map.
    EXPECT_EQ(Log(), "1 0");
    EXPECT_EQ(AsVehicle(Obj(kFoeVehicle))->driver, nullptr);
    EXPECT_EQ(AsHuman(Obj(kFoe2))->inside, nullptr);
    EXPECT_EQ(Obj(kFoe2)->placed, 0);
    // The hex belongs to the vehicle and not to its driver, so taking the driver out leaves it
    // occupied.
    EXPECT_EQ(Hex(22, 22).unit, Obj(kFoeVehicle));
    // Seated again, it drives the vehicle; a placed human is refused.
    korv::test::script_log().clear();
    Run("DebugLog(PlaceHumanInUnit(" + std::to_string(kFoe2) + ", " + std::to_string(kFoeVehicle) +
        ")); DebugLog(PlaceHumanInUnit(" + std::to_string(kHumanA) + ", " + std::to_string(kDepot) + "));");
    EXPECT_EQ(Log(), "1 0");
    EXPECT_EQ(AsVehicle(Obj(kFoeVehicle))->driver, Obj(kFoe2));
    EXPECT_EQ(Obj(kFoe2)->placed, 1);
}

TEST_F(CreationBuiltins, AFullBuildingTakesNoOneMore) {
    tbuilding* depot = AsBuilding(Obj(kDepot));
    // The capacity comes from the building table, so the test follows the data. It must be above
    // zero, or no seating would be tried before the refusal.
    const int32_t room = tdefbuildings.buildings[depot->btype].humans;
    ASSERT_GT(room, 0);
    std::string script = "InitUc; InitHc;";
    // The loop runs once more than there is room. With room for 2, three humans are created and
    // the log reads 1 1 0.
    for (int32_t i = 0; i <= room; ++i)
        script += "DebugLog(PlaceHumanInUnit(CreateHuman, " + std::to_string(kDepot) + "));";
    Run(script);
    EXPECT_EQ(Log(), [&] {
        std::string s;
        for (int32_t i = 0; i < room; ++i) s += "1 ";
        return s + "0";
    }());
    EXPECT_EQ(depot->occupant_count, room);
    // People inside do not take over the hex: it still refers to the building.
    EXPECT_EQ(Hex(30, 5).unit, depot);
}

TEST_F(CreationBuiltins, KillDestroyAndDeposits) {
    Obj(kHumanB)->life = 700;
    // KillUnit returns the life the unit had, here 700, and 0 for a number without an object. A
    // killed unit remains as an object with life 0, while DestroyUnit deletes the object, so its
    // second call finds nothing. A hex holds one deposit at a time: kind 3 is refused at (8, 8)
    // while kind 2 is there and accepted once that is removed.
    Run("DebugLog(KillUnit(" + std::to_string(kHumanB) + ")); DebugLog(KillUnit(1999)); DebugLog(DestroyUnit(" +
        std::to_string(kHumanC) + ")); DebugLog(DestroyUnit(" + std::to_string(kHumanC) + "));"
        "DebugLog(CreateDepositXY(8, 8, 2)); DebugLog(CreateDepositXY(8, 8, 3)); DebugLog(CreateDepositXY(9, 8, 4));"
        "DebugLog(RemoveDepositXY(8, 8)); DebugLog(RemoveDepositXY(8, 8)); DebugLog(CreateDepositXY(8, 8, 3));");
    EXPECT_EQ(Log(), "700 0 1 0 1 0 0 1 0 1");
    EXPECT_EQ(Obj(kHumanB)->life, 0);
    EXPECT_EQ(Obj(kHumanC), nullptr);
    // A hex stores its mark as index plus one, with 0 for none. The assertion keeps the
    // subtraction below from giving index -1.
    ASSERT_GT(Hex(8, 8).mark, 0);
    EXPECT_EQ(MarkKind(MapMarks[Hex(8, 8).mark - 1]), kMarkSiberium);
}

TEST_F(CreationBuiltins, CratesAndResources) {
    MakeArea(1, 16, 25, 3, 3);
    const int32_t before = MapMarkCount;
    // Area 7 was never made, so its call gives 0 and the other four give 1.
    Run("DebugLog(CreateCratesXY(50, 18, 18, false)); DebugLog(CreateCratesArea(40, 1, false));"
        "DebugLog(CreateCratesArea(40, 7, false)); DebugLog(CreateResourcesXYR(2, 30, 20, 25, 2, false));"
        "DebugLog(CreateResourcesAnywhere(3, 10, true));");
    EXPECT_EQ(Log(), "1 1 0 1 1");
    const thexcell& cell = Hex(18, 18);
    ASSERT_NE(cell.unit, nullptr);
    EXPECT_EQ(cell.unit->kind, kKindCrate);
    // The whole amount of 50 lies in one crate, in anim2.
    EXPECT_EQ(cell.unit->anim2, 50);
    // None of these calls leaves an extra map mark behind, not even the last one with its true
    // argument.
    EXPECT_EQ(MapMarkCount, before);
}

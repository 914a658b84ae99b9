// Hex queries, score counters and mine built-ins.
#include "area_picture.h"
#include "script_world.h"

#include "behaviour/unit_mines.h"
#include "script/session_info.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/map/envelement.h"
#include "world/objects/objmap_hooks.h"

using namespace korv;
using korv::test::DrawArea;
using korv::test::ScriptWorld;

namespace {

// Most tests here give CheckEvals a table of expressions with their expected text and then look at
// the world lists the built-ins changed. The rows of a table share one world and run in order, so
// a later row often depends on an earlier one. Mines and deposits are marks in MapMarks, with the
// newest at index 0, while rockets and explosions wait in PendingImpacts. Both outlive a test, so
// the fixture clears them on the way in and on the way out.
struct TWarpRecorder : TObjMapHooks {
    std::vector<std::pair<int32_t, int32_t>> warps;
    void AddWarpEffect(int32_t, int32_t x, int32_t y) override { warps.emplace_back(x, y); }
};

class MapQueryBuiltins : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        ClearMapMarks();
        ClearPendingImpacts();
        for (int32_t side = 1; side < kSides; ++side) VisionSlot[side] = side;
    }
    void TearDown() override {
        ClearMapMarks();
        ClearPendingImpacts();
        DeleteAllAreas();
        ScriptMultiGame = TScriptMultiGame{};
        ScriptWorld::TearDown();
    }
    // A live mine has a negative kind, so its byte has the top bit set: -5 is stored as 0xFB. A
    // mine that went off keeps its slot with kind 0, so MapMarkCount alone would count it too.
    static int32_t LiveMarks() {
        int32_t n = 0;
        for (int32_t k = 0; k < MapMarkCount; ++k) n += (MapMarks[k].kind & 0x80) != 0 ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(MapQueryBuiltins, HexQueries) {
    tenvelement rock;
    // The hex points at a local variable, so the pointer is taken back at the end of the test,
    // before the tear-down could follow it.
    Hex(8, 8).env = &rock;
    Hex(11, 8).zone = 0;
    GetObjectByNumber(kHumanC)->placed = 0;
    ScriptMultiGame.options[29] = 7;
    // HexInfo gives the unit's number, -1 for a hex with an environment object, and 0 both for an
    // empty hex and for one off the map. ValidHex separates three cases: 0 off the map, 1 for the
    // hex whose zone was set to 0, and 2 for an ordinary one. FindNearestPoint reads its list as
    // x, y pairs.
    CheckEvals({
        {"HexInfo(5, 5)", "3"},
        {"HexInfo(8, 8)", "-1"},
        {"HexInfo(9, 8)", "0"},
        {"HexInfo(-3, 8)", "0"},
        {"GetUnitNumber(5, 5)", "3"},
        {"GetUnitNumber(6, 5)", "0"},  // not placed
        {"ValidHex(11, 8)", "1"},
        {"ValidHex(10, 8)", "2"},
        {"ValidHex(-1, 8)", "0"},
        {"FindNearestPoint([1, 1, 9, 9, 3, 3], 5, 5)", "[3,3]"},
        {"FindNearestPoint([4, 4, 6, 6], 5, 5)", "[4,4]"},  // the first on ties
        {"FindNearestPoint([], 5, 5)", "[]"},
        {"GetMultiplayerSetting(29)", "7"},
        {"GetMultiplayerSetting(30)", "0"},
        {"GetMultiplayerSetting(-1)", "0"},
    });
    Hex(8, 8).env = nullptr;
}

TEST_F(MapQueryBuiltins, ScoreCountersOfSidesOneToEight) {
    // Sides outside 1..8 leave the result none: the list shows it as nothing.
    Run("SetMultiScore(1, 5); SetMultiScore(8, 9); SetMultiScore(9, 4); SetMultiScore(0, 4);"
        "DebugLog([GetMultiScore(1), GetMultiScore(8), GetMultiScore(2)]);"
        "DebugLog([GetMultiScore(0), GetMultiScore(9)]);"
        "ResetMultiScore; DebugLog(GetMultiScore(8));");
    EXPECT_EQ(Log(), "[5,9,0] [,] 0");
}

TEST_F(MapQueryBuiltins, DepositsKnownToASide) {
    // The mark starts out known to side 1 only. SetResourceVisibility gives 1 when the hex has a
    // mark to reveal, and 0 for (13, 3), which has none.
    AddMapMark(12, 3, kMarkOil, 1);
    CheckEvals({
        {"GetResourceVisibility(12, 3, 1)", "1"},
        {"GetResourceVisibility(12, 3, 2)", "0"},
        {"SetResourceVisibility(12, 3, 2)", "1"},
        {"GetResourceVisibility(12, 3, 2)", "1"},
        {"SetResourceVisibility(13, 3, 2)", "0"},
        {"GetResourceVisibility(13, 3, 1)", "0"},
    });
}

TEST_F(MapQueryBuiltins, RocketAndWarp) {
    TWarpRecorder warps;
    SetObjMapHooks(&warps);
    CheckEvals({{"SendSiberiumRocket(10, 10)", "1"}, {"SendSiberiumRocket(-1, 10)", "0"},
                {"EffectTeleport(3, 4)", "1"}, {"EffectTeleport(3, -4)", "0"}});
    ASSERT_NE(PendingImpacts, nullptr);
    EXPECT_EQ(PendingImpacts->type, 24);
    EXPECT_EQ(PendingImpacts->x, 10);
    // The queue holds a single impact, so the rocket aimed off the map added nothing.
    EXPECT_EQ(PendingImpacts->next, nullptr);
    ASSERT_EQ(warps.warps.size(), 1u);
    EXPECT_EQ(warps.warps[0], std::make_pair(3, 4));
}

TEST_F(MapQueryBuiltins, PlacingAndSettingOffMines) {
    // The first two calls give 0 although their mines are laid, as the count of three marks below
    // shows, so the result can't be read as success or failure. A strength of 300 is held to 100
    // and stored as -100, -7 is stored as it is, and 0 makes a remote mine.
    CheckEvals({
        {"PlaceMine(10, 10, 1, 300)", "0"},
        {"PlaceMine(11, 10, 1, -7)", "0"},
        {"PlaceMine(12, 10, 1, 0)", "1"},
        {"MineAtPos(10, 10)", "1"},
        {"MineAtPos(13, 10)", "0"},
    });
    ASSERT_EQ(MapMarkCount, 3);
    EXPECT_EQ(MarkKind(MapMarks[0]), static_cast<int8_t>(kRemoteMineKind)); // the newest first
    EXPECT_EQ(MarkKind(MapMarks[1]), -7);
    EXPECT_EQ(MarkKind(MapMarks[2]), -100);
    // Side 2 can set off the mine at (10, 10) only once ViewMineAtPos has made it known.
    // LaunchMine takes a position in the list counted from 1, so LaunchMine(2) sets off
    // MapMarks[1].
    CheckEvals({
        {"LaunchMineAtPos(10, 10, 2)", "0"},  // side 2 does not know it
        {"ViewMineAtPos(10, 10, 2)", "1"},
        {"ViewMineAtPos(13, 10, 2)", "0"},
        {"LaunchMineAtPos(10, 10, 2)", "1"},
        {"LaunchMineAtPos(-10, 10, 2)", "0"},
        {"LaunchMine(2)", "1"},
        {"LaunchMine(2)", "0"},  // kind 0 is no longer live
        {"LaunchMine(9)", "0"},
    });
    EXPECT_EQ(MapMarks[2].kind, 0);
    EXPECT_EQ(MapMarks[1].kind, 0);
    EXPECT_EQ(LiveMarks(), 1);
}

TEST_F(MapQueryBuiltins, RemoteMineOfAHuman) {
    tclovek* h = AsHuman(GetObjectByNumber(kHumanA));
    LayUnitMine(h);
    ASSERT_EQ(h->charge, 1);
    // MineOfUnit gives the mine's hex as a list, or 0 if the unit has none. Removing a mine
    // deletes its mark altogether, unlike setting it off, which leaves a mark of kind 0.
    CheckEvals({{"MineOfUnit(3)", "[5,5]"}, {"MineOfUnit(4)", "0"}, {"RemoveMineOfUnit(4)", "0"},
                {"RemoveMineOfUnit(3)", "1"}, {"MineOfUnit(3)", "0"}});
    EXPECT_EQ(MapMarkCount, 0);
}

TEST_F(MapQueryBuiltins, MineExplosion) {
    CheckEvals({{"MineExplosion(10, 10, 0)", "1"}, {"MineExplosion(10, -1, 5)", "0"}});
    // Neither call queued anything: strength 0 is accepted with a result of 1 but makes no
    // explosion, and the hex off the map is refused with 0.
    EXPECT_EQ(PendingImpacts, nullptr);
    EXPECT_EQ(Eval("MineExplosion(10, 10, 5)"), "1");
    ASSERT_NE(PendingImpacts, nullptr);
    EXPECT_EQ(PendingImpacts->type, 13);
    EXPECT_EQ(PendingImpacts->due, 6);
}

// A one-hex area in the middle of a 60 x 60 map, whose rings up to 15 are
// all on the map: spread 14 scores 9930 and lays the mine, spread 15
// scores 10650 and does not.
TEST_F(MapQueryBuiltins, MineFieldsSpreadOut) {
    BuildMap(60, 60, [](int32_t, int32_t) { return uint8_t(0); });
    DrawArea(1, 30, 30, {"#"});
    EXPECT_EQ(Eval("PlaceMinesToArea(1, 1, 15, 1, 5)"), "0");
    EXPECT_EQ(LiveMarks(), 0);
    Run("PlaceMinesToArea(1, 1, 14, 1, 5);");
    ASSERT_EQ(LiveMarks(), 1);
    EXPECT_EQ(MarkKind(MapMarks[0]), -5);
    // None of these adds a mine: the first finds its only hex taken, the second names an area that
    // was not drawn, and the third passes 0 as its second argument.
    Run("PlaceMinesToArea(1, 3, 14, 1, 5); PlaceMinesToArea(2, 3, 1, 1, 5); PlaceMinesToArea(1, 0, 1, 1, 5);");
    EXPECT_EQ(LiveMarks(), 1); // the hex holds a mine already
}

TEST_F(MapQueryBuiltins, UnitsInAnAreaSetOffForeignMines) {
    DrawArea(1, 5, 5, {"###"});
    ASSERT_TRUE(PlaceMine(5, 5, 2, -50));
    // PlaceMine puts the new mark at the front, so the owner has to be set before the next one is
    // placed. After the second call the side-2 mine has moved to MapMarks[1], where the checks
    // below look for it.
    MapMarks[0].owner = kFoe; // laid by the side-2 human
    ASSERT_TRUE(PlaceMine(6, 5, 1, -50));
    MapMarks[0].owner = kHumanB; // own side: stays
    EXPECT_EQ(Eval("CheckMinesInArea(1, [])"), "1");
    EXPECT_EQ(MapMarks[1].kind, 0);
    EXPECT_EQ(MarkKind(MapMarks[0]), -50);
}

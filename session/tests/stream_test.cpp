/*
 * Checks that a game state written as text or binary loads back as the same world, and that
 * damaged streams fail with a fixed message. TViewDouble stands in for the view and interface
 * layers: the stream asks it for their data when writing and hands the data back when reading.
 * Most tests build a world, write it, change or clear a value and read the stream, so that the
 * value found afterwards shows where it came from. The saved argument of the read helpers
 * separates a saved game from a mission map, and several rules differ between the two. Tests that
 * need no view data use StreamWorld directly, without hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/blast_game_speed.h"
#include "script/game_state.h"
#include "session/mission_description.h"
#include "session/tests/stream_fixture.h"
#include "world/geometry/hex.h"
#include "world/units/queries.h"
#include "world/combat/blast_speed.h"
#include "world/map/preprocess.h"
#include "world/rules/rulelinks.h"
#include "world/state/statehash.h"

namespace korv::session::test {
namespace {

// Holds what the view and the interface would hand the stream.
class TViewDouble : public TStreamHooks {
public:
    // These values live outside the world, so EmptyWorld does not touch them. A test that wants to
    // see one come from the stream has to change or clear it before the read.
    TStreamWind wind;
    std::vector<std::vector<TStreamDebriefRecord>> debrief;
    std::vector<TStreamObjective> objectives;
    std::vector<std::string> display;
    std::vector<std::array<int32_t, 6>> explosions;
    std::array<bool, 2> story{true, false};
    std::vector<TStreamMissile> missiles;
    std::vector<TStreamFogObject> fog;
    std::vector<std::array<int32_t, 10>> lasers;
    std::vector<std::array<int32_t, 4>> lapsers;
    std::vector<TStreamNumberedGroup> groups;
    std::vector<TStreamMissile> GetMissiles() override { return missiles; }
    void SetMissiles(const std::vector<TStreamMissile>& l) override { missiles = l; }
    std::vector<TStreamFogObject> GetFogObjects() override { return fog; }
    // Fog objects come back one at a time through RestoreFogObject, which appends. Without this
    // clearing, a second read would add to the list of the first.
    void ClearFogObjects() override { fog.clear(); }
    void RestoreFogObject(const TStreamFogObject& o) override { fog.push_back(o); }
    std::vector<std::array<int32_t, 10>> GetLasers() override { return lasers; }
    void SetLasers(const std::vector<std::array<int32_t, 10>>& l) override { lasers = l; }
    std::vector<std::array<int32_t, 4>> GetLapserAnims() override { return lapsers; }
    void SetLapserAnims(const std::vector<std::array<int32_t, 4>>& l) override { lapsers = l; }
    std::vector<TStreamNumberedGroup> GetNumberedGroups() override { return groups; }
    void SetNumberedGroups(const std::vector<TStreamNumberedGroup>& g) override { groups = g; }
    TStreamWind GetWind() override { return wind; }
    void SetWind(const TStreamWind& w) override { wind = w; }
    std::vector<std::vector<TStreamDebriefRecord>> GetDebriefing() override { return debrief; }
    void SetDebriefing(const std::vector<std::vector<TStreamDebriefRecord>>& l) override { debrief = l; }
    std::vector<TStreamObjective> GetObjectives() override { return objectives; }
    // The display list has no getter: it is filled only here, by a load, from what the stream
    // makes of the objectives.
    void SetObjectives(const std::vector<TStreamObjective>& l, const std::vector<std::string>& d) override {
        objectives = l;
        display = d;
    }
    std::vector<std::array<int32_t, 6>> GetExplosions() override { return explosions; }
    void SetExplosions(const std::vector<std::array<int32_t, 6>>& l) override { explosions = l; }
    std::array<bool, 2> GetStoryFlags() override { return story; }
    void SetStoryFlags(const std::array<bool, 2>& f) override { story = f; }
};

class GameStateStream : public StreamWorld {
protected:
    void SetUp() override {
        StreamWorld::SetUp();
        // Installed after the base set-up and removed before the base tear-down, because the
        // global pointer refers to a member of this test object.
        SetStreamHooks(&view_);
    }
    void TearDown() override {
        SetStreamHooks(nullptr);
        StreamWorld::TearDown();
    }
    // Text, read, binary, read, text again, as a saved game.
    void ExpectRoundTrip() {
        // The binary is written from the world the text produced, and the last text from the world
        // the binary produced. A value that either form loses or alters therefore shows up in the
        // final comparison with the first text.
        const std::string text = WriteText("map.txt");
        ReadText(text, true);
        const std::vector<uint8_t> binary = WriteBinary("map.bin");
        Read(binary, true, true);
        ExpectSameText(WriteText("again.txt"), text);
    }
    // Equal texts, or the first line where they part.
    static void ExpectSameText(const std::string& got, const std::string& want) {
        // Whole streams can be very long, so a failure prints the one line where they part instead
        // of both texts.
        if (got == want) return;
        size_t i = 0;
        while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
        // Both texts are equal before i, so a line start found before i in want holds for got as
        // well. When there is no newline the line starts at 0.
        const size_t from = want.rfind('\n', i) == std::string::npos ? 0 : want.rfind('\n', i) + 1;
        ADD_FAILURE() << "texts part at byte " << i << ":\n" << got.substr(from, got.find('\n', i) - from) << "\n"
                      << want.substr(from, want.find('\n', i) - from);
    }
    TViewDouble view_;
};

TEST_F(GameStateStream, FixtureWorldSurvivesTextBinaryText) {
    BuildFixtureWorld();
    // One side's list is empty and the other holds a record, so the stream has to keep the empty
    // list's place as well.
    view_.debrief = {{}, {TStreamDebriefRecord{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {{1, 2}}}}};
    view_.objectives = {{"Hold the bridge", 1, "a", "O"}, {"Find Ada", 2, "b", "D"}};
    view_.explosions = {{1, 2, 3, 4, 5, 6}};
    TStreamMissile m;
    m.params[13] = 1, m.draw[8] = 9, m.smoke[9][2] = 7;
    view_.missiles = {m};
    TStreamFogObject building;
    // One fog object is a building and the other a crate, since the two kinds fill different
    // fields.
    building.type = 3, building.x = 20, building.y = 15, building.turret = 2, building.shape = {{0, 0}, {1, 0}};
    TStreamFogObject crate;
    crate.building = false, crate.x = 4, crate.y = 4, crate.amount = 5, crate.crate_type = 2;
    view_.fog = {building, crate};
    view_.lasers = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    view_.lapsers = {{5, 6, 7, 8}};
    view_.groups = {{2, true, {3, 4}}};
    ExpectRoundTrip();
    EXPECT_EQ(view_.fog.size(), 2u);
    EXPECT_EQ(view_.groups.size(), 1u);
    // Two humans that point at each other.
    ASSERT_NE(ObjectTable[2]->attack_target, nullptr);
    // Index 2 is the fixture's third object, the human whose target points back at it. Comparing
    // the pointers shows that the links lead to the newly read objects and form the same pair.
    EXPECT_EQ(ObjectTable[2]->attack_target->action_target, ObjectTable[2]);
    // The references came back to the objects, whichever was read first.
    int32_t drivers = 0;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        if (const tvehicle* v = AsVehicle(ObjectTable[i])) {
            ASSERT_NE(v->driver, nullptr);
            // The link has to hold in both directions: the vehicle names its driver, and the
            // driver is inside that same vehicle.
            EXPECT_EQ(AsHuman(v->driver)->inside, v);
            ++drivers;
        }
    }
    // Without the count, the loop would pass on a world that had lost its vehicle.
    EXPECT_EQ(drivers, 1);
    EXPECT_EQ(view_.explosions.size(), 1u);
}

TEST_F(GameStateStream, TwoThousandObjectsSurviveTextBinaryText) {
    BuildMap(120, 100);
    for (int32_t n = 0; n < kMaxObjects; ++n) {
        // Each run of 100 numbers fills two rows, crates on the even row and humans on the odd one
        // below. For n = 205, x is 7 and y is 7, and the human stands at column 7 + 7 / 2 = 10. No
        // two objects share a hex.
        const int32_t x = 2 + (n % 100), y = 2 + 2 * (n / 100) + (n % 2);
        if (n % 2 == 0) ASSERT_NE(Crate(x + y / 2, y, 1 + n % 9), nullptr);
        else ASSERT_NE(Human(x + y / 2, y, 1 + n % 8), nullptr);
    }
    ASSERT_EQ(ObjectCount, kMaxObjects);
    // The humans were made without looking around; the first read places them
    // and they explore the hexes they see. Settle that before comparing.
    ReadText(WriteText("settle.txt"), true);
    ASSERT_EQ(ObjectCount, kMaxObjects);
    // The table is full at this point, so the reader has to place the last object in the last free
    // slot.
    ExpectRoundTrip();
    EXPECT_EQ(ObjectCount, kMaxObjects);
}

// Every base comes back with its own depot, however many bases the
// stream holds.
TEST_F(GameStateStream, EveryBaseKeepsItsDepot) {
    BuildMap(70, 30);
    std::vector<tbuilding*> depots;
    for (int32_t i = 0; i < 6; ++i) {
        depots.push_back(Building(10 + 8 * i, 10, 1 + i % 2));
        ASSERT_NE(depots.back(), nullptr);
        // Pools owns the store and the base holds a plain pointer to it. The store is allocated on
        // its own, so the pointer stays good when Pools grows.
        Pools.push_back(std::make_unique<tstore>());
        Bases.push_back(tbase{static_cast<uint8_t>(1 + i % 2), Pools.back().get(), depots.back()});
    }
    const std::string text = WriteText("map.txt");
    // clear() would keep the old capacity. The swap drops it, so Bases has to grow while it is
    // read, and a pointer or reference kept to one of its elements would go stale when the
    // elements move.
    std::vector<tbase>().swap(Bases); // no room left over, as in a fresh process
    ReadText(text, true);
    // The depots made above belong to the emptied world, so from here only their count is used.
    // The new ones are known by their place: 10, 18, 26 and so on up to 50.
    ASSERT_EQ(Bases.size(), depots.size());
    for (size_t i = 0; i < depots.size(); ++i) {
        ASSERT_NE(Bases[i].depot, nullptr) << i;
        EXPECT_EQ(Bases[i].depot->x, 10 + 8 * static_cast<int32_t>(i)) << i;
    }
}

// A saved laboratory comes back with the wings it had, not with the
// kind of class 0 (a depot) in their place.
TEST_F(GameStateStream, ALaboratoryKeepsItsWings) {
    BuildMap(40, 30);
    tbuildingcreate p;
    p.kind = FindBuildingKind(8, 1), p.placed = 1, p.x = 20, p.y = 15, p.side = 1, p.nation = 1, p.life = 1000;
    // Creation takes building classes for the wings, 10 and 14, while the finished building holds
    // kinds. The checks below therefore look the kinds up by class and nation.
    p.addon1 = 10, p.addon2 = 14;
    ASSERT_NE(CreateBuilding(p), nullptr);
    ReadText(WriteText("lab.txt"), true);
    const tbuilding* b = nullptr;
    for (int32_t i = 0; i < ObjectCount && b == nullptr; ++i) b = AsBuilding(ObjectTable[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->addon1, FindBuildingKind(10, 1));
    EXPECT_EQ(b->addon2, FindBuildingKind(14, 1));
    // If the lookup itself gave 0, a lost wing would still pass the comparison above, so 0 is
    // ruled out separately.
    EXPECT_NE(b->addon1, 0);
}

TEST_F(GameStateStream, CrateTimesFollowTheirRule) {
    struct Case {
        int32_t remaining;
        bool blocked;
        bool made;
    };
    // On a blocked hex a crate with 60 ticks to go is made and one with 59 is dropped. On a free
    // hex 59 is enough, so the limit applies only where the hex is blocked.
    for (const Case& c : {Case{60, true, true}, Case{59, true, false}, Case{59, false, true}}) {
        EmptyWorld();
        BuildMap(20, 20);
        if (c.blocked) Hex(10, 10).zone = 4;
        tcrate* k = Crate(10, 10, 3);
        // EmptyWorld set the tick to 0, so the due tick and the ticks remaining are the same
        // number here.
        k->anim3 = c.remaining;
        const std::string text = WriteText("map.txt");
        ReadText(text);
        int32_t crates = 0;
        for (int32_t i = 0; i < ObjectCount; ++i) crates += ObjectTable[i] != nullptr;
        EXPECT_EQ(crates, c.made ? 1 : 0) << c.remaining << (c.blocked ? " blocked" : "");
    }
}

TEST_F(GameStateStream, ACrateDueLaterIsDueAsLongAfterASavedGameLoads) {
    BuildMap(20, 20);
    korv::GameTick = 1000;
    Crate(10, 10, 3)->anim3 = 1200;
    const std::string text = WriteText("map.txt");
    // The stream holds the amount and the ticks still to go, 1200 - 1000 = 200, and not the due
    // tick itself.
    EXPECT_NE(text.find("SIZE 3 200"), std::string::npos);
    ReadText(text, true);
    EXPECT_EQ(korv::GameTick, 1000);
    EXPECT_EQ(ObjectTable[0]->anim3, 1200);
    // Read as a mission map, the stream does not bring its tick back. The game stays at tick 0, so
    // the same 200 remaining ticks make the crate due at 200.
    ReadText(text, false);
    EXPECT_EQ(ObjectTable[0]->anim3, 200);
}

TEST_F(GameStateStream, WindTakesItsFixedValuesAfterLoading) {
    BuildMap(10, 10);
    view_.wind.time[0] = 17;
    view_.wind.strength[0] = 1.5;
    view_.wind.scatter = 2.5;
    const std::string text = WriteText("map.txt");
    view_.wind = TStreamWind{};
    // 99 is put in before the load so that finding 52 proves the value was set, not merely left
    // alone.
    view_.wind.strength[1] = 99;
    ReadText(text);
    // The time comes from the stream. The strengths and the scatter do not: 1.5 and 2.5 were
    // written, and the fixed values replace them.
    EXPECT_EQ(view_.wind.time[0], 17);
    EXPECT_EQ(view_.wind.strength[0], 36.7606167791381);
    EXPECT_EQ(view_.wind.strength[1], 52.0);
    EXPECT_EQ(view_.wind.strength[2], 53.3803083895691);
    EXPECT_EQ(view_.wind.scatter, 24.1066377870272);
}

TEST_F(GameStateStream, EqualDebriefingRecordsAreCutIntoRunsOf32767) {
    BuildMap(10, 10);
    const TStreamDebriefRecord r{{5, 0, 0, 0, 0, 0, 0, 0, 1}, {}};
    view_.debrief = {std::vector<TStreamDebriefRecord>(40000, r)};
    const std::string text = WriteText("map.txt");
    // The first record is written in full and the others as copies, with at most 32767, the
    // largest 16-bit signed number, in one run: 1 + 32767 + 7232 = 40000.
    EXPECT_NE(text.find("COPY 32767\r\n"), std::string::npos);
    EXPECT_NE(text.find("COPY 7232\r\n"), std::string::npos);
    view_.debrief.clear();
    ReadText(text);
    ASSERT_EQ(view_.debrief.size(), 1u);
    EXPECT_EQ(view_.debrief[0].size(), 40000u);
    EXPECT_EQ(view_.debrief[0].back(), r);
}

TEST_F(GameStateStream, DefaultHexesWriteEmptyStringsAndReadAsInitial) {
    // AllocMapGrid is used instead of BuildMap so that the hexes keep their initial values, with
    // no ground or heights put on them.
    AllocMapGrid(4, 2);
    const std::string text = WriteText("map.txt");
    // The line covers row 0 from column 0 to 3. Its four empty strings stand for initial hexes,
    // which read back with zone 1, ground 1 and height 0.
    EXPECT_NE(text.find("LINE 0 0 3\r\n  \"\" \"\" \"\" \"\"\r\n"), std::string::npos);
    ReadText(text);
    EXPECT_EQ(Hex(1, 0).zone, 1);
    EXPECT_EQ(Hex(1, 0).ground, 1);
    EXPECT_EQ(Hex(1, 0).height, 0);
}

TEST_F(GameStateStream, ObjectivesRebuildTheirDisplayList) {
    BuildMap(10, 10);
    view_.objectives = {{"One", 1, "a", "N"}, {"Two", 1, "b", "D"}, {"Three", 3, "c", "O"}};
    const std::string text = WriteText("map.txt");
    ReadText(text);
    // The three objectives make five lines, because each of the two kinds in use adds a line
    // before its own entries, at index 0 and index 3.
    ASSERT_EQ(view_.display.size(), 5u);
    EXPECT_EQ(view_.display[1], "NOne");
    EXPECT_EQ(view_.display[2], "DTwo");
    EXPECT_EQ(view_.display[4], "OThree");
    // The first objective was written as N and is O after the load, while its display line still
    // says N: the line is built before the state changes.
    EXPECT_EQ(view_.objectives[0].state, "O");
}

TEST_F(GameStateStream, NodesFileMustFitTheMap) {
    BuildMap(10, 10);
    Node(5, 5).height = 77;
    std::vector<uint8_t> nodes = MakeNodesBytes();
    // The height is cleared after the bytes are made, so the 77 found below can only come from
    // them.
    Node(5, 5).height = 0;
    EXPECT_TRUE(ReadNodesBytes(nodes));
    EXPECT_EQ(Node(5, 5).height, 77);
    std::vector<uint8_t> other = nodes;
    // A changed byte near the start makes the reader return false, whereas a file that is one byte
    // short makes it throw. Callers have to deal with both.
    other[3] = 'x';
    EXPECT_FALSE(ReadNodesBytes(other));
    nodes.pop_back();
    EXPECT_THROW(ReadNodesBytes(nodes), SaveLoadError);
}

// One damaged stream per failure: the load fails with the text, and the program goes on.
TEST_F(GameStateStream, DamagedStreamsFailWithTheirText) {
    const std::string map = "MAIN_DEFINITIONS SIZE 10 10 END_OF_MAIN_DEFINITIONS ";
    // Stops right after GAME_STATE, so the words a case adds are read as the state of a human.
    const std::string unit = map + "NEW_UNITS UNIT 1 HUMAN DEFINITION POS 3 3 0 SIDE 1 CLASS 1 END_OF_DEFINITION GAME_STATE ";
    struct Case {
        std::string stream, error;
    };
    // Several cases sit just past a limit: object 2001, area 51, side 9. Others break the map they
    // come with: hex 500 of 100, or row 10 where the last is 9. Ident 300 falls on slot 44, which
    // is 300 - 256, and the second use of that slot is refused. The two cargo entries of
    // 2000000000 each fit a 32-bit number, but their sum of 4000000000 does not, so the total has
    // to be kept in a wider type.
    const Case cases[] = {
        {"UNITS", "Unknown keyword found at line 1"},
        {"FOO", "Unknown keyword found at line 1"},
        {"MAIN_DEFINITIONS HEXES", "Unexpected keyword 'HEXES' at line 1"},
        {map + "NEW_UNITS UNIT 1 HUMAN GAME_STATE", "Keyword 'DEFINITION' expected at line 1"},
        {map + "USER_INTERFACE WENNA_FLAG 3 T T T END_OF_USER_INTERFACE", "Load error. (Excl.)"},
        {map + "DEBRIEFING SIDE 1 11 END_OF_DEBRIEFING", "Load debriefing error."},
        {unit + "CRATERS 3 1 1 1", "Load crate(rs) error."},
        {unit + "HIT 4 1 1 1 1", "Load hits error."},
        {unit + "OTHER 5 1 2 3 4 5", "Load \"other\" error."},
        {map + "NEW_UNITS UNIT 1 CRATE DEFINITION POS 3 3 0 END_OF_DEFINITION GAME_STATE OTHER 1 1",
         "Load \"other\" type error."},
        {unit + "DISMANTLE F 1 1", "Unexpected keyword 'DISMANTLE' at line 1"},
        {map + "NEW_UNITS UNIT 1 VEHICLE DEFINITION POS 3 3 0 SIDE 1 CHASSIS 1 COMBINATION 1 1 1 "
               "END_OF_DEFINITION GAME_STATE SPECS 2 1 1",
         "Load behemoth weapon error."},
        {"MAIN_DEFINITIONS SIZE 300 10", "Map size 300 x 10 does not fit at line 1"},
        {map + "NEW_UNITS UNIT 2001", "Object number 2001 out of range at line 1"},
        {map + "MC_COMMANDS IDENT 300 0 IDENT 300 0", "Task slot 44 named twice at line 1"},
        {map + "ATTITUDES PARAMS 9", "Side 9 outside 0..8 at line 1"},
        {unit + "SMOKE_ELEMENTS 16", "Unexpected keyword 'SMOKE_ELEMENTS' at line 1"},
        {map + "AREAS AREA 51", "Area 51 outside 1..50 at line 1"},
        {map + "AREAS AREA 1 LINES 0 0 3 1 ++ END_OF_AREAS", "Area row of 2 characters at line 1"},
        {map + "HEXES LINE 10 0 3", "Row 10 outside the map at line 1"},
        {map + "NEW_UNITS END_OF_NEW_UNITS NEW_UNITS", "Unexpected keyword 'NEW_UNITS' at line 1"},
        {"MAIN_DEFINITIONS SIZE 10", "Unexpected end of file at line 1"},
        {"NEW_UNITS END_OF_NEW_UNITS", "SIZE expected before NEW_UNITS at line 1"},
        {map + "LOADED HEX_SIGHT 3 1 2 3", "HEX_SIGHT of 3 values at line 1"},
        {map + "LOADED HEX_SIGHT 19 500 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "HEX_SIGHT names hex 500 of 100"},
        {map + "LOADED HEX_SIGHT 19 5 0 0 0 0 0 0 0 0 0 300 0 0 0 0 0 0 0 0", "HEX_SIGHT kind 300"},
        {map + "LOADED ORPHAN_LINKS 2 5 31", "Link length 31 at line 1"},
        {map + "LOADED ORPHAN_LINKS 3 5 2 1", "ORPHAN_LINKS ends early at line 1"},
        {map + "LOADED SEEN_BY 10 1 70000 0 0 0 0 0 0 0 0", "SEEN_BY count 70000 at line 1"},
        {map + "LOADED SEEN_BY 3 1 2 3", "SEEN_BY of 3 values at line 1"},
        {map + "NEW_UNITS UNIT 1 VEHICLE DEFINITION POS 3 3 0 SIDE 1 CHASSIS 1 COMBINATION 1 1 1 "
               "END_OF_DEFINITION GAME_STATE CARGO 1 2000000000 CARGO 2 2000000000",
         "Cargo total 4000000000 outside -2147483648..2147483647 at line 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadError(c.stream), c.error) << c.stream;
        // The flag has to be down after a failed load too, otherwise the program would go on as if
        // it were still loading.
        EXPECT_FALSE(LoadingGameState);
    }
}

TEST_F(GameStateStream, ASideLimitRefusesLargerMapsOnly) {
    StreamMapSideLimit = 32;
    // A failed ASSERT leaves the test early, so the limit is lifted in a destructor. Otherwise it
    // would stay on for later tests.
    struct Unlimit {
        ~Unlimit() { StreamMapSideLimit = 0; }
    } unlimit;
    struct Case {
        const char* size;
        std::string error; // empty: the map is made
    };
    // The limit itself is still allowed, and each side is checked on its own: 33 is refused as
    // width and as height.
    const Case cases[] = {
        {"32 32", ""},
        {"33 10", "Map size 33 x 10 does not fit at line 1"},
        {"10 33", "Map size 10 x 33 does not fit at line 1"},
    };
    for (const Case& c : cases) {
        const std::string stream = std::string("MAIN_DEFINITIONS SIZE ") + c.size + " END_OF_MAIN_DEFINITIONS";
        EXPECT_EQ(LoadError(stream), c.error) << c.size;
        if (c.error.empty()) {
            ASSERT_NE(CurrentMap, nullptr);
            EXPECT_EQ(CurrentMap->width, 32);
        }
    }
    StreamMapSideLimit = 0;
    // 0 switches this limit off, so 200 by 100 loads. The general size check remains, as the 300
    // by 10 case above shows.
    EXPECT_EQ(LoadError("MAIN_DEFINITIONS SIZE 200 100 END_OF_MAIN_DEFINITIONS"), "");
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_EQ(CurrentMap->height, 100);
}

TEST_F(GameStateStream, DamagedBinaryStreamNamesTheByte) {
    BuildMap(10, 10);
    std::vector<uint8_t> binary = WriteBinary("map.bin");
    // Cutting the stream to 40 bytes makes the reader run out in the middle. A binary stream has
    // no lines, so the message gives a byte position instead.
    binary.resize(40);
    try {
        Read(binary, true);
        FAIL();
    } catch (const SaveLoadError& e) {
        EXPECT_NE(e.text().find(" at byte "), std::string::npos) << e.text();
    }
}

TEST_F(GameStateStream, VehicleSmokeRingsAreBounded) {
    BuildMap(10, 10);
    const std::string s = "MAIN_DEFINITIONS SIZE 10 10 END_OF_MAIN_DEFINITIONS NEW_UNITS UNIT 1 VEHICLE DEFINITION "
                          "POS 3 3 0 SIDE 1 CHASSIS 1 COMBINATION 1 1 1 END_OF_DEFINITION GAME_STATE SMOKE_ELEMENTS 16";
    // 16 is the first count past the largest allowed, 15. For a human the same keyword is refused
    // as unexpected, so this check needs a vehicle.
    EXPECT_EQ(LoadError(s), "Smoke ring count 16 outside 0..15 at line 1");
}

} // namespace
} // namespace korv::session::test

namespace korv::session::test {
namespace {

TEST_F(StreamWorld, CellValuesSurviveAndExploredBitsOnlyGrow) {
    BuildMap(6, 4);
    // 0x85 has bits 0, 2 and 7 set, so a load that kept just the lowest or the highest bit would
    // fail the comparison.
    Hex(2, 1).explored = 0x85;
    Hex(3, 1).closed = 1;
    Hex(4, 1).sight_height = 9;
    const std::string text = WriteText("map.txt");
    ReadText(text);
    EXPECT_EQ(Hex(2, 1).explored, 0x85);
    EXPECT_EQ(Hex(3, 1).closed, 1);
    EXPECT_EQ(Hex(4, 1).sight_height, 9);
}

} // namespace
} // namespace korv::session::test

namespace korv::session::test {
namespace {

// A mission's map is read with its description: the text form, or the
// binary one when a .bin of the same name lies beside it.
TEST_F(StreamWorld, MissionMapIsReadInTheFormFoundBesideIt) {
    // This test installs no mission hooks, and it removes any that were left so that the map is
    // read without them.
    SetMissionLoadHooks(nullptr);
    BuildMap(12, 8);
    const std::string text = WriteText("map.txt");
    // The second map has another size, so the width alone tells which file was read: 12 for the
    // text form, 9 for the binary.
    BuildMap(9, 6);
    const std::vector<uint8_t> binary = WriteBinary("map.bin");
    EmptyWorld();
    files_.Put("Missions\\M\\description.txt", TDataBlock{'M', 'A', 'P', ' ', 'm', 'a', 'p', '.', 't', 'x', 't', ' ',
                                                          'E', 'N', 'D', '_', 'O', 'F', '_', 'M', 'I', 'S', 'S', 'I',
                                                          'O', 'N'});
    files_.Put("Missions\\M\\map.txt", TDataBlock(text.begin(), text.end()));
    ReadMissionDescription("M", true);
    ASSERT_NE(CurrentMap, nullptr);
    EXPECT_EQ(CurrentMap->width, 12);
    // map.txt stays where it is and the description still names it, so the change to width 9 comes
    // from the .bin beside it.
    files_.Put("Missions\\M\\map.bin", binary);
    ReadMissionDescription("M", true);
    EXPECT_EQ(CurrentMap->width, 9);
    // Reading the binary form needs the mode switched on. It has to be off again afterwards, or
    // the next text stream would be read as binary.
    EXPECT_FALSE(SaveBinaryMode);
}

// The heaviest blast stops the game and gives the speed back at the end of its
// wave: a game saved in mid-wave and loaded (the script machine brings the
// game variables back) ends the wave at the speed of the run never saved.
TEST_F(GameStateStream, AGameSavedInMidBlastGetsItsSpeedBackAtTheSameTick) {
    InstallScriptBlastSpeed();
    constexpr int32_t kTicks = 140, kSaveAt = 60; // the wave runs from tick 2 to tick 126
    // Builds the same starting world for the uninterrupted run and for each saved one. EmptyWorld
    // has to come first, since it resets the tick and the random seed.
    const auto start = [&] {
        BuildMap(30, 30);
        Human(5, 5, 1);
        Settle();
        ResetScriptGameState();
        ScriptGameState.game_speed = 7;
        AddPendingImpact(1, 23, nullptr, tdamagetriple{}, 12, 9, 6, -1, -1);
    };
    using THashes = std::vector<std::pair<uint64_t, int32_t>>;
    // Runs up to an absolute tick and not for a number of ticks, so after a load it goes on from
    // the tick the stream restored. Each entry pairs the state hash with the game speed.
    const auto run = [](THashes& out, int32_t until) {
        while (korv::GameTick < until) {
            ++korv::GameTick;
            ProcessPendingImpacts();
            out.emplace_back(ComputeStateHash(), ScriptGameState.game_speed);
        }
    };
    start();
    THashes whole;
    run(whole, kTicks);
    // Entry t holds the state after tick t + 1, so this is tick 61, in mid-wave with the game
    // stopped. The last entry, after tick 140, has the speed 7 again.
    ASSERT_EQ(whole[kSaveAt].second, 0);
    ASSERT_EQ(whole.back().second, 7);
    for (const bool binary : {false, true}) {
        EmptyWorld();
        start();
        THashes loaded;
        run(loaded, kSaveAt);
        const std::vector<uint8_t> stream = binary ? WriteBinary("map.bin") : [this] {
            const std::string t = WriteText("map.txt");
            return std::vector<uint8_t>(t.begin(), t.end());
        }();
        // During the wave this is 0. The speed to return to afterwards is kept separately, and
        // that one has to come out of the stream.
        const int32_t speed = ScriptGameState.game_speed;
        // Clears the remembered speed along with the other script variables, so the 7 at the end
        // of the wave cannot be a leftover from before the save.
        ResetScriptGameState(); // a new game before the load
        Read(stream, binary, true);
        PreprocessMap(); // as the start of a run does after the load
        // Stands in for the script machine, which does not run in this test and would bring the
        // current speed back itself.
        ScriptGameState.game_speed = speed;
        ASSERT_EQ(korv::GameTick, kSaveAt);
        run(loaded, kTicks);
        // 60 entries from before the save and 80 from after the load make the same 140 as the
        // whole run, and they are compared tick by tick.
        ASSERT_EQ(loaded.size(), whole.size());
        for (size_t t = 0; t < whole.size(); ++t)
            ASSERT_EQ(loaded[t], whole[t]) << (binary ? "binary" : "text") << " at tick " << t + 1;
    }
    // The hook is global, so it is taken out for the tests that follow.
    SetBlastSpeedHook(nullptr);
    ResetScriptGameState();
}

// A stream of an older game without the blast's speed leaves the speed the
// game has.
TEST_F(GameStateStream, AStreamWithoutTheBlastSpeedLeavesItAsItIs) {
    BuildMap(12, 12);
    ScriptGameState.blast_saved_speed = 9;
    std::string text = WriteText("map.txt");
    const size_t at = text.find("BLAST_SPEED");
    ASSERT_NE(at, std::string::npos);
    const size_t from = text.rfind('\n', at) + 1;
    // Removes the complete line, from the character after the previous newline up to and including
    // its own newline, so the rest of the stream stays well formed.
    text.erase(from, text.find('\n', at) + 1 - from);
    // 9 was in the game when the text was written. Keeping 5 shows that a missing entry changes
    // nothing; 9 or 0 would mean that the load had set it.
    ScriptGameState.blast_saved_speed = 5;
    ReadText(text, true);
    EXPECT_EQ(ScriptGameState.blast_saved_speed, 5);
    ResetScriptGameState();
}

// The scripts' "show everything" flag, which the unit pass reads, comes back
// with the saved game.
TEST_F(GameStateStream, TheShowEverythingFlagComesBack) {
    BuildMap(12, 12);
    LocalShowEverything = 1;
    const std::string text = WriteText("map.txt");
    // Cleared between write and read, so the 1 found afterwards comes from the stream.
    LocalShowEverything = 0;
    ReadText(text, true);
    EXPECT_EQ(LocalShowEverything, 1);
    LocalShowEverything = 0;
}

// A vehicle that the placement of the scripts put beside a boulder stands
// there again when a saved game loads; a mission map keeps the creation
// check, and a vehicle written onto another's hex is still refused.
TEST_F(GameStateStream, AVehicleBesideABoulderStaysInASavedGame) {
    struct Case {
        const char* name;
        bool saved, second_on_top;
        int32_t vehicles;
    } cases[] = {
        {"a saved game", true, false, 1},
        {"a mission map", false, false, 0},
        {"a saved game with a second vehicle on its hex", true, true, 1},
    };
    for (const Case& c : cases) {
        EmptyWorld();
        BuildMap(20, 20);
        tenvcreate e;
        // The boulder goes on the neighbouring hex in direction 0, and the vehicle on (10, 10)
        // itself.
        e.x = 10 + HexDirX[0], e.y = 10 + HexDirY[0], e.set = 3, e.element = 1;
        ASSERT_TRUE(CanPlaceEnvironment(e));
        ASSERT_NE(CreateEnvironmentElement(e), nullptr);
        tvehiclecreate p;
        // Created unplaced, because the creation check would refuse this hex. PlaceUnitNear then
        // puts the vehicle there under its own rule.
        p.placed = 0;
        p.x = 10, p.y = 10, p.side = 1, p.nation = 1, p.life = 1000;
        p.chassis = 1, p.engine = 1, p.control = 1, p.weapon = 1, p.fuel = 80;
        tvehicle* v = CreateVehicle(p);
        ASSERT_TRUE(PlaceUnitNear(v, 0)) << c.name;
        tvehiclecreate check = p;
        check.placed = 1;
        ASSERT_FALSE(CanPlaceVehicle(check)) << c.name; // the creation check refuses the boulder
        // Setting the flag directly goes round the placement, so two vehicles are written with the
        // same hex. The load has to keep one of them.
        if (c.second_on_top) CreateVehicle(p)->placed = 1;
        ReadText(WriteText("map.txt"), c.saved);
        int32_t vehicles = 0;
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (const tvehicle* w = AsVehicle(ObjectTable[i]); w != nullptr && w->placed != 0) {
                ++vehicles;
                EXPECT_EQ(w->x, 10) << c.name;
                // The hex has to point back at the vehicle that was kept, so a refused one may not
                // leave itself in the map.
                EXPECT_EQ(Hex(10, 10).unit, w) << c.name;
            }
        EXPECT_EQ(vehicles, c.vehicles) << c.name;
    }
}

// Humans read back into buildings of the marked classes and a vehicle get
// the marks a walk over the whole table gives, at every recalculation of
// the load (the check throws where one differs).
TEST_F(GameStateStream, HumansReadBackIntoBuildingsTakeTheirMarks) {
    BuildMap(60, 30);
    // Finds the first building kind of a class, so the test does not depend on how the rules
    // number the kinds. It gives 0 when no kind has the class.
    const auto kind_of = [](int32_t cls) {
        for (int32_t k = 1; k <= 100; ++k)
            if (RuleBuildingClass(k) == cls) return k;
        return 0;
    };
    // Pairs of building class and the mark a human inside gets. Class 3 is the control: a human in
    // such a building has mark 0.
    const std::pair<int32_t, int32_t> marked[] = {{31, 1}, {4, 2}, {5, 2}, {35, 2}, {3, 0}};
    std::vector<std::pair<int32_t, int32_t>> want; // human number, mark
    int32_t x = 8;
    for (const auto& [cls, mark] : marked) {
        tbuildingcreate p;
        p.kind = kind_of(cls), p.placed = 1, p.x = x, p.y = 10, p.side = 1, p.nation = RuleBuildingNation(p.kind);
        p.life = 1000;
        x += 10;
        tbuilding* b = CreateBuilding(p);
        ASSERT_NE(b, nullptr) << cls;
        want.emplace_back(Human(0, 0, 1, true, b)->number, mark);
    }
    ASSERT_NE(Vehicle(12, 20, Human(12, 20, 1)), nullptr);
    // The driver is made before the vehicle, and numbers start at 1. After five buildings with a
    // human each, the driver is number 11 and the vehicle number 12, so ObjectCount - 1 is the
    // driver. Inside a vehicle the mark is 0.
    want.emplace_back(ObjectCount - 1, 0);
    // Switched on just for the load, so that each recalculation during it is compared with a walk
    // over the whole table. The loop below then checks the final marks against the expected ones.
    CheckInBuildingMarks(true);
    ReadText(WriteText("marks.txt"), true);
    CheckInBuildingMarks(false);
    for (const auto& [number, mark] : want) {
        // The humans are looked up by number, since the load makes new objects and old pointers
        // are of no use.
        const tclovek* h = AsHuman(GetObjectByNumber(number));
        ASSERT_NE(h, nullptr) << number;
        ASSERT_NE(h->inside, nullptr) << number;
        EXPECT_EQ(h->in_building_mark, mark) << number;
    }
}

} // namespace
} // namespace korv::session::test

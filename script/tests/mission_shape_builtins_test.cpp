// Kill counters, area lists, multiplayer queries, characters, regeneration,
// footprints, the next mission, fog removal, the minimap video and units
// near a unit.
#include "area_picture.h"
#include "script_world.h"

#include "script/builtins/campaign_store.h"
#include "script/builtins/presentation_hooks.h"
#include "script/session_info.h"
#include "world/economy/mapmarks.h"
#include "world/rules/def_buildings.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::DrawArea;
using korv::test::ScriptWorld;

namespace {

// Each test sets up a small piece of game state, runs a script or evaluates expressions, and
// checks the result as text or in the globals behind it. Calls that leave the script, such as chat
// and the minimap video, end in recorders that the test installs itself. The fixture's tear-down
// detaches them and clears the counters, slots, marks and areas, all of which outlive a single
// test.
struct TSessionRecorder : TScriptSessionHooks {
    std::vector<std::string> chat;
    void SendChatToPlayers(const std::string& text) override { chat.push_back(text); }
};

// Only "intro" exists for this recorder. It also keeps the playing state, so that
// MiniMapVideo_IsActive follows the play and stop calls.
struct TVideoRecorder : TScriptPresentationHooks {
    std::string calls;
    bool active = false;
    bool MinimapVideoExists(const std::string& name) override { return name == "intro"; }
    void PlayMinimapVideo(const std::string& name, bool loop, bool flag) override {
        calls += "play " + name + (loop ? " loop" : "") + (flag ? " flag" : "") + ";";
        active = true;
    }
    void StopMinimapVideo() override {
        calls += "stop;";
        active = false;
    }
    bool MinimapVideoActive() override { return active; }
};

class MissionShapeBuiltins : public ScriptWorld {
protected:
    // The hooks and the store point at locals of the test body, so they are cleared first.
    void TearDown() override {
        SetScriptSessionHooks(nullptr);
        SetScriptPresentationHooks(nullptr);
        SetCampaignStore(nullptr);
        ScriptMultiGame = TScriptMultiGame{};
        ScriptSession.next_mission = 0;
        ScriptSession.next_mission_chosen = false;
        for (int32_t& n : HumansKilled) n = 0;
        ClearMapMarks();
        DeleteAllAreas();
        ScriptWorld::TearDown();
    }
    static TScriptMultiGame::TPlayerSlot Slot(const char* name, int32_t team, bool present = true, bool spec = false) {
        TScriptMultiGame::TPlayerSlot s;
        s.name = name;
        s.team = team;
        s.present = present;
        s.spectator = spec;
        return s;
    }
};

} // namespace

TEST_F(MissionShapeBuiltins, HumansKilledPerSide) {
    RecordHumanKilled(2);
    RecordHumanKilled(2);
    RecordHumanKilled(-1); // no known killer
    // A kill without a known killer is counted under side 0. Sides outside the table give -1,
    // which can't be mistaken for a count of 0.
    CheckEvals({{"GetHumansKilled(2)", "2"}, {"GetHumansKilled(0)", "1"}, {"GetHumansKilled(9)", "-1"},
                {"GetHumansKilled(-1)", "-1"}});
    Run("ClearHumansKilled;");
    for (int32_t s = 0; s < kSides; ++s) EXPECT_EQ(HumansKilled[s], 0);
}

TEST_F(MissionShapeBuiltins, AreaAsLists) {
    // The picture's top left is (3, 4), so the area holds (3, 4), (3, 5) and (4, 5), listed as all
    // x values and then all y values. Mode 1 keeps only the hexes with a mark: (3, 5) stays, while
    // (4, 4) in the hole and (20, 20) outside are dropped. An area with no matching hex gives two
    // empty lists, an area that doesn't exist gives one.
    DrawArea(1, 3, 4, {"#.", "##"});
    AddMapMark(3, 5, kMarkOil, 1);
    AddMapMark(4, 4, kMarkOil, 1); // a hole of the area
    AddMapMark(20, 20, kMarkOil, 1);
    CheckEvals({{"AreaToList(1, 0)", "[[3,3,4],[4,5,5]]"}, {"AreaToList(1, 1)", "[[3],[5]]"},
                {"AreaToList(1, 2)", "[[],[]]"}, {"AreaToList(0, 0)", "[]"}, {"AreaToList(2, 0)", "[]"}});
}

TEST_F(MissionShapeBuiltins, MultiplayerSlots) {
    TScriptMultiGame& m = ScriptMultiGame;
    m.slots = {Slot("Ada", 1), Slot("Bo", 1)};
    m.own_slot = 0;
    // The own player is left out of these counts, so two team mates make one friend, one player
    // and no other team.
    CheckEvals({{"EnemyCount", "0"}, {"FriendsCount", "1"}, {"TeamsCount", "0"}, {"PlayerCount", "1"},
                {"IAmServer", "0"}, {"IAmSpec", "0"}});
    m.slots.push_back(Slot("Cy", 2, false));
    m.slots.push_back(Slot("Di", 3, true, true));  // a spectator
    m.slots.push_back(Slot("Ed", 2));
    m.i_am_server = true;
    // Cy is absent and Di is a spectator, so of the three new slots only Ed counts: one enemy, one
    // other team and two players.
    CheckEvals({{"EnemyCount", "1"}, {"FriendsCount", "1"}, {"TeamsCount", "1"}, {"PlayerCount", "2"},
                {"IAmServer", "1"}});
    TSessionRecorder session;
    SetScriptSessionHooks(&session);
    Run("Multiplayer_Loose_Message;");
    // The own slot is now the spectator's, whose defeat message is not sent: the chat still holds
    // just the line for Ada.
    m.own_slot = 3;
    EXPECT_EQ(Eval("IAmSpec"), "1");
    Run("Multiplayer_Loose_Message;");
    EXPECT_EQ(session.chat, std::vector<std::string>{"Player Ada was defeated"});
}

TEST_F(MissionShapeBuiltins, LoadCharacterChoosesTheCreatingBuiltin) {
    TMemoryCampaignStore store;
    SetCampaignStore(&store);
    auto person = [](const char* name) {
        TStoredCharacter c;
        c.name = name;
        return c;
    };
    store.StoreCharacters(1, "Ann", {person("Ann at the start")});
    store.StoreCharacters(0, "Bob", {person("Bob")});
    store.StoreCharacters(0, "Crew", {person("First"), person("Second"), person("Third")});
    struct Case {
        const char* call;
        const char* name; // of the human created
    };
    // With 0 as the third argument the character is found among those stored under 1, otherwise
    // among those stored under 0. An entry with one person ignores the position, so 5 still gives
    // Bob. In a larger one it counts from 1, so 2 gives "Second".
    const Case cases[] = {{"LoadCharacter('Ann', 0, 0)", "Ann at the start"},
                          {"LoadCharacter('Bob', 0, 5)", "Bob"},
                          {"LoadCharacter('Crew', 0, 2)", "Second"},
                          {"LoadCharacter('Crew', 3, 3)", "Third"}};
    for (const Case& c : cases) {
        // Eval gives text, here the number of the human just created, which is turned back into a
        // number to look the object up.
        const tclovek* h = AsHuman(GetObjectByNumber(std::atoi(Eval(c.call).c_str())));
        ASSERT_NE(h, nullptr) << c.call;
        EXPECT_EQ(h->name, c.name) << c.call;
    }
    // The second argument sets the class when it isn't 0.
    EXPECT_EQ(AsHuman(GetObjectByNumber(std::atoi(Eval("LoadCharacter('Crew', 3, 3)").c_str())))->class_, 3);
}

TEST_F(MissionShapeBuiltins, RegenerationKeepsLifeInRange) {
    DrawArea(1, 5, 5, {"##"});
    GetObjectByNumber(kHumanA)->life = 400;
    GetObjectByNumber(kHumanC)->life = 400;
    GetObjectByNumber(kFoe)->life = 990;
    // The area covers the hexes of humans A and C, so both go from 400 to 500.
    Run("RegenerateArea(100, 1, []);");
    EXPECT_EQ(GetObjectByNumber(kHumanA)->life, 500);
    EXPECT_EQ(GetObjectByNumber(kHumanC)->life, 500);
    EXPECT_EQ(GetObjectByNumber(kHumanB)->life, 1000);
    // 990 + 50 would be 1040 and is held at 1000. The huge loss below stops at 0 in the same way,
    // and the human still exists with no life left.
    Run("RegenerateUnits(50, [f_side, 2]);");
    EXPECT_EQ(GetObjectByNumber(kFoe)->life, 1000);
    Run("RegenerateUnits(-2000000000, []);");
    EXPECT_EQ(GetObjectByNumber(kHumanA)->life, 0);
}

TEST_F(MissionShapeBuiltins, Footprints) {
    const int32_t kind = KindOfClass(0);
    const thexlist& shape = tdefbuildings.buildings[kind].shape;
    // With an empty footprint the comparison of directions further down would prove nothing.
    ASSERT_GE(shape.count, 1);
    const std::string k = std::to_string(kind);
    // A one-hex footprint grows to itself and six offsets in order.
    tdefbuildings.buildings[100].shape.hexes = {{0, 0}};
    tdefbuildings.buildings[100].shape.count = 1;
    CheckEvals({
        {"GetBuildingShape(100, 0)", "[[0,0]]"},
        {"GetBuildingShape_Enlarge(100, 0, 1)", "[[0,0],[-1,1],[1,1],[-1,0],[-1,-1],[1,-1],[0,1]]"},
        {"GetBuildingShape(0, 0)", ""},
        {"GetBuildingShape_Enlarge(101, 0, 1)", ""},
    });
    // Zero steps enlarge the footprint just as one step does.
    EXPECT_EQ(Eval("GetBuildingShape_Enlarge(" + k + ", 2, 0)"), Eval("GetBuildingShape_Enlarge(" + k + ", 2, 1)"));
    EXPECT_NE(Eval("GetBuildingShape(" + k + ", 1)"), Eval("GetBuildingShape(" + k + ", 0)"));
    // A huge step count stops at the size limit instead of growing on.
    korv::test::script_log().clear();
    Run("DebugLog(GetBuildingShape_Enlarge(100, 0, 1000000));");
    const std::string grown = Log();
    // Each hex opens one bracket and the outer list opens one more, so this means 65535 hexes.
    EXPECT_EQ(std::count(grown.begin(), grown.end(), '['), 65535 + 1);
    DrawArea(1, 9, 9, {"###", "###", "###"});
    Run("RemoveBuildingShapeFromArea(100, 0, 0, 30, 30, 1);");  // outside the area
    EXPECT_EQ(GetArea(1)->bitmap->bytes, std::vector<uint8_t>(9, 1));
    Run("RemoveBuildingShapeFromArea(100, 0, 1, 10, 10, 1);");
    // The bytes run row by row from (9, 9). Around (10, 10) the enlarged footprint covers seven of
    // the nine hexes; the offsets (0, -1) and (1, 0) are not in it, so (10, 9) and (11, 10) stay
    // in the area.
    EXPECT_EQ(GetArea(1)->bitmap->bytes, (std::vector<uint8_t>{0, 1, 0, 0, 0, 1, 0, 0, 0}));
    // The building table is global, so the borrowed entry is emptied again.
    tdefbuildings.buildings[100].shape = thexlist{};
}

TEST_F(MissionShapeBuiltins, NextMissionAndFog) {
    Run("SetNextMission(4); DebugLog(mission_result);");
    // The mission number is stored one higher than the script gave it, and a separate flag records
    // that a choice was made.
    EXPECT_EQ(ScriptSession.next_mission, 5);
    EXPECT_TRUE(ScriptSession.next_mission_chosen);
    EXPECT_EQ(Log(), "[1,]");
    Run("TurnFogOff;");
    EXPECT_EQ(ScriptGameHooks().ShowEverything(), 1);
    // The flag is the world's, which the rules read for the local side.
    EXPECT_EQ(LocalShowEverything, 1);
    // This fixture's own tear-down leaves the flag alone, so the test clears it.
    ScriptGameHooks().SetShowEverything(0);
}

TEST_F(MissionShapeBuiltins, MinimapVideoTakesPlainNamesOnly) {
    TVideoRecorder video;
    SetScriptPresentationHooks(&video);
    Run("MiniMapVideo_Play('missing', true, true); MiniMapVideo_Play('..\\\\x', true, true); "
        "MiniMapVideo_Play('a/intro', true, true);");
    EXPECT_EQ(video.calls, "");
    // The two faults come from the names with path separators. A plain name that doesn't exist is
    // passed over quietly, with no fault and no playback.
    EXPECT_EQ(korv::test::script_faults().size(), 2u);
    Run("MiniMapVideo_Play('intro', true, false); DebugLog(MiniMapVideo_IsActive); MiniMapVideo_Stop; "
        "DebugLog(MiniMapVideo_IsActive);");
    EXPECT_EQ(video.calls, "play intro loop;stop;");
    EXPECT_EQ(Log(), "1 0");
}

TEST_F(MissionShapeBuiltins, UnitsNearAUnit) {
    // The unit asked about is not in its own result. The filter narrows the candidates, and a unit
    // number that doesn't exist gives an empty list instead of a fault.
    CheckEvals({
        {"GetUnitsNearUnit([], 3, 2)", "[4,7]"},
        {"GetUnitsNearUnit([f_side, 1], 3, 1)", "[4]"},
        {"GetUnitsNearUnit([], 18, 0)", "[]"},  // the driver inside does not count
        {"GetUnitsNearUnit([], 999, 50)", "[]"},
    });
}

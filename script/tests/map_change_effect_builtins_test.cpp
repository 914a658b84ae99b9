// Map change, side vision, effect, debug, display and sound built-ins.
#include "script_world.h"

#include <fstream>
#include <iterator>

#include "core/log.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"
#include "script/builtins/campaign_store.h"
#include "script/builtins/effect_builtins.h"
#include "script/builtins/presentation_hooks.h"
#include "script/ring_effects.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

using namespace korv;
using korv::test::ScriptWorld;

namespace {

// One recorder stands behind three hook interfaces and writes the calls that act on the game as
// short texts, in the order they arrive. Calls() runs a statement, empties the recorder and
// appends the faults raised, so one string shows both what a built-in did and why it refused. What
// the script itself prints is checked apart, through Log(), usually once after all cases have run.
// The fixture installs the recorder and an in-memory campaign store after the base set-up and
// detaches them before the base tear-down.
struct TRecorded : TScriptPresentationHooks, TScriptSessionHooks, TRingDamageHook {
    std::vector<std::string> calls;
    void Note(const std::string& s) { calls.push_back(s); }
    void RequestMapChange(const std::string& map) override { Note("map " + map); }
    void QuitGame() override { Note("quit"); }
    void DeselectAll() override { Note("deselect"); }
    void UnitListChanged() override { Note("units"); }
    void RefreshInfoPanel() override { Note("panel"); }
    // The last four numbers are written without spaces between them, so "1007" in an expected text
    // means 1, 0, 0 and 7.
    void AddExplosion(int32_t x, int32_t y, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t d) override {
        Note("explosion " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind) + " " +
             std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d));
    }
    int32_t GraphicsGamma() override { return 7; }
    int32_t GraphicsBrightness() override { return 3; }
    void ApplyGammaRamp(int32_t brightness, int32_t gamma) override {
        Note("ramp " + std::to_string(brightness) + " " + std::to_string(gamma));
    }
    void PlaySoundFile(const std::string& file) override { Note("sound " + file); }
    bool IsMusicPlaying() override { return true; }
    void DamageObject(tjednotka* o, int32_t amount) override {
        Note("hit " + std::to_string(o->number) + " " + std::to_string(amount));
    }
    // Emptying the list here keeps each statement's calls apart from those of the one before.
    std::string Take() {
        std::string s;
        for (const std::string& c : calls) s += (s.empty() ? "" : ", ") + c;
        calls.clear();
        return s;
    }
};

class MapChangeEffects : public ScriptWorld {
protected:
    void SetUp() override {
        ScriptWorld::SetUp();
        // Each side starts with its own vision slot, so a test can tell a changed slot from an
        // untouched one.
        for (int32_t side = 1; side < kSides; ++side) VisionSlot[side] = side;
        SetScriptPresentationHooks(&rec);
        SetScriptSessionHooks(&rec);
        SetRingDamageHook(&rec);
        SetCampaignStore(&store);
        // ChangeMap builds on this name: '%' in the map argument stands for it, which turns '%b'
        // into "Am05b".
        ScriptSession.mission_name = "Am05";
    }
    // The hooks point at members of this fixture, so they must be cleared before it is destroyed.
    // The session data and the show-everything flag outlive the fixture and are put back to their
    // defaults.
    void TearDown() override {
        SetScriptPresentationHooks(nullptr);
        SetScriptSessionHooks(nullptr);
        SetRingDamageHook(nullptr);
        SetCampaignStore(nullptr);
        ScriptSession = TScriptSessionInfo();
        ScriptGameHooks().SetShowEverything(0);
        ScriptWorld::TearDown();
    }
    // Runs one statement; the hook calls it made and the faults it raised.
    std::string Calls(const std::string& statement) {
        korv::test::script_faults().clear();
        Run(statement);
        std::string s = rec.Take();
        // Each fault is added after " !", with everything up to its first ": " cut off, so the
        // tables needn't repeat that prefix. A second "!" at the end of an expected text belongs
        // to the message itself.
        for (const std::string& f : korv::test::script_faults()) s += " !" + f.substr(f.find(": ") + 2);
        return s;
    }
    TRecorded rec;
    TMemoryCampaignStore store;
};

} // namespace

TEST_F(MapChangeEffects, MapChangeAndQuit) {
    struct Case {
        const char* statement;
        const char* calls;
        size_t files; // campaign files written so far
    };
    // The file count runs on over the whole table, because the store is shared by all cases. It
    // rises with each accepted map change and stays at 2 for the refused names: a parent folder, a
    // drive letter and a path from the root each raise a fault before anything is written or
    // requested.
    const Case cases[] = {
        {"ChangeMap('', '%b');", "map Am05b", 1},
        {"ChangeMap('x', 'Ru01');", "map Ru01", 2},
        {"ChangeMap('', '..\\other');", " !map name '..\\other' leaves the missions' folder!", 2},
        {"ChangeMap('', 'C:x');", " !map name 'C:x' leaves the missions' folder!", 2},
        {"ChangeMap('', '/etc');", " !map name '/etc' leaves the missions' folder!", 2},
        {"ExitGame;", "quit", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Calls(c.statement), c.calls) << c.statement;
        EXPECT_EQ(store.written.size(), c.files) << c.statement;
    }
    EXPECT_EQ(store.written[0], "TempSaves\\tmp.txt");
}

TEST_F(MapChangeEffects, SideFogSlotsAndFogOff) {
    // Only a change to the local side's slot calls the hooks, so side 2's changes are silent while
    // side 1's move to slot 3 drops the selection and refreshes the units.
    LocalSide = 1;
    struct Case {
        const char* statement;
        const char* calls;
    };
    // The rows build on each other and must stay in order. Sides and slots out of range are
    // ignored, which leaves side 1 at slot 3. FogOff takes any nonzero value as on: FogOff(5)
    // switches and notifies, FogOff(1) then finds nothing to change and stays quiet, and the two
    // FogOff(0) rows do the same for off.
    const Case cases[] = {
        {"ChangeSideFog(2, 1); DebugLog(GetSideFog(2));", ""},
        {"ChangeSideFog(2, 1);", ""},
        {"ChangeSideFog(1, 3);", "deselect, units"},
        {"ChangeSideFog(9, 1); ChangeSideFog(1, 0); ChangeSideFog(1, 9);", ""},
        {"DebugLog([GetSideFog(0), GetSideFog(9), GetSideFog(1)]);", ""},
        {"FogOff(5);", "units, panel"},
        {"FogOff(1);", ""},
        {"FogOff(0);", "units, panel"},
        {"FogOff(0);", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Calls(c.statement), c.calls) << c.statement;
    // GetSideFog gives 0 for sides 0 and 9, which are out of range, rather than a fault.
    EXPECT_EQ(Log(), "1 [0,0,3]");
    EXPECT_EQ(VisionSlot[2], 1);
}

TEST_F(MapChangeEffects, BuildingsInProgress) {
    // Both buildings get the activity that counts as in progress, but the factory is not placed
    // and is left out. Side 1's single building is the depot, and its count falls to 0 once the
    // depot's activity is cleared.
    Obj(kDepot)->activity = 18;
    Obj(kFactory)->activity = 18;
    Obj(kFactory)->placed = 0;
    CheckEvals({{"BuildingsInProgress(1)", "1"}, {"BuildingsInProgress(2)", "0"}});
    Obj(kDepot)->activity = 0;
    EXPECT_EQ(Eval("BuildingsInProgress(1)"), "0");
}

TEST_F(MapChangeEffects, EffectsDisplayAndSound) {
    struct Case {
        const char* statement;
        const char* calls;
    };
    // A -1 passed to the gamma ramp marks the value that was not set: SetGraphicsGamma(12) sends
    // "ramp -1 12". The getters ask the hook, and this recorder answers with constants, so gamma
    // still reads 7 after it was set to 12. The sound name gets its ".wav" from the built-in, and
    // a name that climbs out of the folder plays nothing. The obsolete music calls raise one fault
    // each and the program runs on through all five.
    const Case cases[] = {
        {"SiberiumExplosion(4, 5);", "explosion 4 5 6 1007"},
        {"DebugLog([GetGraphicsGamma, GetGraphicsBrightness]);", ""},
        {"SetGraphicsGamma(12); SetGraphicsBrightness(4);", "ramp -1 12, ramp 4 -1"},
        {"DebugLog(GetGraphicsGamma);", ""},
        {"PlaySoundXY(5, 5, 'boom');", "sound boom.wav"},
        {"PlaySoundXY(5, 5, '..\\..\\boom');", " !sound name '..\\..\\boom' leaves the sounds' folder!"},
        {"StopMusic; PlayMusic('a'); PlayMusicNoLoop('a'); AddMusic('a'); InsertMusic('a');",
         " !StopMusic: obsolete SAIL function not supported.! !PlayMusic: obsolete SAIL function not supported.!"
         " !PlayMusicNoLoop: obsolete SAIL function not supported.! !AddMusic: obsolete SAIL function not "
         "supported.! !InsertMusic: obsolete SAIL function not supported.!"},
        {"DebugLog([MusicIsPlaying, MultiplayerCRC, DebugLogAll]);", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Calls(c.statement), c.calls) << c.statement;
    // MultiplayerCRC and DebugLogAll give no value, so their places in the last list are empty.
    EXPECT_EQ(Log(), "[7,3] 7 [1,,]");
}

TEST_F(MapChangeEffects, RocketRingDestroysWhatItReachesAndPassesTheValueOn) {
    // Ring 1 around (4, 5) reaches the humans beside it and destroys them;
    // the foe at (9, 9) waits for a later ring.
    Run("PrepareSiberiumRocket; DebugLog(SiberiumRocket(4, 5, 1, 'v')); DebugLog(SiberiumRocket(4, 5, 1, [2]));");
    // The fourth argument comes back unchanged whatever its type, here a string and then a list.
    EXPECT_EQ(Log(), "v [2]");
    EXPECT_EQ(Obj(kHumanA), nullptr);
    EXPECT_EQ(Obj(kHumanC), nullptr);
    EXPECT_NE(Obj(kFoe), nullptr);
    EXPECT_NE(Obj(kVehicle), nullptr);
}

TEST_F(MapChangeEffects, DebugLogWritesTheDebugTextFormToChannel11) {
    korv::testing::TempFolder folder;
    // The folders are redirected before the logs are closed and used again, so the text lands in
    // the temporary folder.
    platform::OverrideFolders(folder.Path(), folder.Path());
    CloseDebugLogs();
    RegisterEffectBuiltins();
    Run("DebugLog([1, 'ab', none]); DebugLog(2.0); DebugLog(none); DebugLog([[], [2.5]]);", 5, "var none;");
    // The logs are closed before reading, so that what was written has reached the file. They are
    // closed once more before the folders are put back and the temporary folder goes away.
    CloseDebugLogs();
    InitDebugLogs();
    std::ifstream in(DebugLogFileName(11) + "_0_.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CloseDebugLogs();
    platform::OverrideFolders("", "");
    // This form differs from the text Log() gives: strings are quoted, a variable without a value
    // shows as ---, and whole floats keep their ".0". The file is opened in binary so that the
    // \r\n endings can be compared, and only its beginning is checked, whatever follows.
    const std::string lines = "[1,\"ab\",---]\r\n2.0\r\n---\r\n[[],[2.5]]\r\n";
    EXPECT_EQ(text.substr(0, lines.size()), lines);
}

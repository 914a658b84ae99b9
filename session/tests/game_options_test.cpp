// The game options in the profile branch of the settings store.
#include "session/game_options.h"

#include <gtest/gtest.h>

#include "core/regtree.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

TEST(GameOptions, LoadTakesTheDefaultsThenTheStoredValuesAndSaveWritesTheBooleans) {
    // Without a profile branch every option is its default.
    GameOptions.run_away_non_combat = false;
    // Neither value is the default, so the load has to overwrite both even with nothing stored.
    GameOptions.common_hints = 9;
    LoadGameOptions();
    EXPECT_TRUE(GameOptions.auto_mission_objectives);
    EXPECT_TRUE(GameOptions.run_away_non_combat);
    EXPECT_FALSE(GameOptions.permanent_stand_ground);
    EXPECT_EQ(GameOptions.common_hints, 0);
    SaveGameOptions(); // nothing to write to, nothing happens

    korv::testing::TempFolder tmp;
    // Points the settings store at a temporary folder before the tree is opened, so the test does
    // not touch the user's own settings.
    platform::OverrideRegistryFolder(tmp.Path());
    InitGameRegTree();
    // The profile has to be chosen before ProfileRegTree is used, as its branch is where the
    // options are stored.
    SetCurrentProfile(u"Tester");
    ProfileRegTree->WriteBool("GO_AutoMissionObjectives", false);
    ProfileRegTree->WriteBool("GO_PermanentStandGround", true);
    ProfileRegTree->WriteBool("GO_RunAwayVehicles", true);
    ProfileRegTree->WriteString("GO_RunAwayWounded", "yes"); // not "1": false
    ProfileRegTree->WriteInteger("GO_CommonHints", 37);
    // Stored names count from 1 and the array from 0: GO_WeaponHints5 is weapon_hints[4].
    ProfileRegTree->WriteInteger("GO_WeaponHints5", -4);
    ProfileRegTree->WriteString("GO_WeaponHints2", "x"); // unreadable: the default
    LoadGameOptions();
    const TGameOptions& o = GameOptions;
    EXPECT_FALSE(o.auto_mission_objectives);
    EXPECT_TRUE(o.permanent_stand_ground);
    EXPECT_FALSE(o.run_away_wounded);
    // Nothing was stored for this option, so its default of true stands.
    EXPECT_TRUE(o.run_away_non_combat);
    EXPECT_TRUE(o.run_away_vehicles);
    EXPECT_EQ(o.common_hints, 37);
    EXPECT_EQ(o.weapon_hints[4], -4);
    EXPECT_EQ(o.weapon_hints[1], 0);

    GameOptions.run_away_wounded = true;
    // Hint words are changed here only to show that saving leaves them out: the store keeps the 37
    // written above.
    GameOptions.common_hints = 99;
    GameOptions.weapon_hints[0] = 5;
    SaveGameOptions();
    // Booleans are stored as the texts 1 and 0, the same form in which loading expects them.
    EXPECT_EQ(ProfileRegTree->ReadString("GO_RunAwayWounded", "?"), "1");
    EXPECT_EQ(ProfileRegTree->ReadString("GO_AutoMissionObjectives", "?"), "0");
    EXPECT_EQ(ProfileRegTree->ReadInteger("GO_CommonHints", 0), 37) << "the hint words are not the options'";
    // The key was not there before, and saving must not create it, so the fallback text comes
    // back.
    EXPECT_EQ(ProfileRegTree->ReadString("GO_WeaponHints1", "?"), "?");

    // Both trees are released before the folder override is lifted, and the options go back to
    // their defaults for the next test.
    ProfileRegTree.reset();
    GameRegTree.reset();
    platform::OverrideRegistryFolder("");
    GameOptions = TGameOptions();
}

// Each setter logs one letter, a capital for true and a small one for false, so one short string
// shows values and order.
class TSetters : public TGameOptionSetters {
public:
    std::string log;
    void SetStandGroundOption(bool v) override { log += v ? "S" : "s"; }
    void SetRunAwayWoundedOption(bool v) override { log += v ? "W" : "w"; }
    void SetRunAwayNonCombatOption(bool v) override { log += v ? "N" : "n"; }
    void SetRunAwayVehiclesOption(bool v) override { log += v ? "V" : "v"; }
};

TEST(GameOptions, ApplyReachesTheSettersOnlyWhileLive) {
    TSetters setters;
    SetGameOptionSetters(&setters);
    GameOptions = TGameOptions();
    // While no session is live, applying must not reach the setters.
    SessionLive = false;
    ApplyGameOptions();
    EXPECT_EQ(setters.log, "");
    SessionLive = true;
    ApplyGameOptions();
    // The defaults in the order of the calls: stand ground off, wounded off, non-combat on,
    // vehicles off.
    EXPECT_EQ(setters.log, "swNv");
    SessionLive = false;
    SetGameOptionSetters(nullptr);
}

} // namespace
} // namespace korv::session

/*
 * Moves option values between the profile's settings tree, the GameOptions struct and the running
 * game. Loading only fills the struct; a separate ApplyGameOptions call hands the behaviour
 * options on. With no settings tree, loading gives defaults and saving does nothing.
 */
#include "session/game_options.h"

#include <string>

#include "core/regtree.h"

namespace korv::session {

TGameOptions GameOptions;
bool SessionLive = false;

namespace {
TGameOptionSetters no_setters;
TGameOptionSetters* setters = &no_setters;
} // namespace

void LoadGameOptions() {
    // A fresh object supplies the defaults, so a value missing from the tree falls back to its
    // member initialiser and not to what an earlier load left in GameOptions.
    const TGameOptions d;
    TGameOptions& o = GameOptions;
    const TRegTree* t = ProfileRegTree.get();
    auto flag = [t](const char* name, bool def) { return t != nullptr ? t->ReadBool(name, def) : def; };
    auto word = [t](const std::string& name, int32_t def) { return t != nullptr ? t->ReadInteger(name, def) : def; };
    o.auto_mission_objectives = flag("GO_AutoMissionObjectives", d.auto_mission_objectives);
    o.permanent_stand_ground = flag("GO_PermanentStandGround", d.permanent_stand_ground);
    o.run_away_wounded = flag("GO_RunAwayWounded", d.run_away_wounded);
    o.run_away_non_combat = flag("GO_RunAwayNonCombat", d.run_away_non_combat);
    o.run_away_vehicles = flag("GO_RunAwayVehicles", d.run_away_vehicles);
    o.common_hints = word("GO_CommonHints", d.common_hints);
    // The stored names count from 1: weapon_hints[0] comes from GO_WeaponHints1 and
    // weapon_hints[4] from GO_WeaponHints5.
    for (int32_t i = 0; i < 5; ++i) o.weapon_hints[i] = word("GO_WeaponHints" + std::to_string(i + 1), d.weapon_hints[i]);
}

void SaveGameOptions() {
    TRegTree* t = ProfileRegTree.get();
    if (t == nullptr) return;
    const TGameOptions& o = GameOptions;
    t->WriteBool("GO_AutoMissionObjectives", o.auto_mission_objectives);
    t->WriteBool("GO_PermanentStandGround", o.permanent_stand_ground);
    t->WriteBool("GO_RunAwayWounded", o.run_away_wounded);
    t->WriteBool("GO_RunAwayNonCombat", o.run_away_non_combat);
    t->WriteBool("GO_RunAwayVehicles", o.run_away_vehicles);
}

void SetGameOptionSetters(TGameOptionSetters* s) { setters = s != nullptr ? s : &no_setters; }

void ApplyGameOptions() {
    // A call made before the session is live is dropped, not queued, so the options must be
    // applied again once SessionLive is set.
    if (!SessionLive) return;
    setters->SetStandGroundOption(GameOptions.permanent_stand_ground);
    setters->SetRunAwayWoundedOption(GameOptions.run_away_wounded);
    setters->SetRunAwayNonCombatOption(GameOptions.run_away_non_combat);
    setters->SetRunAwayVehiclesOption(GameOptions.run_away_vehicles);
}

} // namespace korv::session

#pragma once
// The game options of the profile ("GO_" values in the settings store) and
// how the running game takes them: the four unit-behaviour options go to the interface's setters
// while the session is live.
#include <cstdint>

namespace korv::session {

struct TGameOptions {
    bool auto_mission_objectives = true;
    bool permanent_stand_ground = false;
    bool run_away_wounded = false;
    bool run_away_non_combat = true;
    bool run_away_vehicles = false;
    int32_t common_hints = 0;
    int32_t weapon_hints[5] = {};
};
extern TGameOptions GameOptions;

// Set at the end of a start, cleared by EndGame.
extern bool SessionLive;

// The interface's option setters; nothing happens until it installs them.
class TGameOptionSetters {
public:
    virtual ~TGameOptionSetters() = default;
    virtual void SetStandGroundOption(bool) {}
    virtual void SetRunAwayWoundedOption(bool) {}
    virtual void SetRunAwayNonCombatOption(bool) {}
    virtual void SetRunAwayVehiclesOption(bool) {}
};
void SetGameOptionSetters(TGameOptionSetters* setters);

// Reads all eleven values from the profile branch of the settings store,
// missing ones as their defaults; without a profile branch every value is
// its default.
void LoadGameOptions();
// Writes the five booleans (the hint words are written where hints are shown).
void SaveGameOptions();
// Hands the four behaviour options to the setters, only while live.
void ApplyGameOptions();

} // namespace korv::session

#include "session/game_options.h"

namespace korv::session {

TGameOptions GameOptions;
bool SessionLive = false;

namespace {
TGameOptionSetters no_setters;
TGameOptionSetters* setters = &no_setters;
} // namespace

void SetGameOptionSetters(TGameOptionSetters* s) { setters = s != nullptr ? s : &no_setters; }

void ApplyGameOptions() {
    if (!SessionLive) return;
    setters->SetStandGroundOption(GameOptions.permanent_stand_ground);
    setters->SetRunAwayWoundedOption(GameOptions.run_away_wounded);
    setters->SetRunAwayNonCombatOption(GameOptions.run_away_non_combat);
    setters->SetRunAwayVehiclesOption(GameOptions.run_away_vehicles);
}

} // namespace korv::session

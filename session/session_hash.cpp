#include "session/session_hash.h"

#include "script/game_state.h"
#include "session/game_options.h"
#include "session/game_start.h"
#include "session/mission_end.h"
#include "script/session_info.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"

namespace korv::session {

namespace {

// After the script machine (20) and the AI tasks (30).
constexpr uint32_t kSessionHashSection = 40;

void HashSession(TStateHasher& h) {
    h.Add(SessionLive), h.Add(MapLoaded);
    const TGameOptions& o = GameOptions;
    h.Add(o.permanent_stand_ground), h.Add(o.run_away_wounded), h.Add(o.run_away_non_combat),
        h.Add(o.run_away_vehicles);
    h.Add(ScriptGameState.end_of_mission);
    // The campaign context a victory writes from, and the follow-up a script named.
    h.Add(CurrentCampaignSave), h.Add(BranchAnswer);
    h.Add(VictoryOverride.set), h.Add(VictoryOverride.follow_up);
    // Which players of a multiplayer game are still present (nothing for a
    // game of one player).
    for (const TGamePlayer& p : GamePlayers) h.Add(static_cast<uint8_t>(p.present));
    for (const bool present : ScriptMultiGame.slot_present) h.Add(static_cast<uint8_t>(present));
}

} // namespace

void InstallSessionStateHash() { RegisterStateHashExtension(kSessionHashSection, HashSession); }

} // namespace korv::session

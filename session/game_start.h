#pragma once
// Starting a game: what every start resets, loads and prepares, in order.
// The parts above the session (interface, view, sounds, campaign store)
// take their share through TSessionStartHooks; until they install theirs
// nothing of them happens.
#include <cstdint>
#include <string>

namespace korv::session {

// The game screen's start selector.
enum class TStartKind : int32_t {
    SingleMission = 0, Multiplayer = 1, CampaignMission = 2, SavedGame = 3, RestartMission = 4, RestartQuickSave = 5
};

class TSessionStartHooks {
public:
    virtual ~TSessionStartHooks() = default;
    virtual void LoadingPhase(int32_t /*phase*/) {}
    // The interface's, view's and sound's share of a reset.
    virtual void ResetUpperState() {}
    // The interface's, view's and sound's share of the run's preparation.
    virtual void PrepareUpperRun() {}
    virtual void ClearShotEffects() {}
    virtual void ShowCommonHint(int32_t /*hint*/) {}
    virtual void DumpMultiDef() {}
};
void SetSessionStartHooks(TSessionStartHooks* hooks);
TSessionStartHooks& SessionStartHooks();

// The multiplayer game description's share of a start, as the network
// session (or a test) fills it.
struct TMultiplayerStart {
    std::string map_name;  // a folder below "Missions\_Multiplayer\", "\" optional
    uint32_t seed = 0;
    int32_t local_side = 1;
    int32_t local_slot = 0;
};
extern TMultiplayerStart MultiplayerStart;

extern bool Starting;
extern std::string CampaignInputFile, CampaignOutputFile;
extern bool SavedAndLoaded;

void ResetGameState();
void ResetMissionRunState();
void PrepareMissionRun();
void StartMission(const std::string& name);
// Raises "Tak se rozhodni, jestli to je nebo neni multiplayer" outside a
// multiplayer game.
void StartMultiplayerMission();
void RestartMission();

} // namespace korv::session

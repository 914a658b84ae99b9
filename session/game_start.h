#pragma once
// Starting a game: what every start resets, loads and prepares, in order,
// for the six start kinds. The parts above the session (interface, view,
// sounds) take their share through TSessionStartHooks, the campaign save
// tree, the campaign store files and the saved games through
// TPersistenceHooks (persistence_hooks.h); until they install theirs
// nothing of them happens, and a campaign mission or a saved game raises a
// clear error.
#include <cstdint>
#include <string>

namespace korv::session {

// The game screen's start selector.
enum class TStartKind : int32_t {
    SingleMission = 0, Multiplayer = 1, CampaignMission = 2, SavedGame = 3, RestartMission = 4, RestartQuickSave = 5
};

// Loading phases of a start, by the number of their text.
constexpr int32_t kPhasePrepare = 434, kPhaseStarted = 435;
// The common hint shown after a restart.
constexpr int32_t kHintRestarted = 14;
// The quick-restart save, and the save a dropped game leaves.
inline constexpr char kQuickRestartSave[] = "___tmp";
inline constexpr char kInterruptSave[] = "___interrupt";

class TSessionStartHooks {
public:
    virtual ~TSessionStartHooks() = default;
    virtual void LoadingPhase(int32_t /*phase*/) {}
    // A reset's share of the interface, the view and the sounds, in the order
    // the reset calls them.
    virtual void ClearOrderWaypoints() {}
    virtual void ClearFogObjects() {}
    virtual void ClearGameViewState() {}
    virtual void ResetMissionObjectives() {}
    virtual void ClearSelectionGroups() {}
    virtual void StopAllSounds() {}
    // The side history, the message log and the mission's three title lines.
    virtual void ResetSideHistoryAndLog() {}
    // Music state, mood and change counter to 0; a playing track stops.
    virtual void ResetMusic() {}
    virtual void ClearGraphicHexMarks() {}
    // The preparation's share, in the order the preparation calls them.
    virtual void UseGroundImage(bool /*use*/) {}
    // The presentation's copies of the random streams take the seeds the
    // game's streams have now, so every game draws its effects alike.
    virtual void SeedPresentationStreams() {}
    virtual void ClearActiveUnitAndSelection() {}
    virtual void ResetOrderInput() {}
    virtual void ShowMapLayer(int32_t /*layer*/, bool /*show*/) {}
    virtual void FitMinimap() {}
    virtual void ResetGameView() {}
    virtual void RequestFullRedraw() {}
    virtual void StartEnvSounds() {}
    virtual void RecordSideHistory(int32_t /*initial*/) {}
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
// Campaign store files read when a run is prepared and written at victory
// (empty: none).
extern std::string CampaignInputFile, CampaignOutputFile;
// True when the running game came from a user's saved game.
extern bool SavedAndLoaded;
// The campaign context: the current save (-1 none), the branch answer
// chosen before the mission, the debriefing kind, the side of the loaded
// campaign definition ("Am" at start; CampaignLoaded false until one is).
extern int32_t CurrentCampaignSave;
extern int32_t BranchAnswer;
// Set when a campaign mission ended refused (end kind 2): the front end plays
// the rejection sequence on its next return to the menus and clears it.
extern bool PlayRejectSequence;
extern int32_t DebriefKind;
extern std::string CampaignSide;
extern bool CampaignLoaded;
// A mission switch a script asked for (the game screen starts it on its next
// frame); with StartFromCampaignInput the switch carries the campaign store
// written to the temporary file and, optionally, the name of a campaign save.
extern std::string PendingMissionSwitch;
extern bool StartFromCampaignInput;
extern std::string HandedOverCampaignSave;

// "UserProfiles\" + the profile key path, below the program folder.
std::string ProfileFolder();
// The campaign store a map switch hands to the next map: "TempSaves\tmp.txt"
// of the profile folder.
std::string CampaignTempFile();

void ResetGameState();
void ResetMissionRunState();
void PrepareMissionRun();
void StartMission(const std::string& name);
// Raises "Tak se rozhodni, jestli to je nebo neni multiplayer" outside a
// multiplayer game.
void StartMultiplayerMission();
// The mission that follows the campaign save (a ".txt" name of the save
// tree) with the branch answer; keepAnswer leaves the stored answer alone.
void StartCampaignMission(const std::string& saveFileName, int32_t answer, bool keepAnswer);
void RestartCampaignMission(const std::string& saveName, int32_t answer);
void LoadSavedGame(const std::string& name);
void RestartMission();
void RestartFromQuickSave();

} // namespace korv::session

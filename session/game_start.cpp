/*
 * Starts a game as a plain, multiplayer or campaign mission or from a save, and restarts the
 * current one. A start first wipes the previous game's state with ResetGameState, then loads, then
 * ends in PrepareMissionRun, which readies the map and campaign stores and marks the session live.
 * The order matters: the reset clears the campaign save index and the input and output file names,
 * so they are set after it, and PrepareMissionRun reads the input name. New missions also pass
 * through ResetMissionRunState; a loaded save skips it, so its tick is not set back to zero.
 */
#include "session/game_start.h"

#include <algorithm>

#include "ai/mc_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/sync_check.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "script/program.h"
#include "session/game_options.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "session/persistence_hooks.h"
#include "session/stream/game_state_file.h"
#include "script/builtins/attitude_camera_builtins.h"
#include "script/builtins/objectives.h"
#include "session/view_scroll.h"
#include "world/combat/attack_memory.h"
#include "world/combat/battle_flags.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/objects/objects.h"
#include "world/sides/side_options.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv::session {

TMultiplayerStart MultiplayerStart;
bool Starting = false;
std::string CampaignInputFile, CampaignOutputFile;
bool SavedAndLoaded = false;
int32_t CurrentCampaignSave = -1;
int32_t BranchAnswer = 1;
bool PlayRejectSequence = false;
int32_t DebriefKind = 0;
std::string CampaignSide = "Am";
bool CampaignLoaded = false;
std::string PendingMissionSwitch;
bool StartFromCampaignInput = false;
// Holds the save's name without ".txt". It survives ResetGameState and is emptied by the
// StartMission that uses it.
std::string HandedOverCampaignSave;

namespace {

TSessionStartHooks default_hooks;
TSessionStartHooks* hooks = &default_hooks;

// Keeps the starting flag up while a start runs; a start that fails leaves
// it down again.
class TStarting {
public:
    // The flag is a plain bool, not a count: an inner object would lower it while an outer one
    // still lived. StartMultiplayerMission and the restart functions therefore make none of their
    // own and leave it to the start they call.
    TStarting() { Starting = true; }
    ~TStarting() { Starting = false; }
    TStarting(const TStarting&) = delete;
    TStarting& operator=(const TStarting&) = delete;
};

// The folder part of a mission name, with its backslash ("" for none).
std::string FolderPart(const std::string& name) {
    // The last backslash is kept: "A\B" gives "A\", and "B" gives an empty string.
    const size_t slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

} // namespace

void SetSessionStartHooks(TSessionStartHooks* h) { hooks = h != nullptr ? h : &default_hooks; }
TSessionStartHooks& SessionStartHooks() { return *hooks; }

std::string ProfileFolder() { return "UserProfiles\\" + platform::Utf16ToCp1252(GetProfileKeyPath()); }
std::string CampaignTempFile() { return ProfileFolder() + "\\TempSaves\\tmp.txt"; }

// Forgets CurrentCampaignSave and the campaign file names, so a caller that needs the old values
// must read them first. StartFromCampaignInput, HandedOverCampaignSave and BranchAnswer are left
// alone, since the starts still read them after this call.
void ResetGameState() {
    // A new game starts without the side and unit options of the last one.
    ResetSideOptionTables();
    ClearTemporarySights();
    InitSideSlots();
    InitResearchTables();
    InitSideAttitudes();
    ClearMapMarks();
    ResetSideAttackMemory();
    hooks->ClearOrderWaypoints();
    RemoveAllBattleFlags();
    BattleFlagLastId = 0;
    ScriptGameState.mp_selectmsg = false;
    hooks->ClearFogObjects();
    hooks->ClearGameViewState();
    CurrentCampaignSave = -1;
    CampaignInputFile.clear();
    CampaignOutputFile.clear();
    CameraTarget = TCameraTarget{};
    ViewScroll.follow_object = 0;
    ScriptGameState.end_of_mission = 0;
    korv::ResetMissionObjectives();
    hooks->ResetMissionObjectives();
    ScriptGameState.end_the_mission_allowed = false;
    ClearPendingImpacts();
    hooks->ClearSelectionGroups();
    hooks->StopAllSounds();
    ResetMcTasks();
    hooks->ResetSideHistoryAndLog();
    SavedAndLoaded = false;
    ScriptGameState.music_nat = ScriptGameState.music_class = 0;
    hooks->ResetMusic();
    SAIL_prepare_run();
}

// Must follow the load, because it walks the loaded objects and reads the loaded mission's
// campaign number.
void ResetMissionRunState() {
    korv::GameTick = 0;
    ResetSideAttackMemory();
    hooks->ClearGraphicHexMarks();
    ResetMcTasks();
    // The task table has just been emptied, so a task number kept in an object would refer to a
    // slot that no longer holds its task.
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) ObjectTable[i]->mc_task = 0;
    hooks->ResetSideHistoryAndLog();
    const int32_t c = CurrentMission().campaign;
    // Campaigns 1 to 3 pass their number on and others give 0: campaign 2 sets 2, campaign 4 sets
    // 0.
    ScriptGameState.music_nat = static_cast<int16_t>(c >= 1 && c <= 3 ? c : 0);
}

// Needs a loaded map and the final CampaignInputFile. It is the last common stage of new missions
// and loaded saves, so a step added here affects both.
void PrepareMissionRun() {
    hooks->LoadingPhase(kPhasePrepare);
    hooks->SeedPresentationStreams();
    PendingMissionSwitch.clear();
    // Lowered only now because StartMission reads it twice before this point, for the difficulty
    // and for the input file. Left up, it would make the next plain mission start as a campaign
    // follow-up.
    StartFromCampaignInput = false;
    hooks->UseGroundImage(false);
    ClampViewToMap();
    ClearCommandQueue();
    hooks->ClearActiveUnitAndSelection();
    PreprocessMap();
    // A game read from a stream that carries the unit pass goes on with it.
    if (!RestoreLoadedUnitPass()) ResetSearchCredits();
    ClearSideLists();
    hooks->ResetOrderInput();
    PrepareTerrainState();
    hooks->ShowMapLayer(0, false);
    hooks->FitMinimap();
    hooks->ResetGameView();
    hooks->RequestFullRedraw();
    hooks->StartEnvSounds();
    hooks->RecordSideHistory(1);
    TPersistenceHooks& store = PersistenceHooks();
    // Both stores are emptied first, so a mission without an input file or campaign does not see
    // the previous mission's data. Store 0 then takes the campaign input and store 1 the
    // campaign's Start.txt.
    store.ClearCampaignStore(1);
    store.ClearCampaignStore(0);
    if (!CampaignInputFile.empty()) store.ReadCampaignFile(CampaignInputFile, 0);
    if (const int32_t c = CurrentMission().campaign; c > 0)
        store.ReadCampaignFile(std::string("Campaigns\\") + CampaignName(c) + "\\Start.txt", 1);
    MapLoaded = true;
    // Raised after the other steps; from here on ApplyGameOptions reaches the setters.
    SessionLive = true;
}

void StartMission(const std::string& name) {
    TStarting starting;
    // A new game outside the campaigns plays at the default difficulty; a
    // campaign's next mission, started from its handed-over store, keeps
    // the difficulty the campaign was started with.
    if (!StartFromCampaignInput) ScriptGameState.difficulty = kDefaultDifficulty;
    ResetGameState();
    LoadMission(name, true);
    // The map's node tints start at 0 or above.
    ClearNegativeTints();
    const TMissionContext& m = CurrentMission();
    if (StartFromCampaignInput) {
        // Set after ResetGameState, which would have cleared it, and before PrepareMissionRun,
        // which reads the file into store 0.
        CampaignInputFile = CampaignTempFile();
        if (!HandedOverCampaignSave.empty()) {
            TPersistenceHooks& tree = PersistenceHooks();
            CurrentCampaignSave = tree.FindCampaignSave(HandedOverCampaignSave + ".txt");
            // Used up here, so that a later campaign start cannot pick up the same save again.
            HandedOverCampaignSave.clear();
            DebriefKind = tree.FollowUpDebriefKind(CurrentCampaignSave);
        }
    } else if (m.input_output) {
        // With m.name "A\B" and input_name "in", the input file is "Missions\A\in.txt".
        const std::string folder = "Missions\\" + FolderPart(m.name);
        CampaignInputFile = folder + m.input_name + ".txt";
        CampaignOutputFile = folder + m.output_name + ".txt";
    }
    ResetMissionRunState();
    hooks->ClearShotEffects();
    PrepareMissionRun();
    hooks->LoadingPhase(kPhaseStarted);
}

void StartMultiplayerMission() {
    ResetSyncCheck();
    // Refuses before the seed or the map is touched; only the sync check has been reset by then.
    if (MultiplayerGame == 0) throw Error("Tak se rozhodni, jestli to je nebo neni multiplayer");
    std::string name = MultiplayerStart.map_name;
    // The added backslash makes sure the search below finds one: "Duel" becomes "Duel\" and gives
    // the folder "Duel", as does "Duel\map".
    if (name.find('\\') == std::string::npos) name += '\\';
    const std::string folder = name.substr(0, name.rfind('\\'));
    // The load draws from the simulation's streams (the map's node tints):
    // every machine starts it from the game's seed, not from its own clock.
    SeedRandomStreams(MultiplayerStart.seed);
    StartMission("_Multiplayer\\" + folder);
    hooks->DumpMultiDef();
    // Seeded a second time so that play begins at the start of the seed's sequence, however many
    // numbers the load drew.
    SeedRandomStreams(MultiplayerStart.seed);
    LocalSide = static_cast<uint8_t>(MultiplayerStart.local_side);
    LocalPlayerSlot = MultiplayerStart.local_slot;
    SyncOwnSlot = MultiplayerStart.local_slot;
}

void StartCampaignMission(const std::string& saveFileName, int32_t answer, bool keepAnswer) {
    TStarting starting;
    TPersistenceHooks& tree = PersistenceHooks();
    // The side is the first two characters of the file name. With "Am" loaded, a name beginning
    // "Am" keeps the definition, while another prefix loads its own and becomes CampaignSide.
    if (!CampaignLoaded || saveFileName.compare(0, CampaignSide.size(), CampaignSide) != 0) {
        const std::string side = saveFileName.substr(0, 2);
        tree.LoadCampaignDefinition(side);
        CampaignSide = side;
        CampaignLoaded = true;
    }
    ResetGameState();
    CurrentCampaignSave = tree.FindCampaignSave(saveFileName);
    // A save without a parent has no earlier mission to take results from, so it reads the
    // campaign's own Start.txt.
    if (tree.CampaignSaveHasParent(CurrentCampaignSave))
        CampaignInputFile = ProfileFolder() + "\\CampaignSaves\\" + saveFileName;
    else
        CampaignInputFile = "Campaigns\\" + CampaignSide + "\\Start.txt";
    if (!keepAnswer) {
        const int32_t offered = tree.CampaignAnswerCount(CurrentCampaignSave);
        // With 3 answers offered, 5 becomes 3 and 0 becomes 1; with none offered, 5 stays 5. The
        // result is kept in BranchAnswer so that RestartMission takes the same branch. With
        // keepAnswer set, the given answer is used unclamped and BranchAnswer stays as it was.
        BranchAnswer = answer <= 0 ? 1 : (offered > 0 ? std::min(answer, offered) : answer);
        answer = BranchAnswer;
    }
    const TCampaignMission mission = tree.CampaignSaveMission(CurrentCampaignSave, answer);
    DebriefKind = mission.debrief_kind;
    LoadMission("__" + CampaignSide + "\\" + mission.map_name, true);
    ClearNegativeTints();
    hooks->LoadingPhase(kPhasePrepare);
    ResetMissionRunState();
    hooks->ClearShotEffects();
    PrepareMissionRun();
    hooks->LoadingPhase(kPhaseStarted);
}

void RestartCampaignMission(const std::string& saveName, int32_t answer) {
    StartCampaignMission(saveName + ".txt", answer, false);
}

void LoadSavedGame(const std::string& name) {
    TStarting starting;
    TPersistenceHooks& saves = PersistenceHooks();
    ResetGameState();
    // The save's pak is unlinked again however the load ends.
    struct TLinkedPak {
        TPersistenceHooks& saves;
        const std::string& name;
        bool linked;
        // Runs on a normal return and on an exception alike, but unlinks only what LinkSavePak
        // reported as linked. The struct holds references, which is sound because it dies before
        // the function's parameters do.
        ~TLinkedPak() {
            if (linked) saves.UnlinkSavePak(name);
        }
    } pak{saves, name, saves.LinkSavePak(name)};
    saves.LoadSavedGameFiles(name, pak.linked);
    // A game loaded from the user's save, or one whose save came from one.
    SavedAndLoaded = SavedAndLoaded || (name != kQuickRestartSave && name != kInterruptSave);
    if (name == kQuickRestartSave) QuickRestartSaveExists = true;
    // A negative index means no campaign save was restored, and CurrentCampaignSave is then left
    // as it is.
    if (const int32_t save = saves.RestoredCampaignSave(); save >= 0) {
        CurrentCampaignSave = save;
        DebriefKind = saves.FollowUpDebriefKind(save);
    }
    PrepareMissionRun();
    hooks->LoadingPhase(kPhaseStarted);
}

void RestartMission() {
    // Copied, because the start replaces the current mission and the name is compared again
    // afterwards.
    const std::string name = CurrentMission().name;
    // The save's name is fetched before the start runs, since ResetGameState sets the index back
    // to -1.
    if (CurrentCampaignSave >= 0)
        RestartCampaignMission(PersistenceHooks().CampaignSaveName(CurrentCampaignSave), BranchAnswer);
    else
        StartMission(name);
    if (CurrentMission().name == name) hooks->ShowCommonHint(kHintRestarted);
}

void RestartFromQuickSave() {
    if (QuickRestartSaveExists) LoadSavedGame(kQuickRestartSave);
    hooks->ShowCommonHint(kHintRestarted);
}

} // namespace korv::session

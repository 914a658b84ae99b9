#include "session/game_start.h"

#include "ai/mc_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/sync_check.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "platform/error.h"
#include "script/game_state.h"
#include "script/program.h"
#include "session/campaign/campaign_start.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_options.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "session/view_scroll.h"
#include "world/combat/attack_memory.h"
#include "world/combat/impacts.h"
#include "world/economy/mapmarks.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/units/visibility.h"

namespace korv::session {

TMultiplayerStart MultiplayerStart;
bool Starting = false;
std::string CampaignInputFile, CampaignOutputFile;
bool SavedAndLoaded = false;

namespace {
TSessionStartHooks default_hooks;
TSessionStartHooks* hooks = &default_hooks;
constexpr int32_t kPhasePrepare = 434, kPhaseStarted = 435;
constexpr int32_t kHintRestarted = 14;
} // namespace

void SetSessionStartHooks(TSessionStartHooks* h) { hooks = h != nullptr ? h : &default_hooks; }
TSessionStartHooks& SessionStartHooks() { return *hooks; }

void ResetGameState() {
    ClearTemporarySights();
    InitSideSlots();
    InitResearchTables();
    InitSideAttitudes();
    ClearMapMarks();
    ResetSideAttackMemory();
    ScriptGameState.mp_selectmsg = false;
    CurrentCampaignSave = nullptr;
    CampaignInputFile.clear();
    CampaignOutputFile.clear();
    ViewScroll.target_x = ViewScroll.target_y = -1;
    ViewScroll.follow_object = 0;
    ScriptGameState.end_of_mission = 0;
    ScriptGameState.end_the_mission_allowed = false;
    ClearPendingImpacts();
    ResetMcTasks();
    SavedAndLoaded = false;
    ScriptGameState.music_nat = ScriptGameState.music_class = 0;
    hooks->ResetUpperState();
    SAIL_prepare_run();
}

void ResetMissionRunState() {
    korv::GameTick = 0;
    ResetSideAttackMemory();
    ResetMcTasks();
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (ObjectTable[i] != nullptr) ObjectTable[i]->mc_task = 0;
    const int32_t c = CurrentMission().campaign;
    ScriptGameState.music_nat = static_cast<int16_t>(c >= 1 && c <= 3 ? c : 0);
}

void PrepareMissionRun() {
    hooks->LoadingPhase(kPhasePrepare);
    ClampViewToMap();
    ClearCommandQueue();
    PreprocessMap();
    ResetSearchCredits();
    ClearSideLists();
    PrepareTerrainState();
    hooks->PrepareUpperRun();
    ReadMissionCampaignStores();
    MapLoaded = true;
    SessionLive = true;
}

void StartMission(const std::string& name) {
    Starting = true;
    ResetGameState();
    LoadMission(name, true);
    const TMissionContext& m = CurrentMission();
    if (m.input_output) {
        const size_t slash = m.name.rfind('\\');
        const std::string folder = "Missions\\" + (slash == std::string::npos ? std::string() : m.name.substr(0, slash + 1));
        CampaignInputFile = folder + m.input_name + ".txt";
        CampaignOutputFile = folder + m.output_name + ".txt";
    }
    ResetMissionRunState();
    hooks->ClearShotEffects();
    PrepareMissionRun();
    hooks->LoadingPhase(kPhaseStarted);
    Starting = false;
}

void StartMultiplayerMission() {
    ResetSyncCheck();
    if (MultiplayerGame == 0) throw Error("Tak se rozhodni, jestli to je nebo neni multiplayer");
    std::string name = MultiplayerStart.map_name;
    if (name.find('\\') == std::string::npos) name += '\\';
    const std::string folder = name.substr(0, name.rfind('\\'));
    StartMission("_Multiplayer\\" + folder);
    hooks->DumpMultiDef();
    SeedRandomStreams(MultiplayerStart.seed);
    LocalSide = static_cast<uint8_t>(MultiplayerStart.local_side);
    LocalPlayerSlot = MultiplayerStart.local_slot;
}

void RestartMission() {
    const std::string name = CurrentMission().name;
    if (CurrentCampaignSave != nullptr) RestartCampaignMission(CurrentCampaignSave->name, BranchAnswer);
    else StartMission(name);
    if (CurrentMission().name == name) hooks->ShowCommonHint(kHintRestarted);
}

} // namespace korv::session

/*
 * Connects the game screen's session calls with the session library for games started from the
 * menus. Starting or loading sets MissionRunning before the session is called, and GameReturn
 * clears it before control goes back through OnGameReturn. The campaign queries in between read
 * the session's shared campaign state directly.
 */
#include "frontend/menu/menu_session_link.h"

#include <algorithm>
#include <cstdio>

#include "frontend/game_seed.h"
#include "frontend/headless_mission.h"
#include "frontend/menu/main_menu.h"
#include "gameui/game_screen.h"
#include "world/sides/sides.h"
#include "session/campaign/campaign_persistence.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"
#include "script/game_state.h"
#include "session/persistence_hooks.h"
#include "world/combat/combat_state.h"
#include "world/units/creation.h"

namespace korv::frontend {

int32_t CampaignDifficulty = 2;

namespace {

// A single object of static lifetime, because its address is handed out by InstallMenuSessionLink.
TMenuSessionLink link;

// The streams run on from the clock seed of the start-up (or start from
// KORV_SEED's, for a test that repeats the game).
void BeginRun() {
    SeedSinglePlayerGame();
    MissionRunning = true;
}

} // namespace

void TMenuSessionLink::StartMission(const std::string& name) {
    BeginRun();
    TSessionLink::StartMission(name);
    std::printf("KorvFull: mission %s started from the menu.\n", name.c_str());
    std::fflush(stdout);
}

// The difficulty is limited to 1 to 3 before it is stored: 0 becomes 1 and 5 becomes 3.
void TMenuSessionLink::StartCampaignMission(const std::string& save, int32_t answer, uint8_t flag) {
    BeginRun();
    // The mission's scripts read the chosen difficulty from their start on,
    // and a restart of the mission keeps it.
    ScriptGameState.difficulty = static_cast<uint8_t>(std::clamp(CampaignDifficulty, 1, 3));
    session::StartCampaignMission(save, answer, flag != 0);
    std::printf("KorvFull: campaign mission after %s started.\n", save.c_str());
    std::fflush(stdout);
}

// Unlike the two starts above, this sets the running flag without seeding.
void TMenuSessionLink::LoadSavedGame(const std::string& name) {
    MissionRunning = true;
    session::LoadSavedGame(name);
}

int32_t TMenuSessionLink::FindCampaignSave(const std::string& name) {
    return session::PersistenceHooks().FindCampaignSave(name);
}

// An unknown save counts as mission 1. A mission number outside 0 to kCampaignMissions, or a
// mission without a map, gives "01", so the result is never empty.
std::string TMenuSessionLink::CampaignSaveMissionId(int32_t save, int32_t answer) {
    const session::tcampsave* node = session::CampaignSaveByNumber(save);
    const int32_t mission = node != nullptr ? session::CampaignSaveMission(*node, answer) : 1;
    if (mission < 0 || mission > session::kCampaignMissions) return "01";
    const std::string& map = session::Campaign.missions[mission].map;
    return map.empty() ? "01" : map;
}

int32_t TMenuSessionLink::CurrentCampaignSave() { return session::CurrentCampaignSave; }
void TMenuSessionLink::SetCurrentCampaignSave(int32_t save) { session::CurrentCampaignSave = save; }
int32_t TMenuSessionLink::CurrentAnswer() { return session::BranchAnswer; }
std::string TMenuSessionLink::CampaignSideName() { return session::CampaignSide; }

void TMenuSessionLink::LoadCampaignDefinition(const std::string& side) {
    session::LoadCampaignDefinition(side);
    session::CampaignLoaded = true;
}

std::string TMenuSessionLink::MultiplayerMapName() { return session::MultiplayerStart.map_name; }

// The combat state and the running flag are cleared before the callback, not after it: the
// callback opens the next screen, and a game started from there would otherwise lose its flag
// again.
void TMenuSessionLink::GameReturn() {
    std::printf("KorvFull: game from the menu ended at tick %d, end kind %d\n", korv::GameTick,
                static_cast<int>(ScriptGameState.end_of_mission));
    if (gameui::GameScreen != nullptr) std::printf("  pace: %s\n", gameui::GameScreen->Pace.Text().c_str());
    std::fflush(stdout);
    ClearCombatState();
    MissionRunning = false;
    // Calling an empty std::function would throw, hence the test.
    if (OnGameReturn) OnGameReturn();
}

void InstallMenuSessionLink() { gameui::SetSessionLink(&link); }

} // namespace korv::frontend

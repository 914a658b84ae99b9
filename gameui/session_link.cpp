/*
 * Connects the game screen to the session by turning each virtual call into a call of a session
 * function or a read of a session or game variable. Session returns the installed link, which is a
 * static default until SetSessionLink replaces it, so a derived class can override single
 * operations and keep the rest.
 */
#include "gameui/session_link.h"


#include "gameui/game_view_link.h"
#include "gameui/save_parts.h"
#include "platform/codepage.h"
#include "script/game_state.h"
#include "platform/paths.h"
#include "session/game_keys.h"
#include "session/game_module.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/mission_end.h"
#include "session/saves/load_game.h"
#include "session/view_scroll.h"
#include "world/sides/sides.h"

namespace korv::gameui {

namespace {
TSessionLink default_link;
TSessionLink* link = &default_link;
} // namespace

TSessionLink& Session() { return *link; }
// Null selects the default, so Session has an object to return at any time. The link is not owned
// and has to outlive its installation.
void SetSessionLink(TSessionLink* l) { link = l != nullptr ? l : &default_link; }

void TSessionLink::InitGameModule() { session::InitGameModule(); }
void TSessionLink::StartMission(const std::string& name) { session::StartMission(name); }
bool TSessionLink::CampaignInputActive() { return session::StartFromCampaignInput; }
std::string TSessionLink::CampaignInputFile() { return session::HandedOverCampaignSave; }
void TSessionLink::StartMultiplayerMission() { session::StartMultiplayerMission(); }
void TSessionLink::RestartMission() { session::RestartMission(); }
void TSessionLink::LoadSavedGame(const std::string& name) { session::LoadSavedGame(name); }
void TSessionLink::RestartFromQuickSave() { session::RestartFromQuickSave(); }
bool TSessionLink::SaveGame(const std::string& name, const std::string& picture, std::string* why) {
    return session::SaveGame(name, picture, why);
}
bool TSessionLink::CheckSavedGame(const std::string& name, std::string& why) {
    // The caller's string is passed by address, since the session function takes a pointer where
    // this interface demands a reference.
    return session::CheckSavedGame(name, &why);
}
void TSessionLink::EndGame() { session::EndGame(); }
bool TSessionLink::QuickSaveAvailable() { return session::QuickRestartSaveExists; }
bool TSessionLink::GameRunning() { return session::MapLoaded; }
// The mission end kind stays set from the tick that ended the game until the game is ended.
bool TSessionLink::GameFinished() { return session::MapLoaded && ScriptGameState.end_of_mission != 0; }
void TSessionLink::GameTick() { session::GameTick(); }
void TSessionLink::GameFrameStep() { session::GameFrameStep(); }
void TSessionLink::ScrollGameView(int32_t ms) { session::ScrollGameView(ms); }
// Here korv::GameTick is the counter; unqualified, the name would mean the member function that
// advances the game.
int32_t TSessionLink::TickCounter() { return korv::GameTick; }
// The session's key entry: dialogue skipping, then the map mouse and keys
// that the game screen installs there (selection, orders, scrolling keys).
void TSessionLink::GameKeyDown(int32_t key, uint8_t shift) { session::GameKeyDown(key, shift); }
void TSessionLink::GameKeyUp(int32_t key, uint8_t shift) { session::GameKeyUp(key, shift); }
bool TSessionLink::Multiplayer() { return MultiplayerGame != 0; }
int32_t TSessionLink::InterfaceNation() { return CampaignNation; }

std::string SavesFolder() {
    // No separator is added after ProgramFolder, so it has to end with one; the result ends with a
    // slash, and a save name can be appended directly.
    return platform::ProgramFolder() + "UserProfiles/" + platform::Utf16ToCp1252(GetProfileKeyPath()) + "/GameSaves/";
}

std::optional<std::vector<uint8_t>> TSessionLink::ReadSaveDescription(const std::string& name) {
    // The reader lives for this one call, and an exception from opening or reading the save passes
    // to the caller.
    session::TSaveFiles files(name);
    return files.Read("description.txt");
}

} // namespace korv::gameui

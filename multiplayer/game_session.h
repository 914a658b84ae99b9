#pragma once
// The program's own multiplayer session: created at start, closed at
// shut-down. Its socket settings come from korv.ini, section [Network]:
// BindAddress (0.0.0.0), ServerPort (27963), BroadcastAddress (255.255.255.255).
#include "multiplayer/session.h"

#include <functional>
#include <optional>
#include <string>

namespace korv {
class TIniFile;
}

namespace korv::multiplayer {

// The session's view of the active mod: the folder name, version and mod pak
// checksum the data set-up or the last mod switch left; empty and 0 without a
// mod, 0 as well for a mod kept in a folder rather than a pak.
class ProgramHooks final : public SessionHooks {
public:
    ModIdentity ActiveMod() override;
    bool ModInstalled(const std::string& name) override;
    void SelectMod(const std::string& name) override;
    // The ladder hears of a game ended by a drop (the start screen's ladder client).
    void ReportDisconnection() override;
    // In the window the join waits in its progress dialog (join_dialog.h).
    bool ShowJoinProgress(const std::string& text, TMulti& session) override;
    std::string pendingMod;
    bool modPending = false;
};

// The settings of an ini file; a value that is not a dotted address or a
// port 1..65535 keeps its default.
NetSettings ReadNetSettings(const TIniFile& ini);

// Creates the session with the settings of the game folder's korv.ini.
void CreateGameSession();
// Closes the network when it is open and frees the session.
void CloseGameSession();
// The session; null before CreateGameSession and after CloseGameSession.
TMulti* GameSession();
// What the session's ReportDisconnection does (null: nothing).
void SetDisconnectionReport(std::function<void()> report);
// The mod folder a join refused for another mod asked to switch to (empty:
// no mod), once; none when no join asked since the last call.
std::optional<std::string> TakeLobbyModSwitch();

} // namespace korv::multiplayer

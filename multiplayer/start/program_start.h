#pragma once
// The program's multiplayer front end: the start screen over the program's
// session, its online services (master server, lobby chat, announce) and the
// lobby form. InstallMultiplayerStart puts the screen behind the main menu's
// multiplayer command; the start-up's host (/H), join (/J) and Internet link
// (KVLINK) switches send it Create or Join the first time it opens. After a
// create or a join the lobby form takes over; leaving it shows the screen again.
#include "multiplayer/start/start_link.h"

#include <string>
#include <vector>

namespace korv {
struct TErrorReportState;
} // namespace korv

namespace korv::multiplayer {

// What a join result code of the session comes to.
TLobbyJoin LobbyJoinOf(uint8_t joinResult, bool modSwitch);

void InstallMultiplayerStart();
// The network test in the window (headless_multiplayer.h), its running game's
// wait-for dialog shown as in the lobby's game.
bool ShowNetworkTestWindow(const std::vector<std::string>& args);
// A crash that reached the start-up: a running ladder game is reported to
// the ladder service as crashed (result 3, with the crash's text).
void ReportLadderCrash(const std::string& text);
// The multiplayer session's lines of an error report: its state, the host
// flag, joined, loaded, network and chat, the status text and the map.
void FillMultiplayerReportState(TErrorReportState& state);
// Ends the online services (at shut-down).
void CloseMultiplayerStart();

} // namespace korv::multiplayer

#pragma once
// How the start screen reaches the lobby: after it created a game it calls
// HostLobbyGame (the lobby opens the server, joins it and chooses the first
// map), after a successful join ShowLobbyForm. The lobby form "OPMulti" is
// made the first time and kept; onLeave runs when the player leaves the
// lobby or the session is lost, after the lobby has hidden itself (the start
// screen shows itself again there). Main thread only.
#include <functional>

namespace korv::multiplayer {

class TMulti;

// Shows the lobby for a session that has joined a game.
void ShowLobbyForm(TMulti& session, std::function<void()> onLeave);
// TMulti::HostGame through the lobby, then the lobby is shown; a failure's
// text is shown in a query dialog and onLeave runs at the next frame.
void HostLobbyGame(TMulti& session, std::function<void()> onLeave);
// Hides the lobby when it is shown (the start screen closes the session).
void HideLobbyForm();
// Frees the form with its panels (shut-down and tests).
void FreeLobbyForm();

} // namespace korv::multiplayer

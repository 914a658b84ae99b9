#pragma once
// The start of a multiplayer game from the lobby, once the server loads it
// (or, for the network test, runs it): the lobby chat network is left, the
// lockstep hooks go into the game's hook variables, every member of side k
// gets side k in the players table, and the game screen starts the map of
// the game description with the game's identity as its seed. The network
// test shows the debug form in place of the game screen.
#include "multiplayer/game_hooks.h"
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/multigame.h"
#include "world/sides/sides.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korv {
class TDXForm;
}

namespace korv::multiplayer {

class TMultiDebugForm;
class TMulti;

// Every member of side k (1..8) of the sides table gets side k.
void AssignSides(tmultigame& game);
// The game's players as the world takes them, in slot order.
std::vector<TGamePlayer> GamePlayersOf(const tmultigame& game);

// What the start does around the hooks; the defaults of DefaultStartScreen
// hide the desktop picture, start the game screen's multiplayer game and
// show it.
struct TLobbyStartScreen {
    std::function<void()> HideOpenDropList;
    std::function<void()> QuitLobbyChat;
    std::function<void()> HideLobby;
    // Start kind 1 on the game screen, then the game screen is shown.
    std::function<void()> StartGameScreen;
    // Whether the map folder is one of the local multiplayer maps.
    std::function<bool(const std::string& folder)> MapKnown;
};
TLobbyStartScreen DefaultStartScreen();

class TLobbyStart {
public:
    TLobbyStart(TLockstepLink& link, platform::MsClock& clock, TLockstepUi* ui, TLobbyStartScreen screen);
    ~TLobbyStart();

    // The network test's debug form is made once (on the desktop), with the
    // lobby form as the form it returns to. False when the game description
    // names a map this machine does not have (nothing was installed).
    // shownMessages: the session messages the lobby's chat already showed.
    bool StartGame(bool networkTest, tmultigame& game, TDXForm* lobbyForm, TMulti* session,
                   int32_t shownMessages = 0);
    void Stop();

    TMultiGameHooks& Hooks() { return hooks_; }
    TMultiDebugForm* DebugForm() const { return debug_; }
    bool Started() const { return started_; }

private:
    TLockstepLink& link_;
    platform::MsClock& clock_;
    TMultiGameHooks hooks_;
    TLobbyStartScreen screen_;
    TMultiDebugForm* debug_ = nullptr;
    bool started_ = false;
};

} // namespace korv::multiplayer

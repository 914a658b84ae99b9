#pragma once
// The developer switch that plays a multiplayer game without a window:
//
//   KorvFull MULTIPLAYER HOST <players> <port> [options]
//   KorvFull MULTIPLAYER JOIN <ipv4>:<port> [options]
//
// HOST opens a server on 127.0.0.1:<port> (0: any), waits until <players>
// players (itself included) have joined and starts the sample skirmish map;
// JOIN joins such a server. Player slot i plays side i + 1 from start
// position i + 1, alone in team i + 1. Every process
// prints each tick as "<tick> <state hash>" and, at the end, the tick it
// stopped at, with the buildings of every side. Options:
//   TICKS <n>          ticks to play (300)
//   OUT <file>         the per-tick lines are written to the file too
//   CLOCK <file> <i>   read the shared test clock of a driver, as participant
//                      i; the process then plays on past its ticks until the
//                      driver asks it to stop
//   DROPAFTER <ms>     the wait-for dialog answers "drop" once a player has
//                      lagged this long (10000)
//   NAME <text>        the player name ("Host" or "Guest")
//   PASSWORD <text>    the game's password (HOST) or the one to join with
//   MAP <name>         the multiplayer map (a folder name; Skirmish)
//   SIDES <a,b,..>     the side colour (1..8) of slot 0, 1, ..; 0: the slot's
//                      player is a spectator
//   POSITIONS <a,b,..> the start position (1..8) of slot 0, 1, ..
//   COMPUTERS <n>      n computer players in the slots after the human ones
//                      (every process must be given the same)
//   REMOVESIDE <s> <t> a test setting given to every process: side s's
//                      units leave the map before tick t
//   DIEATTICK <n>      a test setting: the process kills itself (no goodbye)
//                      right after it played tick n
//   DIEAFTERBATCH <n>  a test setting of the host: the process kills itself
//                      right after its server sent the batch of tick n;
//   LASTBATCHTO <s>    with it, that batch goes to the player of slot s only
//   SLOWFROM <t> <ms>  a test setting: from tick t on the process takes ms
//                      more for each tick (a slow machine)
// A player slot that the game marks absent is printed as "slot <i> absent
// from tick <t>". At the end each process prints the datagrams its sockets
// received and sent, what its session and server refused of their peers, and
// its resident memory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv::multiplayer {

class TLockstepUi;
class TMulti;

inline constexpr int kExitNoServer = 5;   // the server could not be opened or joined
inline constexpr int kExitSessionLost = 6; // the session lost its server during the game

std::optional<int> RunHeadlessMultiplayer(const std::vector<std::string>& args);

// The network test in the window:
//
//   KorvFull NETTEST HOST <players> <port> | JOIN <ipv4>:<port> [NAME ..] [DROPAFTER ms]
//
// shows the multiplayer debug form ("MultiDebugForm") on loopback; it stands
// for the lobby's test mode until the lobby exists. False when the command
// line does not ask for it. `windowUi` shows the wait-for dialog of the test's
// running game in the window (the DROPAFTER answer still acts); its game
// screen commands (the dialog's leave) leave the test's game.
bool ShowNetworkTest(const std::vector<std::string>& args, TLockstepUi* windowUi = nullptr);
void CloseNetworkTest();
// The network test's session while it is shown, else null.
TMulti* NetworkTestSession();
// What the wait-for dialog's leave sends: the debug form leaves the game.
void NetworkTestCommand(int32_t command);

} // namespace korv::multiplayer

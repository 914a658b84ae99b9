#pragma once
// The procedure variables through which a multiplayer game reaches the
// network: the game screen (and the headless runner) asks OnWaitForTick
// before every simulation tick, calls OnGameFrame on every frame and
// OnGameKey for keys it does not handle. The lockstep layer installs them
// for a multiplayer game; without them a game ticks on its own pace.
// The command lines themselves go through the command queue's net hook.
#include <cstdint>
#include <functional>
#include <string>

namespace korv::session {

// True when the commands of the tick now due are at hand and it may run.
extern std::function<bool()> OnWaitForTick;
extern std::function<void()> OnGameFrame;
extern std::function<void(int32_t key)> OnGameKey;

// The desync instruments: the game tick's last step, and the dump once a
// loss of synchronisation is confirmed.
extern std::function<void()> OnDesyncTick;
extern std::function<void()> OnDumpDesyncLog;

// The player asks the multiplayer game to pause (true) or to go on (false):
// the server pauses or resumes it for every player.
extern std::function<void(bool pause)> OnRequestPause;

// Entries left in the session's tick queue after the last wait (the game
// screen runs more ticks in a frame while more than 20 wait).
extern int32_t MultiTickQueueLength;
// The milliseconds of one tick of the multiplayer session (the server's
// batch interval over the five ticks of a batch); 0 before the server said.
extern int32_t SessionTickInterval;
// The frame statistics line of the network (at most 255 characters).
extern std::string MultiStatusText;
// From the start of a multiplayer game until it runs: no tick is run.
extern bool MultiWaitingForStart;
// The wait-for dialog may be shown.
extern bool WaitForDialogEnabled;

// The end kind of a multiplayer game won by the own side.
inline constexpr int32_t kEndMultiplayerVictory = 11;

// Removes every hook and resets the globals above.
void ClearLockstepHooks();

} // namespace korv::session

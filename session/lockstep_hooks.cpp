/*
 * Holds the hooks and shared values between the game loop and a multiplayer session; an empty hook
 * means that nobody has installed one.
 */
#include "session/lockstep_hooks.h"

namespace korv::session {

std::function<bool()> OnWaitForTick;
std::function<void()> OnGameFrame;
std::function<void(int32_t)> OnGameKey;
std::function<void()> OnDesyncTick;
std::function<void()> OnDumpDesyncLog;
std::function<void(bool)> OnRequestPause;
int32_t MultiTickQueueLength = 0;
int32_t SessionTickInterval = 0;
std::string MultiStatusText;
bool MultiWaitingForStart = false;
bool WaitForDialogEnabled = true;

// OnDesyncTick, OnDumpDesyncLog and WaitForDialogEnabled keep their values here.
void ClearLockstepHooks() {
    OnWaitForTick = nullptr;
    OnGameFrame = nullptr;
    OnGameKey = nullptr;
    OnRequestPause = nullptr;
    MultiTickQueueLength = 0;
    SessionTickInterval = 0;
    MultiStatusText.clear();
    MultiWaitingForStart = false;
}

} // namespace korv::session

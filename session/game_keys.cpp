#include "session/game_keys.h"

#include "script/runtime.h"
#include "session/view_scroll.h"
#include "world/economy/script_events.h"

namespace korv::session {

namespace {
TGameInputHooks no_hooks;
TGameInputHooks* hooks = &no_hooks;
constexpr int32_t kEventDialogueSkipped = 22;
} // namespace

void SetGameInputHooks(TGameInputHooks* h) { hooks = h != nullptr ? h : &no_hooks; }

bool GameKeyDown(int32_t key, uint8_t shift) {
    if (key == kKeyEnter || key == kKeyBackspace) {
        if (hooks->DialogueSound() != -1) hooks->StopDialogueSound();
        // Backspace marks the skip and raises the event even when no sound was playing. Neither
        // key is consumed here: the hooks still get it and decide the result.
        if (key == kKeyBackspace) {
            dialogue_skipped = true;
            raise_event1(kEventDialogueSkipped, 1);
        }
    }
    return hooks->HandleGameKeyDown(key, shift);
}

bool GameKeyUp(int32_t key, uint8_t shift) { return hooks->HandleGameKeyUp(key, shift); }

void GameMouseEvent(uint32_t flags, int32_t x, int32_t y, int32_t wheelDelta) {
    AddWheelDelta(wheelDelta);
    hooks->HandleMapMouse(x, y, flags);
}

} // namespace korv::session

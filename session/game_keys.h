#pragma once
// The game's key and mouse hooks on the map view: Enter and Backspace cut
// a dialogue line short (Backspace also skips the dialogue and tells the
// scripts), the mouse wheel feeds the view's scrolling; everything else is
// the interface's, which gets the event afterwards through TGameInputHooks.
#include <cstdint>

namespace korv::session {

constexpr int32_t kKeyEnter = 13, kKeyBackspace = 8;

class TGameInputHooks {
public:
    virtual ~TGameInputHooks() = default;
    // The sound of the dialogue line being spoken (-1: none) and stopping it.
    virtual int32_t DialogueSound() { return -1; }
    virtual void StopDialogueSound() {}
    // The interface's handling; true when it took the key.
    virtual bool HandleGameKeyDown(int32_t /*key*/, uint8_t /*shift*/) { return false; }
    virtual bool HandleGameKeyUp(int32_t /*key*/, uint8_t /*shift*/) { return false; }
    virtual void HandleMapMouse(int32_t /*x*/, int32_t /*y*/, uint32_t /*flags*/) {}
};
void SetGameInputHooks(TGameInputHooks* hooks);

// True when the key was consumed (the caller then sets it to 0).
bool GameKeyDown(int32_t key, uint8_t shift);
bool GameKeyUp(int32_t key, uint8_t shift);
void GameMouseEvent(uint32_t flags, int32_t x, int32_t y, int32_t wheelDelta);

} // namespace korv::session

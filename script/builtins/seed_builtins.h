#pragma once
// Re-seeding the random streams from a script, the quick-restart save, and
// the built-in library's four timed info slots.
#include <cstdint>
#include <string>

namespace korv {

// The seed a stream takes when a script re-seeds it. A multiplayer game
// must stay alike on every machine: the seed comes from the game's shared
// seed, the tick and the stream. A single-player game takes the clock.
uint32_t ScriptReseedValue(int32_t stream);

// The quick-restart save belongs to the game session, which installs it.
// With nothing installed nothing is saved and no restart is offered.
class TQuickRestartHook {
public:
    virtual ~TQuickRestartHook() = default;
    // Saves the quick-restart game; true when it was written.
    virtual bool SaveQuickRestart() { return false; }
};
void SetQuickRestartHook(TQuickRestartHook* hook);

// The four timed info slots (1..4): a text shown while its ticks last.
struct TInfoSlot {
    std::string text;
    int32_t ticks = 0;
};
extern TInfoSlot InfoSlots[4];
void ResetInfoSlots();
// Ends every script tick: counts the slots down and shows or hides the
// game screen's info lines 1..4.
void UpdateInfoSlots();

// Binds Randomize, RandomizeAll and SaveForQuickRestart.
void RegisterSeedBuiltins();

} // namespace korv

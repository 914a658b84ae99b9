#pragma once
// What the command interpreter needs from the layers above it: the voice
// barks and hints of the interface, the game screen's panel refresh flags,
// the system clock for the interface's refusal stamps and the number of the
// mission's named areas. The interface and the script runtime install
// their answers at start-up; with nothing installed nothing is shown or
// played, the clock reads 0 and there are no named areas.
#include <cstdint>

namespace korv {

struct tjednotka;

class TCommandHooks {
public:
    virtual ~TCommandHooks() = default;
    // Plays the unit's acknowledgement bark of a kind (1 an order, with the
    // order's code; 3 a move); by default through the object sound hooks.
    virtual void PlayExclamation(const tjednotka* unit, int32_t kind, char code);
    // The game hint of a text number for the local player.
    virtual void ShowGameHint(int32_t /*text_id*/, int32_t /*duration*/, int32_t /*kind*/, int32_t /*unit*/) {}
    // Sets the game screen's refresh flag of panel 1 or 2.
    virtual void RefreshPanel(int32_t /*panel*/) {}
    // The system millisecond clock (presentation only).
    virtual uint32_t Milliseconds() { return 0; }
    // The number of named areas of the running mission (1..count are valid).
    virtual int32_t NamedAreaCount() { return 0; }
};

// The installed hooks (never nil: a silent default stands in).
TCommandHooks& CommandHooks();
// Installs hooks; nil goes back to the default. The caller keeps ownership.
void SetCommandHooks(TCommandHooks* hooks);

} // namespace korv

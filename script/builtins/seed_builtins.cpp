// Script re-seeding, the quick-restart save and the info slots.
#include "script/builtins/seed_builtins.h"

#include "core/random.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/presentation_hooks.h"
#include "script/runtime.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

namespace korv {

// Gives the random streams new seeds on a script's request, passes the quick-restart save to a
// hook, and runs the timed info lines. Seeding goes through SharedRandSeed, from which the value
// is copied into the stream, so the order of those steps determines what is stored.
TInfoSlot InfoSlots[4];

namespace {

constexpr TRandomStream kScriptStream = 15, kHexStream = 12;

TQuickRestartHook silent_restart;
// Never null, so the save can call it without a test.
TQuickRestartHook* restart_hook = &silent_restart;

// Scrambles the bits reversibly: the shifts and odd multipliers lose nothing, so different inputs
// give different results.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Seeds the shared generator for a stream.
void SeedGenerator(int32_t stream) { SharedRandSeed = ScriptReseedValue(stream); }

void randomize(tvar&, TBuiltinArgs&) {
    SeedGenerator(kScriptStream);
    SetStreamSeed(kScriptStream, static_cast<int32_t>(SharedRandSeed));
    SharedRandom(1000);
    SeedGenerator(kHexStream);
    SetStreamSeed(kHexStream, static_cast<int32_t>(SharedRandSeed));
}

void randomize_all(tvar&, TBuiltinArgs&) {
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) {
        SeedGenerator(s);
        // Drawn before the seed is stored, whereas randomize stores first and draws afterwards.
        SharedRandom(1000);
        SetStreamSeed(s, static_cast<int32_t>(SharedRandSeed));
    }
}

void save_for_quick_restart(tvar&, TBuiltinArgs&) {
    // A failed save leaves the flag as it was.
    if (restart_hook->SaveQuickRestart()) ScriptSession.quick_restart_saved = true;
}

} // namespace

uint32_t ScriptReseedValue(int32_t stream) {
    // Single player also overwrites the shared generator's state here.
    if (MultiplayerGame == 0) {
        RandomizeShared();
        return SharedRandSeed;
    }
    const uint32_t game = ScriptSession.game_seed;
    return Mix(Mix(game ^ 0x9e3779b9U) ^ static_cast<uint32_t>(GameTick) * 0x85ebca6bU ^
               static_cast<uint32_t>(stream) * 0xc2b2ae35U);
}

void SetQuickRestartHook(TQuickRestartHook* hook) { restart_hook = hook ? hook : &silent_restart; }

void ResetInfoSlots() {
    for (TInfoSlot& s : InfoSlots) s.ticks = 0;
}

void UpdateInfoSlots() {
    TScriptPresentationHooks& out = ScriptPresentation();
    for (int32_t k = 1; k <= 4; ++k) {
        TInfoSlot& s = InfoSlots[k - 1];
        // The line is still shown on the call that takes ticks from 1 to 0 and is hidden on the
        // next, so 2 ticks last two calls.
        if (s.ticks > 0) {
            --s.ticks;
            out.ShowInfoLine(k, "^FFFFFF" + s.text);
        } else {
            out.HideInfoLine(k);
        }
    }
}

void TScriptRuntimeHooks::UpdateTimedMessages() { UpdateInfoSlots(); }

void RegisterSeedBuiltins() {
    RegisterBuiltin(FindBuiltin("Randomize"), randomize);
    RegisterBuiltin(FindBuiltin("RandomizeAll"), randomize_all);
    RegisterBuiltin(FindBuiltin("SaveForQuickRestart"), save_for_quick_restart);
}

} // namespace korv

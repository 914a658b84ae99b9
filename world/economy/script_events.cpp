/*
 * Passes numbered events and their arguments to the one installed hook. The hook pointer starts at
 * a silent default object and returns to it on nil, so it is never null and the raise functions
 * call through it unchecked.
 */
#include "world/economy/script_events.h"

#include <initializer_list>

namespace korv {

namespace {
TScriptEventHook g_none;
TScriptEventHook* g_hook = &g_none;

// The arguments sit in a temporary array that lasts only until RaiseEvent returns; a hook that
// needs them later must copy them.
void Raise(int32_t event, std::initializer_list<int32_t> args) {
    g_hook->RaiseEvent(event, args.begin(), static_cast<int32_t>(args.size()));
}
} // namespace

void SetScriptEventHook(TScriptEventHook* hook) { g_hook = hook != nullptr ? hook : &g_none; }
TScriptEventHook& ScriptEventHook() { return *g_hook; }

// An event without arguments passes a null pointer, so a hook must go by the count before reading.
void raise_event0(int32_t event) { g_hook->RaiseEvent(event, nullptr, 0); }
void raise_event1(int32_t event, int32_t a1) { Raise(event, {a1}); }
void raise_event2(int32_t event, int32_t a1, int32_t a2) { Raise(event, {a1, a2}); }
void raise_event3(int32_t event, int32_t a1, int32_t a2, int32_t a3) { Raise(event, {a1, a2, a3}); }
void raise_event4(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4) { Raise(event, {a1, a2, a3, a4}); }
void raise_event5(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    Raise(event, {a1, a2, a3, a4, a5});
}
void raise_event8(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                  int32_t a7, int32_t a8) {
    Raise(event, {a1, a2, a3, a4, a5, a6, a7, a8});
}
void raise_event10(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                   int32_t a7, int32_t a8, int32_t a9, int32_t a10) {
    Raise(event, {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10});
}

} // namespace korv

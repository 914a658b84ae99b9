#pragma once
// The game tells the mission scripts what happens through numbered script
// events (1..62). The world model and the unit behaviour raise them here; the
// script runtime installs the hook that runs the handlers. With nothing
// installed a raise does nothing. Arguments are signed 32-bit integers
// (object numbers, sides, hex positions, task identifiers).
#include <cstdint>

namespace korv {

class TScriptEventHook {
public:
    virtual ~TScriptEventHook() = default;
    // Runs the handler of `event` with `count` arguments (0..10), at once,
    // inside the call. Never throws to the caller.
    virtual void RaiseEvent(int32_t /*event*/, const int32_t* /*args*/, int32_t /*count*/) {}
};

// Installs the hook; nil goes back to the silent default. The caller keeps ownership.
void SetScriptEventHook(TScriptEventHook* hook);
TScriptEventHook& ScriptEventHook();

void raise_event0(int32_t event);
void raise_event1(int32_t event, int32_t a1);
void raise_event2(int32_t event, int32_t a1, int32_t a2);
void raise_event3(int32_t event, int32_t a1, int32_t a2, int32_t a3);
void raise_event4(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4);
void raise_event5(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5);
void raise_event8(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                  int32_t a7, int32_t a8);
void raise_event10(int32_t event, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                   int32_t a7, int32_t a8, int32_t a9, int32_t a10);

} // namespace korv

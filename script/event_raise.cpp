// Raising script events.
#include "script/event_raise.h"

#include "script/event_table.h"
#include "script/runtime.h"
#include "script/thread.h"
#include "script/trigger.h"
#include "world/economy/script_events.h"

namespace korv {

namespace {
class TSailEventHook : public TScriptEventHook {
public:
    void RaiseEvent(int32_t event, const int32_t* args, int32_t count) override { SAIL_raise_event(event, args, count); }
};
TSailEventHook sail_event_hook;
} // namespace

void SAIL_raise_event(int32_t event, const int32_t* args, int32_t count) {
    if (!program_loaded || event < 1 || event > kEventSlots) return;
    ttrigger* trigger = event_triggers[event].get();
    if (!trigger || !trigger->enabled) return;
    tthread* t = new_thread();
    start_thread(*t, trigger);
    // Handlers read their parameters as their first locals; an event raised
    // with fewer arguments than it declares (EndTheMissionRaised has none)
    // gives 0 for the rest, so that every local has its place.
    int32_t params = event_table[event].params;
    for (int32_t i = 0; i < params; ++i) set_var_int(t->param_stack[i], args && i < count ? args[i] : 0);
    t->param_count = params;
    if (exclusive_thread && exclusive_thread != t) return; // runs once the mode ends
    run_threads(t);
}

void InstallScriptEventRaise() { SetScriptEventHook(&sail_event_hook); }

} // namespace korv

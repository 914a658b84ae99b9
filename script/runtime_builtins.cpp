// Run-time built-ins.
#include "script/runtime_builtins.h"

#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/runtime.h"
#include "script/thread.h"
#include "script/unit_tags.h"
#include "world/economy/script_events.h"

namespace korv {

namespace {
// Binds script names to small adapters that unpack the arguments and pass them to the thread, tag
// and event functions. Arguments are numbered from 1, and an adapter that sets r gives the script
// its result. The waits and exclusive mode act on builtin_caller, so it must point to the calling
// thread whenever one of them runs.
constexpr int32_t kSailEvent = 23;

void wait(tvar& r, TBuiltinArgs& a) {
    thread_wait(*builtin_caller, a.Int(1));
    set_var_int(r, 1);
}
// A skipped dialogue runs on at once: -1, no wait.
void dwait(tvar& r, TBuiltinArgs& a) {
    if (dialogue_skipped) {
        set_var_int(r, -1);
        return;
    }
    // Reached only while no dialogue is skipped; the result 1 then tells the script that a wait
    // was set, against -1 above.
    thread_dwait(*builtin_caller, a.Int(1));
    set_var_int(r, 1);
}
void wait_for_mc(tvar&, TBuiltinArgs& a) { thread_wait_for_mc(*builtin_caller, a.Int(1)); }
void exclusive_on_builtin(tvar&, TBuiltinArgs&) { exclusive_on(*builtin_caller); }
void exclusive_off_builtin(tvar&, TBuiltinArgs&) { exclusive_off(); }
void set_tag_builtin(tvar& r, TBuiltinArgs& a) {
    set_tag(a.Int(1), a.Int(2));
    set_var_bool(r, true);
}
void get_tag_builtin(tvar& r, TBuiltinArgs& a) { set_var_int(r, get_tag(a.Int(1))); }
void raise_sail_event(tvar&, TBuiltinArgs& a) { raise_event1(kSailEvent, a.Int(1)); }
} // namespace

void RegisterRuntimeBuiltins() {
    // The text must match the built-in's name in the table, since FindBuiltin's result decides
    // which entry gets the function.
    RegisterBuiltin(FindBuiltin("Wait"), wait);
    RegisterBuiltin(FindBuiltin("DWait"), dwait);
    RegisterBuiltin(FindBuiltin("WaitForMc"), wait_for_mc);
    RegisterBuiltin(FindBuiltin("ExclusiveOn"), exclusive_on_builtin);
    RegisterBuiltin(FindBuiltin("ExclusiveOff"), exclusive_off_builtin);
    RegisterBuiltin(FindBuiltin("SetTag"), set_tag_builtin);
    RegisterBuiltin(FindBuiltin("GetTag"), get_tag_builtin);
    RegisterBuiltin(FindBuiltin("RaiseSailEvent"), raise_sail_event);
}

} // namespace korv

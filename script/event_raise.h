#pragma once
// Raising script events: the handler of the event runs at once, inside the
// raising call, in a new thread (re-entrantly when a handler's built-in
// raises another event). The world model and the unit behaviour raise
// through world/script_events.h; the script machine installs the hook here.
#include <cstdint>

namespace korv {

// Runs the handler of `event` with the arguments. Nothing happens without a
// program, without a handler or with a disabled one. The handler always gets
// as many integer parameters as its event declares: missing arguments are 0.
// Never throws: an error of the handler stops its thread and is reported.
void SAIL_raise_event(int32_t event, const int32_t* args, int32_t count);

// Makes world/script_events.h raise through SAIL_raise_event.
void InstallScriptEventRaise();

} // namespace korv

#pragma once
// The built-ins that only drive the run time: waits, exclusive mode, unit
// tags and raising the script's own event.
namespace korv {

// Binds Wait, DWait, WaitForMc, ExclusiveOn, ExclusiveOff, SetTag, GetTag
// and RaiseSailEvent.
void RegisterRuntimeBuiltins();

} // namespace korv

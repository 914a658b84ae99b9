#pragma once
// The script machine's part of the state hash: the program's variables, the
// trigger flags, every thread with its position, stacks and wait, the clock
// offset, the exclusive thread, the writable game variables, the unit tags
// and the named areas.
namespace korv {

class TStateHasher;

void HashScriptMachine(TStateHasher& h);
// Adds HashScriptMachine to ComputeStateHash.
void RegisterScriptStateHash();

} // namespace korv

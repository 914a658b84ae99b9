#pragma once
// The built-ins through which a mission script steers a computer commander
// task after creating it: whether it lives, ending it, which task a unit
// belongs to, and listing, adding and removing the task's units. Waiting
// for a task is bound by the script runtime itself.
namespace korv {

void RegisterMcSteeringBuiltins();

} // namespace korv

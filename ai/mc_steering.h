#pragma once
// The built-ins through which a mission script steers a computer commander
// task after creating it: whether it lives, ending it, which task a unit
// belongs to, and listing, adding and removing the task's units. Waiting
// for a task is bound by the script runtime itself; whether the awaited task
// still lives it asks the runtime hooks, which the commander fills here.
#include <cstdint>

#include "script/runtime.h"

namespace korv {

void RegisterMcSteeringBuiltins();

// The script runtime's question whether a task lives, answered from the
// task table, over the hooks of the layers below.
bool McTaskAliveForScripts(int32_t task);
template <typename Base> class TMcRuntimeHooksOver : public Base {
public:
    bool IsMcTaskAlive(int32_t task) override { return McTaskAliveForScripts(task); }
};
using TMcRuntimeHooks = TMcRuntimeHooksOver<TScriptRuntimeHooks>;
// Installs TMcRuntimeHooks (done by InstallMcCommander) unless hooks derived
// from them are installed already.
void InstallMcRuntimeHooks();

} // namespace korv

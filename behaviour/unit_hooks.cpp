#include "behaviour/unit_hooks.h"

namespace korv {
namespace {
TUnitInterfaceHooks default_interface;
TUnitStageHooks default_stages;
TUnitInterfaceHooks* interface_hooks = &default_interface;
TUnitStageHooks* stage_hooks = &default_stages;
} // namespace

TUnitInterfaceHooks& UnitInterfaceHooks() { return *interface_hooks; }
void SetUnitInterfaceHooks(TUnitInterfaceHooks* hooks) { interface_hooks = hooks != nullptr ? hooks : &default_interface; }
TUnitStageHooks& UnitStageHooks() { return *stage_hooks; }
void SetUnitStageHooks(TUnitStageHooks* hooks) { stage_hooks = hooks != nullptr ? hooks : &default_stages; }

} // namespace korv

/*
 * Holds the installed interface, stage and computer commander hooks, each starting at a default
 * object, so the accessors can hand out a reference without a test. Passing null to a setter
 * brings the default back. The setters keep the bare pointer and do not own it, so an installed
 * object must live until it is replaced.
 */
#include "behaviour/unit_hooks.h"

#include "behaviour/creatures/wild_animals.h"
#include "behaviour/unit_ai_hooks.h"
#include "world/objects/object_sound_hooks.h"

namespace korv {
namespace {
TUnitInterfaceHooks default_interface;
// The order executor and the weapon engagement stand in for the stages
// until a caller installs its own.
TAnimalStages default_stages;
TUnitAiHooks default_ai;
TUnitInterfaceHooks* interface_hooks = &default_interface;
TUnitAiHooks* ai_hooks = &default_ai;
} // namespace

// Visible outside this file because the inline accessor in the header reads it directly.
TUnitStageHooks* unit_hooks_detail::stage_hooks = &default_stages;

void TUnitInterfaceHooks::PlayExclamation(const tjednotka* o, int32_t exclamation, int32_t event, bool say,
                                          char letter) {
    // The sound hook takes the same values in another order: exclamation before object, letter
    // before the say flag.
    ObjectSoundHooks().PlayExclamation(exclamation, o, event, letter, say);
}
void TUnitInterfaceHooks::PlayDetectionSound() { ObjectSoundHooks().PlayDetectionSound(); }
// A consumed occupant yells.
void TUnitInterfaceHooks::PlayNatureSound(const tjednotka* o) { ObjectSoundHooks().PlayNatureSound(o, 1); }

TUnitInterfaceHooks& UnitInterfaceHooks() { return *interface_hooks; }
void SetUnitInterfaceHooks(TUnitInterfaceHooks* hooks) { interface_hooks = hooks != nullptr ? hooks : &default_interface; }
void SetUnitStageHooks(TUnitStageHooks* hooks) {
    unit_hooks_detail::stage_hooks = hooks != nullptr ? hooks : &default_stages;
}
TUnitAiHooks& UnitAiHooks() { return *ai_hooks; }
void SetUnitAiHooks(TUnitAiHooks* hooks) { ai_hooks = hooks != nullptr ? hooks : &default_ai; }

} // namespace korv

#include "behaviour/voice.h"

#include "behaviour/command_hooks.h"
#include "core/random.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

// Whether a human speaks: always with force, else by one roll whose
// threshold depends on the active unit of this machine.
bool Speaks(const tjednotka* unit, bool force) {
    if (force) return true;
    const int32_t roll = StreamRandom6(100);
    if (ActiveObject == nullptr) return roll < 40;
    return roll < (ActiveObject == unit ? 80 : 10);
}

} // namespace

bool PlayCommandVoice(const tjednotka* unit, const torder* order, bool force) {
    if (AsHuman(unit) == nullptr || !Speaks(unit, force)) return false;
    if (order != nullptr) CommandHooks().PlayExclamation(unit, 1, order->code);
    return true;
}

bool PlayMoveVoice(const tjednotka* unit, bool force) {
    if (AsHuman(unit) == nullptr || !Speaks(unit, force)) return false;
    CommandHooks().PlayExclamation(unit, 3, 'M');
    return true;
}

} // namespace korv

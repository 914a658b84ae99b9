#pragma once
// The removal of the dead at the end of each tick's unit work: dead humans
// leave their bodies, wrecks explode and burn out, destroyed buildings blow
// up and leave crates of what they held or, when dismantled, of what they
// cost. Every removal is recorded in the side history and told to the
// scripts before the object goes.
#include <cstdint>

namespace korv {
struct tjednotka;
}

namespace korv::session {

// Ticks a dead building or burning wreck stays before it goes.
constexpr int32_t kWreckTicks = 20;
// Ticks a dead object of the list outside the table stays.
constexpr int32_t kLooseDeadTicks = 15;

// The interface's side history; nothing is recorded until it installs one.
class TDyingUnitHooks {
public:
    virtual ~TDyingUnitHooks() = default;
    // The object, and the side it records as its destroyer (-1 when none).
    virtual void RecordUnitEvent(const tjednotka* /*o*/, int32_t /*killer_side*/) {}
};
void SetDyingUnitHooks(TDyingUnitHooks* hooks);

void ProcessDyingUnits();

} // namespace korv::session

#pragma once
// The humans on the container list (container_slot.h), visited where they
// stand: what puts the in-building marks right.
#include <cstddef>
#include <vector>

#include "world/objects/objects.h"

namespace korv {

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
// The list names a human by the `inside` field of its record.
inline tclovek* HumanOfContainerSlot(TContainerSlot* slot) {
    return reinterpret_cast<tclovek*>(reinterpret_cast<char*>(slot) - offsetof(tclovek, inside));
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Calls `settle(h)` for every listed human, in no set order, and drops the
// entry when that returns true (the last entry takes its place). `settle`
// must change no container and free no record.
template <typename F> void SettleContainedHumans(F&& settle) {
    std::vector<TContainerSlot*>& list = ContainedHumanSlots();
    for (size_t i = 0; i < list.size();) {
        if (settle(HumanOfContainerSlot(list[i]))) {
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace korv

#pragma once
// A human's container (the building or vehicle it is in) and the humans
// whose in-building mark may need putting right. The mark follows the class
// of the container, so only a human that is in something, or still carries
// a mark from being in something, can have a mark other than 0: every such
// human is on the list below, and putting the marks right visits the list
// instead of the whole object table.
#include <cstdint>

#include "world/objects/object_refs.h"

namespace korv {

// Reads like the pointer it holds and keeps the reference record as every
// slot does. A record that comes to be in something, and every copied
// record, enters the list; a destroyed one leaves it. Only the `inside` field
// of a human record is of this type: the list names records by it.
class TContainerSlot {
public:
    TContainerSlot() = default;
    TContainerSlot(const TContainerSlot& other);
    ~TContainerSlot();
    TContainerSlot& operator=(const TContainerSlot& other) { return *this = other.get(); }
    TContainerSlot& operator=(tjednotka* p);
    operator tjednotka*() const { return slot_; }
    tjednotka* operator->() const { return slot_; }
    tjednotka* get() const { return slot_; }
    template <typename U> explicit operator U*() const { return static_cast<U*>(slot_.get()); }

private:
    TRefSlot<tjednotka> slot_;
};

// How many entries the list holds (a human may stand on it twice).
int32_t ContainedHumanCount();
// Calls `settle(h)` for every listed human, in no set order, and drops the
// entry when that returns true. `settle` must change no container.
template <typename F> void SettleContainedHumans(F&& settle);

namespace container_list {
tclovek* At(int32_t i);
void DropAt(int32_t i); // the last entry takes its place
} // namespace container_list

template <typename F> void SettleContainedHumans(F&& settle) {
    for (int32_t i = 0; i < ContainedHumanCount();) {
        if (settle(container_list::At(i))) container_list::DropAt(i);
        else ++i;
    }
}

} // namespace korv

#pragma once
// A human's container (the building or vehicle it is in) and the humans
// whose in-building mark may need putting right. The mark follows the class
// of the container, so only a human that is in something, or still carries
// a mark from being in something, can have a mark other than 0: every such
// human is on the list below, and putting the marks right visits the list
// instead of the whole object table.
#include <cstdint>
#include <vector>

#include "world/objects/object_refs.h"

namespace korv {

// Reads like the pointer it holds and keeps the reference record as every
// slot does. A record that comes to be in something, and every record copied
// or copied over, enters the list; a destroyed one leaves it. Only the `inside` field
// of a human record is of this type: the list names records by it.
class TContainerSlot {
public:
    TContainerSlot() = default;
    TContainerSlot(const TContainerSlot& other);
    ~TContainerSlot();
    TContainerSlot& operator=(const TContainerSlot& other);
    TContainerSlot& operator=(tjednotka* p);
    operator tjednotka*() const { return slot_; }
    tjednotka* operator->() const { return slot_; }
    tjednotka* get() const { return slot_; }
    template <typename U> explicit operator U*() const { return static_cast<U*>(slot_.get()); }

private:
    TRefSlot<tjednotka> slot_;
};

// The slots of the listed humans, each once, in no set order.
// contained_humans.h visits them.
std::vector<TContainerSlot*>& ContainedHumanSlots();

} // namespace korv

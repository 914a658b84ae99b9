#include "world/objects/container_slot.h"

#include <algorithm>
#include <vector>

namespace korv {
namespace {

// The slots of the listed humans. Never destroyed: records freed while the
// program ends still find it.
std::vector<TContainerSlot*>& List() {
    static auto* list = new std::vector<TContainerSlot*>;
    return *list;
}

// Each slot once: a record outside the table (the interface's preview
// records) may go in and out of containers again and again without ever
// being settled.
void Enlist(TContainerSlot* slot) {
    std::vector<TContainerSlot*>& list = List();
    if (std::find(list.begin(), list.end(), slot) == list.end()) list.push_back(slot);
}

} // namespace

// A copied record carries its source's mark: it is listed whatever it is in.
TContainerSlot::TContainerSlot(const TContainerSlot& other) {
    slot_ = other.slot_.get();
    Enlist(this);
}

TContainerSlot& TContainerSlot::operator=(const TContainerSlot& other) {
    slot_ = other.slot_.get();
    Enlist(this);
    return *this;
}

TContainerSlot::~TContainerSlot() {
    std::vector<TContainerSlot*>& list = List();
    if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

TContainerSlot& TContainerSlot::operator=(tjednotka* p) {
    // A human that was in something, or still carries its mark, is listed
    // already.
    if (slot_ == nullptr && p != nullptr) Enlist(this);
    slot_ = p;
    return *this;
}

std::vector<TContainerSlot*>& ContainedHumanSlots() { return List(); }

} // namespace korv

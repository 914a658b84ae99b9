#include "world/objects/container_slot.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "world/objects/objects.h"

namespace korv {
namespace {

// The slots of the listed humans. Never destroyed: records freed while the
// program ends still find it.
std::vector<TContainerSlot*>& List() {
    static auto* list = new std::vector<TContainerSlot*>;
    return *list;
}

void Enlist(TContainerSlot* slot) { List().push_back(slot); }

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
constexpr size_t kInsideOffset = offsetof(tclovek, inside);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

} // namespace

// A copied record carries its source's mark: it is listed whatever it is in.
TContainerSlot::TContainerSlot(const TContainerSlot& other) {
    slot_ = other.slot_.get();
    Enlist(this);
}

TContainerSlot::~TContainerSlot() {
    std::vector<TContainerSlot*>& list = List();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

TContainerSlot& TContainerSlot::operator=(tjednotka* p) {
    // A human that was in something is listed already.
    if (slot_ == nullptr && p != nullptr) Enlist(this);
    slot_ = p;
    return *this;
}

int32_t ContainedHumanCount() { return static_cast<int32_t>(List().size()); }

namespace container_list {
tclovek* At(int32_t i) {
    return reinterpret_cast<tclovek*>(reinterpret_cast<char*>(List()[static_cast<size_t>(i)]) - kInsideOffset);
}
void DropAt(int32_t i) {
    std::vector<TContainerSlot*>& list = List();
    list[static_cast<size_t>(i)] = list.back();
    list.pop_back();
}
} // namespace container_list

} // namespace korv

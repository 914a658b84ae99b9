#include "world/objects/object_refs.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>

#include "world/objects/objects.h"

namespace korv {
namespace {

// A slot's address with its field in the low bits (slots are pointers,
// aligned to 8).
constexpr uintptr_t kFieldMask = 7;
static_assert(static_cast<uintptr_t>(TRefField::kOther) <= kFieldMask);
static_assert(alignof(TObjSlot) >= 8);

// The slots that hold each pointer value. Looked up by value only, never
// walked: what it gives is sorted by the caller where order matters.
struct TRefIndex {
    std::unordered_map<uintptr_t, std::vector<uintptr_t>> holders;
    // Order list target numbers in -kMaxObjects..kMaxObjects, and the rest.
    std::vector<int32_t> order_targets = std::vector<int32_t>(2 * kMaxObjects + 1, 0);
    int32_t far_order_targets = 0;
    int32_t followers = 0;
    std::vector<TBuildingMark*> buildings;
};

// Never destroyed: records freed while the program ends still find it.
TRefIndex& Index() {
    static TRefIndex* index = new TRefIndex;
    return *index;
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
// Where each head field lies in its record (the kinds' records start with
// the common head).
constexpr size_t kFieldOffset[] = {
    offsetof(tjednotka, attack_target), offsetof(tjednotka, action_target), offsetof(tjednotka, transport),
    offsetof(tjednotka, healer),        offsetof(tclovek, tamer),
};
constexpr size_t kMarkOffset = offsetof(tbuilding, mark);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
static_assert(std::size(kFieldOffset) == static_cast<size_t>(TRefField::kOther));

} // namespace

void MoveReference(const void* slot, TRefField field, const void* was, const void* now) {
    TRefIndex& index = Index();
    const uintptr_t entry = reinterpret_cast<uintptr_t>(slot) | static_cast<uintptr_t>(field);
    if (was != nullptr) {
        std::vector<uintptr_t>& list = index.holders[reinterpret_cast<uintptr_t>(was)];
        auto it = std::find(list.begin(), list.end(), entry);
        *it = list.back();
        list.pop_back();
    }
    if (now != nullptr) index.holders[reinterpret_cast<uintptr_t>(now)].push_back(entry);
}

void CountOrderTarget(int32_t was, int32_t now) {
    TRefIndex& index = Index();
    const auto slot = [&index](int32_t v) -> int32_t& {
        return v >= -kMaxObjects && v <= kMaxObjects ? index.order_targets[static_cast<size_t>(v + kMaxObjects)]
                                                     : index.far_order_targets;
    };
    if (was != 0) --slot(was);
    if (now != 0) ++slot(now);
}

void CountGoalColumn(int32_t was, int32_t now) {
    TRefIndex& index = Index();
    if (was == -1) --index.followers;
    if (now == -1) ++index.followers;
}

int32_t ReferenceCount(const void* target) {
    const TRefIndex& index = Index();
    auto it = index.holders.find(reinterpret_cast<uintptr_t>(target));
    return it == index.holders.end() ? 0 : static_cast<int32_t>(it->second.size());
}

void HeadReferrers(const tjednotka* target, std::vector<tjednotka*>& out) {
    out.clear();
    const TRefIndex& index = Index();
    auto it = index.holders.find(reinterpret_cast<uintptr_t>(target));
    if (it == index.holders.end()) return;
    for (const uintptr_t entry : it->second) {
        const auto field = static_cast<size_t>(entry & kFieldMask);
        if (field >= static_cast<size_t>(TRefField::kOther)) continue;
        out.push_back(reinterpret_cast<tjednotka*>((entry & ~kFieldMask) - kFieldOffset[field]));
    }
    // Sorted only to drop a record named twice; the callers order them.
    std::sort(out.begin(), out.end(), std::less<>());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

int32_t OrderTargetCount(int32_t number) {
    const TRefIndex& index = Index();
    if (number < -kMaxObjects || number > kMaxObjects) return index.far_order_targets + 1;
    return index.order_targets[static_cast<size_t>(number + kMaxObjects)];
}

int32_t FollowerCount() { return Index().followers; }

TBuildingMark::TBuildingMark() { Index().buildings.push_back(this); }
TBuildingMark::TBuildingMark(const TBuildingMark&) : TBuildingMark() {}
TBuildingMark::~TBuildingMark() {
    std::vector<TBuildingMark*>& list = Index().buildings;
    auto it = std::find(list.begin(), list.end(), this);
    *it = list.back();
    list.pop_back();
}

const std::vector<TBuildingMark*>& BuildingMarks() { return Index().buildings; }

tbuilding* BuildingOfMark(TBuildingMark* mark) {
    return reinterpret_cast<tbuilding*>(reinterpret_cast<char*>(mark) - kMarkOffset);
}

} // namespace korv

#pragma once
// The two status icons of a face box, and a building's production and
// research lists as the info panel shows them.
#include <array>
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tstatusicons {
    int32_t first = -1, second = -1; // icon numbers, -1 for none
    bool operator==(const tstatusicons&) const = default;
};
// A single icon always takes the second place.
tstatusicons GetStatusIcons(const tjednotka* o);

constexpr int32_t kInfoListMax = 10;
struct tproductionlist {
    int32_t count = 0;
    std::array<std::array<int32_t, 4>, kInfoListMax> parts{}; // chassis, engine, control, weapon
};
struct tresearchlist {
    int32_t count = 0;
    std::array<int32_t, kInfoListMax> techs{};
};
// The vehicle being made and the queued 'j' orders, at most 10.
tproductionlist GetProductionParts(const tbuilding* b);
// The technology being researched and the queued 'i' orders, at most 10.
tresearchlist GetResearchList(const tbuilding* b);

} // namespace korv

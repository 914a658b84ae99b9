#pragma once
// The work rates of healing, repairing, building, researching and
// producing: a base rate scaled by the 1.08 curve of the worker's skill
// (the class's main skill counts double) and rounded to the nearest, ties
// to even. A human's `work_rate` holds the rate of its class type.
#include <cstdint>

#include "world/objects/objects.h"
#include "world/economy/params.h"

namespace korv {

int32_t GetHealRate(const tclovek* h);
int32_t GetRepairRate(const tclovek* h);
int32_t GetBuildRate(const tclovek* h);
int32_t GetMechanicBuildRate(const tclovek* h);
int32_t GetVehicleBuildRate(const tvehicle* v);
int32_t GetResearchRate(const tclovek* h);
int32_t GetProductionRate(const tclovek* h);

// The rate of class type 2 (building), 3 (vehicle repair) or 4 (healing);
// 1 for any other type.
class TWorkRates : public TWorkRateHook {
public:
    int32_t WorkRate(const tclovek* h, int32_t class_type) override;
};

} // namespace korv

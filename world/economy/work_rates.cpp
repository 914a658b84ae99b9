/*
 * Works out each work rate by passing a fixed base and the F8 factor of one skill through
 * RoundProduct; TWorkRates picks among three of them by class type for the hook declared in
 * params.h.
 */
#include "world/economy/work_rates.h"

#include "world/rules/params_math.h"

namespace korv {
namespace {

int32_t Rate(int32_t base, int32_t skill) { return RoundProduct(base, static_cast<long double>(F8(skill))); }

} // namespace

int32_t GetHealRate(const tclovek* h) { return Rate(12, GetSkillValue(h, 4)); }
int32_t GetRepairRate(const tclovek* h) { return Rate(245, GetSkillValue(h, 3)); }
int32_t GetBuildRate(const tclovek* h) { return Rate(10, GetSkillValue(h, 2)); }
// Shares the base of 10 with GetBuildRate but reads skill 3 instead of skill 2.
int32_t GetMechanicBuildRate(const tclovek* h) { return Rate(10, GetSkillValue(h, 3)); }
int32_t GetVehicleBuildRate(const tvehicle* v) { return Rate(30, GetVehicleControlSkill(v)); }
int32_t GetResearchRate(const tclovek* h) { return Rate(5, GetSkillValue(h, 4)); }
int32_t GetProductionRate(const tclovek* h) { return Rate(5, GetSkillValue(h, 3)); }

int32_t TWorkRates::WorkRate(const tclovek* h, int32_t class_type) {
    switch (class_type) {
    case 2: return GetBuildRate(h);
    case 3: return GetRepairRate(h);
    case 4: return GetHealRate(h);
    default: return 1;
    }
}

} // namespace korv

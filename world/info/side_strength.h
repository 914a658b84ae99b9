#pragma once
// The three strength figures of a side (humans, vehicles, buildings) that
// the side history records: the worth of every living unit of the side on
// the map weighted by its defence and its remaining life, with the nation's
// thresholds and the side's researched technologies. An integer function of
// the records; it changes nothing.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The worth and cost figures the strength counts with: the world model's
// own (the combat values, the definitions, the tamer, the base's store)
// unless a test sets others; the defaults here count nothing.
class TStrengthFigures {
public:
    virtual ~TStrengthFigures() = default;
    // GetClassWorth of the human's class (or the class given) at its level.
    virtual int32_t ClassWorth(const tclovek* /*h*/, int32_t /*human_class*/) { return 0; }
    virtual int32_t VehicleWeaponCost(const tvehicle* /*v*/) { return 0; }
    virtual int32_t BuildingWeaponCost(const tbuilding* /*b*/) { return 0; }
    // DEFEND of a chassis and TIME of a building kind.
    virtual int32_t ChassisDefend(int32_t /*chassis*/) { return 0; }
    virtual int32_t BuildingKindTime(int32_t /*kind*/) { return 0; }
    // The side of a tamed creature's master, -1 without one.
    virtual int32_t MasterSide(const tclovek* /*h*/) { return -1; }
    virtual int32_t BuildingClass(const tbuilding* /*b*/) { return 0; }
    // The supply percentage of the store of the building's base, -1 outside a base.
    virtual int32_t BaseSupplyPercent(const tbuilding* /*b*/) { return -1; }
};
// nullptr puts the world model's figures back.
void SetStrengthFigures(TStrengthFigures* figures);
TStrengthFigures& StrengthFigures();

struct tsidestrength {
    int16_t humans = 0, vehicles = 0, buildings = 0;
    bool operator==(const tsidestrength&) const = default;
};

// A figure of 65536 or more is kept as 0xFFFF; smaller ones keep their 16 bits.
int16_t StrengthWord(int64_t figure);

tsidestrength ComputeSideStrength(int32_t side);

} // namespace korv

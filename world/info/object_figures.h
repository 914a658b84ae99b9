#pragma once
// The combat figures of an object as the computer commander and the scripts
// read them (speed, defence, sight, range and three attack values), and the
// same figures previewed for a vehicle or building with a given human
// inside, worked out on scratch records that never enter the object table.
#include <cstdint>
#include <functional>

#include "world/objects/objects.h"

namespace korv {

struct tobjectfigures {
    int32_t speed = 0, defence = 0, sight = 0, range = 0;
    int32_t attack[3] = {};
    bool operator==(const tobjectfigures&) const = default;
};

// The three attack values of each kind of object (n = 1..3). The default
// answers are the values the info texts show: a human's attack value, a
// vehicle's weapon value with its modifiers and control skill, a turret's
// weapon value with its control skill.
class TAttackValueHook {
public:
    virtual ~TAttackValueHook() = default;
    virtual int32_t HumanAttackValue(const tclovek* h, int32_t n);
    virtual int32_t VehicleWeaponPercent(const tvehicle* v, int32_t n);
    virtual int32_t BuildingWeaponValue(const tbuilding* b, int32_t n);
};
// The damage triple kept on the object, for worlds that set every unit's
// figures directly (the commander's tests and scenario).
class TStoredAttackValues : public TAttackValueHook {
public:
    int32_t HumanAttackValue(const tclovek* h, int32_t n) override { return h->damage[n - 1]; }
    int32_t VehicleWeaponPercent(const tvehicle* v, int32_t n) override { return v->damage[n - 1]; }
    int32_t BuildingWeaponValue(const tbuilding* b, int32_t n) override { return b->damage[n - 1]; }
};
void SetAttackValueHook(TAttackValueHook* hook);
TAttackValueHook& AttackValueHook();

tobjectfigures GetObjectParameters(const tjednotka* o);
// target: a vehicle, a building or nil; human: nil or the human put inside
// (or, without a target, previewed alone); class_override 0 keeps its class.
tobjectfigures PreviewObjectParameters(const tjednotka* target, const tclovek* human, int32_t class_override);
// The same preview handed to `look` while it stands: the previewed object
// and, when the human was put into a target, the human in it (nil
// otherwise). For questions the figures do not answer, such as whether the
// human at its post would reach a hex; nothing stays linked afterwards.
void LookAtPreview(const tjednotka* target, const tclovek* human, int32_t class_override,
                   const std::function<void(const tjednotka* previewed, const tclovek* inside)>& look);

} // namespace korv

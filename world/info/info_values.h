#pragma once
// The figures the info texts and hints show: the attack values of humans,
// the display values and modifiers of vehicle and turret weapons, and the
// combat values that the object hints compare. Nothing here changes the
// world.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tdefclass;
struct tdefattack;
struct tdefweapon;

const tdefclass* InfoClassOf(const tclovek* h);
const tdefweapon* InfoWeaponOf(int32_t weapon);
// The human's active attack block, nil without one.
const tdefattack* InfoActiveAttack(const tclovek* h);

int32_t GetHumanBaseSpeed(const tclovek* h);
// The stored first attribute with the nation's defence upgrade.
int32_t GetHumanBaseDefence(const tclovek* h);
// The base defence times the skill-sum factor, without the class bonus.
int32_t GetHumanSkilledDefence(const tclovek* h);
// EFF n (1..3) of the active attack; 0 without one.
int32_t GetClassAttackEff(const tclovek* h, int32_t n);
int32_t GetHumanAttackValue(const tclovek* h, int32_t n);

// The skill a turret fires with: class 32 its first occupant's skill 1,
// class 33 the side's upgrade 27; 0 otherwise.
int32_t GetTurretControlSkill(const tbuilding* b);

int32_t GetVehicleWeaponParam(const tvehicle* v, int32_t n);
int32_t GetBuildingWeaponParam(const tbuilding* b, int32_t n);
// The weapon modifier of the vehicle grid, in percent points.
int32_t GetVehicleWeaponModifier(const tvehicle* v);
int32_t GetVehicleWeaponValue(const tvehicle* v, int32_t n);
int32_t GetBuildingWeaponValue(const tbuilding* b, int32_t n);

int32_t GetClassCombatValue(int32_t human_class, int32_t level);
int32_t GetVehicleCombatValue(const tvehicle* v);
int32_t GetBuildingCombatValue(const tbuilding* b);

} // namespace korv

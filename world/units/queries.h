#pragma once
// Questions about objects: readiness, friend and enemy, cargo, classes,
// buildings, upgrades and side limits, and whether object A can carry out
// command kind K on object B or on a hex (CanDoCommand) and which command
// a right click means (GetDefaultCommand). Every machine of a multiplayer
// game must answer alike: the command interpreter re-checks commands with
// CanDoCommand. Nothing here changes state except HasActiveHealer and
// SumVehicleCargo. Nil objects give the "none" answer (false, 0, nil).
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

namespace queries_detail {
bool IsReadyAnyKind(const tjednotka* o);
bool HasUsableWeaponAnyKind(const tjednotka* o);
bool IsReadyOrInsideAnyKind(const tjednotka* o);
} // namespace queries_detail

// Readiness.
bool IgnoresWounds(const tjednotka* o);
// Every unit's tick asks the readiness and the weapon questions, most often
// of a human above a quarter of its life (whom wounds do not hold back):
// that answer is inline, the others are out of line.
inline bool IsReady(const tjednotka* o) {
    if (o != nullptr && o->kind == kKindHuman && o->life > 250) {
        const tclovek* h = static_cast<const tclovek*>(o);
        return h->inside == nullptr && h->stun_time <= 0;
    }
    return queries_detail::IsReadyAnyKind(o);
}
bool IsReadyAndManned(const tjednotka* o);
bool IsReadyForOrders(const tjednotka* o);
inline bool IsReadyOrInside(const tjednotka* o) {
    // As IsReady for a human outside everything.
    if (o != nullptr && o->kind == kKindHuman && o->life > 250 && static_cast<const tclovek*>(o)->inside == nullptr)
        return static_cast<const tclovek*>(o)->stun_time <= 0;
    return queries_detail::IsReadyOrInsideAnyKind(o);
}
int32_t GetIdleMark(const tjednotka* o);
bool IsCommandable(const tjednotka* o);
bool IsLocalSideObject(const tjednotka* o);
bool HasRemoteLink(const tjednotka* v);
pjednotka FindVehicleHandler(const tjednotka* v);

// Relations.
bool IsEnemyOf(const tjednotka* a, const tjednotka* b);
bool IsEnemyOfSide(int32_t side, const tjednotka* b);
bool IsFriendOf(const tjednotka* a, const tjednotka* b);
bool IsAbleFriendOf(const tjednotka* a, const tjednotka* b);
bool IsNeutralTo(const tjednotka* a, const tjednotka* b);
bool IsFriendOfLocalSide(const tjednotka* o);

// Visibility and weapons.
bool CanBeInvisible(const tjednotka* o);
// The activity first: it is the cheap half and rarely 43.
inline bool IsInvisible(const tjednotka* o) { return o != nullptr && o->activity == 43 && CanBeInvisible(o); }
bool IsShownToLocalSide(const tjednotka* o);
inline bool HasUsableWeapon(const tjednotka* o) {
    // A visible human above a quarter of its life outside everything has one.
    if (o != nullptr && o->kind == kKindHuman && o->life > 250 && o->activity != 43 &&
        static_cast<const tclovek*>(o)->inside == nullptr)
        return true;
    return queries_detail::HasUsableWeaponAnyKind(o);
}
// A vehicle's weapon or a building's turret weapon.
inline bool HasWeapon10(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon == 10;
    const tbuilding* b = AsBuilding(o);
    return b != nullptr && b->turret_weapon == 10;
}
inline bool HasWeapon49(const tjednotka* o) {
    if (const tvehicle* v = AsVehicle(o)) return v->weapon == 49;
    const tbuilding* b = AsBuilding(o);
    return b != nullptr && b->turret_weapon == 49;
}
bool IsVehicleAttack12(const tjednotka* o);

// Vehicles.
bool NeedsDriver(const tjednotka* v);
bool CanTakeDriverNow(const tjednotka* v);
bool CanBeDriverOf(const tjednotka* v, const tjednotka* h);
bool CanEnterVehicle(const tjednotka* v, const tjednotka* h);
bool NeedsPush(const tjednotka* v);
bool NeedsFuel(const tjednotka* v);
bool HasDriver(const tjednotka* v);
bool VehicleHasDriver(const tjednotka* o);
bool IsMachine(const tjednotka* o);
bool IsDamagedMachine(const tjednotka* o);
bool IsBadlyDamagedMachine(const tjednotka* o);
bool IsComputerControlled(const tjednotka* o);
inline bool IsVehicleType2(const tjednotka* o) {
    const tvehicle* v = AsVehicle(o);
    return v != nullptr && v->vtype == 2;
}
bool IsMountChassis(const tjednotka* o);
bool CanBoardNearVehicle(const tjednotka* h);

// Remote control.
bool IsRemoteOperator(const tjednotka* h);
bool CanControlMore(const tjednotka* h);
pjednotka FindFreeController(const tjednotka* o);

// Living objects and classes.
bool IsLiving(const tjednotka* o);
bool IsWoundedLiving(const tjednotka* o);
bool IsBadlyWoundedLiving(const tjednotka* o);
bool IsAnimal(const tjednotka* o);
int32_t GetObjectCategory(const tjednotka* o);
int32_t GetHumanClass(const tjednotka* o);
int32_t GetHumanClassType(const tjednotka* o);
bool IsReadyClassType3(const tjednotka* o);
bool IsReadyClassType4(const tjednotka* o);
bool IsReadySoldierClass(const tjednotka* o);
bool IsClass13(const tjednotka* o);
bool IsClass14(const tjednotka* o);
bool IsClass18(const tjednotka* o);
bool IsClass21(const tjednotka* o);
bool IsClass4Nation2(const tjednotka* o);
bool IsClass4Nation3(const tjednotka* o);
bool IsClass2Nation2WithTech17(const tjednotka* o);
bool IsClass4WithTech33(const tjednotka* o);
bool IsClass2OrToolVehicle(const tjednotka* o);
bool IsImportant(const tjednotka* o);
bool AcceptAnyObject(const tjednotka* o);
bool AcceptAnyObject2(const tjednotka* o);

// Work.
bool CanHeal(const tjednotka* a, const tjednotka* b);
bool CanRepair(const tjednotka* a, const tjednotka* b);
bool CanImproveBuilding(const tjednotka* b, const tjednotka* h);
bool IsUnderConstruction(const tjednotka* o);
bool CanTakeOver(const tjednotka* a, const tjednotka* b);
// Whether human h may change to the wanted class inside building b. An
// animal's wanted class 1 or 2 becomes its own kind of it (15, 16), given
// back in cls. Classes that depend on research (5, 8, 9 for nations 1, 2, 3;
// 12 and 15..17 for animals) need the side to have researched the
// technology of that place in the research state: technologies 1, 2, 3 for
// classes 5, 8, 9, the technology of the class's own number for animals.
bool CanRetrainIn(const tjednotka* h, const tjednotka* b, int32_t& cls);

// Cargo.
bool CanCarryCargo(const tjednotka* o);
bool CarriesCargoKind(const tjednotka* o, int32_t kind);
bool HasCargo(const tjednotka* o, bool count_kind4);
bool CanTakeCargo(const tjednotka* o, int32_t n);
bool CanUnloadCargo(const tjednotka* o);
void SumVehicleCargo(tjednotka* v);

// Buildings.
int32_t GetBuildingClass(int32_t kind);
int32_t FindBuildingKind(int32_t building_class, int32_t nation);
int32_t GetNationBuildingKind(int32_t building_class, int32_t nation);
int32_t BuildingClassOf(const tjednotka* o); // -1 for anything but a building
bool IsDepot(const tjednotka* o);
pjednotka FindNearestDepot(const tjednotka* o);
bool IsClass34Building(const tjednotka* o);
int32_t FindOnlyClass34Building(int32_t side);
int32_t FindOnlyClass4Nation3(int32_t side);
bool BaseHasFuelFor(const tjednotka* b);
pjednotka PickOccupantByClass(const tjednotka* b);
pjednotka FindActiveController(const tjednotka* o);
bool HasActiveHealer(tjednotka* o);

// Map and side look-ups.
int32_t GetHexOccupancy(int32_t x, int32_t y);
int32_t GetMapMarkKindAt(int32_t x, int32_t y, int32_t side);
bool HasMapMarkKind2At(int32_t x, int32_t y, int32_t side);
int32_t GetGroundWearSum(int32_t x, int32_t y);
bool IsBackHexFree(int32_t x, int32_t y, int32_t d);
bool SnapHexToEnemyArea(int32_t& x, int32_t& y, int32_t kind, int32_t side);
bool SnapHexToRememberedBuilding(int32_t& x, int32_t& y, int32_t side);
int32_t GetUpgradeValue(int32_t upgrade, int32_t side);
int32_t GetSideLimit(int32_t side, int32_t limit_kind);
bool IsUnderSideLimit(int32_t side, int32_t limit_kind);
int32_t GetSpecialClassLimit(int32_t side);
bool ShouldWarnAttack(const tjednotka* o);

// Command applicability.
bool CanDoCommand(const tjednotka* a, const tjednotka* b, int32_t x, int32_t y, int32_t kind, bool any_side,
                  bool flag);
bool CanDoCommandOn(const tjednotka* a, const tjednotka* b, int32_t kind, bool any_side, bool flag);
int32_t GetDefaultCommand(const tjednotka* a, const tjednotka* b, int32_t x, int32_t y, bool flag);
int32_t GetDefaultCommandOn(const tjednotka* a, const tjednotka* b, bool flag);
// The order code the command interpreter gives a default command on an object.
char DefaultCommandOrderCode(int32_t kind);

} // namespace korv

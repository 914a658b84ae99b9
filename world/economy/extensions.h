#pragma once
// Factory extensions and whether a building can do its job. A factory of
// class 3 has five attach points where extension buildings (classes 16..25)
// stand; the extensions decide which vehicle parts it can make. A building
// works only with a qualified worker inside, with the parts of its job
// available and, where it needs power, with power in its base.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// Moves (x, y) from a factory's anchor to attach point 1..5 and replaces the
// facing by the facing of the extension there; other points change nothing.
void GetAttachOffset(int32_t& x, int32_t& y, int32_t& facing, int32_t point);
// The attach point of the nearest class-3 factory of the nation (and side,
// unless 0) for an extension about to be placed at (x, y).
bool FindExtensionPlace(int32_t& x, int32_t& y, int32_t& facing, tbuilding*& factory, int32_t nation, int32_t side);
// Rebuilds the links of the side's buildings (every side for 0).
void RelinkExtensions(int32_t side);
bool FactoryHasExtensionClass(const tbuilding* b, int32_t building_class);
bool BaseHasFactoryFor(int32_t base, int32_t building_class, int32_t nation);
tbuilding* FindBaseFactory(const tbuilding* b, int32_t weapon);
bool CanStartProduction(const tbuilding* factory, int32_t chassis, int32_t engine, int32_t weapon, int32_t control);
int32_t HasQualifiedWorker(const tbuilding* b);
bool CanBuildingWork(const tbuilding* b);
bool CanBuildingWorkNow(tbuilding* b);

// The building class that produces a part (0 for none or a bad number).
int32_t ChassisProducedIn(int32_t chassis);
int32_t EngineProducedIn(int32_t engine);
int32_t ControlProducedIn(int32_t control);
int32_t WeaponProducedIn(int32_t weapon);
// Whether an occupant's human class has the class type.
bool HasOccupantOfClassType(const tbuilding* b, int32_t class_type);
// The first occupant suited to remote-steered production (classes 12, 16,
// 15, 17 in that order of preference), nil when none.
pjednotka FindControlSuitedOccupant(const tbuilding* b);

} // namespace korv

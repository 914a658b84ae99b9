#pragma once
// Changing what a building is: its upgrade to the next kind, a change to
// another kind, a new turret or vehicle weapon; and the records of the
// buildings a side remembers under the fog, which never enter the table.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

struct tbuildingcreate;

void UpgradeBuildingKind(tbuilding* b, int32_t addon_class);
void ChangeBuildingKind(tbuilding* b, int32_t kind);
void SetBuildingWeapon(tjednotka* o, int32_t weapon, bool keep_on_map);

// A zero-filled building record with number 0, its head filled as for a
// new object; entered nowhere.
tbuilding* NewBuildingRecord(const tbuildingcreate& p);
// Completes such a record from its kind (no lists of the map, no base, no
// placement). A wrong kind raises "Building definition error: druh=<kind>".
void NewBuildingFromDef(tbuilding* b, const tbuildingcreate& p);

} // namespace korv

#pragma once
// The info texts of a building: the turret's weapon cells and control
// factor cell, and the lines of its class, weapon and crew.
#include <cstdint>
#include <string>

#include "world/info/info_format.h"
#include "world/objects/objects.h"

namespace korv {

void GetBuildingWeaponInfoCell(const tbuilding* b, int32_t row, int32_t column, tinfocell& cell);
void GetTurretControlFactorCell(const tbuilding* b, int32_t curve, tinfocell& cell);

std::u16string GetBuildingWeaponStatText(const tbuilding* b, int32_t n);
std::u16string GetBuildingClassName(const tbuilding* b);
std::u16string GetBuildingWeaponName(const tbuilding* b);
std::u16string GetBuildingCrewText(const tbuilding* b);

} // namespace korv

#pragma once
// The info texts of a vehicle: the grid of speed, defence and weapon cells
// with the control factor cell, and the single lines of the info panel.
#include <cstdint>
#include <string>

#include "world/info/info_format.h"
#include "world/objects/objects.h"

namespace korv {

// The engine modifier: upgrade 5, 4 or 21 for engines 1, 2, 3; 100 for
// any other engine.
int32_t GetEngineModifier(const tvehicle* v);

void GetVehicleInfoCell(const tvehicle* v, int32_t row, int32_t column, tinfocell& cell);
void GetVehicleControlFactorCell(const tvehicle* v, int32_t curve, tinfocell& cell);

// Lines that leave `text` as passed in the cases where nothing is written.
void GetVehicleControlText(const tvehicle* v, std::u16string& text);
void GetVehicleControlStateText(const tvehicle* v, std::u16string& text);
void GetVehicleStatusText(const tvehicle* v, std::u16string& text);

std::u16string GetVehicleSpeedText(const tvehicle* v);
std::u16string GetVehicleDefenceText(const tvehicle* v);
std::u16string GetVehicleWeaponStatText(const tvehicle* v, int32_t n);
std::u16string GetChassisName(const tvehicle* v);
std::u16string GetEngineName(const tvehicle* v);
std::u16string GetWeaponName(const tvehicle* v);

// The language text naming attack value n (1..3), and the "name: param
// + difference" line of a weapon value.
int32_t AttackValueText(int32_t n);
std::u16string WeaponStatLine(int32_t n, int32_t param, int32_t value);

} // namespace korv

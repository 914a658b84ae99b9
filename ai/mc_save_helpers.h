#pragma once
// The commander's pieces in the save stream: integer lists and sets, an
// optional number, area specifications and the strength record. Every
// reader refuses what its field cannot hold with the save stream's error.
#include <cstdint>

#include "ai/mc_helpers.h"

namespace korv {

// Save keywords the commander uses, by their number in the keyword table.
namespace mckw {
constexpr uint8_t UNITS = 15, SIDE = 19, ATTACK = 25, END_OF_DEFINITION = 57, BUILDING = 60, NEW_UNITS = 81,
                  PARAMS = 110, AREAS = 113, END_OF_AREAS = 114, ACTIVE = 119, SPECS = 123, END_OF_SPECS = 124,
                  IDENT = 126, LAST = 127, AGGRESSIVITY = 137, IMPORTANCE = 157, PATROL = 163, REMEMBER = 164,
                  MC_COMMANDS = 200, END_OF_MC_COMMANDS = 201, REGID = 204, AREA_DONT_LEAVE = 205,
                  AREA_TO_GUARD = 206, AREA_TO_PROTECT = 207, AREA_RETREAT_PEOPLE = 208,
                  AREA_RETREAT_VEHICLES = 209, REFRESH_TIME = 210, UNITS_TO_PROTECT = 211,
                  EXPIRE_STOPS_TO_ATTACK = 212, EXPIRE_LEAVES_AREA = 213, IGNORE_FOG = 214, ONLY_IMPORTANT = 215,
                  ADVANTAGE = 216, CHANGE_TO_SOLDIERS = 217, CHANGE_TO_MECHANICS = 218,
                  RETREAT_LIVES_PEOPLE = 219, RETREAT_LIVES_VEHICLES = 220, OUT_OF_FUEL = 221, CEFF = 224,
                  REFF = 225, SUM = 226, STRENGTH = 227, ENOUGH = 228, DEFEND = 229, NOSTOP = 235, DEADUNIT = 238;
} // namespace mckw

// A count read from a save: 0..200, else a load error.
int32_t LoadCount();
// A number read from a save that must lie in lo..hi, else a load error.
int32_t LoadIntIn(int32_t lo, int32_t hi);
// A flag byte: 0 or 1.
uint8_t LoadFlag();

void SaveIntList(const tintlist& list);
void LoadIntList(tintlist& list);
void SaveIntSet(const tintset& set);
void LoadIntSet(tintset& set);
// Numbers after a count, laid out as SaveIntList lays them out.
void SaveIntValues(const int32_t* values, int32_t count);

void SaveOptionalInt(int32_t value);
void LoadOptionalInt(int32_t& value);

void WriteAreaSpec(const tareaspec& spec);
void SaveAreaSpec(uint8_t keyword, const tareaspec& spec);
void LoadAreaSpec(tareaspec& spec);

void SaveStrength(const tstrength& s);
void LoadStrength(tstrength& s);

} // namespace korv

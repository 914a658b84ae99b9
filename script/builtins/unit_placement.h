#pragma once
// Putting a unit on the map and taking it off again, the way the mission
// built-ins do it: with the arrival effects, the ground marks and the bases
// of buildings, and the crew and occupants that come and go with their
// vehicle or building.
#include <cstdint>

namespace korv {

struct tjednotka;

// Ticks between an announced arrival and the unit's landing.
constexpr int32_t kAnnouncedArrivalTicks = 525;

// The derived hexes of a building at (x, y) facing d: what placement tests
// read before the building stands anywhere.
void SetBuildingPositionFields(tjednotka* o, int32_t x, int32_t y, int32_t d);

// Puts object n on its hex. Nothing for a missing or placed object or a
// human inside a vehicle or building. With `arrival` a human is announced
// instead while enable_human_prediction is on; any unit lands with the
// arrival effect.
void PutUnitOnMap(int32_t n, bool arrival);
// Takes a placed object off the map with its crew or occupants.
void TakeUnitOffMap(int32_t n);

} // namespace korv

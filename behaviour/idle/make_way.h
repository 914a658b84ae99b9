#pragma once
// Making way: a unit that needs hexes cleared (its planned path, a
// building's entrances, a factory's exit lanes, a build site) hands the
// willing units standing there one shared link record holding the hexes to
// avoid. A list holds the start hex and at most 30 more (the link's room).
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// One hex list of a make-way request: count pairs, the start hex first.
struct TMakeWayList {
    int32_t count = 0;
    int32_t room = kUnitLinkPath; // the most hexes this list takes
    int32_t hexes[kUnitLinkPath][2] = {};
    // Adds a hex; false when the list is full.
    bool Add(int32_t x, int32_t y);
};

// Asks the units on and beside one hex to make way for the requester; the
// link is shared by every hex of one list (nil until the first unit joins).
void ClearHexesOfUnits(tjednotka* requester, int32_t x, int32_t y, bool ask_neutral, const TMakeWayList& list,
                       tunitlink*& link);
// Runs ClearHexesOfUnits over every hex of the list with one fresh link.
void ClearHexList(tjednotka* requester, bool ask_neutral, const TMakeWayList& list);

// The hexes the unit will pass on its planned path (empty for other shapes
// or no plan); the running direction reverses after the codes 4, 5 and 6.
TMakeWayList PlannedPathHexes(const tjednotka* o);
void ClearPlannedPath(tjednotka* o);
// The building's entrances (a human: those of the building it is in); a
// vehicle raises korv::Error. More than 30 entrances: the first 30 are
// asked and the rest logged.
void vyklidit_vstupy(tjednotka* o);
// Three lanes of n hexes in front of a building's facing; anything but a
// building raises korv::Error.
TMakeWayList BuildingExitHexes(const tjednotka* b, int32_t n);
void ClearBuildingExit(tjednotka* b, int32_t n);
// The footprint of a building kind turned to the facing at (x, y), at most 30.
TMakeWayList BuildSiteHexes(int32_t kind, int32_t x, int32_t y, int32_t facing);
void ClearBuildSite(tjednotka* worker, int32_t kind, int32_t x, int32_t y, int32_t facing);

} // namespace korv

#pragma once
// The shapes of goals the goal markers write: a hex with substitute rings
// when it is taken, script areas, the hexes around an object, a building's
// ring and entrances, the approach cells of vehicles (to an entrance, rear
// to an object, in front of or leading a vehicle), the room a make-way
// request asks for, a building site, the places around and behind a vehicle,
// approach and flee rings, and the flee from attackers.
#include <cstdint>

#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"

namespace korv {

struct tsearchwork;

// Walks the ring of radius r around (cx, cy): from c + r·dir(4), r steps in
// each of the directions 0..5; fn(x, y, direction of the step) for every
// cell on the map.
template <class F> void ForRing(int32_t cx, int32_t cy, int32_t r, F&& fn);

void HexWithSubstitutes(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y);
void HexWithSubstitutesVehicle(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y);
void MarkArea(tsearchwork& w, int32_t area, bool vehicle);
void AroundObject(tsearchwork& w, const tjednotka* target, int32_t wt);
void AroundObjectVehicle(tsearchwork& w, const tjednotka* target, int32_t wt);
void BuildingRing(tsearchwork& w, const tjednotka* building, int32_t wt);
void BuildingEntrances(tsearchwork& w, const tjednotka* u, const tjednotka* building);
void EntranceApproach(tsearchwork& w, tjednotka* u, const tjednotka* building, int32_t wt);
void ServeRequest(tsearchwork& w, const tjednotka* u);
void ServeRequestVehicle(tsearchwork& w, const tjednotka* u);
void BuildingSite(tsearchwork& w, tjednotka* u, const torder& order, bool vehicle);
void AroundVehicle(tsearchwork& w, const tjednotka* vehicle);
void BehindVehicle(tsearchwork& w, const tjednotka* vehicle);
void RearApproachCollect(tsearchwork& w, tjednotka* u, int32_t tx, int32_t ty, int32_t wt);
void RearApproachService(tsearchwork& w, tjednotka* u, const tjednotka* target, int32_t wt);
void LeadPosition(tsearchwork& w, tjednotka* u, const tjednotka* target, int32_t wt);
void FrontApproach(tsearchwork& w, tjednotka* u, const tjednotka* target, int32_t wt);
void ApproachRings(tsearchwork& w, const tjednotka* target);
void FleeRings(tsearchwork& w, const tjednotka* u, int32_t x, int32_t y, int32_t rings, bool vehicle);
// Flee point: the target's hex, else (px, py); nothing for (0, 0).
void FleeFromAttackers(tsearchwork& w, const tjednotka* u, const tjednotka* target, int32_t px, int32_t py);

// The switch to close mode when a vehicle's goal is near.
bool IsCloseApproach(const tjednotka* u, int32_t distance);
bool IsCloseApproachTo(const tjednotka* u, const tjednotka* o);
void CloseIfNear(tsearchwork& w, const tjednotka* u, int32_t distance);

template <class F> void ForRing(int32_t cx, int32_t cy, int32_t r, F&& fn) {
    if (r <= 0) {
        if (!IsOutsideMap(cx, cy)) fn(cx, cy, 0);
        return;
    }
    int32_t x = cx + r * HexDirX[4], y = cy + r * HexDirY[4];
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t k = 0; k < r; ++k) {
            if (!IsOutsideMap(x, y)) fn(x, y, d);
            x += HexDirX[d];
            y += HexDirY[d];
        }
}

} // namespace korv

#pragma once
// Objects on the map grid. An object is on the map while its hexes refer to
// it: placement writes the object into every hex its shape kind (`size`,
// 0..5) covers at its anchor and facing, sets the anchor bits (`occupancy`
// bits 0 and 1), marks the edge bits (`near_dirs`) of the hexes that border
// it and sets its seen counts; removal undoes exactly that. Every move of a
// unit is a removal, a change of position and a placement. Also here: the
// placement tests and the ways of finding a free place near a point.
#include <cstdint>
#include <vector>

#include "world/objects/objects.h"

namespace korv {

struct tmaphex {
    int32_t x = 0, y = 0;
    bool operator==(const tmaphex&) const = default;
};
struct tedgemark {
    int32_t x = 0, y = 0;
    uint8_t bit = 0;
    bool operator==(const tedgemark&) const = default;
};

// The edge bit of direction k: 1 shl ((k + 3) mod 6).
inline uint8_t EdgeBit(int32_t k) {
    const int32_t d = k >= 0 && k < 6 ? k : ((k % 6) + 6) % 6;
    return static_cast<uint8_t>(1u << (d < 3 ? d + 3 : d - 3));
}

// The hexes the object's shape covers at (x, y) with facing r, the anchor
// first, in placement order (hexes off the map included), and the edge
// marks of that shape. For shape 0 the footprint is the object's `shape`.
void GetShapeHexes(const tjednotka* o, int32_t x, int32_t y, int32_t r, std::vector<tmaphex>& out);
void GetShapeEdgeMarks(const tjednotka* o, int32_t x, int32_t y, int32_t r, std::vector<tedgemark>& out);

// Calls f(x, y) once for every distinct hex the object covers: its shape at
// its anchor and, while it steps, also at its step target.
void ForEachCoveredHexImpl(const tjednotka* o, void (*f)(void*, int32_t, int32_t), void* ctx);
// Whether the object covers its anchor alone: of one hex, neither stepping
// nor jumping (activity 45).
inline bool CoversAnchorOnly(const tjednotka* o) { return o->size == 1 && o->move_flag == 0 && o->activity != 45; }
template <typename F> void ForEachCoveredHex(const tjednotka* o, F&& f) {
    if (o != nullptr && CoversAnchorOnly(o)) {
        f(o->x, o->y);
        return;
    }
    ForEachCoveredHexImpl(
        o, [](void* c, int32_t x, int32_t y) { (*static_cast<F*>(c))(x, y); }, &f);
}

void PlaceUnitOnMap(tjednotka* o, bool apply_sight);
void RemoveUnitFromMap(tjednotka* o, bool remove_sight);
// Whether RemoveUnitFromMap and PlaceUnitOnMap without sight, one after the
// other, would leave the map and the object as they are: a human or vehicle
// of size class 1..5 (not of weapon 49) that holds every hex of its shape
// and its anchor bits, whose edge bits are all set and whose seen counts are
// what a recount gives.
bool IsPlacementSettled(const tjednotka* o);
void PlaceUnitWithTarget(tjednotka* o, bool flag);
void RemoveUnitWithTarget(tjednotka* o, bool flag);
void PlaceUnitAndRefresh(tjednotka* o, bool flag);
void RemoveUnitAndRefresh(tjednotka* o, bool flag);
// Re-applies the sight of the units that see a point (the excluded
// object's anchor when one is given).
void RefreshUnitsAround(const tjednotka* excluded, int32_t x, int32_t y, bool add, int32_t extra);
bool IsPointInSight(const tjednotka* o, int32_t x, int32_t y, int32_t extra);

bool IsHexFree(int32_t x, int32_t y);
bool CanPlaceUnit(const tjednotka* o);
// Places the object where it is or at a random free place within the
// radius (stream 16); false (object off the map) when none is found.
bool PlaceUnitNear(tjednotka* o, int32_t radius);
// Starts the jump of a human or vehicle to a free place at or near a point
// (stream 7); false when none is found. The unit holds both places until
// its jump activity ends.
bool TeleportUnitNear(tjednotka* o, int32_t x, int32_t y, int32_t radius);
// Throws a unit up to `strength` hexes in a direction (explosions).
void PushUnitAway(tjednotka* o, int32_t strength, int32_t direction);
void StepUnitBack(tjednotka* o);
// The nearest placed human of the side that is not inside a container, has
// sight, lies within 20 hexes and sees the hex; nil when there is none.
pjednotka FindNearestVisibleHuman(int32_t x, int32_t y, int32_t side);

} // namespace korv

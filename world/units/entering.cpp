/*
 * Answers where units stand relative to each other and to building entrances, and moves humans
 * into and out of buildings and vehicles. The position tests work from offsets along the six hex
 * directions and compare the map's unit pointer or plain coordinates, changing nothing. The
 * entering and leaving routines keep two links in agreement, the container's slot for the human
 * and the human's `inside`. They check their conditions first, so a refusal leaves things as they
 * were.
 */
#include "world/units/entering.h"

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"
#include "world/units/allegiance.h"
#include "world/units/placement.h"

namespace korv {

namespace {

// A null `other` never matches, otherwise an empty hex would count as holding it. Hexes off the
// map give false.
bool HexHolds(int32_t x, int32_t y, const tjednotka* other) {
    const thexcell* h = HexAt(x, y);
    return h != nullptr && other != nullptr && h->unit == other;
}

// Whether any hex of the ring at distance d around (x, y) holds `other`.
bool RingHolds(int32_t x0, int32_t y0, int32_t d, const tjednotka* other) {
    // Starts d steps out in direction 4 and walks d steps along each of the six sides, testing
    // after each step. Distance 2 gives 12 hexes, the starting one last.
    int32_t x = x0 + d * HexDirX[4], y = y0 + d * HexDirY[4];
    for (int32_t i = 0; i < 6; ++i) {
        for (int32_t k = 0; k < d; ++k) {
            x += HexDirX[i];
            y += HexDirY[i];
            if (HexHolds(x, y, other)) return true;
        }
    }
    return false;
}

// The loop is bounded by both the count and the entries really stored, so a count that is too
// large cannot read past the list.
bool InList(const thexlist* l, int32_t key) {
    if (l == nullptr) return false;
    const auto n = static_cast<int32_t>(l->hexes.size());
    for (int32_t i = 0; i < l->count && i < n; ++i)
        if (PackHexEntry((*l)[i]) == key) return true;
    return false;
}

bool HasEntries(const thexlist* l) { return l != nullptr && l->count > 0; }

} // namespace

bool IsHexNextToHuman(const tjednotka* o, const tjednotka* other) {
    if (o == nullptr || other == nullptr) return false;
    if (o->kind == kKindHuman) {
        for (int32_t d = 0; d < 6; ++d)
            if (HexHolds(o->x + HexDirX[d], o->y + HexDirY[d], other)) return true;
        return false;
    }
    // For a vehicle only one hex counts, the one behind it: 2 steps back for size 3, 3 for size 4,
    // 1 for the others.
    if (o->kind == kKindVehicle) {
        const int32_t d = OppositeDir(o->dir);
        const int32_t n = o->size == 3 ? 2 : (o->size == 4 ? 3 : 1);
        return HexHolds(o->x + n * HexDirX[d], o->y + n * HexDirY[d], other);
    }
    return false;
}

bool IsObjectNearBigVehicle(const tjednotka* v, const tjednotka* other) {
    if (v == nullptr || v->kind != kKindVehicle || other == nullptr) return false;
    // Ring 2 is tested for all vehicles, ring 3 for those whose size is not 3. Touching the ring
    // with any covered hex is enough.
    if (RingHolds(v->x, v->y, 2, other)) return true;
    return v->size != 3 && RingHolds(v->x, v->y, 3, other);
}

bool IsAdjacentToObject(const tjednotka* o, const tjednotka* other) {
    if (o == nullptr) return false;
    if (o->kind == kKindHuman) return IsHexNextToHuman(o, other);
    if (o->kind == kKindVehicle) return IsObjectNearBigVehicle(o, other);
    return false;
}

// On false x and y are left unset, so callers must test the result before reading them.
bool GetVehicleRearHex(const tjednotka* v, int32_t& x, int32_t& y) {
    if (v == nullptr || (v->size != 3 && v->size != 4)) return false;
    const int32_t n = v->size == 3 ? 2 : 3;
    const int32_t d = OppositeDir(v->dir);
    x = v->x + n * HexDirX[d];
    y = v->y + n * HexDirY[d];
    return true;
}

bool IsBesideVehicleRear(const tjednotka* o, const tjednotka* v) {
    int32_t rx, ry;
    if (o == nullptr || !GetVehicleRearHex(v, rx, ry)) return false;
    if (o->x == rx && o->y == ry) return true;
    // Besides the rear hex itself, its neighbours in the directions one step either side of the
    // heading count. For dir 4 these are 5 and 3.
    for (int32_t k : {1, 5}) {
        const int32_t d = (v->dir + k) % 6;
        if (o->x == rx + HexDirX[d] && o->y == ry + HexDirY[d]) return true;
    }
    return false;
}

bool IsAtVehicleRear(const tjednotka* o, const tjednotka* v) {
    int32_t rx, ry;
    return o != nullptr && GetVehicleRearHex(v, rx, ry) && o->x == rx && o->y == ry;
}

bool IsAtBuildingEntrance(const tjednotka* o, const tjednotka* b) {
    const tbuilding* bb = AsBuilding(b);
    if (o == nullptr || bb == nullptr) return false;
    int32_t sx = o->x, sy = o->y;
    // A large vehicle is measured from a point one step short of its rear hex: 1 back for size 3,
    // 2 for size 4. Vehicles of other sizes are refused.
    if (o->kind == kKindVehicle && (o->size == 3 || o->size == 4)) {
        const int32_t n = o->size == 3 ? 1 : 2;
        const int32_t d = OppositeDir(o->dir);
        sx += n * HexDirX[d];
        sy += n * HexDirY[d];
    } else if (o->kind != kKindHuman) {
        return false;
    }
    const int32_t rx = sx - b->x, ry = sy - b->y;
    // The offset is limited to 32 either way before it is narrowed to 16 bits and packed into a
    // key.
    if (rx < -32 || rx > 32 || ry < -32 || ry > 32) return false;
    const int32_t key = PackHexEntry(static_cast<int16_t>(rx), static_cast<int16_t>(ry));
    // The ring around the footprint serves only when the building lists no entrances.
    return HasEntries(bb->entrances) ? InList(bb->entrances, key) : InList(bb->footprint_ring, key);
}

pjednotka FindBuildingAtEntrance(const tjednotka* o) {
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (AsBuilding(ObjectTable[i]) != nullptr && IsAtBuildingEntrance(o, ObjectTable[i])) return ObjectTable[i];
    return nullptr;
}

bool EnterBuilding(tbuilding* b, tclovek* h) {
    if (b == nullptr || h == nullptr || h->inside != nullptr || b->occupant_count >= kMaxOccupants) return false;
    if (h->placed != 0) RemoveUnitWithTarget(h, true);
    b->occupants[b->occupant_count++] = h;
    h->inside = b;
    RequestInfoRefresh(b, true);
    return true;
}

bool HoldsHuman(const tbuilding* b, const tclovek* h) {
    if (b == nullptr || h == nullptr) return false;
    if (b->mason == h) return true;
    for (int32_t i = 0; i < b->occupant_count && i < kMaxOccupants; ++i)
        if (b->occupants[i] == h) return true;
    return false;
}

// Occupants are searched before the mason slot. Later occupants move up one place, so the order is
// kept and no gap is left: A, h, B becomes A, B.
void RemoveFromBuilding(tbuilding* b, tclovek* h) {
    if (b == nullptr || h == nullptr) throw Error("Leave building error!");
    int32_t at = -1;
    for (int32_t i = 0; i < b->occupant_count && i < kMaxOccupants && at < 0; ++i)
        if (b->occupants[i] == h) at = i;
    if (at < 0) {
        if (b->mason != h) throw Error("Leave building error!");
        b->mason = nullptr;
        h->inside = nullptr;
    } else {
        h->inside = nullptr;
        for (int32_t i = at; i + 1 < b->occupant_count; ++i) b->occupants[i] = b->occupants[i + 1];
        b->occupants[--b->occupant_count] = nullptr;
    }
    RequestInfoRefresh(b, true);
    // Can be called unconditionally, since it does nothing while occupants remain.
    ClearEntryOrders(b);
}

bool EnterVehicle(tvehicle* v, tclovek* h) {
    if (v == nullptr || h == nullptr || h->inside != nullptr || v->driver != nullptr) return false;
    if (h->placed != 0) RemoveUnitWithTarget(h, true);
    v->driver = h;
    h->inside = v;
    SetObjectSide(v, h->side);
    // The human takes over the vehicle's hex as its own position.
    h->x = v->x;
    h->y = v->y;
    return true;
}

bool LeaveVehicle(tclovek* h, int32_t x, int32_t y) {
    tvehicle* v = h != nullptr ? AsVehicle(h->inside) : nullptr;
    if (v == nullptr) return false;
    const int32_t ox = h->x, oy = h->y;
    // CanPlaceUnit is given only the record, so the human is moved to the new hex first and put
    // back if it does not fit. The driver slot is not touched until the test has passed.
    h->x = x;
    h->y = y;
    h->inside = nullptr;
    if (!CanPlaceUnit(h)) {
        h->x = ox;
        h->y = oy;
        h->inside = v;
        return false;
    }
    v->driver = nullptr;
    h->placed = 1;
    PlaceUnitOnMap(h, true);
    return true;
}

void ClearEntryOrders(tbuilding* b) {
    if (b == nullptr || b->occupant_count != 0) return;
    // p points at the link that leads to the current order, so removing the first one needs no
    // special case. After a removal p stays put, which lets two matching orders in a row both go.
    for (torder** p = &b->orders; *p != nullptr;) {
        torder* o = *p;
        if (o->code == 'M' || o->code == 'e') {
            *p = o->next;
            delete o;
        } else {
            p = &o->next;
        }
    }
}

} // namespace korv

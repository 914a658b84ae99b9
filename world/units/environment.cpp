/*
 * Keeps environment elements, such as obstacles on the terrain, on the map and in the EnvElements
 * array. Creation goes from CanPlaceEnvironment, which fills in part of the request, through
 * CreateEnvironmentElement to AddEnvElement and PlaceEnvElement; destruction undoes the map and
 * array entries and frees the record. Where an element affects sight, units and permanent sources
 * are taken out of the sight counts before the change and put back after it. The rest searches the
 * hexes around a unit for elements to clear or report.
 */
#include "world/units/environment.h"

#include <limits>
#include <string>

#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/envelement.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/rules/def_terrain.h"
#include "world/rules/rulelinks.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace korv {

namespace {

// Sets are numbered from 1. The range is checked before the table is read, so set 0 and numbers
// past the end are simply undefined.
bool SetDefined(int32_t set) { return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].defined; }

// Elements of a set are numbered 1..count (at most the table's 400).
int32_t ElementCount(int32_t set) {
    const int32_t n = tdefenviroments.sets[set].count;
    return n < MaxEnvElements ? n : MaxEnvElements;
}

} // namespace

namespace {

constexpr uint8_t kEnvAnchorBits = 12; // occupancy bits 2 and 3
constexpr uint8_t kEnvCoverBit = 4;    // occupancy bit 2
constexpr uint8_t kPassBlocked = 10;   // move_flags bits 1 and 3
constexpr uint8_t kPassNear = 2;       // move_flags bit 1

// The element's footprint: the offsets its set lists for its element number.
const thexlist* Footprint(const tenvelement* e) {
    // An element number of 8 bits always names one of the set's shapes.
    static_assert(std::numeric_limits<decltype(e->element)>::max() <= MaxEnvElements);
    // A null footprint for a set outside the table makes FootprintCount return 0, so callers loop
    // over nothing.
    if (e->set > MaxEnviroments) return nullptr;
    return &tdefenviroments.sets[e->set].shapes[e->element];
}

// Offsets of a footprint that are actually stored (count may not exceed them).
int32_t FootprintCount(const thexlist* f) {
    if (f == nullptr || f->count <= 0) return 0;
    const auto stored = static_cast<int32_t>(f->hexes.size());
    return f->count < stored ? f->count : stored;
}

} // namespace

// The anchor hex is marked for all shapes; the switch then adds what the shape covers and the
// passage bit on the hexes around it. An unknown shape keeps just the anchor.
void PlaceEnvElement(tenvelement* e) {
    if (e == nullptr) return;
    const int32_t x = e->x, y = e->y;
    thexcell* p = HexAt(x, y);
    if (p == nullptr) return;
    NoteSightTerrainChange();
    p->env = e;
    p->occupancy |= kEnvAnchorBits;
    p->move_flags |= kPassBlocked;
    switch (e->collides) {
    case kEnvShapeSingle:
        for (int32_t k = 0; k < 6; ++k)
            if (thexcell* n = HexAt(x + HexDirX[k], y + HexDirY[k])) n->move_flags |= kPassNear;
        break;
    case kEnvShapeSeven:
        // The six neighbours refer to the element too. The twelve hexes of the second ring get the
        // passage bit: six straight out at distance 2, and six between direction k and the next
        // one.
        for (int32_t k = 0; k < 6; ++k) {
            const int32_t j = (k + 1) % 6;
            if (thexcell* n = HexAt(x + HexDirX[k], y + HexDirY[k])) n->env = e;
            if (thexcell* n = HexAt(x + 2 * HexDirX[k], y + 2 * HexDirY[k])) n->move_flags |= kPassNear;
            if (thexcell* n = HexAt(x + HexDirX[k] + HexDirX[j], y + HexDirY[k] + HexDirY[j]))
                n->move_flags |= kPassNear;
        }
        break;
    case kEnvShapeFootprint: {
        const thexlist* f = Footprint(e);
        const int32_t count = FootprintCount(f);
        bool row_marked[12] = {};
        // Hexes off the map are skipped before the row is marked, so the cover bit goes to the
        // first listed hex of the row that exists.
        for (int32_t i = 0; i < count; ++i) {
            const thexoffset o = (*f)[i];
            thexcell* h = HexAt(x + o.x, y + o.y);
            if (h == nullptr) continue;
            h->env = e;
            h->move_flags |= kPassBlocked;
            // The first hex of each row below the anchor row carries the cover bit.
            if (o.y >= 1 && o.y <= 11 && !row_marked[o.y]) {
                row_marked[o.y] = true;
                h->occupancy |= kEnvCoverBit;
            }
        }
        // This needs a second pass: `env` differing from e tells outside from inside only after
        // the whole footprint has been written.
        for (int32_t i = 0; i < count; ++i) {
            const thexoffset o = (*f)[i];
            for (int32_t k = 0; k < 6; ++k) {
                thexcell* n = HexAt(x + o.x + HexDirX[k], y + o.y + HexDirY[k]);
                if (n != nullptr && n->env != e) n->move_flags |= kPassNear;
            }
        }
        break;
    }
    default: break;
    }
}

void RemoveEnvElementFromMap(tenvelement* e) {
    if (e == nullptr) return;
    NoteSightTerrainChange();
    const int32_t x = e->x, y = e->y;
    // Only the references to this element go; the passage bits stay as they are.
    const auto release = [e](thexcell* h, uint8_t bits) {
        if (h == nullptr) return;
        if (h->env == e) h->env = nullptr;
        h->occupancy &= static_cast<uint8_t>(~bits);
    };
    release(HexAt(x, y), kEnvAnchorBits);
    if (e->collides == kEnvShapeFootprint) {
        const thexlist* f = Footprint(e);
        const int32_t count = FootprintCount(f);
        // The cover bit is released on all hexes of the footprint, so there is no need to work out
        // again which one of each row had it.
        for (int32_t i = 0; i < count; ++i) release(HexAt(x + (*f)[i].x, y + (*f)[i].y), kEnvCoverBit);
    } else if (e->collides == kEnvShapeSeven) {
        for (int32_t k = 0; k < 6; ++k) release(HexAt(x + HexDirX[k], y + HexDirY[k]), 0);
    }
}

// On false the element is neither placed nor stored, and still belongs to the caller.
bool AddEnvElement(tenvelement* e) {
    if (e == nullptr || EnvElementCount >= kMaxEnvElements || HexAt(e->x, e->y) == nullptr) return false;
    PlaceEnvElement(e);
    EnvElements[EnvElementCount++] = e;
    // The index is the slot plus one: the element in slot 4 has index 5, and 0 means not in the
    // array.
    e->index = EnvElementCount;
    return true;
}

void DeleteEnvElement(tenvelement* e) {
    if (e == nullptr) return;
    RemoveEnvElementFromMap(e);
    // An element with index 0, or one whose slot holds something else, is only taken off the map.
    const int32_t i = e->index - 1;
    if (i < 0 || i >= EnvElementCount || EnvElements[i] != e) return;
    // The last element fills the gap, so the array stays dense but not in order. Deleting index 2
    // of 5 moves the fifth to slot 1 and gives it index 2. The index of e is reset last because e
    // may itself be the last element.
    tenvelement* last = EnvElements[EnvElementCount - 1];
    EnvElements[i] = last;
    last->index = i + 1;
    EnvElements[--EnvElementCount] = nullptr;
    e->index = 0;
}

// Also writes `kind` and `collides` into p, which CreateEnvironmentElement copies into the new
// element.
bool CanPlaceEnvironment(tenvcreate& p) {
    if (IsOutsideMap(p.x, p.y)) return false;
    if (p.set > MaxEnviroments) return false;
    if (p.set >= 1 && p.element > ElementCount(p.set)) return false;
    if (!SetDefined(p.set)) return false;
    const tdefenviroment& s = tdefenviroments.sets[p.set];
    p.kind = s.type;
    const int32_t element = p.element >= 1 ? p.element : 0;
    // An element without a listed shape gets 1 and needs a hex free of elements and units. One
    // with a shape gets 0 and is accepted without looking at the hexes.
    p.collides = s.shapes[element].count == 0 ? 1 : 0;
    if (p.collides == 0) return true;
    const thexcell& h = Hex(p.x, p.y);
    return h.env == nullptr && h.unit == nullptr;
}

tenvelement* CreateEnvironmentElement(const tenvcreate& p) {
    // The same limits that AddEnvElement tests are checked before allocating, so the later call
    // does not refuse the new element.
    if (EnvElementCount >= kMaxEnvElements || IsOutsideMap(p.x, p.y)) return nullptr;
    TObjMapHooks& hooks = ObjMapHooks();
    auto* e = new tenvelement;
    e->x = p.x;
    e->y = p.y;
    // An undefined set falls back to set 1, and an element number beyond that set's count to
    // element 1. The count must be that of the stored set, not the requested one.
    e->set = SetDefined(p.set) ? p.set : 1;
    NoteSightTerrainChange();
    const std::string& set_name = p.set <= MaxEnviroments ? tdefenviroments.sets[p.set].name : std::string();
    hooks.MakeEnvElementPictures(e, "prekazka(" + set_name + ")");
    e->element = p.element > ElementCount(e->set) ? 1 : p.element;
    e->kind = p.kind == 1 ? 2 : p.kind;
    e->collides = p.collides;
    e->index = 0;
    e->spare1 = 0;
    e->spare2 = 0;
    e->spare3 = 1;
    hooks.LoadEnvironmentSprites(e);
    // An element that screens sight changes what the units and permanent
    // sources around it see: they see again with it standing, so that their
    // counters stay exactly undoable (as when one is cleared).
    const bool screens = tdefenviroments.sets[e->set].obstacle;
    // Sources go out first and units second; after the element is placed they come back in the
    // opposite order.
    if (screens) {
        ToggleSightsNear(e->x, e->y, 15, false);
        RefreshUnitsAround(nullptr, e->x, e->y, false, 0);
    }
    AddEnvElement(e);
    if (screens) {
        RefreshUnitsAround(nullptr, e->x, e->y, true, 0);
        ToggleSightsNear(e->x, e->y, 15, true);
    }
    return e;
}

void DestroyEnvironmentElement(tenvelement*& ref) {
    // The reference may be a hex's own `env`, which taking the element off
    // the map clears: work on a copy.
    tenvelement* e = ref;
    if (e == nullptr) return;
    // Pictures and temporary sight are dropped while the record can still be read; the record
    // itself goes last.
    ObjMapHooks().FreeEnvElementPictures(e);
    RemoveTemporarySightAt(-1, e->x, e->y);
    DeleteEnvElement(e);
    delete e;
    ref = nullptr;
}

void ClearEnvironmentAt(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->env == nullptr || !RuleEnvSetDestroy(h->env->set)) return;
    ToggleSightsNear(x, y, 15, false);
    RefreshUnitsAround(nullptr, x, y, false, 0);
    // A local copy is passed, so the call sets this variable to null and not a field of the map.
    tenvelement* e = h->env;
    DestroyEnvironmentElement(e);
    RefreshUnitsAround(nullptr, x, y, true, 0);
    ToggleSightsNear(x, y, 15, true);
    // Taking an element off the map leaves the passage bits behind, so the square around the hex
    // is refreshed here.
    RefreshMoveFlagsSquare(x, y, 2);
    RefreshTerrainSquare(x, y, 2);
}

void ClearEnvironmentAround(const tjednotka* o) {
    if (o == nullptr) return;
    const int32_t x0 = o->x, y0 = o->y;
    // Walks rings 1 and 2, 6 + 12 = 18 hexes. The object's own hex is not cleared.
    for (int32_t n = 1; n <= 2; ++n) {
        int32_t x = x0 + n * HexDirX[4], y = y0 + n * HexDirY[4];
        for (int32_t j = 0; j < 6; ++j) {
            for (int32_t k = 0; k < n; ++k) {
                x += HexDirX[j];
                y += HexDirY[j];
                ClearEnvironmentAt(x, y);
            }
        }
    }
}

tenvelement* GetEnvironmentInFront(const tjednotka* v) {
    if (v == nullptr || v->kind != kKindVehicle) return nullptr;
    const int32_t f = v->dir % 6;
    // Looks two steps ahead: one step along the heading, then one more to the left, straight on or
    // to the right. For dir 0 the second step goes in directions 5, 0 and 1, and the first element
    // found wins.
    for (const int32_t i : {5, 0, 1}) {
        const int32_t d = (f + i) % 6;
        const thexcell* h = HexAt(v->x + HexDirX[f] + HexDirX[d], v->y + HexDirY[f] + HexDirY[d]);
        if (h != nullptr && h->env != nullptr) return h->env;
    }
    return nullptr;
}

tenvelement* GetEnvironmentAhead(const tjednotka* v, int32_t n) {
    if (v == nullptr || v->kind != kKindVehicle || n < 2) return nullptr;
    // Searches full rings from distance 2 up to n, in all directions and not just along the
    // heading; n below 2 finds nothing.
    for (int32_t a = 2; a <= n; ++a) {
        int32_t x = v->x + a * HexDirX[4], y = v->y + a * HexDirY[4];
        for (int32_t j = 0; j < 6; ++j) {
            for (int32_t k = 0; k < a; ++k) {
                const thexcell* h = HexAt(x, y);
                // The random draw stands last in the condition, so it is made only for hexes with
                // a destroyable element. Reordering the tests would change how many numbers are
                // drawn.
                if (h != nullptr && h->env != nullptr && RuleEnvSetDestroy(h->env->set) && StreamRandom7(100) > 70)
                    return h->env;
                x += HexDirX[j];
                y += HexDirY[j];
            }
        }
    }
    return nullptr;
}

void DestroyAllEnvironmentElements() {
    while (EnvElementCount > 0) {
        // Working from the end means no other element has to change its slot. The loop ends
        // because each deletion lowers EnvElementCount, which relies on the element's index
        // matching its slot.
        tenvelement* e = EnvElements[EnvElementCount - 1];
        DestroyEnvironmentElement(e);
    }
}

} // namespace korv

/*
 * Creates, registers, finds and removes the elements that stand on map hexes. A registered element
 * is known both to the EnvElements list and to its hex, and its one-based index ties it to its
 * list slot. CanPlaceEnvironment fills in the kind and collision flag that
 * CreateEnvironmentElement copies, so it comes first unless the caller sets them. Where sight can
 * change, the surrounding sights are withdrawn before the element comes or goes and applied again
 * afterwards.
 */
#include "world/environment.h"

#include <string>

#include "core/random.h"
#include "world/def_terrain.h"
#include "world/envelement.h"
#include "world/hex.h"
#include "world/mapgrid.h"
#include "world/movecost.h"
#include "world/objects.h"
#include "world/objmap_hooks.h"
#include "world/placement.h"
#include "world/rulelinks.h"
#include "world/visibility.h"

namespace korv {

namespace {

bool SetDefined(int32_t set) { return set >= 1 && set <= MaxEnviroments && tdefenviroments.sets[set].defined; }

// Elements of a set are numbered 1..count (at most the table's 400).
int32_t ElementCount(int32_t set) {
    const int32_t n = tdefenviroments.sets[set].count;
    return n < MaxEnvElements ? n : MaxEnvElements;
}

} // namespace

bool AddEnvElement(tenvelement* e) {
    if (e == nullptr || EnvElementCount >= kMaxEnvElements) return false;
    thexcell* h = HexAt(e->x, e->y);
    if (h == nullptr) return false;
    // A hex holds one pointer, so a second element on the same hex replaces the first there while
    // both stay in the list.
    h->env = e;
    EnvElements[EnvElementCount++] = e;
    e->index = EnvElementCount;
    return true;
}

void DeleteEnvElement(tenvelement* e) {
    if (e == nullptr) return;
    // The hex is cleared only if it still points to this element, since a later one may have taken
    // its place.
    if (thexcell* h = HexAt(e->x, e->y); h != nullptr && h->env == e) h->env = nullptr;
    const int32_t i = e->index - 1;
    if (i < 0 || i >= EnvElementCount || EnvElements[i] != e) return;
    // The last element fills the gap to keep the list dense: with five elements, deleting index 2
    // moves the fifth to index 2 and leaves four. An index is therefore not a lasting identifier.
    tenvelement* last = EnvElements[EnvElementCount - 1];
    EnvElements[i] = last;
    last->index = i + 1;
    EnvElements[--EnvElementCount] = nullptr;
    e->index = 0;
}

bool CanPlaceEnvironment(tenvcreate& p) {
    if (IsOutsideMap(p.x, p.y)) return false;
    // The upper bound is tested before ElementCount reads the table; a set below 1 skips that read
    // and is refused by SetDefined.
    if (p.set > MaxEnviroments) return false;
    if (p.set >= 1 && p.element > ElementCount(p.set)) return false;
    if (!SetDefined(p.set)) return false;
    const tdefenviroment& s = tdefenviroments.sets[p.set];
    p.kind = s.type;
    const int32_t element = p.element >= 1 ? p.element : 0;
    // An element whose shape count is 0 collides and needs a hex free of both element and unit.
    // With any other count the placement is accepted whatever stands on the hex.
    p.collides = s.shapes[element].count == 0 ? 1 : 0;
    if (p.collides == 0) return true;
    const thexcell& h = Hex(p.x, p.y);
    return h.env == nullptr && h.unit == nullptr;
}

tenvelement* CreateEnvironmentElement(const tenvcreate& p) {
    if (EnvElementCount >= kMaxEnvElements || IsOutsideMap(p.x, p.y)) return nullptr;
    TObjMapHooks& hooks = ObjMapHooks();
    auto* e = new tenvelement;
    e->x = p.x;
    e->y = p.y;
    e->set = SetDefined(p.set) ? p.set : 1;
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

// The pictures and the temporary sight are dealt with while the element still exists, and the
// caller's pointer is set to null at the end. Surrounding unit sights are not refreshed here;
// ClearEnvironmentAt does that around the call.
void DestroyEnvironmentElement(tenvelement*& e) {
    if (e == nullptr) return;
    ObjMapHooks().FreeEnvElementPictures(e);
    RemoveTemporarySightAt(-1, e->x, e->y);
    DeleteEnvElement(e);
    delete e;
    e = nullptr;
}

void ClearEnvironmentAt(int32_t x, int32_t y) {
    const thexcell* h = HexAt(x, y);
    if (h == nullptr || h->env == nullptr || !RuleEnvSetDestroy(h->env->set)) return;
    ToggleSightsNear(x, y, 15, false);
    RefreshUnitsAround(nullptr, x, y, false, 0);
    // A local copy is passed because the call sets its argument to null, while DeleteEnvElement
    // clears the pointer in the hex itself.
    tenvelement* e = h->env;
    DestroyEnvironmentElement(e);
    RefreshUnitsAround(nullptr, x, y, true, 0);
    ToggleSightsNear(x, y, 15, true);
    RefreshMoveFlagsSquare(x, y, 2);
    RefreshTerrainSquare(x, y, 2);
}

void ClearEnvironmentAround(const tjednotka* o) {
    if (o == nullptr) return;
    const int32_t x0 = o->x, y0 = o->y;
    for (int32_t n = 1; n <= 2; ++n) {
        // Each ring starts n steps out in direction 4 and then takes n steps along each of the six
        // directions, which covers 6 hexes and then 12. The object's own hex is not visited.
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
    // The hexes tried lie one step forward and then one step to either side or straight on. For
    // direction 5 the second step is 4, then 5, then 0, and the first element found wins.
    for (const int32_t i : {5, 0, 1}) {
        const int32_t d = (f + i) % 6;
        const thexcell* h = HexAt(v->x + HexDirX[f] + HexDirX[d], v->y + HexDirY[f] + HexDirY[d]);
        if (h != nullptr && h->env != nullptr) return h->env;
    }
    return nullptr;
}

// Searches rings 2 to n, nearest first, and may return null although elements are there, because
// each candidate must also pass a random draw.
tenvelement* GetEnvironmentAhead(const tjednotka* v, int32_t n) {
    if (v == nullptr || v->kind != kKindVehicle || n < 2) return nullptr;
    for (int32_t a = 2; a <= n; ++a) {
        int32_t x = v->x + a * HexDirX[4], y = v->y + a * HexDirY[4];
        for (int32_t j = 0; j < 6; ++j) {
            for (int32_t k = 0; k < a; ++k) {
                const thexcell* h = HexAt(x, y);
                // The draw comes last in the condition, so a random number is used up only for a
                // destroyable element; reordering the tests would shift the random sequence.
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
    // Taking elements from the end means no other element has to move. The loop ends only because
    // each index matches its slot, which is what lets DeleteEnvElement lower the count.
    while (EnvElementCount > 0) {
        tenvelement* e = EnvElements[EnvElementCount - 1];
        DestroyEnvironmentElement(e);
    }
}

} // namespace korv

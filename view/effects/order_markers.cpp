/*
 * Holds order markers in slots counted from 1, with a bound that limits the search for a free one.
 * AddOrderMarker fills the first free slot, and AgeOrderMarkers must run regularly to retire it
 * after its frames.
 */
#include "view/effects/order_markers.h"

#include <algorithm>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "view/hex_geometry.h"
#include "world/objects/objects.h"

namespace korv {

namespace {

TOrderMarker g_markers[kMaxOrderMarkers + 1];
int32_t g_bound = 0;

} // namespace

void AddOrderMarker(int32_t start_x, int32_t start_y, int32_t col, int32_t kind, const tjednotka* target, int32_t row) {
    if (!IsHexOnMap(col, row) || kind < 1 || kind > 3) return;
    int32_t slot = 1;
    while (slot <= g_bound && g_markers[slot].active) ++slot;
    if (slot > kMaxOrderMarkers) return;
    g_bound = std::max(g_bound, slot);
    // A target object overrides the hex, yet col and row must still be on the map.
    const TPoint32 at = target != nullptr ? HexToScreen(target->x, target->y) : HexToScreen(col, row);
    const TPicSetSlot& set = HexClickMarkers[kind - 1];
    // Without a loaded set frames is 0, and the first ageing removes the marker.
    g_markers[slot] = TOrderMarker{true, start_x, start_y, at.x, at.y, kind, SlotLoaded(set) ? set->Count() : 0, 0};
}

void AgeOrderMarkers() {
    for (int32_t s = g_bound; s >= 1; --s) {
        TOrderMarker& m = g_markers[s];
        if (!m.active) continue;
        if (++m.age > m.frames) {
            m.active = false;
            // The bound may still cover inactive slots, so readers must test active.
            if (s == g_bound) --g_bound;
        }
    }
}

void ClearOrderMarkers() {
    for (TOrderMarker& m : g_markers) m = TOrderMarker{};
    g_bound = 0;
}

int32_t OrderMarkerBound() { return g_bound; }
const TOrderMarker& OrderMarker(int32_t slot) { return g_markers[std::clamp(slot, 1, kMaxOrderMarkers)]; }

} // namespace korv

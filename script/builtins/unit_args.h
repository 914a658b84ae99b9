#pragma once
// Reading unit and area arguments of built-ins: a number names an object
// when its slot of the object table holds one; a unit list is walked in
// order; an area's hexes are those of its mask that lie on the map, row by
// row.
#include <cstdint>

#include "script/areas.h"
#include "script/value.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"

namespace korv {

inline tjednotka* ArgObject(int32_t n) { return GetObjectByNumber(n); }
inline tjednotka* ArgObject(const tvar& v) { return GetObjectByNumber(var_to_int(v)); }

// Calls f with the object each list element names (nil for none).
template <typename F> void ForEachListed(const tvar& list, F&& f) {
    const tvar* items = list_items(list);
    for (int32_t i = 0; i < list.small; ++i) f(ArgObject(items[i]));
}

// Calls f(x, y) for every hex of named area a; false when a names no area.
template <typename F> bool ForEachAreaHex(int32_t a, F&& f) {
    const tarea* area = GetArea(a);
    if (area == nullptr || area->bitmap == nullptr) return false;
    const tareabitmap& g = *area->bitmap;
    for (int32_t cy = 0; cy < g.height; ++cy)
        for (int32_t cx = 0; cx < g.width; ++cx) {
            const int32_t x = g.x0 + cx, y = g.y0 + cy;
            if ((g.At(cx, cy) & 1) != 0 && !IsOutsideMap(x, y)) f(x, y);
        }
    return true;
}

} // namespace korv

#pragma once
// What the dirty-rectangle bookkeeping needs to know of the game view: its
// scaled size on screen and its origin in map pixels. The view installs the
// hook; with none installed the view is empty and sits at the map origin.
#include <cstdint>

namespace korv {

struct TViewGeometry {
    int32_t width = 0;
    int32_t height = 0;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
};

using TViewGeometryHook = TViewGeometry (*)();
extern TViewGeometryHook ViewGeometryHook;

inline TViewGeometry CurrentViewGeometry() { return ViewGeometryHook ? ViewGeometryHook() : TViewGeometry{}; }

} // namespace korv

#pragma once
// The largest map the grid holds, with a rolling terrain, for the world benchmarks.
#include <cstdint>

#include "core/random.h"
#include "world/economy/base_services.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/units/visibility.h"

namespace korv::bench {

// The largest SIZE: 200 rows whose last row reaches column 260 (161 + 100).
constexpr int32_t kWidth = 161;
constexpr int32_t kRows = 200;

// Height levels 0..8 in patches of 6 columns by 5 rows.
inline uint8_t Terrain(int32_t c, int32_t r) {
    uint32_t v = static_cast<uint32_t>(c / 6) * 2654435761u ^ static_cast<uint32_t>(r / 5) * 40503u;
    return static_cast<uint8_t>((v >> 13) % 9);
}

// The hex of the n-th unit of a side in rows of 50, three hexes apart both
// ways, from its front row outwards (side 1 upwards, side 2 downwards).
inline int32_t RowY(int32_t side, int32_t n, int32_t front1, int32_t front2) {
    return side == 1 ? front1 - 3 * (n / 50) : front2 + 3 * (n / 50);
}
inline int32_t RowX(int32_t y, int32_t n) { return (y + 1) / 2 + 8 + 3 * (n % 50); }

// A fresh world on the largest map: the globals reset, the random streams
// seeded with 1, the cost and sight tables built, the heights the function
// gives and grass everywhere.
template <typename Heights> void StartLargeMap(Heights heights) {
    ResetWorldGlobals();
    SeedRandomStreams(1);
    BuildMoveCostTables();
    BuildSightTables();
    TMapBuilder b(kWidth, kRows);
    b.Heights(heights);
    b.GrassEverywhere(20, 10);
    b.Preprocess();
}

// The end of such a world: the mission over, every object destroyed, the
// bases and marks cleared, the hooks back to their defaults, the map freed.
inline void StopLargeMap() {
    MissionRunning = false;
    DestroyAllObjects();
    ClearBasesAndMarks();
    SetObjMapHooks(nullptr);
    SetWorldLinks(nullptr);
    FreeMapGrid(CurrentMap);
}

} // namespace korv::bench

#pragma once
// The largest map with 1000 humans and 1000 crates spread over it, for the
// benchmarks of the game-state stream and of saved games.
#include "bench/large_map.h"
#include "core/random.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace korv::bench {

// The map with 1000 humans and 1000 crates spread over it.
inline void Prepare() {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights(korv::bench::Terrain);
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    for (int32_t n = 0; n < korv::kMaxObjects; ++n) {
        const int32_t y = 2 + 2 * (n / 80) + n % 2, x = (y + 1) / 2 + 1 + 2 * (n % 80);
        if (n % 2 == 0) {
            korv::tcratecreate p;
            p.x = x, p.y = y, p.amount = 5, p.crate_type = 1;
            korv::CreateCrate(p);
        } else {
            korv::tcreateparams p;
            p.x = x, p.y = y, p.side = 1 + n % 8, p.life = 1000, p.placed = 1;
            korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
            o->size = 1;
            korv::PlaceUnitOnMap(o, false);
        }
    }
}

inline void Finish() {
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

} // namespace korv::bench

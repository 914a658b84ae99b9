// Objects on the map: visibility kept up to date while 200 units each step
// one hex, a full recomputation of all visibility on the largest map with
// 2000 objects, and placing 50 buildings with their checks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/large_map.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "world/geometry/hex.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;
using korv::bench::Terrain;

// The globals are reset and the random streams seeded with 1 before any table or map is built, so
// each benchmark starts from the same world. With flat set every height is zero, as the building
// benchmark wants; otherwise Terrain supplies the heights. Each call is paired with a Finish at
// the end of the benchmark.
void Prepare(int32_t w, int32_t h, bool flat = false) {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(w, h);
    if (flat) b.Heights([](int32_t, int32_t) { return uint8_t(0); });
    else b.Heights(Terrain);
    b.GrassEverywhere(20, 10);
    b.Preprocess();
}

void Finish() {
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

// Allocates a human in the object table but does not put it on the map. The sight is set here,
// before the caller hands the unit to PlaceUnitOnMap.
korv::pjednotka Viewer(int32_t x, int32_t y, int32_t side, int32_t sight) {
    korv::tcreateparams p;
    p.x = x;
    p.y = y;
    p.side = side;
    p.life = 1000;
    p.placed = 1;
    korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
    o->size = 1;
    o->sight = sight;
    return o;
}

void BM_VisibilityWith200UnitsSteppingOneHex(benchmark::State& state) {
    Prepare(100, 80);
    std::vector<korv::pjednotka> units;
    for (int32_t i = 0; i < 200; ++i) {
        // Ten rows of 20 units, two hexes apart in a row and six rows apart, with sides 1 to 8 in
        // turn. The last one, i = 199, stands at x = 45 + 38 = 83, y = 8 + 54 = 62.
        korv::pjednotka o = Viewer(45 + (i % 20) * 2, 8 + (i / 20) * 6, 1 + i % 8, 8);
        korv::PlaceUnitOnMap(o, true);
        units.push_back(o);
    }
    int32_t dir = 1;
    for (auto _ : state) {
        for (korv::pjednotka o : units) {
            // The unit leaves the map while x and y still name its old hex, and returns once they
            // name the new one.
            korv::RemoveUnitFromMap(o, true);
            o->x += korv::HexDirX[dir];
            o->y += korv::HexDirY[dir];
            korv::PlaceUnitOnMap(o, true);
        }
        // Turning round after each pass sends the units out and back, so they never drift towards
        // the edge however many iterations run.
        dir = korv::OppositeDir(dir);
    }
    state.SetItemsProcessed(state.iterations() * 200);
    Finish();
}
BENCHMARK(BM_VisibilityWith200UnitsSteppingOneHex)->Unit(benchmark::kMillisecond);

void BM_RecomputeAllVisibilityFullMapWith2000Objects(benchmark::State& state) {
    Prepare(kWidth, kRows);
    const korv::tmapgrid* m = korv::CurrentMap;
    int32_t placed = 0;
    // Both loops test the object limit, and the margin of two hexes keeps the viewers off the
    // border. Sides and sights cycle separately: object 13 gets side 6 and sight 9.
    for (int32_t r = m->first_row + 2; r <= m->last_row - 2 && placed < korv::kMaxObjects; r += 2) {
        for (int32_t c = m->row_first[r] + 2; c <= m->row_last[r] - 2 && placed < korv::kMaxObjects; c += 7) {
            korv::pjednotka o = Viewer(c, r, 1 + placed % 8, 6 + placed % 5);
            korv::PlaceUnitOnMap(o, true);
            ++placed;
        }
    }
    // Too few objects would make the timing meaningless. After the error the timed loop runs no
    // iterations, but Finish still cleans up.
    if (placed != korv::kMaxObjects) state.SkipWithError("the map did not take 2000 objects");
    for (auto _ : state) {
        korv::RecomputeAllVisibility();
        benchmark::DoNotOptimize(korv::Hex(80, 100).vis[1]);
    }
    Finish();
}
BENCHMARK(BM_RecomputeAllVisibilityFullMapWith2000Objects)->Unit(benchmark::kMillisecond);

void BM_Place50Buildings(benchmark::State& state) {
    korv::TFolderDataSource source(korv::platform::ProgramFolder() + "../rules");
    korv::SetDataSources({&source}, {&source});
    korv::LoadGameDefinitions();
    // The source is a local object handed over by pointer, so it is withdrawn once the definitions
    // are loaded.
    korv::SetDataSources({}, {});
    Prepare(100, 80, true);
    // Onlookers between the rows of buildings, whose sight each new building refreshes.
    for (int32_t i = 0; i < 120; ++i) korv::PlaceUnitOnMap(Viewer((6 + (i / 20) * 12 + 1) / 2 + 4 + (i % 20) * 4, 6 + (i / 20) * 12, 1, 6), true);
    int32_t made = 0;
    for (auto _ : state) {
        std::vector<korv::pjednotka> built;
        for (int32_t i = 0; i < 50; ++i) {
            korv::tbuildingcreate p;
            p.number = static_cast<int16_t>(121 + i); // the slots freed by the last round
            p.kind = 3;
            p.placed = 1;
            p.y = 10 + (i / 10) * 12;
            // For i = 23, y = 34 and x = 17 + 6 + 24 = 47.
            p.x = (p.y + 1) / 2 + 6 + (i % 10) * 8; // rows are sheared
            p.side = 1;
            p.nation = 1;
            p.life = 1000;
            int32_t code = 0;
            // The check is part of the measured time. A refused place is skipped and shows up as a
            // smaller count in made.
            if (!korv::CanPlaceBuilding(p, true, code, false)) continue;
            if (korv::pjednotka b = korv::CreateBuilding(p)) built.push_back(b);
        }
        made = static_cast<int32_t>(built.size());
        state.PauseTiming();
        // Destruction is not timed, but it has to happen in every round, because the next one asks
        // for the same numbers and the same hexes.
        for (korv::pjednotka b : built) korv::destroy_unit(b, false);
        state.ResumeTiming();
    }
    if (made != 50) state.SkipWithError("not every building found its place");
    Finish();
}
BENCHMARK(BM_Place50Buildings)->Unit(benchmark::kMillisecond);

} // namespace

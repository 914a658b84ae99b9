// PlaceMinesToArea: 50 mines laid at spread 14 over a 60 x 60 area of a
// 160 x 200 map, against the ring walk alone over the same 50 hexes (the
// part of the built-in that does not look at the marks), to be read
// against the 10.4 ms of one game tick at 96 ticks per second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_library.h"
#include "script/builtin_table.h"
#include "world/economy/mapmarks.h"
#include "world/geometry/hex.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/rules/definition_loader.h"
#include "world/state/world_reset.h"

using namespace korv;

namespace {

// The definitions load on the first call only, so later benchmarks in the same process reuse them.
// The source is static because its address is handed to SetDataSources and has to outlive this
// call.
void LoadRules() {
    static bool loaded = false;
    if (!loaded) {
        static TFolderDataSource source(platform::ProgramFolder() + "../rules");
        SetDataSources({&source}, {&source});
        LoadGameDefinitions();
        loaded = true;
    }
}

// Rebuilds the map and area 1 from nothing, after freeing the grid an earlier benchmark may have
// left.
void World() {
    LoadRules();
    ResetWorldGlobals();
    FreeMapGrid(CurrentMap);
    TMapBuilder(160, 200).Preprocess();
    DeleteAllAreas();
    tarea* a = NewArea(1);
    a->bitmap = std::make_unique<tareabitmap>();
    // Covers x 70..129 and y 100..159; the 3600 bytes set below are one for each of the 60 x 60
    // cells.
    a->bitmap->x0 = 70, a->bitmap->y0 = 100, a->bitmap->width = 60, a->bitmap->height = 60;
    a->bitmap->bytes.assign(3600, 1);
    RegisterScriptBuiltins();
}

void BM_PlaceMinesToArea50Spread14(benchmark::State& state) {
    World();
    const TBuiltinImpl place = BuiltinImplementation(FindBuiltin("PlaceMinesToArea"));
    tvar args[5];
    for (int32_t i = 0; i < 5; ++i) args[i].kind = vk_int;
    args[0].small = 1, args[1].small = 50, args[2].small = 14, args[3].small = 2, args[4].small = 5;
    int32_t laid = 0;
    for (auto _ : state) {
        // Every pass starts from cleared marks and the same seed, outside the timed part;
        // otherwise mines of earlier passes would still lie there.
        state.PauseTiming();
        ClearMapMarks();
        SeedRandomStreams(11);
        state.ResumeTiming();
        tvar result;
        TBuiltinArgs call(args, 5, "iiiii");
        place(result, call);
        laid = MapMarkCount;
    }
    state.counters["mines"] = laid;
}
BENCHMARK(BM_PlaceMinesToArea50Spread14)->Unit(benchmark::kMicrosecond);

void BM_RingWalkReference(benchmark::State& state) {
    World();
    for (auto _ : state) {
        int32_t score = 0;
        for (int32_t m = 0; m < 50; ++m) {
            // The centres run diagonally from (75, 105) to (124, 154), all within the bounds
            // World() gives its area.
            const int32_t cx = 75 + m, cy = 105 + m;
            for (int32_t r = 1; r <= 14; ++r) {
                // Ring r starts r steps out in direction 4 and takes r steps along each of six
                // directions, so 6r hexes: 630 for radii 1 to 14, 31,500 for 50 centres.
                int32_t x = cx + r * HexDirX[4], y = cy + r * HexDirY[4];
                for (int32_t d = 0; d < 6; ++d)
                    for (int32_t s = 0; s < r; ++s) {
                        // Integer weight falling with distance: 120 at r = 1, 8 at r = 14.
                        if (!IsOutsideMap(x, y)) score += 120 / r;
                        x += HexDirX[d], y += HexDirY[d];
                    }
            }
        }
        benchmark::DoNotOptimize(score);
    }
}
BENCHMARK(BM_RingWalkReference)->Unit(benchmark::kMicrosecond);

} // namespace

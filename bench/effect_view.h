#pragma once
// The view of the effect benchmarks: a test map with the dummy ground
// colours, the sample effect pictures among the data sources, the storm's
// explosion kinds and every effect option on, a w × h view at (left, top)
// with the test terrain tiles and its sectors built.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/effect_storm.h"
#include "bench/view_teardown.h"
#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "tools/sample_effects.h"
#include "tools/terrain_tile_maker.h"
#include "view/effects/birds.h"
#include "view/effects/effect_pass.h"
#include "view/effects/explosions.h"
#include "view/effects/lasers.h"
#include "view/effects/link_beams.h"
#include "view/effects/projectiles.h"
#include "view/effects/sparks.h"
#include "view/fog_masks.h"
#include "view/game_view.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv::bench {

inline void StartEffectView(TMemoryDataSource& files, const char* map, uint8_t fog_off, int32_t w, int32_t h,
                            int32_t left, int32_t top) {
    ResetWorldGlobals();
    const int32_t colours[6] = {0, 0x305870, 0x70B0D0, 0x707070, 0x406040, 0x706050};
    for (int g = 1; g <= 5; ++g) tdefgrounds.grounds[g].dummy_color = colours[g];
    DefineStormExplosions();
    for (auto& [name, bytes] : tools::SampleEffectFiles()) files.Put(name, std::move(bytes));
    SetDataSources({&files}, {});
    LoadTestMapBytes(map, "bench.txt");
    InstallViewServices();
    LocalSide = 1;
    FogOffMode = fog_off;
    for (bool& o : effect_options) o = true;
    ViewWidth = WindowWidth = w;
    ViewHeight = WindowHeight = h;
    ViewLeft = left, ViewTop = top;
    InitGameView();
    const std::vector<uint8_t> file = MakeTerrainTileFile();
    TerrainLoadedForMission = true;
    LoadTerrainTileBytes(file.data(), file.size(), "bench.ter");
    BuildSectors();
    ResetGameView();
}

// Frees what StartEffectView and the storm made.
inline void StopEffectView() {
    ClearEffectLists();
    ResetBirds();
    FreeLaserPictures();
    FreeBirdPictures();
    StopGameView();
}

// The storm's effect counts as the benchmark's counters.
inline void EffectCounters(benchmark::State& state) {
    state.counters["projectiles"] = ActiveProjectileCount();
    state.counters["explosions"] = ActiveExplosionCount();
    state.counters["lasers"] = LaserCount();
    state.counters["link_beams"] = LinkBeamCount();
    state.counters["birds"] = BirdCount();
    state.counters["sparks"] = LapserAnimCount();
}

} // namespace korv::bench

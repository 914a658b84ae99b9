// A whole frame of the game's map view at 1024 x 768 with everything on it
// at once: tiled ground under mixed fog (a visible disc, a remembered ring,
// black outside), about 500 people walking in view, the effect storm (300
// projectiles, 100 explosions, 100 lasers, 250 link beams, 50 birds, the
// time-lapser sparks where the side sees) and the minimap's full hex pass
// made due in every frame. Against memcpy of the frame's bytes in the same
// run, and against the frame's pixel work in plain scalar loops (the
// ground from the same tile set with its depth, its copy through the same
// fog, the people's pixels tested against the depth); the counter
// "of_60fps_frame" is the share of the 16.7 ms frame at 60 frames/s one
// frame takes; the whole frame also gives its median and worst frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/frame_reference.h"
#include "bench/bench_people.h"
#include "bench/effect_storm.h"
#include "bench/effect_view.h"
#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "tools/sample_effects.h"
#include "tools/terrain_tile_maker.h"
#include "view/effects/effect_pass.h"
#include "view/fog_copy.h"
#include "view/fog_masks.h"
#include "view/game_view.h"
#include "view/ground_layer.h"
#include "view/hex_geometry.h"
#include "view/object_layer.h"
#include "view/object_pictures.h"
#include "view/overlays/minimap.h"
#include "view/sectors.h"
#include "view/terrain_tiles.h"
#include "view/view_services.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"
#include "world/objects/view_state.h"
#include "world/rules/def_terrain.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace korv {
namespace {

constexpr int kW = 1024, kH = 768;

const char* kMap =
    "TEST_MAP SIZE 48 48\n"
    "HEIGHTS 8 2 20 8 2 HEIGHTS 11 3 17 7 4 HEIGHT 14 5 6\n"
    "HEIGHTS 40 10 56 22 3 GROUNDS 40 10 56 22 3\n"
    "GROUNDS 6 16 18 28 2 GROUNDS 19 16 20 28 5\n"
    "GROUNDS 24 32 44 44 5 GROUNDS 26 34 42 42 4\n"
    "END_OF_TEST_MAP\n";

TMemoryDataSource g_files;
uint32_t g_now = 1000000;
uint32_t Clock() { return g_now; }

void FrameCounters(benchmark::State& state) { bench::FrameShare(state, kW, kH); }

void BM_MemcpyFrame(benchmark::State& state) { bench::MemcpyFrames(state, kW, kH); }
BENCHMARK(BM_MemcpyFrame);

// The fog of the frame below: seen within 250 pixels of (612, 484), then
// remembered out to 420, black beyond.
uint8_t FogAt(int64_t x, int64_t y) {
    const int64_t dx = x - 612, dy = y - 484, d = dx * dx + dy * dy;
    return d < 250 * 250 ? 0 : d < 420 * 420 ? 1 : 2;
}

// The reference: every pixel of the 1024 x 768 view from its tile's palette
// index (the tile kinds' indexing) with its depth; the same pixels copied
// into a second layer through the fog (plain, dimmed or black, the depth
// with them); then 500 people of 12 x 16 pixels each tested against the
// depth and written. Plain loops, one pixel at a time.
void BM_PlainPixelWorkReference(benchmark::State& state) {
    bench::StartEffectView(g_files, kMap, 0, kW, kH, 100, 100);
    const TTerrainTileSet* tiles = CurrentTerrainTiles();
    const uint16_t* pal = GetTerrainPalette()->c;
    std::vector<uint16_t> ground(static_cast<size_t>(kW) * kH), gz(ground.size()), out(ground.size()), oz(ground.size());
    std::vector<uint8_t> fog(ground.size());
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) fog[static_cast<size_t>(y) * kW + x] = FogAt(x + ViewLeft, y + ViewTop);
    std::vector<uint8_t> person(12 * 16);
    for (size_t k = 0; k < person.size(); ++k) person[k] = static_cast<uint8_t>(k % 7 == 0 ? 0 : 1 + k % 24);
    for (auto _ : state) {
        for (int32_t y = 0; y < kH; ++y) {
            const int32_t ty = y + ViewTop + kTileImageTop, cy = ty / kTileHeight, sy = ty % kTileHeight;
            for (int32_t x = 0; x < kW; ++x) {
                const int32_t tx = x + ViewLeft + kTileImageLeft, cx = tx / kTileWidth, sx = tx % kTileWidth;
                const TTerrainCell* c = &tiles->cells[static_cast<size_t>(cx + tiles->width * cy)];
                if (c->kind == 4) c = &tiles->cells[c->offset];
                const uint8_t* px = tiles->data.data() + c->offset;
                uint8_t index;
                switch (c->kind & 0x7F) {
                case 1: index = px[sx + 56 * sy]; break;
                case 2: index = px[sx / 2 + 28 * sy]; break;
                default: index = px[sx / 2 + 28 * (sy / 2)]; break;
                }
                const size_t i = static_cast<size_t>(y) * kW + x;
                ground[i] = pal[index];
                gz[i] = c->kind == 0x81 ? DepthByteToZ(px[2688 + sx + 56 * sy]) : 32;
            }
        }
        for (size_t i = 0; i < ground.size(); ++i) {
            const uint8_t f = fog[i];
            out[i] = f == 0 ? ground[i] : f == 1 ? DimTable[ground[i]] : 0;
            oz[i] = gz[i];
        }
        for (int32_t p = 0; p < 500; ++p) {
            const int32_t x0 = 8 + (p % 50) * 20, y0 = 8 + (p / 50) * 70;
            const uint16_t z = static_cast<uint16_t>(100 + y0);
            for (int32_t r = 0; r < 16; ++r)
                for (int32_t k = 0; k < 12; ++k) {
                    const uint8_t v = person[static_cast<size_t>(r * 12 + k)];
                    const size_t i = static_cast<size_t>(y0 + r) * kW + x0 + k;
                    if (v != 0 && oz[i] <= z) {
                        out[i] = pal[v];
                        oz[i] = z;
                    }
                }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    FrameCounters(state);
    bench::StopEffectView();
}
BENCHMARK(BM_PlainPixelWorkReference)->Unit(benchmark::kMillisecond);

void BM_FullFrameObjectsFogStormMinimap(benchmark::State& state) {
    bench::StartEffectView(g_files, kMap, 0, kW, kH, 100, 100);
    const tmapgrid* m = CurrentMap;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col) {
            const TPoint32 p = HexToScreenFlat(col, row);
            const int64_t dx = p.x - 612, dy = p.y - 484, d = dx * dx + dy * dy;
            SetHexFogState(col, row, static_cast<uint8_t>(0x80 | (d < 250 * 250 ? 1 : d < 420 * 420 ? 2 : 4)));
        }
    SetMinimapClock(Clock);
    CreateMinimap();
    FitMinimapToRect(256, 200);
    DrawMinimapTerrain();
    // The storm's vehicles first, then people on every hex left free.
    bench::StageEffectStorm(false);
    bench::LoadBenchPeople(g_files);
    InstallObjectPictures();
    const int32_t placed = bench::PlacePeople(true);
    AnimateObjects();
    DrawGameView();
    int32_t progress = 1;
    bench::TimeFrames(state, [&progress] {
        progress = progress % 16 + 1;
        for (int32_t i = 0; i < ObjectCount; ++i)
            if (ObjectTable[i] != nullptr && ObjectTable[i]->activity == 2) ObjectTable[i]->act_progress = progress;
        g_now += 501; // the minimap's half-second pass is due
        RequestFullRedraw();
        DrawGameView();
        benchmark::ClobberMemory();
    });
    FrameCounters(state);
    state.counters["people"] = placed;
    state.counters["listed"] = DrawListCount();
    bench::EffectCounters(state);
    state.counters["minimap_zoom"] = MinimapZoom();
    ObjectPictures().FreeAll();
    SetObjectDrawHook(nullptr);
    ClearSpriteTables();
    FreeMinimap();
    SetMinimapClock(nullptr);
    bench::StopEffectView();
}
BENCHMARK(BM_FullFrameObjectsFogStormMinimap)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv

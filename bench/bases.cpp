// Bases and parameters: recomputing the derived parameters of a full object
// table of 2000 objects, and one ground regrowth pass over the largest map
// (the game runs one every fifth tick, so a tick costs a fifth of a pass).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "world/economy/base_services.h"
#include "world/economy/bases.h"
#include "world/economy/params.h"
#include "world/map/ground.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"

namespace {

constexpr int32_t kWidth = 161;
constexpr int32_t kRows = 200;

// Loads the rules once per process: a success is remembered in the static flag, while a failed
// load leaves it false, so the next benchmark tries again. Having at least one building definition
// counts as success.
bool LoadRules() {
    static bool loaded = false;
    if (!loaded) {
        // Static because its address is handed to SetDataSources, so the source outlives this
        // call.
        static korv::TFolderDataSource source(korv::platform::ProgramFolder() + "../rules");
        korv::SetDataSources({&source}, {&source});
        korv::LoadGameDefinitions();
        korv::BuildMoveCostTables();
        loaded = korv::max_building > 0;
    }
    return loaded;
}

// 2000 objects: 1100 humans (a third of them inside buildings), 600 vehicles
// with and without drivers, 300 buildings of one base (depot, factories,
// labs, turrets, plants).
void FillTable() {
    korv::ResetWorldGlobals();
    korv::InstallBaseServices();
    const int32_t building_kinds[] = {4, 7, 21, 22, 15, 3, 18, 20};
    std::vector<korv::tbuilding*> buildings;
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
        korv::tcreateparams p;
        // Positions repeat every 180 objects: object 180 gets (10, 10) just like object 0, so many
        // objects share a hex.
        p.x = 10 + (i * 7) % 140;
        p.y = 10 + (i * 13) % 180;
        p.side = 1 + i % 8;
        p.nation = 1;
        p.life = 1000;
        p.placed = 1;
        // Buildings come first because the humans further down index the finished list of 300.
        if (i < 300) {
            auto* b = korv::AsBuilding(korv::AllocObject(p, korv::kKindBuilding, 0));
            // Type 1 is missing from the table of kinds, so building 0 is the only depot, the one
            // CreateBaseForDepot takes at the end.
            b->btype = static_cast<uint8_t>(i == 0 ? 1 : building_kinds[i % 8]);
            b->turret_weapon = static_cast<uint8_t>(i % 3);
            // Replaces the side from the creation record, which cycles through 1 to 8, so that all
            // buildings share one side.
            b->side = 1;
            buildings.push_back(b);
        } else if (i < 900) {
            auto* v = korv::AsVehicle(korv::AllocObject(p, korv::kKindVehicle, 0));
            v->chassis = static_cast<uint8_t>(1 + i % 4);
            v->vtype = 1;
            v->engine = static_cast<uint8_t>(1 + i % 3);
            v->control = static_cast<uint8_t>(1 + i % 3);
            v->weapon = static_cast<uint8_t>(1 + i % 5);
        } else {
            auto* h = korv::AsHuman(korv::AllocObject(p, korv::kKindHuman, 0));
            h->class_ = static_cast<uint8_t>(1 + i % 4);
            h->active_attack = 1;
            h->attr[0] = 10, h->attr[1] = 12;
            for (int s = 0; s < 4; ++s) h->skill[s] = static_cast<uint8_t>((i + s) % 7);
            if (i % 3 == 0) {
                // Humans 900, 1200, 1500 and 1800 all enter building 0. With 2000 objects no
                // building gets more than four, well under the limit of 16.
                korv::tbuilding* b = buildings[static_cast<size_t>(i % 300)];
                if (b->occupant_count < 16) {
                    // The two links belong together: the building lists the human and the human
                    // points back at the building.
                    b->occupants[b->occupant_count++] = h;
                    h->inside = b;
                }
            }
        }
    }
    korv::CreateBaseForDepot(buildings[0]);
}

void BM_RecalcAllParams2000(benchmark::State& state) {
    if (!LoadRules()) {
        state.SkipWithError("the sample rule set did not load");
        return;
    }
    FillTable();
    for (auto _ : state) {
        korv::RecalcAllParams(true, true, true, -1);
        // Reading one result back keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(korv::ObjectTable[1500]->damage[0]);
    }
    // Benchmarks share one process, so the world and both sets of links are cleared for the next
    // one.
    korv::ResetWorldGlobals();
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
}
BENCHMARK(BM_RecalcAllParams2000)->Unit(benchmark::kMillisecond);

void BM_RecalcHumansAndVehicles2000(benchmark::State& state) {
    if (!LoadRules()) {
        state.SkipWithError("the sample rule set did not load");
        return;
    }
    FillTable();
    for (auto _ : state) {
        // The third flag is the only difference from BM_RecalcAllParams2000, so the gap between
        // the two times is the cost of what it switches on.
        korv::RecalcAllParams(true, true, false, -1);
        benchmark::DoNotOptimize(korv::ObjectTable[1500]->damage[0]);
    }
    korv::ResetWorldGlobals();
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
}
BENCHMARK(BM_RecalcHumansAndVehicles2000)->Unit(benchmark::kMillisecond);

void ResetGrowth() {
    for (int32_t gy = korv::CurrentMap->first_node_row; gy <= korv::CurrentMap->last_node_row; ++gy)
        for (int32_t gx = korv::CurrentMap->node_row_first[gy]; gx <= korv::CurrentMap->node_row_last[gy]; ++gx) {
            korv::tgraphichex& n = korv::Node(gx, gy);
            // Keeps the upper four bits and sets the lower four to 8: 0x53 becomes 0x58.
            n.grass = static_cast<uint8_t>((n.grass & 0xF0) | 8);
            // Staggers the nodes over 24 stages, stored above the low three bits: gx + gy = 30
            // gives 6 << 3 = 48, and the largest value, 184, still fits a byte.
            n.growth = static_cast<uint8_t>(((gx + gy) % 24) << 3);
        }
}

// One pass per iteration; a game tick costs a fifth of it on average.
void BM_RegrowthPassFullMap(benchmark::State& state) {
    korv::ResetWorldGlobals();
    korv::BuildMoveCostTables();
    // A fixed seed gives every run the same random sequence.
    korv::SeedRandomStreams(1);
    korv::TMapBuilder b(kWidth, kRows);
    b.GrassEverywhere(64, 0);
    b.Preprocess();
    int64_t n = 0;
    for (auto _ : state) {
        // True on passes 256, 512 and so on. The reset stays outside the timing, and doing it
        // rarely keeps the cost of pausing the timer small.
        if ((++n & 255) == 0) {
            state.PauseTiming();
            ResetGrowth();
            state.ResumeTiming();
        }
        korv::RegrowGroundStep();
    }
    // Seconds per tick: the time of a pass spread over five ticks.
    state.counters["per_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * 5.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    korv::FreeMapGrid(b.map());
}
BENCHMARK(BM_RegrowthPassFullMap)->Unit(benchmark::kMicrosecond);

} // namespace

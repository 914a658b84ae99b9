// The whole game tick of a populated headless world, through the session's
// GameTick: the largest map (200 rows, the last reaching column 260) with a
// rolling terrain, 2000 objects of sides 0..8 (armed vehicles and people),
// the computer commander of all 9 sides with a registry, a defence, an
// attack and a patrol each, the unit stages of a game (orders, weapons,
// animals), and a mission script of ten handlers that run every tick. The counters give the mean and the worst tick against the
// 10.4 ms of one tick at 96 ticks per second and the 28.6 ms at 35. The
// reference in the same run is a plain walk over the 2000 slots reading
// each record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "ai/mc_tasks.h"
#include "bench/large_map.h"
#include "bench/mc_side_tasks.h"
#include "behaviour/command_queue.h"
#include "behaviour/game_loop.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "script/program.h"
#include "script/runtime.h"
#include "script/runtime_builtins.h"
#include "session/game_tick.h"
#include "world/combat/combat_state.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/sides/sides.h"
#include "world/state/world_reset.h"
#include "world/units/placement.h"
#include "world/units/visibility.h"
#include "script/script_install.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

constexpr double kBudget96Ms = 1000.0 / 96, kBudget35Ms = 1000.0 / 35;
constexpr int32_t kTicksPerRun = 350; // ten seconds of game time

// Ten handlers of the kind missions run every tick: counters, a list walk,
// a timer that fires every 35 ticks.
const char* const kMissionScript = R"(var total, seen, items, timer;
every 1 do begin total := total + 1; enable; end;
every 1 do begin seen := (seen + total) mod 977; enable; end;
every 1 do begin items := [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]; enable; end;
every 1 do begin timer := timer + 1; if timer >= 35 then timer := 0; enable; end;
every 1 do begin total := total mod 100000; enable; end;
every 1 do begin seen := seen * 3 mod 1009; enable; end;
every 1 do begin if total > 50 then seen := seen + 1; enable; end;
every 1 do begin items := items ^ 11; enable; end;
every 1 do begin timer := timer mod 35; enable; end;
every 35 do begin items := []; enable; end;)";

void Prepare() {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights(korv::bench::Terrain);
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    korv::InitSideAttitudes();
    korv::InstallUnitBehaviour();
    korv::ResetMcTasks();
    korv::ResetSearchCredits();
    korv::ClearCommandQueue();
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = i % 9;
        p.life = 1000;
        const bool human = i % 3 == 0;
        korv::pjednotka o = korv::AllocObject(p, human ? korv::kKindHuman : korv::kKindVehicle, 0);
        o->size = 1;
        o->placed = 1;
        o->speed = human ? 10 : 20;
        o->sight = 10;
        o->range = human ? 6 : 10;
        o->defence = 1 + i % 5;
        o->damage[i % 3] = 2;
        for (auto& m : o->unsuitable) m = -1;
        if (korv::tvehicle* v = korv::AsVehicle(o)) {
            v->control = 3;
            v->vtype = 1;
            v->weapon = 2;
            v->fuel = 100;
        } else if (korv::tclovek* h = korv::AsHuman(o)) {
            h->attr[0] = h->attr[1] = 10;
            h->class_ = 1;
        }
        korv::PlaceUnitOnMap(o, false);
    }
}


bool StartScript() {
    korv::SAIL_clear_globals(); korv::InstallScriptHooks();
    korv::RegisterRuntimeBuiltins();
    return korv::SAIL_compile_sources({{"+mission", kMissionScript}});
}

void Finish() {
    korv::SAIL_free_program();
    korv::KillAllMcTasks();
    korv::ResetMcTasks();
    korv::ClearCommandQueue();
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
    korv::ClearObjectTable();
    korv::ClearCombatState();
    korv::FreeMapGrid(korv::CurrentMap);
}

void BM_SlotWalkReference(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0)
                sum += o->x + o->activity + o->idle_ticks;
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Unit(benchmark::kMicrosecond);

// One iteration is a fresh world run for 350 ticks.
void BM_GameTickPopulatedWorld(benchmark::State& state) {
    double worst = 0, total = 0;
    int64_t ticks = 0, moved = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Prepare();
        korv::bench::MakeSideTasks();
        std::vector<int32_t> start_hex(korv::kMaxObjects);
        for (int32_t i = 0; i < korv::ObjectCount; ++i) start_hex[i] = korv::ObjectTable[i]->x * 1000 + korv::ObjectTable[i]->y;
        if (!StartScript()) {
            state.SkipWithError("the mission script did not compile");
            Finish();
            return;
        }
        korv::GameTick = 0;
        state.ResumeTiming();
        for (int32_t t = 0; t < kTicksPerRun; ++t) {
            const auto start = std::chrono::steady_clock::now();
            korv::session::GameTick();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
            ++ticks;
        }
        state.PauseTiming();
        moved = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->x * 1000 + o->y != start_hex[i]) ++moved;
        Finish();
        state.ResumeTiming();
    }
    // How many of the 2000 ended the run elsewhere.
    state.counters["moved_units"] = static_cast<double>(moved);
    state.counters["mean_tick_ms"] = total / static_cast<double>(ticks);
    state.counters["worst_tick_ms"] = worst;
    state.counters["budget_96_ms"] = kBudget96Ms;
    state.counters["budget_35_ms"] = kBudget35Ms;
}
BENCHMARK(BM_GameTickPopulatedWorld)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

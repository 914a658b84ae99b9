// A battle through the session's whole game tick, as the game runs it (the
// simulation wired by the session's installer, the sample rule set): two
// hostile sides on the largest map, each in rows of 50 three hexes apart,
// their front rows seven rows apart, so that the front fights and the
// rows behind it see the enemy through their own front's eyes. Of every 10
// units of a side: 5 soldiers, an engineer, a scientist (unarmed), an armed
// vehicle, a cargo vehicle (unarmed), a mechanic or a porter (unarmed); a
// building (a depot or a turret) stands behind the lines for every 50
// objects. Most stand idle with nothing ordered, and search for work every
// 20th tick of their idle count; every tenth walks to the far end of its
// side's block.
//
// Each run is a fresh world of 500, 1000 or 2000 objects (the object table
// holds 2000, so the loads that show the growth are 500, 1000 and 2000) run
// for 250 ticks; the counters give the median and the worst tick in
// milliseconds of processor time (the machine may be shared: a tick's wall
// time counts the time others ran too; wall_ gives that as well). The reference in the same run is a plain loop over the
// object table reading each record, for the same world.
//
// With KORV_BATTLE_TRACE=<file> every run appends "<objects> <tick> <state
// hash>" lines to the file (outside the timed ticks), so a change to the
// tick can be checked to leave the battle's course alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "ai/mc_tasks.h"
#include "bench/large_map.h"
#include "bench/sample_rules.h"
#include "behaviour/command_queue.h"
#include "behaviour/orders.h"
#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "script/runtime.h"
#include "session/game_tick.h"
#include "session/session_install.h"
#include "world/combat/impacts.h"
#include "world/economy/base_services.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_tech.h"
#include "world/rules/definition_loader.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"
#include "world/units/creation.h"
#include "world/units/destruction.h"
#include "world/units/visibility.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

constexpr int32_t kTicks = 250;

bool LoadRules() {
    static bool tuned = false;
    if (!korv::bench::LoadSampleRules()) return false;
    if (!tuned) {
        // The sample set's range upgrades 9, 18 and 20 stand at 100 at
        // every level, which adds 100 hexes to a rifle's reach; the battle
        // fights with the reach the classes and weapons name.
        for (const int32_t u : {9, 18, 20})
            for (auto& level : korv::upgrade_table[u].levels) level = 0;
        tuned = true;
    }
    return true;
}

void Fill(korv::tcreateparams& p, int32_t x, int32_t y, int32_t side) {
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.side = side;
    p.nation = 1;
    p.dir = side == 1 ? 1 : 4;
    p.life = 1000;
}

korv::pjednotka Human(int32_t x, int32_t y, int32_t side, int32_t cls) {
    korv::thumancreate p;
    Fill(p, x, y, side);
    p.class_ = static_cast<uint8_t>(cls);
    p.sex = 1;
    p.attr[0] = p.attr[1] = 12;
    return korv::CreateHuman(p);
}

korv::pjednotka Vehicle(int32_t x, int32_t y, int32_t side, int32_t chassis, int32_t weapon) {
    korv::tvehiclecreate p;
    Fill(p, x, y, side);
    p.chassis = chassis;
    p.engine = 1;
    p.control = 3;
    p.weapon = weapon;
    p.fuel = 100;
    return korv::CreateVehicle(p);
}

korv::pjednotka Building(int32_t kind, int32_t x, int32_t y, int32_t side) {
    korv::tbuildingcreate p;
    Fill(p, x, y, side);
    p.kind = kind;
    int32_t code = 0;
    if (!korv::CanPlaceBuilding(p, true, code, false)) return nullptr;
    return korv::CreateBuilding(p);
}

// A fresh world of `objects` objects; false when the rules or a placement failed.
bool Prepare(int32_t objects) {
    if (!LoadRules()) return false;
    korv::bench::StartLargeMap([](int32_t c, int32_t r) { return static_cast<uint8_t>(korv::bench::Terrain(c, r) / 3); });
    korv::session::InstallSimulationHooks();
    korv::ResetMcTasks();
    korv::ResetSearchCredits();
    korv::ClearCommandQueue();
    korv::SideAttitude[1][2] = korv::SideAttitude[2][1] = korv::kEnemy;
    korv::MissionRunning = true;
    korv::GameTick = 0;
    // Each side in rows of 50, three hexes apart both ways; the front rows
    // of the two stand seven rows apart. The buildings stand behind the
    // lines.
    const int32_t buildings = objects / 50, units = objects - buildings;
    const int32_t rows = (units / 2 + 49) / 50;
    const int32_t first_row = 12, front1 = first_row + 3 * (rows - 1), front2 = front1 + 7;
    for (int32_t k = 0; k < buildings; ++k) {
        const int32_t side = 1 + k % 2;
        const int32_t y = side == 1 ? first_row - 7 : front2 + 3 * (rows - 1) + 7;
        const int32_t x = (y + 1) / 2 + 14 + 7 * (k / 2);
        if (Building(k % 4 < 2 ? 1 : 21, x, y, side) == nullptr) return false;
    }
    for (int32_t i = 0; i < units; ++i) {
        const int32_t side = 1 + i % 2, n = i / 2;
        const int32_t y = side == 1 ? front1 - 3 * (n / 50) : front2 + 3 * (n / 50);
        const int32_t x = (y + 1) / 2 + 8 + 3 * (n % 50);
        korv::pjednotka o = nullptr;
        switch (n % 10) {
        case 0: case 1: case 2: case 3: case 4: o = Human(x, y, side, 1); break;
        case 5: o = Human(x, y, side, 2); break;
        case 6: o = Human(x, y, side, 4); break;
        case 7: o = Vehicle(x, y, side, 3, 3); break;
        case 8: o = Vehicle(x, y, side, 1, 12); break;
        default: o = Human(x, y, side, n % 20 == 9 ? 3 : 16); break;
        }
        if (o == nullptr) return false;
        if (n % 10 == 3) {
            // Walkers cross to the far end of their own block.
            korv::torder* m = korv::AppendOrder(o, 0);
            m->code = 'M';
            m->p2 = side == 1 ? first_row : front2 + 3 * (rows - 1);
            m->p1 = (m->p2 + 1) / 2 + 8 + 3 * ((n * 7) % 50);
        }
    }
    return korv::ObjectCount == objects;
}

void Finish() {
    korv::ClearPendingImpacts();
    korv::KillAllMcTasks();
    korv::ResetMcTasks();
    korv::ClearCommandQueue();
    korv::bench::StopLargeMap();
}

std::FILE* TraceFile() {
    static std::FILE* f = [] {
        const char* name = std::getenv("KORV_BATTLE_TRACE");
        return name != nullptr ? std::fopen(name, "a") : nullptr;
    }();
    return f;
}

void BM_SlotWalkReference(benchmark::State& state) {
    if (!Prepare(static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("the battle could not be set up");
        Finish();
        return;
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0)
                sum += o->x + o->activity + o->idle_ticks + o->seen_by[o->side];
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_SlotWalkReference)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One iteration is a fresh battle run for 250 ticks.
void BM_BattleTick(benchmark::State& state) {
    const int32_t objects = static_cast<int32_t>(state.range(0));
    std::vector<double> ms, wall;
    int64_t alive = 0, hurt = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare(objects)) {
            state.SkipWithError("the battle could not be set up");
            Finish();
            return;
        }
        std::FILE* trace = TraceFile();
        state.ResumeTiming();
        for (int32_t t = 0; t < kTicks; ++t) {
            const std::clock_t cpu = std::clock();
            const auto start = std::chrono::steady_clock::now();
            korv::session::GameTick();
            wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ms.push_back(1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
            if (trace != nullptr) {
                state.PauseTiming();
                std::fprintf(trace, "%d %d %016" PRIx64 "\n", objects, korv::GameTick, korv::ComputeStateHash());
                state.ResumeTiming();
            }
        }
        state.PauseTiming();
        alive = hurt = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0) {
                ++alive;
                if (o->life < 1000) ++hurt;
            }
        if (trace != nullptr) std::fflush(trace);
        Finish();
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    std::sort(wall.begin(), wall.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["wall_median_ms"] = wall[wall.size() / 2];
    state.counters["wall_worst_ms"] = wall.back();
    state.counters["ticks"] = static_cast<double>(ms.size());
    state.counters["placed_at_end"] = static_cast<double>(alive);
    state.counters["hurt_at_end"] = static_cast<double>(hurt);
}
BENCHMARK(BM_BattleTick)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

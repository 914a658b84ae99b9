// The session's whole game tick (the simulation wired by the session's
// installer, the sample rule set) on the largest map, in the scenes a player
// meets, each a fresh world of 500, 1000 or 2000 objects (the object table
// holds 2000; see kWideTable for a build with a larger one) run for 300 ticks:
//
// - fight: two hostile sides, each in rows of 50 three hexes apart, their
//   front rows seven rows apart, so that the front fights and the rows
//   behind it see the enemy through their own front's eyes. Of every 10
//   units of a side: 5 soldiers, an engineer, a scientist (unarmed), an
//   armed vehicle, a cargo vehicle (unarmed), a mechanic or a porter
//   (unarmed); a building (a depot or a turret) stands behind the lines for
//   every 50 objects. Most stand idle with nothing ordered; every tenth walks
//   to the far end of its side's block.
// - crowd_*: a crowd of humans of two hostile sides in the same rows, all
//   standing idle with nothing ordered; created together, each of them looks
//   for work on the same tick, every 20th. "idle" keeps the two sides out of
//   each other's sight, "fight" puts their fronts seven rows apart; "armed"
//   are troopers, "unarmed" scientists.
// - base: bases of 100 objects of two hostile sides, out of each other's
//   sight: each a depot with a full store, a power plant, a factory
//   producing vehicles, a laboratory researching and two turrets, their
//   workers walking in; crates around; idle engineers, cargo vehicles,
//   mechanics, scientists, armed vehicles and troopers, some of them hurt,
//   looking for work; every fifth base has a building site. The two sides
//   stay out of each other's sight (the vehicles see as far as their
//   weapons, see TBaseSight).
//
// The counters give the median, the 99th percentile and the worst tick in
// milliseconds of processor time (the machine may be shared: a tick's wall
// time counts the time others ran too; wall_ gives that as well). The
// reference in the same run is a plain loop over the object table reading
// each record, for the same world.
//
// A job search that sweeps up to its 36,000-expansion cap is the heaviest
// single piece of work a tick can hold. After the timed ticks the scene runs
// again from a fresh world, untimed, watching every search's expansions;
// both runs must end in the same state. capped_ticks counts the ticks that
// hold a capped search (capped_searches the searches), worst_capped_ms is
// the worst of those ticks, and worst_uncapped_ms / p99_uncapped_ms the
// worst and 99th percentile of the other ticks.
//
// With KORV_BATTLE_TRACE=<file> every run appends "<scene> <objects> <tick>
// <state hash>" lines to the file (outside the timed ticks), so a change to
// the tick can be checked to leave the scene's course alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "ai/mc_tasks.h"
#include "bench/base_work.h"
#include "bench/large_map.h"
#include "bench/sample_rules.h"
#include "behaviour/command_queue.h"
#include "behaviour/orders.h"
#include "behaviour/orders/finish_activity.h"
#include "behaviour/orders/work_orders.h"
#include "behaviour/search/goal_markers.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_pass.h"
#include "core/datafile.h"
#include "core/random.h"
#include "platform/paths.h"
#include "script/runtime.h"
#include "session/game_tick.h"
#include "session/session_install.h"
#include "world/combat/impacts.h"
#include "world/economy/base_services.h"
#include "world/economy/bases.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/objects/objects.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/geometry/hex.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_constants.h"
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

constexpr int32_t kTicks = 300;

// A build with a larger object table (KORV_BENCH_OBJECT_LIMIT) runs the
// scenes at 2000, 4000 and 8000 objects. 8000 do not fit the largest map in
// rows three hexes apart, so such a build stands the units of every size
// there in rows of 75 two hexes apart, one row after the other; the base
// scene (bases of 100 objects, 27 rows by 30 columns each) fits only 2000.
constexpr bool kWideTable = korv::kMaxObjects > 2000;
constexpr int32_t kPerRow = kWideTable ? 75 : 50, kColumnStep = kWideTable ? 2 : 3, kRowStep = kWideTable ? 1 : 3;

int32_t UnitY(int32_t side, int32_t n, int32_t front1, int32_t front2) {
    if constexpr (!kWideTable) return korv::bench::RowY(side, n, front1, front2);
    return side == 1 ? front1 - n / kPerRow : front2 + n / kPerRow;
}
int32_t UnitX(int32_t y, int32_t n) {
    if constexpr (!kWideTable) return korv::bench::RowX(y, n);
    return (y + 1) / 2 + 8 + kColumnStep * (n % kPerRow);
}

enum class TScene { Fight, CrowdIdleArmed, CrowdIdleUnarmed, CrowdFightArmed, CrowdFightUnarmed, Base };

const char* SceneName(TScene s) {
    switch (s) {
    case TScene::Fight: return "fight";
    case TScene::CrowdIdleArmed: return "crowd_idle_armed";
    case TScene::CrowdIdleUnarmed: return "crowd_idle_unarmed";
    case TScene::CrowdFightArmed: return "crowd_fight_armed";
    case TScene::CrowdFightUnarmed: return "crowd_fight_unarmed";
    case TScene::Base: return "base";
    }
    return "?";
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

korv::pjednotka Building(int32_t kind, int32_t x, int32_t y, int32_t side, int16_t base = 0) {
    korv::tbuildingcreate p;
    Fill(p, x, y, side);
    p.kind = kind;
    p.base = base;
    int32_t code = 0;
    if (!korv::CanPlaceBuilding(p, true, code, false)) return nullptr;
    return korv::CreateBuilding(p);
}

korv::pjednotka Crate(int32_t x, int32_t y, int32_t kind) {
    korv::tcratecreate p;
    p.number = -1;
    p.placed = 1;
    p.x = x;
    p.y = y;
    p.amount = 10;
    p.crate_type = static_cast<uint8_t>(kind);
    return korv::CreateCrate(p);
}

void Order(korv::pjednotka o, char code, int32_t p1, int32_t p2, int32_t p3 = 0) {
    korv::torder* m = korv::AppendOrder(o, 0);
    m->code = code;
    m->p1 = p1;
    m->p2 = p2;
    m->p3 = p3;
}

// The start every scene shares: the rules, the largest map, the hooks, two
// hostile sides, the mission running at tick 0.
bool Start() {
    if (!korv::bench::LoadSampleRules()) return false;
    korv::bench::StartLargeMap([](int32_t c, int32_t r) { return static_cast<uint8_t>(korv::bench::Terrain(c, r) / 3); });
    korv::session::InstallSimulationHooks();
    korv::ResetMcTasks();
    korv::ResetSearchCredits();
    korv::ClearCommandQueue();
    korv::SideAttitude[1][2] = korv::SideAttitude[2][1] = korv::kEnemy;
    korv::MissionRunning = true;
    korv::GameTick = 0;
    return true;
}

bool PrepareFight(int32_t objects) {
    const int32_t buildings = objects / 50, units = objects - buildings;
    const int32_t rows = (units / 2 + kPerRow - 1) / kPerRow;
    // Buildings in rows of 20 a side, seven hexes apart both ways (one row
    // up to 2000 objects).
    const int32_t building_rows = (buildings / 2 + 19) / 20;
    const int32_t first_row = 12 + 7 * (building_rows - 1), front1 = first_row + kRowStep * (rows - 1), front2 = front1 + 7;
    for (int32_t k = 0; k < buildings; ++k) {
        const int32_t side = 1 + k % 2, r = k / 2 / 20;
        const int32_t y = side == 1 ? first_row - 7 - 7 * r : front2 + kRowStep * (rows - 1) + 7 + 7 * r;
        const int32_t x = (y + 1) / 2 + 14 + 7 * (k / 2 % 20);
        if (Building(k % 4 < 2 ? 1 : 21, x, y, side) == nullptr) return false;
    }
    for (int32_t i = 0; i < units; ++i) {
        const int32_t side = 1 + i % 2, n = i / 2;
        const int32_t y = UnitY(side, n, front1, front2), x = UnitX(y, n);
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
            const int32_t ty = side == 1 ? first_row : front2 + kRowStep * (rows - 1);
            Order(o, 'M', (ty + 1) / 2 + 8 + kColumnStep * ((n * 7) % kPerRow), ty);
        }
    }
    return true;
}

bool PrepareCrowd(int32_t objects, bool fighting, bool armed) {
    const int32_t rows = (objects / 2 + kPerRow - 1) / kPerRow;
    // Out of sight: a trooper sees 8 hexes, a scientist 11.
    const int32_t first_row = 12, front1 = first_row + kRowStep * (rows - 1), front2 = front1 + (fighting ? 7 : 40);
    for (int32_t i = 0; i < objects; ++i) {
        const int32_t side = 1 + i % 2, n = i / 2;
        const int32_t y = UnitY(side, n, front1, front2);
        if (Human(UnitX(y, n), y, side, armed ? 1 : 4) == nullptr) return false;
    }
    return true;
}

// One base of 100 objects and 12 crates at (bx, by), its buildings in the
// top rows, its people and vehicles in rows below; with `site`, a building
// site beside it. False when a placement failed.
bool BaseAt(int32_t bx, int32_t by, int32_t side, bool site) {
    const auto at = [&](int32_t dx, int32_t dy) { return std::pair{bx + dx + (by + dy + 1) / 2, by + dy}; };
    const auto [dx0, dy0] = at(0, 0);
    korv::pjednotka depot = Building(1, dx0, dy0, side, -1);
    if (depot == nullptr) return false;
    const int16_t base = korv::AsBuilding(depot)->base;
    if (korv::tstore* s = korv::GetBaseStore(base)) s->amount[0] = s->amount[1] = s->amount[2] = 100000;
    const auto building = [&](int32_t kind, int32_t dx, int32_t dy) {
        const auto [x, y] = at(dx, dy);
        return Building(kind, x, y, side, base);
    };
    korv::pjednotka plant = building(15, 7, 0);
    korv::pjednotka factory = building(4, 14, 0);
    korv::pjednotka lab = building(7, 21, 0);
    korv::pjednotka turret1 = building(21, 0, 6);
    korv::pjednotka turret2 = building(21, 24, 6);
    if (plant == nullptr || factory == nullptr || lab == nullptr || turret1 == nullptr || turret2 == nullptr)
        return false;
    int32_t made = 6;
    if (site) {
        // A depot being built, as an engineer's order leaves it.
        korv::pjednotka s = building(1, 12, 6);
        if (s == nullptr) return false;
        korv::BeginActivity(s, 18, 1, korv::ConstructionDuration(1, side));
        s->life = 1;
        s->max_life = 1;
        ++made;
    }
    // Workers walk into the plant, the factory, the laboratory and the
    // turrets; the factory produces one vehicle after another, the
    // laboratory researches.
    struct TWorker {
        int32_t dx, cls;
        korv::pjednotka into;
    };
    const TWorker workers[] = {{6, 2, plant},  {12, 3, factory}, {14, 3, factory}, {16, 3, factory},
                               {19, 4, lab},   {21, 4, lab},     {23, 4, lab},     {25, 4, lab},
                               {2, 1, turret1}, {26, 1, turret2}};
    for (const TWorker& w : workers) {
        const auto [x, y] = at(w.dx, 3);
        korv::pjednotka h = Human(x, y, side, w.cls);
        if (h == nullptr) return false;
        Order(h, 'e', 0, 0, w.into->number);
        ++made;
    }
    korv::bench::ProduceOneAfterAnother(factory);
    korv::bench::Research(lab, 1);
    // 12 crates scattered over the base's ground (crates stand outside the
    // object table).
    for (int32_t k = 0; k < 12; ++k) {
        const auto [x, y] = at(1 + (k * 5) % 27, 9 + (k * 7) % 5);
        if (Crate(x, y, 1 + k % 3) == nullptr) return false;
    }
    // The rest in rows of 14, two hexes apart: engineers, cargo vehicles,
    // mechanics, scientists, armed vehicles and troopers standing guard;
    // five of them hurt.
    for (int32_t k = 0; made < 100; ++k, ++made) {
        const auto [x, y] = at(2 * (k % 14), 15 + 2 * (k / 14));
        korv::pjednotka o = nullptr;
        if (k < 8) o = Human(x, y, side, 2);
        else if (k < 12) o = Vehicle(x, y, side, 1, 12);
        else if (k < 14) o = Human(x, y, side, 3);
        else if (k < 16) o = Human(x, y, side, 4);
        else if (k < 20) o = Vehicle(x, y, side, 3, 3);
        else o = Human(x, y, side, 1);
        if (o == nullptr) return false;
        if (k % 17 == 5) o->life = 600;
    }
    return true;
}

bool PrepareBase(int32_t objects) {
    // Bases of 100 objects (27 rows by 30 columns), 30 hexes apart in two
    // row bands a side: side 1's at the top of the map, side 2's at the
    // bottom, 79 rows between them, out of sight. Every fifth base has a
    // building site.
    const int32_t bases = objects / 100;
    for (int32_t b = 0; b < bases; ++b) {
        const int32_t side = 1 + b % 2, k = b / 2;
        const int32_t band = k / 5, col = k % 5;
        const int32_t by = side == 1 ? 4 + 30 * band : 140 + 30 * band;
        if (!BaseAt(6 + 30 * col, by, side, k % 5 == 0)) return false;
    }
    return true;
}

// A fresh world of the scene; false when the rules or a placement failed.
bool Prepare(TScene scene, int32_t objects) {
    if (!Start()) return false;
    bool ok = false;
    switch (scene) {
    case TScene::Fight: ok = PrepareFight(objects); break;
    case TScene::CrowdIdleArmed: ok = PrepareCrowd(objects, false, true); break;
    case TScene::CrowdIdleUnarmed: ok = PrepareCrowd(objects, false, false); break;
    case TScene::CrowdFightArmed: ok = PrepareCrowd(objects, true, true); break;
    case TScene::CrowdFightUnarmed: ok = PrepareCrowd(objects, true, false); break;
    case TScene::Base: ok = PrepareBase(objects); break;
    }
    return ok && korv::ObjectCount == objects;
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

void BM_SlotWalkReference(benchmark::State& state, TScene scene) {
    if (!Prepare(scene, static_cast<int32_t>(state.range(0)))) {
        state.SkipWithError("the scene could not be set up");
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

double At(const std::vector<double>& sorted, size_t permille) {
    return sorted[std::min(sorted.size() - 1, sorted.size() * permille / 1000)];
}

// Which ticks of a run hold a job search that reached the expansion cap,
// seen from the search's expansion observer. A search's first node is its
// start at cost 0. The flat sweep (objects of size 1 and 2, as the search
// chooses it) counts its expansions in hand and writes the count back to the
// work record when it ends, so its count at a node is the record's count
// plus the nodes of the sweep so far; the other sweeps count on the record.
struct TCapWatch {
    const korv::tjednotka* unit = nullptr;
    int32_t recorded = -1; // the work record's count at the last node
    int32_t in_sweep = 0;  // nodes since that count last changed
    bool capped = false;   // a search of this tick reached the cap
    int32_t searches = 0;  // searches that reached the cap, all ticks
};
TCapWatch cap_watch;

void WatchExpansion(const korv::tjednotka* u, int32_t, int32_t, int32_t, int32_t, int32_t cost) {
    TCapWatch& c = cap_watch;
    const int32_t recorded = korv::SearchWork().expansions;
    if (u != c.unit || recorded != c.recorded || cost == 0) {
        c.unit = u;
        c.recorded = recorded;
        c.in_sweep = 0;
    }
    ++c.in_sweep;
    const int32_t count = u->size <= 2 ? recorded + c.in_sweep : recorded;
    if (count == korv::kExpansionCap) {
        c.capped = true;
        ++c.searches;
    }
}

struct TCappedTicks {
    std::vector<bool> capped; // per tick
    int32_t searches = 0;
    uint64_t end_hash = 0;
};

// The scene run again from a fresh world, untimed and without trace lines,
// for the ticks that hold a capped search; false when it could not be set
// up.
bool FindCappedTicks(TScene scene, int32_t objects, TCappedTicks& out) {
    if (!Prepare(scene, objects)) {
        Finish();
        return false;
    }
    cap_watch = {};
    korv::SetExpansionObserver(WatchExpansion);
    out.capped.clear();
    for (int32_t t = 0; t < kTicks; ++t) {
        cap_watch.capped = false;
        korv::session::GameTick();
        out.capped.push_back(cap_watch.capped);
    }
    korv::SetExpansionObserver(nullptr);
    out.searches = cap_watch.searches;
    out.end_hash = korv::ComputeStateHash();
    Finish();
    return true;
}

// One iteration is a fresh scene run for 300 ticks.
void BM_Tick(benchmark::State& state, TScene scene) {
    const int32_t objects = static_cast<int32_t>(state.range(0));
    std::vector<double> ms, wall;
    int64_t alive = 0, hurt = 0;
    std::vector<uint64_t> end_hashes;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare(scene, objects)) {
            state.SkipWithError("the scene could not be set up");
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
                std::fprintf(trace, "%s %d %d %016" PRIx64 "\n", SceneName(scene), objects, korv::GameTick,
                             korv::ComputeStateHash());
                state.ResumeTiming();
            }
        }
        state.PauseTiming();
        alive = hurt = 0;
        for (int32_t i = 0; i < korv::ObjectCount; ++i)
            if (const korv::tjednotka* o = korv::ObjectTable[i]; o != nullptr && o->placed != 0) {
                ++alive;
                if (o->life < o->max_life) ++hurt;
            }
        if (trace != nullptr) std::fflush(trace);
        end_hashes.push_back(korv::ComputeStateHash());
        Finish();
        state.ResumeTiming();
    }
    TCappedTicks capped;
    if (!FindCappedTicks(scene, objects, capped)) {
        state.SkipWithError("the scene could not be set up");
        return;
    }
    if (std::any_of(end_hashes.begin(), end_hashes.end(), [&](uint64_t h) { return h != capped.end_hash; })) {
        state.SkipWithError("the untimed run ended in another state than the timed one");
        return;
    }
    std::vector<double> with_cap, without_cap;
    for (size_t k = 0; k < ms.size(); ++k) (capped.capped[k % kTicks] ? with_cap : without_cap).push_back(ms[k]);
    std::sort(without_cap.begin(), without_cap.end());
    state.counters["capped_ticks"] =
        static_cast<double>(std::count(capped.capped.begin(), capped.capped.end(), true));
    state.counters["capped_searches"] = static_cast<double>(capped.searches);
    state.counters["worst_capped_ms"] = with_cap.empty() ? 0.0 : *std::max_element(with_cap.begin(), with_cap.end());
    state.counters["worst_uncapped_ms"] = without_cap.empty() ? 0.0 : without_cap.back();
    state.counters["p99_uncapped_ms"] = without_cap.empty() ? 0.0 : At(without_cap, 990);
    std::sort(ms.begin(), ms.end());
    std::sort(wall.begin(), wall.end());
    state.counters["median_ms"] = At(ms, 500);
    state.counters["p99_ms"] = At(ms, 990);
    state.counters["worst_ms"] = ms.back();
    state.counters["wall_median_ms"] = At(wall, 500);
    state.counters["wall_worst_ms"] = wall.back();
    state.counters["ticks"] = static_cast<double>(ms.size());
    state.counters["placed_at_end"] = static_cast<double>(alive);
    state.counters["hurt_at_end"] = static_cast<double>(hurt);
}

// The fight's heaviest single piece of work, run alone: the first job
// search of its 2000 objects from tick 20 on (the fronts in contact) that
// sweeps up to the 36,000-expansion cap (a soldier behind the lines that
// marks firing positions around every enemy its side sees within reach),
// again and again over the same world. Its
// marking alone is a second benchmark; the reference is a plain Dijkstra
// with a binary heap over the same hexes (the map's step prices of the
// unit's moves in a table made once) for as many expansions, run after each
// search in the same iterations: x_dijkstra is the search's processor time
// over the reference's.
korv::pjednotka CappedSearcher() {
    if (!Prepare(TScene::Fight, 2000)) return nullptr;
    for (int32_t t = 0; t < kTicks; ++t) {
        for (int32_t i = 0; i < korv::ObjectCount && t >= 20; ++i) {
            korv::pjednotka o = korv::ObjectTable[i];
            if (o == nullptr || o->placed == 0 || o->orders == nullptr || o->orders->code != '~') continue;
            const korv::tjobresult job = korv::JobResult;
            korv::SearchPathForMove(o, korv::micrologic.max_job);
            korv::JobResult = job;
            if (korv::SearchWork().expansions > korv::kExpansionCap) return o;
        }
        korv::session::GameTick();
    }
    return nullptr;
}

double CpuMicroseconds() { return 1e6 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

int32_t PlainDijkstra(const std::vector<int16_t>& price, int32_t x, int32_t y, int32_t expansions,
                      std::vector<int32_t>& dist) {
    using TEntry = std::pair<int32_t, int32_t>; // cost, hex
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    std::fill(dist.begin(), dist.end(), INT32_MAX);
    const int32_t start = korv::FlatIndex(x, y);
    dist[static_cast<size_t>(start)] = 0;
    open.push({0, start});
    int32_t done = 0, reached = 1;
    while (!open.empty() && done < expansions) {
        const auto [c, s] = open.top();
        open.pop();
        if (c > dist[static_cast<size_t>(s)]) continue;
        ++done;
        const int32_t sx = s / korv::kSearchRows, sy = s % korv::kSearchRows;
        for (int32_t d = 0; d < 6; ++d) {
            const int32_t nx = sx + korv::HexDirX[d], ny = sy + korv::HexDirY[d];
            if (!korv::InSearchGrid(nx, ny)) continue;
            const int32_t n = korv::FlatIndex(nx, ny);
            const int32_t p = price[static_cast<size_t>(n * 6 + d)];
            if (p <= 0 || c + p >= dist[static_cast<size_t>(n)]) continue;
            if (dist[static_cast<size_t>(n)] == INT32_MAX) ++reached;
            dist[static_cast<size_t>(n)] = c + p;
            open.push({c + p, n});
        }
    }
    return reached;
}

void BM_CappedJobSearch(benchmark::State& state) {
    korv::pjednotka u = CappedSearcher();
    if (u == nullptr) {
        state.SkipWithError("no capped job search in the fight");
        Finish();
        return;
    }
    // The price of entering each hex in each direction, as the search's
    // terrain part gives it.
    std::vector<int16_t> price(static_cast<size_t>(korv::kFlatStates) * 6, 0);
    const korv::tmapgrid* m = korv::CurrentMap;
    for (int32_t y = m->first_row; y <= m->last_row; ++y)
        for (int32_t x = m->row_first[y]; x <= m->row_last[y]; ++x)
            for (int32_t d = 0; d < 6; ++d)
                price[static_cast<size_t>(korv::FlatIndex(x, y) * 6 + d)] = korv::GetMoveCost(x, y, d);
    std::vector<int32_t> dist(static_cast<size_t>(korv::kFlatStates));
    const korv::tjobresult job = korv::JobResult;
    double search_us = 0, reference_us = 0;
    int64_t expansions = 0;
    for (auto _ : state) {
        const double t0 = CpuMicroseconds();
        benchmark::DoNotOptimize(korv::SearchPathForMove(u, korv::micrologic.max_job));
        const double t1 = CpuMicroseconds();
        state.PauseTiming();
        korv::JobResult = job;
        const int32_t done = std::min(korv::SearchWork().expansions, korv::kExpansionCap);
        expansions += done;
        const double t2 = CpuMicroseconds();
        benchmark::DoNotOptimize(PlainDijkstra(price, u->x, u->y, done, dist));
        reference_us += CpuMicroseconds() - t2;
        search_us += t1 - t0;
        state.ResumeTiming();
    }
    state.counters["expansions"] = static_cast<double>(expansions) / static_cast<double>(state.iterations());
    if (reference_us > 0) state.counters["x_dijkstra"] = search_us / reference_us;
    state.counters["dijkstra_ms"] = reference_us / 1000.0 / static_cast<double>(state.iterations());
    Finish();
}
BENCHMARK(BM_CappedJobSearch)->Unit(benchmark::kMillisecond);

// The same search's goal marking alone (the job choice and its firing rings).
void BM_CappedJobMarking(benchmark::State& state) {
    korv::pjednotka u = CappedSearcher();
    if (u == nullptr) {
        state.SkipWithError("no capped job search in the fight");
        Finish();
        return;
    }
    const korv::tjobresult job = korv::JobResult;
    korv::tsearchwork& w = korv::SearchWork();
    for (auto _ : state) {
        // As the move search sets it up before marking.
        w.goals_marked = false;
        w.clearing = false;
        w.plan_limit = korv::kFarPlanLimit;
        korv::JobResult.letter = ' ';
        korv::JobResult.object = nullptr;
        korv::JobResult.reach = korv::micrologic.max_job / 25;
        korv::JobResult.attack_reach = u->range + korv::micrologic.max_job / 25;
        if (u->range > 1) {
            const korv::thexcell* h = korv::HexAt(u->x, u->y);
            korv::JobResult.attack_reach += (24 * (h != nullptr ? h->height : 0) + 222) / 86;
        }
        korv::MarkGoalsFor(w, u);
        benchmark::DoNotOptimize(w.goals_marked);
    }
    korv::JobResult = job;
    Finish();
}
BENCHMARK(BM_CappedJobMarking)->Unit(benchmark::kMillisecond);

// The sizes of a scene: 500, 1000 and 2000 objects, or with a larger table
// 2000, 4000 and 8000 as far as it and the scene reach.
void Sizes(benchmark::internal::Benchmark* b, int32_t most) {
    for (const int32_t n : kWideTable ? std::vector<int32_t>{2000, 4000, 8000} : std::vector<int32_t>{500, 1000, 2000})
        if (n <= std::min(most, korv::kMaxObjects)) b->Arg(n);
}
void AllSizes(benchmark::internal::Benchmark* b) { Sizes(b, 8000); }
void BaseSizes(benchmark::internal::Benchmark* b) { Sizes(b, 2000); }

#define KORV_SCENE(name, scene, sizes)                                                                               \
    BENCHMARK_CAPTURE(BM_SlotWalkReference, name, scene)->Apply(sizes)->Unit(benchmark::kMicrosecond);                \
    BENCHMARK_CAPTURE(BM_Tick, name, scene)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1)

KORV_SCENE(fight, TScene::Fight, AllSizes);
KORV_SCENE(crowd_idle_armed, TScene::CrowdIdleArmed, AllSizes);
KORV_SCENE(crowd_idle_unarmed, TScene::CrowdIdleUnarmed, AllSizes);
KORV_SCENE(crowd_fight_armed, TScene::CrowdFightArmed, AllSizes);
KORV_SCENE(crowd_fight_unarmed, TScene::CrowdFightUnarmed, AllSizes);
KORV_SCENE(base, TScene::Base, BaseSizes);

} // namespace

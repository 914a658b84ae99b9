// The path search on the largest map (161 x 200): searches per second for a
// human across 40 hexes, a vehicle in far mode across 60 and a dual-drive
// vehicle across 40; one search that runs into the 36,000-expansion cap
// (against the 10.4 ms of a tick at 96 ticks a second); the reset of each
// grid layout against a plain memset of the same bytes; and the job choice
// of a move search over 2000 objects. The capped search's counter
// x_dijkstra is its processor time over a plain Dijkstra's (a binary heap
// over the same hex-and-facing states of the same map, the vehicle's six
// moves priced from a table of the map's step costs made once) for as many
// expansions, run after it in the same iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "bench/large_map.h"
#include "behaviour/game_loop.h"
#include "behaviour/orders.h"
#include "behaviour/search/job_state.h"
#include "behaviour/search/search_engine.h"
#include "behaviour/search/search_drivers.h"
#include "behaviour/search/search_work.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "world/geometry/hex.h"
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

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

// Row 100 runs from column 50 to 210.
void Prepare(bool walled) {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights([](int32_t, int32_t) { return uint8_t(0); });
    b.GrassEverywhere(20, 10);
    if (walled) {
        int32_t x = 178, y = 100;
        for (int32_t d = 0; d < 6; ++d)
            for (int32_t k = 0; k < 2; ++k, x += korv::HexDirX[d], y += korv::HexDirY[d]) b.Closed(x, y);
    }
    b.Preprocess();
    korv::InstallUnitBehaviour();
}

void Finish() {
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

korv::pjednotka Unit(uint8_t kind, uint8_t size, int32_t x, int32_t y, int32_t movement, int32_t side = 1) {
    korv::tcreateparams p;
    p.x = x;
    p.y = y;
    p.dir = 1;
    p.side = side;
    p.life = 1000;
    p.placed = 1;
    korv::pjednotka o = korv::AllocObject(p, kind, 0);
    if (o == nullptr) return nullptr;
    o->size = size;
    o->sight = 0;
    o->state = 1;
    o->max_life = 1000;
    for (auto& m : o->unsuitable) m = -1;
    if (korv::tvehicle* v = korv::AsVehicle(o)) v->movement = static_cast<uint8_t>(movement);
    korv::PlaceUnitOnMap(o, false);
    return o;
}

void Order(korv::pjednotka u, char code, int32_t x, int32_t y) {
    korv::torder* o = korv::AppendOrder(u, 0);
    o->code = code;
    o->p1 = x;
    o->p2 = y;
}

void RunOrderSearches(benchmark::State& state, korv::pjednotka u) {
    int64_t expansions = 0;
    for (auto _ : state) {
        korv::Searchcredits = 4000;
        benchmark::DoNotOptimize(korv::SearchPathForOrder(u, 32000));
        expansions += korv::SearchWork().expansions;
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["expansions"] = static_cast<double>(expansions) / static_cast<double>(state.iterations());
}

void BM_HumanAcross40(benchmark::State& state) {
    Prepare(false);
    korv::pjednotka u = Unit(korv::kKindHuman, 1, 80, 100, 0);
    Order(u, 'M', 120, 100);
    RunOrderSearches(state, u);
    Finish();
}
BENCHMARK(BM_HumanAcross40)->Unit(benchmark::kMicrosecond);

void BM_VehicleFarAcross60(benchmark::State& state) {
    Prepare(false);
    korv::pjednotka u = Unit(korv::kKindVehicle, 3, 70, 100, 1);
    Order(u, 'M', 130, 100);
    RunOrderSearches(state, u);
    Finish();
}
BENCHMARK(BM_VehicleFarAcross60)->Unit(benchmark::kMicrosecond);

void BM_DualDriveAcross40(benchmark::State& state) {
    Prepare(false);
    korv::pjednotka u = Unit(korv::kKindVehicle, 3, 80, 100, 5);
    Order(u, 'M', 120, 100);
    RunOrderSearches(state, u);
    Finish();
}
BENCHMARK(BM_DualDriveAcross40)->Unit(benchmark::kMicrosecond);

// Processor time of the process (the benchmark runs on one thread).
double CpuMicroseconds() { return 1e6 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The reference: Dijkstra with a binary heap over the (hex, facing) states
// from (x, y) facing f, the moves of a vehicle that turns and reverses as
// the search's do, each priced from price[hex * 6 + direction] (0 blocked);
// stops after `expansions` states. Returns the states reached.
int32_t PlainDijkstra(const std::vector<int16_t>& price, int32_t x, int32_t y, int32_t f, int32_t expansions,
                      std::vector<int32_t>& dist) {
    using TEntry = std::pair<int32_t, int32_t>; // cost, state
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<TEntry>> open;
    std::fill(dist.begin(), dist.end(), INT32_MAX);
    const int32_t start = korv::FacingIndex(x, y, f);
    dist[static_cast<size_t>(start)] = 0;
    open.push({0, start});
    int32_t done = 0, reached = 1;
    const korv::tmapgrid* m = korv::CurrentMap;
    while (!open.empty() && done < expansions) {
        const auto [c, s] = open.top();
        open.pop();
        if (c > dist[static_cast<size_t>(s)]) continue;
        ++done;
        const int32_t hex = s / 7, sf = s % 7, sx = hex / korv::kSearchRows, sy = hex % korv::kSearchRows;
        for (int32_t mv = 1; mv <= 6; ++mv) {
            const int32_t e = (sf + mv + 4) % 6;
            const bool reverse = mv > 3;
            const int32_t nx = sx + korv::HexDirX[e], ny = sy + korv::HexDirY[e];
            if (ny < m->first_row || ny > m->last_row || nx < m->row_first[ny] || nx > m->row_last[ny]) continue;
            int32_t p = price[static_cast<size_t>(korv::FlatIndex(sx, sy) * 6 + e)];
            if (p <= 0) continue;
            if (reverse) p *= 2;
            if (mv != 2 && mv != 5) p += 10;
            const int32_t ns = korv::FacingIndex(nx, ny, reverse ? (e + 3) % 6 : e);
            if (c + p < dist[static_cast<size_t>(ns)]) {
                if (dist[static_cast<size_t>(ns)] == INT32_MAX) ++reached;
                dist[static_cast<size_t>(ns)] = c + p;
                open.push({c + p, ns});
            }
        }
    }
    return reached;
}

// A vehicle that searches with facings all the way to a walled-off hex.
void BM_CappedSearch(benchmark::State& state) {
    Prepare(true);
    korv::pjednotka u = Unit(korv::kKindVehicle, 3, 90, 100, 1);
    u->attack_kind = 12;
    Order(u, 'M', 180, 100);
    std::vector<int16_t> price(static_cast<size_t>(korv::kFlatStates) * 6, 0);
    const korv::tmapgrid* m = korv::CurrentMap;
    for (int32_t y = m->first_row; y <= m->last_row; ++y)
        for (int32_t x = m->row_first[y]; x <= m->row_last[y]; ++x)
            for (int32_t d = 0; d < 6; ++d)
                price[static_cast<size_t>(korv::FlatIndex(x, y) * 6 + d)] = korv::GetStepCost(x, y, d, 1);
    std::vector<int32_t> dist(static_cast<size_t>(korv::kFacingStates));
    int64_t expansions = 0;
    double search_us = 0, reference_us = 0;
    for (auto _ : state) {
        const double t0 = CpuMicroseconds();
        korv::Searchcredits = 4000;
        benchmark::DoNotOptimize(korv::SearchPathForOrder(u, 32000));
        const double t1 = CpuMicroseconds();
        state.PauseTiming();
        const int32_t done = std::min(korv::SearchWork().expansions, korv::kExpansionCap);
        expansions += done;
        const double t2 = CpuMicroseconds();
        benchmark::DoNotOptimize(PlainDijkstra(price, u->x, u->y, u->dir % 6, done, dist));
        reference_us += CpuMicroseconds() - t2;
        search_us += t1 - t0;
        state.ResumeTiming();
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["expansions"] = static_cast<double>(expansions) / static_cast<double>(state.iterations());
    if (reference_us > 0) state.counters["x_dijkstra"] = search_us / reference_us;
    state.counters["dijkstra_ms"] = reference_us / 1000.0 / static_cast<double>(state.iterations());
    Finish();
}
BENCHMARK(BM_CappedSearch)->Unit(benchmark::kMicrosecond);

void BM_ResetFlat(benchmark::State& state) {
    for (auto _ : state) {
        korv::ResetSearchFlat(korv::SearchWork());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResetFlat)->Unit(benchmark::kMicrosecond);

void BM_ResetFacing(benchmark::State& state) {
    for (auto _ : state) {
        korv::ResetSearchFacing(korv::SearchWork());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResetFacing)->Unit(benchmark::kMicrosecond);

void BM_ResetDual(benchmark::State& state) {
    for (auto _ : state) {
        korv::ResetSearchDual(korv::SearchWork());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResetDual)->Unit(benchmark::kMicrosecond);

// The reference: memset of the bytes each reset writes (costs and goals).
void MemsetBytes(benchmark::State& state, int32_t costs, int32_t goals) {
    korv::tsearchwork& w = korv::SearchWork();
    for (auto _ : state) {
        std::memset(w.cost, 0x7F, static_cast<size_t>(costs) * sizeof(int16_t));
        std::memset(w.goal, 0xFF, static_cast<size_t>(goals));
        benchmark::ClobberMemory();
    }
}
void BM_MemsetFlat(benchmark::State& state) { MemsetBytes(state, korv::kFlatStates, korv::kFlatStates); }
void BM_MemsetFacing(benchmark::State& state) { MemsetBytes(state, korv::kFacingStates, korv::kFacingStates); }
void BM_MemsetDual(benchmark::State& state) { MemsetBytes(state, korv::kDualStates, korv::kFacingStates); }
BENCHMARK(BM_MemsetFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetFacing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetDual)->Unit(benchmark::kMicrosecond);

// A mechanic's move order among 2000 objects: 1999 friends and foes of
// every side, one damaged vehicle within reach.
void BM_JobChoice2000(benchmark::State& state) {
    Prepare(false);
    korv::pjednotka u = Unit(korv::kKindHuman, 1, 120, 100, 0);
    korv::AsHuman(u)->class_ = 3;
    for (int32_t i = 1; i < korv::kMaxObjects - 1; ++i) {
        const int32_t y = 10 + 4 * (i / 50);
        const int32_t x = (y + 1) / 2 + 10 + 3 * (i % 50);
        if (korv::HexDistance(x, y, 120, 100) < 3) continue;
        Unit(korv::kKindHuman, 1, x, y, 0, 1 + i % 8);
    }
    korv::pjednotka broken = Unit(korv::kKindVehicle, 3, 124, 100, 1);
    broken->life = 600;
    Order(u, '^', 0, 0);
    for (auto _ : state) {
        korv::Searchcredits = 4000;
        korv::JobResult.letter = ' ';
        benchmark::DoNotOptimize(korv::SearchPathForMove(u, 1800));
    }
    state.counters["objects"] = korv::ObjectCount;
    Finish();
}
BENCHMARK(BM_JobChoice2000)->Unit(benchmark::kMicrosecond);

} // namespace

// The weapon engagement on the largest map: the automatic target choice of
// 500 armed units among 2000 objects, regrouping the beams of 50 link units,
// and a full tick of a 2000-object battle (single ticks, median and 99th
// percentile; the budget is 10.4 ms for 96 ticks a second and 28.6 ms for
// 35). The references in the same run walk the same records: every armed
// unit reading all 2000 slots, and 50 x 50 hex distances.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bench/large_map.h"
#include "behaviour/combat/weapon_range.h"
#include "behaviour/game_loop.h"
#include "behaviour/unit_hooks.h"
#include "behaviour/unit_pass.h"
#include "core/random.h"
#include "world/combat/impacts.h"
#include "world/combat/link_beams.h"
#include "world/hex.h"
#include "world/mapbuilder.h"
#include "world/mapgrid.h"
#include "world/movecost.h"
#include "world/objects.h"
#include "world/objmap_hooks.h"
#include "world/worldlinks.h"
#include "world/placement.h"
#include "world/sides.h"
#include "world/visibility.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;

// Times target choice, beam grouping and whole ticks on a world that lives in globals.
// PrepareBattle and PrepareLinks both start from BuildLargeMap, which resets the world and lays
// the terrain, and then put their units on it. The measured loop follows, and Finish takes the
// world down so that the next benchmark can build its own. The battle tick differs: it keeps one
// world through its repetitions and does not call Finish.
void BuildLargeMap() {
    korv::ResetWorldGlobals();
    // The same seed at each build, so that runs start from the same random streams.
    korv::SeedRandomStreams(1);
    korv::BuildMoveCostTables();
    korv::BuildSightTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights([](int32_t c, int32_t r) { return korv::bench::Terrain(c, r); });
    b.GrassEverywhere(20, 10);
    b.Preprocess();
    korv::InstallUnitBehaviour();
    korv::SetUnitStageHooks(nullptr);
    korv::ResetSearchCredits();
    korv::SideAttitude[1][2] = korv::SideAttitude[2][1] = 2;
}

// 2000 humans of sides 1 and 2 in alternating columns three hexes apart;
// every fourth one armed like a trooper.
void PrepareBattle() {
    BuildLargeMap();
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
        korv::tcreateparams p;
        p.y = 10 + 4 * (i / 50);
        // Fifty units to a row: i = 57 gives y = 14 and x = 7 + 10 + 21 = 38. The (y + 1) / 2 term
        // starts each row of units two columns further right than the one before.
        p.x = (p.y + 1) / 2 + 10 + 3 * (i % 50);
        p.side = 1 + i % 2;
        p.dir = p.side == 1 ? 1 : 4;
        p.life = 1000;
        p.placed = 1;
        korv::pjednotka o = korv::AllocObject(p, korv::kKindHuman, 0);
        o->size = 1;
        o->sight = 6;
        o->defence = 10;
        o->max_life = 1000;
        // Multiples of four are even, so the units armed here are all of side 1; side 2 gets no
        // weapon.
        if (i % 4 == 0) {
            korv::tclovek* h = korv::AsHuman(o);
            h->class_ = 1;
            h->active_attack = 1;
            o->attack_kind = 1;
            o->range = 6;
            o->damage[0] = 12, o->damage[1] = 4, o->damage[2] = 2;
        }
        korv::PlaceUnitOnMap(o, true);
    }
}

// Hooks, links and the object table are globals, so whatever stayed set here would reach the next
// benchmark.
void Finish() {
    korv::ClearPendingImpacts();
    korv::SetUnitStageHooks(nullptr);
    korv::SetObjMapHooks(nullptr);
    korv::SetWorldLinks(nullptr);
    korv::ClearObjectTable();
    korv::FreeMapGrid(korv::CurrentMap);
}

void BM_TargetScanReference(benchmark::State& state) {
    PrepareBattle();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t a = 0; a < korv::ObjectCount; ++a) {
            const korv::tjednotka* u = korv::ObjectTable[a];
            if (u->attack_kind == 0) continue;
            // 500 armed units times 2000 slots make a million visits an iteration. The sum uses
            // fields of the records, so the loop can't stop at the pointers.
            for (int32_t i = 0; i < korv::ObjectCount; ++i)
                if (const korv::tjednotka* o = korv::ObjectTable[i]; o->placed != 0 && o->side != u->side)
                    sum += o->x + o->seen_by[u->side];
        }
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_TargetScanReference)->Unit(benchmark::kMicrosecond);

// One iteration is all 500 choices, with no tick in between. The count only keeps the calls from
// being optimised away and is not reported.
void BM_TargetChoice500Of2000(benchmark::State& state) {
    PrepareBattle();
    int64_t found = 0;
    for (auto _ : state) {
        for (int32_t a = 0; a < korv::ObjectCount; ++a) {
            korv::tjednotka* u = korv::ObjectTable[a];
            if (u->attack_kind == 0) continue;
            benchmark::DoNotOptimize(found += korv::FindBestTarget(u) != nullptr ? 1 : 0);
        }
    }
    Finish();
}
BENCHMARK(BM_TargetChoice500Of2000)->Unit(benchmark::kMicrosecond);

// 50 link vehicles of one side in a 10 x 5 block, two hexes apart.
std::vector<korv::tjednotka*> PrepareLinks() {
    BuildLargeMap();
    std::vector<korv::tjednotka*> units;
    for (int32_t i = 0; i < 50; ++i) {
        korv::tcreateparams p;
        p.y = 40 + 2 * (i / 10);
        p.x = (p.y + 1) / 2 + 40 + 2 * (i % 10);
        p.side = 1;
        p.life = 1000;
        p.placed = 1;
        korv::tvehicle* v = korv::AsVehicle(korv::AllocObject(p, korv::kKindVehicle, 0));
        v->size = 1;
        v->weapon = 10;
        v->control = 3;
        korv::PlaceUnitOnMap(v, false);
        units.push_back(v);
    }
    return units;
}

void BM_LinkDistanceReference(benchmark::State& state) {
    const std::vector<korv::tjednotka*> units = PrepareLinks();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const korv::tjednotka* a : units)
            for (const korv::tjednotka* b : units) sum += korv::HexDistance(a->x, a->y, b->x, b->y);
        benchmark::DoNotOptimize(sum);
    }
    Finish();
}
BENCHMARK(BM_LinkDistanceReference)->Unit(benchmark::kMicrosecond);

void BM_RegroupBeamsOf50LinkUnits(benchmark::State& state) {
    const std::vector<korv::tjednotka*> units = PrepareLinks();
    // Links are not removed between iterations, so after the first pass each call starts from what
    // the pass before left.
    for (auto _ : state)
        for (korv::tjednotka* u : units) korv::LinkWeapon10Group(u);
    // Has to come before Finish, while the units are still in the object table.
    for (korv::tjednotka* u : units) korv::RemoveAllLinks(u, nullptr, false);
    Finish();
}
BENCHMARK(BM_RegroupBeamsOf50LinkUnits)->Unit(benchmark::kMicrosecond);

// Takes the sample at index q x n of a sorted copy, without interpolation: of 300 ticks, 0.5 reads
// index 150 and 0.99 index 297. The min keeps q = 1 on the last sample. v must not be empty.
double Percentile(const std::vector<double>& v, double q) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, static_cast<size_t>(q * static_cast<double>(s.size())))];
}

// One tick per repetition, so that the statistics are over single ticks.
void BM_BattleTick2000(benchmark::State& state) {
    static bool prepared = false;
    // The function is entered once per repetition. Without the flag each entry would rebuild the
    // world and time its first tick; with it the 300 samples are successive ticks of one battle.
    if (!prepared) {
        PrepareBattle();
        prepared = true;
    }
    for (auto _ : state) {
        // Counted up first, so that the unit pass and the impacts both run under the new tick's
        // number.
        ++korv::GameTick;
        korv::UpdateAllUnits();
        korv::ProcessPendingImpacts();
    }
}
BENCHMARK(BM_BattleTick2000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return Percentile(v, 0.5); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return Percentile(v, 0.99); });

} // namespace

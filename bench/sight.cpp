// The sight a vehicle gives up when it falls (its life at 250 or below), on
// the largest map: one vehicle under computer control at the centre, whose
// sight is taken off the hex counters and put back, again and again.
// Upgrade 26 adds its level to such a vehicle's sight: at 0 it sees as far
// as its weapon (10 hexes), the reference in the same run; at 2 (the sample
// level) 12 hexes; at 100, a stress for mods that give large sights, 110
// hexes, and its sight covers every ring the sweep goes to, the whole map.
//
// The counters give the median and the worst removal in microseconds of
// processor time over the iterations.
//
// BM_CrowdSight: the sight of the battle bench's idle crowd of scientists
// (two sides in rows of 50, three hexes apart both ways, 40 rows between
// their fronts, on its rolling terrain), every human's sight taken off and
// put back as a step does, the humans in a scattered order (as the wandering
// ones step, not neighbour after neighbour, whose cells the last scan left
// in the cache); the counters give the median and the worst pass over the
// crowd in milliseconds and the median scan in microseconds. The same 1000
// and 2000 humans tell how the pass grows with the crowd.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "bench/large_map.h"
#include "bench/sample_rules.h"
#include "session/session_install.h"
#include "world/objects/objects.h"
#include "world/rules/def_tech.h"
#include "world/sides/sides.h"
#include "world/units/creation.h"
#include "world/units/visibility.h"

namespace {

void BM_FallenVehicleSight(benchmark::State& state) {
    if (!korv::bench::LoadSampleRules()) {
        state.SkipWithError("the sample rules did not load");
        return;
    }
    const korv::tupgrade saved = korv::upgrade_table[26];
    for (auto& level : korv::upgrade_table[26].levels) level = static_cast<int32_t>(state.range(0));
    korv::bench::StartLargeMap([](int32_t c, int32_t r) { return static_cast<uint8_t>(korv::bench::Terrain(c, r) / 3); });
    korv::session::InstallSimulationHooks();
    korv::MissionRunning = true;
    korv::tvehiclecreate p;
    p.placed = 1;
    p.y = korv::bench::kRows / 2;
    p.x = (p.y + 1) / 2 + korv::bench::kWidth / 2;
    p.side = 1;
    p.nation = 1;
    p.dir = 1;
    p.life = 1000;
    p.chassis = 3;
    p.engine = 1;
    p.control = 3;
    p.weapon = 3;
    p.fuel = 100;
    korv::pjednotka v = korv::CreateVehicle(p);
    if (v == nullptr || v->sight <= 0) {
        state.SkipWithError("the vehicle was not placed with a sight");
        korv::bench::StopLargeMap();
        korv::upgrade_table[26] = saved;
        return;
    }
    std::vector<double> us;
    for (auto _ : state) {
        const std::clock_t cpu = std::clock();
        korv::ApplyObjectSight(v, false);
        us.push_back(1e6 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
        korv::ApplyObjectSight(v, true);
    }
    state.counters["sight"] = v->sight;
    std::sort(us.begin(), us.end());
    if (!us.empty()) {
        state.counters["median_us"] = us[us.size() / 2];
        state.counters["worst_us"] = us.back();
    }
    korv::bench::StopLargeMap();
    korv::upgrade_table[26] = saved;
}
BENCHMARK(BM_FallenVehicleSight)->Arg(0)->Arg(2)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CrowdSight(benchmark::State& state) {
    if (!korv::bench::LoadSampleRules()) {
        state.SkipWithError("the sample rules did not load");
        return;
    }
    korv::bench::StartLargeMap([](int32_t c, int32_t r) { return static_cast<uint8_t>(korv::bench::Terrain(c, r) / 3); });
    korv::session::InstallSimulationHooks();
    korv::SideAttitude[1][2] = korv::SideAttitude[2][1] = korv::kEnemy;
    korv::MissionRunning = true;
    const auto humans = static_cast<int32_t>(state.range(0));
    const int32_t rows = (humans / 2 + 49) / 50, front1 = 12 + 3 * (rows - 1), front2 = front1 + 40;
    std::vector<korv::pjednotka> crowd;
    for (int32_t i = 0; i < humans; ++i) {
        const int32_t side = 1 + i % 2, n = i / 2;
        korv::thumancreate p;
        p.placed = 1;
        p.y = korv::bench::RowY(side, n, front1, front2);
        p.x = korv::bench::RowX(p.y, n);
        p.side = static_cast<uint8_t>(side);
        p.nation = 1;
        p.dir = side == 1 ? 1 : 4;
        p.life = 1000;
        p.class_ = 4;
        p.sex = 1;
        p.attr[0] = p.attr[1] = 12;
        if (korv::pjednotka h = korv::CreateHuman(p); h != nullptr && h->sight > 0) crowd.push_back(h);
    }
    if (static_cast<int32_t>(crowd.size()) != humans) {
        state.SkipWithError("the crowd was not placed with its sight");
        korv::bench::StopLargeMap();
        return;
    }
    // Every 617th human (617 is prime, so each once).
    std::vector<korv::pjednotka> order;
    for (int32_t i = 0; i < humans; ++i) order.push_back(crowd[static_cast<size_t>(i) * 617 % crowd.size()]);
    std::vector<double> ms;
    for (auto _ : state) {
        const std::clock_t cpu = std::clock();
        for (korv::pjednotka h : order) {
            korv::ApplyObjectSight(h, false);
            korv::ApplyObjectSight(h, true);
        }
        ms.push_back(1e3 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["worst_ms"] = ms.back();
        state.counters["scan_us"] = 1e3 * ms[ms.size() / 2] / (2.0 * humans);
    }
    korv::bench::StopLargeMap();
}
BENCHMARK(BM_CrowdSight)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

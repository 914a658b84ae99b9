// World model: preparing the largest map the grid holds, hex distance and
// direction queries, and the state hash of a full object table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/large_map.h"
#include "core/random.h"
#include "world/hex.h"
#include "world/mapbuilder.h"
#include "world/mapgrid.h"
#include "world/movecost.h"
#include "world/objects.h"
#include "world/preprocess.h"
#include "world/sides.h"
#include "world/statehash.h"

namespace {

using korv::bench::kRows;
using korv::bench::kWidth;
using korv::bench::Terrain;

void BM_PreprocessFullMap(benchmark::State& state) {
    korv::BuildMoveCostTables();
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights(Terrain).GrassEverywhere(40, 20);
    for (auto _ : state) {
        korv::PreprocessMap();
        benchmark::DoNotOptimize(korv::Hex(50, 50).step[3]);
    }
    korv::FreeMapGrid(b.map());
}
BENCHMARK(BM_PreprocessFullMap)->Unit(benchmark::kMillisecond);

void BM_HexDistanceAndDirection_1M(benchmark::State& state) {
    std::vector<int32_t> pts(2048);
    uint32_t x = 7;
    for (auto& p : pts) p = static_cast<int32_t>((x = x * 1103515245u + 12345u) >> 24);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < 1000000; ++i) {
            const size_t k = static_cast<size_t>(i & 511) * 4;
            sum += korv::HexDistance(pts[k], pts[k + 1], pts[k + 2], pts[k + 3]);
            sum += korv::GetHexDirection(pts[k], pts[k + 1], pts[k + 2], pts[k + 3]);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HexDistanceAndDirection_1M)->Unit(benchmark::kMillisecond);

void BM_HexAngle36_1M(benchmark::State& state) {
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t i = 0; i < 1000000; ++i) sum += korv::GetHexAngle36(0, 0, (i & 63) - 32, ((i >> 6) & 63) - 32);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_HexAngle36_1M)->Unit(benchmark::kMillisecond);

void BM_StateHashFullTable(benchmark::State& state) {
    korv::ResetWorldGlobals();
    korv::SeedRandomStreams(5);
    korv::TMapBuilder b(kWidth, kRows);
    b.Heights(Terrain);
    b.Preprocess();
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) {
        korv::tcreateparams p;
        p.x = 10 + i % 100;
        p.y = 10 + (i / 100) % 150;
        p.side = 1 + i % 8;
        p.life = 1000;
        korv::AllocObject(p, 1 + i % 3, 0);
    }
    for (auto _ : state) benchmark::DoNotOptimize(korv::ComputeStateHash());
    korv::FreeMapGrid(b.map());
    korv::ResetWorldGlobals();
}
BENCHMARK(BM_StateHashFullTable)->Unit(benchmark::kMillisecond);

void BM_StateHashObjectsOnly(benchmark::State& state) {
    korv::ResetWorldGlobals();
    for (int32_t i = 0; i < korv::kMaxObjects; ++i) korv::AllocObject(korv::tcreateparams{}, 1 + i % 3, 0);
    for (auto _ : state) {
        korv::TStateHasher h;
        korv::HashObjectTable(h);
        benchmark::DoNotOptimize(h.value());
    }
    korv::ResetWorldGlobals();
}
BENCHMARK(BM_StateHashObjectsOnly)->Unit(benchmark::kMicrosecond);

} // namespace

// World model: preparing the largest map the grid holds, hex distance and
// direction queries, and the state hash of a full object table against
// XXH3 (the plain and the widest form) and FNV-1a over as many bytes.
#include <benchmark/benchmark.h>
#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxh_x86dispatch.h>
#include <xxhash.h>

#include <cstdint>
#include <vector>

#include "bench/large_map.h"
#include "core/random.h"
#include "world/geometry/hex.h"
#include "world/map/mapbuilder.h"
#include "world/map/mapgrid.h"
#include "world/map/movecost.h"
#include "world/map/preprocess.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"
#include "world/state/statehash.h"
#include "world/state/world_reset.h"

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

// The largest map and a full object table.
korv::tmapgrid* BuildFullWorld() {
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
    return b.map();
}

void FreeFullWorld(korv::tmapgrid* map) {
    korv::FreeMapGrid(map);
    korv::ResetWorldGlobals();
}

void BM_StateHashFullTable(benchmark::State& state) {
    korv::tmapgrid* map = BuildFullWorld();
    for (auto _ : state) benchmark::DoNotOptimize(korv::ComputeStateHash());
    FreeFullWorld(map);
}
BENCHMARK(BM_StateHashFullTable)->Unit(benchmark::kMillisecond);

// The references: one XXH3 call, and the byte-at-a-time FNV-1a the hash
// used before, over as many bytes as the object table, the map cells, the
// sides and the streams pack (the bulk of the full-table hash).
uint64_t FullTableBytes() {
    korv::tmapgrid* map = BuildFullWorld();
    korv::TStateHasher h;
    korv::HashObjectTable(h);
    korv::HashMapCells(h);
    korv::HashSides(h);
    korv::HashRandomStreams(h);
    FreeFullWorld(map);
    return h.fed();
}

void BM_Xxh3SameBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes(FullTableBytes(), 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(XXH3_64bits(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Xxh3SameBytes)->Unit(benchmark::kMillisecond);

// The same in the widest form the processor runs, as the hasher calls it.
void BM_Xxh3WidestSameBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes(FullTableBytes(), 0x5A);
    for (auto _ : state) benchmark::DoNotOptimize(XXH3_64bits_dispatch(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Xxh3WidestSameBytes)->Unit(benchmark::kMillisecond);

void BM_Fnv1aSameBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes(FullTableBytes(), 0x5A);
    for (auto _ : state) {
        uint64_t v = 14695981039346656037ull;
        for (const uint8_t c : bytes) v = (v ^ c) * 1099511628211ull;
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Fnv1aSameBytes)->Unit(benchmark::kMillisecond);

// The map part alone: the cells and the graphic nodes of the largest map.
void BM_StateHashMapOnly(benchmark::State& state) {
    korv::tmapgrid* map = BuildFullWorld();
    uint64_t fed = 0;
    for (auto _ : state) {
        korv::TStateHasher h;
        korv::HashMapCells(h);
        benchmark::DoNotOptimize(h.value());
        fed = h.fed();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fed));
    FreeFullWorld(map);
}
BENCHMARK(BM_StateHashMapOnly)->Unit(benchmark::kMicrosecond);

// The floor of the map part: the widest XXH3 over the map's records as
// they lie, row by row, which reads every byte the map part reads.
void BM_Xxh3MapRecords(benchmark::State& state) {
    korv::tmapgrid* map = BuildFullWorld();
    const korv::tmapgrid& m = *map;
    uint64_t bytes = 0;
    for (auto _ : state) {
        uint64_t v = 0;
        bytes = 0;
        const auto add = [&](const void* first, size_t n) {
            v = XXH3_64bits_withSeed_dispatch(first, n, v);
            bytes += n;
        };
        for (int32_t r = m.first_row; r <= m.last_row; ++r)
            add(m.rows[r] + m.row_first[r], (m.row_last[r] - m.row_first[r] + 1) * sizeof(korv::thexcell));
        for (int32_t r = m.first_node_row; r <= m.last_node_row; ++r)
            add(m.node_rows[r] + m.node_row_first[r],
                (m.node_row_last[r] - m.node_row_first[r] + 1) * sizeof(korv::tgraphichex));
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    FreeFullWorld(map);
}
BENCHMARK(BM_Xxh3MapRecords)->Unit(benchmark::kMicrosecond);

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

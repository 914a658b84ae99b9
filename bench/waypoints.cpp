// Route networks against plain code over the same data in the same run,
// both to be read against the 10.4 ms of one game tick at 96 ticks per
// second: the network of a road that snakes over a whole 261 x 200 map
// against a flood fill of the same grid; the network of an area covering
// the whole map (it stops at the node limit); and the route through 55
// destinations of a dense 29-node network against breadth-first searches
// between the same nodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/random.h"
#include "script/areas.h"
#include "script/builtins/waypoints.h"
#include "world/geometry/hex.h"

using namespace korv;

namespace {

constexpr int32_t kWidth = 261, kHeight = 200;

// Seven-hex blobs at both ends of one road that runs along every second row,
// turning at alternate ends.
tareabitmap SnakeGrid() {
    tareabitmap g;
    g.width = kWidth;
    g.height = kHeight;
    g.bytes.assign(static_cast<size_t>(kWidth) * kHeight, 0);
    auto set = [&](int32_t x, int32_t y) { g.bytes[static_cast<size_t>(y) * kWidth + x] = 1; };
    for (int32_t y = 4; y < kHeight - 4; y += 2) {
        for (int32_t x = 2; x < kWidth - 2; ++x) set(x, y);
        set((y / 2) % 2 == 0 ? kWidth - 3 : 2, y + 1);
    }
    for (const int32_t cy : {2, kHeight - 3}) {
        const int32_t cx = 2;
        for (int32_t k = 0; k < 7; ++k) set(cx + HexDirX[k], cy + HexDirY[k]);
    }
    set(2, 3);
    set(2, kHeight - 4);
    return g;
}

void BM_AreaToMatrixSnakeOverMap(benchmark::State& state) {
    const tareabitmap g = SnakeGrid();
    TWaypointNetwork net;
    for (auto _ : state) {
        FindWaypointNetwork(g, net);
        benchmark::DoNotOptimize(net.joined.data());
    }
}
BENCHMARK(BM_AreaToMatrixSnakeOverMap)->Unit(benchmark::kMillisecond);

void BM_FloodFillSnakeReference(benchmark::State& state) {
    const tareabitmap g = SnakeGrid();
    std::vector<uint8_t> seen;
    std::vector<int32_t> stack;
    for (auto _ : state) {
        seen.assign(g.bytes.size(), 0);
        stack.assign(1, 2 * kWidth + 2);
        seen[stack[0]] = 1;
        while (!stack.empty()) {
            const int32_t c = stack.back();
            stack.pop_back();
            for (int32_t k = 0; k < 6; ++k) {
                const int32_t x = c % kWidth + HexDirX[k], y = c / kWidth + HexDirY[k];
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const int32_t n = y * kWidth + x;
                if (g.bytes[n] != 0 && seen[n] == 0) seen[n] = 1, stack.push_back(n);
            }
        }
        benchmark::DoNotOptimize(seen.data());
    }
}
BENCHMARK(BM_FloodFillSnakeReference)->Unit(benchmark::kMillisecond);

void BM_AreaToMatrixWholeMap(benchmark::State& state) {
    tareabitmap g;
    g.width = kWidth;
    g.height = kHeight;
    g.bytes.assign(static_cast<size_t>(kWidth) * kHeight, 1);
    TWaypointNetwork net;
    for (auto _ : state) benchmark::DoNotOptimize(FindWaypointNetwork(g, net));
}
BENCHMARK(BM_AreaToMatrixWholeMap)->Unit(benchmark::kMillisecond);

// Every node joined to every other, and the 55 destinations alternating
// between nodes far apart in number.
TWaypointNetwork DenseNetwork() {
    TWaypointNetwork net;
    net.Resize(kMaxWaypointNodes);
    for (int32_t k = 0; k < kMaxWaypointNodes; ++k) net.nodes[k] = {(k % 6) * 10, (k / 6) * 10};
    for (int32_t a = 1; a <= kMaxWaypointNodes; ++a)
        for (int32_t b = a + 1; b <= kMaxWaypointNodes; ++b) net.Join(a, b, 1);
    return net;
}
std::vector<int32_t> Destinations() {
    std::vector<int32_t> d;
    for (int32_t i = 0; i < kMaxWaypointDestinations; ++i) d.push_back(i % 2 == 0 ? 1 + i / 2 % 29 : 29 - i / 2 % 29);
    return d;
}

void BM_WaypointsFromMatrixDense(benchmark::State& state) {
    const TWaypointNetwork net = DenseNetwork();
    const std::vector<int32_t> chosen = Destinations();
    SeedRandomStreams(7);
    for (auto _ : state) benchmark::DoNotOptimize(WaypointRoute(net, chosen).size());
}
BENCHMARK(BM_WaypointsFromMatrixDense)->Unit(benchmark::kMicrosecond);

// The same network with every third road left out, so that routes take
// several hops and ties are many.
void BM_WaypointsFromMatrixSparse(benchmark::State& state) {
    TWaypointNetwork net = DenseNetwork();
    for (int32_t a = 1; a <= kMaxWaypointNodes; ++a)
        for (int32_t b = a + 1; b <= kMaxWaypointNodes; ++b)
            if ((a * 7 + b * 3) % 3 != 0 || b - a > 4) net.Join(a, b, 0);
    const std::vector<int32_t> chosen = Destinations();
    SeedRandomStreams(7);
    for (auto _ : state) benchmark::DoNotOptimize(WaypointRoute(net, chosen).size());
}
BENCHMARK(BM_WaypointsFromMatrixSparse)->Unit(benchmark::kMicrosecond);

void BM_BreadthFirstRoutesReference(benchmark::State& state) {
    const TWaypointNetwork net = DenseNetwork();
    const std::vector<int32_t> chosen = Destinations();
    std::vector<int32_t> from(kMaxWaypointNodes + 1), queue;
    for (auto _ : state) {
        int32_t hops = 0;
        for (size_t i = 1; i < chosen.size(); ++i) {
            std::fill(from.begin(), from.end(), 0);
            queue.assign(1, chosen[i - 1]);
            from[chosen[i - 1]] = chosen[i - 1];
            for (size_t q = 0; q < queue.size(); ++q)
                for (int32_t n = 1; n <= net.Count(); ++n)
                    if (from[n] == 0 && net.Joined(queue[q], n)) from[n] = queue[q], queue.push_back(n);
            for (int32_t n = chosen[i]; n != chosen[i - 1] && from[n] != 0; n = from[n]) ++hops;
        }
        benchmark::DoNotOptimize(hops);
    }
}
BENCHMARK(BM_BreadthFirstRoutesReference)->Unit(benchmark::kMicrosecond);

} // namespace

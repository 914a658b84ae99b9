// Route networks come from map and mod areas and from script values: the
// network reader and the route search must stay inside their tables and
// end, whatever the bitmap or the matrix holds. The input's first bytes
// give the grid's size, the rest its cells, destinations and a matrix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/random.h"
#include "script/areas.h"
#include "script/builtins/waypoints.h"

namespace {

// Each byte from `at` gives eight cells, so that dense blobs and long roads
// occur; bytes past the input's end give empty cells.
void FillCells(korv::tareabitmap& grid, const uint8_t* data, size_t size, size_t& at) {
    for (size_t i = 0; i < grid.bytes.size(); i += 8) {
        const uint8_t b = at < size ? data[at++] : 0;
        for (size_t k = 0; k < 8 && i + k < grid.bytes.size(); ++k) grid.bytes[i + k] = (b >> k) & 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size < 3) return 0;
    SetStreamSeed(15, data[0]);
    tareabitmap grid;
    grid.width = 1 + data[1] % 64;
    grid.height = 1 + data[2] % 64;
    size_t at = 3;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    grid.bytes.resize(static_cast<size_t>(grid.width) * grid.height);
    FillCells(grid, data, size, at);
    TWaypointNetwork net;
    if (FindWaypointNetwork(grid, net)) {
        if (net.Count() > kMaxWaypointNodes) std::abort();
    } else if (net.Count() != 0) {
        std::abort();
    }
    // A matrix of its own from the remaining bytes when the grid gave few nodes.
    if (net.Count() < 2) {
        net.Resize(1 + next() % kMaxWaypointNodes);
        for (auto& h : net.nodes) h = {next() % 40, next() % 40};
        for (int32_t m = 2; m <= net.Count(); ++m)
            for (int32_t j = 1; j < m; ++j) net.Join(m, j, next() % 3);
    }
    std::vector<int32_t> chosen;
    const int32_t dests = next() % (kMaxWaypointDestinations + 1);
    for (int32_t i = 0; i < dests; ++i) {
        TWaypointDestination d;
        d.is_area = (next() & 1) != 0;
        d.area = d.is_area && (next() & 1) != 0 ? &grid : nullptr;
        d.x = next() % 70 - 5;
        d.y = next() % 70 - 5;
        d.radius = next() % 12 - 2;
        const int32_t n = ChooseWaypointNode(net, d);
        if (n < 0 || n > net.Count()) std::abort();
        if (n != 0) chosen.push_back(n);
    }
    const std::vector<int32_t> route = WaypointRoute(net, chosen);
    for (size_t i = 1; i < route.size(); ++i)
        if (!net.Joined(route[i - 1], route[i])) std::abort();
    return 0;
}

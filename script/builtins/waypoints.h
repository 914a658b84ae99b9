#pragma once
// Route networks drawn as named areas: solid blobs of seven hexes are the
// nodes, lines of area hexes between them the roads. The network of an area
// grid, the nodes chosen for a list of destinations and the route through
// the network that visits them in order, shortest hops first with random
// ties. Every draw comes from random stream 15.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace korv {

struct tareabitmap;

constexpr int32_t kMaxWaypointNodes = 29;
constexpr int32_t kMaxWaypointDestinations = 55;

struct TWaypointNetwork {
    struct THex {
        int32_t x = 0, y = 0;
    };
    std::vector<THex> nodes;       // node k (1-based) at [k - 1]
    std::vector<uint8_t> joined;   // count x count, 1 when a road joins two nodes
    int32_t Count() const { return static_cast<int32_t>(nodes.size()); }
    bool Joined(int32_t a, int32_t b) const { return joined[static_cast<size_t>(a - 1) * nodes.size() + (b - 1)] == 1; }
    void Join(int32_t a, int32_t b, uint8_t value);
    void Resize(int32_t count);
};

// The network of an area grid (non-zero bytes are area hexes); false with
// more nodes than the tables hold, the network then left empty. The grid
// itself is not changed.
bool FindWaypointNetwork(const tareabitmap& grid, TWaypointNetwork& out);

// One destination: a hex with a radius (0: the nearest node) or an area.
struct TWaypointDestination {
    int32_t x = 0, y = 0, radius = 0;
    const tareabitmap* area = nullptr; // a destination of nodes inside an area
    bool is_area = false;              // with a null area: no node
};

// The node (1-based) chosen for a destination, 0 for none.
int32_t ChooseWaypointNode(const TWaypointNetwork& net, const TWaypointDestination& d);

// The nodes to follow through the chosen ones in order: the first chosen,
// then the shortest path to each next one that differs from the current
// node; one that cannot be reached is left out. A network of more nodes
// than the tables hold gives no route.
std::vector<int32_t> WaypointRoute(const TWaypointNetwork& net, const std::vector<int32_t>& chosen);

} // namespace korv

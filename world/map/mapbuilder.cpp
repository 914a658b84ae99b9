/*
 * Fills a newly allocated map through chained calls and then preprocesses it. The setters reach
 * hexes and nodes through the current map, not through map_, so no other map may be allocated
 * until Preprocess has run. The builder does not free the map.
 */
#include "world/map/mapbuilder.h"

#include <string>

#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"
#include "world/map/preprocess.h"

namespace korv {

TMapBuilder::TMapBuilder(int32_t width, int32_t height) : map_(AllocMapGrid(width, height)) {}

// Raises an error for a hex off the map, so a wrong coordinate fails at once.
thexcell& TMapBuilder::Cell(int32_t x, int32_t y) {
    thexcell* h = HexAt(x, y);
    if (h == nullptr) throw Error("Hex " + std::to_string(x) + "," + std::to_string(y) + " is not on the map");
    return *h;
}

TMapBuilder& TMapBuilder::Height(int32_t x, int32_t y, uint8_t level) {
    Cell(x, y).height = level;
    NoteSightTerrainChange();
    return *this;
}

TMapBuilder& TMapBuilder::Ground(int32_t x, int32_t y, uint8_t ground) {
    Cell(x, y).ground = ground;
    return *this;
}

TMapBuilder& TMapBuilder::Closed(int32_t x, int32_t y) {
    Cell(x, y).closed = 1;
    return *this;
}

TMapBuilder& TMapBuilder::Heights(const std::function<uint8_t(int32_t, int32_t)>& level) {
    for (int32_t r = map_->first_row; r <= map_->last_row; ++r)
        for (int32_t c = map_->row_first[r]; c <= map_->row_last[r]; ++c) Hex(c, r).height = level(c, r);
    // One note after the loop covers all the heights written.
    NoteSightTerrainChange();
    return *this;
}

namespace {
// Values beyond 7 and 5 bits wrap: density 128 is stored as 0. Density 100 with growth 20 gives
// class 12 and a growth byte of 160 + 4.
void SetGrass(tgraphichex& n, int32_t density, int32_t growth) {
    // Density: high four bits in grass bits 0-3, low three in growth bits 0-2.
    n.grass = static_cast<uint8_t>((n.grass & 0xF0) | ((density >> 3) & 15));
    n.growth = static_cast<uint8_t>(((growth & 31) << 3) | (density & 7));
}
} // namespace

TMapBuilder& TMapBuilder::Grass(int32_t x, int32_t y, int32_t density, int32_t growth) {
    // Called only for its range check.
    Cell(x, y);
    int32_t gx, gy;
    HexToGraphicHex(x, y, gx, gy);
    // Corners are shared, so a later call for a neighbouring hex overwrites them.
    for (int d = 0; d <= 6; ++d) SetGrass(Node(gx + HexDirX[d], gy + HexDirY[d]), density, growth);
    return *this;
}

TMapBuilder& TMapBuilder::GrassKind(int32_t x, int32_t y, int32_t kind) {
    Cell(x, y);
    int32_t gx, gy;
    HexToGraphicHex(x, y, gx, gy);
    for (int d = 0; d <= 6; ++d) {
        tgraphichex& n = Node(gx + HexDirX[d], gy + HexDirY[d]);
        // The kind sits above bit 0, which is kept: kind 5 is stored as 10.
        n.ground_flags = static_cast<uint8_t>((n.ground_flags & 1) | (kind & 127) << 1);
    }
    return *this;
}

TMapBuilder& TMapBuilder::GrassEverywhere(int32_t density, int32_t growth) {
    for (int32_t gy = map_->first_node_row; gy <= map_->last_node_row; ++gy)
        for (int32_t gx = map_->node_row_first[gy]; gx <= map_->node_row_last[gy]; ++gx)
            SetGrass(Node(gx, gy), density, growth);
    return *this;
}

tmapgrid* TMapBuilder::Preprocess() {
    // PreprocessMap takes no map argument, so a replaced or freed map must be refused here.
    if (CurrentMap != map_) throw Error("The map being built is no longer the current map");
    PreprocessMap();
    return map_;
}

} // namespace korv

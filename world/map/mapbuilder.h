#pragma once
// Builds a map in code, for tests and tools: a grid of a given size whose
// hexes and nodes are filled by calls, then preprocessed like a loaded map.
#include <cstdint>
#include <functional>

namespace korv {

struct tmapgrid;
struct thexcell;

class TMapBuilder {
public:
    // Allocates the map (it becomes the current map); a size that does not
    // fit the grid raises korv::Error.
    TMapBuilder(int32_t width, int32_t height);

    TMapBuilder& Height(int32_t x, int32_t y, uint8_t level);
    TMapBuilder& Ground(int32_t x, int32_t y, uint8_t ground);
    TMapBuilder& Closed(int32_t x, int32_t y);
    // Every hex's height from a function of its column and row.
    TMapBuilder& Heights(const std::function<uint8_t(int32_t, int32_t)>& level);
    // Grass density 0..127 and growth 0..31 of every node of the hex.
    TMapBuilder& Grass(int32_t x, int32_t y, int32_t density, int32_t growth);
    // The same on every used node of the map.
    TMapBuilder& GrassEverywhere(int32_t density, int32_t growth);
    // The picture-set number 0..127 the world view draws the grass of every
    // node of the hex with (the grass kind; 0 none).
    TMapBuilder& GrassKind(int32_t x, int32_t y, int32_t kind);

    // Runs the preparation pass and hands the map over.
    tmapgrid* Preprocess();
    tmapgrid* map() const { return map_; }

private:
    thexcell& Cell(int32_t x, int32_t y);
    tmapgrid* map_;
};

} // namespace korv

#pragma once
// Renders the terrain tile file of the current map from its heights and
// grounds: a colour family per ground kind shaded by height and slope,
// repeated tiles stored once (kind 4), flat single-ground tiles at quarter
// resolution (kind 3), flat tiles where grounds meet at half width (kind 2),
// other tiles whole (kind 1), and tiles with water (ground kind 4) with a
// depth plane (0x81), followed by water paths:
// one along every twelfth pixel row of each stretch of water longer than
// 42 pixels, so that ripples travel over it.
#include <cstdint>
#include <vector>

namespace korv {

struct TTileFileStats {
    int32_t width = 0, height = 0;
    int32_t kinds[256] = {};
    int32_t water_paths = 0;
};

// The file's bytes for the current map (and the definitions loaded); without
// water_paths the file ends with an empty path block.
std::vector<uint8_t> MakeTerrainTileFile(TTileFileStats* stats = nullptr, bool water_paths = true);

} // namespace korv

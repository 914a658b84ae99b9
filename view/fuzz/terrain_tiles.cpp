// The terrain tile file reader over arbitrary bytes: it must refuse or
// accept without reading outside the buffer, and an accepted set must draw
// every cell without leaving its payloads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/layer.h"
#include "view/terrain_tiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (!LoadTerrainTileBytes(data, size, "fuzz")) return 0;
    const TTerrainTileSet* t = CurrentTerrainTiles();
    static tlayer* layer = create_float_layer(kTileWidth * 2, kTileHeight * 2, "fuzz");
    layer->origin_x = 17;
    layer->origin_y = 5;
    const int32_t n = t->width * t->height < 64 ? t->width * t->height : 64;
    for (int32_t i = 0; i < n; ++i) {
        DrawTerrainTiles(layer, i % t->width, i / t->width, {3, 1, 3 + 56, 1 + 48}, {0, 0, 56, 48});
        (void)GetTerrainDepthAt((i % t->width) * kTileWidth - 56, (i / t->width) * kTileHeight - 96);
    }
    FreeTerrainTiles();
    return 0;
}

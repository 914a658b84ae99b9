// Frees what a benchmark's game view set up: the view, its sprites, data
// sources, terrain tiles, fog masks and the map.
#pragma once

#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "view/fog_masks.h"
#include "view/game_view.h"
#include "view/terrain_tiles.h"
#include "world/map/mapgrid.h"

namespace korv::bench {

inline void StopGameView() {
    FreeGameView();
    FreeFixedSprites();
    SetDataSources({}, {});
    FreeTerrainTiles();
    FreeFogMaskCache();
    FreeMapGrid(CurrentMap);
}

} // namespace korv::bench

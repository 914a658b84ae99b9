#pragma once
// Frees what a drawing tool's game view set up: the object pictures, the
// remains and flags, the objects' palettes, the view, the fixed sprites,
// the map and the data sources.
#include "core/datafile.h"
#include "graphics/fixed_sprites.h"
#include "graphics/object_palettes.h"
#include "view/game_view.h"
#include "view/object_pictures.h"
#include "view/simple_pictures.h"
#include "world/map/mapgrid.h"

namespace korv::tools {

inline void FreeDrawnView() {
    ObjectPictures().FreeAll();
    ClearRemainsAndFlags();
    FreeAllObjectPalettes();
    FreeGameView();
    FreeFixedSprites();
    FreeMapGrid(CurrentMap);
    SetDataSources({}, {});
}

} // namespace korv::tools

#pragma once
// The building the player is placing: started by a building icon, it
// follows the mouse hex by hex, is turned with the right button and is put
// down with a left click. Each frame the placement check of the world
// model says whether the building can stand there (1) or not (2); depots
// keep their distance from the side's other depots and every other
// building needs a base to join. The map view shows the building and marks
// its footprint hexes green where free and red where blocked.
#include <cstdint>

namespace korv {

struct tjednotka;

// Starts the placement of a building of the class for the acting unit's
// nation: pending kind 5 (41 for the behemoth, class 37).
void BeginBuildingPlacement(tjednotka* acting, int32_t building_class, uint8_t flags);
// The evaluation of one frame at hex (x, y); ends the placement when the
// placing unit is not the acting unit any more. Changes no world state.
void EvaluatePlacement(const tjednotka* acting, int32_t x, int32_t y, bool on_map);
// Each frame before the view's effect pass: hands the building being placed
// to the view's preview (its picture and a laboratory's wings, or for an
// extension or a wing the marks alone; the footprint's marks, a workshop's
// extension hexes); the preview is emptied while no building is placed.
void UpdatePlacementPreview();
// Then, with the selection frame: the facing of the previewed building as a
// line over the map view.
void DrawPlacementPreview();

} // namespace korv

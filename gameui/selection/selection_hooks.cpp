/*
 * Answers what the selection asks of the view and the sound code by passing each question to a
 * free function or to the object sound hooks. The static default instance is in force until
 * SetSelectionHooks puts another in its place, and callers reach whichever is installed through
 * SelectionHooks.
 */
#include "gameui/selection/selection_hooks.h"

#include "view/fog_copy.h"
#include "view/hex_geometry.h"
#include "view/sectors.h"
#include "world/objects/object_sound_hooks.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv {

void TSelectionHooks::ScreenAnchor(const tjednotka* o, int32_t& px, int32_t& py) {
    const TPoint32 p = HexToScreen(o->x, o->y);
    px = p.x;
    py = p.y;
}

bool TSelectionHooks::HexAtPixel(int32_t px, int32_t py, int32_t& x, int32_t& y) { return ScreenToNode(px, py, x, y); }

bool TSelectionHooks::SeenByViewSide(const tjednotka* o) { return IsShownToLocalSide(o); }

// A nonzero FogOffMode ends the test before the fog is read, so every hex then counts as seen.
bool TSelectionHooks::HexUnseen(int32_t x, int32_t y) { return FogOffMode == 0 && GetHexFogState(x, y) == 2; }

// A unit selected by a click or with the others says it is there (category 0).
void TSelectionHooks::PlayAcknowledgement(const tjednotka* o) { ObjectSoundHooks().PlayExclamation(0, o, 0, 0, false); }
void TSelectionHooks::PlaySelectionBark(const tjednotka* o) { ObjectSoundHooks().PlayExclamation(0, o, 0, 0, false); }
void TSelectionHooks::PlayUnitSpecialSound(const tjednotka* o, int32_t sound) {
    ObjectSoundHooks().PlayUnitSpecialSound(o, sound);
}
void TSelectionHooks::PlayVehicleSelectSound(const tjednotka* o) { ObjectSoundHooks().PlayVehicleSelectSound(o); }
void TSelectionHooks::StopSelectSounds(const tjednotka* o) { ObjectSoundHooks().StopSelectSounds(o); }
void TSelectionHooks::PlayBuildingSound(const tjednotka* o) { ObjectSoundHooks().PlayBuildingSound(o); }
void TSelectionHooks::StopBuildingSounds(const tjednotka* o) { ObjectSoundHooks().StopBuildingSounds(o); }

namespace {
TSelectionHooks g_default;
TSelectionHooks* g_hooks = &g_default;
} // namespace

TSelectionHooks& SelectionHooks() { return *g_hooks; }
// The pointer is kept and nothing is copied, so an installed object has to live until it is
// replaced; null puts the default back, which keeps the reference from SelectionHooks valid.
void SetSelectionHooks(TSelectionHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_default; }

} // namespace korv

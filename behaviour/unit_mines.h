#pragma once
// Mines, charges and remote mines in the map mark list. They stand at the
// front of the list, newest first; every insertion and removal renumbers
// the marks behind, the hexes that show them and the humans' references to
// the remote mine they laid (`charge`).
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

// The byte of a remote mine that waits for its owner.
constexpr uint8_t kRemoteMineKind = 155;

// A mine or charge of a negative kind at the front; false with a full list
// or a live mine or charge on the hex already.
bool PlaceMine(int32_t x, int32_t y, int32_t side, int32_t kind);
void LayMineAtUnit(tjednotka* o);
// A remote mine at the front, owned by the side until the layer takes it.
bool PlaceRemoteMine(int32_t x, int32_t y, int32_t side);
// A human lays its one remote mine at its hex.
void LayUnitMine(tclovek* h);
// Removes mark n when it is a mine or charge; other marks stay.
void RemoveMine(int32_t n);

} // namespace korv

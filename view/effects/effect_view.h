#pragma once
// What every effect list asks of the map view: the map pixel of a hex corner
// (6 the centre), whether the viewer sees a hex or an object now, and the
// view origin the background items are placed against.
#include <cstdint>

#include "view/hex_geometry.h"

namespace korv {

struct tjednotka;

// The map pixel of corner 0-5 of a hex (6, or anything else, the centre node).
TPoint32 HexCornerPixel(int32_t col, int32_t row, int32_t corner);
// The hex is visible to the viewer now, or the whole map is shown.
bool HexSeenNow(int32_t col, int32_t row);
// The object is visible to the viewer's side, or the whole map is shown.
bool ObjectSeenNow(const tjednotka* o);
// The screen sector under a map pixel shows something visible, or the whole map is shown.
bool SectorSeenAt(int32_t x, int32_t y);
// Nearest integer, halves to even.
int32_t RoundEven(double v);

} // namespace korv

/*
 * Answers where an effect stands in map pixels and whether the viewer sees it; a nonzero
 * FogOffMode answers yes before any fog is read, though a null object stays unseen.
 */
#include "view/effects/effect_view.h"

#include <cmath>

#include "view/fog_copy.h"
#include "view/sectors.h"
#include "world/geometry/hex.h"
#include "world/objects/objects.h"
#include "world/sides/sides.h"

namespace korv {

TPoint32 HexCornerPixel(int32_t col, int32_t row, int32_t corner) {
    int32_t gx = 0, gy = 0;
    HexCornerToGraphicHex(col, row, corner, gx, gy);
    return NodeToScreen(gx, gy);
}

bool HexSeenNow(int32_t col, int32_t row) { return FogOffMode != 0 || GetHexFogState(col, row) == 0; }

bool ObjectSeenNow(const tjednotka* o) {
    if (o == nullptr) return false;
    if (FogOffMode != 0) return true;
    const int32_t slot = GetVisionSlot(LocalSide);
    // A side without a vision slot (negative) sees no object.
    return slot >= 0 && o->seen_by[slot] != 0;
}

bool SectorSeenAt(int32_t x, int32_t y) {
    return FogOffMode != 0 || (IsPixelInSectorGrid(x, y) && (GetSectorFogAt(x, y) & kFogVisible) != 0);
}

// Under the default rounding mode, which nearbyint follows, 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace korv

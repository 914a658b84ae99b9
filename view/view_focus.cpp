/*
 * Moves the view origin so that a hex is centred; clamping comes last because centring near an
 * edge can overshoot.
 */
#include "view/view_focus.h"

#include "view/hex_geometry.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv {

bool ViewBlastFlag = false;

void CentreViewOnHex(int32_t x, int32_t y) {
    const TPoint32 p = HexToScreen(x, y);
    ViewLeft = p.x - ViewWidth / 2;
    ViewTop = p.y - ViewHeight / 2;
    ClampViewToMap();
}

} // namespace korv

#include "gameui/selection/selection_hooks.h"

#include "view/hex_geometry.h"
#include "world/objects/objects.h"

namespace korv {

void TSelectionHooks::ScreenAnchor(const tjednotka* o, int32_t& px, int32_t& py) {
    const TPoint32 p = HexToScreen(o->x, o->y);
    px = p.x;
    py = p.y;
}

namespace {
TSelectionHooks g_default;
TSelectionHooks* g_hooks = &g_default;
} // namespace

TSelectionHooks& SelectionHooks() { return *g_hooks; }
void SetSelectionHooks(TSelectionHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_default; }

} // namespace korv

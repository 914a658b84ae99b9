/*
 * Puts area logos into the back pictures of the map view. For an area with a bitmap and a marking
 * colour, the colour gives the logo and the outline flag, and the bitmap's bounds are tested
 * against the view. Its set cells on the map then add one picture apiece, or just the edge cells
 * in outline mode. The count restarts with each draw.
 */
#include "view/overlays/area_markers.h"

#include <algorithm>
#include <string>

#include "graphics/fixed_sprites.h"
#include "graphics/picset.h"
#include "script/areas.h"
#include "view/game_view.h"
#include "view/hex_geometry.h"
#include "view/overlays/unit_overlays.h"
#include "world/geometry/hex.h"
#include "world/sides/sides.h"

namespace korv {

namespace {

int32_t g_count = 0;

// Cells outside the bitmap count as not in the area, so OnEdge finds an edge along the bitmap's
// own border as well.
bool InArea(const tareabitmap& b, int32_t col, int32_t row) {
    const int32_t x = col - b.x0, y = row - b.y0;
    return x >= 0 && y >= 0 && x < b.width && y < b.height && b.At(x, y) != 0;
}

bool OnEdge(const tareabitmap& b, int32_t col, int32_t row) {
    for (int32_t d = 0; d < 6; ++d) {
        const int32_t c = col + HexDirX[d], r = row + HexDirY[d];
        if (!IsHexOnMap(c, r) || !InArea(b, c, r)) return true;
    }
    return false;
}

} // namespace

bool AreaMarkerStyle(int32_t colour, int32_t& logo, bool& outline_only) {
    if (colour < 1 || colour > 11) return false;
    // Colours 1 to 10 share five logos in pairs, odd for outline and even for filled: 7 and 8 both
    // give n = 3, with 7 as outline. Colour 11 takes logo 0 as outline.
    const int32_t n = colour == 11 ? 0 : (colour - 1) / 2;
    logo = LogoIndex("area_" + std::to_string(n));
    outline_only = colour % 2 == 1;
    return logo >= 0;
}

void DrawAreaMarkers(tlayer* /*layer*/, const TRect& view) {
    g_count = 0;
    for (int32_t n = 1; n <= AreaCount; ++n) {
        const tarea* a = GetArea(n);
        int32_t logo;
        bool outline;
        if (a == nullptr || a->bitmap == nullptr || !AreaMarkerStyle(a->mark_colour, logo, outline)) continue;
        const tareabitmap& b = *a->bitmap;
        if (b.width <= 0 || b.height <= 0) continue;
        const TRect first = HexToScreenRect(b.x0, b.y0 + b.height - 1);
        const TRect last = HexToScreenRect(b.x0 + b.width - 1, b.y0);
        const TRect bounds{std::min(first.Left, last.Left), std::min(first.Top, last.Top),
                           std::max(first.Right, last.Right), std::max(first.Bottom, last.Bottom)};
        if (!RectsIntersect(bounds, view)) continue;
        const TPicSet* set = static_cast<size_t>(logo) < LogoSets.size() ? LogoSets[static_cast<size_t>(logo)].get() : nullptr;
        // Chosen once per area, so its logos animate in step; a missing set counts as 0 frames.
        const uint16_t frame = static_cast<uint16_t>(AnimatedFrame(GameTick, 4, 0, set != nullptr ? set->Count() : 0));
        for (int32_t y = 0; y < b.height; ++y)
            for (int32_t x = 0; x < b.width; ++x) {
                const int32_t col = b.x0 + x, row = b.y0 + y;
                if (b.At(x, y) == 0 || !IsHexOnMap(col, row)) continue;
                if (outline && !OnEdge(b, col, row)) continue;
                const TPoint32 c = HexToScreen(col, row);
                AddBackPicture(c.x - ViewLeft, c.y - ViewTop, set, nullptr, frame);
                ++g_count;
            }
    }
}

int32_t LastAreaMarkerCount() { return g_count; }

} // namespace korv

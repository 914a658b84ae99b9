// Random hexes from stream 12.
#include "script/random_hexes.h"

#include "core/random.h"
#include "script/areas.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {

// Picks random hexes by drawing from one shared stream, so the number of draws affects whatever
// draws next: RandomHexInRadius makes one draw for the centre and three otherwise, RandomHexInArea
// draws pairs until one hits. On ring c, corner p lies c steps out and k steps in direction p + 2
// follow that side, so c = 2 reaches each of the 12 hexes one way.
void RandomHexInRadius(int32_t x, int32_t y, int32_t r, int32_t& rx, int32_t& ry) {
    int32_t c = StreamRandom12(r + 1);
    rx = x;
    ry = y;
    if (c == 0) return;
    int32_t p = StreamRandom12(6);
    int32_t k = StreamRandom12(c);
    int32_t q = (p + 2) % 6;
    rx = x + c * HexDirX[p] + k * HexDirX[q];
    ry = y + c * HexDirY[p] + k * HexDirY[q];
}

void RandomHexAnywhere(int32_t& rx, int32_t& ry) {
    const tmapgrid* m = CurrentMap;
    if (!m) {
        rx = ry = -1;
        return;
    }
    // Leaves out both edge rows: rows 0 to 9 draw from 8 values and give 1 to 8.
    ry = m->first_row + 1 + StreamRandom12(m->last_row - m->first_row - 1);
    if (ry < 0 || ry >= kMapMaxRows) ry = m->first_row; // a map of fewer than three rows
    rx = m->row_first[ry] + 1 + StreamRandom12(m->row_last[ry] - m->row_first[ry] - 1);
}

void RandomHexInArea(int32_t area, int32_t& rx, int32_t& ry) {
    rx = ry = -1;
    const tarea* a = GetArea(area);
    if (!a || !a->bitmap || a->bitmap->width <= 0 || a->bitmap->height <= 0) return;
    const tareabitmap& b = *a->bitmap;
    bool any = false;
    for (uint8_t v : b.bytes) any = any || v != 0;
    if (!any) return; // a search would never end
    for (;;) {
        int32_t px = StreamRandom12(b.width);
        int32_t py = StreamRandom12(b.height);
        if (b.At(px, py) != 0) {
            rx = b.x0 + px;
            ry = b.y0 + py;
            return;
        }
    }
}

} // namespace korv

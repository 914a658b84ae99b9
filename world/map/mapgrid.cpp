#include "world/map/mapgrid.h"

#include <string>

#include "core/random.h"
#include "platform/error.h"
#include "world/geometry/hex.h"
#include "world/sides/sides.h"

namespace korv {

tmapgrid* CurrentMap = nullptr;
thexcell** MapRows = nullptr;
tgraphichex** NodeRows = nullptr;
TMapRowWidth DefaultMapRowWidth = TMapRowWidth::Whole;

bool IsValidMapSize(int32_t width, int32_t height) {
    return height >= 1 && height <= kMapMaxRows && width >= 1 && width + height / 2 <= kMapRowCells;
}

namespace {

void TakeNode(tmapgrid& m, int32_t x, int32_t y) {
    if (y < m.first_node_row) m.first_node_row = static_cast<int16_t>(y);
    if (y > m.last_node_row) m.last_node_row = static_cast<int16_t>(y);
    if (x < m.node_row_first[y]) m.node_row_first[y] = static_cast<int16_t>(x);
    if (x > m.node_row_last[y]) m.node_row_last[y] = static_cast<int16_t>(x);
    if (x < m.first_node_col) m.first_node_col = static_cast<int16_t>(x);
    if (x > m.last_node_col) m.last_node_col = static_cast<int16_t>(x);
    if (y < m.node_col_first[x]) m.node_col_first[x] = static_cast<int16_t>(y);
    if (y > m.node_col_last[x]) m.node_col_last[x] = static_cast<int16_t>(y);
}

bool OutsideNodes(const tmapgrid& m, int32_t gx, int32_t gy) {
    return gy < m.first_node_row || gy > m.last_node_row || gy < 0 || gy >= kNodeRows ||
           gx < m.node_row_first[gy] || gx > m.node_row_last[gy];
}

} // namespace

tmapgrid* AllocMapGrid(int32_t width, int32_t height, TMapRowWidth rowWidth) {
    if (!IsValidMapSize(width, height))
        throw Error("Map size " + std::to_string(width) + " x " + std::to_string(height) +
                    " does not fit the map grid (1 to 200 rows, width + rows div 2 at most 261)");
    auto* m = new tmapgrid;
    m->width = width;
    m->height = height;
    for (int32_t r = 0; r < height; ++r) {
        m->row_first[r] = static_cast<int16_t>((r + 1) / 2);
        m->row_last[r] = static_cast<int16_t>(width + (r + 1) / 2 - 1);
    }
    m->first_row = 0;
    m->last_row = static_cast<int16_t>(height - 1);
    m->rows = new thexcell*[kMapMaxRows]();
    m->node_rows = new tgraphichex*[kNodeRows]();

    m->first_node_row = kNodeRows;
    m->last_node_row = 0;
    for (auto& v : m->node_row_first) v = 32767;
    for (auto& v : m->node_row_last) v = 0;
    m->first_node_col = kNodeCols;
    m->last_node_col = 0;
    for (auto& v : m->node_col_first) v = 32767;
    for (auto& v : m->node_col_last) v = 0;

    for (int32_t r = 0; r < height; ++r) {
        m->rows[r] = new thexcell[rowWidth == TMapRowWidth::Whole ? kMapRowCells : m->row_last[r] + 1]();
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            const int32_t gx = 2 * c - r;
            const int32_t gy = c + r;
            TakeNode(*m, gx, gy);
            TakeNode(*m, gx, gy + 1);
            TakeNode(*m, gx + 1, gy + 2);
            TakeNode(*m, gx + 2, gy + 2);
            TakeNode(*m, gx + 2, gy + 1);
            TakeNode(*m, gx + 1, gy);
            TakeNode(*m, gx + 1, gy + 1);
        }
    }

    TMapRect& b = m->bounds;
    b.left = m->row_first[m->first_row] * 28 - m->first_row * 14 - 56;
    b.top = m->first_row * 18 - 96;
    b.right = m->row_last[m->last_row] * 28 - m->last_row * 14 + 56;
    b.bottom = m->last_row * 18 + 96;
    if (b.left % 2 != 0) ++b.left;
    if (b.top % 2 != 0) ++b.top;
    if (b.right % 2 != 0) --b.right;
    if (b.bottom % 2 != 0) --b.bottom;
    m->view_bounds = b;
    m->view_bounds.left += 56;
    m->view_bounds.right -= 56;

    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        m->node_rows[gy] = new tgraphichex[rowWidth == TMapRowWidth::Whole ? kNodeCols : m->node_row_last[gy] + 1]();
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            const int32_t a = StreamRandom3(2);
            const int32_t c = StreamRandom3(2);
            m->node_rows[gy][gx].tint = static_cast<int8_t>(a - c);
        }
    }

    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = m->row_first[r]; c <= m->row_last[r]; ++c) {
            const int32_t cx = 2 * c - r + 1;
            const int32_t cy = c + r + 1;
            m->node_rows[cy][cx].node_kind = 4;
            for (int d = 0; d < 6; ++d)
                m->node_rows[cy + HexDirY[d]][cx + HexDirX[d]].node_kind = (d % 2 == 0) ? 1 : 2;
        }
    }
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) {
        for (int32_t gx = m->node_row_first[gy]; gx <= m->node_row_last[gy]; ++gx) {
            tgraphichex& n = m->node_rows[gy][gx];
            if (n.node_kind != 1 && n.node_kind != 2) continue;
            const int first = n.node_kind == 1 ? 0 : 1;
            bool edge = false;
            for (int d = first; d < 6 && !edge; d += 2)
                edge = OutsideNodes(*m, gx + HexDirX[d], gy + HexDirY[d]);
            if (edge) n.node_kind = n.node_kind == 1 ? 8 : 16;
        }
    }

    CurrentMap = m;
    MapRows = m->rows;
    NodeRows = m->node_rows;
    return m;
}

void FreeMapGrid(tmapgrid* map) {
    if (map == nullptr) return;
    for (int32_t r = 0; r < kMapMaxRows; ++r) delete[] map->rows[r];
    for (int32_t r = 0; r < kNodeRows; ++r) delete[] map->node_rows[r];
    delete[] map->rows;
    delete[] map->node_rows;
    if (CurrentMap == map) {
        CurrentMap = nullptr;
        MapRows = nullptr;
        NodeRows = nullptr;
    }
    delete map;
}

bool IsOutsideMap(int32_t x, int32_t y) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return true;
    if (y < m->first_row || y > m->last_row) return true;
    return x < m->row_first[y] || x > m->row_last[y];
}

bool IsOutsideGraphicMap(int32_t gx, int32_t gy) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return true;
    return OutsideNodes(*m, gx, gy);
}

bool IsBlockedOrOutside(int32_t x, int32_t y) {
    if (IsOutsideMap(x, y)) return true;
    const uint8_t z = MapRows[y][x].zone;
    return z < 1 || z > 3;
}

void ClampToMap(int32_t& x, int32_t& y) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    if (y < m->first_row) y = m->first_row;
    if (y > m->last_row) y = m->last_row;
    if (x < m->row_first[y]) x = m->row_first[y];
    if (x > m->row_last[y]) x = m->row_last[y];
}

thexcell* HexAt(int32_t x, int32_t y) { return IsOutsideMap(x, y) ? nullptr : &MapRows[y][x]; }

tgraphichex* NodeAt(int32_t gx, int32_t gy) {
    return IsOutsideGraphicMap(gx, gy) ? nullptr : &NodeRows[gy][gx];
}

void ClampViewToMap() {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    if (ViewLeft % 2 != 0) --ViewLeft;
    if (ViewTop % 2 != 0) --ViewTop;
    for (uint16_t* size : {&WindowWidth, &WindowHeight, &ViewWidth, &ViewHeight})
        if (*size % 2 != 0) *size = static_cast<uint16_t>(*size + 1);
    const TMapRect& b = m->view_bounds;
    if (ViewLeft < b.left) ViewLeft = b.left;
    if (ViewTop < b.top) ViewTop = b.top;
    if (ViewLeft + ViewWidth > b.right) ViewLeft = b.right - ViewWidth;
    if (ViewTop + ViewHeight > b.bottom) ViewTop = b.bottom - ViewHeight;
}

TMapRect GetViewRect() { return TMapRect{ViewLeft, ViewTop, ViewLeft + ViewWidth, ViewTop + ViewHeight}; }

} // namespace korv

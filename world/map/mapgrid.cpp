#include "world/map/mapgrid.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <new>
#include <string>

#include "core/random.h"
#include "platform/error.h"
#include "platform/large_pages.h"
#include "world/geometry/hex.h"
#include "world/sides/sides.h"

namespace korv {

tmapgrid* CurrentMap = nullptr;
thexcell** MapRows = nullptr;
uint32_t SightTerrainEpoch = 0;
tgraphichex** NodeRows = nullptr;
TMapRowWidth DefaultMapRowWidth = TMapRowWidth::Whole;

bool IsValidMapSize(int32_t width, int32_t height) {
    // The width is compared with what the rows leave, so that a width near
    // the int range cannot overflow the sum.
    return height >= 1 && height <= kMapMaxRows && width >= 1 && width <= kMapRowCells - height / 2;
}

namespace {

// Takes the seven nodes of a hex whose first corner is (gx, gy) into the
// map's node bounds: nodes gx..gx+1 of row gy, gx..gx+2 of row gy+1 and
// gx+1..gx+2 of row gy+2; by column, rows gy..gy+1 of column gx, gy..gy+2
// of gx+1 and gy+1..gy+2 of gx+2.
void TakeHexNodes(tmapgrid& m, int32_t gx, int32_t gy) {
    auto low = [](int16_t& bound, int32_t v) {
        if (v < bound) bound = static_cast<int16_t>(v);
    };
    auto high = [](int16_t& bound, int32_t v) {
        if (v > bound) bound = static_cast<int16_t>(v);
    };
    low(m.first_node_row, gy);
    high(m.last_node_row, gy + 2);
    low(m.first_node_col, gx);
    high(m.last_node_col, gx + 2);
    for (int32_t i = 0; i < 3; ++i) {
        // Row gy + i and column gx + i have the same span of offsets.
        const int32_t from = i == 2 ? 1 : 0, to = i == 0 ? 1 : 2;
        low(m.node_row_first[gy + i], gx + from);
        high(m.node_row_last[gy + i], gx + to);
        low(m.node_col_first[gx + i], gy + from);
        high(m.node_col_last[gx + i], gy + to);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define KORV_HEX_ROWS_APART 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORV_HEX_ROWS_APART 1
#endif
#endif

// A game map's whole-width hex rows lie in one block on large pages: the
// unit passes reach the hexes of every unit on every tick, over several MB
// of rows. (Under the address sanitizer every row stays an allocation of its
// own, so that a read past a row's end is caught.)
constexpr std::align_val_t kHexBlockAlign{std::max(alignof(thexcell), platform::kLargePageBytes)};

void MakeHexBlock(tmapgrid& m, int32_t height, TMapRowWidth rowWidth) {
#ifdef KORV_HEX_ROWS_APART
    (void)m;
    (void)height;
    (void)rowWidth;
#else
    if (rowWidth != TMapRowWidth::Whole) return;
    const size_t cells = static_cast<size_t>(height) * kMapRowCells;
    auto* block = static_cast<thexcell*>(::operator new(cells * sizeof(thexcell), kHexBlockAlign));
    // Before the first write, so that the pages come large from the start.
    platform::AdviseLargePages(block, cells * sizeof(thexcell));
    std::uninitialized_value_construct_n(block, cells);
    m.hex_block = block;
#endif
}

// Every row a map may have, used or not.
void FreeMapRows(tmapgrid& m) {
    if (m.hex_block != nullptr) {
        static_assert(std::is_trivially_destructible_v<thexcell>);
        ::operator delete(m.hex_block, kHexBlockAlign);
        m.hex_block = nullptr;
    } else {
        for (int32_t r = 0; r < kMapMaxRows; ++r) delete[] m.rows[r];
    }
    for (int32_t r = 0; r < kNodeRows; ++r) delete[] m.node_rows[r];
}

// The steps of a new map, a hex row or a node row at a time.

void MakeHexRow(tmapgrid& m, int32_t r, TMapRowWidth rowWidth) {
    if (m.hex_block != nullptr) m.rows[r] = m.hex_block + static_cast<size_t>(r) * kMapRowCells;
    else m.rows[r] = new thexcell[rowWidth == TMapRowWidth::Whole ? kMapRowCells : m.row_last[r] + 1]();
    for (int32_t c = m.row_first[r]; c <= m.row_last[r]; ++c) TakeHexNodes(m, 2 * c - r, c + r);
}

// A node row with the tints of its used nodes: two values of random stream 3
// each, in column order.
void MakeNodeRow(tmapgrid& m, int32_t gy, TMapRowWidth rowWidth) {
    tgraphichex* row = new tgraphichex[rowWidth == TMapRowWidth::Whole ? kNodeCols : m.node_row_last[gy] + 1]();
    m.node_rows[gy] = row;
    for (int32_t gx = m.node_row_first[gy]; gx <= m.node_row_last[gy]; ++gx) {
        const int32_t a = StreamRandom3(2);
        const int32_t c = StreamRandom3(2);
        row[gx].tint = static_cast<int8_t>(a - c);
    }
}

// The centres (4) and corners (1 and 2, alternating) of a hex row's hexes.
void MarkHexRowNodes(tmapgrid& m, int32_t r) {
    for (int32_t c = m.row_first[r]; c <= m.row_last[r]; ++c) {
        const int32_t cx = 2 * c - r + 1;
        const int32_t cy = c + r + 1;
        m.node_rows[cy][cx].node_kind = 4;
        for (int d = 0; d < 6; ++d) m.node_rows[cy + HexDirY[d]][cx + HexDirX[d]].node_kind = (d % 2 == 0) ? 1 : 2;
    }
}

// Corners of a node row with a neighbour corner off the map become edge
// corners (8 and 16).
void MarkEdgeNodes(tmapgrid& m, int32_t gy) {
    tgraphichex* row = m.node_rows[gy];
    for (int32_t gx = m.node_row_first[gy]; gx <= m.node_row_last[gy]; ++gx) {
        tgraphichex& n = row[gx];
        if (n.node_kind != 1 && n.node_kind != 2) continue;
        const int first = n.node_kind == 1 ? 0 : 1;
        bool edge = false;
        for (int d = first; d < 6 && !edge; d += 2) edge = OutsideNodes(m, gx + HexDirX[d], gy + HexDirY[d]);
        if (edge) n.node_kind = n.node_kind == 1 ? 8 : 16;
    }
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

    MakeHexBlock(*m, height, rowWidth);
    for (int32_t r = 0; r < height; ++r) MakeHexRow(*m, r, rowWidth);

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

    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) MakeNodeRow(*m, gy, rowWidth);
    for (int32_t r = 0; r < height; ++r) MarkHexRowNodes(*m, r);
    for (int32_t gy = m->first_node_row; gy <= m->last_node_row; ++gy) MarkEdgeNodes(*m, gy);

    CurrentMap = m;
    MapRows = m->rows;
    NodeRows = m->node_rows;
    NoteSightTerrainChange();
    return m;
}

void FreeMapGrid(tmapgrid* map) {
    if (map == nullptr) return;
    NoteSightTerrainChange();
    FreeMapRows(*map);
    delete[] map->rows;
    delete[] map->node_rows;
    if (CurrentMap == map) {
        CurrentMap = nullptr;
        MapRows = nullptr;
        NodeRows = nullptr;
    }
    delete map;
}

// Row by row, the row's first and last hex of the disc.
bool IsDiscOnMap(int32_t c0, int32_t r0, int32_t n) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr || r0 - n < m->first_row || r0 + n > m->last_row) return false;
    for (int32_t dy = -n; dy <= n; ++dy) {
        const int32_t y = r0 + dy;
        const int32_t lo = c0 + std::max(-n, dy - n), hi = c0 + std::min(n, dy + n);
        if (lo < m->row_first[y] || hi > m->row_last[y]) return false;
    }
    return true;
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

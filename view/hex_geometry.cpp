/*
 * Converts between map pixels, hexes and height-grid nodes, and does the rectangle arithmetic of
 * the view. Hexes are placed through their centre node, and nodes through NodeX and NodeY, the
 * latter lifting a point by its height. The on-map tests guard access to the map's arrays; without
 * a current map they answer false, so heights then read as 0.
 */
#include "view/hex_geometry.h"

#include <algorithm>

#include "platform/error.h"
#include "world/map/mapgrid.h"
#include "world/sides/sides.h"

namespace korv {

bool IsHexOnMap(int32_t col, int32_t row) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr || row < m->first_row || row > m->last_row) return false;
    return col >= m->row_first[row] && col <= m->row_last[row];
}

bool IsNodeOnMap(int32_t c, int32_t r) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr || c < m->first_node_col || c > m->last_node_col || r < m->first_node_row ||
        r > m->last_node_row)
        return false;
    return c >= m->node_row_first[r] && c <= m->node_row_last[r];
}

int32_t NodeHeight(int32_t c, int32_t r) { return IsNodeOnMap(c, r) ? CurrentMap->node_rows[r][c].height : 0; }

// Height moves a point up: node (3, 7) lies at y = 84 - 18 - 6 = 60 when flat and at 55 with
// height 5.
int32_t NodeY(int32_t c, int32_t r) { return 12 * r - 6 * c - 6 - NodeHeight(c, r); }

TPoint32 NodeToScreen(int32_t c, int32_t r) { return {NodeX(c), NodeY(c, r)}; }

TPoint32 HexToScreen(int32_t col, int32_t row) {
    int32_t c, r;
    HexCentreNode(col, row, c, r);
    return {28 * col - 14 * row, 18 * row - NodeHeight(c, r)};
}

TRect HexToScreenRect(int32_t col, int32_t row) {
    int32_t c, r;
    HexCentreNode(col, row, c, r);
    const int32_t x = 28 * col - 14 * row;
    const int32_t top = std::min({NodeY(c - 1, r - 1), NodeY(c, r - 1), NodeY(c + 1, r)});
    const int32_t bottom = std::max({NodeY(c - 1, r), NodeY(c, r + 1), NodeY(c + 1, r + 1)});
    return {x - 14, top, x + 14, bottom};
}

TRect NodeToRect(int32_t c, int32_t r) {
    if (!IsNodeOnMap(c, r)) throw Error("node2rect, bad node!");
    const TPoint32 p = NodeToScreen(c, r);
    return {p.x - 30, p.y - 45, p.x + 30, p.y + 20};
}

// Inverts NodeX and the flat NodeY at the top left corner, then adds margins: {28, 60, 84, 96}
// gives a = 3, b = 7, h = 3 and the range {2, 5, 10, 21}. The rows hold for the left column; a
// caller slides them by half the column offset.
TNodeRange PixelRectToNodeRange(const TRect& rect) {
    const int32_t a = (rect.Left + 14) / 14;
    const int32_t b = (rect.Top + 6 + 6 * a) / 12;
    const int32_t h = (rect.Bottom - rect.Top) / 18 + 1;
    return {a - 1, b - 2, (rect.Right + 14) / 14 + 3, b + 2 * h + 8};
}

bool IsEdgeNode(int32_t c, int32_t r) {
    const tmapgrid* m = CurrentMap;
    if (m == nullptr || !IsNodeOnMap(c, r)) return false;
    switch (m->node_rows[r][c].node_kind) {
    case 1: return !(IsNodeOnMap(c, r - 1) && IsNodeOnMap(c - 1, r) && IsNodeOnMap(c + 1, r + 1));
    case 2: return !(IsNodeOnMap(c - 1, r - 1) && IsNodeOnMap(c, r + 1) && IsNodeOnMap(c + 1, r));
    case 8:
    case 16: return true;
    default: return false;
    }
}

void ScaleOldMapPoint(int32_t& x, int32_t& y, bool flag) {
    if (!flag) return;
    // Multiplying first matters, as 14 / 9 alone would truncate to 1: 10 * 14 / 9 gives 15.
    x = x * 14 / 9;
    y = y * 12 / 8;
}

TRect ViewRect() {
    const TMapRect v = GetViewRect();
    return {v.left, v.top, v.right, v.bottom};
}

void ClipRect(TRect& r, const TRect& b) { r = IntersectRects(r, b); }
void ClipRectToView(TRect& r) { ClipRect(r, ViewRect()); }

TRect MapToScreenRect(const TRect& r) { return OffsetRectBy(r, -ViewLeft, -ViewTop); }
TRect ScreenToMapRect(const TRect& r) { return OffsetRectBy(r, ViewLeft, ViewTop); }

// Odd edges move inward, so the rectangle never grows: {3, 5, 9, 12} becomes {4, 6, 8, 12}, and
// one a single pixel wide becomes empty.
void AlignRectEven(TRect& r) {
    if (r.Left % 2 != 0) ++r.Left;
    if (r.Top % 2 != 0) ++r.Top;
    if (r.Right % 2 != 0) --r.Right;
    if (r.Bottom % 2 != 0) --r.Bottom;
}

// With an odd size the right and lower quarters take the extra pixel: a width of 5 splits into 2
// and 3.
TRect QuarterRect(const TRect& s, int32_t q) {
    const int32_t w2 = (s.Right - s.Left) / 2, h2 = (s.Bottom - s.Top) / 2;
    switch (q) {
    case 0: return {s.Left, s.Top, s.Left + w2, s.Top + h2};
    case 1: return {s.Left + w2, s.Top, s.Right, s.Top + h2};
    case 2: return {s.Left, s.Top + h2, s.Left + w2, s.Bottom};
    default: return {s.Left + w2, s.Top + h2, s.Right, s.Bottom};
    }
}

// Right and Bottom are exclusive, so taking in pixel x = 7 needs Right to be at least 8.
void ExtendBounds(TRect& b, int32_t x, int32_t y) {
    b.Left = std::min(b.Left, x);
    b.Right = std::max(b.Right, x + 1);
    b.Top = std::min(b.Top, y);
    b.Bottom = std::max(b.Bottom, y + 1);
}

bool IsBadRect(const TRect& r) {
    for (int32_t v : {r.Left, r.Top, r.Right, r.Bottom})
        if (v > 100000 || v < -100000) return true;
    return false;
}

} // namespace korv

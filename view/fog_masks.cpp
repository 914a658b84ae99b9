/*
 * Turns the fog states of hexes into a byte mask with curved borders between them.
 * BuildFogMaskCache gives each map node a shape, shared by nodes of equal form, and renders that
 * shape's masks for the combinations of three states. CollectRectFogNodes then reads the current
 * fog and picks a mask or a plain fill for each node touching a rectangle, and PaintRectFogMask
 * writes those into a buffer, for the whole rectangle or any band of it. The cache must be built
 * for the current map first; without it no nodes are collected and the mask is all 2.
 */
#include "view/fog_masks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "view/hex_geometry.h"
#include "view/sectors.h"
#include "world/geometry/hex.h"
#include "world/map/mapgrid.h"

namespace korv {

namespace {

// Shapes are held by pointer, so their addresses stay the same while the list grows.
std::vector<std::unique_ptr<TFogShape>> g_shapes;
std::vector<int32_t> g_node_shape; // kNodeRows x kNodeCols, -1 none

inline size_t NodeIndex(int32_t c, int32_t r) { return static_cast<size_t>(r) * kNodeCols + static_cast<size_t>(c); }

// The division truncates towards zero, so an odd distance rounds towards y: from 100, a neighbour
// at 111 gives 105 and one at 89 gives 95.
int32_t Mid(int32_t y, int32_t c, int32_t r) {
    // y + (y of node n - y) div 2, all relative to the node's own y.
    return y + (NodeY(c, r) - y) / 2;
}

// For types 1 and 2, p1, p3 and p4 are the heights halfway to the left, right and vertical
// neighbours, relative to the node; type 2 is type 1 turned upside down. Types 8 and 16 are the
// same two forms with fixed heights.
TFogShape ShapeOf(int32_t c, int32_t r, uint8_t type) {
    TFogShape s;
    s.type = type;
    const int32_t y = NodeY(c, r);
    auto rel = [&](int32_t v) { return v - y; };
    switch (type) {
    case 1:
        s.p1 = rel(Mid(y, c - 1, r));
        s.p3 = rel(Mid(y, c + 1, r + 1));
        s.p4 = rel(Mid(y, c, r - 1));
        s.top = s.p4;
        s.bottom = std::max({s.p1, s.p2, s.p3});
        break;
    case 8:
        s.p1 = 3, s.p3 = 3, s.p4 = -6, s.top = -6, s.bottom = 3;
        break;
    case 2:
        s.p1 = rel(Mid(y, c - 1, r - 1));
        s.p3 = rel(Mid(y, c + 1, r));
        s.p4 = rel(Mid(y, c, r + 1));
        s.top = std::min({s.p1, s.p2, s.p3});
        s.bottom = s.p4;
        break;
    case 16:
        s.p1 = -3, s.p3 = -3, s.p4 = 6, s.top = -3, s.bottom = 6;
        break;
    default: { // 4: a hex centre
        const int32_t ya = NodeY(c, r - 1);
        // The largest y of three points above and the smallest of three below keep the centre's
        // rectangle inside both uneven edges.
        const int32_t top = std::max({Mid(ya, c - 1, r - 1), ya, Mid(ya, c + 1, r)});
        const int32_t yb = NodeY(c, r + 1);
        const int32_t bottom = std::min({Mid(yb, c - 1, r), yb, Mid(yb, c + 1, r + 1)});
        s.top = s.p1 = s.p2 = rel(top);
        s.bottom = s.p3 = s.p4 = rel(bottom);
        break;
    }
    }
    // MaskAt stores y at row y + 20, so rows above -20 would fall before the mask. Clamping bottom
    // to at least top leaves a shape one row or more.
    s.top = std::clamp(s.top, -20, 20);
    s.bottom = std::clamp(s.bottom, s.top, 20);
    return s;
}

// Equal shapes share a cache entry: equal type, rectangle and points, or two
// hex centres with equal rectangles.
std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t> ShapeKey(const TFogShape& s) {
    // Step returns before using a centre's points, so they cannot change its masks and stay out of
    // the key.
    if (s.type == 4) return {4, s.top, s.bottom, 0, 0, 0, 0};
    return {s.type, s.top, s.bottom, s.p1, s.p2, s.p3, s.p4};
}

// The node itself, (0, 0), lies at row 20, column 7; x runs from -7 to 7.
inline uint8_t& MaskAt(uint8_t* m, int32_t x, int32_t y) { return m[(y + 20) * kFogMaskCols + (x + 7)]; }

// n (at most 16) bytes of value v, or of from, in at most two overlapping
// word stores: a node paints rows of at most 15 pixels, too short for a
// call of memset or memcpy to pay.
inline void FillShort(uint8_t* out, uint8_t v, int32_t n) {
    // The multiplication repeats v in all eight bytes. For n = 11 the two stores below cover bytes
    // 0-7 and 3-10, so none past n is touched.
    const uint64_t w = 0x0101010101010101ull * v;
    if (n >= 8) {
        std::memcpy(out, &w, 8);
        std::memcpy(out + n - 8, &w, 8);
    } else if (n >= 4) {
        const uint32_t u = static_cast<uint32_t>(w);
        std::memcpy(out, &u, 4);
        std::memcpy(out + n - 4, &u, 4);
    } else {
        for (int32_t i = 0; i < n; ++i) out[i] = v;
    }
}
inline void CopyShort(uint8_t* out, const uint8_t* from, int32_t n) {
    if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(out, &a, 8);
        std::memcpy(out + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(out, &a, 4);
        std::memcpy(out + n - 4, &b, 4);
    } else {
        for (int32_t i = 0; i < n; ++i) out[i] = from[i];
    }
}

// Gives the heights of a curve's two ends relative to p2. Curves 0-2 belong to type 1 and 3-5 to
// type 2, and each cuts off one of the three hexes, in the order NodeFogStates returns them.
// Curves 1, 2 and 3 have the sign turned because BezierEdgeMask mirrors them vertically; change
// both together.
void CurveAB(const TFogShape& s, int32_t curve, int32_t& a, int32_t& b) {
    const int32_t Y1 = s.p1, Y2 = s.p2, Y3 = s.p3, Y4 = s.p4;
    switch (curve) {
    case 0: a = Y1 - Y2, b = Y3 - Y2; break;
    case 1: a = Y2 - Y4, b = Y2 - Y1; break;
    case 2: a = Y2 - Y4, b = Y2 - Y3; break;
    case 3: a = Y2 - Y1, b = Y2 - Y3; break;
    case 4: a = Y4 - Y2, b = Y3 - Y2; break;
    default: a = Y4 - Y2, b = Y1 - Y2; break;
    }
}

// Paints the hex behind one curve with inner. With fill the rest becomes outer; without it the
// rest keeps what an earlier step painted, which is how a third state is added.
void Step(const TFogShape& s, uint8_t* mask, int32_t curve, uint8_t inner, uint8_t outer, bool fill) {
    if (fill)
        for (int32_t x = -7; x <= 7; ++x)
            for (int32_t y = s.top; y <= s.bottom; ++y) MaskAt(mask, x, y) = outer;
    const uint8_t type = s.type == 8 ? 1 : s.type == 16 ? 2 : s.type;
    if (type == 4) return;
    const int32_t c = type == 1 ? curve : curve + 3;
    int32_t a, b;
    CurveAB(s, c, a, b);
    uint8_t scratch[14 * 26];
    BezierEdgeMask(c, a, b, scratch);
    // The scratch covers x -7 to 6 and y -13 to 12, so column 7 gets its value from the fill above
    // alone.
    for (int32_t y = -13; y <= 12; ++y)
        for (int32_t x = -7; x <= 6; ++x) {
            const uint8_t v = scratch[(x + 7) + 14 * (y + 13)];
            if (v == 0) MaskAt(mask, x, y) = inner;
            else if (fill) MaskAt(mask, x, y) = outer;
        }
}

// Renders 24 of the 27 combinations; the three with equal states stay null, as CollectRectFogNodes
// uses a plain fill for them.
void RenderMasks(TFogShape& s) {
    for (int32_t s1 = 0; s1 < 3; ++s1)
        for (int32_t s2 = 0; s2 < 3; ++s2)
            for (int32_t s3 = 0; s3 < 3; ++s3) {
                if (s1 == s2 && s2 == s3) continue;
                auto mask = std::make_unique<uint8_t[]>(kFogMaskCols * kFogMaskRows);
                std::memset(mask.get(), 2, kFogMaskCols * kFogMaskRows);
                const int32_t st[3] = {s1, s2, s3};
                if (s1 == s2 || s2 == s3 || s1 == s3) {
                    // i is the hex that differs from the other two. For states (0, 2, 2) it is 0,
                    // so curve 0 is painted 0 on a ground of 2, and the mask goes to index 0 * 9 +
                    // 2 * 3 + 2 = 8.
                    const int32_t i = s1 == s2 ? 2 : s2 == s3 ? 0 : 1;
                    const int32_t shared = st[(i + 1) % 3];
                    Step(s, mask.get(), i, static_cast<uint8_t>(st[i]), static_cast<uint8_t>(shared), true);
                } else {
                    // With three different states 1 is the ground, and the hexes of 0 and 2 are
                    // cut out of it. The step for 2 comes last, so 2 wins where both curves cover
                    // a pixel, and it must not fill or it would erase the 0.
                    const int32_t i0 = static_cast<int32_t>(std::find(st, st + 3, 0) - st);
                    const int32_t i2 = static_cast<int32_t>(std::find(st, st + 3, 2) - st);
                    Step(s, mask.get(), i0, 0, 1, true);
                    Step(s, mask.get(), i2, 2, 1, false);
                }
                s.masks[static_cast<size_t>(s1 * 9 + s2 * 3 + s3)] = std::move(mask);
            }
}

int32_t HexStateOfNode(int32_t c, int32_t r) {
    if (!IsNodeOnMap(c, r)) return 2;
    int32_t x, y;
    GraphicHexToHex(c, r, x, y);
    return GetHexFogState(x, y);
}

} // namespace

// Clears to 0 the pixels between a cubic Bezier curve and its end height, leaving 255 elsewhere.
// Curves 0 and 3 run across the whole width from -7 to 6; the others run from 0 to 6 and may be
// mirrored to the left half. The inner control points lie near the node, so the border bends
// towards it.
void BezierEdgeMask(int32_t curve, int32_t a, int32_t b, uint8_t* scratch) {
    std::memset(scratch, 255, 14 * 26);
    constexpr double K = 0.25;
    double x0, y0, x1, y1, x2, y2;
    const double x3 = 6, y3 = b;
    if (curve == 0 || curve == 3) {
        x0 = -7, y0 = a;
        x1 = std::nearbyint(-7 * K), y1 = std::nearbyint(K * a);
    } else {
        x0 = 0, y0 = a;
        x1 = 0, y1 = std::nearbyint((1 - K) * a);
    }
    x2 = std::nearbyint(6 * K), y2 = std::nearbyint(K * b);
    auto bx = [&](double t) {
        const double u = 1 - t;
        return u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
    };
    auto by = [&](double t) {
        const double u = 1 - t;
        return u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
    };
    const int32_t limit = (curve == 0 || curve == 3) ? std::max(a, b) : a;
    auto visit = [&](int32_t x, int32_t y) {
        for (int32_t yy = y; yy <= limit; ++yy) {
            int32_t px = x, py = yy;
            switch (curve) {
            case 0:
            case 4: break;
            // The -1 keeps the halves apart: x 0 to 6 becomes -1 to -7, so column 0 belongs to the
            // right half alone.
            case 5: px = -x - 1; break;
            case 1: px = -x - 1, py = -yy; break;
            default: py = -yy; break; // 2 and 3
            }
            if (px < -7 || px > 6 || py < -13 || py > 12) continue;
            scratch[(px + 7) + 14 * (py + 13)] = 0;
        }
    };
    // Steps t so that the rounded x advances one column at a time, which leaves no gaps. From
    // column 2, landing on 2 again doubles the step, landing on 4 halves it and retries from the
    // same t, and landing on 3 is taken. The 1e-12 bound ends the halving.
    double t = 0, dt = 0.000025;
    int32_t xr = static_cast<int32_t>(std::nearbyint(bx(0)));
    visit(xr, static_cast<int32_t>(std::nearbyint(by(0))));
    while (xr < 6 && t < 1) {
        const double t2 = std::min(1.0, t + dt);
        const int32_t nx = static_cast<int32_t>(std::nearbyint(bx(t2)));
        if (nx == xr) {
            t = t2;
            dt *= 2;
        } else if (nx > xr + 1 && dt > 1e-12) {
            dt /= 2;
        } else {
            t = t2;
            xr = nx;
            visit(xr, static_cast<int32_t>(std::nearbyint(by(t2))));
        }
    }
}

// Shapes take their heights and node kinds from the map here, so a change to either needs another
// build before the masks follow it.
void BuildFogMaskCache() {
    FreeFogMaskCache();
    const tmapgrid* m = CurrentMap;
    if (m == nullptr) return;
    g_node_shape.assign(static_cast<size_t>(kNodeRows) * kNodeCols, -1);
    g_shapes.reserve(kFogShapeCacheStart);
    std::map<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>, int32_t> known;
    for (int32_t row = m->first_row; row <= m->last_row; ++row)
        for (int32_t col = m->row_first[row]; col <= m->row_last[row]; ++col)
            for (int32_t d = 0; d <= 6; ++d) {
                int32_t c, r;
                HexCornerToGraphicHex(col, row, d, c, r);
                // Neighbouring hexes share corners, so a node is often met again; the first visit
                // settles its shape.
                if (!IsNodeOnMap(c, r) || g_node_shape[NodeIndex(c, r)] >= 0) continue;
                const uint8_t type = m->node_rows[r][c].node_kind;
                if (type != 1 && type != 2 && type != 4 && type != 8 && type != 16) continue;
                TFogShape s = ShapeOf(c, r, type);
                const auto key = ShapeKey(s);
                auto it = known.find(key);
                if (it == known.end()) {
                    // The table grows past its first size: nothing is written past it.
                    it = known.emplace(key, static_cast<int32_t>(g_shapes.size())).first;
                    g_shapes.push_back(std::make_unique<TFogShape>(std::move(s)));
                }
                g_node_shape[NodeIndex(c, r)] = it->second;
            }
    // Rendering waits until equal shapes are merged, so each distinct shape is rendered once.
    for (auto& s : g_shapes) RenderMasks(*s);
}

// Collected node lists hold bare pointers to these masks, so they must be collected again after
// this and not painted.
void FreeFogMaskCache() {
    g_shapes.clear();
    g_node_shape.clear();
}

int32_t FogShapeCount() { return static_cast<int32_t>(g_shapes.size()); }
const TFogShape* FogShape(int32_t i) {
    return i >= 0 && i < FogShapeCount() ? g_shapes[static_cast<size_t>(i)].get() : nullptr;
}

int32_t NodeFogShape(int32_t c, int32_t r) {
    if (g_node_shape.empty() || c < 0 || r < 0 || c >= kNodeCols || r >= kNodeRows) return -1;
    return g_node_shape[NodeIndex(c, r)];
}

// The order of the three hexes must match the curves in CurveAB, since the states index the masks:
// for type 1 below, upper left, upper right; for type 2 above, lower right, lower left.
void NodeFogStates(int32_t c, int32_t r, int32_t type, int32_t& s1, int32_t& s2, int32_t& s3) {
    switch (type) {
    case 1:
    case 8:
        s1 = HexStateOfNode(c, r + 1), s2 = HexStateOfNode(c - 1, r - 1), s3 = HexStateOfNode(c + 1, r);
        break;
    case 2:
    case 16:
        s1 = HexStateOfNode(c, r - 1), s2 = HexStateOfNode(c + 1, r + 1), s3 = HexStateOfNode(c - 1, r);
        break;
    default: s1 = s2 = s3 = HexStateOfNode(c, r); break;
    }
}

// Reads the fog states now, so the list is a snapshot. rows repeats each node's top and bottom at
// 2i and 2i + 1 and must stay in step with list.
void CollectRectFogNodes(const TRect& rect, TFogMaskNodes& nodes) {
    nodes.list.clear();
    nodes.rows.clear();
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const TNodeRange nr = PixelRectToNodeRange(rect);
    for (int32_t c = nr.left; c < nr.right; ++c) {
        // Node rows slant against the screen, so the row range moves down one for every two
        // columns: column left + 4 starts at top + 2.
        const int32_t shift = (c - nr.left) / 2;
        for (int32_t r = nr.top + shift; r <= nr.bottom + shift - 1; ++r) {
            if (!IsNodeOnMap(c, r)) continue;
            const TFogShape* s = FogShape(NodeFogShape(c, r));
            if (s == nullptr) continue;
            const TPoint32 p = NodeToScreen(c, r);
            // Right and bottom are exclusive: x - 7 to x + 8 holds 15 columns, and the + 1 keeps
            // the shape's last row.
            const TRect nrect{p.x - 7, p.y + s->top, p.x + 8, p.y + s->bottom + 1};
            if (RectIsEmpty(IntersectRects(nrect, rect))) continue;
            int32_t s1, s2, s3;
            NodeFogStates(c, r, s->type, s1, s2, s3);
            const uint8_t* mask = (s1 == s2 && s2 == s3) ? nullptr : s->masks[static_cast<size_t>(s1 * 9 + s2 * 3 + s3)].get();
            nodes.list.push_back({nrect, p.x, p.y, static_cast<uint8_t>(s1), mask});
            nodes.rows.push_back(nrect.Top);
            nodes.rows.push_back(nrect.Bottom);
        }
    }
}

// rect may be any part of the rectangle the nodes were collected for. Pixels no node covers stay
// 2, the state also given to hexes off the map, and where nodes overlap the later one wins.
void PaintRectFogMask(const TFogMaskNodes& nodes, const TRect& rect, std::vector<uint8_t>& buffer) {
    const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    if (w <= 0 || h <= 0) return;
    const size_t need = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (buffer.size() < need) buffer.resize(need);
    std::memset(buffer.data(), 2, need);
    const int32_t* rows = nodes.rows.data();
    for (size_t i = 0; i < nodes.list.size(); ++i) {
        // Rejects a node by its rows alone, which spares most of the work when painting narrow
        // bands: for rows 40 to 60, a node starting at 60 is out.
        if (rows[2 * i] >= rect.Bottom || rows[2 * i + 1] <= rect.Top) continue;
        const TFogMaskNode& n = nodes.list[i];
        const TRect part = IntersectRects(n.rect, rect);
        if (RectIsEmpty(part)) continue;
        const int32_t cols = part.Right - part.Left; // at most kFogMaskCols
        for (int32_t y = part.Top; y < part.Bottom; ++y) {
            uint8_t* out = buffer.data() + static_cast<size_t>(y - rect.Top) * w + (part.Left - rect.Left);
            if (n.mask == nullptr) FillShort(out, n.fill, cols);
            else CopyShort(out, &MaskAt(const_cast<uint8_t*>(n.mask), part.Left - n.x, y - n.y), cols);
        }
    }
}

// The static list keeps its memory between calls, so two calls must not run at the same time.
void BuildRectFogMask(const TRect& rect, std::vector<uint8_t>& buffer) {
    static TFogMaskNodes nodes;
    CollectRectFogNodes(rect, nodes);
    PaintRectFogMask(nodes, rect, buffer);
}

} // namespace korv

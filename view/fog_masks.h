#pragma once
// The soft borders of the fog of war: one cached shape per distinct node
// shape (type, rectangle and four points around the node) with a small mask
// of states 0..2 for every triple of neighbouring hex states, rendered once
// per mission from Bezier border curves; and the per-rectangle mask built
// from them when a mixed area is copied.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/rect.h"

namespace korv {

inline constexpr int32_t kFogMaskCols = 15; // x -7..7
inline constexpr int32_t kFogMaskRows = 41; // y -20..20
// The cache starts with room for this many shapes and grows past it.
inline constexpr int32_t kFogShapeCacheStart = 1000;

struct TFogShape {
    uint8_t type = 0; // 1, 2, 4, 8 or 16
    int32_t top = 0, bottom = 0; // relative to the node's y; x spans -7..7
    int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0; // the y of the four points
    // Row by row (y -20..20, each 15 columns x -7..7); nil for uniform triples.
    std::array<std::unique_ptr<uint8_t[]>, 27> masks;
};

// Computes the shape of every node of the map, caches the distinct ones and
// renders their masks.
void BuildFogMaskCache();
void FreeFogMaskCache();
int32_t FogShapeCount();
const TFogShape* FogShape(int32_t index);
// The cache index of a node, -1 when none.
int32_t NodeFogShape(int32_t c, int32_t r);
// The states (s1, s2, s3) around a node.
void NodeFogStates(int32_t c, int32_t r, int32_t type, int32_t& s1, int32_t& s2, int32_t& s3);
// Fills buffer (width x height of rect, row by row) with 2, then paints the
// mask of every node around the rectangle (map pixels) into it.
void BuildRectFogMask(const TRect& rect, std::vector<uint8_t>& buffer);
// The same in two steps, so that a rectangle's mask can be built part by
// part: the nodes whose masks meet the rectangle, in the order they are
// painted; then any part of the rectangle (buffer as above, the part's size)
// painted from them holds the whole mask's values there.
struct TFogMaskNode {
    TRect rect{};         // map pixels the node's mask covers
    int32_t x = 0, y = 0; // the node's map pixel
    uint8_t fill = 0;     // the state when the mask is uniform (mask nil)
    const uint8_t* mask = nullptr;
};
struct TFogMaskNodes {
    std::vector<TFogMaskNode> list;
    // Beside each node of the list its rectangle's top and bottom, two words
    // a node: a part scans these to pass over the nodes above and below it,
    // a cache line for eight nodes instead of for fewer than two.
    std::vector<int32_t> rows;
};
void CollectRectFogNodes(const TRect& rect, TFogMaskNodes& nodes);
void PaintRectFogMask(const TFogMaskNodes& nodes, const TRect& rect, std::vector<uint8_t>& buffer);

// One border curve into a 14 x 26 scratch mask (x -7..6, y -13..12, all 255,
// 0 marks the inner side), index (x + 7) + 14 * (y + 13).
void BezierEdgeMask(int32_t curve, int32_t a, int32_t b, uint8_t* scratch);

} // namespace korv

#pragma once
// How the hex map is laid out in map pixels: hex centres, nodes (the corner
// points of the height grid), their rectangles and the node range under a
// pixel rectangle, and the small rectangle arithmetic of the view. Rows are
// sheared: row r sits 14 pixels left of row r - 1; a flat hex is 28 pixels
// wide and 24 high and rows are 18 pixels apart. Node (C, R) is the lattice
// point NodeRows[R][C] of the map.
#include <cstdint>

#include "graphics/rect.h"

namespace korv {

struct TPoint32 {
    int32_t x = 0, y = 0;
    friend bool operator==(const TPoint32&, const TPoint32&) = default;
};

// Node ranges: columns left..right (exclusive), rows top..bottom.
struct TNodeRange {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

bool IsHexOnMap(int32_t col, int32_t row);
bool IsNodeOnMap(int32_t c, int32_t r);
// Height of a node on the map, 0 off it.
int32_t NodeHeight(int32_t c, int32_t r);

inline void HexCentreNode(int32_t col, int32_t row, int32_t& c, int32_t& r) {
    c = 2 * col - row + 1;
    r = col + row + 1;
}
inline int32_t NodeX(int32_t c) { return 14 * c - 14; }
int32_t NodeY(int32_t c, int32_t r);
TPoint32 NodeToScreen(int32_t c, int32_t r);
TPoint32 HexToScreen(int32_t col, int32_t row);
inline TPoint32 HexToScreenFlat(int32_t col, int32_t row) { return {28 * col - 14 * row, 18 * row}; }
TRect HexToScreenRect(int32_t col, int32_t row);
// (x - 30, y - 45, x + 30, y + 20) around the node; raises "node2rect, bad node!" off the map.
TRect NodeToRect(int32_t c, int32_t r);
TNodeRange PixelRectToNodeRange(const TRect& rect);
// Whether a border node of type 1, 2, 8 or 16 lacks a neighbour on the map.
bool IsEdgeNode(int32_t c, int32_t r);
void ScaleOldMapPoint(int32_t& x, int32_t& y, bool flag);

// The view rectangle in map pixels.
TRect ViewRect();

void ClipRect(TRect& r, const TRect& bounds);
void ClipRectToView(TRect& r);
inline bool RectInView(const TRect& r) { return RectsIntersect(r, ViewRect()); }
inline bool RectInside(const TRect& a, const TRect& b) {
    return a.Left >= b.Left && a.Top >= b.Top && a.Right <= b.Right && a.Bottom <= b.Bottom;
}
inline bool PtInRect(int32_t x, int32_t y, const TRect& r) {
    return r.Left <= x && x < r.Right && r.Top <= y && y < r.Bottom;
}
inline TRect InflateRect(const TRect& r, int32_t d) { return {r.Left - d, r.Top - d, r.Right + d, r.Bottom + d}; }
TRect MapToScreenRect(const TRect& r);
TRect ScreenToMapRect(const TRect& r);
void AlignRectEven(TRect& r);
TRect QuarterRect(const TRect& src, int32_t q);
void ExtendBounds(TRect& b, int32_t x, int32_t y);
bool IsBadRect(const TRect& r);

} // namespace korv

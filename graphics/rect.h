#pragma once
// Rectangles of the drawing code: Left, Top, Right, Bottom, the right and
// bottom edges exclusive, and the small arithmetic every drawing module uses.
#include <cstdint>

namespace korv {

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The neutral element of unions: the union of it and any rectangle is that rectangle.
inline constexpr TRect kNoRect{100000000, 100000000, -100000000, -100000000};

inline TRect MakeRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return TRect{left, top, right, bottom};
}

inline bool IsNoRect(const TRect& r) { return r == kNoRect; }

// Absolute width x height (64-bit: the no-rectangle marker would overflow 32 bits).
inline int64_t RectArea(const TRect& r) {
    const int64_t a = static_cast<int64_t>(r.Bottom - r.Top) * (r.Right - r.Left);
    return a < 0 ? -a : a;
}

// The signed product width x height.
inline int64_t RectPixelCount(const TRect& r) {
    return static_cast<int64_t>(r.Right - r.Left) * (r.Bottom - r.Top);
}

inline TRect UnionRects(const TRect& a, const TRect& b) {
    return TRect{a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
                 a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}

inline TRect OffsetRectBy(const TRect& r, int32_t dx, int32_t dy) {
    return TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// Strict overlap of two well-formed rectangles; touching edges do not count.
inline bool RectsIntersect(const TRect& a, const TRect& b) {
    return a.Right >= a.Left && b.Right >= b.Left && a.Top < b.Bottom && a.Left < b.Right &&
           b.Left < a.Right && b.Top < a.Bottom;
}

// Overlap or touch.
inline bool RectsTouch(const TRect& a, const TRect& b) {
    return a.Top <= b.Bottom && a.Left <= b.Right && a.Right >= b.Left && a.Bottom >= b.Top;
}

// The union, and true when it costs no more pixels than the two parts.
inline bool UnionRectCheck(const TRect& a, const TRect& b, TRect& out) {
    out = UnionRects(a, b);
    return RectArea(a) + RectArea(b) >= RectArea(out);
}

// The union, and true when the two parts cover at least 95 % of it.
inline bool MergeIfCompact(const TRect& a, const TRect& b, TRect& out) {
    out = UnionRects(a, b);
    return static_cast<double>(RectPixelCount(a) + RectPixelCount(b)) >=
           0.95 * static_cast<double>(RectPixelCount(out));
}

// The part of r inside c (may come out empty: Right <= Left or Bottom <= Top).
inline TRect IntersectRects(const TRect& r, const TRect& c) {
    return TRect{r.Left > c.Left ? r.Left : c.Left, r.Top > c.Top ? r.Top : c.Top,
                 r.Right < c.Right ? r.Right : c.Right, r.Bottom < c.Bottom ? r.Bottom : c.Bottom};
}

inline bool RectIsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

} // namespace korv

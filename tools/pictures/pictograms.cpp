/*
 * Turns a pictogram's name into pixels. GlyphOf finds the name in a long chain of branches and has
 * a TDraw stack shapes in the unit square, later ones over earlier ones. CoverageOf samples that
 * glyph on a pixel grid into the share of each colour role and keeps glyph and result in static
 * maps for later calls. DrawPictogram gives the roles their colours and blends a dark rim, then
 * the pictogram, into an opaque picture; PictogramPicture calls it twice to work out transparency.
 * An unknown name passes through as an empty glyph and ends as false or an empty vector.
 */
#include "tools/pictures/pictograms.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <cmath>
#include <functional>
#include <map>

namespace korv::tools::pictures {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A shape of a pictogram in the unit square (y down), in a colour role:
// 0 the ink, 1 the accent, 2 dark, 3 light, 4 cut out of what lies below.
struct TShape {
    // Asked once for every sample point, in glyph coordinates. Points a little outside 0..1 are
    // asked for too, because the sampled grid has a margin.
    std::function<bool(double, double)> inside;
    int role = 0;
};

using TGlyph = std::vector<TShape>;

struct TPt {
    double x, y;
};

// Even-odd test: each edge from j to i that crosses the height y to the right of x flips the
// answer. The two > tests differ only when the edge really spans y, so a level edge is skipped and
// the division never meets a zero height. A corner shared by two edges is counted consistently for
// the same reason. With no points the loop does not run and the answer is false.
bool InPolygon(const std::vector<TPt>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    return in;
}

// Projects the point on the segment and clamps t to 0..1, so that beyond an end the distance is
// measured to that end point. A segment of no length would divide by zero; it takes t = 0 and acts
// as a single point.
double SegmentDistance(double x, double y, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0, l = dx * dx + dy * dy;
    const double t = l > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / l, 0.0, 1.0) : 0;
    return std::hypot(x - x0 - t * dx, y - y0 - t * dy);
}

// The builder of a glyph: its shapes and the vocabulary they are drawn in.
struct TDraw {
    // The order of the shapes is the painting order: a shape hides what was pushed before it, and
    // role 4 cuts only into what was pushed before it.
    TGlyph g;
    void Disc(double cx, double cy, double r, int role = 0) {
        // The numbers are captured by value, as in the other shapes, because the function is
        // called long after this method has returned.
        g.push_back({[=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, role});
    }
    // t is the full width of the band, half of it on each side of r: r 0.34 and t 0.1 fill the
    // distances 0.29 to 0.39.
    void Ring(double cx, double cy, double r, double t, int role = 0) {
        g.push_back({[=](double x, double y) { return std::fabs(std::hypot(x - cx, y - cy) - r) <= t / 2; }, role});
    }
    // The clamped distance gives round ends, so the stroke reaches w / 2 past both end points.
    // Lines placed near the edge of the square need that much room.
    void Line(double x0, double y0, double x1, double y1, double w, int role = 0) {
        g.push_back({[=](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1) <= w / 2; }, role});
    }
    void Box(double x0, double y0, double x1, double y1, int role = 0) {
        g.push_back({[=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }, role});
    }
    // The points are taken by value and moved into the shape, which then owns them.
    void Poly(std::vector<TPt> p, int role = 0) {
        g.push_back({[p = std::move(p)](double x, double y) { return InPolygon(p, x, y); }, role});
    }
    // The head is h = 2.4 w long and spreads 0.75 h to each side, and the shaft stops at the base
    // of the head so that its round end does not blunt the tip. For w 0.14 the head is 0.336 long
    // and 0.504 wide. If the arrow is shorter than its head, the base falls behind the start: from
    // x 0.15 to 0.02 with w 0.08 the base lies at 0.212, and the shaft runs backwards to it.
    void Arrow(double x0, double y0, double x1, double y1, double w, int role = 0) {
        const double a = std::atan2(y1 - y0, x1 - x0), h = w * 2.4;
        const double bx = x1 - std::cos(a) * h, by = y1 - std::sin(a) * h;
        Line(x0, y0, bx, by, w, role);
        Poly({{x1, y1}, {bx + std::sin(a) * h * 0.75, by - std::cos(a) * h * 0.75}, {bx - std::sin(a) * h * 0.75, by + std::cos(a) * h * 0.75}},
             role);
    }
    // Things, each around (x, y) at size s.
    void Person(double x, double y, double s, int role = 0) {
        // Here and in the methods below the offsets are multiples of s, so a thing scales about
        // (x, y) and fills very roughly s by s. Since y points down, a minus lies above the
        // centre.
        Disc(x, y - 0.32 * s, 0.13 * s, role);
        Poly({{x - 0.2 * s, y - 0.14 * s}, {x + 0.2 * s, y - 0.14 * s}, {x + 0.15 * s, y + 0.16 * s}, {x - 0.15 * s, y + 0.16 * s}}, role);
        Line(x - 0.08 * s, y + 0.14 * s, x - 0.1 * s, y + 0.46 * s, 0.11 * s, role);
        Line(x + 0.08 * s, y + 0.14 * s, x + 0.1 * s, y + 0.46 * s, 0.11 * s, role);
    }
    void Tank(double x, double y, double s, int role = 0) {
        Box(x - 0.45 * s, y - 0.02 * s, x + 0.45 * s, y + 0.18 * s, role);
        // The track is dark whatever the role. The wheels have to follow it, as they lie inside
        // this box and would be hidden under it.
        Box(x - 0.4 * s, y + 0.18 * s, x + 0.4 * s, y + 0.3 * s, 2);
        for (int k = 0; k < 4; ++k) Disc(x - 0.3 * s + k * 0.2 * s, y + 0.24 * s, 0.05 * s, role);
        Box(x - 0.2 * s, y - 0.18 * s, x + 0.12 * s, y - 0.02 * s, role);
        Line(x + 0.05 * s, y - 0.1 * s, x + 0.5 * s, y - 0.14 * s, 0.07 * s, role);
    }
    void House(double x, double y, double s, int role = 0) {
        Box(x - 0.32 * s, y - 0.05 * s, x + 0.32 * s, y + 0.38 * s, role);
        Poly({{x - 0.42 * s, y - 0.02 * s}, {x, y - 0.4 * s}, {x + 0.42 * s, y - 0.02 * s}}, role);
        // The door is a hole, so it must come after the walls. It also opens whatever the glyph
        // already held at that place.
        Box(x - 0.08 * s, y + 0.12 * s, x + 0.08 * s, y + 0.38 * s, 4);
    }
    void Factory(double x, double y, double s, int role = 0) {
        Box(x - 0.42 * s, y, x + 0.42 * s, y + 0.36 * s, role);
        for (int k = 0; k < 3; ++k) {
            // Three teeth of 0.24 s stand side by side from the left wall, each upright on its
            // left and sloping down to the right. They end at x + 0.3 s, and the chimney stands
            // across that end.
            const double x0 = x - 0.42 * s + k * 0.24 * s;
            Poly({{x0, y}, {x0, y - 0.18 * s}, {x0 + 0.24 * s, y}}, role);
        }
        Box(x + 0.22 * s, y - 0.42 * s, x + 0.34 * s, y, role);
    }
    void Crosshair(double x, double y, double r, int role = 0) {
        // The ring lies at 0.62 r and the four arms run from 0.3 r to r, crossing it and leaving
        // the middle open. With their round ends the arms reach 1.07 r, so r 0.45 about the centre
        // of the square still fits in it.
        Ring(x, y, r * 0.62, r * 0.16, role);
        Line(x - r, y, x - r * 0.3, y, r * 0.14, role), Line(x + r * 0.3, y, x + r, y, r * 0.14, role);
        Line(x, y - r, x, y - r * 0.3, r * 0.14, role), Line(x, y + r * 0.3, x, y + r, r * 0.14, role);
    }
    void Gear(double x, double y, double r, int role = 0) {
        Disc(x, y, r * 0.72, role);
        for (int k = 0; k < 8; ++k) {
            // Eight teeth, 45 degrees apart. Each starts at 0.5 r, inside the disc of 0.72 r, so
            // that no gap shows between them; the round ends carry the teeth to 1.14 r.
            const double a = k * kPi / 4;
            Line(x + std::cos(a) * r * 0.5, y + std::sin(a) * r * 0.5, x + std::cos(a) * r, y + std::sin(a) * r, r * 0.28, role);
        }
        // The hub is cut last, through the disc and the inner ends of the teeth, and also through
        // any earlier thing beneath the gear.
        Disc(x, y, r * 0.28, 4);
    }
    void Wrench(double x0, double y0, double x1, double y1, double s, int role = 0) {
        Line(x0, y0, x1, y1, 0.12 * s, role);
        Disc(x1, y1, 0.16 * s, role);
        // The jaw is a bite taken beyond the end of the handle, by 12 percent of the handle's
        // length. From (0.2, 0.8) to (0.75, 0.25) the bite is centred at (0.816, 0.184), about
        // 0.093 past the head's centre. At s 0.7 the head has radius 0.112 and the bite 0.056, so
        // the bite breaks through the outer side. The shift follows the length of the handle and
        // not s, so changing one alone changes the shape of the jaw.
        Disc(x1 + (x1 - x0) * 0.12, y1 + (y1 - y0) * 0.12, 0.08 * s, 4);
    }
    void Hammer(double x, double y, double s, int role = 0) {
        Line(x - 0.3 * s, y + 0.35 * s, x + 0.12 * s, y - 0.1 * s, 0.1 * s, role);
        Poly({{x - 0.05 * s, y - 0.32 * s}, {x + 0.12 * s, y - 0.42 * s}, {x + 0.42 * s, y - 0.1 * s}, {x + 0.28 * s, y + 0.02 * s}}, role);
    }
    void Flask(double x, double y, double s, int role = 0) {
        Box(x - 0.08 * s, y - 0.42 * s, x + 0.08 * s, y - 0.12 * s, role);
        Poly({{x - 0.08 * s, y - 0.14 * s}, {x + 0.08 * s, y - 0.14 * s}, {x + 0.34 * s, y + 0.36 * s}, {x - 0.34 * s, y + 0.36 * s}}, role);
        // The filling has the accent whatever the role; in a flask that is itself drawn in role 1
        // it does not stand out.
        Poly({{x - 0.2 * s, y + 0.1 * s}, {x + 0.2 * s, y + 0.1 * s}, {x + 0.3 * s, y + 0.32 * s}, {x - 0.3 * s, y + 0.32 * s}}, 1);
    }
    void Shield(double x, double y, double s, int role = 0) {
        Poly({{x - 0.34 * s, y - 0.38 * s}, {x + 0.34 * s, y - 0.38 * s}, {x + 0.34 * s, y}, {x, y + 0.42 * s}, {x - 0.34 * s, y}}, role);
    }
    void Bolt(double x, double y, double s, int role = 0) {
        Poly({{x + 0.08 * s, y - 0.45 * s}, {x - 0.22 * s, y + 0.05 * s}, {x - 0.01 * s, y + 0.05 * s}, {x - 0.1 * s, y + 0.45 * s},
              {x + 0.24 * s, y - 0.08 * s}, {x + 0.02 * s, y - 0.08 * s}},
             role);
    }
    void Drop(double x, double y, double s, int role = 0) {
        Disc(x, y + 0.14 * s, 0.26 * s, role);
        // The base of the triangle lies where the disc is about 0.247 s wide to each side, a
        // little more than its own 0.24 s, so the outline runs on without a step.
        Poly({{x, y - 0.42 * s}, {x - 0.24 * s, y + 0.06 * s}, {x + 0.24 * s, y + 0.06 * s}}, role);
        Disc(x - 0.1 * s, y + 0.1 * s, 0.06 * s, 3);
    }
    void Crystal(double x, double y, double s, int role = 0) {
        // A cut gem: a crown over a pointed pavilion.
        Poly({{x - 0.2 * s, y - 0.32 * s}, {x + 0.2 * s, y - 0.32 * s}, {x + 0.4 * s, y - 0.1 * s}, {x, y + 0.42 * s},
              {x - 0.4 * s, y - 0.1 * s}},
             role);
        // The facet lines are light in every role and come after the body, which would cover them
        // otherwise.
        Line(x - 0.38 * s, y - 0.1 * s, x + 0.38 * s, y - 0.1 * s, 0.05 * s, 3);
        Line(x - 0.12 * s, y - 0.1 * s, x, y + 0.36 * s, 0.04 * s, 3);
    }
    void Crate(double x, double y, double s, int role = 0) {
        Box(x - 0.36 * s, y - 0.32 * s, x + 0.36 * s, y + 0.36 * s, role);
        Line(x - 0.3 * s, y - 0.26 * s, x + 0.3 * s, y + 0.3 * s, 0.07 * s, 2);
        Line(x + 0.3 * s, y - 0.26 * s, x - 0.3 * s, y + 0.3 * s, 0.07 * s, 2);
    }
    void Sun(double x, double y, double s, int role = 0) {
        Disc(x, y, 0.2 * s, role);
        for (int k = 0; k < 8; ++k) {
            const double a = k * kPi / 4;
            // The rays start at 0.3 s, or 0.26 s with their round ends, which leaves a gap around
            // the disc of 0.2 s.
            Line(x + std::cos(a) * 0.3 * s, y + std::sin(a) * 0.3 * s, x + std::cos(a) * 0.44 * s, y + std::sin(a) * 0.44 * s, 0.08 * s, role);
        }
    }
    void Dish(double x, double y, double s, int role = 0) {
        // Half a disc of radius 0.4 s, as 0.16 is 0.4 squared. The second test keeps the side
        // below and to the right of a diagonal. The point is named px, py here since x and y are
        // the captured centre.
        g.push_back({[=](double px, double py) {
                         const double dx = px - x, dy = py - y;
                         return dx * dx + dy * dy <= 0.16 * s * s && dx + dy >= 0.02 * s;
                     },
                     role});
        Line(x, y, x - 0.25 * s, y + 0.42 * s, 0.08 * s, role);
        Line(x + 0.05 * s, y + 0.05 * s, x + 0.3 * s, y - 0.2 * s, 0.05 * s, role);
    }
    void Rocket(double x, double y, double s, int role = 0) {
        Poly({{x, y - 0.46 * s}, {x + 0.12 * s, y - 0.24 * s}, {x + 0.12 * s, y + 0.26 * s}, {x - 0.12 * s, y + 0.26 * s}, {x - 0.12 * s, y - 0.24 * s}},
             role);
        Poly({{x - 0.12 * s, y + 0.06 * s}, {x - 0.26 * s, y + 0.36 * s}, {x - 0.12 * s, y + 0.26 * s}}, role);
        Poly({{x + 0.12 * s, y + 0.06 * s}, {x + 0.26 * s, y + 0.36 * s}, {x + 0.12 * s, y + 0.26 * s}}, role);
        // The exhaust is in the accent whatever the role.
        Poly({{x - 0.07 * s, y + 0.28 * s}, {x + 0.07 * s, y + 0.28 * s}, {x, y + 0.46 * s}}, 1);
    }
    void Eye(double x, double y, double s, int role = 0) {
        // Two parabolas make the lids. With dx and dy scaled to the half width and half height,
        // the opening is 1 - dx * dx: 1 in the middle, 0.75 at dx 0.5 and 0 at the corners. Past
        // the corners it is negative, so nothing is filled there.
        g.push_back({[=](double px, double py) {
                         const double dx = (px - x) / (0.44 * s), dy = (py - y) / (0.24 * s);
                         return std::fabs(dy) <= 1 - dx * dx;
                     },
                     role});
        Disc(x, y, 0.13 * s, 2);
        Disc(x - 0.04 * s, y - 0.04 * s, 0.04 * s, 3);
    }
    void Skull(double x, double y, double s, int role = 0) {
        Disc(x, y - 0.08 * s, 0.3 * s, role);
        Box(x - 0.16 * s, y + 0.1 * s, x + 0.16 * s, y + 0.32 * s, role);
        // The eye sockets are painted dark and not cut out, so the background does not show
        // through them.
        Disc(x - 0.12 * s, y - 0.06 * s, 0.08 * s, 2), Disc(x + 0.12 * s, y - 0.06 * s, 0.08 * s, 2);
    }
    void Wheel(double x, double y, double s, int role = 0) {
        Ring(x, y, 0.32 * s, 0.16 * s, role);
        Disc(x, y, 0.08 * s, role);
        for (int k = 0; k < 3; ++k) {
            const double a = k * 2 * kPi / 3;
            // The spokes end at 0.3 s, within the tyre's band of 0.24 s to 0.4 s, so they join it.
            Line(x, y, x + std::cos(a) * 0.3 * s, y + std::sin(a) * 0.3 * s, 0.06 * s, role);
        }
    }
    void Flame(double x, double y, double s, int role = 0) {
        Disc(x, y + 0.16 * s, 0.24 * s, role);
        Poly({{x + 0.05 * s, y - 0.46 * s}, {x - 0.24 * s, y + 0.1 * s}, {x + 0.24 * s, y + 0.1 * s}}, role);
        Disc(x, y + 0.2 * s, 0.11 * s, 1);
    }
    void Burst(double x, double y, double s, int role = 0) {
        std::vector<TPt> p;
        for (int k = 0; k < 16; ++k) {
            // Even corners lie at 0.46 s and odd ones at 0.2 s, 22.5 degrees apart. The sixteen
            // corners thus make a star of eight points, the first of them to the right.
            const double a = k * kPi / 8, r = (k % 2 ? 0.2 : 0.46) * s;
            p.push_back({x + std::cos(a) * r, y + std::sin(a) * r});
        }
        Poly(p, role);
    }
    void Chip(double x, double y, double s, int role = 0) {
        Box(x - 0.26 * s, y - 0.26 * s, x + 0.26 * s, y + 0.26 * s, role);
        for (int k = -1; k <= 1; ++k) {
            // Each pin is one line right across the chip; the body has the same role, so only the
            // ends that stick out show as pins. For k = -1, 0, 1 they lie 0.14 s apart.
            Line(x + k * 0.14 * s, y - 0.42 * s, x + k * 0.14 * s, y + 0.42 * s, 0.05 * s, role);
            Line(x - 0.42 * s, y + k * 0.14 * s, x + 0.42 * s, y + k * 0.14 * s, 0.05 * s, role);
        }
        Box(x - 0.14 * s, y - 0.14 * s, x + 0.14 * s, y + 0.14 * s, 1);
    }
    void Ape(double x, double y, double s, int role = 0) {
        Disc(x, y, 0.3 * s, role);
        Disc(x - 0.3 * s, y - 0.05 * s, 0.1 * s, role), Disc(x + 0.3 * s, y - 0.05 * s, 0.1 * s, role);
        g.push_back({[=](double px, double py) {
                         // The muzzle is an ellipse with half axes of 0.2 s and 0.14 s, centred
                         // 0.08 s below the middle of the head. The offsets are divided by the
                         // bare factors, and so the comparison is with s instead of 1.
                         return std::hypot((px - x) / 0.2, (py - y - 0.08 * s) / 0.14) <= s;
                     },
                     1});
        Disc(x - 0.1 * s, y - 0.08 * s, 0.05 * s, 2), Disc(x + 0.1 * s, y - 0.08 * s, 0.05 * s, 2);
    }
    void Leaf(double x, double y, double s, int role = 0) {
        g.push_back({[=](double px, double py) {
                         // An ellipse turned by 45 degrees: u runs along the diagonal down to the
                         // right and v across it. On the diagonal dx equals dy, so u reaches 1 at
                         // 0.31 s in both; across it v reaches 1 at 0.15 s. The vein below follows
                         // the same diagonal.
                         const double u = ((px - x) + (py - y)) / (0.62 * s), v = ((px - x) - (py - y)) / (0.3 * s);
                         return u * u + v * v <= 1;
                     },
                     role});
        Line(x - 0.3 * s, y - 0.3 * s, x + 0.22 * s, y + 0.22 * s, 0.05 * s, 2);
    }
    void Numeral(int n) { // bars at the lower right: I, II, III
        // These places are fixed in the unit square and do not scale. The bars are 0.07 wide and
        // 0.12 apart, so three end at 0.93; a fourth would end at 1.05, outside the square.
        for (int k = 0; k < n; ++k) Box(0.62 + k * 0.12, 0.66, 0.69 + k * 0.12, 0.98, 3);
    }
    void Antenna(double x, double y, double s, int role = 0) {
        Line(x, y + 0.45 * s, x, y - 0.2 * s, 0.08 * s, role);
        Disc(x, y - 0.24 * s, 0.09 * s, 1);
        for (double r : {0.26, 0.42})
            g.push_back({[=](double px, double py) {
                             // Both waves are arcs about the tip of the mast, which lies 0.24 s
                             // above y. The height test keeps the part above the tip and 0.05 s
                             // below it, so the waves do not circle the mast. r is captured by
                             // value, as each round of the loop makes a shape of its own.
                             const double d = std::hypot(px - x, py - y + 0.24 * s);
                             return std::fabs(d - r * s) <= 0.035 * s && py < y - 0.24 * s + 0.05 * s;
                         },
                         role});
    }
    void Loop(double x, double y, double r, int role = 0) { // a patrol round
        g.push_back({[=](double px, double py) {
                         const double d = std::hypot(px - x, py - y);
                         // A ring 0.36 r wide with an opening at its right side, where the
                         // arrowhead goes. For r 0.34 the opening reaches 0.102 above and below
                         // the centre.
                         return std::fabs(d - r) <= r * 0.18 && !(px > x && std::fabs(py - y) < r * 0.3);
                     },
                     role});
        // The head points down, its tip just below the middle of the opening and its broad end
        // over the upper end of the ring.
        Poly({{x + r * 0.75, y - r * 0.45}, {x + r * 1.25, y - r * 0.45}, {x + r, y + r * 0.05}}, role);
    }
};

// Research: the flask, with the subject's sign beside it.
TGlyph Research(const std::function<void(TDraw&)>& subject, int level = 0) {
    // The flask takes the left side, so subjects belong to the right, around x 0.75. The subject
    // is called before this function returns, which is why callers may pass lambdas that capture
    // their locals by reference. The bars come last so that they lie over the subject; level 0
    // draws none.
    TDraw d;
    d.Flask(0.3, 0.55, 0.62, 0);
    subject(d);
    if (level > 0) d.Numeral(level);
    return d.g;
}

TGlyph GlyphOf(const std::string& name) {
    // The first branch that matches wins, so an exact name has to stand before a prefix that
    // covers it. The comma operator joins several calls into one statement, which keeps the
    // else-if chain whole without braces. To add a pictogram, place its branch above the prefix
    // branches that would catch its name.
    TDraw d;
    const auto is = [&](const char* p) { return name == p; };
    // rfind with position 0 can only match at the very start, so this tests a prefix without
    // searching the rest of the name.
    const auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    // Orders.
    if (is("Move")) d.Arrow(0.15, 0.85, 0.85, 0.15, 0.14);
    else if (is("Stop") || is("FortStop")) {
        std::vector<TPt> p;
        // The half step turns the octagon so that its sides, not its corners, face up, down, left
        // and right. The first corner is at 22.5 degrees, about (0.87, 0.65).
        for (int k = 0; k < 8; ++k) p.push_back({0.5 + 0.4 * std::cos((k + 0.5) * kPi / 4), 0.5 + 0.4 * std::sin((k + 0.5) * kPi / 4)});
        d.Poly(p, 1), d.Box(0.25, 0.44, 0.75, 0.56, 3);
        // The fort's sign has the same bar with an upright standing on its middle.
        if (is("FortStop")) d.Box(0.44, 0.25, 0.56, 0.44, 3);
    } else if (is("Attack")) d.Crosshair(0.5, 0.5, 0.45, 1);
    else if (is("AttackGround")) d.Crosshair(0.5, 0.42, 0.36, 1), d.Box(0.05, 0.84, 0.95, 0.94, 0);
    else if (is("AttackPrior")) d.Crosshair(0.42, 0.5, 0.38, 1), d.Arrow(0.82, 0.9, 0.82, 0.1, 0.12);
    else if (is("AttackNo")) d.Crosshair(0.5, 0.5, 0.4, 0), d.Line(0.12, 0.12, 0.88, 0.88, 0.12, 1);
    else if (is("ExitVehicle")) d.Tank(0.45, 0.65, 0.7), d.Arrow(0.5, 0.4, 0.9, 0.05, 0.1, 1);
    else if (is("Free")) d.Person(0.5, 0.5, 0.8), d.Arrow(0.15, 0.5, 0.02, 0.5, 0.08, 1), d.Arrow(0.85, 0.5, 0.98, 0.5, 0.08, 1);
    else if (is("Hold")) d.Person(0.5, 0.5, 0.8), d.Ring(0.5, 0.5, 0.44, 0.08, 1);
    else if (is("StandGround")) d.Person(0.5, 0.42, 0.7), d.Box(0.1, 0.84, 0.9, 0.94, 1);
    else if (is("SleepOn") || is("SleepOff")) {
        d.Line(0.2, 0.25, 0.55, 0.25, 0.08), d.Line(0.55, 0.25, 0.2, 0.6, 0.08), d.Line(0.2, 0.6, 0.55, 0.6, 0.08);
        d.Line(0.6, 0.55, 0.85, 0.55, 0.06), d.Line(0.85, 0.55, 0.6, 0.8, 0.06), d.Line(0.6, 0.8, 0.85, 0.8, 0.06);
        // A slanting stroke in the accent over the finished sign marks the opposite order; other
        // pairs further down use the same stroke.
        if (is("SleepOff")) d.Line(0.1, 0.9, 0.9, 0.1, 0.1, 1);
    } else if (is("SpaceOn")) d.Ring(0.5, 0.5, 0.34, 0.1, 1), d.Disc(0.5, 0.5, 0.12);
    else if (is("TimeOn")) d.Ring(0.5, 0.5, 0.38, 0.09), d.Line(0.5, 0.5, 0.5, 0.22, 0.07, 1), d.Line(0.5, 0.5, 0.7, 0.6, 0.07, 1);
    else if (is("Walk")) d.Person(0.5, 0.5, 0.9), d.Arrow(0.6, 0.92, 0.95, 0.92, 0.07, 1);
    else if (is("Crawl")) {
        d.Disc(0.2, 0.6, 0.1), d.Line(0.3, 0.66, 0.85, 0.7, 0.14), d.Box(0.05, 0.82, 0.95, 0.9, 1);
    } else if (is("PlaceDelayedCharge") || is("PlaceExp")) {
        d.Box(0.25, 0.45, 0.75, 0.85, 0), d.Line(0.5, 0.45, 0.7, 0.18, 0.06, 1), d.Disc(0.72, 0.15, 0.07, 1);
        if (is("PlaceDelayedCharge")) d.Ring(0.5, 0.65, 0.12, 0.05, 3);
    } else if (is("FireExp")) d.Burst(0.5, 0.5, 0.95, 1), d.Burst(0.5, 0.5, 0.45, 3);
    else if (is("RepairVehicle")) d.Tank(0.4, 0.7, 0.7), d.Wrench(0.45, 0.5, 0.85, 0.12, 0.9, 1);
    else if (is("RecycleVehicle")) d.Tank(0.5, 0.7, 0.7), d.Loop(0.5, 0.3, 0.2, 1);
    else if (is("DismantleBuilding")) d.House(0.45, 0.55, 0.8), d.Line(0.6, 0.1, 0.95, 0.9, 0.1, 1);
    else if (is("Heal")) d.Box(0.38, 0.12, 0.62, 0.88, 1), d.Box(0.12, 0.38, 0.88, 0.62, 1);
    else if (is("Tame") || is("TameAr")) {
        d.Disc(0.5, 0.62, 0.2, 0);
        // Four toes at x 0.2, 0.4, 0.6 and 0.8; the two middle ones sit 0.1 higher, which gives
        // the arch of a paw.
        for (int k = 0; k < 4; ++k) d.Disc(0.2 + k * 0.2, 0.3 - (k == 1 || k == 2 ? 0.1 : 0), 0.09, 0);
        if (is("TameAr")) d.Line(0.1, 0.95, 0.9, 0.95, 0.06, 1);
    } else if (is("Infect") || is("Contaminate")) {
        for (int k = 0; k < 3; ++k) {
            // Starts at -90 degrees, which is straight up as y points down, and goes on in steps
            // of 120 degrees.
            const double a = -kPi / 2 + k * 2 * kPi / 3;
            d.Disc(0.5 + 0.22 * std::cos(a), 0.5 + 0.22 * std::sin(a), 0.18, is("Infect") ? 1 : 0);
        }
        // Cut after the three discs, since they all reach into this middle.
        d.Disc(0.5, 0.5, 0.1, 4);
    } else if (is("PlaceTeleportExit") || is("PlaceTeleportExit2")) d.Ring(0.5, 0.45, 0.3, 0.12, 1), d.Arrow(0.5, 0.3, 0.5, 0.95, 0.08);
    else if (is("RepairBuilding") || is("CraneRepairBuilding")) d.House(0.4, 0.6, 0.7), d.Wrench(0.5, 0.55, 0.88, 0.15, 0.9, 1);
    else if (is("PlaceHiddenCamera")) d.Eye(0.5, 0.5, 0.95, 0), d.Line(0.15, 0.88, 0.85, 0.88, 0.06, 1);
    else if (is("UpgradeBuilding") || is("UpgradeArmory")) d.House(0.38, 0.6, 0.7), d.Arrow(0.8, 0.9, 0.8, 0.1, 0.12, 1);
    else if (is("EverybodyExit") || is("ExitBuilding")) {
        d.Box(0.1, 0.15, 0.45, 0.9, 0), d.Arrow(0.35, 0.52, 0.95, 0.52, 0.1, 1);
        if (is("EverybodyExit")) d.Person(0.75, 0.3, 0.4, 1);
    } else if (is("ConstructVehicle")) d.Tank(0.5, 0.65, 0.8), d.Gear(0.28, 0.25, 0.2, 1);
    else if (is("SabreOn")) d.Line(0.2, 0.85, 0.8, 0.15, 0.08), d.Line(0.15, 0.7, 0.35, 0.9, 0.08, 1);
    else if (is("CarabineOn")) d.Line(0.1, 0.75, 0.9, 0.35, 0.1), d.Line(0.1, 0.75, 0.3, 0.85, 0.14, 1);
    else if (is("SelfDestruction")) d.Skull(0.5, 0.5, 0.95, 1);
    else if (is("CargoUnload") || is("CargoUnload2") || is("PutDown")) d.Crate(0.5, 0.65, 0.55), d.Arrow(0.5, 0.05, 0.5, 0.35, 0.1, 1);
    else if (is("IconGroupCancel") || is("IconGroupCancel2") || is("ActionCancel") || is("CancelPlaceWeapon") || is("TransportStop"))
        d.Line(0.2, 0.2, 0.8, 0.8, 0.16, 1), d.Line(0.8, 0.2, 0.2, 0.8, 0.16, 1);
    else if (is("ActionPause")) d.Box(0.22, 0.15, 0.42, 0.85), d.Box(0.58, 0.15, 0.78, 0.85);
    else if (is("ActionResume")) d.Poly({{0.25, 0.12}, {0.85, 0.5}, {0.25, 0.88}});
    else if (is("Patrol") || is("Patrol2")) d.Loop(0.5, 0.5, 0.34, is("Patrol") ? 0 : 1);
    else if (is("MakeInvisible")) d.Eye(0.5, 0.5, 0.95), d.Line(0.1, 0.9, 0.9, 0.1, 0.1, 1);
    else if (is("Bury")) d.Box(0.44, 0.1, 0.56, 0.9), d.Box(0.22, 0.3, 0.78, 0.42), d.Box(0.05, 0.86, 0.95, 0.95, 1);
    else if (is("Maintenance")) d.Gear(0.5, 0.5, 0.42), d.Wrench(0.2, 0.8, 0.75, 0.25, 0.7, 1);
    else if (is("LinkToBase")) d.House(0.3, 0.55, 0.5), d.Line(0.5, 0.5, 0.9, 0.5, 0.08, 1), d.Disc(0.88, 0.5, 0.1, 1);
    else if (is("LinkToCT") || is("CT_Link")) d.Antenna(0.35, 0.5, 0.9), d.Arrow(0.55, 0.7, 0.95, 0.7, 0.08, 1);
    else if (is("UnLink") || is("CT_UnLink")) d.Antenna(0.4, 0.5, 0.9), d.Line(0.1, 0.9, 0.9, 0.1, 0.1, 1);
    else if (is("PlaceWeapon") || is("PlaceWeapon2") || is("ReplaceWeapon"))
        d.Box(0.1, 0.55, 0.6, 0.9), d.Line(0.35, 0.6, 0.92, 0.3, 0.12, 1);
    else if (is("Transport")) d.Person(0.3, 0.5, 0.8), d.Crate(0.72, 0.55, 0.4, 1);
    else if (is("VehTransport")) d.Tank(0.5, 0.7, 0.8), d.Crate(0.5, 0.3, 0.35, 1);
    else if (is("DepotTransport")) d.House(0.35, 0.6, 0.6), d.Crate(0.78, 0.55, 0.35, 1);
    else if (is("TransportCans")) d.Crate(0.5, 0.5, 0.8, 1);
    else if (is("TransportOil")) d.Drop(0.5, 0.5, 0.9, 1);
    else if (is("TransportSib")) d.Crystal(0.5, 0.5, 0.9, 1);
    else if (is("Transport1") || is("Transport2")) d.Crate(0.3, 0.6, 0.4), d.Drop(0.62, 0.55, 0.45, 1), d.Crystal(0.86, 0.55, 0.45);
    else if (is("Build") || is("VehBuild")) d.House(0.4, 0.6, 0.7), d.Hammer(0.7, 0.35, 0.55, 1);
    else if (is("BuildResources")) d.Drop(0.3, 0.5, 0.6, 0), d.Crystal(0.72, 0.5, 0.6, 1);
    else if (is("BuildFortification")) d.Shield(0.5, 0.5, 0.95, 1);
    else if (is("FactoryAddExtension")) d.Factory(0.4, 0.6, 0.65), d.Box(0.74, 0.4, 0.8, 0.8, 1), d.Box(0.6, 0.57, 0.94, 0.63, 1);
    else if (is("LabBasicResearch")) return Research([](TDraw&) {});
    else if (starts("UpgradeLab")) d.Flask(0.38, 0.55, 0.7), d.Arrow(0.82, 0.9, 0.82, 0.1, 0.12, 1);
    else if (is("BuildBehemoth")) d.Tank(0.5, 0.55, 1.0), d.Gear(0.2, 0.2, 0.16, 1);
    else if (is("RebuildToBunker")) d.Box(0.1, 0.55, 0.9, 0.9), d.Disc(0.5, 0.55, 0.3), d.Box(0.3, 0.55, 0.7, 0.62, 2);
    else if (is("RebuildToTurret")) d.Box(0.25, 0.4, 0.75, 0.9), d.Line(0.5, 0.4, 0.95, 0.25, 0.1, 1);
    else if (is("Speed")) d.Arrow(0.1, 0.5, 0.9, 0.5, 0.14, 1);
    // Buildings to build.
    else if (is("B_Depot")) d.House(0.5, 0.55, 0.85), d.Crate(0.82, 0.82, 0.3, 1);
    else if (is("B_WorkShop")) d.House(0.45, 0.55, 0.85), d.Gear(0.75, 0.3, 0.2, 1);
    else if (is("B_Armoury")) d.House(0.42, 0.58, 0.8), d.Crosshair(0.75, 0.28, 0.22, 1);
    else if (is("B_BasicLab")) d.House(0.35, 0.6, 0.7), d.Flask(0.75, 0.55, 0.55, 1);
    else if (is("B_RemoteCT")) d.Box(0.35, 0.4, 0.65, 0.92), d.Antenna(0.5, 0.25, 0.55, 1);
    else if (is("B_Teleport")) d.Ring(0.5, 0.45, 0.32, 0.12, 1), d.Box(0.1, 0.82, 0.9, 0.92);
    else if (is("B_PowerPlantSolar")) d.Sun(0.35, 0.35, 0.6, 1), d.Bolt(0.72, 0.62, 0.6);
    else if (is("B_PowerPlantOil")) d.Drop(0.32, 0.45, 0.6, 1), d.Bolt(0.72, 0.62, 0.6);
    else if (is("B_PowerPlantSiberium")) d.Crystal(0.32, 0.45, 0.6, 1), d.Bolt(0.72, 0.62, 0.6);
    else if (is("B_OilDrillingTower")) {
        // The inner triangle has role 4 and hollows the outer one, leaving a frame.
        d.Poly({{0.5, 0.05}, {0.78, 0.9}, {0.22, 0.9}}), d.Poly({{0.5, 0.3}, {0.64, 0.8}, {0.36, 0.8}}, 4);
        d.Drop(0.82, 0.78, 0.32, 1);
    } else if (is("B_SiberiumMine")) {
        d.Line(0.2, 0.9, 0.45, 0.15, 0.08), d.Line(0.7, 0.9, 0.45, 0.15, 0.08), d.Ring(0.45, 0.18, 0.1, 0.05);
        d.Crystal(0.78, 0.7, 0.4, 1);
    } else if (is("B_BWorks") || is("B_Bunker")) d.Disc(0.5, 0.75, 0.42), d.Box(0.0, 0.75, 1, 1, 4), d.Box(0.28, 0.56, 0.72, 0.63, 2);
    else if (is("B_Turret")) d.Box(0.28, 0.45, 0.72, 0.92), d.Box(0.2, 0.32, 0.8, 0.46), d.Line(0.5, 0.38, 0.95, 0.2, 0.1, 1);
    // Research, by subject.
    else if (is("LR_SolPow")) return Research([](TDraw& r) { r.Sun(0.72, 0.3, 0.5, 1), r.Bolt(0.78, 0.75, 0.4); });
    else if (is("LR_SolEng")) return Research([](TDraw& r) { r.Sun(0.72, 0.3, 0.5, 1), r.Gear(0.78, 0.76, 0.18); });
    else if (is("LR_OilPow")) return Research([](TDraw& r) { r.Drop(0.74, 0.3, 0.5, 1), r.Bolt(0.78, 0.76, 0.4); });
    else if (is("LR_OilEng")) return Research([](TDraw& r) { r.Drop(0.74, 0.3, 0.5, 1), r.Gear(0.78, 0.76, 0.18); });
    else if (starts("LR_Ape")) return Research([](TDraw& r) { r.Ape(0.72, 0.35, 0.55, 1); });
    else if (is("LR_StimDrugs")) return Research([](TDraw& r) { r.Line(0.62, 0.5, 0.85, 0.2, 0.16, 1); });
    else if (is("LR_Radar")) return Research([](TDraw& r) { r.Dish(0.72, 0.35, 0.55, 1); });
    else if (is("LR_MatDet") || is("LR_MatPred")) return Research([](TDraw& r) { r.Crate(0.74, 0.3, 0.36, 1), r.Eye(0.74, 0.78, 0.45); });
    else if (is("LR_BioDet")) return Research([](TDraw& r) { r.Leaf(0.74, 0.32, 0.5, 1), r.Eye(0.74, 0.78, 0.45); });
    else if (is("LR_LasSight") || is("LR_Laser") || is("LR_LasDouble"))
        return Research([&](TDraw& r) {
            // The names in this branch share the first beam. LR_LasSight adds a crosshair, the
            // other two a second beam.
            r.Line(0.55, 0.15, 0.95, 0.15, 0.07, 1);
            if (!is("LR_LasSight")) r.Line(0.55, 0.3, 0.95, 0.3, 0.07, 1);
            if (is("LR_LasSight")) r.Crosshair(0.78, 0.38, 0.18);
        });
    else if (is("LR_Soporific")) return Research([](TDraw& r) { r.Line(0.6, 0.15, 0.9, 0.15, 0.07, 1), r.Line(0.9, 0.15, 0.6, 0.45, 0.07, 1), r.Line(0.6, 0.45, 0.9, 0.45, 0.07, 1); });
    else if (is("LR_RemCont") || is("LR_RemCharge")) return Research([](TDraw& r) { r.Antenna(0.78, 0.4, 0.6, 1); });
    else if (is("LR_PartInvis") || is("LR_HidCam")) return Research([](TDraw& r) { r.Eye(0.74, 0.3, 0.5, 1); });
    else if (starts("LR_Sib") || is("LR_Artifact")) return Research([](TDraw& r) { r.Crystal(0.76, 0.36, 0.55, 1); });
    else if (is("LR_Behemoth") || is("LR_AdvChassis")) return Research([](TDraw& r) { r.Wheel(0.75, 0.3, 0.5, 1); });
    else if (is("LR_TauRad") || is("LR_SpacAnom") || is("LR_TauField") || is("LR_Lapser") || is("LR_LimTeleport") || is("LR_TargTeleport"))
        return Research([](TDraw& r) { r.Ring(0.75, 0.3, 0.18, 0.08, 1), r.Disc(0.75, 0.3, 0.06, 1); });
    else if (is("LR_AI") || is("LR_AdvAI") || is("LR_Virus")) return Research([](TDraw& r) { r.Chip(0.76, 0.32, 0.42, 1); });
    else if (is("LR_Flame")) return Research([](TDraw& r) { r.Flame(0.76, 0.34, 0.55, 1); });
    else if (is("LR_Gatling") || is("LR_Gun") || is("LR_AdvMet") || is("LR_Bazooka"))
        return Research([](TDraw& r) { r.Line(0.55, 0.38, 0.95, 0.18, 0.1, 1), r.Box(0.55, 0.35, 0.68, 0.5, 1); });
    else if (is("LR_Rocket") || is("LR_AdvRocket") || is("LR_Mortar")) return Research([](TDraw& r) { r.Rocket(0.76, 0.34, 0.55, 1); });
    else if (is("LR_Explos") || is("LR_SelfDest")) return Research([](TDraw& r) { r.Burst(0.76, 0.32, 0.5, 1); });
    else if (starts("LR_")) {
        // The general subjects with their level.
        const int level = name.back() >= '1' && name.back() <= '3' ? name.back() - '0' : 0;
        // Takes off the first three characters and the last one: "LR_Tech2" has 8 characters, so 4
        // are kept from the fourth on, giving "Tech" with level 2. The last character goes even
        // when it is no level digit. The bare name "LR_" gives an empty string, because the count
        // wraps to a huge value and substr stops at the end.
        const std::string s = name.substr(3, name.size() - 4);
        return Research(
            [&](TDraw& r) {
                // A subject not listed here still gets a sign, the plain disc. Research subjects
                // with signs of their own have to be matched above this branch, since it takes
                // every remaining name that starts with LR_.
                if (s == "Tech") r.Gear(0.76, 0.3, 0.2, 1);
                else if (s == "Weap") r.Crosshair(0.76, 0.3, 0.22, 1);
                else if (s == "Comp") r.Chip(0.76, 0.3, 0.36, 1);
                else if (s == "Opto") r.Eye(0.76, 0.3, 0.42, 1);
                else if (s == "ST") r.Ring(0.76, 0.3, 0.16, 0.07, 1);
                else if (s == "Bio") r.Leaf(0.76, 0.3, 0.42, 1);
                else r.Disc(0.76, 0.3, 0.15, 1);
            },
            level);
    }
    // Research groups of a laboratory.
    else if (starts("OptoResearch")) return Research([](TDraw& r) { r.Eye(0.74, 0.3, 0.5, 1); });
    else if (starts("BioResearch")) return Research([](TDraw& r) { r.Leaf(0.74, 0.3, 0.5, 1); });
    else if (starts("WeaponResearch")) return Research([](TDraw& r) { r.Crosshair(0.74, 0.3, 0.24, 1); });
    else if (starts("TimeResearch")) return Research([](TDraw& r) { r.Ring(0.75, 0.3, 0.18, 0.08, 1); });
    else if (starts("CompResearch")) return Research([](TDraw& r) { r.Chip(0.76, 0.3, 0.4, 1); });
    else if (starts("SibResearch")) return Research([](TDraw& r) { r.Crystal(0.76, 0.32, 0.5, 1); });
    // Class changes: the person with the class's sign.
    else if (starts("CP_")) {
        d.Person(0.36, 0.5, 0.85);
        // The class is searched for anywhere in the name, so what stands before or after it does
        // not matter. If a name held two of these words, the earlier test would decide. A name
        // with none of them gets the burst.
        if (name.find("Soldier") != std::string::npos) d.Crosshair(0.76, 0.28, 0.2, 1);
        else if (name.find("Mechanic") != std::string::npos) d.Wrench(0.62, 0.45, 0.9, 0.12, 0.6, 1);
        else if (name.find("Scientist") != std::string::npos) d.Flask(0.78, 0.3, 0.4, 1);
        else if (name.find("Engineer") != std::string::npos) d.Hammer(0.76, 0.3, 0.4, 1);
        else if (name.find("Sniper") != std::string::npos) d.Line(0.55, 0.55, 0.98, 0.1, 0.06, 1), d.Disc(0.8, 0.3, 0.06, 1);
        else if (name.find("Bazooker") != std::string::npos) d.Rocket(0.78, 0.32, 0.45, 1);
        else if (name.find("Mortarer") != std::string::npos) d.Line(0.6, 0.7, 0.9, 0.2, 0.14, 1);
        else d.Burst(0.78, 0.28, 0.4, 1);
    }
    // Laboratory wings and factory extensions.
    else if (starts("Lab")) {
        // LabBasicResearch starts with the same letters and is matched much earlier; below that
        // branch it would end here with the eye, which stands for every other name beginning with
        // Lab.
        d.House(0.32, 0.62, 0.6);
        if (is("LabWeapon")) d.Crosshair(0.75, 0.3, 0.22, 1);
        else if (is("LabSiberium")) d.Crystal(0.76, 0.32, 0.5, 1);
        else if (is("LabComputer")) d.Chip(0.76, 0.3, 0.4, 1);
        else if (is("LabBio")) d.Leaf(0.76, 0.3, 0.45, 1);
        else if (is("LabSpace")) d.Ring(0.76, 0.3, 0.16, 0.07, 1);
        else d.Eye(0.76, 0.3, 0.45, 1);
    } else if (starts("FE_")) {
        d.Factory(0.32, 0.62, 0.6);
        // Any other extension falls through to the gear.
        if (is("FE_Track")) d.Wheel(0.76, 0.3, 0.45, 1);
        else if (is("FE_Gun")) d.Line(0.6, 0.4, 0.95, 0.2, 0.1, 1);
        else if (is("FE_Rocket")) d.Rocket(0.78, 0.3, 0.45, 1);
        else if (is("FE_Radar")) d.Dish(0.76, 0.3, 0.45, 1);
        else if (is("FE_Siberium")) d.Crystal(0.78, 0.3, 0.45, 1);
        else if (is("FE_Radio")) d.Antenna(0.78, 0.32, 0.5, 1);
        else if (is("FE_Computer")) d.Chip(0.78, 0.3, 0.36, 1);
        else if (is("FE_Laser")) d.Line(0.6, 0.2, 0.98, 0.2, 0.07, 1), d.Line(0.6, 0.35, 0.98, 0.35, 0.07, 1);
        else d.Gear(0.78, 0.3, 0.2, 1);
    } else if (starts("UseArtefact")) {
        d.Crystal(0.42, 0.45, 0.85, 1);
        // "UseArtefact" has 11 letters, so this reads the number after it; atoi gives 0 when no
        // digits follow.
        const int n = std::atoi(name.c_str() + 11);
        // One dot for each three numbers begun, five at most: 1 to 3 give one dot, 4 to 6 two, and
        // 13 or more five. With 0 the division gives 0 and no dot is drawn.
        for (int k = 0; k < 5 && k < (n + 2) / 3; ++k) d.Disc(0.82, 0.15 + k * 0.18, 0.06, 0);
    }
    // The figures of the resource bar and the info panel.
    else if (is("@cans")) d.Crate(0.5, 0.52, 0.8, 0);
    else if (is("@oil")) d.Drop(0.5, 0.52, 0.9, 0);
    else if (is("@siberium")) d.Crystal(0.5, 0.52, 0.9, 0);
    else if (is("@energy")) d.Bolt(0.5, 0.5, 0.95, 0);
    else if (is("@speed")) d.Arrow(0.05, 0.5, 0.95, 0.5, 0.16, 0), d.Line(0.05, 0.25, 0.4, 0.25, 0.08, 0), d.Line(0.05, 0.75, 0.4, 0.75, 0.08, 0);
    else if (is("@defence")) d.Shield(0.5, 0.5, 0.95, 0);
    else if (is("@attack_people")) d.Person(0.5, 0.52, 0.95, 0), d.Crosshair(0.78, 0.25, 0.22, 1);
    else if (is("@attack_vehicles")) d.Tank(0.45, 0.6, 0.85, 0), d.Crosshair(0.78, 0.2, 0.2, 1);
    else if (is("@attack_buildings")) d.House(0.45, 0.58, 0.85, 0), d.Crosshair(0.8, 0.2, 0.2, 1);
    else if (is("@combat")) d.Crosshair(0.5, 0.5, 0.45, 0);
    else if (is("@engineering")) d.Hammer(0.5, 0.5, 0.95, 0);
    else if (is("@mechanics")) d.Wrench(0.2, 0.8, 0.72, 0.28, 1.0, 0);
    else if (is("@science")) d.Flask(0.5, 0.5, 0.95, 0);
    else if (is("@level")) d.Poly({{0.5, 0.05}, {0.62, 0.38}, {0.96, 0.38}, {0.68, 0.6}, {0.8, 0.95}, {0.5, 0.74}, {0.2, 0.95}, {0.32, 0.6}, {0.04, 0.38}, {0.38, 0.38}});
    else if (is("@occupants")) d.Person(0.32, 0.5, 0.8, 0), d.Person(0.68, 0.5, 0.8, 0);
    else if (is("@talk")) {
        d.Disc(0.5, 0.42, 0.38, 3), d.Poly({{0.3, 0.62}, {0.5, 0.7}, {0.18, 0.95}}, 3);
        // The dots are dark, as they lie on the light bubble.
        for (int k = 0; k < 3; ++k) d.Disc(0.3 + 0.2 * k, 0.42, 0.06, 2);
    } else if (is("@flag")) d.Box(0.25, 0.05, 0.32, 0.95, 2), d.Poly({{0.32, 0.08}, {0.9, 0.25}, {0.32, 0.45}}, 0);
    else return {};
    return d.g;
}

// The coverage of each colour role over the pixels of a pictogram drawn at
// a size and sub-pixel offset, 4 x 4 samples a pixel.
struct TCoverage {
    // The side of the square grid in pixels, margin included; 0 means that the name has no glyph.
    int n = 0;
    // Row by row, n * n entries, with one share for each of the roles 0 to 3. The shares of a
    // pixel add up to 1 at most; the rest is uncovered. Role 4 has no share, since it only
    // removes.
    std::vector<std::array<double, 4>> roles;
};

// fx and fy are the fractions of the position within its pixel, from 0 to below 1. They belong to
// the key because the edges fall differently on the pixels for each offset. The doubles are
// compared exactly, so a slightly different size or offset is sampled anew. The reference returned
// stays valid through later calls, as a std::map does not move its entries.
const TCoverage& CoverageOf(const std::string& name, double size, double fx, double fy) {
    static std::map<std::tuple<std::string, double, double, double>, TCoverage> done;
    const auto key = std::tuple{name, size, fx, fy};
    if (auto it = done.find(key); it != done.end()) return it->second;
    static std::map<std::string, TGlyph> glyphs;
    auto g = glyphs.find(name);
    // Glyphs have a map of their own, since they do not depend on size or offset and the long
    // chain of names then runs once for each name. An unknown name is kept too, as an empty glyph.
    if (g == glyphs.end()) g = glyphs.emplace(name, GlyphOf(name)).first;
    TCoverage c;
    if (!g->second.empty()) {
        // One pixel of margin comes before the glyph, and the others leave room for the fraction
        // and for the rim. With size 24 the grid has 27 pixels, numbered -1 to 25 from the pixel
        // that holds the position. The glyph ends in pixel 24 at the latest, so pixel 25 is free
        // for the rim.
        c.n = static_cast<int>(std::ceil(size)) + 3;
        c.roles.assign(static_cast<size_t>(c.n * c.n), {0, 0, 0, 0});
        for (int py = 0; py < c.n; ++py)
            for (int px = 0; px < c.n; ++px)
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // From a sample in the middle of its quarter pixel to the unit square.
                        // Taking off 1 undoes the margin, so px 1 is the pixel that holds the
                        // position. At size 24 with no fraction its first sample is 0.125 / 24,
                        // about 0.005.
                        const double u = (px - 1 + (sx + 0.5) / 4 - fx) / size, v = (py - 1 + (sy + 0.5) / 4 - fy) / size;
                        int role = -1;
                        for (const TShape& s : g->second)
                            if (s.inside(u, v)) role = s.role == 4 ? -1 : s.role;
                        // One of the 16 samples. A pixel with 8 samples on ink and 4 on accent
                        // gets the shares 0.5 and 0.25.
                        if (role >= 0) c.roles[static_cast<size_t>(py * c.n + px)][static_cast<size_t>(role)] += 1.0 / 16;
                    }
    }
    return done.emplace(key, std::move(c)).first->second;
}

} // namespace

// (x0, y0) is the top left corner of the unit square in the picture and need not be whole. Returns
// false, with the picture untouched, when there are no pixels or the name is unknown; a pictogram
// that lies wholly outside still returns true.
bool DrawPictogram(TArgbView img, const std::string& name, double x0, double y0, double size, uint32_t ink,
                   uint32_t accent) {
    if (img.px == nullptr) return false;
    // floor rather than a plain cast, which would round negative positions towards zero: -0.5
    // becomes -1 with the fraction 0.5. The further -1 is the margin of the grid and must agree
    // with the one in CoverageOf.
    const int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
    const TCoverage& cv = CoverageOf(name, size, x0 - std::floor(x0), y0 - std::floor(y0));
    if (cv.n == 0) return false;
    // Indexed by the role. Only the lower 24 bits are read, so the alpha of ink and accent has no
    // effect.
    const uint32_t colours[4] = {ink, accent, 0xFF141418, 0xFFF4F4F0};
    const int n = cv.n;
    // cover is the whole share of a pixel; r, gr and b are sums of colours weighted by share,
    // which have to be divided by cover before use.
    std::vector<double> cover(static_cast<size_t>(n * n), 0), r(cover.size(), 0), gr(cover.size(), 0), b(cover.size(), 0);
    for (size_t i = 0; i < cover.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            const double w = cv.roles[i][static_cast<size_t>(k)];
            const uint32_t c = colours[k];
            cover[i] += w, r[i] += ((c >> 16) & 255) * w, gr[i] += ((c >> 8) & 255) * w, b[i] += (c & 255) * w;
        }
    const auto blend = [&](int x, int y, double a, double cr, double cg, double cb) {
        // Clips each pixel by itself, so a pictogram may hang over the edge of the picture, rim
        // included.
        if (x < 0 || y < 0 || x >= img.w || y >= img.h || a <= 0) return;
        uint32_t& d = (*img.px)[static_cast<size_t>(y * img.w + x)];
        const double dr = (d >> 16) & 255, dg = (d >> 8) & 255, db = d & 255;
        // Adding 0.5 after the clamp rounds to nearest; at the top 255.5 is cut back to 255, so
        // the value stays within its byte.
        const auto ch = [&](double s, double dd) { return static_cast<uint32_t>(std::clamp(s * a + dd * (1 - a), 0.0, 255.0) + 0.5); };
        // The result is written as fully opaque and the old alpha is not looked at, so this serves
        // opaque pictures only. PictogramPicture is the way to transparency.
        d = 0xFF000000u | ch(cr, dr) << 16 | ch(cg, dg) << 8 | ch(cb, db);
    };
    // A dark rim around the pictogram keeps it clear on any face.
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            const size_t i = static_cast<size_t>(py * n + px);
            // Pixels at least half covered belong to the pictogram itself and get no rim.
            if (cover[i] >= 0.5) continue;
            double near = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (px + dx >= 0 && py + dy >= 0 && px + dx < n && py + dy < n)
                        near = std::max(near, cover[static_cast<size_t>((py + dy) * n + px + dx)]);
            // near is the greatest cover among the pixel and its neighbours, so the rim is one
            // pixel wide and at most 0.55 strong. It is blended before the pictogram; the other
            // way round it would darken the soft edge pixels already drawn.
            if (near > 0.3) blend(l + px, t + py, 0.55 * near, 16, 16, 20);
        }
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            const size_t i = static_cast<size_t>(py * n + px);
            // Also keeps the divisions below from dividing by zero.
            if (cover[i] <= 0) continue;
            // Dividing by cover gives the mean colour of the covered samples, and cover becomes
            // the strength. With shares of 0.5 ink and 0.25 accent, two thirds ink and one third
            // accent are blended at 0.75.
            blend(l + px, t + py, cover[i], r[i] / cover[i], gr[i] / cover[i], b[i] / cover[i]);
        }
    return true;
}

std::vector<uint32_t> PictogramPicture(const std::string& name, int w, int h, double size, uint32_t ink, uint32_t accent) {
    // Drawn over black and over white: the difference gives each pixel's
    // cover, the black picture its colour weighted by it.
    std::vector<uint32_t> black(static_cast<size_t>(w * h), 0xFF000000u), white(black.size(), 0xFFFFFFFFu);
    // Centres the pictogram. If size is greater than w or h the start is negative, and the
    // overhang is clipped.
    const double x = (w - size) / 2, y = (h - size) / 2;
    // An unknown name stops here with an empty vector. The second call needs no test, as it has
    // the same name, size and offset and finds its coverage already stored.
    if (!DrawPictogram({&black, w, h}, name, x, y, size, ink, accent)) return {};
    DrawPictogram({&white, w, h}, name, x, y, size, ink, accent);
    std::vector<uint32_t> out(black.size(), 0);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto ch = [](uint32_t c, int k) { return static_cast<int>((c >> k) & 255); };
        // Over black a pixel shows a * c, over white a * c + 255 - a * 255, so the difference is
        // what is still uncovered. Any channel would do; green is used. A grey of 200 at half
        // cover gives 100 and 228, hence a = 127.
        const int a = 255 - (ch(white[i], 8) - ch(black[i], 8));
        // An untouched pixel stays 0, fully transparent, and the division by a below is avoided.
        if (a <= 0) continue;
        // Takes the weighting out again: 100 * 255 / 127 gives back 200. Each channel was rounded
        // by itself, so the quotient may come out past 255, and the clamp keeps it from spilling
        // into the next channel.
        const auto un = [&](int k) { return static_cast<uint32_t>(std::clamp(ch(black[i], k) * 255 / a, 0, 255)); };
        out[i] = static_cast<uint32_t>(a) << 24 | un(16) << 16 | un(8) << 8 | un(0);
    }
    return out;
}

} // namespace korv::tools::pictures

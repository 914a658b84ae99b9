#pragma once
// A small scene of convex solids seen through the game's view, for drawing
// the sample sprites: boxes, slabs cut by planes, spheres, cylinders and
// capsules in world units (x east, y north, z up; one unit is one screen
// pixel across), cast through an orthographic camera that looks north and
// down as the map view does (a hex row of 24.25 units shows 18 pixels high,
// an upright unit 0.67 pixels). Each pixel keeps the nearest surface: its
// material, light and nearness; the frame makers turn that into palette
// indices, depths and outlines.
#include <cstdint>
#include <vector>

namespace korv::tools::pictures {

struct TVec {
    double x = 0, y = 0, z = 0;
};
inline TVec operator+(TVec a, TVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline TVec operator-(TVec a, TVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline TVec operator*(TVec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(TVec a, TVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVec Cross(TVec a, TVec b);
TVec Normalised(TVec a);
// a turned by angle (radians, counter-clockwise seen from above) about the
// vertical axis.
TVec Yawed(TVec a, double angle);
// a turned about the axis (a unit vector) by angle (radians, right-handed).
TVec Turned(TVec a, TVec axis, double angle);

constexpr double kPi = 3.14159265358979323846;
// The world heading of angle a of the view's 36: angle 0 looks to hex
// direction 0 (north-east), and the angles turn clockwise on the screen.
inline double Yaw36(double a) { return (60.0 - 10.0 * a) * kPi / 180.0; }

// The view's projection: sin and cos of the camera's elevation.
constexpr double kViewSin = 0.7423, kViewCos = 0.6700676906104338; // a unit view direction
// Screen offset (x right, y down) of a world point from the world origin.
inline double ScreenX(TVec p) { return p.x; }
inline double ScreenY(TVec p) { return -(p.y * kViewSin + p.z * kViewCos); }
// How much nearer the camera a point is than the origin, in units.
inline double Nearness(TVec p) { return -p.y * kViewCos + p.z * kViewSin; }

// A placed frame: a local point p shows at origin + ax * p.x + ay * p.y + az * p.z.
struct TFrame3 {
    TVec origin, ax{1, 0, 0}, ay{0, 1, 0}, az{0, 0, 1};
    TVec At(TVec p) const { return origin + ax * p.x + ay * p.y + az * p.z; }
    TVec Dir(TVec d) const { return ax * d.x + ay * d.y + az * d.z; }
};
// The frame of a yaw (radians) about the vertical through origin.
TFrame3 YawFrame(TVec origin, double yaw);

struct TSolid;

// What a pixel shows.
struct TSample {
    bool hit = false;
    uint8_t material = 0;
    int16_t part = 0;
    double near = 0;   // nearness of the surface (Nearness above)
    TVec normal;       // world normal of the surface, unit length
    TVec at;           // the world point
};

class TScene {
public:
    // Solids in world coordinates; part tells them apart for the frame
    // makers (a wheel from its chassis, a hat from its body).
    void Box(TVec centre, TVec half, double yaw, uint8_t material, int16_t part = 0);
    // A box in a placed frame (its axes may be turned and scaled): the
    // local unit cube [-1, 1]^3 times half.
    void Box(const TFrame3& f, TVec centre, TVec half, uint8_t material, int16_t part = 0);
    // The local unit cube of a placed frame, cut by further local planes
    // n . p <= d (a wedge, a roof, a sloped front).
    void CutBox(const TFrame3& f, TVec centre, TVec half, const std::vector<std::pair<TVec, double>>& cuts,
                uint8_t material, int16_t part = 0);
    void Ellipsoid(TVec centre, TVec radii, double yaw, uint8_t material, int16_t part = 0);
    void Ellipsoid(const TFrame3& f, TVec centre, TVec radii, uint8_t material, int16_t part = 0);
    // An ellipsoid cut by further local planes n . p <= d (in the frame's
    // units, from the centre): a band, a dome, a coat's hem.
    void CutEllipsoid(const TFrame3& f, TVec centre, TVec radii, const std::vector<std::pair<TVec, double>>& cuts,
                      uint8_t material, int16_t part = 0);
    void Sphere(TVec centre, double r, uint8_t material, int16_t part = 0) {
        Ellipsoid(centre, {r, r, r}, 0, material, part);
    }
    // A round cylinder (or a cone with rb != ra) from a to b.
    void Cylinder(TVec a, TVec b, double r, uint8_t material, int16_t part = 0) { Cone(a, b, r, r, material, part); }
    void Cone(TVec a, TVec b, double ra, double rb, uint8_t material, int16_t part = 0);
    // A rod with round ends.
    void Capsule(TVec a, TVec b, double r, uint8_t material, int16_t part = 0);
    // An elliptic cylinder (a disc, a wheel) from a to b whose cross
    // section has the half axes ru along u and r2 across.
    void Disc(TVec a, TVec b, TVec u, double ru, double r2, uint8_t material, int16_t part = 0);

    // Cuts every solid added so far from the first'th on by the world plane
    // n . p <= d (a wall rising to its height, a roof broken open).
    void Cut(TVec n, double d, size_t first = 0);
    size_t Size() const;
    // Scales every solid about the world origin, axis by axis (buildings
    // stand taller than their plan, vehicles larger than their hex).
    void Scale(TVec k);

    // The nearest surface along the view ray through screen point (sx, sy)
    // (offsets from the world origin).
    TSample Cast(double sx, double sy) const;
    // Whether anything lies between the world point and the light.
    bool Shadowed(TVec p, TVec to_light) const;
    // The screen box of everything (left, top, right, bottom).
    void Bounds(double& l, double& t, double& r, double& b) const;
    // The world box of everything.
    void Extent(TVec& lo, TVec& hi) const;
    bool Empty() const;

    TScene();
    ~TScene();
    TScene(TScene&&) noexcept;
    TScene& operator=(TScene&&) noexcept;

private:
    void Add(TSolid s);
    std::vector<TSolid> solids_;
};

} // namespace korv::tools::pictures

#include "tools/pictures/figure_people.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"
#include "tools/pictures/solid_scene.h"
#include "view/human_anims.h"

namespace korv::tools::pictures {

namespace enc = korv::spriteenc;

namespace {

// What a frame of the body set shows.
enum class TAct { Stand, Walk, Aim, Fire, AimWalk, CarryStand, CarryWalk, Sit, Work, Repair, Heal, Push, Crouch, Wave };

struct TPose {
    TAct act = TAct::Stand;
    double phase = 0; // 0..1 through a walk or a work
    double aim = 0;   // the aim's turn from the facing, radians
    double crouch = 0;
    bool operator<(const TPose& o) const {
        return std::tie(act, phase, aim, crouch) < std::tie(o.act, o.phase, o.aim, o.crouch);
    }
};

// The pose of each frame of a direction block, as the view picks them for
// the class: the ranges of its record first (stand, walk, aim and the
// firing frame, the second walk, carrying, sitting, its special pose, its
// crawl), then the frames of the scripts its work plays, the rest standing.
std::vector<TPose> FramePoses(const TPersonKind& k, int32_t anim_count) {
    std::vector<TPose> poses(static_cast<size_t>(anim_count) + 1);
    std::vector<bool> set(poses.size(), false);
    const auto give = [&](int32_t f, TPose p) {
        if (f >= 1 && f <= anim_count && !set[static_cast<size_t>(f)]) poses[static_cast<size_t>(f)] = p, set[static_cast<size_t>(f)] = true;
    };
    const THumanAnimRecord& r = HumanAnimRecord(k.class_, k.class_type, k.nation, k.sex, 1);
    const bool armed = k.attack_anim > 0;
    give(r[0].start + 1, {});
    for (int32_t i = 0; i < r[1].count; ++i) give(r[1].start + 1 + i, {TAct::Walk, static_cast<double>(i) / r[1].count});
    if (armed) {
        const int32_t aims = k.attack_anim == 5 ? 6 : 5;
        for (int32_t i = 1; i <= aims; ++i) give(r[3].start + i, {TAct::Aim, 0, (i - 3) * -10.0 * kPi / 180.0});
        give(r[3].start + r[3].count + 1, {TAct::Fire});
    }
    // The second walk is the walk with a load and, for a shot animation of
    // kind 1, the walk while aiming too: the classes that carry crates show
    // the load's walk.
    const bool carrier = k.class_type == 2 || k.class_ == 16;
    const TAct second = armed && k.attack_anim == 1 && !carrier ? TAct::AimWalk : TAct::CarryWalk;
    for (int32_t i = 0; i < r[5].count; ++i) give(r[5].start + 1 + i, {second, static_cast<double>(i) / r[5].count});
    give(r[4].start + 1, {TAct::CarryStand});
    give(r[6].start + 1, {TAct::Sit});
    for (int32_t i = 0; i < 4; ++i) give(r[7].start + 1 + i, {TAct::Work, i / 4.0});
    for (int32_t i = 0; i < r[8].count; ++i) give(r[8].start + 1 + i, {TAct::Push, static_cast<double>(i) / r[8].count});
    // Repairing a vehicle (frames 33-36), healing (37-42), a wave (44-46),
    // getting down and up (51-53).
    for (int32_t i = 0; i < 4; ++i) give(33 + i, {TAct::Repair, i / 4.0});
    for (int32_t i = 0; i < 6; ++i) give(37 + i, {TAct::Heal, i / 6.0});
    for (int32_t i = 0; i < 3; ++i) give(44 + i, {TAct::Wave, i / 3.0});
    for (int32_t i = 0; i < 3; ++i) give(51 + i, {TAct::Crouch, 0, 0, 1.0 - i / 3.0});
    return poses;
}

// The points of a posed body, in its own frame: x forward, y to its left.
struct TSkeleton {
    TVec hip[2], knee[2], ankle[2], shoulder[2], elbow[2], hand[2];
    TVec pelvis, chest, neck, neck_top;
    double lean = 0; // forward lean of the upper body, radians
};

// The elbow (or knee) of a limb from s to the reach h with segments a and b,
// bent towards pole.
TVec Joint(TVec s, TVec& h, double a, double b, TVec pole) {
    TVec d = h - s;
    double L = std::sqrt(Dot(d, d));
    const TVec k = L > 1e-6 ? d * (1.0 / L) : TVec{0, 0, -1};
    L = std::clamp(L, std::fabs(a - b) + 0.05, a + b - 0.05);
    h = s + k * L;
    const double x = (a * a - b * b + L * L) / (2 * L), y = std::sqrt(std::max(0.0, a * a - x * x));
    const TVec pn = Normalised(pole - k * Dot(pole, k));
    return s + k * x + pn * y;
}

struct TBuild {
    double scale = 1, shoulders = 5.2, hips = 2.3;
};

constexpr double kThigh = 8.6, kShin = 8.6, kUpperArm = 7.2, kForearm = 6.8, kHipHeight = 18.6;

// Where the hands go: set by the pose and the class's gear.
struct THands {
    bool free = true;     // swing with the walk
    TVec at[2];           // otherwise their points (0 right, 1 left)
};

TSkeleton Pose(const TPose& p, const TBuild& b, const THands& hands) {
    TSkeleton s;
    const double swing = std::sin(2 * kPi * p.phase), lift = std::cos(2 * kPi * p.phase);
    const bool walking = p.act == TAct::Walk || p.act == TAct::AimWalk || p.act == TAct::CarryWalk || p.act == TAct::Push;
    double hip_z = kHipHeight;
    const double crouch = p.act == TAct::Repair || p.act == TAct::Heal ? 1.0 : p.act == TAct::Work ? 0.45 : p.crouch;
    for (int i = 0; i < 2; ++i) {
        const double side = i == 0 ? -1 : 1; // 0 right, 1 left
        s.hip[i] = {0, side * b.hips, hip_z};
        double th = 0, bend = 0.05;
        if (walking) {
            const double w = p.act == TAct::Push ? 0.42 : 0.5;
            th = (i == 1 ? 1 : -1) * w * swing;
            bend = 0.1 + 0.75 * std::max(0.0, (i == 1 ? 1 : -1) * lift);
        }
        if (p.act == TAct::Sit) th = 1.45, bend = 1.5;
        const TVec thigh{std::sin(th), 0, -std::cos(th)}, shin{std::sin(th - bend), 0, -std::cos(th - bend)};
        s.knee[i] = s.hip[i] + thigh * kThigh;
        s.ankle[i] = s.knee[i] + shin * kShin;
    }
    if (crouch > 0) {
        // Down on the right knee, the left foot forward.
        hip_z = kHipHeight - 8.0 * crouch;
        for (int i = 0; i < 2; ++i) s.hip[i].z = hip_z;
        s.ankle[1] = {4.0 * crouch, b.hips + 0.5, 1.8};
        s.ankle[0] = {-6.0 * crouch, -b.hips, 1.8 + 0.5 * crouch};
        s.knee[1] = Joint(s.hip[1], s.ankle[1], kThigh, kShin, {1, 0, 0.3});
        s.knee[0] = Joint(s.hip[0], s.ankle[0], kThigh, kShin, {1, 0, -0.2});
    }
    if (p.act != TAct::Sit && crouch <= 0) {
        // The lower foot stands on the ground.
        const double low = std::min(s.ankle[0].z, s.ankle[1].z) - 1.8;
        for (int i = 0; i < 2; ++i) s.hip[i].z -= low, s.knee[i].z -= low, s.ankle[i].z -= low;
        hip_z -= low;
    }
    if (p.act == TAct::Sit) {
        const double down = 7.0;
        for (int i = 0; i < 2; ++i) s.hip[i].z -= down, s.knee[i].z -= down, s.ankle[i].z -= down;
        hip_z -= down;
    }
    s.lean = p.act == TAct::Push ? 0.45 : p.act == TAct::Repair ? 0.35 : p.act == TAct::Heal ? 0.5 : walking ? 0.08 : 0;
    const auto up = [&](double h) { return TVec{h * std::sin(s.lean), 0, hip_z + h * std::cos(s.lean)}; };
    s.pelvis = up(0.8);
    s.chest = up(7.0);
    s.neck = up(12.2);
    s.neck_top = up(14.0);
    for (int i = 0; i < 2; ++i) {
        const double side = i == 0 ? -1 : 1;
        s.shoulder[i] = up(11.0) + TVec{0, side * b.shoulders, 0};
        if (hands.free) {
            const double a = walking ? (i == 1 ? -1 : 1) * 0.45 * swing : 0.08;
            s.hand[i] = s.shoulder[i] + TVec{std::sin(a) * 13.2, side * 1.4, -std::cos(a) * 13.2};
        } else {
            s.hand[i] = hands.at[i];
        }
        s.elbow[i] = Joint(s.shoulder[i], s.hand[i], kUpperArm, kForearm, {-0.6, side * 0.8, -0.5});
    }
    (void)b;
    return s;
}

// The solids of the body: legs in the cloth of the nation (the mechanic's
// overall in the side's colour), boots, the jacket in the side's colour
// with its belt, arms and hands.
void AddBody(TScene& sc, const TFrame3& f, const TSkeleton& s, const TPersonKind& k, const TBuild& b) {
    const uint8_t legs = k.class_ == 3 || k.class_ == 4 ? kSide : kCloth;
    for (int i = 0; i < 2; ++i) {
        sc.Capsule(f.At(s.hip[i]), f.At(s.knee[i]), 2.3 * b.scale, legs);
        sc.Capsule(f.At(s.knee[i]), f.At(s.ankle[i]), 1.9 * b.scale, legs);
        // The boot, its toe forward along the foot.
        const TVec toe = s.ankle[i] + TVec{2.6, 0, -0.6};
        sc.Capsule(f.At(s.ankle[i] + TVec{-0.4, 0, -0.2}), f.At(toe), 1.7, kRubber);
    }
    TFrame3 torso = f;
    torso.origin = f.At(s.chest);
    torso.ax = f.Dir({std::cos(s.lean), 0, -std::sin(s.lean)});
    torso.az = f.Dir({std::sin(s.lean), 0, std::cos(s.lean)});
    const uint8_t coat = k.class_ == 4 ? kWhite : kSide;
    sc.Ellipsoid(torso, {0, 0, 0.6}, {3.5 * b.scale, b.shoulders * 0.98, 6.0}, coat);
    sc.Ellipsoid(torso, {0, 0, -5.6}, {3.1 * b.scale, b.hips + 2.0, 2.8}, k.class_ == 3 ? static_cast<uint8_t>(kSide) : legs);
    // The belt.
    sc.CutEllipsoid(torso, {0, 0, -3.9}, {3.6 * b.scale, b.hips + 2.35, 3.0}, {{{0, 0, 1}, 0.3}, {{0, 0, -1}, 0.3}},
                    kLeather);
    for (int i = 0; i < 2; ++i) {
        sc.Sphere(f.At(s.shoulder[i]), 2.1 * b.scale, coat);
        sc.Capsule(f.At(s.shoulder[i]), f.At(s.elbow[i]), 1.65 * b.scale, coat);
        sc.Capsule(f.At(s.elbow[i]), f.At(s.hand[i]), 1.45 * b.scale, coat);
        sc.Sphere(f.At(s.hand[i]), 1.45, kSkin);
    }
    sc.Capsule(f.At(s.neck), f.At(s.neck_top), 1.5, kSkin);
}

// Part numbers of the body frames: the hat lies in front of the head the
// view draws after the body.
constexpr int16_t kHatPart = 2;

// The class's hat over the head (the head itself comes from the head set).
// A hat sits on the head as the head set draws it, turned chin up: it
// covers the crown, the hair and the back of the head down to a line that
// runs over the brows, the ears and the nape, so that the face and the
// sides of the head show under it to the view above, and it stands out
// from the head no more than a thin rim.
void AddHat(TScene& sc, const TFrame3& f, const TSkeleton& s, const TPersonKind& k) {
    TFrame3 h = f;
    h.origin = f.At(s.neck_top + TVec{0.3, 0, 4.8});
    // The head's centre from here, the head set turning it back and down.
    const TVec centre{-1.66, 0, -0.19};
    // The line the hat comes down to: z >= slope x + low, from the centre.
    constexpr double kSlope = 0.6;
    const auto dome = [&](double grow, double low, uint8_t m) {
        sc.CutEllipsoid(h, centre, {5.7 + grow, 5.7 + grow, 5.5 + grow}, {{{kSlope, 0, -1}, -low}}, m, kHatPart);
    };
    // A rim of height t along the hat's lower edge, standing out by out.
    const auto rim = [&](double grow, double low, double t, double out, uint8_t m) {
        sc.CutEllipsoid(h, centre, {5.7 + grow + out, 5.7 + grow + out, 5.5 + grow},
                        {{{kSlope, 0, -1}, -low}, {{-kSlope, 0, 1}, low + t}}, m, kHatPart);
    };
    switch (k.class_) {
    case 1:
    case 6:
        if (k.nation == 2) { // a wrap with a band of sand cloth
            dome(0, 1.0, kWhite);
            rim(0, 1.0, 0.9, 0.15, kCloth);
        } else if (k.nation == 3) { // a fur hat, high and thick
            dome(0.5, 1.2, kLeather);
        } else { // a round helmet
            dome(0.1, 0.9, kCloth);
            rim(0.1, 0.9, 0.6, 0.3, kCloth);
        }
        break;
    case 2: // the hard hat with its brim
        dome(0.1, 1.0, kVis);
        rim(0.1, 1.0, 0.5, 0.5, kVis);
        break;
    case 3: // a cap with its short visor forward
        dome(0, 1.2, kGunmetal);
        sc.Box(h, centre + TVec{5.0, 0, 4.3}, {1.2, 2.6, 0.3}, kGunmetal, kHatPart);
        break;
    case 5: // the hood, open over the face
        sc.CutEllipsoid(h, centre, {5.9, 5.9, 5.9}, {{{1, 0, 0}, 2.4}, {{0, 0, -1}, 4.5}}, kCloth, kHatPart);
        break;
    case 7: // a heavy helmet
        dome(0.3, 0.7, kSteel);
        rim(0.3, 0.7, 0.6, 0.3, kSteel);
        break;
    case 11: // a wrap
        dome(0, 1.0, kWhite);
        break;
    case 16: // a soft cap
        dome(0, 1.3, kCloth);
        break;
    default: break;
    }
}

// A weapon or tool held along dir from grip, and where its muzzle is.
struct TGear {
    TVec muzzle;
};

TVec Muzzle(TScene& sc, const TFrame3& f, TVec grip, TVec dir, int kind) {
    const TVec d = Normalised(dir);
    switch (kind) {
    case 1: { // rifle: stock, body, barrel
        const TVec end = grip + d * 15.0;
        sc.Capsule(f.At(grip - d * 5.5), f.At(grip + d * 1.5), 1.25, kWood);
        sc.Capsule(f.At(grip), f.At(grip + d * 7.5), 1.3, kGunmetal);
        sc.Capsule(f.At(grip + d * 7.5), f.At(end), 0.8, kGunmetal);
        return end;
    }
    case 2: { // pistol
        const TVec end = grip + d * 3.5;
        sc.Capsule(f.At(grip), f.At(end), 0.9, kGunmetal);
        return end;
    }
    case 3: { // long rifle with its scope
        const TVec end = grip + d * 19.5;
        sc.Capsule(f.At(grip - d * 6.0), f.At(grip + d * 1.5), 1.2, kWood);
        sc.Capsule(f.At(grip), f.At(grip + d * 8.0), 1.1, kGunmetal);
        sc.Capsule(f.At(grip + d * 8.0), f.At(end), 0.7, kGunmetal);
        const TVec up = Normalised(Cross(Cross(d, {0, 0, 1}), d)) * 1.9;
        sc.Capsule(f.At(grip + d * 1.5 + up), f.At(grip + d * 6.5 + up), 0.95, kGlass);
        return end;
    }
    case 5: { // launcher with its drum
        const TVec end = grip + d * 9.5;
        sc.Capsule(f.At(grip - d * 3.5), f.At(end), 1.7, kGunmetal);
        const TVec across = Normalised(Cross({0, 0, 1}, d));
        sc.Cylinder(f.At(grip + d * 1.5 - across * 1.5), f.At(grip + d * 1.5 + across * 1.5), 2.6, kGunmetal);
        return end;
    }
    default: return grip;
    }
}

// The class's weapon: 0 none, 1 rifle, 2 pistol, 3 long rifle, 4 mortar, 5 launcher.
int WeaponOf(const TPersonKind& k) {
    if (k.attack_anim == 0) return 0;
    switch (k.class_) {
    case 2: case 3: return 2;
    case 5: return 3;
    case 6: return 4;
    case 7: return 5;
    default: return 1;
    }
}

struct TFigure {
    TScene scene;
    TVec neck_top, muzzle;
};

// The whole figure of one pose at facing yaw.
TFigure Figure(const TPersonKind& k, const TPose& p, double yaw) {
    TFigure out;
    TBuild b;
    if (k.sex == 2) b.scale = 0.92, b.shoulders = 4.6, b.hips = 2.45;
    const int weapon = WeaponOf(k);
    const bool aiming = p.act == TAct::Aim || p.act == TAct::Fire || p.act == TAct::AimWalk;
    // The upper body turns with the aim.
    const double turn = p.act == TAct::Aim || p.act == TAct::Fire ? p.aim : 0;
    const TFrame3 f = YawFrame({0, 0, 0}, yaw + turn);
    THands hands;
    TVec grip{}, dir{1, 0, 0};
    int held = 0; // what the hands hold: a weapon kind, or -1 a tool
    const double chest_z = kHipHeight + 10.6;
    if (aiming && weapon != 0 && weapon != 4) {
        hands.free = false;
        const double recoil = p.act == TAct::Fire ? -1.0 : 0;
        if (weapon == 2) { // one arm out
            grip = {11.5 + recoil, -3.0, chest_z - 0.5};
            hands.at[0] = grip;
            hands.at[1] = {1.5, 5.2, kHipHeight - 0.5};
        } else if (weapon == 5) {
            grip = {4.5 + recoil, -2.6, chest_z - 5.5};
            dir = {1, 0, 0.35};
            hands.at[0] = grip;
            hands.at[1] = grip + Normalised(dir) * 5.5 + TVec{0, 2.0, 0};
        } else {
            grip = {2.8 + recoil, -2.6, chest_z};
            hands.at[0] = grip;
            hands.at[1] = grip + TVec{6.5, 2.6, -0.4};
        }
        held = weapon;
    } else if ((weapon == 1 || weapon == 3) && (p.act == TAct::Stand || p.act == TAct::Walk)) {
        // The rifle held across the body, its muzzle up by the left shoulder.
        hands.free = false;
        const double bob = p.act == TAct::Walk ? 0.5 * std::fabs(std::sin(2 * kPi * p.phase)) : 0;
        hands.at[0] = {4.2, -2.4, kHipHeight + 1.5 + bob};
        hands.at[1] = {5.0, 1.8, kHipHeight + 7.5 + bob};
        grip = hands.at[0];
        dir = hands.at[1] - hands.at[0];
        held = weapon;
    } else if (p.act == TAct::CarryStand || p.act == TAct::CarryWalk || p.act == TAct::Push) {
        hands.free = false;
        const double bob = p.act == TAct::CarryWalk ? 0.6 * std::fabs(std::sin(2 * kPi * p.phase)) : 0;
        const double reach = p.act == TAct::Push ? 11.5 : 6.5, z = p.act == TAct::Push ? chest_z - 7.0 : chest_z - 5.0;
        hands.at[0] = {reach, -3.6, z + bob};
        hands.at[1] = {reach, 3.6, z + bob};
    } else if (p.act == TAct::Work || p.act == TAct::Repair || p.act == TAct::Heal || p.act == TAct::Wave) {
        hands.free = false;
        const double c = std::cos(2 * kPi * p.phase);
        if (p.act == TAct::Work) { // a hammer swung from above the shoulder down to the ground
            hands.at[0] = {5.5 + 3.0 * (1 - c), -3.0, chest_z - 9.0 + 8.0 * c};
            hands.at[1] = {6.5, 3.2, chest_z - 14.0};
            held = -1;
        } else if (p.act == TAct::Repair) { // a wrench turned low in front
            hands.at[0] = {9.0, -2.0 + 1.5 * c, 10.0 + 1.5 * std::sin(2 * kPi * p.phase)};
            hands.at[1] = {9.5, 3.0, 11.5};
            held = -2;
        } else if (p.act == TAct::Heal) { // both hands on the one lying in front
            hands.at[0] = {10.0, -2.0, 6.0 + c};
            hands.at[1] = {10.5, 2.5, 6.5 - c};
        } else { // an arm raised and waved
            hands.at[0] = {2.0, -6.5 - 2.0 * c, chest_z + 11.0};
            hands.at[1] = {1.0, 5.2, kHipHeight};
        }
    }
    const TSkeleton s = Pose(p, b, hands);
    AddBody(out.scene, f, s, k, b);
    AddHat(out.scene, f, s, k);
    out.neck_top = f.At(s.neck_top);
    out.muzzle = f.At(s.hand[0]);
    // What the hands hold, and the gear carried.
    TScene& sc = out.scene;
    if (held > 0) {
        const TVec d = weapon == 2 ? TVec{1, 0, 0} : dir;
        out.muzzle = f.At(Muzzle(sc, f, grip, d, held));
    } else if (held == -1) { // the hammer
        const TVec g = s.hand[0], head = g + Normalised(g - s.elbow[0]) * 5.5;
        sc.Capsule(f.At(g), f.At(head), 0.6, kWood);
        sc.Box(f, head, {1.6, 0.9, 0.9}, kSteel);
    } else if (held == -2) { // the wrench
        const TVec g = s.hand[0], end = g + TVec{3.5, 1.5, -1.5};
        sc.Capsule(f.At(g), f.At(end), 0.7, kSteel);
        sc.Sphere(f.At(end), 1.3, kSteel);
    } else if (hands.free && (k.class_ == 2 || k.class_ == 3)) {
        // At rest the engineer carries the hammer, the mechanic the wrench.
        const TVec g = s.hand[0];
        if (k.class_ == 2) {
            sc.Capsule(f.At(g + TVec{0, 0, 1.5}), f.At(g + TVec{0.8, 0, -4.5}), 0.6, kWood);
            sc.Box(f, g + TVec{0.9, 0, -5.2}, {1.7, 0.9, 0.9}, kSteel);
        } else {
            sc.Capsule(f.At(g + TVec{0, 0, 1.0}), f.At(g + TVec{0.6, 0, -5.0}), 0.75, kSteel);
            sc.Sphere(f.At(g + TVec{0.7, 0, -5.8}), 1.5, kSteel);
        }
    } else if (!aiming && weapon == 5 && hands.free) {
        out.muzzle = f.At(Muzzle(sc, f, s.hand[0], {1, 0, -0.3}, weapon));
    }
    // Gear on the back and at the belt.
    const TVec back = s.chest + TVec{-3.6 * std::cos(s.lean), 0, 0.5};
    switch (k.class_) {
    case 1: sc.Box(f, back + TVec{-0.6, 0, 0}, {1.4, 3.4, 3.8}, kCloth); break;
    case 2: // the vest's bands and a shovel on the back
        sc.CutEllipsoid(YawFrame(f.At(s.chest), yaw + turn), {0, 0, 0.4}, {3.45 * b.scale, b.shoulders, 6.7},
                        {{{0, 0, 1}, -0.05}, {{0, 0, -1}, 0.3}}, kVis);
        sc.Capsule(f.At(back + TVec{-0.8, 1.5, -7}), f.At(back + TVec{-0.8, -1.5, 8}), 0.55, kWood);
        sc.Box(f, back + TVec{-0.8, 1.8, -8.5}, {0.5, 1.8, 2.2}, kSteel);
        break;
    case 3: sc.Box(f, s.pelvis + TVec{0.5, -4.4, -0.5}, {1.9, 1.0, 1.9}, kLeather); break;
    case 4: { // the coat's skirt to the knees, and a case at the belt
        TFrame3 t = YawFrame(f.At(s.pelvis), yaw + turn);
        sc.Cone(t.At({0, 0, 1.5}), t.At({0, 0, -8.5}), 4.3 * b.scale, 5.0 * b.scale, kWhite);
        sc.Box(f, s.pelvis + TVec{0.5, 4.6, -1.0}, {1.6, 0.8, 1.7}, kGunmetal);
        break;
    }
    case 5: // the cape over the shoulders
        sc.CutEllipsoid(YawFrame(f.At(s.chest + TVec{-0.5, 0, 1.5}), yaw + turn), {0, 0, 0},
                        {4.0, b.shoulders + 1.4, 7.2}, {{{1, 0, 0}, 0.35}}, kCloth);
        break;
    case 6: { // the mortar: on the back, or set up on the ground in front when aiming
        if (aiming) {
            const TVec base{9.0, 0, 1.0}, top = base + TVec{5.5, 0, 9.0};
            sc.Cylinder(f.At(base), f.At(base + TVec{0, 0, 0.8}), 3.2, kGunmetal);
            sc.Capsule(f.At(base + TVec{0, 0, 1}), f.At(top), 1.5, kGunmetal);
            out.muzzle = f.At(top);
        } else {
            sc.Capsule(f.At(back + TVec{-1.8, 1.0, -5}), f.At(back + TVec{-2.2, -1.0, 12}), 1.9, kGunmetal);
            sc.Disc(f.At(back + TVec{-1.2, 0, -5.5}), f.At(back + TVec{-2.8, 0, -5.5}), f.Dir({0, 1, 0}), 3.4, 3.4,
                    kGunmetal);
        }
        break;
    }
    case 7: // armour plates on chest and back
        sc.CutEllipsoid(YawFrame(f.At(s.chest), yaw + turn), {0, 0, 0.8}, {3.7, b.shoulders + 0.3, 6.0},
                        {{{0, 0, -1}, 0.55}}, kSteel);
        break;
    case 11: sc.Capsule(f.At(back + TVec{-1, -3, -5}), f.At(back + TVec{-1, 3, 9}), 0.7, kWood); break;
    case 16: { // a pack frame with a crate on it
        sc.Box(f, back + TVec{-2.8, 0, 1.0}, {2.6, 4.2, 6.5}, kWood);
        sc.Box(f, back + TVec{-2.9, 0, 8.3}, {2.2, 3.6, 1.2}, kCloth);
        break;
    }
    default: break;
    }
    if (k.class_ == 16 && held == 0) out.muzzle = f.At(s.hand[0]);
    return out;
}

// The depth lift of a hat: in front of the head the view draws after the
// body at the head anchor's depth (the head lifts its own pixels by two).
constexpr int kHatLift = 4;

} // namespace

void PersonFrames(const TPersonKind& k, int32_t anim_count, std::vector<enc::TFrame>& body,
                  std::vector<enc::TFrame>& shadows) {
    const std::vector<TPose> poses = FramePoses(k, anim_count);
    TFrameStyle style;
    style.part_lifts = {{kHatPart, kHatLift}};
    for (int32_t d = 0; d < 6; ++d) {
        std::map<TPose, std::pair<enc::TFrame, enc::TFrame>> done;
        for (int32_t f = 1; f <= anim_count; ++f) {
            const TPose& p = poses[static_cast<size_t>(f)];
            auto it = done.find(p);
            if (it == done.end()) {
                const TFigure fig = Figure(k, p, Yaw36(6 * d));
                enc::TFrame shadow;
                enc::TFrame frame = SceneFrame(fig.scene, style, {fig.neck_top, fig.muzzle, fig.muzzle}, &shadow);
                it = done.emplace(p, std::pair{std::move(frame), std::move(shadow)}).first;
            }
            body.push_back(it->second.first);
            shadows.push_back(it->second.second);
        }
    }
}

void FallFrames(const TPersonKind& k, std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    const uint8_t legs = k.class_ == 3 || k.class_ == 4 ? kSide : kCloth, coat = k.class_ == 4 ? kWhite : kSide;
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t i = 0; i < 12; ++i) {
            // Hit, the knees give way and the body tips over backwards about
            // the heels, lying still for the last frames.
            const double t = std::min(1.0, i / 9.0);
            const double tip = t * t * (kPi / 2 - 0.1), h = 1.0 - 0.3 * std::min(1.0, t * 1.5);
            const double yaw = Yaw36(6 * d);
            const TFrame3 f = YawFrame({0, 0, 0}, yaw);
            const TVec axis = f.Dir({0, 1, 0});
            const auto at = [&](TVec local) { return Turned(f.At(local), axis, -tip); };
            TScene sc;
            for (int side : {-1, 1}) {
                sc.Capsule(at({0, side * 2.3, 2.0}), at({0.5, side * 2.3, kHipHeight * h}), 2.2, legs);
                sc.Capsule(at({0, side * 2.3, 1.2}), at({2.6, side * 2.3, 0.9}), 1.6, kRubber);
                const TVec hand{1.0 + 3 * t, side * (6.5 + 5 * t), 19 * h + 11 * t};
                sc.Capsule(at({0, side * 5.0, (kHipHeight + 11) * h}), at(hand), 1.6, coat);
                sc.Sphere(at(hand), 1.5, kSkin);
            }
            sc.Ellipsoid(YawFrame(at({0, 0, (kHipHeight + 6.5) * h}), yaw), {0, 0, 0}, {3.4, 5.0, 6.5 * h}, coat);
            const TVec head = at({0.4, 0, (kHipHeight + 18.4) * h});
            sc.Sphere(head, 4.3, kSkin);
            sc.CutEllipsoid(YawFrame(head, yaw), {-0.6, 0, 0.5}, {4.6, 4.6, 4.5}, {{{1, 0, 0.2}, 0.45}}, kLeather);
            enc::TFrame shadow;
            body.push_back(SceneFrame(sc, {}, {}, &shadow));
            shadows.push_back(shadow);
        }
}

void HeadFrames(int32_t sex, int32_t head, std::vector<enc::TFrame>& frames) {
    TFrameStyle style;
    style.lift = 1; // in front of the body at the neck
    for (int32_t i = 0; i < 72; ++i) {
        TScene sc;
        // The head turned to its angle and lifted a little, chin up, so
        // that the face shows to the view above.
        TFrame3 f = YawFrame({0, 0, 0}, Yaw36(i % 36));
        f.ax = Turned(f.ax, f.ay, -0.35), f.az = Turned(f.az, f.ay, -0.35);
        const TVec c{0.3, 0, 4.8};
        const double r = sex == 2 ? 4.7 : 5.0;
        sc.Ellipsoid(f, c, {r, r * 0.95, r * 1.05}, kSkin);
        // Eyes, nose and ears.
        for (int side : {-1, 1}) {
            sc.Sphere(f.At(c + TVec{r * 0.86, side * 1.6, 0.4}), 0.75, kRubber);
            sc.Ellipsoid(f, c + TVec{-0.3, side * r * 0.95, -0.2}, {1.0, 0.7, 1.5}, kSkin);
        }
        sc.Sphere(f.At(c + TVec{r * 0.98, 0, -0.8}), 0.9, kSkin);
        // The mustache shows in the hair colour when the face code has it,
        // else in the skin's.
        if (sex == 1) sc.Box(f, c + TVec{r * 0.88, 0, -1.9}, {0.5, 1.7, 0.45}, kSeg5);
        // Hair by kind: segment 1 takes the dark colour of every head, the
        // others the hair colour where the face code's letters say. The
        // hair line runs over the brow and high over the ears, where a hat
        // covers it.
        const auto hair = [&](TVec centre, TVec radii, double brow, uint8_t m) {
            sc.CutEllipsoid(f, c + centre, radii, {{{0.45, 0, -1}, brow - 1.5}}, m);
        };
        switch (head) {
        case 2: hair({-0.2, 0, 0.25}, {r + 0.3, r + 0.25, r + 0.2}, -0.05, kSeg6); break;     // crop
        case 3: hair({-0.9, 0, -0.5}, {r + 0.35, r + 0.35, r * 0.7}, 0.35, kSeg3); break;     // bald: a fringe
        case 4: hair({-0.4, 0, 0.6}, {r + 0.6, r + 0.4, r + 0.35}, -0.15, kSide); break;      // swept back
        case 5:                                                                              // long
            hair({-0.3, 0, 0.4}, {r + 0.55, r + 0.55, r + 0.4}, -0.1, kSide);
            sc.CutEllipsoid(f, c + TVec{-1.6, 0, -3.2}, {3.0, r + 0.7, 5.6}, {{{1, 0, 0}, 0.25}}, kSide);
            break;
        case 6: // bob
            hair({-0.3, 0, 0.3}, {r + 0.6, r + 0.7, r + 0.45}, -0.1, kSeg7);
            sc.CutEllipsoid(f, c + TVec{-0.8, 0, -1.6}, {r, r + 0.8, 3.6}, {{{1, 0, 0}, 0.35}}, kSeg7);
            break;
        case 8: hair({-0.3, 0, 1.6}, {r * 0.7, r * 0.5, r * 0.7}, -0.3, kSide); break; // a tuft
        default: hair({-0.3, 0, 0.4}, {r + 0.4, r + 0.35, r + 0.3}, 0.0, kSide); break;   // short
        }
        frames.push_back(SceneFrame(sc, style, {}));
    }
}

void LoadFrames(int32_t load, std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t g = 1; g <= 18; ++g) {
            TScene sc;
            const TFrame3 f = YawFrame({0, 0, 0}, Yaw36(6 * d));
            // Frame g of a walk is the walk's step g - 3: it bobs as the body does.
            const double bob = g >= 3 ? 0.6 * std::fabs(std::sin(2 * kPi * (g - 3) / 16.0)) : 0;
            const TVec c{8.5, 0, 27.5 + bob};
            switch (load) {
            case 2: sc.Cylinder(f.At(c - TVec{0, 0, 3.5}), f.At(c + TVec{0, 0, 3.5}), 3.4, kGunmetal); break;
            case 3: { // a crystal: its cuts lie in a frame at its centre
                TFrame3 g = f;
                g.origin = f.At(c);
                sc.CutBox(g, {0, 0, 0}, {2.6, 2.6, 3.8},
                          {{{1, 1, 0}, 3.2}, {{-1, 1, 0}, 3.2}, {{1, -1, 0}, 3.2}, {{-1, -1, 0}, 3.2}}, kGlass);
                break;
            }
            default: sc.Box(f, c, {3.0, 3.6, 3.0}, load == 4 ? kSteel : kWood); break;
            }
            enc::TFrame shadow;
            body.push_back(SceneFrame(sc, {}, {}, &shadow));
            shadows.push_back(shadow);
        }
}

} // namespace korv::tools::pictures

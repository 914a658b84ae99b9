/*
 * Models animals, a riding beast, its saddle and its rider from simple solids and renders them to
 * sprite frames. Each frame gets a new scene: a pose is worked out from a gait phase, a yaw and a
 * fall angle, solids are added in a frame turned by that yaw, and SceneFrame turns the scene into
 * a picture, with a shadow where one is asked for. Frames are appended direction by direction, so
 * callers depend on their order. The beast and its saddle share one pose function, which keeps
 * their separate frames aligned.
 */
#include "tools/pictures/figure_animals.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"
#include "tools/pictures/solid_scene.h"

namespace korv::tools::pictures {

namespace enc = korv::spriteenc;

namespace {

// The look of a kind of animal. Wild animals keep to the palette ramps the
// game leaves alone for them (no side colour, no skin).
struct TSpecies {
    // The field order matters: SpeciesOf and kMount fill this type by position, and fields left
    // off the end keep the defaults given here. A field inserted in the middle would shift the
    // values of every such list.
    double len = 9, body_z = 11, girth = 3.5, leg = 9, head = 2.6, neck = 4;
    int legs = 4;      // 4, 2 (birds, apes, hoppers), 0 (fish)
    uint8_t fur = kGunmetal, belly = kSteel, detail = kRubber;
    bool ears = false, horns = false, tail = true, hop = false, squat = false, upright = false;
};

// A class without a case of its own gets the default four-legged look; class 12 is that look with
// ears.
TSpecies SpeciesOf(int32_t c) {
    TSpecies s;
    switch (c) {
    case 12: s.ears = true; break;                                                                    // dune wolf
    case 13: s = {4.5, 8, 3.0, 6, 2.0, 2.5, 2, kWood, kStone, kRubber, true, false, true, true}; break; // hopper
    case 14: s = {5, 18, 5.0, 8, 3.3, 1.5, 2, kLeather, kStone, kRubber}; s.upright = true, s.tail = false; break; // apeman
    case 18: s = {6, 15, 4.2, 13, 1.6, 9, 2, kEarth, kWhite, kVis}; break;                            // reed runner
    case 19: s = {5, 4, 3.4, 3, 2.6, 0.5, 4, kSheet, kStone, kRubber}; s.squat = true, s.tail = false; break; // marsh frog
    case 20: s = {8, 2.5, 2.8, 0, 2.0, 0, 0, kGlass, kSteel, kRubber}; break;                         // lake fish
    case 21: s = {12, 14, 6.0, 9, 3.6, 3, 4, kLeather, kWood, kRubber}; s.horns = true; break;         // ridge bison
    default: break;
    }
    return s;
}

// One animal at gait phase p (negative: standing) facing yaw, rolled over
// by roll (its fall).
void Animal(TScene& sc, const TSpecies& s, double p, double yaw, double roll) {
    TFrame3 f = YawFrame({0, 0, 0}, yaw);
    // Both cross axes turn about the forward axis, which itself stays put. The origin lies on the
    // ground, so the animal tips over from its feet and does not spin about its middle.
    if (roll != 0) f.ay = Turned(f.ay, f.ax, roll), f.az = Turned(f.az, f.ax, roll);
    const bool moving = p >= 0;
    const double w = moving ? std::sin(2 * kPi * p) : 0;
    // The absolute value lifts the body twice in each gait cycle, once for each half of the
    // stride. Hoppers rise by up to 4 units, others by 0.6.
    const double bob = s.hop ? (moving ? 4.0 * std::fabs(w) : 0) : moving ? 0.6 * std::fabs(w) : 0;
    const TVec body{0, 0, s.body_z + bob};
    // Fish return here and apemen below, so the legs, neck, ears, horns and tail further down are
    // not drawn for them.
    if (s.legs == 0) { // a fish: body, tail fin swaying, back fin
        sc.Ellipsoid(f, body, {s.len, s.girth * 0.7, s.girth}, s.fur);
        const double sway = 0.35 * w;
        const TVec t = body + TVec{-s.len, 0, 0};
        sc.CutBox(YawFrame(f.At(t), yaw + sway), {-2.0, 0, 0}, {2.0, 0.3, 2.6}, {{{1, 0, 0.8}, 1.0}, {{1, 0, -0.8}, 1.0}}, s.fur);
        sc.Box(f, body + TVec{0, 0, s.girth}, {2.2, 0.25, 1.2}, s.belly);
        sc.Sphere(f.At(body + TVec{s.len * 0.7, s.girth * 0.55, 0.6}), 0.55, s.detail);
        sc.Sphere(f.At(body + TVec{s.len * 0.7, -s.girth * 0.55, 0.6}), 0.55, s.detail);
        return;
    }
    if (s.upright) { // an apeman: a hunched body on two legs, long arms
        sc.Ellipsoid(f, body + TVec{1.5, 0, 0}, {3.6, s.girth, 6.0}, s.fur);
        for (int side : {-1, 1}) {
            // Leg and arm of one side swing against each other. With w at 1, a is 0.45 on side 1:
            // the foot goes to 1.8 and the hand back to 1.7, while on side -1 they are at -1.8 and
            // 5.3.
            const double a = side * 0.45 * w;
            const TVec hip{0, side * 2.2, body.z - 4.5}, foot{4.0 * a, side * 2.6, 1.2};
            sc.Capsule(f.At(hip), f.At(foot), 1.8, s.fur);
            const TVec shoulder{2.2, side * 4.2, body.z + 3.0}, hand{3.5 - 4.0 * a, side * 5.0, 2.0};
            sc.Capsule(f.At(shoulder), f.At(hand), 1.6, s.fur);
        }
        const TVec head = body + TVec{4.5, 0, 5.0};
        sc.Sphere(f.At(head), s.head, s.fur);
        sc.Ellipsoid(f, head + TVec{2.0, 0, -0.6}, {1.4, 2.0, 1.6}, s.belly);
        for (int side : {-1, 1}) sc.Sphere(f.At(head + TVec{2.6, side * 0.9, 0.4}), 0.5, kOutline);
        return;
    }
    // Four legs (or two), each pair swinging against the other.
    sc.Ellipsoid(f, body, {s.len, s.girth, s.girth * (s.squat ? 0.7 : 0.9)}, s.fur);
    // The belly is slightly narrower than the body but deeper, so its colour shows underneath and
    // not along the flanks. The cut keeps it from coming through the back.
    sc.CutEllipsoid(f, body, {s.len * 0.95, s.girth * 0.95, s.girth}, {{{0, 0, 1}, -s.girth * 0.3}}, s.belly);
    const auto leg = [&](double x, double side, double phase) {
        // The phase shifts this leg within the cycle, and a standing animal has its legs straight
        // down.
        const double a = moving ? 0.5 * std::sin(2 * kPi * (p + phase)) : 0;
        const TVec hip{x, side * s.girth * 0.6, body.z - s.girth * 0.3};
        // Leg length follows from the body height, so body_z must stay more than 1 above 0.3 of
        // the girth. For the default look the hip is at 11 - 1.05 = 9.95 and the reach is 8.95.
        const double reach = hip.z - 1.0;
        const TVec knee = hip + TVec{std::sin(a) * reach * 0.5, side * 0.3, -reach * 0.5};
        // The foot height does not include the bob, so feet stay on the ground while the body
        // rises. A foot lifts by 1.2 only near the front of its swing, and squat animals keep
        // theirs down.
        const TVec foot{x + std::sin(a) * reach * 0.8, side * s.girth * 0.7, 1.0 + (a > 0.2 && !s.squat ? 1.2 : 0)};
        sc.Capsule(f.At(hip), f.At(knee), s.legs == 2 ? 0.9 : 1.3, s.fur);
        sc.Capsule(f.At(knee), f.At(foot), s.legs == 2 ? 0.7 : 1.0, s.legs == 2 ? s.detail : s.fur);
    };
    if (s.legs == 4) {
        // Diagonal legs share a phase and the two diagonals are half a cycle apart, which gives a
        // trot.
        leg(s.len * 0.6, 1, 0), leg(s.len * 0.6, -1, 0.5), leg(-s.len * 0.6, 1, 0.5), leg(-s.len * 0.6, -1, 0);
    } else {
        leg(0, 1, 0), leg(0, -1, 0.5);
    }
    // Neck and head.
    const TVec neck0 = body + TVec{s.len * 0.8, 0, s.girth * 0.3};
    const TVec head = neck0 + TVec{s.neck * 0.45, 0, s.neck * 0.9};
    // A species with a neck of 1 or less, such as the frog, has its head set directly against the
    // body.
    if (s.neck > 1) sc.Capsule(f.At(neck0), f.At(head), s.girth * 0.35, s.fur);
    sc.Ellipsoid(f, head, {s.head * 1.4, s.head * 0.9, s.head}, s.fur);
    sc.Capsule(f.At(head + TVec{s.head, 0, -0.3}), f.At(head + TVec{s.head * 2.0, 0, -0.6}), s.head * 0.45,
               s.legs == 2 ? s.detail : s.belly);
    for (int side : {-1, 1}) {
        sc.Sphere(f.At(head + TVec{s.head * 0.6, side * s.head * 0.75, s.head * 0.35}), 0.45, kOutline);
        if (s.ears) sc.Cone(f.At(head + TVec{-0.3, side * s.head * 0.5, s.head * 0.6}), f.At(head + TVec{-0.6, side * s.head * 0.6, s.head * 1.8}), 0.9, 0.1, s.fur);
        if (s.horns) sc.Capsule(f.At(head + TVec{0, side * s.head * 0.7, s.head * 0.6}), f.At(head + TVec{0.8, side * s.head * 1.6, s.head * 1.2}), 0.6, kWhite);
    }
    if (s.tail) sc.Capsule(f.At(body + TVec{-s.len * 0.9, 0, 0}), f.At(body + TVec{-s.len * 1.5, 0.8 * w, s.hop ? -4.0 : -1.0}), 0.8, s.fur);
}

} // namespace

// Appends anim_count frames for each of six directions, 60 degrees apart, with body and shadow at
// equal positions in both lists.
void AnimalFrames(int32_t class_, int32_t anim_count, std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    const TSpecies s = SpeciesOf(class_);
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t i = 0; i < anim_count; ++i) {
            TScene sc;
            // Frame 0 stands; the others spread four gait cycles evenly and stop one step before
            // the end, so the loop does not show the same pose twice. With 33 frames the step is
            // 0.125 and the last phase is 3.875.
            Animal(sc, s, i == 0 ? -1.0 : static_cast<double>(i - 1) / std::max(1, anim_count - 1) * 4.0, Yaw36(6 * d), 0);
            enc::TFrame shadow;
            body.push_back(SceneFrame(sc, {}, {}, &shadow));
            shadows.push_back(shadow);
        }
}

void AnimalFallFrames(int32_t class_, std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    const TSpecies s = SpeciesOf(class_);
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t i = 0; i < 12; ++i) {
            TScene sc;
            // The fall is complete at frame 8 and frames 8 to 11 hold the final roll of 1.35
            // radians, about 77 degrees. Frame 4 is halfway, at 0.675.
            const double t = std::min(1.0, i / 8.0);
            Animal(sc, s, -1, Yaw36(6 * d), t * 1.35);
            enc::TFrame shadow;
            body.push_back(SceneFrame(sc, {}, {}, &shadow));
            shadows.push_back(shadow);
        }
}

namespace {

// The mount: a long-legged strider lizard carrying a saddle.
const TSpecies kMount = {13, 16, 5.0, 14, 3.4, 8, 2, kStone, kWood, kLeather};

// Draws either the beast or only its saddle in the same pose. A negative phase means standing. If
// seat is given, it receives the point where the rider sits, already moved by yaw, bob and fall.
void Beast(TScene& sc, double phase, double yaw, double fall, bool saddle_only, TVec* seat) {
    TFrame3 f = YawFrame({0, 0, 0}, yaw);
    if (fall != 0) f.ay = Turned(f.ay, f.ax, fall), f.az = Turned(f.az, f.ax, fall);
    const double bob = phase >= 0 ? 0.8 * std::fabs(std::sin(2 * kPi * phase)) : 0;
    // The saddle sits at 0.85 of the girth, a little inside the body's upper surface, so no gap
    // shows beneath it. Standing, that is 16 + 4.25 = 20.25, with the seat 1.2 higher.
    const TVec back{-1, 0, kMount.body_z + bob + kMount.girth * 0.85};
    if (seat != nullptr) *seat = f.At(back + TVec{0, 0, 1.2});
    if (saddle_only) {
        sc.CutEllipsoid(f, back, {4.0, 4.6, 1.6}, {{{0, 0, -1}, 0}}, kLeather);
        sc.Box(f, back + TVec{3.2, 0, 1.0}, {0.6, 1.6, 1.2}, kLeather);
        for (int side : {-1, 1}) sc.Box(f, back + TVec{0, side * 4.8, -3.5}, {1.2, 0.3, 3.0}, kSide);
        return;
    }
    TScene& s = sc;
    // Body, tail, long neck and a head with its crest; two strong legs.
    s.Ellipsoid(f, {0, 0, kMount.body_z + bob}, {kMount.len * 0.7, kMount.girth, kMount.girth}, kStone);
    s.Capsule(f.At({-kMount.len * 0.6, 0, kMount.body_z + bob}), f.At({-kMount.len * 1.5, 0, kMount.body_z - 3 + bob}), 1.8, kStone);
    const TVec head{kMount.len * 0.9, 0, kMount.body_z + 9 + bob};
    s.Capsule(f.At({kMount.len * 0.5, 0, kMount.body_z + 1 + bob}), f.At(head), 1.7, kStone);
    s.Ellipsoid(f, head, {3.6, 2.0, 2.0}, kStone);
    s.Cone(f.At(head + TVec{-1.5, 0, 1.4}), f.At(head + TVec{-3.5, 0, 4.2}), 1.0, 0.2, kBrick);
    for (int side : {-1, 1}) s.Sphere(f.At(head + TVec{1.6, side * 1.5, 0.6}), 0.5, kOutline);
    for (int side : {-1, 1}) {
        // The side factor sets the legs against each other. The foot swings up to 3.5 either way
        // and the knee 1.5, so the shin tilts as the leg moves.
        const double a = phase >= 0 ? side * 0.5 * std::sin(2 * kPi * phase) : 0;
        const TVec hip{0, side * 3.2, kMount.body_z - 1 + bob}, knee{2.5 + 3 * a, side * 3.8, 8.0}, foot{-1 + 7 * a, side * 3.6, 1.2};
        s.Capsule(f.At(hip), f.At(knee), 1.8, kStone);
        s.Capsule(f.At(knee), f.At(foot), 1.2, kStone);
        s.Ellipsoid(f, foot + TVec{1.2, 0, -0.3}, {2.2, 1.2, 0.8}, kEarth);
    }
}

// The rider sitting at angle t (36), rifle down or at the aim: head and
// shot anchors.
enc::TFrame Rider(int32_t t, bool aiming) {
    TScene sc;
    // The origin is the seat and not the ground, so the lower legs hang to negative heights beside
    // the saddle.
    const TFrame3 f = YawFrame({0, 0, 0}, Yaw36(t));
    for (int side : {-1, 1}) {
        sc.Capsule(f.At({0, side * 2.3, 1.0}), f.At({3.0, side * 3.6, -1.5}), 2.0, kCloth);
        sc.Capsule(f.At({3.0, side * 3.6, -1.5}), f.At({2.5, side * 4.0, -7.0}), 1.7, kCloth);
    }
    sc.Ellipsoid(f, {0, 0, 6.0}, {3.3, 4.6, 6.0}, kSide);
    TVec muzzle;
    if (aiming) {
        const TVec grip{2.8, -2.5, 10.5};
        sc.Capsule(f.At(grip - TVec{5, 0, 0}), f.At(grip + TVec{13, 0, 0}), 1.1, kGunmetal);
        sc.Capsule(f.At({0, -4.6, 10.5}), f.At(grip), 1.4, kSide);
        sc.Capsule(f.At({0, 4.6, 10.5}), f.At(grip + TVec{6, 1.5, 0}), 1.4, kSide);
        muzzle = f.At(grip + TVec{13, 0, 0});
    } else {
        for (int side : {-1, 1}) sc.Capsule(f.At({0, side * 4.6, 10.5}), f.At({4.0, side * 2.5, 5.0}), 1.4, kSide);
        sc.Capsule(f.At({-3.5, -3.0, 2}), f.At({-3.5, 3.0, 14}), 0.8, kWood);
        // Without an aimed rifle the shot anchor falls back to the point between the hands, so a
        // rider frame has two anchors in either pose.
        muzzle = f.At({4.0, 0, 5.0});
    }
    sc.Capsule(f.At({0, 0, 11.5}), f.At({0, 0, 13.0}), 1.5, kSkin);
    TFrameStyle style;
    style.lift = 1;
    // The anchor order is head first, then shot.
    return SceneFrame(sc, style, {f.At({0, 0, 13.0}), muzzle});
}

} // namespace

// Appends 89 beast frames for each of six directions, then 36 rider angles with the rifle down and
// 36 aiming. Starting from an empty list, the riders begin at index 534, and angle t of the aiming
// set is at 570 + t.
void MountFrames(std::vector<enc::TFrame>& body, std::vector<enc::TFrame>& shadows) {
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t i = 1; i <= 89; ++i) {
            TScene sc;
            // Frames 75 to 89 are the fall: it starts upright at 75, reaches the full 1.35 radians
            // at 84 and then holds.
            const double fall = i >= 75 ? std::min(1.0, (i - 75) / 9.0) * 1.35 : 0;
            // Frame 1 stands and frames 2 to 74 walk at 16 frames a cycle, so frame 18 repeats the
            // pose of frame 2.
            Beast(sc, i == 1 || i >= 75 ? -1.0 : (i - 2) / 16.0, Yaw36(6 * d), fall, false, nullptr);
            enc::TFrame shadow;
            body.push_back(SceneFrame(sc, {}, {}, &shadow));
            shadows.push_back(shadow);
        }
    enc::TFrame none;
    // Riders cast no shadow of their own. An empty frame of one pixel takes the place, so the
    // shadow list stays in step with the body list.
    none.width = none.height = 1, none.has_extra = true, none.data = enc::EncodeS({false});
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t t = 0; t < 36; ++t) body.push_back(Rider(t, k == 1)), shadows.push_back(none);
}

void SaddleFrames(std::vector<enc::TFrame>& frames) {
    for (int32_t d = 0; d < 6; ++d)
        for (int32_t i = 1; i <= 89; ++i) {
            TScene sc;
            TVec seat;
            const double fall = i >= 75 ? std::min(1.0, (i - 75) / 9.0) * 1.35 : 0;
            // Phase and fall must use the same formulas as MountFrames, or the saddle would slide
            // off the beast in the matching frame. The seat is the only anchor and follows the
            // beast through its fall.
            Beast(sc, i == 1 || i >= 75 ? -1.0 : (i - 2) / 16.0, Yaw36(6 * d), fall, true, &seat);
            TFrameStyle style;
            style.lift = 1;
            frames.push_back(SceneFrame(sc, style, {seat}));
        }
}

} // namespace korv::tools::pictures

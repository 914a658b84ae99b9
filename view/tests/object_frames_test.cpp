/*
 * Checks how the state of people, animals, vehicles, weapons and small objects becomes frame
 * numbers, directions, angles and offsets. Angles count 36 to a full turn and frames start at 1,
 * so a level body at angle 12 shows frame 13, and that body frame is in turn an input of the
 * weapon frame. Much of this is plain calculation run over tables of cases. The firing slots, the
 * bump table and the random streams are shared state instead, and have to be built, cleared or
 * seeded before they are asked.
 */
#include <gtest/gtest.h>

#include "core/random.h"
#include "view/animal_poses.h"
#include "view/firing_slots.h"
#include "view/human_aim.h"
#include "view/human_anims.h"
#include "view/presentation_random.h"
#include "view/simple_pictures.h"
#include "view/vehicle_bumps.h"
#include "view/vehicle_frames.h"

namespace korv {
namespace {

TEST(ObjectFrames, AimPosesAndTurretSnaps) {
    const THumanAnimRecord& r = HumanAnimRecord(1, 1, 1, 1, 1); // aim (25,6), mounted aim (76,6)
    const struct {
        // The middle aim frame, 25 + 3, belongs to a turret at six times the facing, and the
        // turret is pulled to within reach of that angle. With facing 2 the middle is 12: kind 1
        // moves turret 6 to 10 (frame 26) and 30 to 14 (frame 30), while kind 5 reaches 15 (frame
        // 31). Kind 6 puts the turret on the facing itself, 4 * 6 = 24. A mounted aim counts from
        // 76 and adds 6 to the direction.
        int32_t kind, turret, facing, phase;
        bool mounted;
        int32_t frame, dir, turret_after;
    } cases[] = {
        {1, 12, 2, 0, false, 28, 2, 12}, {1, 6, 2, 0, false, 26, 2, 10},  {1, 30, 2, 0, false, 30, 2, 14},
        {4, 12, 2, 0, false, 28, 2, 12}, {3, 12, 2, -5, false, 32, 2, 12}, {3, 12, 2, 0, false, 28, 2, 12},
        {5, 30, 2, 0, false, 31, 2, 15}, {5, 12, 2, -3, false, 32, 2, 12}, {6, 20, 4, 15, false, 27, 4, 24},
        {6, 20, 4, 3, false, 26, 4, 24}, {1, 0, 0, 0, true, 79, 6, 0},    {2, 12, 2, 0, false, 0, 2, 12},
    };
    for (const auto& c : cases) {
        const THumanAim a = HumanAimPose(r, c.kind, c.turret, c.facing, c.phase, c.mounted);
        EXPECT_EQ(a.frame, c.frame) << "kind " << c.kind << " turret " << c.turret;
        EXPECT_EQ(a.dir, c.dir) << "kind " << c.kind << " turret " << c.turret;
        EXPECT_EQ(a.turret, c.turret_after) << "kind " << c.kind << " turret " << c.turret;
    }
}

TEST(ObjectFrames, ShotAndMuzzleFlashes) {
    const struct {
        // Turret 7 gives frame 8, and later pictures of the flash lie whole blocks of 36 further
        // on: 8 + 36 = 44 and 8 + 72 = 80. Frame 0 stands for no flash. The kind 6 row expects 4
        // at phase 4, which does not come from the turret. For kind 1 the counter matters as well:
        // 2 shows the flash and 4 does not.
        int32_t kind, phase, turret;
        uint32_t counter;
        int32_t frame;
    } cases[] = {
        {2, 0, 7, 0, 0},   {2, 13, 7, 0, 0},  {2, 2, 7, 0, 44},  {2, 8, 7, 0, 44},  {2, 5, 7, 0, 8},
        {4, 11, 7, 0, 80}, {1, 1, 7, 2, 8},   {1, 1, 7, 4, 0},   {1, 0, 7, 2, 0},   {3, -29, 7, 0, 8},
        {3, -27, 7, 0, 0}, {5, -9, 7, 0, 8},  {6, 4, 7, 0, 4},   {6, 7, 7, 0, 0},   {9, 4, 7, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShotFlashFrame(c.kind, c.phase, c.turret, c.counter), c.frame) << "kind " << c.kind << " phase " << c.phase;
    // The second argument has a window: 5 and 10 still give a frame, 4 and 11 give 0.
    EXPECT_EQ(MuzzleFlashFrame(20, 4), 0);
    EXPECT_EQ(MuzzleFlashFrame(20, 5), 3);
    EXPECT_EQ(MuzzleFlashFrame(0, 10), 19);
    EXPECT_EQ(MuzzleFlashFrame(0, 11), 0);
}

TEST(ObjectFrames, ChassisFramesOfAngleAndTilt) {
    const struct {
        // Tilted frames exist only for angles that are multiples of 6, so 19 with tilt 2 falls
        // back to the level frame 19 + 1. Beyond the 36 level frames come blocks of six, one frame
        // per direction, for tilts 1, 2, 3, -1, -2, -3. Angle 18 is direction 3, so tilt 2 gives
        // 43 + 3 = 46 and tilt -1 gives 55 + 3 = 58.
        int32_t angle, tilt, frame;
    } cases[] = {{18, 2, 46}, {18, -1, 58}, {19, 2, 20}, {0, 0, 1}, {0, 3, 49}, {30, -3, 72}, {35, 1, 36}, {36, 1, 37}};
    for (const auto& c : cases) EXPECT_EQ(ChassisFrame(c.angle, c.tilt), c.frame) << c.angle << " tilt " << c.tilt;
}

TEST(ObjectFrames, TurnFiveToZeroGoesTheShortWay) {
    int32_t s, e;
    // Plain interpolation from 30 down to 0 would swing through 15. The step angles make the body
    // go up through 35 and wrap to 0, and in the other direction the half-way angle is 33.
    VehicleStepAngles(5, 0, s, e);
    const int32_t want[] = {30, 31, 32, 33, 34, 35, 0};
    for (int32_t k = 0; k <= 6; ++k) EXPECT_EQ(VehicleBodyAngle(8, s, e, k, 6), want[k]) << k;
    VehicleStepAngles(0, 5, s, e);
    EXPECT_EQ(VehicleBodyAngle(7, s, e, 0, 6), 0);
    EXPECT_EQ(VehicleBodyAngle(7, s, e, 3, 6), 33);
    EXPECT_EQ(VehicleBodyAngle(0, s, e, 3, 6), 0); // standing: the start angle
    // Tilt between the ends of a step: the start until the step moves on.
    EXPECT_EQ(VehicleTiltNow(0, 2, 0, 6, true), 0);
    EXPECT_EQ(VehicleTiltNow(0, 2, 6, 6, true), 2);
    // Half-way from 1 to -1 an interpolated tilt would be 0, but the start value still holds
    // there.
    EXPECT_EQ(VehicleTiltNow(1, -1, 3, 6, true), 1);
    EXPECT_EQ(VehicleTiltNow(2, 0, 3, 6, false), 2);
    // The driver's head turns twice as fast and then looks at the end angle.
    VehicleStepAngles(5, 0, s, e);
    // At k = 3 the doubled turn has covered all six units, 30 + 6 = 36, which wraps to 0, and the
    // head stays there for the rest of the step.
    const int32_t head[] = {30, 32, 34, 0, 0, 0, 0};
    for (int32_t k = 0; k <= 6; ++k) EXPECT_EQ(VehicleHeadAngle(s, e, k, 6), head[k]) << k;
}

TEST(ObjectFrames, TerrainTiltFromTheHexesAround) {
    const struct {
        // The rows with four wheels and trample 3 that do tilt agree with (near[2] + near[4] -
        // near[1] - near[5]) / 4, rounded with halves to even and kept within 3 either way. The
        // first gives 16 / 4 = 4, cut to 3, and the second (4 + 2 - 2 - 2) / 4 = 0.5, which
        // becomes 0.
        int32_t trample, movement, wheels;
        int32_t near[6];
        int32_t far2, far4, tilt;
    } cases[] = {
        {3, 1, 4, {0, 0, 8, 0, 8, 0}, 0, 0, 3},   // clamped
        {3, 1, 4, {0, 2, 4, 0, 2, 2}, 0, 0, 0},   // a half goes to the even 0
        {3, 1, 4, {0, 0, 6, 0, 0, 0}, 0, 0, 2},   // 1.5 to 2
        {3, 2, 3, {4, 0, 0, 0, 0, 0}, 0, 0, -2},  // three wheel anchors: the hex ahead twice
        {4, 2, 4, {0, 0, 0, 0, 0, 0}, 8, 4, 2},   // a behemoth reaches one hex further back
        {3, 4, 4, {0, 0, 8, 0, 8, 0}, 0, 0, 0},   // on foot
        {3, 7, 4, {0, 0, 8, 0, 8, 0}, 0, 0, 0},   // hovering
        {2, 1, 4, {0, 0, 8, 0, 8, 0}, 0, 0, 0},   // too light to tilt
    };
    for (const auto& c : cases)
        EXPECT_EQ(TerrainTilt(c.trample, c.movement, c.wheels, [&](int32_t k) { return c.near[k]; },
                              [&](int32_t k) { return k == 2 ? c.far2 : c.far4; }),
                  c.tilt)
            << c.trample << " " << c.movement << " " << c.near[2];
}

TEST(ObjectFrames, HoverHeights) {
    const struct {
        // The full height is 16. Activity 12 climbs to it in proportion, 16 * 3 / 8 = 6, and
        // activity 13 comes down from it, 16 * 6 / 8 = 12. While hovering, the counter swings the
        // height between values such as 18 and 14. With counter 0 the height is 0 even in activity
        // 13, but activity 12 still climbs.
        int32_t activity, counter, elapsed, duration, height;
    } cases[] = {{0, 20, 0, 0, 18}, {9, 60, 0, 0, 14}, {0, 40, 0, 0, 16}, {12, 0, 3, 8, 6}, {12, 5, 8, 8, 16},
                 {13, 5, 2, 8, 12}, {13, 0, 2, 8, 0}, {0, 0, 0, 0, 0}, {1, 5, 3, 8, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(HoverHeight(c.activity, c.counter, c.elapsed, c.duration), c.height) << c.activity << " " << c.counter;
}

TEST(ObjectFrames, SpecialWheelStatesAndFrames) {
    // Wheels rise through 2..5 over activity 10 and stand in 6; tracks go
    // back from 5 to 1 and stand in 1 (halves to even: 2.5 is 2, 3.5 is 4).
    const struct {
        // The activity 10 rows for movement 5 agree with 7 * elapsed / duration, rounded and then
        // kept within 2 to 5: 5 of 14 is 2.5 and gives 2, 5 of 10 is 3.5 and gives 4, and 1 of 10
        // is 0.7 and is raised to 2. Movement 6 runs the same range downwards.
        int32_t movement, activity, elapsed, duration, state;
    } states[] = {{5, 0, 0, 0, 6}, {6, 0, 0, 0, 1}, {5, 10, 1, 10, 2}, {5, 10, 5, 14, 2}, {5, 10, 5, 10, 4},
                  {5, 10, 10, 10, 5}, {6, 10, 5, 10, 4}, {6, 10, 9, 10, 2}, {6, 10, 0, 10, 5}, {5, 2, 5, 10, 6}};
    for (const auto& c : states)
        EXPECT_EQ(SpecialWheelState(c.movement, c.activity, c.elapsed, c.duration), c.state)
            << c.movement << " " << c.activity << " " << c.elapsed << "/" << c.duration;
    // Frames from phase 2, chassis frame 7 and body angle 6; walking strides
    // by nearest(6 elapsed / duration) blocks of 36, forward or backward.
    const struct {
        // In state 6 the walking blocks are 10 to 15, added to chassis frame 7. At 5 of 12 the
        // stride is 2.5, rounded to 2: forward gives 7 + 36 * 12 = 439, and backward, counted from
        // the last block, 7 + 36 * 13 = 475. At 12 of 12 the stride is 6 and comes round to block
        // 10 again, frame 367.
        int32_t state, activity, elapsed, duration, frame;
    } frames[] = {{1, 2, 0, 12, 151}, {2, 10, 0, 12, 7},   {3, 10, 0, 12, 223}, {4, 10, 0, 12, 295},
                  {5, 10, 0, 12, 367}, {6, 2, 5, 12, 439},  {6, 5, 5, 12, 475},  {6, 0, 0, 12, 367},
                  {6, 39, 12, 12, 367}, {6, 40, 2, 12, 511}};
    for (const auto& c : frames)
        EXPECT_EQ(SpecialWheelFrame(c.state, c.activity, c.elapsed, c.duration, 2, 7, 6), c.frame)
            << c.state << " " << c.activity << " " << c.elapsed;
}

TEST(ObjectFrames, WeaponFramesByRotationType) {
    const struct {
        // The returned angle is built from different parts by type: type 1 takes the body angle
        // alone, type 2 adds the turret (12 + 5 = 17), and types 3 and 4 add the offset to the
        // turret (5 + 2 = 7). An untilted weapon then shows angle + 1. A discharge adds a block of
        // 216 frames per discharge number, 18 + 216 = 234, but only on some counter values, so the
        // flash flickers. Type 5 has no frame at all and gives -1.
        int32_t rotate, body_angle, turret, body_frame, offset, discharge, phase;
        uint32_t counter;
        int32_t tick;
        bool building, manned;
        int32_t frame, angle;
    } cases[] = {
        {1, 12, 5, 13, 0, 0, 0, 0, 0, false, true, 13, 12},
        {2, 12, 5, 13, 0, 0, 0, 0, 0, false, true, 18, 17},
        {2, 18, 3, 46, 0, 0, 0, 0, 0, false, true, 87, 21},    // tilted body frame
        {2, 12, 5, 13, 0, 0, 0, 0, 0, true, true, 6, 5},       // a building: the turret alone
        {2, 12, 5, 13, 0, 1, 2, 1, 0, false, true, 234, 17},   // discharge 1, odd frame
        {2, 12, 5, 13, 0, 1, 2, 2, 0, false, true, 18, 17},
        {2, 12, 5, 13, 0, 2, 2, 4, 0, false, true, 450, 17},
        {3, 0, 5, 50, 2, 0, 0, 0, 0, false, true, 116, 7},     // tilt level 3, block 1: 7 + 36 + 73
        {3, 0, 5, 13, 2, 0, 0, 0, 0, false, true, 8, 7},
        {4, 0, 5, 1, 0, 0, 0, 0, 0, false, true, 6, 5},
        {4, 0, 5, 1, 3, 0, 0, 0, 0, false, true, 9, 8},
        {7, 0, 0, 1, 0, 0, 0, 0, 40, false, true, 21, 0},
        {7, 0, 0, 1, 0, 0, 0, 0, 40, false, false, 1, 0},     // without a driver it does not spin
        {5, 0, 0, 1, 0, 0, 0, 0, 0, false, true, -1, 0},
    };
    for (const auto& c : cases) {
        // A fresh input for each row keeps fields of the previous row from leaking into the next.
        TWeaponFrameInput in;
        in.rotate_type = c.rotate, in.body_angle = c.body_angle, in.turret = c.turret, in.body_frame = c.body_frame;
        in.offset = c.offset, in.discharge = c.discharge, in.shot_phase = c.phase, in.frame_counter = c.counter;
        in.tick = c.tick, in.building = c.building, in.manned = c.manned;
        const TWeaponFrame w = WeaponFrame(in);
        EXPECT_EQ(w.frame, c.frame) << "rotate " << c.rotate << " body " << c.body_frame;
        EXPECT_EQ(w.angle, c.angle) << "rotate " << c.rotate << " body " << c.body_frame;
    }
}

TEST(ObjectFrames, FlashPointsAndRecoil) {
    TFlashPoint pts[3];
    ASSERT_EQ(WeaponFlashPoints(3, {10, 4, 2}, {-3, 9, 6}, pts), 3);
    EXPECT_EQ(pts[0].x, 10);
    EXPECT_EQ(pts[1].x, 3); // midpoint, fraction dropped
    EXPECT_EQ(pts[1].y, 6);
    EXPECT_EQ(pts[2].x, -3);
    EXPECT_EQ(WeaponFlashPoints(2, {1, 1, 1}, {2, 2, 2}, pts), 2);
    EXPECT_EQ(WeaponFlashPoints(1, {1, 1, 1}, {2, 2, 2}, pts), 1);
    EXPECT_EQ(WeaponFlashPoints(0, {1, 1, 1}, {2, 2, 2}, pts), 0);
    // The half-way angles keep their laid-out values; angles wrap.
    const struct {
        int32_t angle, dx, dy;
    } recoil[] = {{0, 0, 1}, {3, -1, 1}, {4, -1, 0}, {12, -1, -1}, {17, 0, -1}, {18, 1, -1},
                  {27, 1, 0}, {29, 1, 1}, {30, 0, 1}, {-1, 0, 1}, {36, 0, 1}, {48, -1, -1}};
    for (const auto& c : recoil) {
        // Both offsets start uninitialised, so RecoilOffset has to write the two of them for every
        // angle, including those outside 0 to 35.
        int32_t dx, dy;
        RecoilOffset(c.angle, dx, dy);
        EXPECT_EQ(dx, c.dx) << c.angle;
        EXPECT_EQ(dy, c.dy) << c.angle;
    }
}

TEST(ObjectFrames, RemainsCratesAndFlags) {
    const struct {
        // The pool has reached its full 9 by age 49 and keeps it to 1000, then is down to 1 while
        // the remains sink, and is gone by 20000. The sink depth stops at 16.
        int32_t age, pool, sink;
    } remains[] = {{0, 1, 0}, {49, 9, 0}, {500, 9, 0}, {1000, 9, 0}, {10000, 1, 14}, {11000, 1, 16}, {20000, 0, 16}};
    for (const auto& c : remains) {
        int32_t pool, sink;
        RemainsPoolAndSink(c.age, 8, pool, sink);
        EXPECT_EQ(pool, c.pool) << c.age;
        EXPECT_EQ(sink, c.sink) << c.age;
    }
    const struct {
        int32_t kind, amount, dir;
        bool drawn;
        int32_t set, frame;
    } crates[] = {{1, 5, 0, true, 1, 1}, {2, 1, 3, true, 2, 20}, {3, 3, 5, true, 3, 28},
                  {4, 2, 4, true, 5, 1}, {4, 6, 0, false, 0, 0}, {5, 1, 0, false, 0, 0}, {1, 0, 0, false, 0, 0}};
    for (const auto& c : crates) {
        int32_t set = 0, frame = 0;
        EXPECT_EQ(CrateFrame(c.kind, c.amount, c.dir, set, frame), c.drawn) << c.kind << " " << c.amount;
        // Set and frame mean something only when the call returned true; an amount of 0, kind 5
        // and an amount of 6 in kind 4 draw nothing.
        if (c.drawn) {
            EXPECT_EQ(set, c.set) << c.kind << " " << c.amount;
            EXPECT_EQ(frame, c.frame) << c.kind << " " << c.amount;
        }
    }
    // The rise is 20 plus four tenths of the argument, rounded to the nearest.
    EXPECT_EQ(FlagClothRise(100), 60);
    EXPECT_EQ(FlagClothRise(0), 20);
    EXPECT_EQ(FlagClothRise(9), 24); // 3.6 to 4
}

TEST(ObjectFrames, AnimalAndPlayPoses) {
    const struct {
        // One activity can lead to different scripts: class 14 walks by its gait, class 18 by
        // parity, and activity 11 plays by variant. The direction expected is the one after any
        // turn in the script, so class 20 facing 1 ends at 2.
        int32_t class_, activity, elapsed, duration, facing, end_dir, variant, gait, turret;
        bool parity;
        int32_t frame, dir;
    } animals[] = {
        {13, 2, 1, 5, 1, 1, 0, 0, 0, false, 14, 1},  // script 55
        {14, 2, 1, 5, 1, 1, 0, 1, 0, false, 59, 1},  // gait 1: script 52
        {14, 1, 1, 10, 1, 0, 0, 0, 0, false, 20, 1}, // script 30
        {18, 3, 1, 6, 2, 3, 0, 0, 0, true, 10, 2},   // parity set: script 44
        {18, 3, 1, 6, 2, 3, 0, 0, 0, false, 16, 2},  // script 45
        {21, 5, 1, 6, 2, 5, 0, 0, 0, false, 1, 5},   // a turning step stands at the end direction
        {14, 11, 1, 7, 0, 0, 19, 0, -1, false, 70, 0}, // turret byte 255: script 49
        {19, 11, 1, 9, 0, 0, 20, 0, 0, false, 2, 0},  // script 62
        {20, 9, 1, 9, 3, 3, 0, 0, 0, false, 1, 3},
        {20, 1, 1, 6, 1, 0, 0, 0, 0, false, 14, 2},  // script 66 turns by 1
    };
    for (const auto& c : animals) {
        TAnimalPoseInput in;
        in.class_ = c.class_, in.activity = c.activity, in.elapsed = c.elapsed, in.duration = c.duration;
        in.facing = c.facing, in.end_dir = c.end_dir, in.variant = c.variant, in.gait = c.gait, in.turret = c.turret;
        in.parity = c.parity;
        const THumanPose p = AnimalBodyPose(in);
        EXPECT_EQ(p.frame, c.frame) << "class " << c.class_ << " activity " << c.activity;
        EXPECT_EQ(p.dir, c.dir) << "class " << c.class_ << " activity " << c.activity;
    }
    const THumanAnimRecord& r = HumanAnimRecord(1, 1, 1, 1, 1);
    const struct {
        int32_t activity, variant, elapsed, duration;
        bool mounted;
        int32_t frame, dir, load_frame;
        // The stepped flag is not the same as being mounted: activity 2 on a mount leaves it
        // false, while activity 4 on a mount and activity 16 on foot set it.
        bool stepped;
    } plays[] = {
        {11, 2, 1, 7, false, 27, 1, 2, false},  {11, 15, 8, 8, false, 40, 1, 1, false},
        {11, 22, 1, 10, false, 111, 1, 2, false}, {11, 9, 1, 10, false, 1, 1, 2, false},
        {2, 0, 1, 6, true, 54, 1, 2, false},    {4, 0, 1, 6, true, 53, 1, 2, true}, // mounted steps by script
        {16, 0, 1, 3, false, 53, 1, 2, true},
    };
    for (const auto& c : plays) {
        THumanPoseInput in;
        in.activity = c.activity, in.variant = c.variant, in.elapsed = c.elapsed, in.duration = c.duration;
        in.facing = 1, in.end_dir = 1, in.mounted = c.mounted;
        const THumanPose p = HumanBodyPose(r, in);
        EXPECT_EQ(p.frame, c.frame) << "activity " << c.activity << " variant " << c.variant;
        EXPECT_EQ(p.dir, c.dir) << "activity " << c.activity << " variant " << c.variant;
        EXPECT_EQ(p.load_frame, c.load_frame) << "activity " << c.activity << " variant " << c.variant;
        EXPECT_EQ(p.stepped, c.stepped) << "activity " << c.activity << " variant " << c.variant;
    }
}

TEST(ObjectFrames, FiringSlotAnglesAndTheNearestFreeSlot) {
    const struct {
        // The angle grows clockwise on the screen, where y points down: straight right is 4,
        // straight left 22, which is 18 or half a turn further, and straight up 31. A point on the
        // centre itself has no direction and gives 0.
        int32_t cx, cy, x, y, angle;
    } angles[] = {{0, -23, 11, 7, 12}, {0, -23, 29, -3, 7}, {0, -23, 38, -16, 5}, {-2, -42, 28, -19, 7},
                  {0, -23, 0, -50, 31}, {0, -23, 10, -23, 4},  {0, -23, -10, -23, 22}, {0, -23, 0, -23, 0}};
    for (const auto& c : angles) EXPECT_EQ(FiringSlotAngle(c.cx, c.cy, c.x, c.y), c.angle) << c.x << "," << c.y;
    BuildFiringSlotTable();
    // Stops the test unless slots 1 and 2 exist, since slot 1 is dereferenced below and two free
    // slots are needed. Index 0 means that no slot was found.
    ASSERT_GT(FiringSlotCount(0, 0), 2);
    ClearFiringSlots(0, 0);
    // Two occupants aiming alike take two different slots, the nearest first.
    const int32_t a = FiringSlotAt(0, 0, 1)->angle;
    // Each call also takes the slot it returns, so the order of these calls matters and a repeated
    // call gives another slot.
    const int32_t first = NearestFreeFiringSlot(0, 0, a);
    const int32_t second = NearestFreeFiringSlot(0, 0, a);
    // Compares angles rather than indexes, because another slot may share the angle of slot 1.
    EXPECT_EQ(FiringSlotAt(0, 0, first)->angle, a);
    EXPECT_NE(first, second);
    // Needed beside the check above, as 0 for no slot would differ from the first one too.
    EXPECT_NE(second, 0);
    for (int32_t k = 0; k < kFiringSlotMax; ++k) NearestFreeFiringSlot(0, 0, a);
    EXPECT_EQ(NearestFreeFiringSlot(0, 0, a), 0); // all taken
    ClearFiringSlots(0, 0);
    EXPECT_NE(NearestFreeFiringSlot(0, 0, a), 0);
    EXPECT_EQ(NearestFreeFiringSlot(6, 0, a), 0);
}

TEST(ObjectFrames, MountFrames) {
    const struct {
        int32_t activity, variant;
        bool parity;
        int32_t frame, dir;
    } cases[] = {{2, 0, true, 6, 1},  {2, 0, false, 12, 1}, {7, 0, false, 67, 0}, {8, 0, false, 59, 1},
                 {11, 9, false, 31, 1}, {11, 14, false, 42, 1}, {11, 5, false, 1, 1}, {0, 0, false, 1, 1}};
    for (const auto& c : cases) {
        const THumanPose p = MountPose(c.activity, c.variant, c.parity, 1, 1, 8);
        EXPECT_EQ(p.frame, c.frame) << c.activity << " " << c.variant;
        EXPECT_EQ(p.dir, c.dir) << c.activity << " " << c.variant;
    }
    EXPECT_EQ(MountFallFrame(1), 75);
    EXPECT_EQ(MountFallFrame(4), 76);
    // The fall stops on its last frame, 89, however large the count grows.
    EXPECT_EQ(MountFallFrame(100), 89);
}

TEST(ObjectFrames, PlaceholderGlyphs) {
    const struct {
        int c, glyph;
    } cases[] = {{'/', 11}, {'0', 1}, {'9', 10}, {240, 13}, {242, 15}, {253, 26}, {254, 0}, {'a', 0}, {' ', 0}};
    // The cast matters for codes from 240 up, which a signed char would turn negative. The special
    // codes run on without gaps in the rows, each glyph being the code less 227, until 254 gives
    // 0.
    for (const auto& k : cases) EXPECT_EQ(DigitGlyph(static_cast<unsigned char>(k.c)), k.glyph) << k.c;
}

// The view's copy of stream 4 starts where the stream stands and never moves it.
TEST(ObjectFrames, PresentationStreamLeavesStreamFourAlone) {
    SetStreamSeed(4, 12345);
    SeedPresentationStream();
    const int32_t first = PresentationRandom4(256);
    for (int32_t k = 0; k < 10; ++k) PresentationRandom4(4);
    EXPECT_EQ(StreamSeed(4), 12345);
    // This draw comes last because it uses the game's own stream; it matches the view's first draw
    // as both began from the same seed.
    EXPECT_EQ(StreamRandom4(256), first);
}

// The bump index walks ten entries through a move and stands otherwise; the
// masks drop wheels on every ground-bound body but lift only wheeled ones.
TEST(ObjectFrames, BumpIndexAndWhatABumpDoes) {
    const struct {
        // Ten entries are spread over the duration, so half-way gives 7 + 5 = 12 and the end 17.
        // The index may run past 255, which the entry lookup wraps.
        int32_t activity, elapsed, duration, start, index;
    } steps[] = {{1, 0, 20, 7, 7}, {3, 10, 20, 7, 12}, {6, 20, 20, 7, 17}, {0, 10, 20, 7, 7},
                 {7, 10, 20, 7, 7}, {11, 10, 20, 250, 250}};
    for (const auto& c : steps)
        EXPECT_EQ(VehicleBumpIndex(c.activity, c.elapsed, c.duration, c.start), c.index) << c.activity << " " << c.elapsed;
    const struct {
        int32_t movement;
        // Bits 0 to 5 are the wheel drop, so 0x45 gives 0x05. Bit 6 raises the tilt by one for
        // movement 1, at most to 3. Bit 7 changes neither result: 0xBF leaves tilt 1 as it is.
        uint8_t entry;
        int32_t tilt, tilt_after;
        uint8_t drop;
    } bumps[] = {
        {1, 0x45, 0, 1, 0x05}, {1, 0x45, 3, 3, 0x05}, {1, 0x45, -2, -1, 0x05}, {1, 0xBF, 1, 1, 0x3F},
        {2, 0x7F, 0, 0, 0x3F}, {3, 0x41, 2, 2, 0x01}, {4, 0x7F, 0, 0, 0x00},   {7, 0x7F, 0, 0, 0x00},
    };
    for (const auto& c : bumps) {
        const TVehicleBump b = VehicleBump(c.movement, c.entry, c.tilt);
        EXPECT_EQ(b.tilt, c.tilt_after) << c.movement << " " << int(c.entry);
        EXPECT_EQ(b.wheel_drop, c.drop) << c.movement << " " << int(c.entry);
    }
}

// The masks drift: from one entry to the next each of bits 0-5 flips about
// 15 times in 100 and bits 6 and 7 about 10 times; a seed gives one table.
TEST(ObjectFrames, BumpTableDriftsFromEntryToEntry) {
    BuildVehicleBumpTable(4711);
    // A copy is kept because building the table again below overwrites it.
    uint8_t first[256];
    for (int32_t i = 0; i < 256; ++i) first[i] = VehicleBumpEntry(i);
    int32_t low = 0, high = 0;
    for (int32_t i = 1; i < 256; ++i) {
        const uint8_t d = first[i] ^ first[i - 1];
        for (int32_t bit = 0; bit < 8; ++bit) ((bit < 6) ? low : high) += (d >> bit) & 1;
    }
    // There are 255 * 6 = 1530 chances for the low bits, so about 230 flips are expected and 153
    // to 306 are the bounds. The two high bits have 510 chances, about 51 flips, with bounds 25
    // and 76.
    EXPECT_GT(low, 255 * 6 * 10 / 100);
    EXPECT_LT(low, 255 * 6 * 20 / 100);
    EXPECT_GT(high, 255 * 2 * 5 / 100);
    EXPECT_LT(high, 255 * 2 * 15 / 100);
    EXPECT_EQ(VehicleBumpEntry(256 + 3), first[3]);
    EXPECT_EQ(VehicleBumpEntry(-1), first[255]);
    BuildVehicleBumpTable(4711);
    for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(VehicleBumpEntry(i), first[i]) << i;
}

} // namespace
} // namespace korv

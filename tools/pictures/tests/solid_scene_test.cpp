#include <gtest/gtest.h>

#include <cmath>

#include "graphics/picset.h"
#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_frames.h"
#include "tools/pictures/solid_scene.h"

namespace korv::tools::pictures {
namespace {

// A cube of side 4 about the origin, seen from the view's camera.
TScene Cube() {
    TScene sc;
    sc.Box({0, 0, 0}, {2, 2, 2}, 0, kSteel);
    return sc;
}

TEST(SolidScene, TheViewSeesTheTopAndTheSouthFaceOfABox) {
    const TScene sc = Cube();
    // Above the middle: the top face, at its height.
    const TSample top = sc.Cast(0, -1.5);
    ASSERT_TRUE(top.hit);
    EXPECT_NEAR(top.at.z, 2, 1e-9);
    EXPECT_NEAR(top.normal.z, 1, 1e-9);
    // Below it on the screen: the face towards the viewer (south).
    const TSample front = sc.Cast(0, 2);
    ASSERT_TRUE(front.hit);
    EXPECT_NEAR(front.at.y, -2, 1e-9);
    EXPECT_NEAR(front.normal.y, -1, 1e-9);
    EXPECT_NEAR(front.near, Nearness(front.at), 1e-6);
    EXPECT_FALSE(sc.Cast(0, 3.5).hit);
    EXPECT_FALSE(sc.Cast(2.5, 0).hit);
}

TEST(SolidScene, ASphereShowsAsACircleOfItsRadius) {
    TScene sc;
    sc.Sphere({0, 0, 0}, 3, kSteel);
    EXPECT_TRUE(sc.Cast(2.9, 0).hit);
    EXPECT_FALSE(sc.Cast(3.1, 0).hit);
    EXPECT_TRUE(sc.Cast(0, -2.9).hit);
    // Scaled twice, twice the circle.
    sc.Scale({2, 2, 2});
    EXPECT_TRUE(sc.Cast(5.9, 0).hit);
    EXPECT_FALSE(sc.Cast(6.1, 0).hit);
}

TEST(SolidScene, ACutTakesAwayWhatLiesBeyondItsPlane) {
    TScene sc = Cube();
    sc.Cut({0, 0, 1}, 0); // keep z <= 0
    const TSample s = sc.Cast(0, -0.5);
    ASSERT_TRUE(s.hit);
    EXPECT_NEAR(s.at.z, 0, 1e-9);
    EXPECT_NEAR(s.normal.z, 1, 1e-9);
}

TEST(SolidScene, ACapsuleAndAConeReachTheirEnds) {
    TScene sc;
    sc.Capsule({-5, 0, 0}, {5, 0, 0}, 1, kSteel);
    EXPECT_TRUE(sc.Cast(5.9, 0).hit);
    EXPECT_FALSE(sc.Cast(6.1, 0).hit);
    TScene cone;
    cone.Cone({0, 0, 0}, {0, 0, 10}, 4, 0.5, kSteel); // wide at its foot
    EXPECT_TRUE(cone.Cast(3.9, 0).hit);
    EXPECT_FALSE(cone.Cast(1.0, ScreenY({0, 0, 10}) - 0.5).hit);
}

// The depth offsets of a frame are heights above the ground in screen rows,
// its anchors the screen offsets and depths of their points.
TEST(SceneFrames, DepthsAreHeightsAndAnchorsTheirPoints) {
    TScene sc;
    sc.Box({0, 0, 10}, {5, 5, 0.25}, 0, kSteel); // a thin slab ten units up
    const spriteenc::TFrame f = SceneFrame(sc, {}, {{3, 0, 10}});
    ASSERT_EQ(f.anchors.size(), 3u);
    EXPECT_EQ(f.anchors[0], 3);
    EXPECT_EQ(f.anchors[1], DepthOf(10) - 1);
    EXPECT_EQ(f.anchors[2], static_cast<int16_t>(std::nearbyint(ScreenY({3, 0, 10}))));
    TPicSet set("", true);
    const spriteenc::Bytes file = spriteenc::WritePicSet('Z', {f});
    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "slab"));
    // Decode the Z rows: every coloured pixel but the outline lies at the
    // slab's height.
    const uint8_t* data = f.data.data();
    const uint32_t* rows = reinterpret_cast<const uint32_t*>(data);
    int coloured = 0;
    for (int y = 0; y < f.height; ++y) {
        const uint8_t* p = data + 4 * f.height + rows[y];
        for (int x = 0; x < f.width;) {
            if (p[0] == 0) {
                x += p[1], p += 2;
                continue;
            }
            if (p[0] != Shade(kOutline, 0)) {
                EXPECT_NEAR(p[1], DepthOf(10), 1);
                ++coloured;
            }
            ++x, p += 2;
        }
    }
    EXPECT_GT(coloured, 50);
}

TEST(SceneFrames, AShadowFallsToTheLowerRight) {
    TScene sc;
    sc.Cylinder({0, 0, 0}, {0, 0, 30}, 1, kSteel);
    spriteenc::TFrame shadow;
    SceneFrame(sc, {}, {}, &shadow);
    EXPECT_GT(shadow.ox + shadow.width, 8);
    EXPECT_GE(shadow.oy + shadow.height, 0);
    EXPECT_LT(shadow.ox, 0); // from the foot of the pole
}

} // namespace
} // namespace korv::tools::pictures

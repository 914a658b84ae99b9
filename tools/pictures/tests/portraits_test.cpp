#include <gtest/gtest.h>

#include "tools/pictures/figure_buildings.h"
#include "tools/pictures/figure_vehicles.h"
#include "tools/pictures/object_palette.h"
#include "tools/pictures/scene_portrait.h"

namespace korv::tools::pictures {
namespace {

// Every wall of a chassis's hull shows: the fortress walker's body stands
// over its legs (its sloped ends once cut it away whole).
TEST(VehicleScene, TheWalkerHasItsBodyOverItsLegs) {
    TVehicleModel m;
    m.chassis = "bo_walker", m.movement = 5;
    const TScene sc = VehicleScene(m, 22);
    const TSample over = sc.Cast(0, -30);
    ASSERT_TRUE(over.hit);
    EXPECT_EQ(over.material, kSide);
    EXPECT_GT(over.at.z, 25);
}

// A portrait fits its subject standing on its bottom, in the middle, with
// a dark rim; a second look of other colours differs only in the side's.
TEST(ScenePortraits, TheSubjectStandsInTheMiddleInEachLooksColours) {
    TBuildingKind k;
    k.ident = "depot", k.class_ = 0, k.nation = 1;
    k.shape = {{0, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}};
    k.entrances = {{1, 2}};
    const TScene sc = BuildingScene(k);
    TPortraitLook a, b;
    a.colours = ObjectColours({1}, 0x2060C0), b.colours = ObjectColours({1}, 0xC02020);
    const auto pics = ScenePortraits(sc, {a, b});
    ASSERT_EQ(pics.size(), 2u);
    ASSERT_EQ(pics[0].size(), static_cast<size_t>(a.w * a.h));
    const auto at = [&](int p, int x, int y) { return pics[static_cast<size_t>(p)][static_cast<size_t>(y * a.w + x)]; };
    const auto blue = [](uint32_t c) { return static_cast<int>(c & 255) - static_cast<int>((c >> 16) & 255); };
    // The side's colour (the roof) shows in each look's own.
    int roof_a = 0, roof_b = 0, same = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            roof_a += blue(at(0, x, y)) > 60, roof_b += blue(at(1, x, y)) > 60;
            same += at(0, x, y) == at(1, x, y);
        }
    EXPECT_GT(roof_a, 100);
    EXPECT_EQ(roof_b, 0);
    EXPECT_GT(same, a.w * a.h / 2); // the walls, the door and the backdrop
    // The backdrop in the corners, the building in the middle near the bottom.
    EXPECT_EQ(at(0, 0, 0), at(1, 0, 0));
    EXPECT_NE(at(0, a.w / 2, a.h - 8), at(0, 2, a.h - 8));
}

} // namespace
} // namespace korv::tools::pictures

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "cmake/korv_test_dirs.h"
#include "tools/pictures/figure_buildings.h"
#include "tools/pictures/figure_people.h"
#include "tools/pictures/figure_vehicles.h"
#include "tools/pictures/pictograms.h"

namespace korv::tools::pictures {
namespace {

namespace enc = korv::spriteenc;

// The anchor triple k (x, depth, y) of a frame.
struct TAnchor {
    int x, depth, y;
};
TAnchor AnchorOf(const enc::TFrame& f, size_t k) {
    return {f.anchors[3 * k], f.anchors[3 * k + 1], f.anchors[3 * k + 2]};
}

// A trooper's body set holds its class's frames in six directions, and its
// head sits on the neck above the feet, the muzzle of its rifle ahead.
TEST(PeopleFrames, ATrooperHasItsFramesAndItsHeadAboveItsFeet) {
    TPersonKind k;
    k.class_ = 1, k.nation = 1, k.sex = 1, k.class_type = 1, k.attack_anim = 1;
    std::vector<enc::TFrame> body, shadows;
    PersonFrames(k, 56, body, shadows);
    ASSERT_EQ(body.size(), 6u * 56);
    ASSERT_EQ(shadows.size(), body.size());
    for (const enc::TFrame& f : body) {
        ASSERT_EQ(f.anchors.size(), 9u); // head, shot, muzzle
        const TAnchor head = AnchorOf(f, 0);
        EXPECT_LT(head.y, -10); // kneeling at work too
        EXPECT_NEAR(head.depth, -head.y, 3); // its height over the feet
        EXPECT_LE(std::abs(head.x), 7);
    }
    EXPECT_LT(AnchorOf(body[0], 0).y, -20); // standing
    // Aiming straight (frame 28 of direction 1, east) holds the muzzle
    // out to the east at the shoulders.
    const TAnchor muzzle = AnchorOf(body[56 + 27], 1);
    EXPECT_GT(muzzle.x, 12);
    std::vector<enc::TFrame> fall, fall_shadows;
    FallFrames(k, fall, fall_shadows);
    EXPECT_EQ(fall.size(), 72u);
    // Lying at last: lower than it stood.
    EXPECT_LT(fall[11].height, body[0].height);
}

TEST(PeopleFrames, HeadsTurnThroughTheirAngles) {
    std::vector<enc::TFrame> heads;
    HeadFrames(1, 1, heads);
    ASSERT_EQ(heads.size(), 72u);
    EXPECT_NE(heads[0].data, heads[18].data);  // north-east and south-west
    EXPECT_EQ(heads[5].data, heads[41].data);  // the mounted frames again
}

// A chassis has its hull frames and after them its wreck for each direction.
TEST(VehicleFrames, AChassisHasItsHullFramesAndWrecks) {
    std::vector<enc::TFrame> body, shadows;
    ChassisFrames("va_tank", 2, {{"trk_light", 2}, {"trk_light", 2}}, body, shadows);
    ASSERT_EQ(body.size(), 534u);
    for (int i = 0; i < 72; ++i) ASSERT_EQ(body[static_cast<size_t>(i)].anchors.size(), 27u);
    for (int d = 1; d <= 6; ++d) EXPECT_GT(body[static_cast<size_t>(89 * d - 1)].width, 20) << d;
    EXPECT_EQ(body[100].width, 1);
    // The weapon sits on the deck, above the tracks' anchors.
    EXPECT_GT(AnchorOf(body[0], 1).depth, AnchorOf(body[0], 2).depth);
}

// A weapon has the frames its rotation type draws.
TEST(VehicleFrames, AWeaponHasTheFramesItsRotationDraws) {
    const struct {
        int rotate, discharge;
        size_t frames;
    } cases[] = {{1, 0, 72}, {2, 0, 252}, {2, 1, 468}, {2, 2, 684}, {3, 0, 288}, {4, 0, 36}, {7, 0, 36}};
    for (const auto& c : cases) {
        std::vector<enc::TFrame> frames;
        WeaponFrames("va_lgun", c.rotate, c.discharge, frames);
        EXPECT_EQ(frames.size(), c.frames) << c.rotate << " " << c.discharge;
        EXPECT_EQ(frames[0].anchors.size(), 6u); // two flash points
    }
}

TEST(VehicleFrames, LegsPushTheirJointUp) {
    std::vector<enc::TFrame> legs;
    WheelFrames("legs_mech", 3, legs);
    ASSERT_EQ(legs.size(), 576u);
    // Standing, pushed out and striding: the joint rises.
    EXPECT_GT(AnchorOf(legs[0], 0).y, AnchorOf(legs[216], 0).y);
    EXPECT_GT(AnchorOf(legs[216], 0).y, AnchorOf(legs[288], 0).y);
    EXPECT_GT(AnchorOf(legs[288], 0).y, AnchorOf(legs[400], 0).y);
}

// A building has a frame for every picture state and one after them; its
// construction stages rise.
TEST(BuildingFrames, StagesRiseAndTheLastFrameIsWhole) {
    TBuildingKind k;
    k.ident = "depot", k.class_ = 0, k.nation = 1, k.stages = 2;
    k.shape = {{0, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}};
    k.entrances = {{1, 2}};
    k.states = {{false, 1}, {true, 1}, {true, 2}};
    std::vector<enc::TFrame> body, shadows;
    BuildingFrames(k, body, shadows);
    ASSERT_EQ(body.size(), 4u);
    const auto top = [&](size_t i) { return AnchorOf(body[i], 0).y; };
    EXPECT_GT(top(1), top(2)); // stage 1 is lower than stage 2
    EXPECT_EQ(body[0].data, body[3].data); // the whole building
}

// Every icon Buttons.txt places has a pictogram.
TEST(Pictograms, EveryPlacedIconHasOne) {
    std::ifstream in(std::string(korv_source_dir) + "/data/interface/Buttons.txt");
    ASSERT_TRUE(in);
    int col, row, picture, icons = 0;
    std::string name;
    std::vector<uint32_t> px(32 * 32, 0xFF304060);
    while (in >> col >> row >> picture >> name) {
        std::fill(px.begin(), px.end(), 0xFF304060);
        EXPECT_TRUE(DrawPictogram({&px, 32, 32}, name, 4, 4, 24, 0xFFFFFFFF, 0xFFFFB040)) << name;
        EXPECT_NE(std::count(px.begin(), px.end(), 0xFF304060u), 32 * 32) << name;
        ++icons;
    }
    EXPECT_EQ(icons, 224);
    for (const char* figure : {"@cans", "@oil", "@siberium", "@energy", "@speed", "@defence", "@attack_people",
                               "@attack_vehicles", "@attack_buildings", "@combat", "@engineering", "@mechanics",
                               "@science", "@level", "@occupants"})
        EXPECT_TRUE(DrawPictogram({&px, 32, 32}, figure, 4, 4, 24, 0xFFFFFFFF, 0xFFFFB040)) << figure;
    EXPECT_FALSE(DrawPictogram({&px, 32, 32}, "NoSuchIcon", 4, 4, 24, 0xFFFFFFFF, 0xFFFFB040));
}

} // namespace
} // namespace korv::tools::pictures

// Portrait images by unit number: the grid of faces, scaled copies per
// width, the vehicle picture name and its fallback, moving and freeing.
#include <gtest/gtest.h>

#include "core/datafile.h"
#include "gameui/game_screen.h"
#include "gameui/panels/portrait_images.h"
#include "graphics/pixel_format.h"
#include "graphics/tests/tga_util.h"
#include "world/rules/def_buildings.h"
#include "world/tests/objmap_fixture.h"

namespace korv::gameui {
namespace {

TEST(PortraitGrid, TheWidestFaceWinsAndTiesTakeMoreColumns) {
    struct Case {
        int32_t count, area_w, area_h, gap_y, gap_x, natural_h, natural_w;
        TPortraitGrid grid;
    } cases[] = {
        // 37.5 rounds to the even 38.
        {5, 140, 100, 12, 6, 50, 40, {2, 3, 30, 38}},
        // One, two and three columns all reach 40 x 50: three win.
        {5, 140, 1000, 12, 6, 50, 40, {2, 3, 40, 50}},
        // Twelve humans in 200 x 120.
        {12, 200, 120, 12, 6, 50, 40, {2, 6, 27, 34}},
        {1, 50, 50, 12, 6, 50, 50, {1, 1, 38, 38}},
        {0, 100, 100, 12, 6, 50, 40, {0, 0, 0, 0}},
        // Too narrow for any column.
        {3, 6, 100, 12, 6, 50, 40, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputePortraitGrid(c.count, c.area_w, c.area_h, c.gap_y, c.gap_x, c.natural_h, c.natural_w),
                  c.grid)
            << c.count << " in " << c.area_w << "x" << c.area_h;
}

class PortraitImageTable : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        const auto grey = [](int, int) { return std::vector<uint8_t>{90, 90, 90}; };
        const auto red = [](int, int) { return std::vector<uint8_t>{0, 0, 255}; };
        mem_.Put("Interface\\MissingFace.TGA", korv::test::MakeTga(40, 50, 24, grey));
        mem_.Put("interface\\Amer\\Faces\\vehimg-u-03-01-02-11.TGA", korv::test::MakeTga(80, 64, 24, red));
        SetDataSources({&mem_, source_}, {});
        InterfaceSideFolderName = "Amer\\";
        for (TPortraitImage& p : PortraitImages) FreePortraitImage(p);
    }
    void TearDown() override {
        for (TPortraitImage& p : PortraitImages) FreePortraitImage(p);
        SetDataSources({source_}, {source_});
        InterfaceSideFolderName.clear();
        ObjMapWorld::TearDown();
    }
    static tvehicle* Vehicle(int32_t chassis, int32_t weapon) {
        auto* v = AsVehicle(Bare(kKindVehicle, 0, 3, 3));
        v->nation = 1, v->chassis = static_cast<uint8_t>(chassis), v->engine = 1, v->control = 2;
        v->weapon = static_cast<uint8_t>(weapon);
        return v;
    }
    TMemoryDataSource mem_;
};

TEST_F(PortraitImageTable, AVehiclePictureIsNamedByItsPartsAndFallsBackToTheMissingFace) {
    tvehicle* v = Vehicle(3, 11);
    EXPECT_EQ(VehiclePortraitFile(v, "Amer\\"), "interface\\Amer\\Faces\\vehimg-u-03-01-02-11.TGA");
    MakeUnitPortrait(v->number);
    EXPECT_EQ(PortraitImages[v->number].width, 80);
    EXPECT_EQ(PortraitImages[v->number].height, 64);
    tvehicle* other = Vehicle(4, 12);
    MakeUnitPortrait(other->number);
    EXPECT_EQ(PortraitImages[other->number].width, 40);
    EXPECT_EQ(PortraitImages[other->number].height, 50);
    // People show the missing face until a face source draws theirs.
    pjednotka h = Bare(kKindHuman, 0, 5, 5);
    MakeUnitPortrait(h->number);
    EXPECT_EQ(PortraitImages[h->number].width, 40);
}

// A building's picture is named by its nation and icon group; a group
// without a picture of its own shows the missing face, and a building of no
// group (a laboratory wing) has no portrait.
TEST_F(PortraitImageTable, ABuildingPictureIsNamedByItsNationAndIconGroup) {
    const auto blue = [](int, int) { return std::vector<uint8_t>{255, 0, 0}; };
    mem_.Put("Interface\\Amer\\Faces\\2Depot.tga", korv::test::MakeTga(80, 64, 24, blue));
    const int32_t saved = tdefbuildings.buildings[1].building_class;
    struct Case {
        int32_t building_class, width;
    } cases[] = {{0, 80}, {3, 40}, {9, 0}};
    for (const Case& c : cases) {
        tdefbuildings.buildings[1].building_class = c.building_class;
        pjednotka b = Bare(kKindBuilding, 0, 4, 4);
        AsBuilding(b)->btype = 1;
        b->nation = 2;
        MakeUnitPortrait(b->number);
        EXPECT_EQ(PortraitImages[b->number].width, c.width) << c.building_class;
    }
    tdefbuildings.buildings[1].building_class = saved;
}

TEST_F(PortraitImageTable, ACopyIsKeyedByItsWidthAlone) {
    tvehicle* v = Vehicle(3, 11);
    MakeUnitPortrait(v->number);
    TPortraitImage& p = PortraitImages[v->number];
    const tlayer a = GetScaledPortrait(p, 30, 40);
    ASSERT_EQ(a.dx, 30);
    EXPECT_EQ(a.dy, 40);
    EXPECT_EQ(a.pitch, 60);
    const tlayer b = GetScaledPortrait(p, 30, 20);
    EXPECT_EQ(b.dy, 40);
    EXPECT_EQ(b.pixels, a.pixels);
    // The red picture stays red when scaled.
    EXPECT_EQ(a.pixels[0], RGBTo16(0xFF0000));
    // Larger than the picture, or wider than 100: nothing.
    EXPECT_EQ(GetScaledPortrait(p, 81, 10).dx, 0);
    EXPECT_EQ(GetScaledPortrait(p, 10, 65).dx, 0);
    DropScaledPortraits();
    EXPECT_EQ(GetScaledPortrait(p, 30, 20).dy, 20);
}

TEST_F(PortraitImageTable, MovingTakesThePicturesAlong) {
    tvehicle* v = Vehicle(3, 11);
    MakeUnitPortrait(v->number);
    const int32_t from = v->number, to = from + 5;
    MovePortraitImage(from, to);
    EXPECT_TRUE(PortraitImages[from].Empty());
    EXPECT_EQ(PortraitImages[to].width, 80);
    EXPECT_EQ(GetScaledPortrait(PortraitImages[from], 10, 10).dx, 0);
    MovePortraitImage(to, 2001);
    EXPECT_EQ(PortraitImages[to].width, 80);
    FreePortraitImage(to);
    EXPECT_TRUE(PortraitImages[to].Empty());
}

} // namespace
} // namespace korv::gameui

// The strength figures of a side, worked out with fixed worth and cost figures.
#include <gtest/gtest.h>

#include "world/info/side_strength.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

struct TFixedFigures : TStrengthFigures {
    int32_t worth = 100, vehicle_cost = 50, defend = 10;
    int32_t ClassWorth(const tclovek*, int32_t) override { return worth; }
    int32_t VehicleWeaponCost(const tvehicle*) override { return vehicle_cost; }
    int32_t ChassisDefend(int32_t) override { return defend; }
};

class SideStrength : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        SetStrengthFigures(&figures_);
    }
    void TearDown() override {
        SetStrengthFigures(nullptr);
        ObjMapWorld::TearDown();
    }
    static tclovek* Human(int32_t side, int32_t life, int32_t defence) {
        auto* h = AsHuman(Bare(kKindHuman, 0, 2, 2, 0, side));
        h->placed = 1, h->life = life, h->defence = defence, h->nation = 1, h->class_ = 2;
        return h;
    }
    static tvehicle* Vehicle(int32_t side, int32_t weapon) {
        auto* v = AsVehicle(Bare(kKindVehicle, 0, 4, 4, 0, side));
        v->placed = 1, v->life = 1000, v->nation = 1, v->weapon = static_cast<uint8_t>(weapon);
        return v;
    }
    TFixedFigures figures_;
};

TEST_F(SideStrength, ASideWithNothingHasNoStrength) {
    Human(2, 1000, 50);
    EXPECT_EQ(ComputeSideStrength(1), (tsidestrength{0, 0, 0}));
}

TEST_F(SideStrength, HumansCountByWorthDefenceAndLife) {
    // 100 x 50 x (1000 - 240) / 256 = 14843, / 200 = 74.
    Human(1, 1000, 50);
    // At or below the threshold of 250 a human counts nothing.
    Human(1, 250, 50);
    EXPECT_EQ(ComputeSideStrength(1).humans, 74);
}

TEST_F(SideStrength, FiguresKeepSixteenBitsAndSaturateFrom65536) {
    EXPECT_EQ(StrengthWord(0), 0);
    EXPECT_EQ(StrengthWord(32767), 32767);
    EXPECT_EQ(StrengthWord(32768), static_cast<int16_t>(0x8000));
    EXPECT_EQ(StrengthWord(65535), static_cast<int16_t>(0xFFFF));
    EXPECT_EQ(StrengthWord(65536), -1);
    EXPECT_EQ(StrengthWord(int64_t{1} << 40), -1);
    // A huge side saturates instead of overflowing or wrapping into a small figure.
    figures_.worth = 2000000;
    for (int32_t i = 0; i < 20; ++i) Human(1, 1000, 1000);
    EXPECT_EQ(ComputeSideStrength(1).humans, -1);
}

TEST_F(SideStrength, OnlyTheFirstSharedWeaponVehicleIsLeftOut) {
    // Each vehicle: 10 x 50 x 760 / 256 = 1484.
    for (int32_t i = 0; i < 3; ++i) Vehicle(1, 10);
    Vehicle(1, 11);
    EXPECT_EQ(ComputeSideStrength(1).vehicles, 3 * 1484 / 260);
    // Out of fuel counts nothing.
    for (int32_t i = 0; i < ObjectCount; ++i)
        if (tvehicle* v = AsVehicle(ObjectTable[i]); v != nullptr && v->weapon == 11) v->out_of_fuel = 1;
    EXPECT_EQ(ComputeSideStrength(1).vehicles, 2 * 1484 / 260);
}

} // namespace
} // namespace korv

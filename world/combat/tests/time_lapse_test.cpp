// Time-lapse fields on the hexes, the object's time accumulator, the
// immunities, and time-shift impacts whose length comes out as 0.
#include <gtest/gtest.h>

#include <vector>

#include "world/combat/impact_effects.h"
#include "world/combat/impacts.h"
#include "world/combat/time_lapse.h"
#include "world/rules/def_constants.h"
#include "world/rules/def_vehicles.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

class TimeLapse : public ObjMapWorld {
protected:
    void TearDown() override {
        timelapser_intensity = 700;
        timeshifting_duration = 200;
        ObjMapWorld::TearDown();
    }
    // Which of n ticks the object acts on, as a string of 1 and 0.
    static std::string Acts(tjednotka* o, int32_t n) {
        std::string s;
        for (int32_t i = 0; i < n; ++i) s += AdvanceObjectTime(o, true) ? '1' : '0';
        return s;
    }
    static int64_t FieldSum() {
        int64_t sum = 0;
        for (int32_t r = 0; r < 30; ++r)
            for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c) sum += Hex(c, r).timelapse;
        return sum;
    }
};

TEST_F(TimeLapse, FieldsSkipTheCentreAndRingOneAndUndoExactly) {
    AddTimeLapseField(20, 15, 1, 1000);
    EXPECT_EQ(FieldSum(), 0);
    AddTimeLapseField(20, 15, 4, 1000);
    EXPECT_EQ(Hex(20, 15).timelapse, 0);
    EXPECT_EQ(Hex(21, 15).timelapse, 0);
    EXPECT_EQ(Hex(22, 15).timelapse, 2500); // Round(1000 x 73960 / 172^2)
    RemoveTimeLapseField(20, 15, 4, 1000);
    EXPECT_EQ(FieldSum(), 0);
}

TEST_F(TimeLapse, ManyStrongFieldsDoNotWrap) {
    for (int32_t i = 0; i < 40; ++i) AddTimeLapseField(20, 15, 2, 1000);
    EXPECT_EQ(Hex(22, 15).timelapse, 40 * 2500);
    for (int32_t i = 0; i < 40; ++i) RemoveTimeLapseField(20, 15, 2, 1000);
    EXPECT_EQ(FieldSum(), 0);
}

TEST_F(TimeLapse, TheAccumulatorDecidesWhoActs) {
    pjednotka o = Placed(kKindHuman, 1, 22, 15);
    EXPECT_EQ(Acts(o, 4), "1111"); // no field: reset to 1 each tick
    Hex(22, 15).timelapse = timelapser_minlimit;
    NoteTimeFieldsOnMap(); // as the fields' writers do
    timelapser_intensity = 500;
    o->time_acc = 0;
    EXPECT_EQ(Acts(o, 6), "010101");
    TechState[31][1].researched = 1; // immune to the fields
    EXPECT_EQ(Acts(o, 3), "111");
    EXPECT_FALSE(AdvanceObjectTime(o, false) && o->time_acc < 1);
}

TEST_F(TimeLapse, ATimeShiftOfLengthZeroHasNoEffect) {
    pjednotka o = Placed(kKindHuman, 1, 22, 15);
    AddTimeLapseArea(22, 15, 0);
    EXPECT_EQ(Hex(22, 15).timelapse_sources, 1);
    tpendingimpact shift;
    shift.type = 21;
    shift.x = 22, shift.y = 15;
    shift.due = 200;
    shift.source_side = 2;
    PendingImpacts = &shift;
    o->time_acc = 0;
    EXPECT_EQ(Acts(o, 2), "00"); // the full shift slows to 1000 - 900 per mille
    timeshifting_duration = 0;   // u x 0 / 100 = 0
    o->time_acc = 0;
    EXPECT_EQ(Acts(o, 2), "11");
    PendingImpacts = nullptr;
}

// A map starts with no field: the first one laid on it slows who stands in
// it, and once it is gone again nobody is slowed.
TEST_F(TimeLapse, TheFirstFieldOnAMapSlowsWhoStandsInIt) {
    pjednotka o = Placed(kKindHuman, 1, 22, 15);
    EXPECT_EQ(Acts(o, 2), "11");
    timelapser_intensity = 500;
    AddTimeLapseField(20, 15, 2, 1000); // 2500 at (22, 15)
    o->time_acc = 0;
    EXPECT_EQ(Acts(o, 4), "0101");
    RemoveTimeLapseField(20, 15, 2, 1000);
    EXPECT_EQ(Acts(o, 2), "11");
}

TEST_F(TimeLapse, TheFieldFollowsItsObjectAndGoesWithIt) {
    tvehicle* v = AsVehicle(Placed(kKindVehicle, 1, 20, 15));
    v->weapon = 49;
    v->control = 3;
    const int32_t range = tdefvehicles.weapons[49].attack.range;
    tdefvehicles.weapons[49].attack.range = 5;
    MoveTimeLapseField(v);
    EXPECT_TRUE(TimeLapseFieldOn(v));
    const int64_t one = FieldSum();
    EXPECT_GT(one, 0);
    RemoveUnitFromMap(v, false);
    v->x = 24;
    PlaceUnitOnMap(v, false);
    MoveTimeLapseField(v);
    EXPECT_EQ(v->lapse_x, 24);
    EXPECT_EQ(FieldSum(), one);
    DropTimeLapseField(v);
    EXPECT_FALSE(TimeLapseFieldOn(v));
    EXPECT_EQ(FieldSum(), 0);
    tdefvehicles.weapons[49].attack.range = range;
}

} // namespace
} // namespace korv

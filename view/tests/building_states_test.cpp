/*
 * Checks which animation state a building shows, as an index into its kind's list of parts.
 * FourStageKind builds the list of eight states used by the tests, BuildingStateFlags turns a
 * building, its kind and a highest life into flags, and SelectBuildingState looks for the part
 * that fits them. The expected numbers are positions in that list, so reordering it changes what
 * they mean. The last test sets the flags by hand to ask for states the list does not hold.
 */
#include <gtest/gtest.h>

#include "view/building_states.h"
#include "world/objects/objects.h"
#include "world/rules/def_buildings.h"

namespace korv {
namespace {

// States: 0 stage 1, 1 stage 2, 2 stage 3, 3 stage 4, 4 band 1 idle,
// 5 band 1 occupied, 6 band 2 idle, 7 band 3 idle.
tdefbuilding FourStageKind() {
    tdefbuilding d;
    const struct {
        bool b, m, o;
        int32_t number;
    } states[] = {{true, false, false, 1}, {true, false, false, 2}, {true, false, false, 3}, {true, false, false, 4},
                  {false, true, false, 1}, {false, false, true, 1}, {false, true, false, 2}, {false, true, false, 3}};
    for (const auto& s : states) {
        auto p = std::make_unique<tbuildanimpart>();
        p->is_b = s.b, p->is_m = s.m, p->is_o = s.o, p->state = s.number;
        // Counts the is_b states apart from the whole list: 4 at the end, against an
        // anim_part_count of 8.
        d.anim_b_parts += s.b ? 1 : 0;
        // The part must be filled before this move, since p is empty afterwards.
        d.anim_parts[d.anim_part_count++] = std::move(p);
    }
    return d;
}

TEST(BuildingStates, ChoiceByStageLifeAndOccupants) {
    tdefbuilding d = FourStageKind();
    d.building_class = 5; // a class that never shows damage stages
    const struct {
        int32_t activity, progress, duration, life, max_life, occupants;
        int32_t state;
    } cases[] = {
        {18, 1, 100, 1000, 1000, 0, 0},  {18, 100, 100, 1000, 1000, 0, 3}, {18, 50, 100, 1000, 1000, 0, 1},
        {18, 0, 0, 1000, 1000, 0, 0},    {0, 0, 0, 600, 1000, 0, 4},       {0, 0, 0, 300, 1000, 0, 6},
        {0, 0, 0, 250, 1000, 0, 7},      {0, 0, 0, 1000, 1000, 2, 5},
        {0, 0, 0, 1200, 1000, 0, 4}, // above its maximum: the top band
    };
    for (const auto& c : cases) {
        tbuilding b;
        b.number = 7;
        b.activity = c.activity, b.act_progress = c.progress, b.act_duration = c.duration;
        b.life = c.life, b.max_life = static_cast<int16_t>(c.max_life);
        b.occupant_count = static_cast<uint8_t>(c.occupants);
        // The maximum life doubles as the highest life here. It is 1000, above 500, so without the
        // exempt class the case with life 300 would give damage stage 4 (state 3) instead of band
        // 2 (state 6).
        EXPECT_EQ(SelectBuildingState(d, BuildingStateFlags(&b, d, c.max_life)), c.state)
            << "activity " << c.activity << " life " << c.life << " occupants " << c.occupants;
    }
}

// A damaged building that once stood above 500 shows its damage stages in
// bands 2 and 3; one that never did, and the exempt classes, keep their bands.
TEST(BuildingStates, DamageStages) {
    // Life 300 with a highest life of exactly 500 still expects band 2, state 6: the limit itself
    // does not count as above.
    const struct {
        int32_t building_class, life, highest;
        int32_t state;
    } cases[] = {
        {2, 600, 1000, 4}, {2, 300, 1000, 3}, {2, 250, 1000, 2}, {2, 200, 1000, 1}, {2, 100, 1000, 0},
        {2, 300, 500, 6},  {1, 300, 1000, 6}, {32, 250, 1000, 7}, {34, 300, 1000, 6},
    };
    for (const auto& c : cases) {
        tdefbuilding d = FourStageKind();
        d.building_class = c.building_class;
        tbuilding b;
        b.number = 8;
        b.life = c.life, b.max_life = 1000;
        EXPECT_EQ(SelectBuildingState(d, BuildingStateFlags(&b, d, c.highest)), c.state)
            << "class " << c.building_class << " life " << c.life << " highest " << c.highest;
    }
}

TEST(BuildingStates, UnmatchedListGivesTheFrameAfterTheLast) {
    const tdefbuilding d = FourStageKind();
    TBuildingStateFlags f;
    f.stage_mode = true, f.stage = 9;
    // Nothing matches stage 9, so the result is the number of parts, 8, one past the last filled
    // one. The empty kind below gives 0 by the same rule.
    EXPECT_EQ(SelectBuildingState(d, f), 8);
    f = {};
    f.band = 2, f.idle = false, f.occupied = true; // no occupied state of band 2
    EXPECT_EQ(SelectBuildingState(d, f), 8);
    EXPECT_EQ(SelectBuildingState(tdefbuilding{}, TBuildingStateFlags{}), 0);
}

} // namespace
} // namespace korv

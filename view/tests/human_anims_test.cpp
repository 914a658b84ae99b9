/*
 * Checks, against tables of inputs and expected numbers, how the picture frame of a human body is
 * found. A record picked by class, class type, nation, sex and attack number holds the frame
 * ranges a body pose draws on, while numbered scripts yield frames and turns of their own. The
 * direction in the pose then selects a block of the picture set. The functions get plain values,
 * so the tests need no set-up and no order among them.
 */
#include <gtest/gtest.h>

#include "view/human_anims.h"

namespace korv {
namespace {

TEST(HumanAnims, RecordChoice) {
    const struct {
        // In the class type 5 rows the attack number decides where sex does in type 1: attack 1
        // with sex 2 expects 93, the type 1 start for sex 1, and attack 2 with sex 1 expects 57.
        int32_t class_, class_type, nation, sex, attack;
        int32_t walk_start, aim_start;
    } cases[] = {
        {1, 1, 1, 1, 1, 8, 25},   {1, 1, 0, 2, 1, 8, 25},  // nation 0 takes nation 1's records
        {11, 1, 2, 1, 1, 93, 110}, {11, 1, 2, 2, 1, 57, 77}, {11, 1, 1, 1, 1, 0, 0},
        {6, 1, 1, 1, 1, 8, 26},    {6, 1, 2, 1, 1, 0, 0},    {7, 1, 2, 1, 1, 8, 0},
        {10, 1, 3, 2, 1, 8, 25},   {15, 6, 1, 1, 1, 77, 95}, {17, 6, 3, 2, 1, 134, 0},
        // Class type 5 chooses by attack number; an attack number other
        // than 1 or 2 takes the first record.
        {11, 5, 2, 2, 1, 93, 110}, {11, 5, 2, 1, 2, 57, 77}, {11, 5, 2, 2, 3, 93, 110},
        {0, 1, 1, 1, 1, 0, 0},     {22, 1, 1, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const THumanAnimRecord& r = HumanAnimRecord(c.class_, c.class_type, c.nation, c.sex, c.attack);
        EXPECT_EQ(r[1].start, c.walk_start) << "class " << c.class_ << " nation " << c.nation << " sex " << c.sex;
        EXPECT_EQ(r[3].start, c.aim_start) << "class " << c.class_ << " nation " << c.nation << " sex " << c.sex;
    }
}

TEST(HumanAnims, WalkFramesByProgressAndParity) {
    const THumanAnimRecord& r = HumanAnimRecord(1, 1, 1, 1, 1); // walk (8,16), walk with load (32,16)
    const struct {
        // Parity picks the half of the 16 walking frames after 8: 9 to 16 without it, 17 to 24
        // with it. Duration 0 gives the first frame, and elapsed beyond the duration stays on the
        // last.
        int32_t activity, elapsed, duration;
        bool parity, carrying;
        int32_t frame, dir, load_frame;
    } cases[] = {
        {2, 1, 16, false, false, 9, 0, 2},  {2, 16, 16, false, false, 16, 0, 2}, {2, 1, 16, true, false, 17, 0, 2},
        {2, 16, 16, true, false, 24, 0, 2}, {2, 0, 0, false, false, 9, 0, 2},    {2, 40, 16, true, false, 24, 0, 2},
        {3, 8, 16, false, true, 36, 4, 6},  {0, 5, 9, true, false, 1, 3, 2},     {0, 1, 1, false, true, 1, 3, 2},
        {99, 1, 1, false, false, 0, 3, 2},  {21, 1, 1, false, false, 0, 3, 2},  {15, 3, 9, false, false, 33, 3, 1},  {41, 3, 9, false, false, 51, 3, 2},
    };
    for (const auto& c : cases) {
        const int32_t end_dir = c.activity == 3 ? 4 : 3;
        const THumanPose p = HumanBodyPose(r, c.activity, c.elapsed, c.duration, c.parity, 3, end_dir, c.carrying, false);
        EXPECT_EQ(p.frame, c.frame) << c.activity << " " << c.elapsed << "/" << c.duration << " parity " << c.parity;
        // The dir column does not count for activity 2, whose rows hold 0; the end direction is
        // expected there.
        EXPECT_EQ(p.dir, c.activity == 2 ? end_dir : c.dir);
        EXPECT_EQ(p.load_frame, c.load_frame);
    }
}

TEST(HumanAnims, ScriptStepsAndTurns) {
    const struct {
        int32_t script, elapsed_before, duration, dir;
        int32_t frame, new_dir, quantised;
    } cases[] = {
        {0, 0, 12, 2, 53, 2, 0},    {0, 11, 12, 2, 58, 2, 10},  {0, 50, 12, 2, 58, 2, 50}, // past the end: last step
        {3, 5, 12, 0, 50, 0, 4},     {3, 11, 12, 0, 52, 3, 10},  {26, 0, 8, 1, 66, 0, 0},   // turn 5 from 1 gives 0
        {42, 7, 8, 4, 55, 4, 0},    {80, 9, 10, 0, 8, 0, 9},    {46, 4, 10, 5, 0, 5, 4},
    };
    for (const auto& c : cases) {
        // Frame 0 is a valid result (script 46), so -1 shows that the frame was really written.
        // The direction goes in and comes out turned.
        int32_t f = -1, d = c.dir;
        ASSERT_TRUE(HumanAnimStep(c.elapsed_before, c.script, c.duration, f, d)) << c.script;
        EXPECT_EQ(f, c.frame) << c.script << " at " << c.elapsed_before;
        EXPECT_EQ(d, c.new_dir) << c.script;
        // Progress is rounded down to the start of a step, 11 of 12 to 10 in script 0, which is
        // checked only while the script is still running.
        if (c.elapsed_before < c.duration) {
            EXPECT_EQ(QuantiseAnimProgress(c.elapsed_before, c.duration, c.script), c.quantised) << c.script;
        }
    }
    int32_t f = 0, d = 0;
    EXPECT_FALSE(HumanAnimStep(0, 81, 10, f, d));
    EXPECT_FALSE(HumanAnimStep(0, -1, 10, f, d));
    EXPECT_FALSE(HumanAnimStep(0, 3, 0, f, d));
    EXPECT_EQ(HumanAnimScriptLength(27), 10);
}

TEST(HumanAnims, SetFrameAddsTheDirectionBlock) {
    EXPECT_EQ(HumanSetFrame({9, 0, 2}, 120), 9);
    EXPECT_EQ(HumanSetFrame({9, 5, 2}, 120), 609);
    EXPECT_EQ(HumanSetFrame({9, 7, 2}, 120), 129);    // directions wrap
    EXPECT_EQ(HumanSetFrame({130, 2, 2}, 120), 241); // past the block: its first frame
    EXPECT_EQ(HumanSetFrame({0, 2, 2}, 120), 0);
    EXPECT_EQ(HumanSetFrame({5, 2, 2}, 0), 0);
}

} // namespace
} // namespace korv

/*
 * Turns what a person is and does into a frame of its picture set. HumanAnimRecord picks the
 * class's table of frame ranges, HumanBodyPose turns activity and progress into a 1-based frame
 * and a direction, and HumanSetFrame moves that frame into the direction's block. A pose comes
 * from a range of the record, from a fixed frame or from a numbered script read through
 * HumanAnimStep. The tables are constant and the functions keep no state, so equal input gives an
 * equal pose.
 */
#include "view/human_anims.h"

namespace korv {

namespace {

using R = THumanAnimRecord;

// Relies on the defaults of THumanAnimRange: each range starts at 0 with one frame, so stand and
// walk both come out as frame 1.
constexpr R kAllOnes = {};
// Indexed by class number for 1 to 11. Slot 12 is not class 12 but the second record of class 11,
// and slot 0 is a filler that keeps the index equal to the class. HumanAnimRecord tests the nation
// for slots 6, 7, 10, 11 and 12 before it hands them out.
constexpr R kClass[13] = {
    kAllOnes,
    {{{0, 1}, {8, 16}, {1, 4}, {25, 6}, {0, 1}, {32, 16}, {52, 1}, {82, 1}, {76, 6}}},
    {{{0, 1}, {8, 16}, {1, 4}, {25, 6}, {44, 1}, {45, 16}, {0, 1}, {33, 1}, {0, 1}}},
    {{{0, 1}, {8, 16}, {1, 4}, {25, 6}, {0, 1}, {8, 16}, {0, 1}, {36, 1}, {40, 12}}},
    {{{0, 1}, {8, 16}, {1, 4}, {25, 6}, {0, 1}, {8, 16}, {0, 1}, {32, 1}, {0, 1}}},
    {{{0, 1}, {8, 16}, {1, 4}, {26, 6}, {0, 1}, {8, 16}, {0, 1}, {34, 1}, {0, 1}}},
    {{{0, 1}, {8, 16}, {1, 4}, {26, 6}, {0, 1}, {8, 16}, {0, 1}, {34, 1}, {0, 1}}},  // nation 1
    {{{0, 1}, {8, 16}, {1, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},     // nation 2
    {{{0, 1}, {8, 16}, {1, 4}, {25, 2}, {0, 1}, {0, 1}, {0, 1}, {27, 1}, {0, 1}}},
    {{{0, 1}, {8, 16}, {1, 4}, {26, 6}, {0, 1}, {0, 1}, {0, 1}, {31, 1}, {0, 1}}},
    {{{0, 1}, {8, 16}, {1, 4}, {25, 6}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}},    // nation 3
    {{{87, 1}, {93, 16}, {88, 4}, {110, 6}, {0, 1}, {0, 1}, {0, 1}, {57, 16}, {8, 16}}}, // nation 2, sex 1
    {{{51, 1}, {57, 16}, {52, 4}, {77, 6}, {0, 1}, {0, 1}, {0, 1}, {57, 16}, {8, 16}}},  // nation 2, sex 2
};
// Kept out of kClass because slot 12 there is taken by class 11; HumanAnimRecord returns these
// four whatever the nation or sex.
constexpr R kClass12 = {{{0, 1}, {8, 16}, {1, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {66, 1}, {0, 1}}};
constexpr R kClass15 = {{{70, 1}, {77, 16}, {0, 1}, {95, 6}, {0, 1}, {102, 16}, {0, 1}, {122, 1}, {0, 1}}};
constexpr R kClass16 = {{{0, 1}, {8, 16}, {0, 1}, {0, 1}, {40, 1}, {48, 16}, {0, 1}, {66, 1}, {0, 1}}};
constexpr R kClass17 = {{{126, 1}, {134, 16}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {66, 1}, {0, 1}}};

// Step count and steps (frame, direction turn) of the 81 animation scripts.
struct TScript {
    // Shorter scripts leave the rest of steps zeroed, and a zeroed step looks like a real frame 0,
    // so count must match the steps written in the row.
    int32_t count;
    THumanAnimScriptStep steps[10];
};
// A row's position is its script number, and HumanBodyPose names scripts by number, so a row put
// in the middle would shift the ones after it. Frames here are 0-based; HumanBodyPose adds 1, or
// the start of a range and 1.
constexpr TScript kScripts[kHumanAnimScriptCount] = {
    {6, {{53, 0}, {54, 0}, {55, 0}, {56, 0}, {57, 0}, {58, 0}}},
    {6, {{59, 0}, {60, 0}, {61, 0}, {62, 0}, {63, 0}, {64, 0}}},
    {6, {{66, 0}, {67, 0}, {68, 0}, {69, 0}, {70, 0}, {71, 0}}},
    {6, {{52, 0}, {51, 0}, {50, 0}, {50, 3}, {51, 3}, {52, 3}}},
    {6, {{52, 0}, {51, 0}, {50, 0}, {50, 4}, {51, 4}, {52, 4}}},
    {6, {{52, 0}, {51, 0}, {50, 0}, {50, 2}, {51, 2}, {52, 2}}},
    {3, {{50, 0}, {51, 0}, {52, 0}}},
    {3, {{52, 0}, {51, 0}, {50, 0}}},
    {3, {{36, 0}, {37, 0}, {38, 0}}},
    {4, {{32, 0}, {32, 0}, {33, 0}, {33, 0}}},
    {4, {{33, 0}, {33, 0}, {34, 0}, {34, 0}}},
    {4, {{35, 0}, {35, 0}, {35, 0}, {35, 0}}},
    {4, {{33, 0}, {33, 0}, {35, 0}, {35, 0}}},
    {4, {{36, 0}, {36, 0}, {36, 0}, {36, 0}}},
    {4, {{37, 0}, {37, 0}, {38, 0}, {38, 0}}},
    {4, {{39, 0}, {39, 0}, {40, 0}, {40, 0}}},
    {4, {{41, 0}, {41, 0}, {41, 0}, {41, 0}}},
    {8, {{32, 0}, {32, 0}, {33, 0}, {33, 0}, {32, 0}, {34, 0}, {34, 0}, {33, 0}}},
    {4, {{0, 0}, {1, 0}, {0, 0}, {1, 0}}},
    {4, {{1, 0}, {2, 0}, {1, 0}, {2, 0}}},
    {2, {{3, 0}, {3, 0}}},
    {7, {{26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {29, 0}, {27, 0}}},
    {7, {{26, 0}, {27, 0}, {28, 0}, {30, 0}, {29, 0}, {27, 0}, {26, 0}}},
    {6, {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}},
    {6, {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}}},
    {8, {{58, 0}, {59, 0}, {60, 0}, {61, 0}, {62, 0}, {63, 0}, {64, 0}, {65, 0}}},
    {8, {{66, 5}, {67, 5}, {68, 5}, {69, 5}, {70, 5}, {71, 5}, {72, 5}, {73, 5}}},
    {10, {{45, 0}, {46, 0}, {47, 0}, {48, 0}, {49, 0}, {50, 0}, {51, 0}, {52, 0}, {53, 0}, {54, 0}}},
    {10, {{45, 0}, {46, 0}, {47, 0}, {48, 0}, {49, 1}, {50, 1}, {51, 1}, {52, 1}, {53, 1}, {54, 1}}},
    {10, {{6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}},
    {10, {{19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}}},
    {10, {{32, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}, {40, 0}, {41, 0}}},
    {10, {{45, 0}, {46, 0}, {47, 0}, {48, 0}, {49, 5}, {50, 5}, {51, 5}, {52, 5}, {53, 5}, {54, 5}}},
    {4, {{43, 0}, {43, 0}, {43, 0}, {43, 0}}},
    {4, {{43, 0}, {43, 0}, {43, 0}, {43, 0}}},
    {4, {{44, 0}, {45, 0}, {45, 0}, {44, 0}}},
    {4, {{43, 0}, {43, 0}, {43, 0}, {43, 0}}},
    {10, {{19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}}},
    {10, {{30, 0}, {31, 0}, {32, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}}},
    {10, {{41, 0}, {42, 0}, {43, 0}, {44, 0}, {45, 0}, {46, 0}, {47, 0}, {48, 0}, {49, 0}, {50, 0}}},
    {3, {{53, 0}, {54, 0}, {55, 0}}},
    {3, {{55, 0}, {56, 0}, {0, 0}}},
    {1, {{55, 0}}},
    {8, {{32, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}}},
    {6, {{9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}}},
    {6, {{15, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}}},
    {10, {{1, 0}, {2, 0}, {2, 0}, {1, 0}, {0, 0}, {3, 0}, {4, 0}, {4, 0}, {3, 0}, {0, 0}}},
    {10, {{25, 0}, {26, 0}, {27, 0}, {28, 0}, {28, 0}, {28, 0}, {28, 0}, {27, 0}, {26, 0}, {25, 0}}},
    {7, {{62, 0}, {63, 0}, {64, 0}, {65, 0}, {66, 0}, {67, 0}, {68, 0}}},
    {6, {{69, 0}, {70, 0}, {71, 0}, {72, 0}, {73, 0}, {74, 0}}},
    {6, {{75, 0}, {76, 0}, {77, 0}, {78, 0}, {79, 0}, {80, 0}}},
    {3, {{35, 0}, {39, 0}, {40, 0}}},
    {4, {{58, 0}, {58, 0}, {59, 0}, {60, 0}}},
    {3, {{60, 0}, {60, 0}, {61, 0}}},
    {6, {{81, 0}, {82, 0}, {83, 0}, {84, 0}, {85, 0}, {86, 0}}},
    {5, {{13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}}},
    {7, {{18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}}},
    {5, {{28, 0}, {29, 0}, {30, 0}, {31, 0}, {32, 0}}},
    {5, {{32, 0}, {33, 0}, {34, 0}, {35, 0}, {36, 0}}},
    {5, {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
    {5, {{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}},
    {8, {{6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}, {16, 0}, {18, 0}, {20, 0}}},
    {9, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
    {5, {{21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}}},
    {6, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
    {6, {{7, 5}, {8, 5}, {9, 5}, {10, 5}, {11, 5}, {12, 5}}},
    {6, {{13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}}},
    {6, {{31, 3}, {32, 3}, {33, 3}, {34, 3}, {35, 3}, {36, 3}}},
    {6, {{25, 2}, {26, 2}, {27, 2}, {28, 2}, {29, 2}, {30, 2}}},
    {6, {{19, 4}, {20, 4}, {21, 4}, {22, 4}, {23, 4}, {24, 4}}},
    {10, {{110, 0}, {111, 0}, {112, 0}, {113, 0}, {114, 0}, {115, 0}, {116, 0}, {117, 0}, {118, 0}, {119, 0}}},
    {10, {{120, 0}, {121, 0}, {122, 0}, {123, 0}, {124, 0}, {125, 0}, {126, 0}, {127, 0}, {128, 0}, {129, 0}}},
    {10, {{130, 0}, {131, 0}, {132, 0}, {133, 0}, {134, 0}, {135, 0}, {136, 0}, {137, 0}, {138, 0}, {139, 0}}},
    {10, {{120, 0}, {121, 0}, {122, 0}, {123, 0}, {124, 0}, {125, 0}, {126, 0}, {127, 0}, {128, 0}, {129, 0}}},
    {10, {{14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {20, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 0}}},
    {10, {{41, 0}, {42, 0}, {43, 0}, {44, 0}, {45, 0}, {47, 0}, {49, 0}, {50, 0}, {51, 0}, {52, 0}}},
    {10, {{28, 0}, {29, 0}, {30, 0}, {31, 0}, {32, 0}, {34, 0}, {36, 0}, {37, 0}, {38, 0}, {39, 0}}},
    {10, {{70, 0}, {72, 0}, {73, 0}, {75, 0}, {76, 0}, {77, 0}, {78, 0}, {80, 0}, {82, 0}, {83, 0}}},
    {10, {{70, 0}, {72, 0}, {73, 0}, {75, 0}, {76, 0}, {77, 0}, {78, 0}, {80, 0}, {82, 0}, {83, 0}}},
    {10, {{54, 0}, {57, 0}, {59, 0}, {61, 0}, {63, 0}, {65, 0}, {66, 0}, {67, 0}, {68, 0}, {69, 0}}},
    {10, {{7, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {12, 0}, {11, 0}, {12, 0}, {10, 0}, {8, 0}}},

};

} // namespace

// Checks the script number for HumanAnimStep and QuantiseAnimProgress too: both take length 0 as
// no such script and leave before they index or divide by it.
int32_t HumanAnimScriptLength(int32_t script) {
    return script >= 0 && script < kHumanAnimScriptCount ? kScripts[script].count : 0;
}

// On false, frame and dir are left as they were, so the caller's defaults stand. dir is read as
// well as written: the turn is added to the direction passed in, not to the previous step's.
// Script 3 over duration 12 at elapsed_before 7 takes step 7 x 6 / 12 = 3, which is frame 50 with
// turn 3, so direction 2 becomes 5.
bool HumanAnimStep(int32_t elapsed_before, int32_t script, int32_t duration, int32_t& frame, int32_t& dir) {
    const int32_t n = HumanAnimScriptLength(script);
    if (n == 0 || duration < 1) return false;
    // Multiplying before dividing keeps the fraction; divided first, the result would stay 0 until
    // the end of the activity.
    int32_t k = (elapsed_before < 0 ? 0 : elapsed_before) * n / duration;
    if (k >= n) k = n - 1; // past the end: the last step
    const THumanAnimScriptStep& st = kScripts[script].steps[k];
    frame = st.frame;
    // The second modulo brings a negative direction back into 0 to 5.
    dir = ((dir + st.turn) % 6 + 6) % 6;
    return true;
}

// Finds the step by the same division as HumanAnimStep, then scales it back to time. With 6 steps
// over duration 12, elapsed 7 is in step 3 and snaps to 6. Without a script or a duration the time
// comes back unchanged. There is no clamp here, so time past the duration gives a result past it
// too.
int32_t QuantiseAnimProgress(int32_t elapsed_before, int32_t duration, int32_t script) {
    const int32_t n = HumanAnimScriptLength(script);
    if (n == 0 || duration < 1) return elapsed_before;
    return duration * (elapsed_before * n / duration) / n;
}

// The reference points into constant tables that live as long as the program, so callers may keep
// it. Classes without a record, 13 and 14 among them, get kAllOnes.
const THumanAnimRecord& HumanAnimRecord(int32_t class_, int32_t class_type, int32_t nation, int32_t sex,
                                        int32_t attack_number) {
    switch (class_) {
    case 12: return kClass12;
    case 15: return kClass15;
    case 16: return kClass16;
    case 17: return kClass17;
    default: break;
    }
    // Must come before the switch below, whose default indexes kClass with the class number.
    if (class_ < 1 || class_ > 11) return kAllOnes;
    // Nation 0 counts as nation 1, so class 6 gets its own record for both.
    if (nation == 0) nation = 1;
    // Replaces the sex passed in, which matters only for class 11 of nation 2, the one case below
    // that reads it.
    if (class_type == 5) sex = attack_number == 2 ? 2 : 1;
    switch (class_) {
    case 6: return nation == 1 ? kClass[6] : kAllOnes;
    case 7: return nation == 2 ? kClass[7] : kAllOnes;
    case 10: return nation == 3 ? kClass[10] : kAllOnes;
    // Only sex 2 takes the second record; any other value takes the first.
    case 11: return nation != 2 ? kAllOnes : sex == 2 ? kClass[12] : kClass[11];
    default: return kClass[class_];
    }
}

// Packs the arguments for the other overload. It has no aim_walk parameter, so that stays false; a
// caller that needs it must fill a THumanPoseInput.
THumanPose HumanBodyPose(const THumanAnimRecord& r, int32_t activity, int32_t elapsed, int32_t duration,
                         bool parity, int32_t facing, int32_t end_dir, bool carrying, bool mounted, int32_t variant,
                         bool variant_flag, bool class_type5) {
    THumanPoseInput in;
    in.activity = activity, in.elapsed = elapsed, in.duration = duration, in.parity = parity;
    in.facing = facing, in.end_dir = end_dir, in.carrying = carrying, in.mounted = mounted;
    in.variant = variant, in.variant_flag = variant_flag, in.class_type5 = class_type5;
    return HumanBodyPose(r, in);
}

// Starts from an empty pose turned to the facing, and each activity changes only what it needs. An
// activity that sets no frame leaves 0, which HumanSetFrame passes on as 0.
THumanPose HumanBodyPose(const THumanAnimRecord& r, const THumanPoseInput& in) {
    THumanPose p;
    p.dir = in.facing;
    // With both raised to at least 1, elapsed - 1 cannot be negative and the divisions by duration
    // cannot be by zero.
    const int32_t elapsed = in.elapsed < 1 ? 1 : in.elapsed;
    const int32_t duration = in.duration < 1 ? 1 : in.duration;
    const int32_t variant = in.variant;
    // Steps the script from p.dir, which still holds the facing here, and leaves the turned
    // direction in it. add makes the 0-based script frame 1-based and may also move it to a range
    // of the record.
    const auto scripted = [&](int32_t script, int32_t add) {
        p.script = script;
        int32_t f = 0;
        if (HumanAnimStep(elapsed - 1, script, duration, f, p.dir)) p.frame = f + add;
    };
    // One step plays half the range and parity picks which half, so two steps in turn make a full
    // gait. Range {8, 16} at elapsed 6 of 10 gives 8 + 1 + 8 x 5 / 10 = 13, or 21 with parity. The
    // cap at start + count holds the last frame when elapsed runs past the duration.
    const auto walk = [&](const THumanAnimRange& w) {
        int32_t f = w.start + 1 + (w.count / 2) * (elapsed - 1) / duration;
        if (in.parity) f += w.count / 2;
        if (f > w.start + w.count) f = w.start + w.count;
        return f;
    };
    // The scripts of a mounted step, activities 1 to 6.
    constexpr int32_t kMountedStep[7] = {0, 1, 0, 2, 5, 3, 4};
    switch (in.activity) {
    case 0: case 7: case 8: case 9: case 32: case 33: case 34: case 42: case 43: case 45: case 46: case 54:
        // Mounted is tested before carrying, so a person who is both takes the mounted stand.
        p.frame = (in.mounted ? r[6].start : in.carrying ? r[4].start : r[0].start) + 1;
        break;
    case 1: case 2: case 3: case 4: case 5: case 6:
        p.moving = true;
        if (in.mounted) {
            // Activities 4, 5 and 6 map to scripts 5, 3 and 4, which turn the body halfway
            // through, so the direction starts from the facing and not from end_dir. Activity 5
            // uses script 3: three frames as faced, then the same three backwards, turned by 3.
            scripted(kMountedStep[in.activity], 1);
            p.stepped = in.activity >= 4;
            break;
        }
        p.dir = in.end_dir;
        // aim_walk borrows the carrying range but leaves load_frame at its default, as only
        // carrying sets it below.
        p.frame = walk(in.carrying || in.aim_walk ? r[5] : r[1]);
        // The walk frame counted from the start of its range, moved up by 2: the first frame gives
        // 3, the sixteenth 18. This holds because carrying has always taken r[5] above.
        if (in.carrying) p.load_frame = p.frame - r[5].start + 2;
        break;
    // Poses by script from the facing; the variant is the step's drawn one.
    case 14: case 44: case 47: scripted(in.variant_flag ? 13 + variant % 2 : 15 + variant % 2, 1); break;
    case 15: scripted(9 + variant % 3, 1), p.load_frame = 1; break;
    // Script 7 is script 6 played backwards, so activities 16 and 17 mirror each other.
    case 16: scripted(7, 1), p.stepped = true; break;
    case 17: scripted(6, 1), p.stepped = true; break;
    // These script frames count from the class's special pose range: with start 82, frame 0 of
    // script 18 becomes 83.
    case 19: case 20: case 36: case 50: scripted(18 + variant % 3, r[7].start + 1), p.load_frame = 1; break;
    case 35: scripted(in.class_type5 ? 51 : 33 + variant % 3, 1); break;
    case 41: p.frame = 51; break;
    // Work and play by the animation variant.
    case 11:
        // Variants outside this list show frame 1, so the person stays drawn.
        switch (variant) {
        case 2: scripted(21, 1); break;
        case 6: scripted(22, 1); break;
        case 15: scripted(43, 1), p.load_frame = 1; break;
        case 22: scripted(70, 1); break;
        case 23: scripted(71, 1); break;
        case 24: scripted(72, 1); break;
        case 25: scripted(73, 1); break;
        default: p.frame = 1; break;
        }
        break;
    case 38:
        p.moving = true;
        p.dir = in.end_dir;
        // Uses the same half-range stepping as a walk, on range 8.
        p.frame = walk(r[8]);
        break;
    default: break;
    }
    return p;
}

// Frames lie in blocks of anim_count, one per direction: frame 13 of 54 in direction 2 becomes 13
// + 108 = 121. Direction is folded into 0 to 5 first, negative values included.
int32_t HumanSetFrame(const THumanPose& p, int32_t anim_count) {
    // Frame 0 means nothing drawn and must stay 0; adding a direction block would turn it into a
    // real frame of another direction.
    if (p.frame <= 0 || anim_count <= 0) return 0;
    const int32_t d = ((p.dir % 6) + 6) % 6;
    const int32_t f = p.frame > anim_count ? 1 : p.frame;
    return f + anim_count * d;
}

} // namespace korv

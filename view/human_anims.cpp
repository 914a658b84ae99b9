#include "view/human_anims.h"

namespace korv {

namespace {

using R = THumanAnimRecord;

constexpr R kAllOnes = {};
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
constexpr R kClass12 = {{{0, 1}, {8, 16}, {1, 4}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {66, 1}, {0, 1}}};
constexpr R kClass15 = {{{70, 1}, {77, 16}, {0, 1}, {95, 6}, {0, 1}, {102, 16}, {0, 1}, {122, 1}, {0, 1}}};
constexpr R kClass16 = {{{0, 1}, {8, 16}, {0, 1}, {0, 1}, {40, 1}, {48, 16}, {0, 1}, {66, 1}, {0, 1}}};
constexpr R kClass17 = {{{126, 1}, {134, 16}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {66, 1}, {0, 1}}};

} // namespace

const THumanAnimRecord& HumanAnimRecord(int32_t class_, int32_t class_type, int32_t nation, int32_t sex,
                                        int32_t attack_number) {
    switch (class_) {
    case 12: return kClass12;
    case 15: return kClass15;
    case 16: return kClass16;
    case 17: return kClass17;
    default: break;
    }
    if (class_ < 1 || class_ > 11) return kAllOnes;
    if (nation == 0) nation = 1;
    if (class_type == 5) sex = attack_number == 2 ? 2 : 1;
    switch (class_) {
    case 6: return nation == 1 ? kClass[6] : kAllOnes;
    case 7: return nation == 2 ? kClass[7] : kAllOnes;
    case 10: return nation == 3 ? kClass[10] : kAllOnes;
    case 11: return nation != 2 ? kAllOnes : sex == 2 ? kClass[12] : kClass[11];
    default: return kClass[class_];
    }
}

THumanPose HumanBodyPose(const THumanAnimRecord& r, int32_t activity, int32_t elapsed, int32_t duration,
                         bool parity, int32_t facing, int32_t end_dir, bool carrying, bool mounted) {
    THumanPose p;
    p.dir = facing;
    if (elapsed < 1) elapsed = 1;
    if (duration < 1) duration = 1;
    const auto walk = [&](const THumanAnimRange& w) {
        int32_t f = w.start + 1 + (w.count / 2) * (elapsed - 1) / duration;
        if (parity) f += w.count / 2;
        if (f > w.start + w.count) f = w.start + w.count;
        return f;
    };
    switch (activity) {
    case 0: case 7: case 8: case 9: case 32: case 33: case 34: case 42: case 43: case 45: case 46: case 54:
        p.frame = (mounted ? r[6].start : carrying ? r[4].start : r[0].start) + 1;
        break;
    case 1: case 2: case 3: case 4: case 5: case 6:
        if (mounted) break; // mounted steps follow their own scripts
        p.dir = end_dir;
        p.frame = walk(carrying ? r[5] : r[1]);
        if (carrying) p.load_frame = p.frame - r[5].start + 2;
        break;
    // The scripted poses (work, climb, special poses) hold the standing
    // frame until their animation scripts are in place.
    case 11: case 14: case 15: case 16: case 17: case 19: case 20: case 35: case 36: case 41: case 44: case 47:
    case 50:
        p.frame = r[0].start + 1;
        break;
    case 38:
        p.dir = end_dir;
        p.frame = walk(r[8]);
        break;
    default: break;
    }
    return p;
}

int32_t HumanSetFrame(const THumanPose& p, int32_t anim_count) {
    if (p.frame <= 0 || anim_count <= 0) return 0;
    const int32_t d = ((p.dir % 6) + 6) % 6;
    const int32_t f = p.frame > anim_count ? 1 : p.frame;
    return f + anim_count * d;
}

} // namespace korv

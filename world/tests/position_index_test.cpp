// The place index's questions with clauses: the answer equals a test of
// every record, whatever the places, sides, marks, seen counts and job bits,
// however the blocks of slots mix them and however far the objects walked
// since the index last ordered them; and the index learns of seen
// counts, hurts and constructions where the rules make them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "world/combat/damage.h"
#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/position_index.h"
#include "world/units/visibility.h"

namespace korv {
namespace {

class PositionIndex : public ObjMapWorld {};

bool RecordMeets(const tjednotka* o, int32_t x, int32_t y, const TSlotClause& c) {
    if (HexDistance(x, y, o->x, o->y) > c.reach) return false;
    const uint16_t side = static_cast<uint16_t>(1u << (o->side < kSides ? o->side : 15));
    uint16_t marks = 0, seen = 0, jobs = 0;
    for (int32_t s = 0; s < kSides; ++s)
        if (o->unsuitable[s] >= 0) marks = static_cast<uint16_t>(marks | 1u << s);
    for (int32_t v = 0; v < kVisionSlots; ++v)
        if (o->seen_by[v] > 0) seen = static_cast<uint16_t>(seen | 1u << v);
    if (o->kind == kKindBuilding) jobs |= kJobBuilding;
    if (o->activity == kConstructionActivity) jobs |= kJobUnderConstruction;
    if (o->kind != kKindBuilding && o->life >= 0 && o->life < o->max_life) jobs |= kJobHurt;
    if (((side & c.sides) | (marks & c.marked) | (jobs & c.kinds)) == 0) return false;
    if (c.seen != 0 && (seen & c.seen) == 0) return false;
    return c.jobs == 0 || (jobs & c.jobs) != 0;
}

// Asks `questions` random questions of one or two clauses; each answer must
// be the slots whose records meet a clause, in slot order.
void ExpectAnswersOfEveryRecord(std::mt19937& rng, int32_t questions) {
    const auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const auto mask = [&](int32_t bits, int32_t density) {
        uint16_t m = 0;
        for (int32_t b = 0; b < bits; ++b)
            if (pick(0, 9) < density) m = static_cast<uint16_t>(m | 1u << b);
        return m;
    };
    for (int32_t q = 0; q < questions; ++q) {
        const int32_t x = pick(-20, 140), y = pick(-20, 160);
        TSlotClause c[2];
        const int32_t count = pick(1, 2);
        for (TSlotClause& k : c) {
            k.reach = pick(-1, 90);
            k.sides = mask(16, pick(0, 4));
            k.marked = mask(kSides, pick(0, 2));
            k.kinds = mask(3, pick(0, 3));
            k.seen = pick(0, 1) == 0 ? 0 : mask(kVisionSlots, pick(1, 5));
            k.jobs = pick(0, 1) == 0 ? 0 : mask(3, pick(2, 8));
        }
        std::vector<uint16_t> want;
        for (int32_t i = 0; i < ObjectCount; ++i) {
            const tjednotka* o = ObjectTable[i];
            bool met = false;
            for (int32_t k = 0; k < count; ++k) met = met || RecordMeets(o, x, y, c[k]);
            if (met) want.push_back(static_cast<uint16_t>(i));
        }
        uint16_t slots[kMaxObjects];
        const int32_t n = SlotsMatching(x, y, c, count, slots);
        EXPECT_EQ(std::vector<uint16_t>(slots, slots + n), want) << "question " << q;
    }
}

TEST_F(PositionIndex, ClausesAnswerAsATestOfEveryRecord) {
    std::mt19937 rng(7);
    const auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    // 1100 records in 35 blocks (more than one step of 32 blocks, the last
    // one partly filled); most of a block's objects stand near each other,
    // as a side's units do, some anywhere, a few past the kept places.
    for (int32_t i = 0; i < 1100; ++i) {
        const int32_t cx = 20 * (i / 32 % 6), cy = 25 * (i / 32 / 6);
        const bool stray = pick(0, 9) == 0;
        const int32_t x = stray ? pick(-60, 260) : cx + pick(0, 12), y = stray ? pick(-60, 260) : cy + pick(0, 12);
        const uint8_t kind = static_cast<uint8_t>(pick(kKindHuman, kKindBuilding));
        pjednotka o = Bare(kind, 1, pick(0, 99) == 0 ? 9000 : x, y, 0, pick(0, 11));
        o->max_life = 1000;
        o->life = pick(0, 3) == 0 ? pick(-5, 999) : 1000;
        o->activity = pick(0, 5) == 0 ? kConstructionActivity : pick(0, 30);
        for (int16_t& m : o->unsuitable) m = static_cast<int16_t>(pick(0, 20) == 0 ? pick(0, 5) : -1);
        for (uint16_t& s : o->seen_by) s = static_cast<uint16_t>(pick(0, 3) == 0 ? pick(1, 4) : 0);
    }
    InvalidatePositionIndex();
    ExpectAnswersOfEveryRecord(rng, 400);
    // Ticks in which objects walk away from their neighbours (noted, as
    // placement notes them) and new ones come: between the full rereads of
    // every 16th tick each slot keeps its place in the index's order.
    for (int32_t tick = 0; tick < 40; ++tick) {
        AgePositionIndex();
        for (int32_t k = 0; k < 40; ++k) {
            pjednotka o = ObjectTable[pick(0, ObjectCount - 1)];
            o->x = pick(-60, 200);
            o->y = pick(-60, 200);
            NoteObjectChange(o);
        }
        if (tick % 10 == 3) Bare(kKindHuman, 1, pick(0, 120), pick(0, 120), 0, pick(1, 8));
        ExpectAnswersOfEveryRecord(rng, 10);
    }
}

// A reread orders the slots below the object count only: the slots a larger
// table held before must read as empty, and the ones that come after it
// must be found where they stand, read one by one or at the next reread.
TEST_F(PositionIndex, AnswersAfterTheTableShrankAndGrewAgain) {
    std::mt19937 rng(11);
    const auto pick = [&rng](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const auto fill = [&](int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            pjednotka o = Bare(kKindHuman, 1, pick(0, 120), pick(0, 120), 0, pick(1, 8));
            o->max_life = 1000;
            o->life = 1000;
            for (int16_t& m : o->unsuitable) m = -1;
        }
    };
    fill(900);
    InvalidatePositionIndex();
    ExpectAnswersOfEveryRecord(rng, 20);
    ClearObjectTable();
    fill(100);
    ExpectAnswersOfEveryRecord(rng, 20);
    fill(300);
    ExpectAnswersOfEveryRecord(rng, 20);
    // A new object of no side past the kept places stores what an empty
    // slot does; a question for that side alone still finds it.
    pjednotka stray = Bare(kKindHuman, 1, 9000, 9000, 0, 12);
    TSlotClause sideless;
    sideless.sides = 1u << 15;
    uint16_t slots[kMaxObjects];
    ASSERT_EQ(SlotsMatching(stray->x, stray->y, &sideless, 1, slots), 1);
    EXPECT_EQ(ObjectTable[slots[0]], stray);
    for (int32_t tick = 0; tick < kTicksPerReread; ++tick) AgePositionIndex();
    fill(50);
    ExpectAnswersOfEveryRecord(rng, 20);
}

TEST_F(PositionIndex, LearnsOfSightHurtsAndConstructionsWithinTheTick) {
    pjednotka own = Placed(kKindHuman, 1, 10, 10, 0, 1);
    pjednotka foe = Placed(kKindHuman, 1, 12, 10, 0, 2);
    pjednotka mate = Placed(kKindHuman, 1, 14, 10, 0, 1);
    pjednotka site = Placed(kKindBuilding, 1, 16, 10, 0, 1);
    for (pjednotka o : {own, foe, mate, site}) o->max_life = 1000;
    InvalidatePositionIndex();
    const auto asked = [&](const TSlotClause& c) {
        uint16_t slots[kMaxObjects];
        const int32_t n = SlotsMatching(own->x, own->y, &c, 1, slots);
        std::vector<pjednotka> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(ObjectTable[slots[i]]);
        return out;
    };
    using V = std::vector<pjednotka>;
    TSlotClause seen_foes;
    seen_foes.reach = 10;
    seen_foes.sides = 1u << 2;
    seen_foes.seen = 1u << 1;
    TSlotClause needy_friends;
    needy_friends.reach = 10;
    needy_friends.sides = 1u << 1;
    needy_friends.jobs = kJobHurt | kJobUnderConstruction;
    EXPECT_EQ(asked(seen_foes), V{});
    EXPECT_EQ(asked(needy_friends), V{});
    // Side 1's sight reaches the foe; it passes out of it again.
    AddDiscVisibility(12, 10, 1, 256, 1);
    EXPECT_EQ(asked(seen_foes), V{foe});
    AddDiscVisibility(12, 10, 1, -256, 1);
    EXPECT_EQ(asked(seen_foes), V{});
    DamageObject(mate, 100, 2, false);
    EXPECT_EQ(asked(needy_friends), V{mate});
    site->activity = kConstructionActivity;
    NoteActivitySet(site);
    EXPECT_EQ(asked(needy_friends), (V{mate, site}));
}

} // namespace
} // namespace korv

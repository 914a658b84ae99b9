// Environment elements: the placement check and its fall-backs, the list at
// its limit, deletion, clearing around a point and elements in the way of sight.
#include <gtest/gtest.h>

#include <vector>

#include "world/map/envelement.h"
#include "world/rules/def_terrain.h"
#include "world/rules/rulelinks.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

class Environment : public ObjMapWorld {
protected:
    static tenvelement* Make(int32_t x, int32_t y, uint8_t set, uint8_t element) {
        tenvcreate p;
        p.x = x;
        p.y = y;
        p.set = set;
        p.element = element;
        CanPlaceEnvironment(p);
        return CreateEnvironmentElement(p);
    }
};

TEST_F(Environment, TheCheckRefusesWhatCannotStandAndFillsTheOutBytes) {
    tenvcreate p;
    p.x = 10, p.y = 10, p.set = 1, p.element = 1;
    EXPECT_TRUE(CanPlaceEnvironment(p));
    EXPECT_EQ(p.kind, 2); // a single tree
    EXPECT_EQ(p.collides, 0);
    p.element = 9; // the pine has three elements
    EXPECT_FALSE(CanPlaceEnvironment(p));
    p.element = 1, p.set = 101;
    EXPECT_FALSE(CanPlaceEnvironment(p));
    p.set = 60; // not defined
    EXPECT_FALSE(CanPlaceEnvironment(p));
    p.set = 1, p.x = -5;
    EXPECT_FALSE(CanPlaceEnvironment(p));
}

TEST_F(Environment, ACollidingElementNeedsAnEmptyHexAndAnOtherOneDoesNot) {
    Placed(kKindHuman, 1, 10, 10);
    tenvcreate p;
    p.x = 10, p.y = 10, p.set = 3, p.element = 2;
    EXPECT_TRUE(CanPlaceEnvironment(p)); // not colliding: beside or on a unit
    const int32_t held = tdefenviroments.sets[3].shapes[2].count;
    tdefenviroments.sets[3].shapes[2].count = 0;
    EXPECT_FALSE(CanPlaceEnvironment(p));
    EXPECT_EQ(p.collides, 1);
    p.x = 12;
    EXPECT_TRUE(CanPlaceEnvironment(p));
    tdefenviroments.sets[3].shapes[2].count = held;
}

TEST_F(Environment, CreationFallsBackToSetOneAndElementOne) {
    tenvcreate p;
    p.x = 10, p.y = 10, p.set = 60, p.element = 2, p.kind = 1;
    tenvelement* e = CreateEnvironmentElement(p);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->set, 1);
    EXPECT_EQ(e->kind, 2);
    p.x = 11, p.set = 2, p.element = 9;
    tenvelement* f = CreateEnvironmentElement(p);
    EXPECT_EQ(f->element, 1);
    EXPECT_EQ(Hex(11, 10).env, f);
    EXPECT_EQ(f->index, 2);
    EXPECT_EQ(EnvElementCount, 2);
}

TEST_F(Environment, AFullListRefusesTheNextElementAndChangesNothing) {
    BuildMap(60, 40, [](int32_t, int32_t) { return uint8_t(0); });
    const tmapgrid* m = CurrentMap;
    int32_t made = 0;
    for (int32_t r = m->first_row; r <= m->last_row && made < kMaxEnvElements; ++r)
        for (int32_t c = m->row_first[r]; c <= m->row_last[r] && made < kMaxEnvElements; ++c)
            if (Make(c, r, 2, 1) != nullptr) ++made;
    ASSERT_EQ(made, kMaxEnvElements);
    EXPECT_EQ(EnvElementCount, kMaxEnvElements);
    const int32_t x = m->row_last[m->last_row], y = m->last_row;
    ASSERT_EQ(Hex(x, y).env, nullptr);
    EXPECT_EQ(Make(x, y, 2, 1), nullptr);
    EXPECT_EQ(Hex(x, y).env, nullptr);
    EXPECT_EQ(EnvElementCount, kMaxEnvElements);
    // Deleting one makes room again; the last entry moves into its slot.
    tenvelement* first = EnvElements[0];
    tenvelement* last = EnvElements[kMaxEnvElements - 1];
    DestroyEnvironmentElement(first);
    EXPECT_EQ(EnvElements[0], last);
    EXPECT_EQ(last->index, 1);
    EXPECT_NE(Make(x, y, 2, 1), nullptr);
}

TEST_F(Environment, ClearingAroundRemovesDestroyableElementsWithinTwoHexes) {
    pjednotka o = Placed(kKindHuman, 1, 20, 15);
    Make(21, 15, 1, 1);  // pine, ring 1
    Make(22, 15, 1, 2);  // pine, ring 2
    Make(20, 13, 3, 1);  // boulder, ring 2, not destroyable
    Make(23, 15, 1, 1);  // pine, ring 3
    AddTemporarySight(2, 21, 15, 0, 3);
    ClearEnvironmentAround(o);
    EXPECT_EQ(Hex(21, 15).env, nullptr);
    EXPECT_EQ(Hex(22, 15).env, nullptr);
    EXPECT_NE(Hex(20, 13).env, nullptr);
    EXPECT_NE(Hex(23, 15).env, nullptr);
    EXPECT_EQ(EnvElementCount, 2);
    EXPECT_EQ(SightSources, nullptr); // the sources at a destroyed element's hex go with it
    EXPECT_EQ(Hex(21, 15).vis[2], 0);
}

TEST_F(Environment, ATallElementHidesWhatLiesBehindItBeyondTheSecondRing) {
    Make(24, 15, 1, 1); // four hexes from the viewer
    Make(20, 13, 1, 1); // two hexes away: no screen that close
    Placed(kKindHuman, 1, 20, 15, 0, 1, 9);
    EXPECT_GT(Hex(24, 15).vis[1], 0);
    EXPECT_EQ(Hex(26, 15).vis[1], 0);
    EXPECT_GT(Hex(20, 13).vis[1], 0);
    EXPECT_GT(Hex(20, 10).vis[1], 0);
}

TEST_F(Environment, ATreeGrowingInSightKeepsTheViewersCountersUndoable) {
    pjednotka viewer = Placed(kKindHuman, 1, 20, 15, 0, 1, 9);
    Make(24, 15, 1, 1);
    EXPECT_EQ(Hex(26, 15).vis[1], 0); // the view behind it is screened at once
    RemoveUnitFromMap(viewer, true);
    for (int32_t y = 3; y <= 27; ++y)
        for (int32_t x = 10; x <= 35; ++x) ASSERT_EQ(Hex(x, y).vis[1], 0) << x << "," << y;
}

} // namespace
} // namespace korv

namespace korv {
namespace {

TEST_F(Environment, DeletingAnElementGivesTheLastOneItsNumber) {
    // Three elements in a row; the deleted one leaves its hex, the last of
    // the list takes its number, the others keep theirs.
    const struct {
        int32_t deleted;         // 1..3
        int32_t numbers[3];      // afterwards, 0 for the deleted one
    } cases[] = {{1, {0, 2, 1}}, {2, {1, 0, 2}}, {3, {1, 2, 0}}};
    for (const auto& c : cases) {
        tenvelement* e[3] = {Make(10, 10, 2, 1), Make(12, 10, 2, 1), Make(14, 10, 2, 1)};
        ASSERT_EQ(EnvElementCount, 3);
        tenvelement* gone = e[c.deleted - 1];
        DeleteEnvElement(gone);
        EXPECT_EQ(EnvElementCount, 2);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(e[i]->index, c.numbers[i]) << c.deleted << " " << i;
            EXPECT_EQ(Hex(10 + 2 * i, 10).env, c.numbers[i] != 0 ? e[i] : nullptr);
            if (c.numbers[i] != 0) {
                EXPECT_EQ(EnvElements[c.numbers[i] - 1], e[i]);
            }
        }
        delete gone;
        DestroyAllEnvironmentElements();
    }
}

TEST_F(Environment, LookingAheadDrawsOnlyForDestroyableElementsBeyondTheFirstRing) {
    pjednotka v = Placed(kKindVehicle, 3, 20, 15);
    const int32_t seed = StreamSeed(7);
    EXPECT_EQ(GetEnvironmentAhead(v, 1), nullptr);
    EXPECT_EQ(GetEnvironmentAhead(v, 3), nullptr); // nothing around: no draw
    EXPECT_EQ(StreamSeed(7), seed);
    tenvelement* pine = Make(22, 15, 1, 1); // ring 2
    ASSERT_TRUE(RuleEnvSetDestroy(pine->set));
    tenvelement* found = nullptr;
    int32_t draws = 0;
    for (; draws < 50 && found == nullptr; ++draws) found = GetEnvironmentAhead(v, 2);
    EXPECT_EQ(found, pine);
    EXPECT_NE(StreamSeed(7), seed);
    EXPECT_EQ(GetEnvironmentAhead(Placed(kKindHuman, 1, 30, 20), 3), nullptr);
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// What one hex holds after an element is placed at (20, 15).
struct tcellwant {
    int32_t dx, dy;
    bool holds;        // its env is the element
    uint8_t occupancy; // environment anchor bits
    uint8_t passage;   // move_flags
};

TEST_F(Environment, EachShapeCoversItsHexesAndLeavesThePassageBitsWhenTakenOff) {
    constexpr int32_t X = 20, Y = 15;
    const struct {
        uint8_t shape;
        std::vector<thexoffset> footprint; // shape 0 only
        std::vector<tcellwant> cells;      // every other hex within 3 stays empty
    } cases[] = {
        {kEnvShapeSingle, {}, {{0, 0, true, 12, 10}, {0, -1, false, 0, 2}, {1, 0, false, 0, 2},
                               {1, 1, false, 0, 2}, {0, 1, false, 0, 2}, {-1, 0, false, 0, 2},
                               {-1, -1, false, 0, 2}}},
        // The ring holds the element; the whole second ring gets the near bit.
        {kEnvShapeSeven, {}, {{0, 0, true, 12, 10},  {0, -1, true, 0, 0},  {1, 0, true, 0, 0},
                              {1, 1, true, 0, 0},    {0, 1, true, 0, 0},   {-1, 0, true, 0, 0},
                              {-1, -1, true, 0, 0},  {0, -2, false, 0, 2}, {1, -1, false, 0, 2},
                              {2, 0, false, 0, 2},   {2, 1, false, 0, 2},  {2, 2, false, 0, 2},
                              {1, 2, false, 0, 2},   {0, 2, false, 0, 2},  {-1, 1, false, 0, 2},
                              {-2, 0, false, 0, 2},  {-2, -1, false, 0, 2}, {-2, -2, false, 0, 2},
                              {-1, -2, false, 0, 2}}},
        // A footprint: only the first hex of a lower row carries the cover
        // bit; the hexes around the footprint get the near bit.
        {kEnvShapeFootprint, {{0, 0}, {0, 1}, {1, 1}},
         {{0, 0, true, 12, 10},  {0, 1, true, 4, 10},   {1, 1, true, 0, 10},   {0, -1, false, 0, 2},
          {1, 0, false, 0, 2},   {-1, 0, false, 0, 2},  {-1, -1, false, 0, 2}, {1, 2, false, 0, 2},
          {0, 2, false, 0, 2},   {-1, 1, false, 0, 2},  {2, 1, false, 0, 2},   {2, 2, false, 0, 2}}},
        // A footprint that leaves out its anchor and reaches above it.
        {kEnvShapeFootprint, {{0, -1}, {2, 0}},
         {{0, 0, true, 12, 10},  {0, -1, true, 0, 10},  {2, 0, true, 0, 10},   {0, -2, false, 0, 2},
          {1, -1, false, 0, 2},  {-1, -1, false, 0, 2}, {-1, -2, false, 0, 2}, {2, -1, false, 0, 2},
          {3, 0, false, 0, 2},   {3, 1, false, 0, 2},   {2, 1, false, 0, 2},   {1, 0, false, 0, 2}}},
        {2, {}, {{0, 0, true, 12, 10}}}, // any other shape: its own hex only
    };
    thexlist& slot = tdefenviroments.sets[3].shapes[2];
    const thexlist held = slot;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(c.shape) << ", footprint of " << c.footprint.size());
        slot.count = static_cast<int32_t>(c.footprint.size());
        slot.hexes = c.footprint;
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) ASSERT_EQ(Hex(X + dx, Y + dy).move_flags, 0);
        auto* e = new tenvelement;
        e->x = X, e->y = Y, e->set = 3, e->element = 2, e->collides = c.shape;
        ASSERT_TRUE(AddEnvElement(e));
        const auto want = [&](int32_t dx, int32_t dy) {
            for (const tcellwant& w : c.cells)
                if (w.dx == dx && w.dy == dy) return w;
            return tcellwant{dx, dy, false, 0, 0};
        };
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) {
                const thexcell& h = Hex(X + dx, Y + dy);
                const tcellwant w = want(dx, dy);
                EXPECT_EQ(h.env == e, w.holds) << dx << "," << dy;
                EXPECT_EQ(h.occupancy, w.occupancy) << dx << "," << dy;
                EXPECT_EQ(h.move_flags, w.passage) << dx << "," << dy;
            }
        // Deleting takes every reference and anchor bit; the passage bits stay set.
        DeleteEnvElement(e);
        EXPECT_EQ(EnvElementCount, 0);
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) {
                const thexcell& h = Hex(X + dx, Y + dy);
                EXPECT_EQ(h.env, nullptr) << dx << "," << dy;
                EXPECT_EQ(h.occupancy, 0) << dx << "," << dy;
                EXPECT_EQ(h.move_flags, want(dx, dy).passage) << dx << "," << dy;
            }
        delete e;
        for (int32_t dy = -3; dy <= 3; ++dy)
            for (int32_t dx = -3; dx <= 3; ++dx) Hex(X + dx, Y + dy).move_flags = 0;
    }
    slot = held;
}

TEST_F(Environment, AnElementDestroyedThroughACoveredHexLeavesNoHexHoldingIt) {
    // The oak's second element covers three hexes; the terrain refresh of a
    // clearing recomputes the passage bits from what still stands.
    tenvelement* oak = Make(20, 15, 2, 2);
    ASSERT_NE(oak, nullptr);
    ASSERT_EQ(oak->collides, kEnvShapeFootprint);
    ASSERT_EQ(Hex(21, 15).env, oak);
    DestroyEnvironmentElement(Hex(21, 15).env);
    EXPECT_EQ(EnvElementCount, 0);
    for (int32_t dy = -2; dy <= 2; ++dy)
        for (int32_t dx = -2; dx <= 2; ++dx) EXPECT_EQ(Hex(20 + dx, 15 + dy).env, nullptr) << dx << "," << dy;
    Make(24, 15, 2, 2);
    ClearEnvironmentAt(25, 16);
    EXPECT_EQ(EnvElementCount, 0);
    EXPECT_EQ(Hex(24, 15).move_flags, 0);
    EXPECT_EQ(Hex(23, 15).move_flags, 0);
}

} // namespace
} // namespace korv

// Placement and occupancy: the hexes and edge marks of every shape in every
// facing, the anchor bits, exact undoing, the placement tests and the ways
// of finding a free place.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/allegiance.h"
#include "world/units/destruction.h"
#include "world/units/position_index.h"

namespace korv {
namespace {

// A hex on a unit's outline keeps one bit, even where it touches two covered hexes: beside the
// two-hex shape, (1, 1) has just bit 5, toward the anchor, though its neighbour in direction 4 is
// covered too. The directions are 0 (0, -1), 1 (1, 0), 2 (1, 1), 3 (0, 1), 4 (-1, 0) and 5 (-1,
// -1).
struct Mark {
    int32_t x, y;
    int32_t bit_index; // the edge byte's bit: the neighbour in that direction is covered
};
struct ShapeCase {
    int32_t size;
    std::vector<std::pair<int32_t, int32_t>> hexes; // facing 0, offsets from the anchor
    std::vector<Mark> marks;
};

// Worked out by hand from the shape table for facing 0.
const std::vector<ShapeCase>& Cases() {
    static const std::vector<ShapeCase> cases = {
        {1, {{0, 0}}, {{0, -1, 3}, {1, 0, 4}, {1, 1, 5}, {0, 1, 0}, {-1, 0, 1}, {-1, -1, 2}}},
        {2,
         {{0, 0}, {0, 1}},
         {{0, -1, 3}, {1, 0, 4}, {1, 1, 5}, {-1, -1, 2}, {1, 2, 5}, {0, 2, 0}, {-1, 1, 1}, {-1, 0, 2}}},
        {3,
         {{0, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}},
         {{0, -2, 3}, {1, -1, 3}, {2, 0, 4}, {2, 1, 4}, {2, 2, 5}, {1, 2, 5}, {0, 2, 0}, {-1, 1, 0}, {-2, 0, 1},
          {-2, -1, 1}, {-2, -2, 2}, {-1, -2, 2}}},
        {4,
         {{0, 0}, {0, 1}, {0, -1}, {1, 0}, {1, 1}, {-1, -1}, {1, 2}, {0, 2}, {-1, 1}, {-1, 0}},
         {{0, -2, 3}, {1, -1, 3}, {2, 0, 4}, {2, 1, 4}, {-2, -2, 2}, {-1, -2, 2}, {2, 2, 5}, {2, 3, 5}, {1, 3, 5},
          {0, 3, 0}, {-1, 2, 0}, {-2, 1, 1}, {-2, 0, 1}, {-2, -1, 2}}},
        {5,
         {{0, 0}, {0, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -2}, {1, -1}, {2, 0}, {2, 1}, {2, 2},
          {1, 2}, {0, 2}, {-1, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}},
         {{0, -3, 3}, {1, -2, 3}, {2, -1, 3}, {3, 0, 4}, {3, 1, 4}, {3, 2, 4}, {3, 3, 5}, {2, 3, 5}, {1, 3, 5},
          {0, 3, 0}, {-1, 2, 0}, {-2, 1, 0}, {-3, 0, 1}, {-3, -1, 1}, {-3, -2, 1}, {-3, -3, 2}, {-2, -3, 2},
          {-1, -3, 2}}},
    };
    return cases;
}

// Turns an offset r steps around the anchor, with row r of RotA giving the new x and row r of RotB
// the new y; (0, 0) stays where it is. At facing 1 the offset (0, 1) becomes (-1, 0), so direction
// 3 has become 4.
std::pair<int32_t, int32_t> Turn(std::pair<int32_t, int32_t> o, int32_t r) {
    return {o.first * RotA[r][0] + o.second * RotA[r][1], o.first * RotB[r][0] + o.second * RotB[r][1]};
}

class Placement : public ObjMapWorld {};

TEST_F(Placement, EveryShapeInEveryFacingCoversAndMarksItsHexes) {
    constexpr int32_t X = 20, Y = 15;
    for (const ShapeCase& c : Cases()) {
        for (int32_t r = 0; r < 6; ++r) {
            SCOPED_TRACE("shape " + std::to_string(c.size) + " facing " + std::to_string(r));
            const std::string before = GridBytes();
            pjednotka o = Placed(kKindVehicle, c.size, X, Y, r);
            std::set<std::pair<int32_t, int32_t>> covered;
            for (auto h : c.hexes) {
                auto t = Turn(h, r);
                covered.insert({X + t.first, Y + t.second});
            }
            std::map<std::pair<int32_t, int32_t>, uint8_t> edges;
            for (const Mark& m : c.marks) {
                auto t = Turn({m.x, m.y}, r);
                // A turned shape turns the direction of its marks as well: bit 4 at facing 3
                // becomes (4 + 3) % 6 = 1.
                edges[{X + t.first, Y + t.second}] |= static_cast<uint8_t>(1u << ((m.bit_index + r) % 6));
            }
            for (int32_t y = Y - 4; y <= Y + 4; ++y) {
                for (int32_t x = X - 4; x <= X + 4; ++x) {
                    const thexcell& h = Hex(x, y);
                    EXPECT_EQ(h.unit == o, covered.count({x, y}) == 1) << x << "," << y;
                    const auto e = edges.find({x, y});
                    EXPECT_EQ(h.near_dirs, e == edges.end() ? 0 : e->second) << x << "," << y;
                    // Only the anchor hex gets the occupancy bits of a unit, however many hexes it
                    // covers, and map_count below rises once for a placement, not once for a hex.
                    EXPECT_EQ(h.occupancy, (x == X && y == Y) ? 3 : 0) << x << "," << y;
                }
            }
            EXPECT_EQ(o->map_count, 1);
            RemoveUnitFromMap(o, true);
            EXPECT_EQ(GridBytes(), before);
            RemoveAndFreeObject(o);
        }
    }
}

TEST_F(Placement, ABuildingMarksItsOutlineAndTheFirstHexOfEachRow) {
    pjednotka b = Bare(kKindBuilding, 0, 10, 10);
    // The entries are offsets from the building's hex; the first stays at (0, 0), so the building
    // covers (10, 10), (11, 10) and (10, 11).
    b->shape = NewShape(3);
    (*b->shape)[1] = {1, 0};
    (*b->shape)[2] = {0, 1};
    b->placed = 1;
    const std::string before = GridBytes();
    PlaceUnitOnMap(b, false);
    // Unlike a unit, a building sets a bit for each covered neighbour: (11, 11) touches (11, 10)
    // in direction 0, (10, 11) in 4 and (10, 10) in 5, which makes 1 + 16 + 32 = 49.
    const std::map<std::pair<int32_t, int32_t>, uint8_t> edges = {
        {{10, 9}, 12},  {{11, 11}, 49}, {{9, 10}, 6},  {{9, 9}, 4},   {{11, 9}, 8},
        {{12, 10}, 16}, {{12, 11}, 32}, {{11, 12}, 32}, {{10, 12}, 1}, {{9, 11}, 2}};
    for (int32_t y = 6; y <= 14; ++y)
        for (int32_t x = 6; x <= 14; ++x) {
            const auto e = edges.find({x, y});
            EXPECT_EQ(Hex(x, y).near_dirs, e == edges.end() ? 0 : e->second) << x << "," << y;
        }
    EXPECT_EQ(Hex(10, 10).occupancy, 3);
    // Covered, but second in its row, so its occupancy stays 0; whether a hex is taken must be
    // read from its unit pointer, as below.
    EXPECT_EQ(Hex(11, 10).occupancy, 0);
    EXPECT_EQ(Hex(10, 11).occupancy, 1);
    EXPECT_EQ(Hex(11, 10).unit, b);
    RemoveUnitFromMap(b, false);
    EXPECT_EQ(GridBytes(), before);
}

// IsPlacementSettled promises that a removal followed by a placement would change nothing. The
// answer is checked both ways: a settled unit must come back byte for byte, and an unsettled one
// must really come back different.
TEST_F(Placement, OnlyASettledUnitIsLeftAsItIsByTakingItOffTheMapAndPuttingItBack) {
    AddDiscVisibility(20, 15, 6, 256, 2);
    struct Case {
        const char* what;
        int32_t kind, size;
        void (*disturb)(pjednotka o);
        bool settled;
    };
    // Size 0 stands for a run over the vehicle shapes 3 to 5. A disturbance changes a value that
    // placing writes or reads: a seen count set to 0 while the counter of slot 2 is above the
    // concealment, for example, is counted as 1 again by the next placement.
    const Case cases[] = {
        {"a human as placed", kKindHuman, 1, [](pjednotka) {}, true},
        {"every vehicle shape as placed", kKindVehicle, 0, [](pjednotka) {}, true},
        {"an anchor another object took", kKindHuman, 1, [](pjednotka o) { Hex(o->x, o->y).unit = nullptr; }, false},
        {"lost anchor bits", kKindHuman, 2, [](pjednotka o) { Hex(o->x, o->y).occupancy = 1; }, false},
        {"an edge bit another removal cleared", kKindVehicle, 3,
         [](pjednotka o) { Hex(o->x + 2, o->y).near_dirs = 0; }, false},
        {"a seen count off its recount", kKindHuman, 1, [](pjednotka o) { o->seen_by[2] = 0; }, false},
        {"a counter fallen to the concealment", kKindHuman, 1,
         [](pjednotka o) { Hex(o->x, o->y).vis[2] = o->stealth; }, false},
        {"the ninth slot's counter risen above it", kKindHuman, 1,
         [](pjednotka o) { Hex(o->x, o->y).vis[8] = o->stealth + 1; }, false},
    };
    for (const Case& c : cases) {
        for (int32_t size = c.size == 0 ? 3 : c.size; size <= (c.size == 0 ? 5 : c.size); ++size) {
            SCOPED_TRACE(std::string(c.what) + ", size " + std::to_string(size));
            pjednotka o = Placed(c.kind, size, 20, 15, 2);
            c.disturb(o);
            const std::string grid = GridBytes();
            const std::vector<uint16_t> seen(o->seen_by, o->seen_by + kVisionSlots);
            EXPECT_EQ(IsPlacementSettled(o), c.settled);
            RemoveUnitFromMap(o, false);
            PlaceUnitOnMap(o, false);
            const bool same = GridBytes() == grid && std::vector<uint16_t>(o->seen_by, o->seen_by + kVisionSlots) == seen;
            EXPECT_EQ(same, c.settled);
            RemoveUnitFromMap(o, false);
            RemoveAndFreeObject(o);
        }
    }
    // Buildings note a change of the sight's terrain on every placement.
    pjednotka b = Placed(kKindBuilding, 1, 10, 10);
    EXPECT_FALSE(IsPlacementSettled(b));
}

TEST_F(Placement, TwoHexShapeFacingOneStandsOnItsAnchorAndTheHexBehind) {
    pjednotka o = Placed(kKindHuman, 2, 10, 10, 1);
    EXPECT_EQ(Hex(10, 10).unit, o);
    EXPECT_EQ(Hex(9, 10).unit, o);
    EXPECT_EQ(Hex(11, 10).unit, nullptr);
}

// The comparison is strict: with a concealment of 5, a counter of 5 does not see the unit and 6
// does. Stealth and counters are set before the placement, which takes the seen counts from them.
TEST_F(Placement, SeenCountsStartFromTheCountersAboveTheConcealment) {
    pjednotka o = Bare(kKindHuman, 1, 10, 10, 0, 1);
    Hex(10, 10).vis[3] = 5;
    Hex(10, 10).vis[4] = 6;
    o->stealth = 5;
    o->placed = 1;
    PlaceUnitOnMap(o, false);
    EXPECT_EQ(o->seen_by[3], 0);
    EXPECT_EQ(o->seen_by[4], 1);
    EXPECT_EQ(o->seen_by[1], 1); // its own side
}

TEST_F(Placement, AnObjectInActivity59IsNeitherPlacedNorRemoved) {
    pjednotka o = Bare(kKindHuman, 1, 10, 10);
    o->activity = 59;
    PlaceUnitOnMap(o, true);
    EXPECT_EQ(Hex(10, 10).unit, nullptr);
    EXPECT_EQ(o->map_count, 0);
    o->activity = 0;
    PlaceUnitOnMap(o, false);
    o->activity = 59;
    RemoveUnitFromMap(o, false);
    EXPECT_EQ(Hex(10, 10).unit, o);
}

TEST_F(Placement, ThePlaceIndexFindsTheObjectsNearAHexInSlotOrderAfterEveryMove) {
    pjednotka a = Placed(kKindHuman, 1, 10, 10);
    pjednotka b = Placed(kKindHuman, 1, 30, 10);
    pjednotka c = Placed(kKindHuman, 1, 12, 11);
    const auto near = [](int32_t x, int32_t y, int32_t reach) {
        uint16_t slots[kMaxObjects];
        const int32_t n = ObjectSlotsWithinReach(x, y, reach, slots);
        std::vector<pjednotka> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(ObjectTable[slots[i]]);
        return out;
    };
    using V = std::vector<pjednotka>;
    EXPECT_EQ(near(10, 10, 2), (V{a, c}));
    EXPECT_EQ(near(10, 10, 1), (V{a}));
    // Offsets of opposite signs cost their sum: (12, 11) to (13, 10) is two.
    EXPECT_EQ(near(13, 10, 1), (V{}));
    EXPECT_EQ(near(13, 10, 2), (V{c}));
    // The coordinates change only while the object is off the map, so that the removal still finds
    // the hexes it holds. Although b is placed last, it is listed between a and c, by its slot.
    RemoveUnitFromMap(b, false);
    b->x = 11;
    PlaceUnitOnMap(b, false);
    EXPECT_EQ(near(10, 10, 2), (V{a, b, c}));
    // A hex beyond the kept places gets every object.
    EXPECT_EQ(near(100000, 10, 2), (V{a, b, c}));
}

TEST_F(Placement, ThePlaceIndexGivesATargetChoiceOnlyHostileOrMarkedObjectsAndLearnsOfChanges) {
    pjednotka own = Placed(kKindHuman, 1, 10, 10, 0, 1);
    pjednotka foe = Placed(kKindHuman, 1, 11, 10, 0, 2);
    pjednotka other = Placed(kKindHuman, 1, 12, 10, 0, 3);
    pjednotka far = Placed(kKindHuman, 1, 40, 10, 0, 2);
    // Bit n of the mask stands for side n. With an empty mask and no marks, even a neighbour of
    // another side is left out.
    const auto targets = [](int32_t side, uint16_t hostile) {
        uint16_t slots[kMaxObjects];
        const int32_t n = TargetSlotsWithinReach(10, 10, 5, side, hostile, slots);
        std::vector<pjednotka> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(ObjectTable[slots[i]]);
        return out;
    };
    using V = std::vector<pjednotka>;
    constexpr uint16_t kSide2 = 1u << 2, kSides2And3 = (1u << 2) | (1u << 3);
    EXPECT_EQ(targets(1, kSide2), (V{foe}));
    EXPECT_EQ(targets(1, kSides2And3), (V{foe, other}));
    EXPECT_EQ(targets(1, 0), (V{}));
    // A mark of the asking side brings in an object of any side; another
    // side's mark does not.
    SetAttackMark(own, 1, 0);
    SetAttackMark(other, 4, 0);
    EXPECT_EQ(targets(1, kSide2), (V{own, foe}));
    // own leaves the list with its mark, as its side 1 is not in the mask; other keeps the mark of
    // side 4 and comes back below only through its new side.
    ClearAttackMarks(own);
    // A side changed where it stands is seen by the next question.
    SetObjectSide(other, 2);
    EXPECT_EQ(targets(1, kSide2), (V{foe, other}));
    RemoveUnitFromMap(far, false);
    far->x = 13;
    PlaceUnitOnMap(far, false);
    EXPECT_EQ(targets(1, kSide2), (V{foe, other, far}));
}

TEST_F(Placement, ASteppingUnitHoldsBothHexes) {
    pjednotka o = Bare(kKindHuman, 1, 10, 10);
    o->move_flag = 1;
    o->move_x = 11;
    o->move_y = 10;
    o->move_dir = 1;
    const std::string before = GridBytes();
    // Places the unit on its own hex and on the target of the step, which counts as two in
    // map_count, while x stays 10. The matching RemoveUnitWithTarget is needed to give back both
    // hexes.
    PlaceUnitWithTarget(o, false);
    EXPECT_EQ(Hex(10, 10).unit, o);
    EXPECT_EQ(Hex(11, 10).unit, o);
    EXPECT_EQ(o->map_count, 2);
    EXPECT_EQ(o->x, 10);
    RemoveUnitWithTarget(o, false);
    EXPECT_EQ(GridBytes(), before);
}

TEST_F(Placement, ASteppingOneHexUnitIsSeenOnTheHexItEntersOnly) {
    // The disc of radius 3 covers both hexes of the step, so slot 2 could see the unit on either;
    // taking 256 back from one hex at a time shows which of them counts.
    AddDiscVisibility(10, 10, 3, 256, 2);
    pjednotka o = Bare(kKindHuman, 1, 10, 10, 1, 1);
    o->move_flag = 1;
    o->move_x = 11;
    o->move_y = 10;
    o->move_dir = 1;
    PlaceUnitWithTarget(o, false);
    EXPECT_EQ(o->seen_by[2], 1);
    EXPECT_EQ(o->seen_by[1], 1); // its own side
    AddHexVisibility(10, 10, 2, -256); // the hex it leaves does not count
    EXPECT_EQ(o->seen_by[2], 1);
    AddHexVisibility(11, 10, 2, -256);
    EXPECT_EQ(o->seen_by[2], 0);
}

TEST_F(Placement, HexFreedomAndFitting) {
    Placed(kKindHuman, 1, 10, 10);
    EXPECT_FALSE(IsHexFree(10, 10));
    EXPECT_TRUE(IsHexFree(12, 10));
    EXPECT_FALSE(IsHexFree(-1, 10));
    // If the corner is in zone 4 it is tested itself; otherwise x = -1 gives a hex off the map,
    // and the answer must be false both ways.
    EXPECT_FALSE(IsHexFree(Hex(0, 0).zone == 4 ? 0 : -1, 0)); // the edge zone is blocked
    pjednotka h = Bare(kKindHuman, 1, 10, 10);
    EXPECT_FALSE(CanPlaceUnit(h));
    h->x = 12;
    EXPECT_TRUE(CanPlaceUnit(h));
    pjednotka v = Bare(kKindVehicle, 3, 11, 10);
    EXPECT_FALSE(CanPlaceUnit(v)); // an edge mark of the human lies under it
    v->x = 20;
    EXPECT_FALSE(CanPlaceUnit(v)); // a bare record has no movement type
}

TEST_F(Placement, PlaceUnitNearDrawsAtMostFourRadiusSquaredPairsFromStream16) {
    // Block a whole neighbourhood so that every try fails.
    for (int32_t y = 2; y <= 28; ++y)
        for (int32_t x = 2; x <= 38; ++x) Hex(x, y).closed = 1, Hex(x, y).zone = 5;
    pjednotka o = Bare(kKindHuman, 1, 15, 15);
    const int32_t before = StreamSeed(16);
    EXPECT_FALSE(PlaceUnitNear(o, 3));
    const int32_t after = StreamSeed(16);
    // Rewinds the stream and draws by hand what the failed search must have used: radius 3 allows
    // 4 x 3 x 3 = 36 tries of two draws each, so 72 draws have to end at the same seed.
    SetStreamSeed(16, before);
    for (int32_t i = 0; i < 2 * 36; ++i) StreamRandom16(7);
    EXPECT_EQ(after, StreamSeed(16));
    EXPECT_EQ(o->placed, 0);
}

TEST_F(Placement, PlaceUnitNearTakesTheSpotWhereItStandsWhenFree) {
    pjednotka o = Bare(kKindHuman, 1, 15, 15);
    const int32_t before = StreamSeed(16);
    EXPECT_TRUE(PlaceUnitNear(o, 3));
    // The hex it stands on is tried before any draw, so the stream does not move and later draws
    // from it stay the same.
    EXPECT_EQ(StreamSeed(16), before);
    EXPECT_EQ(Hex(15, 15).unit, o);
    EXPECT_EQ(o->placed, 1);
}

TEST_F(Placement, TeleportFailsAtRowZeroAndOntoAnOccupiedPointWithoutRadius) {
    pjednotka o = Placed(kKindHuman, 1, 10, 10);
    Placed(kKindHuman, 1, 14, 14);
    EXPECT_FALSE(TeleportUnitNear(o, 12, 0, 5));
    const std::string before = GridBytes();
    // Radius 0 leaves only the named hex, which is taken. A refused teleport must leave the grid,
    // the position and the activity as they were.
    EXPECT_FALSE(TeleportUnitNear(o, 14, 14, 0));
    EXPECT_EQ(GridBytes(), before);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->activity, 0);
}

TEST_F(Placement, ATeleportHoldsBothPlacesUntilTheJumpEnds) {
    pjednotka o = Placed(kKindHuman, 1, 10, 10);
    EXPECT_TRUE(TeleportUnitNear(o, 15, 12, 0));
    EXPECT_EQ(o->activity, 45);
    EXPECT_EQ(o->act_p1, 15);
    EXPECT_EQ(o->act_p2, 12);
    // The landing hex is taken as soon as the jump starts; x and y still name the old place, and
    // the target is kept in act_p1 and act_p2.
    EXPECT_EQ(Hex(10, 10).unit, o);
    EXPECT_EQ(Hex(15, 12).unit, o);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->map_count, 2);
}

TEST_F(Placement, PushUnitAwayLandsInTheDirectionOfThePush) {
    pjednotka o = Placed(kKindHuman, 1, 20, 15);
    PushUnitAway(o, 8, 3);
    ASSERT_EQ(o->activity, 45);
    EXPECT_GT(o->act_p2, 15); // direction 3 is down the rows
    pjednotka b = Placed(kKindBuilding, 1, 10, 10);
    // A building is refused before the first draw from stream 7; a draw for a push that does
    // nothing would shift the random numbers that follow.
    const int32_t seed = StreamSeed(7);
    PushUnitAway(b, 8, 3);
    EXPECT_EQ(StreamSeed(7), seed);
}

// A teleporter's order holds the landing place and takes the unit off its
// own hex while the teleport runs (activity 46). A push then would start a
// second jump over the first and leave the landing place held for ever; a
// unit destroyed before it lands gives the landing place back.
TEST_F(Placement, AUnitATeleporterSendsAwayKeepsItsLandingPlace) {
    pjednotka o = Placed(kKindHuman, 1, 10, 10);
    ASSERT_TRUE(TeleportUnitNear(o, 15, 12, 0));
    // Rebuilds the state in the middle of a teleport: the unit's own hex is given up while (15,
    // 12) stays held, and x and y still say (10, 10). The landing place can therefore be found
    // only through act_p1 and act_p2.
    RemoveUnitFromMap(o, false);
    o->activity = 46;
    o->act_progress = 1;
    o->act_duration = 10;
    const int32_t seed = StreamSeed(7);
    PushUnitAway(o, 8, 3);
    EXPECT_EQ(StreamSeed(7), seed);
    EXPECT_EQ(o->activity, 46);
    EXPECT_EQ(o->act_p1, 15);
    EXPECT_EQ(o->act_p2, 12);
    ASSERT_EQ(Hex(15, 12).unit, o);
    destroy_unit(o, false);
    EXPECT_EQ(Hex(15, 12).unit, nullptr);
    EXPECT_EQ(Hex(10, 10).unit, nullptr);
}

TEST_F(Placement, NearestVisibleHumanOfASide) {
    // The sight that counts is that of the human looked for: far, at distance 5, and near, at 2,
    // both reach (10, 10) with 8, until near loses its sight. The human of side 3 is closer than
    // both but is passed over.
    pjednotka far = Placed(kKindHuman, 1, 5, 5, 0, 2, 8);
    pjednotka near = Placed(kKindHuman, 1, 12, 10, 0, 2, 8);
    Placed(kKindHuman, 1, 11, 10, 0, 3, 8);
    EXPECT_EQ(FindNearestVisibleHuman(10, 10, 2), near);
    near->sight = 0;
    EXPECT_EQ(FindNearestVisibleHuman(10, 10, 2), far);
    EXPECT_EQ(FindNearestVisibleHuman(10, 10, 5), nullptr);
}

// Stands in for the start of a step and notes the activity the unit has at that moment, so the
// test sees the chosen direction and the unit stays on its hex.
class StepHooks : public TObjMapHooks {
public:
    void StartNextStep(tjednotka* o) override { activities.push_back(o->activity); }
    std::vector<int32_t> activities;
};

TEST_F(Placement, StepUnitBackStartsTheStepOppositeItsFacing) {
    StepHooks hooks;
    SetObjMapHooks(&hooks);
    pjednotka o = Placed(kKindHuman, 1, 10, 10, 1);
    StepUnitBack(o);
    EXPECT_EQ(hooks.activities, std::vector<int32_t>{5}); // direction 4, plus one
    EXPECT_EQ(Hex(10, 10).unit, o);
    EXPECT_EQ(o->map_count, 1);
}

TEST_F(Placement, ResetAllVisibilityForgetsTheExploredMapAndRebuildsTheSums) {
    pjednotka a = Placed(kKindHuman, 1, 20, 15, 0, 1, 5);
    AddTemporarySight(2, 8, 8, 0, 3);
    Hex(30, 20).explored = 0xFF;
    ResetAllVisibility();
    EXPECT_EQ(Hex(30, 20).explored, 0);
    EXPECT_EQ(Hex(8, 8).vis[2], 0); // sources are not applied again
    // Exactly one share of 256: the reset adds the sight of the placed unit once, from zero. A
    // share counted twice would also survive the removal below and leave vis[1] above 0.
    EXPECT_EQ(Hex(20, 15).vis[1], 256);
    EXPECT_NE(Hex(21, 15).explored & 2, 0);
    RemoveUnitFromMap(a, true);
    EXPECT_EQ(Hex(21, 15).vis[1], 0);
}

TEST_F(Placement, RefreshingAroundAPointReappliesTheSightOfWhoSeesIt) {
    pjednotka a = Placed(kKindHuman, 1, 20, 15, 0, 1, 5);
    Placed(kKindHuman, 1, 35, 25, 0, 2, 3); // too far to see the point
    const std::string before = CellBytes();
    // Passing false takes away the sight of the units that see the point and true adds it back, so
    // the calls belong in pairs; the unit of side 2 is too far off and keeps its 256.
    RefreshUnitsAround(nullptr, 22, 15, false, 0);
    EXPECT_EQ(Hex(20, 15).vis[1], 0);
    EXPECT_EQ(Hex(35, 25).vis[2], 256);
    RefreshUnitsAround(nullptr, 22, 15, true, 0);
    EXPECT_EQ(CellBytes(), before);
    // The last argument widens the sight of 5: (25, 15) is at distance 5 and seen, (27, 15) is at
    // 7 and seen only with 2 added.
    EXPECT_TRUE(IsPointInSight(a, 25, 15, 0));
    EXPECT_FALSE(IsPointInSight(a, 27, 15, 0));
    EXPECT_TRUE(IsPointInSight(a, 27, 15, 2));
}

} // namespace
} // namespace korv

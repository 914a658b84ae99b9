// Visibility: the weights of a viewer's sight, line of sight across
// heights, exact undoing, concealment, sight sources, whole-map passes,
// the local fog and the seen counts of objects of several hexes.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "world/geometry/hex.h"
#include "world/tests/objmap_fixture.h"
#include "world/units/queries.h"

namespace korv {
namespace {

// Expected counters come from FlatWeight, a second statement of the sight rule that does not go
// through the map, so the tests compare two independent calculations. A seen hex gets 256 inside
// the inner radius and 1 between the inner and outer radii, and the weights of several viewers add
// up in one counter per slot.
class Visibility : public ObjMapWorld {
protected:
    // The counters of one slot around a point, as the sight rules say they
    // must be on flat open ground.
    static int32_t FlatWeight(int32_t dx, int32_t dy, int32_t sight, int32_t climb = 0) {
        // The inner radius is about two thirds of the sight, rounded down: sight 1 gives 1, sight
        // 6 gives 14 / 3 = 4, sight 9 gives 6 and sight 10 gives 7. The direct scans further down
        // pass 10 and 7 for the same reason.
        const int32_t inner = (sight + 1) * 2 / 3;
        const int32_t d = HexPixelDistance(dx, dy);
        if (dx == 0 && dy == 0) return 256;
        // Worked for sight 6 on level ground: full weight up to 4 * 86 + 15 = 359 pixels, weight 1
        // up to 6 * 86 + 30 = 546. One level of climb moves these limits to 371 and 570.
        if (climb * 12 + inner * 86 + 15 >= d) return 256;
        if (climb * 24 + sight * 86 + 30 >= d) return 1;
        return 0;
    }
};

TEST_F(Visibility, SightZeroSeesItsOwnHexOnlyAndMinusOneNothing) {
    Placed(kKindHuman, 1, 20, 15, 0, 1, 0);
    Placed(kKindHuman, 1, 10, 10, 0, 2, -1);
    for (int32_t y = 5; y <= 25; ++y)
        for (int32_t x = 5; x <= 30; ++x) {
            // Sight 0 still gives the full 256 on the viewer's own hex, while sight -1 means no
            // sight at all, not even there. Other tests use -1 for objects that must be looked at
            // without adding counters of their own.
            EXPECT_EQ(Hex(x, y).vis[1], (x == 20 && y == 15) ? 256 : 0);
            EXPECT_EQ(Hex(x, y).vis[2], 0);
        }
}

TEST_F(Visibility, OnFlatGroundTheInnerAndOuterRadiiFollowThePixelDistance) {
    for (int32_t sight : {1, 6, 9}) {
        SCOPED_TRACE(sight);
        pjednotka o = Placed(kKindHuman, 1, 22, 15, 0, 1, sight);
        for (int32_t y = 2; y <= 28; ++y)
            for (int32_t x = 12; x <= 34; ++x) EXPECT_EQ(Hex(x, y).vis[1], FlatWeight(x - 22, y - 15, sight)) << x << "," << y;
        // With true the unit's sight goes together with its body. Every counter has to fall back
        // to exactly 0, so the removal must subtract the same weights that the placement added.
        RemoveUnitFromMap(o, true);
        for (int32_t y = 2; y <= 28; ++y)
            for (int32_t x = 12; x <= 34; ++x) ASSERT_EQ(Hex(x, y).vis[1], 0);
    }
}

TEST_F(Visibility, AViewerOneLevelUpReachesFurther) {
    BuildMap(40, 30, [](int32_t c, int32_t r) { return uint8_t(c == 22 && r == 15 ? 1 : 0); });
    Placed(kKindHuman, 1, 22, 15, 0, 1, 6);
    int32_t gained = 0;
    for (int32_t y = 2; y <= 28; ++y)
        for (int32_t x = 12; x <= 34; ++x) {
            // The viewer stands one level above everything around it, so the climb is 1 for each
            // hex but its own, which has the full weight whatever the climb.
            EXPECT_EQ(Hex(x, y).vis[1], FlatWeight(x - 22, y - 15, 6, (x == 22 && y == 15) ? 0 : 1));
            if (FlatWeight(x - 22, y - 15, 6, 1) != FlatWeight(x - 22, y - 15, 6)) ++gained;
        }
    // Guards the test itself: if the extra level changed no weight inside the rectangle, the
    // comparison above could not tell a climbing viewer from a flat one.
    EXPECT_GT(gained, 0);
}

TEST_F(Visibility, AWallHidesTheLowGroundBehindItButNotAHigherHill) {
    BuildMap(40, 30, [](int32_t c, int32_t r) {
        if (c == 17 && r >= 13 && r <= 17) return uint8_t(20);
        if (c == 22 && r == 15) return uint8_t(40);
        return uint8_t(0);
    });
    Placed(kKindHuman, 1, 14, 15, 0, 1, 10);
    EXPECT_EQ(Hex(16, 15).vis[1], 256);  // in front of the wall
    EXPECT_GT(Hex(17, 15).vis[1], 0);    // the wall itself
    EXPECT_EQ(Hex(19, 15).vis[1], 0);    // low ground behind it
    EXPECT_EQ(Hex(20, 15).vis[1], 0);
    EXPECT_GT(Hex(22, 15).vis[1], 0);    // a hill that rises above the wall's horizon
    EXPECT_GT(Hex(14, 20).vis[1], 0);    // beside the wall nothing hides
}

TEST_F(Visibility, TheScanIgnoresTerrainBelowMinusOne) {
    BuildMap(40, 30, [](int32_t c, int32_t r) { return uint8_t(c == 17 && r >= 13 && r <= 17 ? 20 : 0); });
    pjednotka o = Bare(kKindHuman, 1, 14, 15, 0, 1, 0);
    // The radii are those of a sight of 10, outer 10 and inner 7, but negated, which makes the
    // scan pass over the wall. The unit comes from Bare and is not placed, so this call is the one
    // source of sight in slot 1.
    ApplySightScan(o, 14, 15, 0, 256, 1, 1, -10, -7);
    EXPECT_GT(Hex(19, 15).vis[1], 0);
}

TEST_F(Visibility, AddingAndRemovingASightRestoresCountersAndSeenCountsAndKeepsExplored) {
    pjednotka target = Placed(kKindVehicle, 3, 24, 15, 0, 2, -1);
    // The target has sight -1, so this snapshot holds no counters from viewers.
    const std::string before = CellBytes();
    uint16_t seen_before[9];
    std::memcpy(seen_before, target->seen_by, sizeof seen_before);
    pjednotka viewer = Placed(kKindHuman, 1, 20, 15, 0, 1, 6);
    EXPECT_GT(target->seen_by[1], 0);
    RemoveUnitFromMap(viewer, true);
    Hex(20, 15).vis[1] = 0; // the viewer's own cell held its own sight only
    EXPECT_EQ(CellBytes(), before);
    EXPECT_EQ(std::memcmp(seen_before, target->seen_by, sizeof seen_before), 0);
    // Explored bits outlive the sight that set them. This holds beside the equality above because
    // CellBytes leaves those bits out of its snapshot.
    EXPECT_NE(Hex(23, 15).explored & (1u << 1), 0);
}

TEST_F(Visibility, TheSeenCountOfALargeObjectCountsItsSeenHexes) {
    // Seven hexes of a vehicle; a disc of radius 1 next to it sees two of them.
    pjednotka v = Placed(kKindVehicle, 3, 20, 15, 0, 2, -1);
    EXPECT_EQ(v->seen_by[1], 0);
    EXPECT_EQ(v->seen_by[2], 1); // its own side
    AddDiscVisibility(22, 16, 1, 256, 1);
    EXPECT_EQ(v->seen_by[1], 2); // (21,15) and (21,16)
    // Taking the vehicle off and putting it back makes the placement count from the counters
    // already lying in the cells. It must reach the same 2 that the disc produced step by step
    // while the vehicle stood there.
    RemoveUnitFromMap(v, false);
    PlaceUnitOnMap(v, false);
    EXPECT_EQ(v->seen_by[1], 2); // placement counts the same way
    AddDiscVisibility(22, 16, 1, -256, 1);
    EXPECT_EQ(v->seen_by[1], 0);
}

TEST_F(Visibility, AHugeFootprintIsCountedHexByHexWithoutWrapping) {
    BuildMap(80, 40, [](int32_t, int32_t) { return uint8_t(0); });
    pjednotka b = Bare(kKindBuilding, 0, 30, 10, 0, 1);
    b->shape = NewShape(300);
    // Lays the 300 hexes out in rows of 25, twelve rows deep: i = 299 gives the offset (24, 11),
    // so the hex (54, 21). That is why the map is built larger than in the other tests.
    for (int32_t i = 0; i < 300; ++i) (*b->shape)[i] = {static_cast<int16_t>(i % 25), static_cast<int16_t>(i / 25)};
    b->placed = 1;
    PlaceUnitOnMap(b, false);
    for (int32_t i = 0; i < 300; ++i) AddHexVisibility(30 + i % 25, 10 + i / 25, 2, 256);
    // 300 does not fit in eight bits, where it would wrap to 44. The count kept up to date hex by
    // hex and the full recount by RecountSeenBy must agree on it.
    EXPECT_EQ(b->seen_by[2], 300);
    RecountSeenBy(b);
    EXPECT_EQ(b->seen_by[2], 300);
    for (int32_t i = 0; i < 300; ++i) AddHexVisibility(30 + i % 25, 10 + i / 25, 2, -256);
    EXPECT_EQ(b->seen_by[2], 0);
}

TEST_F(Visibility, CountersNeverWrapWhateverTheNumberOfViewers) {
    for (int32_t i = 0; i < 300; ++i) AddHexVisibility(20, 15, 1, 256);
    // 300 * 256 is 76800, which sixteen bits would wrap to 11264. The seen count below stays 1,
    // because it counts seen hexes of the object and not the viewers looking at them.
    EXPECT_EQ(Hex(20, 15).vis[1], 300 * 256);
    pjednotka o = Placed(kKindHuman, 1, 20, 15, 0, 2, -1);
    EXPECT_EQ(o->seen_by[1], 1);
}

TEST_F(Visibility, ACrawlingHumanIsSeenOnlyInsideAnInnerRadius) {
    pjednotka o = Bare(kKindHuman, 1, 20, 15, 0, 2);
    // A hex of the object counts as seen when its counter is above the stealth value. With 255, a
    // counter of 255 is not enough and 256 is, so one viewer within its inner radius reveals the
    // human while a single outer weight of 1 does not.
    o->stealth = 255;
    o->placed = 1;
    PlaceUnitOnMap(o, false);
    AddHexVisibility(20, 15, 1, 255);
    EXPECT_EQ(o->seen_by[1], 0);
    AddHexVisibility(20, 15, 1, 1);
    EXPECT_EQ(o->seen_by[1], 1);
}

// Taking a sight away looks through the ground as it stands then: a wall
// put up or pulled down since the sight was added changes what goes.
TEST_F(Visibility, TakingSightAwayLooksThroughTheGroundAsItStandsThen) {
    // Both directions matter. A wall put up after the sight was added makes the removal subtract
    // too little and leaves positive counters; a wall pulled down makes it subtract too much, and
    // counters go below zero.
    for (const bool wall_first : {false, true}) {
        SCOPED_TRACE(wall_first);
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        const auto wall = [] {
            pjednotka b = Bare(kKindBuilding, 0, 17, 15, 0, 2);
            AsBuilding(b)->btype = 20; // the sample rules' sight wall
            b->shape = NewShape(1);
            b->placed = 1;
            PlaceUnitOnMap(b, false);
            return b;
        };
        pjednotka b = wall_first ? wall() : nullptr;
        pjednotka viewer = Placed(kKindHuman, 1, 14, 15, 0, 1, 10);
        // Visits the map row by row in a fixed order. The flat list of earlier counters relies on
        // it, since its entries are matched to hexes by position alone.
        const auto each_hex = [](auto&& f) {
            for (int32_t r = CurrentMap->first_row; r <= CurrentMap->last_row; ++r)
                for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c) f(Hex(c, r), c, r);
        };
        std::vector<int32_t> added;
        each_hex([&](const thexcell& h, int32_t, int32_t) { added.push_back(h.vis[1]); });
        if (b != nullptr) RemoveUnitFromMap(b, false);
        else b = wall();
        // The same scan in slot 3 gives what the ground now lets through.
        ApplySightScan(viewer, 14, 15, 0, 256, 1, 3, 10, 7);
        // Must come after the ground has changed, with the viewer still at (14,15), so that it
        // subtracts just what the slot 3 scan recorded. A hex of weight 256 that the new wall
        // hides keeps 256 - 0 = 256; with the wall gone instead, it ends at 0 - 256 = -256.
        RemoveUnitFromMap(viewer, true);
        size_t i = 0;
        int32_t left = 0;
        each_hex([&](const thexcell& h, int32_t c, int32_t r) {
            EXPECT_EQ(h.vis[1], added[i++] - h.vis[3]) << c << "," << r;
            if (h.vis[1] != 0) ++left;
        });
        // Some counters have to stay off zero, otherwise the wall made no difference and the
        // equality above proved nothing about it.
        EXPECT_GT(left, 0);
    }
}

// A sight put back at a hex the viewer stood on before sees what a fresh
// look from there sees, also when a wall went up while it was away.
TEST_F(Visibility, ASightPutBackWhereItStoodSeesWhatAFreshLookSees) {
    for (const bool wall_between : {false, true}) {
        SCOPED_TRACE(wall_between);
        BuildMap(40, 30, [](int32_t, int32_t) { return uint8_t(0); });
        pjednotka viewer = Placed(kKindHuman, 1, 14, 15, 0, 1, 10);
        RemoveUnitFromMap(viewer, true);
        // The stay at x = 15 puts a scan from another hex between the two looks from x = 14.
        // Whatever the first look worked out must not be used again once the wall stands.
        viewer->x = 15;
        PlaceUnitOnMap(viewer, true);
        RemoveUnitFromMap(viewer, true);
        if (wall_between) {
            pjednotka b = Bare(kKindBuilding, 0, 17, 15, 0, 2);
            AsBuilding(b)->btype = 20; // the sample rules' sight wall
            b->shape = NewShape(1);
            b->placed = 1;
            PlaceUnitOnMap(b, false);
        }
        viewer->x = 14;
        PlaceUnitOnMap(viewer, true);
        // The fresh look goes into slot 3, which has no other viewer here, with the same position,
        // weights and radii as the viewer's own sight in slot 1. The two slots can then be
        // compared hex by hex.
        ApplySightScan(viewer, 14, 15, 0, 256, 1, 3, 10, 7);
        int32_t seen = 0;
        for (int32_t r = CurrentMap->first_row; r <= CurrentMap->last_row; ++r)
            for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c) {
                EXPECT_EQ(Hex(c, r).vis[1], Hex(c, r).vis[3]) << c << "," << r;
                if (Hex(c, r).vis[1] != 0) ++seen;
            }
        // More than the viewer's own hex must be seen, so two empty slots cannot pass as equal.
        EXPECT_GT(seen, 1);
        // Behind the wall the viewer sees less than beside it.
        if (wall_between) {
            EXPECT_EQ(Hex(20, 15).vis[1], 0);
        }
    }
}

TEST_F(Visibility, TimedSourcesExpireAndPermanentOnesStay) {
    // The fourth argument is the lifetime in expiry passes and the last one the radius. A lifetime
    // of 1 ends with the first pass, and 0 marks a source that no pass removes.
    AddTemporarySight(1, 10, 10, 1, 2);
    AddTemporarySight(2, 20, 15, 0, 3);
    EXPECT_EQ(Hex(11, 10).vis[1], 256);
    EXPECT_GT(Hex(20, 15).vis[2], 0);
    ExpireTemporarySights();
    EXPECT_EQ(Hex(11, 10).vis[1], 0);
    EXPECT_EQ(Hex(10, 10).vis[1], 0);
    for (int32_t t = 0; t < 50; ++t) ExpireTemporarySights();
    EXPECT_GT(Hex(20, 15).vis[2], 0);
    int32_t n = 0;
    for (const tsightsource* s = SightSources; s != nullptr; s = s->next) ++n;
    EXPECT_EQ(n, 1);
    // Side -1 matches a source of any side at that point. Removal has to take back the counters as
    // well as unlink the source from the list.
    RemoveTemporarySightAt(-1, 20, 15);
    EXPECT_EQ(Hex(20, 15).vis[2], 0);
    EXPECT_EQ(SightSources, nullptr);
}

TEST_F(Visibility, ASourceOfAllSidesSeesThroughEverySlot) {
    AddTemporarySight(-1, 10, 10, 5, 1);
    for (int32_t slot = 1; slot <= 8; ++slot) EXPECT_EQ(Hex(10, 10).vis[slot], 256);
    // Side -1 spreads over slots 1 to 8; slot 0 belongs to no viewer and stays empty.
    EXPECT_EQ(Hex(10, 10).vis[0], 0);
}

TEST_F(Visibility, RecomputeKeepsAHiddenAreaHiddenAndRestoresTheSums) {
    Placed(kKindHuman, 1, 20, 15, 0, 1, 6);
    Placed(kKindVehicle, 3, 26, 15, 0, 2, 4);
    AddTemporarySight(3, 8, 8, 0, 4);
    // Hides one hex inside the viewer's sight by pushing its counter far below zero. No viewer or
    // source accounts for this bias, so the full pass has to carry it over by itself.
    AddHexVisibility(21, 15, 1, kHiddenAreaBias);
    const std::string before = CellBytes();
    // Disturb the counters; the full pass rebuilds them from the viewers.
    for (int32_t y = 10; y <= 20; ++y) Hex(22, y).vis[1] += 77;
    // Rebuilds the counters from the placed units and the sight sources, which drops the stray 77
    // in column 22. The hidden hex lies in column 21, so the disturbance does not touch its bias.
    RecomputeAllVisibility();
    EXPECT_EQ(CellBytes(), before);
    EXPECT_LT(Hex(21, 15).vis[1], 0);
}

TEST_F(Visibility, TheLocalFogTurnsVisibleThenRememberedNeverUnseen) {
    LocalSide = 1;
    RefreshLocalVisibility();
    // The fog values are 132 for never seen, 129 for visible and 130 for seen before.
    EXPECT_EQ(Hex(10, 10).fog, 132);
    AddHexVisibility(10, 10, 1, 256);
    EXPECT_EQ(Hex(10, 10).fog, 129);
    AddHexVisibility(10, 10, 1, -256);
    EXPECT_EQ(Hex(10, 10).fog, 130);
    // A counter of 0 fits both a remembered and an unseen hex. The full refresh therefore has to
    // consult what was explored, or it would turn 130 back into 132.
    RefreshLocalVisibility();
    EXPECT_EQ(Hex(10, 10).fog, 130);
}

TEST_F(Visibility, MarkHexExploredSetsTheSlotsBit) {
    MarkHexExplored(8, 5, 5);
    // The bit is the slot number modulo 8: slot 8 takes bit 0, which slot 0 leaves free, and slot
    // 3 takes bit 3, value 8. Eight slots thus fit in one byte.
    EXPECT_EQ(Hex(5, 5).explored, 1);
    MarkHexExplored(3, 5, 5);
    EXPECT_EQ(Hex(5, 5).explored, 1 | 8);
}

// Walks each ring as six sides of n hexes and marks the sectors every hex spans. A sector left out
// would be a direction in which that ring neither hides anything nor is hidden.
TEST_F(Visibility, EveryRingCoversAllHundredTwentySectors) {
    for (int32_t n : {1, 2, 5, 37, 100}) {
        int32_t covered[kSightSectors] = {};
        for (int32_t j = 0; j < 6; ++j)
            for (int32_t k = 1; k <= n; ++k)
                for (int32_t s = RingSectorFrom(n, j, k); s <= RingSectorTo(n, j, k); ++s)
                    ++covered[((s % 120) + 120) % 120];
        for (int32_t s = 0; s < kSightSectors; ++s) EXPECT_GT(covered[s], 0) << n << " " << s;
        int32_t dx, dy;
        RingSectorHex(n, 0, dx, dy);
        EXPECT_EQ(HexDistance(0, 0, dx, dy), n);
    }
}

TEST_F(Visibility, TheRingDivisionTruncatesAsIntegerDivisionForEveryRingHex) {
    for (int32_t n = 1; n <= kMaxSightRing; ++n) {
        const tringhex* ring = SightRing(n);
        for (int32_t i = 0; i < 6 * n; ++i) {
            const tringhex& e = ring[i];
            ASSERT_GE(e.dist, 2);
            // Probes around 0, the distance itself and a large multiple of it, and the limits of
            // the type, one step to each side, where a quotient changes. Negative values must
            // round toward zero: for a distance of 7, -8 gives -1, not -2.
            for (const int64_t base : {int64_t{0}, int64_t{1}, int64_t{e.dist}, int64_t{e.dist} * 127, int64_t{999999},
                                       int64_t{INT32_MAX}})
                for (const int64_t v : {base - 1, base, base + 1, -base - 1, -base, -base + 1}) {
                    // The candidates are formed in 64 bits because INT32_MAX + 1 would overflow in
                    // 32; here those outside the range are dropped before the cast.
                    if (v < INT32_MIN || v > INT32_MAX) continue;
                    const auto k = static_cast<int32_t>(v);
                    ASSERT_EQ(DivideByRingDistance(k, e), k / e.dist) << n << " " << i << " " << k;
                }
        }
    }
}

} // namespace
} // namespace korv

namespace korv {
namespace {

// Records what the seen-state update and the scan ask of the view, the
// sound and the interface.
class WatchHooks : public TObjMapHooks {
public:
    void VoiceBark(const tjednotka* s, int32_t bark) override { barks.push_back({s->number, bark}); }
    void RememberUnderFog(const tjednotka* o) override { remembered.push_back(o->number); }
    void RemoveFogObjectsUnder(const tjednotka* o) override { uncovered.push_back(o->number); }
    int32_t DetectResourceSource(int32_t slot, int32_t x, int32_t y, int32_t level) override {
        // Answers once, for the one chosen hex and a level of at least 1. After that the flag
        // makes every further question return 0, so a repeated scan cannot report the source
        // again.
        if (x != source_x || y != source_y || detected || level < 1) return 0;
        detected = true;
        detected_slot = slot;
        return 2;
    }
    void ShowGameHint(int32_t text, int32_t ms) override { hints.push_back({text, ms}); }
    std::vector<std::pair<int32_t, int32_t>> barks, hints;
    std::vector<int32_t> remembered, uncovered;
    int32_t source_x = -1, source_y = -1, detected_slot = -1;
    bool detected = false;
};

class SeenReactions : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        SetObjMapHooks(&hooks_);
        LocalSide = 1;
        // The attitude is stored per direction, so both entries are set to make the two sides
        // enemies of each other.
        SideAttitude[1][2] = SideAttitude[2][1] = kEnemy;
    }
    WatchHooks hooks_;
};

TEST_F(SeenReactions, AnEnemyComingIntoSightMakesTheNearestSeeingHumanCallOut) {
    pjednotka scout = Placed(kKindHuman, 1, 20, 15, 0, 1, 6);
    // Ten hexes away, beyond the scout's sight of 6, so nothing is called out yet.
    pjednotka enemy = Placed(kKindHuman, 1, 30, 15, 0, 2, -1);
    EXPECT_TRUE(hooks_.barks.empty());
    RemoveUnitFromMap(enemy, false);
    enemy->x = 23;
    PlaceUnitOnMap(enemy, false); // placement itself is silent...
    // Lifting and replacing the scout runs its scan again, now with the enemy three hexes away.
    // The enemy's seen count rises from 0 during that scan, which sets off the call.
    RemoveUnitFromMap(scout, true);
    PlaceUnitOnMap(scout, true); // ...the scan that reveals it is not
    ASSERT_EQ(hooks_.barks.size(), 1u);
    EXPECT_EQ(hooks_.barks[0], std::make_pair(int32_t{scout->number}, int32_t{27}));
}

TEST_F(SeenReactions, ABuildingGoingOutOfSightIsRememberedUnderTheFog) {
    pjednotka b = Bare(kKindBuilding, 0, 24, 15, 0, 2);
    b->shape = NewShape(1);
    b->placed = 1;
    PlaceUnitOnMap(b, false);
    pjednotka scout = Placed(kKindHuman, 1, 20, 15, 0, 1, 6);
    // The building stood there first, so the scout's scan is what brings it into sight and clears
    // its fog image. Taking the scout away brings the count back to 0 and has the building
    // remembered; each hook must fire exactly once.
    EXPECT_EQ(hooks_.uncovered, std::vector<int32_t>{b->number});
    RemoveUnitFromMap(scout, true);
    EXPECT_EQ(hooks_.remembered, std::vector<int32_t>{b->number});
}

TEST_F(SeenReactions, AScientistDetectsASourceInSightOnce) {
    hooks_.source_x = 23;
    hooks_.source_y = 15;
    Hex(23, 15).mark = 1; // a source is a map mark
    GameTick = 10;
    pjednotka h = Bare(kKindHuman, 1, 20, 15, 0, 1, 6);
    // The class has to be set before the unit is placed, because the scan that looks for sources
    // already runs inside PlaceUnitOnMap.
    static_cast<tclovek*>(h)->class_ = 4; // the sample rules' scientist
    h->placed = 1;
    PlaceUnitOnMap(h, true);
    EXPECT_TRUE(hooks_.detected);
    EXPECT_EQ(hooks_.detected_slot, 1);
    ASSERT_EQ(hooks_.barks.size(), 1u);
    EXPECT_EQ(hooks_.barks[0].second, 25);
    EXPECT_EQ(hooks_.hints, (std::vector<std::pair<int32_t, int32_t>>{{382, 30000}}));
}

TEST_F(SeenReactions, PermanentSightsFollowTheUpgradeAndPauseAroundAPoint) {
    tsightsource* s = AddSightSource(1, 20, 15, -1, 2);
    ApplySightSource(s, true);
    // Replaces the radius of 2 given above with the side's current upgrade value. The counters
    // have to follow the new radius, as the pause below must bring them down to exactly 0.
    RefreshPermanentSights();
    const int32_t radius = s->radius;
    EXPECT_EQ(radius, GetUpgradeValue(35, 1));
    const std::string with = CellBytes();
    // The source lies one hex from the given point, within the range of 15, so its sight is taken
    // off the map while the source stays in the list. Switching it on again restores the same
    // bytes.
    ToggleSightsNear(21, 15, 15, false);
    for (int32_t x = 10; x <= 30; ++x) EXPECT_EQ(Hex(x, 15).vis[1], 0);
    ToggleSightsNear(20, 15, 15, true); // distance 0: not its business
    EXPECT_EQ(Hex(20, 15).vis[1], 0);
    ToggleSightsNear(21, 15, 15, true);
    EXPECT_EQ(CellBytes(), with);
}

} // namespace
} // namespace korv

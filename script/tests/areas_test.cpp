// Named areas, random hexes from stream 12, ring effects and unit tags.
#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "script/areas.h"
#include "script/random_hexes.h"
#include "script/ring_effects.h"
#include "script/unit_tags.h"
#include "script/world_names.h"
#include "world/map/mapgrid.h"
#include "world/objects/objects.h"

using namespace korv;

namespace {

// Areas are global, so they are deleted after each test, before the map they lie on is freed.
class ScriptAreas : public ::testing::Test {
protected:
    void SetUp() override { AllocMapGrid(20, 10); }
    void TearDown() override {
        DeleteAllAreas();
        FreeMapGrid(CurrentMap);
    }
    // An area of a w x h bitmap at (x0, y0), every byte 1 unless given.
    tarea* make(int32_t n, const char* name, char shortcut, int32_t x0, int32_t y0, int32_t w, int32_t h,
                std::vector<uint8_t> bytes = {}) {
        tarea* a = NewArea(n);
        a->name = name;
        a->shortcut = shortcut;
        a->bitmap = std::make_unique<tareabitmap>();
        a->bitmap->x0 = x0, a->bitmap->y0 = y0, a->bitmap->width = w, a->bitmap->height = h;
        // Bytes run row by row: byte y * w + x is hex (x0 + x, y0 + y). An empty list means all
        // ones, so an area without hexes has to pass its zeros.
        a->bitmap->bytes = bytes.empty() ? std::vector<uint8_t>(static_cast<size_t>(w * h), 1) : bytes;
        RebuildAreaShortcuts();
        return a;
    }
};

} // namespace

// With 2 gone, c moves from 3 to 2 and d from 4 to 3. Shortcut 7 has to follow d to 3, and
// shortcut 2 falls back to 0, no area.
TEST_F(ScriptAreas, DeletingMovesLaterAreasDownWithTheirShortcuts) {
    make(1, "a", ' ', 0, 0, 1, 1);
    make(2, "b", '2', 0, 0, 1, 1);
    make(3, "c", ' ', 0, 0, 1, 1);
    make(4, "d", '7', 0, 0, 1, 1);
    DeleteArea(2);
    ASSERT_EQ(AreaCount, 3);
    EXPECT_EQ(GetArea(1)->name, "a");
    EXPECT_EQ(GetArea(2)->name, "c");
    EXPECT_EQ(GetArea(3)->name, "d");
    EXPECT_EQ(AreaShortcuts[7], 3);
    EXPECT_EQ(AreaShortcuts[2], 0);
    DeleteArea(0);
    EXPECT_EQ(AreaCount, 3);
}

TEST_F(ScriptAreas, MarkingWritesOnlyMarkedAreasUnlessForced) {
    tarea* a = make(1, "a", ' ', 2, 2, 2, 1);
    Hex(2, 2).area_color = 9;
    MarkArea(1, false); // mark colour 0: untouched
    EXPECT_EQ(Hex(2, 2).area_color, 9);
    // Forced, even colour 0 is written, which wipes the 9.
    MarkArea(1, true);
    EXPECT_EQ(Hex(2, 2).area_color, 0);
    a->mark_colour = 4;
    ShowAllAreas();
    EXPECT_EQ(Hex(3, 2).area_color, 4);
}

// An area without a hex on the map keeps its bounds inside out, left far above right, so left <
// right tells a real area from an empty one.
TEST_F(ScriptAreas, BoundsOfAnAreaOffTheMapStayEmpty) {
    make(1, "off", ' ', 500, 500, 2, 2);
    ComputeAreaBounds(1);
    const TMapRect& r = GetArea(1)->bounds;
    EXPECT_EQ(r.left, 100000000);
    EXPECT_EQ(r.top, 100000000);
    EXPECT_EQ(r.right, -100000000);
    EXPECT_EQ(r.bottom, -100000000);
    make(2, "on", ' ', 3, 2, 1, 1);
    ComputeAreaBounds(2);
    EXPECT_LT(GetArea(2)->bounds.left, GetArea(2)->bounds.right);
}

TEST_F(ScriptAreas, RandomHexesDrawStreamTwelveInOrder) {
    SetStreamSeed(12, 4711);
    int32_t x, y;
    // Radius 0 can only give the centre, yet a draw is still made and the stream moves on.
    RandomHexInRadius(5, 5, 0, x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    // One draw only: the stream now gives what a fresh one gives second.
    SetStreamSeed(12, 4711);
    StreamRandom12(1);
    int32_t after_one = StreamSeed(12);
    SetStreamSeed(12, 4711);
    RandomHexInRadius(5, 5, 0, x, y);
    EXPECT_EQ(StreamSeed(12), after_one);

    // r = 3: c, then p and k.
    SetStreamSeed(12, 99);
    // c is the ring, 0 to 3, p one of six directions and k the steps along that side. On ring 0
    // the two later draws are not made.
    int32_t c = StreamRandom12(4), p = c ? StreamRandom12(6) : 0, k = c ? StreamRandom12(c) : 0;
    int32_t ex = 5, ey = 5;
    if (c) {
        const int dx[6] = {0, 1, 1, 0, -1, -1}, dy[6] = {-1, 0, 1, 1, 0, -1};
        // The side runs two directions on from p. For c = 2, p = 1, k = 1: q = 3, so x = 5 + 2 + 0
        // = 7 and y = 5 + 0 + 1 = 6.
        int q = (p + 2) % 6;
        ex = 5 + c * dx[p] + k * dx[q];
        ey = 5 + c * dy[p] + k * dy[q];
    }
    SetStreamSeed(12, 99);
    RandomHexInRadius(5, 5, 3, x, y);
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);

    // Anywhere: y then x, strictly inside.
    SetStreamSeed(12, 7);
    // The row has to be drawn first, because its own ends bound the draw of x.
    int32_t ry = CurrentMap->first_row + 1 + StreamRandom12(CurrentMap->last_row - CurrentMap->first_row - 1);
    int32_t rx = CurrentMap->row_first[ry] + 1 + StreamRandom12(CurrentMap->row_last[ry] - CurrentMap->row_first[ry] - 1);
    SetStreamSeed(12, 7);
    RandomHexAnywhere(x, y);
    EXPECT_EQ(x, rx);
    EXPECT_EQ(y, ry);
}

TEST_F(ScriptAreas, RandomHexInAreaFindsItsHexesOrNone) {
    // Byte 4 of a bitmap 3 wide is column 1 of row 1, so the only hex is (10 + 1, 4 + 1).
    make(1, "one", ' ', 10, 4, 3, 2, {0, 0, 0, 0, 1, 0});
    SetStreamSeed(12, 5);
    int32_t x, y;
    for (int i = 0; i < 5; ++i) {
        RandomHexInArea(1, x, y);
        EXPECT_EQ(x, 11);
        EXPECT_EQ(y, 5);
    }
    make(2, "empty", ' ', 0, 0, 2, 2, {0, 0, 0, 0});
    // 0 names no area, 2 has no hex set and 3 lies past the last area.
    for (int32_t n : {0, 2, 3}) {
        RandomHexInArea(n, x, y);
        EXPECT_EQ(x, -1) << n;
        EXPECT_EQ(y, -1) << n;
    }
}

TEST_F(ScriptAreas, CompilerFindsAreasByNameWithoutCase) {
    InstallWorldScriptNames();
    make(1, "North", ' ', 0, 0, 1, 1);
    make(2, "Base", ' ', 0, 0, 1, 1);
    int32_t n = 0;
    EXPECT_TRUE(find_area_name("BASE", n));
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(find_area_name("South", n));
    SetScriptWorldNames(nullptr);
}

// An entry is saved as tag, then unit: 2 for unit 3, 4 for unit 9, in order of units. A closing 0
// can end the list because tags of 0, such as unit 5's, are left out.
TEST(ScriptUnitTags, SortedListSavesNonZeroTags) {
    clear_tags();
    set_tag(9, 1);
    set_tag(3, 2);
    set_tag(9, 4);
    set_tag(5, 0);
    std::string out;
    save_tags(out);
    EXPECT_EQ(out, "2\n3\n4\n9\n0\n");
    EXPECT_EQ(get_tag(5), 0);
    EXPECT_EQ(get_tag(9), 4);
    EXPECT_EQ(get_tag(1), 0);
    clear_tags();
}

namespace {
struct TRecordingDamage : TRingDamageHook {
    std::vector<std::pair<int32_t, int32_t>> hits;
    void DamageObject(tjednotka* o, int32_t amount) override { hits.emplace_back(o->number, amount); }
};
} // namespace

// Rings 1 and 2 fall short, ring 3 hits, and rings 4 and 5 pass over a unit already hit, so the
// count stays at 1.
TEST_F(ScriptAreas, RingHitsEachObjectOnceWhenItsRingIsReached) {
    TRecordingDamage damage;
    SetRingDamageHook(&damage);
    tcreateparams params;
    pjednotka v = AllocObject(params, kKindVehicle, 0);
    ASSERT_NE(v, nullptr);
    v->placed = 1;
    v->x = 10, v->y = 5; // 516 pixels from (4, 5): ring 3
    ResetRingHits();
    for (int32_t ring = 1; ring <= 5; ++ring) {
        ApplyRingDamage(4, 5, ring);
        EXPECT_EQ(damage.hits.size(), ring >= 3 ? 1u : 0u) << ring;
    }
    EXPECT_EQ(damage.hits[0], std::make_pair(int32_t{v->number}, int32_t{950}));
    EXPECT_FALSE(RingHitMark(v->number));
    // The hook is a local of this test and must be taken out before it goes out of scope.
    SetRingDamageHook(nullptr);
    ClearObjectTable();
    EXPECT_EQ(RingDamageValue(kKindHuman, 2), -1);
    EXPECT_EQ(RingDamageValue(kKindBuilding, 10), 0);
}

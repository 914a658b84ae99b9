// The minimap: zoom choice, hex patterns, hex and ground colours, the fog,
// blinking, circles, the refresh pacing and clicks back into the view.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "graphics/layer_png.h"
#include "view/overlays/minimap.h"
#include "view/overlays/minimap_game_sources.h"
#include "view/overlays/minimap_sources.h"
#include "behaviour/unit_pass.h"
#include "view_fixture.h"
#include "world/map/movecost.h"
#include "world/rules/def_sides.h"

namespace korv {
namespace {

// Drives the minimap through a hand-moved clock and a scripted set of game answers, then reads
// back its layer, its marks and the view position. The fixture places persons straight on the map,
// fits the picture to a wanted zoom and undoes the shared state afterwards. Drawing comes before
// clicking, because clicks are mapped through the bounds of what was drawn. Tests that depend on
// pacing first reset the minimap clocks to the current fake time.
uint32_t g_now = 100000;
// Time moves only when a test adds to g_now. It is not set back between tests, so a test measures
// from its own ResetMinimapClocks call.
uint32_t FakeClock() { return g_now; }

using TPixels = std::set<std::pair<int32_t, int32_t>>;

// Collects the pixels that hold exactly this colour. The result stands for one drawing step only
// if nothing else on the layer has the same value.
TPixels Written(uint16_t colour) {
    TPixels p;
    const tlayer* l = MinimapLayer();
    for (int32_t y = 0; y < kMinimapHeight; ++y)
        for (int32_t x = 0; x < kMinimapWidth; ++x)
            if (l->Row(y)[x] == colour) p.insert({x, y});
    return p;
}

// Scripted answers in place of the game's. The fields are set by the tests in mid-run and take
// effect at the next question; mouse events are recorded as {x, y, flags}. Questions not
// overridden here are answered by the base class.
struct TSources : TMinimapSources {
    int32_t blink = 0;
    std::vector<TMinimapCountdown> countdowns;
    std::vector<std::array<int32_t, 3>> events;
    // One switch for both SideFlag and Researched, whatever side or number is asked for.
    bool flags = true;
    bool radar = false;
    bool HasRadar(int32_t) override { return radar; }
    int32_t BlinkCounter(const tjednotka*) override { return blink; }
    bool SideFlag(int32_t, int32_t) override { return flags; }
    bool Researched(int32_t, int32_t) override { return flags; }
    std::vector<TMinimapCountdown> Countdowns() override { return countdowns; }
    void GameMouseEvent(int32_t x, int32_t y, uint32_t f) override { events.push_back({x, y, static_cast<int32_t>(f)}); }
};

class Minimap : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        SetMinimapClock(FakeClock);
        SetMinimapSources(&sources_);
        tdefsides.sides[1].minimap_color = 0x00FF00; // blue in TColor order
        tdefsides.sides[2].minimap_color = 0x0000FF;
        StartView(640, 480, 0, 0);
        CreateMinimap();
        AllFog(1);
        // The tests draw the ground colours themselves.
        MinimapTerrainDue = false;
    }
    // The fixture owns the persons. A hex is cleared only if it still points to the object being
    // deleted, since another person may have been put there later; without the clearing the map
    // would keep a dangling pointer.
    void TearDown() override {
        for (tjednotka* o : objects_) {
            if (thexcell* h = HexAt(o->x, o->y); h != nullptr && h->unit == o) h->unit = nullptr;
            delete o;
        }
        FreeMinimap();
        SetMinimapSources(nullptr);
        SetMinimapClock(nullptr);
        tdefsides.sides[1].minimap_color = tdefsides.sides[2].minimap_color = 0;
        ViewTest::TearDown();
    }
    // Fits the picture to a zoom on the 48 x 48 map.
    void Zoom(int32_t z) {
        // With 48 hexes each way, 4 * (12 * z) / 48 gives z again, the same ratio as in the zoom
        // table below.
        FitMinimapToRect(12 * z, 12 * z);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(MinimapZoom(), z);
    }
    // Links both ways, position in the object and pointer in the hex, and keeps ownership in the
    // fixture, so callers must not delete the result. Nothing is entered in seen_by, so a person
    // of another side starts out unseen.
    tclovek* Person(int32_t col, int32_t row, int32_t side) {
        auto* h = new tclovek;
        h->kind = kKindHuman;
        h->side = static_cast<uint8_t>(side);
        h->placed = 1;
        h->x = col, h->y = row;
        Hex(col, row).unit = h;
        objects_.push_back(h);
        return h;
    }
    TSources sources_;
    std::vector<tjednotka*> objects_;
};

TEST(MinimapZoomChoice, Table) {
    // The wanted values agree with the smaller of 4 * w / c and 4 * h / r, rounded down and held
    // within 1 to 8. For 128 x 100 pixels and 100 x 100 hexes that is min(5, 4) = 4; an empty
    // picture still gives 1.
    const struct {
        int32_t w, h, c, r, want;
    } cases[] = {{128, 100, 64, 50, 8}, {128, 100, 300, 50, 1}, {128, 100, 100, 100, 4},
                 {128, 100, 50, 100, 4}, {0, 0, 10, 10, 1},     {1000, 1000, 10, 10, 8}};
    for (const auto& c : cases) EXPECT_EQ(MinimapZoomFor(c.w, c.h, c.c, c.r), c.want) << c.c << "x" << c.r;
}

TEST(MinimapCountdown, Radius) {
    // The values follow (30 - left) / 6: 45 gives -2.5, 15 gives 2.5. The sign tells the time
    // before the last 30 ticks from the time within them.
    const struct {
        int32_t left;
        double want;
    } cases[] = {{30, 0}, {45, -2.5}, {15, 2.5}, {0, 5}, {60, -5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CountdownRadius(c.left), c.want) << c.left;
}

// The row's first column is taken off before scaling. Row 5 starts at column 3, so column 10 is
// the eighth hex and lands on x = 7 at zoom 4. Zoom 8 doubles both values, zoom 6 takes one and a
// half (5 becomes 7), and zoom 1 halves them (7 becomes 3).
TEST_F(Minimap, HexPositions) {
    Zoom(4);
    EXPECT_EQ(HexToMinimap(10, 5), (TMinimapPoint{7, 5}));
    const int32_t f2 = CurrentMap->row_first[2];
    Zoom(8);
    EXPECT_EQ(HexToMinimap(f2 + 3, 2), (TMinimapPoint{6, 4}));
    Zoom(6);
    EXPECT_EQ(HexToMinimap(f2 + 5, 2), (TMinimapPoint{7, 3}));
    Zoom(1);
    EXPECT_EQ(HexToMinimap(10, 5), (TMinimapPoint{3, 2}));
}

TEST_F(Minimap, PixelsOfOneHex) {
    const tmapgrid* m = CurrentMap;
    const int32_t f2 = m->row_first[2], f3 = m->row_first[3];
    // At zoom 8 a hex is 2 x 2 pixels and odd rows sit one pixel to the right, so f3 + 2 starts at
    // x = 5. The first hex of an odd row also takes the pixel at x = 0, which would otherwise stay
    // a gap. At zoom 6 the hexes cover two or three pixels in differing shapes.
    const struct {
        int32_t zoom, col, row;
        TPixels want;
    } cases[] = {
        {8, f2 + 1, 2, {{2, 4}, {2, 5}, {3, 4}, {3, 5}}},
        {8, f3, 3, {{0, 6}, {0, 7}, {1, 6}, {1, 7}, {2, 6}, {2, 7}}},
        {8, f3 + 2, 3, {{5, 6}, {5, 7}, {6, 6}, {6, 7}}},
        {6, f2, 2, {{0, 3}, {0, 4}}},
        {6, f2 + 1, 2, {{1, 3}, {2, 3}}},
        {6, f3, 3, {{0, 5}, {1, 4}, {1, 5}}},
        {6, f3 + 3, 3, {{5, 5}, {6, 5}}},
        {4, 10, 5, {{7, 5}}},
        {1, 4, 1, {}}, // an odd row is left out at zoom 1
        {1, 5, 2, {{(5 - 1) / 2, 1}}},
    };
    for (const auto& c : cases) {
        // Fitting anew must also empty the picture, even at an unchanged zoom: the cases share one
        // colour and compare whole pixel sets.
        Zoom(c.zoom);
        const uint16_t colour = 0x1234;
        PlotMinimapHex(c.col, c.row, colour);
        EXPECT_EQ(Written(colour), c.want) << "zoom " << c.zoom << " hex " << c.col << "," << c.row;
    }
    // A shown object makes zoom 1 draw the odd-row hex after all.
    Zoom(1);
    PlotMinimapHex(4, 1, 0x1234, true);
    EXPECT_EQ(Written(0x1234), (TPixels{{(4 - 1) / 2, 0}}));
}

TEST_F(Minimap, FogAndAreaColours) {
    DrawMinimapTerrain();
    const int32_t col = 20, row = 20;
    const uint16_t ground = static_cast<uint16_t>(Hex(col, row).minimap_color);
    // A black ground would equal its own half and the hidden colour, and the cases could not be
    // told apart.
    ASSERT_NE(ground, 0);
    bool shown;
    const struct {
        uint8_t fog, fog_off, area;
        uint16_t want;
    } cases[] = {
        {1, 0, 0, ground},
        {2, 0, 0, HalveMinimapColour(ground)},
        {4, 0, 0, 0},
        {4, 1, 0, ground},
        {2, 1, 0, ground},
        {1, 0, 1, MixMinimapColours(ground, RGBToPixel16(255, 0, 0))},
        {1, 0, 2, ground}, // other area colours mix nothing
    };
    for (const auto& c : cases) {
        // The top bit is set in each case while the wanted colours depend on the low bits alone,
        // so the lookup has to ignore it.
        Hex(col, row).fog = static_cast<uint8_t>(c.fog | 0x80);
        FogOffMode = c.fog_off;
        Hex(col, row).area_color = c.area;
        EXPECT_EQ(MinimapHexColour(col, row, shown), c.want) << int(c.fog) << " " << int(c.fog_off) << " " << int(c.area);
        EXPECT_FALSE(shown);
    }
    // FogOffMode is global and would carry over into later drawing.
    Hex(col, row).area_color = 0;
    FogOffMode = 0;
}

TEST_F(Minimap, HalvingPerLayout) {
    Display565 = true;
    // Each channel is halved by itself: 31, 63, 31 becomes 15, 31, 15, which packs to 0x7BEF.
    // Shifting the whole word would push the low bit of one channel into the next.
    EXPECT_EQ(HalveMinimapColour(0xFFFF), 0x7BEF);
    Display565 = false;
    // With five bits per channel, 31, 31, 31 becomes 15, 15, 15, or 0x3DEF.
    EXPECT_EQ(HalveMinimapColour(0x7FFF), 0x3DEF);
    Display565 = true;
}

TEST_F(Minimap, GroundShading) {
    const int32_t col = 21, row = 21;
    tdefgrounds.grounds[Hex(col, row).ground].dummy_color = RGBToTColor(100, 50, 200);
    // The height byte holds the slope in its low three bits and the level above them: (3 << 3) | 3
    // is level 3, slope 3. Level 6 with slope 0 scales by 160 percent, so 100 and 50 become 160
    // and 80.
    const struct {
        uint8_t height;
        TRGB want;
    } cases[] = {
        {0, {100, 50, 200}},                          // level 0: no shading
        {(6 << 3) | 0, {160, 80, static_cast<uint8_t>((160 * 200 / 100) & 255)}}, // 320 wraps to 64
        {(3 << 3) | 3, {80, 40, 160}},               // f = 100 - 40 * 3 / 6 = 80
        {(1 << 3) | 6, {100, 50, 200}},              // slopes 6 and 7 keep the colour
    };
    for (const auto& c : cases) {
        Hex(col, row).height = c.height;
        EXPECT_EQ(MinimapTerrainColour(col, row), RGBToPixel16(c.want.r, c.want.g, c.want.b)) << int(c.height);
    }
}

TEST_F(Minimap, ObjectsTakeTheirSideColourAndOwnOnesBlink) {
    Zoom(8);
    DrawMinimapTerrain();
    tclovek* own = Person(20, 20, LocalSide);
    bool shown;
    EXPECT_EQ(MinimapHexColour(20, 20, shown), MinimapSideColour(1, false));
    EXPECT_TRUE(shown);
    // An enemy not seen by the local side is not shown; with the fog off it is.
    Person(22, 20, 2);
    EXPECT_NE(MinimapHexColour(22, 20, shown), MinimapSideColour(2, false));
    EXPECT_FALSE(shown);
    FogOffMode = 1;
    EXPECT_EQ(MinimapHexColour(22, 20, shown), MinimapSideColour(2, false));
    FogOffMode = 0;
    // A running blink counter makes redraws alternate between red and the side colour.
    sources_.blink = 3;
    ResetMinimapClocks(g_now);
    std::vector<uint16_t> seen;
    for (int i = 0; i < 4; ++i) {
        // The redraw moves the blink phase and the lookup only reads it, so the first colour taken
        // is already red.
        RedrawMinimapHexes(0, 0, 0);
        seen.push_back(MinimapHexColour(own->x, own->y, shown));
    }
    const uint16_t red = MinimapColour(kMmRed), mine = MinimapSideColour(1, false);
    EXPECT_EQ(seen, (std::vector<uint16_t>{red, mine, red, mine}));
}

TEST_F(Minimap, DueSiberiumCratesOutsideTheTableShowOnTheRadar) {
    Zoom(8);
    DrawMinimapTerrain();
    tjednotka* c = NewObjectRecord(kKindCrate);
    c->number = 77, c->x = 20, c->y = 20;
    // The crate hangs in the list of negative objects and is not entered in its hex, so the mark
    // can come only from that list.
    PushNegativeObject(c);
    const int32_t saved_tick = GameTick;
    GameTick = 100;
    // A mark needs all three: radar, content 3 and a due tick that has been reached. At tick 100,
    // due_in -4 means 96 and counts, 5 means 105 and does not.
    const struct {
        bool radar;
        uint8_t content;
        int32_t due_in;
        uint8_t want;
    } cases[] = {{false, 3, 0, 0}, {true, 3, 0, 2}, {true, 3, -4, 2}, {true, 2, 0, 0}, {true, 3, 5, 0}};
    for (const auto& k : cases) {
        sources_.radar = k.radar;
        c->crate_type = k.content;
        c->anim3 = GameTick + k.due_in;
        // Has to drop the mark of the case before as well, since a marked case is followed by one
        // that wants 0.
        DrawMinimapObjects();
        EXPECT_EQ(MinimapMark(77), k.want) << k.radar << " " << int(k.content) << " " << k.due_in;
    }
    // Unlink before deleting, or the list would keep a pointer to freed memory.
    EXPECT_TRUE(UnlinkNegativeObject(c));
    delete c;
    GameTick = saved_tick;
}

TEST_F(Minimap, RefreshPacing) {
    ResetMinimapClocks(g_now);
    sources_.flags = false;
    EXPECT_FALSE(RefreshMinimap(false)); // nothing due 0 ms after
    g_now += 100;
    EXPECT_FALSE(RefreshMinimap(false));
    // Makes 501 ms since the reset.
    g_now += 401;
    EXPECT_TRUE(RefreshMinimap(false));
    // A forced refresh does not wait for the interval, though no time has passed since the last
    // one.
    EXPECT_TRUE(RefreshMinimap(true));
    // After 5 s the call spends itself on the ground colours, and so does
    // the first one after the ground state was taken anew.
    Hex(20, 20).minimap_color = 0;
    g_now += 5001;
    EXPECT_TRUE(RefreshMinimap(true));
    EXPECT_NE(Hex(20, 20).minimap_color, 0);
    Hex(20, 20).minimap_color = 0;
    // Makes the ground colours due at once; the 10 ms that follow are far too short for the 5 s
    // interval.
    SnapshotGroundState();
    g_now += 10;
    RefreshMinimap(true);
    EXPECT_NE(Hex(20, 20).minimap_color, 0);
    EXPECT_FALSE(MinimapTerrainDue);
}

TEST_F(Minimap, CountdownCircles) {
    Zoom(8);
    ResetMinimapClocks(g_now);
    RefreshMinimap(true); // fills the drawn bounds
    GameTick = 1000;
    // At 30 ticks the radius is 0 and no circle appears; 45 gives -2.5 in olive, 15 gives 2.5 in
    // yellow.
    const struct {
        int32_t ahead;
        TMinimapColour colour;
        bool drawn;
    } cases[] = {{30, kMmOlive, false}, {45, kMmOlive, true}, {15, kMmYellow, true}};
    for (const auto& c : cases) {
        // Removes the circle of the case before, which would otherwise count as drawn.
        clear_layer(MinimapLayer(), 0);
        sources_.countdowns = {{20, 20, GameTick + c.ahead, 0, 0, false, true}};
        EXPECT_EQ(DrawMinimapUnits(true), c.drawn) << c.ahead;
        EXPECT_EQ(Written(MinimapColour(c.colour)).empty(), !c.drawn) << c.ahead;
    }
    // Radius 2.5 tenths of 20 rows of pixels: 5 pixels around the hex.
    const TMinimapPoint centre = HexToMinimap(20, 20);
    // Reads what the last case left on the layer, so the yellow one must stay at the end of the
    // table. The lower limit also shows that the circle is hollow.
    for (const auto& [x, y] : Written(MinimapColour(kMmYellow))) {
        const double d = std::hypot(x - centre.x, y - centre.y);
        EXPECT_LE(d, 5.5);
        EXPECT_GE(d, 3.5);
    }
}

TEST_F(Minimap, ClicksMapBackIntoTheView) {
    Zoom(4);
    // Nothing drawn yet: the click does nothing.
    const int32_t left = ViewLeft, top = ViewTop;
    MinimapClick(10, 10, true, 1);
    MinimapClick(10, 10, false, 1);
    EXPECT_EQ(ViewLeft, left);
    EXPECT_EQ(ViewTop, top);
    EXPECT_TRUE(sources_.events.empty());
    // One pixel wide and high: the middle of the map, no division by zero.
    PlotMinimapPixel(5, 5, 1);
    int32_t mx, my;
    ASSERT_TRUE(MinimapToMapPixel(5, 5, mx, my));
    EXPECT_EQ(mx, (CurrentMap->bounds.left + CurrentMap->bounds.right) / 2);
    // A full refresh replaces the one-pixel bounds with those of the whole map.
    ResetMinimapClocks(g_now);
    RefreshMinimap(true);
    const TMinimapBounds& b = MinimapDrawnBounds();
    // Positions outside the drawn bounds are held at the map's edge; 50 pixels too far left still
    // gives bounds.left.
    ASSERT_TRUE(MinimapToMapPixel(b.min_x - 50, b.min_y, mx, my));
    EXPECT_EQ(mx, CurrentMap->bounds.left);
    EXPECT_EQ(my, CurrentMap->bounds.top);
    ASSERT_TRUE(MinimapToMapPixel(b.max_x, b.max_y + 50, mx, my));
    EXPECT_EQ(mx, CurrentMap->bounds.right);
    EXPECT_EQ(my, CurrentMap->bounds.bottom);
    // With false the click goes to the game as two mouse events at the same x, the first with the
    // given flags and the second with 0.
    MinimapClick((b.min_x + b.max_x) / 2, (b.min_y + b.max_y) / 2, false, 5);
    ASSERT_EQ(sources_.events.size(), 2u);
    EXPECT_EQ(sources_.events[0][2], 5);
    EXPECT_EQ(sources_.events[1][2], 0);
    EXPECT_EQ(sources_.events[0][0], sources_.events[1][0]);
    // With true the click moves the view instead. The far corner would carry it past the edge, so
    // it must be held within view_bounds.
    MinimapClick(b.max_x, b.max_y, true, 1);
    const TMapRect& vb = CurrentMap->view_bounds;
    EXPECT_NE(ViewLeft, left);
    EXPECT_GE(ViewLeft, vb.left);
    EXPECT_LE(ViewLeft + ViewWidth, vb.right);
    EXPECT_LE(ViewTop + ViewHeight, vb.bottom);
}

// The game's answers: the radar (siberium locating, with its laboratory
// wing) finds what carries or burns siberium, the detector (bio detection,
// with its wing) people in the open, drivers and riders by its upgrade.
TEST(MinimapGameSources, RadarAndDetectorFinds) {
    TGameMinimapSources src;
    // SideFacts and TechState are shared tables; both entries are put back once the questions are
    // answered.
    const uint8_t saved = SideFacts[1].addon11;
    TechState[19][1].researched = 1;
    // Research alone is not enough, the addon is needed too.
    EXPECT_FALSE(src.HasRadar(1));
    SideFacts[1].addon11 = true;
    EXPECT_TRUE(src.HasRadar(1));
    EXPECT_FALSE(src.HasDetector(1));
    SideFacts[1].addon11 = saved;
    TechState[19][1].researched = 0;
    tclovek carrier, inside;
    carrier.kind = inside.kind = kKindHuman;
    carrier.cargo_kind = 3;
    tvehicle tank;
    tank.kind = kKindVehicle;
    // Sitting in a vehicle hides a person from the detector here, while the carrier in the open is
    // found by both.
    inside.inside = &tank;
    const struct {
        const tjednotka* o;
        bool radar, detector;
    } cases[] = {{&carrier, true, true}, {&inside, false, false}, {&tank, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(src.RadarFinds(c.o), c.radar);
        EXPECT_EQ(src.DetectorFinds(c.o, 1), c.detector);
    }
    // A person names its load by kind, a vehicle holds amounts by slot; either way the radar finds
    // the carrier.
    tank.cargo[2] = 50;
    EXPECT_TRUE(src.RadarFinds(&tank));
}

TEST_F(Minimap, Picture) {
    Zoom(8);
    const TPoint32 mid = HexToScreenFlat(30, 24);
    FogRings(mid.x, mid.y, 220, 380);
    Hex(26, 22).area_color = 1;
    Hex(27, 22).area_color = 1;
    for (int32_t i = 0; i < 4; ++i) Person(26 + 2 * i, 26, 1);
    // Marked as seen by side 1, so that it shows although the fog is on.
    Person(34, 20, 2)->seen_by[GetVisionSlot(1)] = 1;
    FogOffMode = 0;
    ResetMinimapClocks(g_now);
    // Past the 5 s interval the first refresh goes to the ground colours, so a second one is
    // needed for the units and circles.
    g_now += 5001;
    RefreshMinimap(true); // the ground colours
    GameTick = 500;
    sources_.countdowns = {{28, 24, GameTick + 10, 0, 0, false, true}, {36, 30, GameTick + 200, 2, 0, false, true}};
    RefreshMinimap(true);
    // Only the writing is checked; the picture itself is for looking at.
    ASSERT_TRUE(WriteLayerPNG(MinimapLayer(), std::string(KORV_BINARY_DIR) + "/view_overlays_minimap.png"));
}

} // namespace
} // namespace korv

// One frame of the map view: the golden pictures of a full redraw, an
// 8-pixel scroll and a four-fifths jump in both pixel layouts, and the
// frame driver's rules on scrolls, options, order markers and small maps.
#include "view/tests/view_fixture.h"

#include "view/view_hooks.h"

namespace korv {
namespace {

// One pinned picture: the pixel layout, the view size, an optional move before a second frame, and
// the expected hash of the object layer.
struct TGolden {
    const char* name;
    bool is565;
    int32_t width, height;
    int32_t scroll_x, scroll_y; // second frame moved by this much (0: one frame)
    uint64_t hash;
};

// Looked at as PNG files (view_<name>.png in the build folder) before being pinned.
const TGolden kGoldens[] = {
    {"full_565", true, 1024, 768, 0, 0, 11943575167051219199ull},
    {"full_555", false, 1024, 768, 0, 0, 16851942859804333880ull},
    {"scroll8_565", true, 1024, 768, 8, 0, 16242197436545932372ull},
    {"scroll8_555", false, 1024, 768, 8, 0, 9759446134431231103ull},
    {"jump_565", true, 320, 240, 260, 200, 10964189674909801948ull},
    {"jump_555", false, 320, 240, 260, 200, 631805685302145145ull},
};

class GoldenFrame : public ViewTest, public ::testing::WithParamInterface<TGolden> {};

TEST_P(GoldenFrame, MatchesItsPicture) {
    const TGolden& g = GetParam();
    Display565 = g.is565;
    // The wide view starts at the map origin. The small one starts at (300, 300) and then jumps by
    // (260, 200).
    StartView(g.width, g.height, g.width == 1024 ? 0 : 300, g.width == 1024 ? 0 : 300);
    FogRings(560, 420, 250, 420);
    DrawGameView();
    if (g.scroll_x != 0 || g.scroll_y != 0) {
        ViewLeft += g.scroll_x;
        ViewTop += g.scroll_y;
        DrawGameView();
        int32_t dx, dy;
        // The same four-fifths rule worked out independently of the view code. A scroll of 8 in
        // 1024 gives 40 < 4096 and shifts the old picture; the jump gives 5 * 260 = 1300, not
        // below 4 * 320 = 1280, and redraws everything.
        const bool shift = 5 * std::abs(g.scroll_x) < 4 * g.width && 5 * std::abs(g.scroll_y) < 4 * g.height;
        EXPECT_EQ(LastFrameScrolled(dx, dy), shift);
        if (shift) {
            EXPECT_EQ(LastGroundRectCount(), 1); // the exposed strip alone
        } else {
            EXPECT_EQ(LastGroundPixelCount(), g.width * g.height);
        }
    }
    // Saved before the hash is compared, so a picture that no longer matches can be looked at.
    SavePNG(g.name);
    EXPECT_EQ(LayerHash(GetObjectLayer()), g.hash) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Frames, GoldenFrame, ::testing::ValuesIn(kGoldens),
                         [](const auto& info) { return std::string(info.param.name); });

// A scroll of a few pixels moves both layers and draws only the exposed
// strip, and the result is the frame a full redraw at the new place gives.
TEST_F(ViewTest, SmallScrollRepaintsTheStripOnly) {
    for (const bool tiles : {true, false}) {
        StartView(1024, 768, 0, 0, tiles);
        FogOffMode = 1;
        DrawGameView();
        ViewLeft += 8;
        ViewTop += 6;
        DrawGameView();
        int32_t dx, dy;
        ASSERT_TRUE(LastFrameScrolled(dx, dy));
        // The picture moves against the view: going 8 right and 6 down shifts the layer by (-8,
        // -6).
        EXPECT_EQ(dx, -8);
        EXPECT_EQ(dy, -6);
        EXPECT_EQ(LastGroundRectCount(), 2);
        EXPECT_GT(LastGroundPixelCount(), 0);
        // The exposed strips are 8 x 768 and 1024 x 6 pixels, 12288 together. The limit of 14080
        // leaves room for strips one pixel wider.
        EXPECT_LE(LastGroundPixelCount(), 9 * 768 + 1024 * 7);
        const uint64_t scrolled = LayerHash(GetObjectLayer());
        // The position is kept before the view is freed, so the full redraw starts at exactly the
        // place the scroll reached.
        const int32_t left = ViewLeft, top = ViewTop;
        FreeGameView();
        StartView(1024, 768, left, top, tiles);
        // The two hashes can only agree if both views are drawn with the fog off.
        FogOffMode = 1;
        DrawGameView();
        EXPECT_EQ(LayerHash(GetObjectLayer()), scrolled) << (tiles ? "tiles" : "ground image");
        FreeGameView();
    }
}

TEST_F(ViewTest, FourFifthsOfTheViewRepaintsEverything) {
    // The limit itself counts as a full repaint: 5 * 256 = 1280 equals 4 * 320, while 254 gives
    // 1270 and still scrolls. For the height, 192 gives 960 = 4 * 240 and 190 gives 950. The
    // negative case shows that the distance counts, not the direction.
    struct Case {
        int32_t dx, dy;
        bool full;
    } cases[] = {{256, 0, true}, {254, 0, false}, {0, 192, true}, {0, 190, false}, {-256, 0, true}};
    for (const Case& c : cases) {
        StartView(320, 240, 300, 300);
        DrawGameView();
        ViewLeft += c.dx;
        ViewTop += c.dy;
        DrawGameView();
        int32_t dx, dy;
        EXPECT_EQ(LastFrameScrolled(dx, dy), !c.full) << c.dx << "," << c.dy;
        EXPECT_EQ(LastGroundPixelCount() == 320 * 240, c.full) << c.dx << "," << c.dy;
        FreeGameView();
    }
}

TEST_F(ViewTest, QuietFrameRepaintsNothingAndAnOptionChangeEverything) {
    StartView(320, 240, 300, 300);
    DrawGameView();
    DrawGameView();
    EXPECT_EQ(LastRepaintRectCount(), 0);
    for (int32_t option = 0; option < EffectOptionCount; ++option) {
        // The option stays flipped. The first frame after it repaints all 76800 pixels, and the
        // second must take the new value as settled and draw no ground.
        effect_options[option] = !effect_options[option];
        DrawGameView();
        EXPECT_EQ(LastGroundPixelCount(), 320 * 240) << option;
        DrawGameView();
        EXPECT_EQ(LastGroundPixelCount(), 0) << option;
    }
}

TEST_F(ViewTest, FogChangeRepaintsItsSectorsOnly) {
    StartView(320, 240, 300, 300);
    DrawGameView();
    // Bit 7 queues the sectors of the hex; without it the next frame would have nothing to
    // repaint. The ground pixels are unchanged, so only the repaint counters may move, and they
    // must stay below a quarter of the view, 19200 pixels.
    SetHexFogState(20, 20, 0x80 | 2);
    DrawGameView();
    EXPECT_EQ(LastGroundRectCount(), 0);
    EXPECT_GT(LastRepaintRectCount(), 0);
    EXPECT_LT(LastRepaintPixelCount(), 320 * 240 / 4);
}

class TMarkerCounter : public TViewEffectsHook {
public:
    int32_t aged = 0;
    void AgeOrderMarkers() override { ++aged; }
};

// Markers age by the difference between the ticks of two frames. The first frame has nothing to
// compare with and gives 0, 1000 to 1003 gives 3, and the gap of 333 is cut to 100, which makes
// 103.
TEST_F(ViewTest, OrderMarkersAgeAtMostOneHundredStepsPerFrame) {
    TMarkerCounter counter;
    SetViewEffectsHook(&counter);
    StartView(320, 240, 300, 300);
    DrawGameView(1000);
    EXPECT_EQ(counter.aged, 0);
    DrawGameView(1003);
    EXPECT_EQ(counter.aged, 3);
    DrawGameView(1003 + 333); // ten seconds of 30-ms steps
    EXPECT_EQ(counter.aged, 103);
    SetViewEffectsHook(nullptr);
}

TEST_F(ViewTest, MapSmallerThanTheViewLimitsTheView) {
    // The fixture's map is released before the small one takes its place in CurrentMap, and the
    // view is started only after that, so it is sized from the new bounds.
    FreeMapGrid(CurrentMap);
    LoadTestMapBytes("TEST_MAP SIZE 12 10 END_OF_TEST_MAP", "small.txt");
    StartView(1024, 768, 0, 0, false);
    const TMapRect& b = CurrentMap->view_bounds;
    EXPECT_LE(ViewWidth, b.right - b.left);
    EXPECT_LE(ViewHeight, b.bottom - b.top);
    EXPECT_NO_THROW(DrawGameView());
    EXPECT_EQ(GetObjectLayer()->dx, ViewWidth);
}

TEST_F(ViewTest, ViewOutsideTheMapLimitsIsFatal) {
    StartView(320, 240, 300, 300);
    DrawGameView();
    // Narrowed only after a good frame: the view is 320 wide and the limits now 100, so no
    // position of the view can satisfy them.
    CurrentMap->view_bounds.right = CurrentMap->view_bounds.left + 100; // narrower than the view
    EXPECT_THROW(
        {
            try {
                DrawGameView();
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "Fatal value of mvr detected!");
                // Passed on after the text is compared, because EXPECT_THROW outside has to see
                // the exception too; swallowing it here would fail the test.
                throw;
            }
        },
        std::exception);
}

} // namespace
} // namespace korv

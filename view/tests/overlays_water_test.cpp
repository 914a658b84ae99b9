// Animated ground (frame names, the 8-bit bitmap reader, the frame at a
// tick, drawing into the ground layer) and the water ripples (path reading,
// starting and stepping, the blend into water pixels).
#include <gtest/gtest.h>

#include <cstring>

#include "core/datafile.h"
#include "core/random.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "graphics/picset.h"
#include "graphics/reg_back.h"
#include "tools/sprite_encode.h"
#include "view/overlays/ground_anims.h"
#include "view/overlays/indexed_bmp.h"
#include "view/overlays/water_anims.h"
#include "view/overlays/water_paths.h"
#include "view_fixture.h"

namespace korv {
namespace {

// Low byte first, as bitmaps and path blocks store numbers. The cast to unsigned makes the shifts
// well defined for negative values such as the height of a top-down bitmap.
void Put32(std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, int32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// An uncompressed bitmap, bottom-up unless top_down; pixel(x, y) gives the index.
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, int32_t bits, bool top_down, uint8_t (*pixel)(int32_t, int32_t)) {
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits take 8 bytes, 4 pixels of 24
    // bits take 12 and need no padding.
    const int32_t stride = ((w * bits / 8) + 3) & ~3;
    // Only 8-bit files carry a palette, 256 entries of 4 bytes. The 54 used below is the file
    // header of 14 bytes plus the info header of 40, so the pixels start at 54 + palette.
    const int32_t palette = bits == 8 ? 1024 : 0;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 54 + palette + stride * h);
    Put32(b, 0);
    Put32(b, 54 + palette);
    Put32(b, 40);
    Put32(b, w);
    // A negative height is how the format marks rows stored from the top down.
    Put32(b, top_down ? -h : h);
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, 0);
    Put32(b, stride * h);
    Put32(b, 2835), Put32(b, 2835), Put32(b, 0), Put32(b, 0);
    // The palette stays black because the reader is compared by index, not by colour.
    for (int32_t i = 0; i < palette; ++i) b.push_back(0);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = top_down ? r : h - 1 - r;
        // x counts bytes, not pixels: with 24 bits the callback is asked for each of the three
        // bytes. The padding is written as 0.
        for (int32_t x = 0; x < stride; ++x) b.push_back(x < w * bits / 8 ? pixel(x, y) : 0);
    }
    return b;
}

// Each pixel of the 5 x 3 picture gets its own value, 0 to 24, so swapped rows or columns cannot
// go unnoticed.
uint8_t Diagonal(int32_t x, int32_t y) { return static_cast<uint8_t>(x + 10 * y); }

// The number replaces the last four characters before the last dot, whatever they are: "short.bmp"
// keeps only its s and becomes "s0001.bmp". Without a dot the end of the name counts as the end of
// the stem.
TEST(GroundAnimFrames, NamesCountFromTheStem) {
    const struct {
        const char* base;
        int32_t k;
        const char* want;
    } cases[] = {{"flow0000.bmp", 0, "flow0000.bmp"},
                 {"flow0000.bmp", 3, "flow0003.bmp"},
                 {"anim\\fire0000.bmp", 16, "anim\\fire0016.bmp"},
                 {"a.b.x0000.tga", 12, "a.b.x0012.tga"},
                 {"short.bmp", 1, "s0001.bmp"},
                 {"noext0000", 2, "noext0002"}};
    for (const auto& c : cases) EXPECT_EQ(GroundAnimFrameName(c.base, c.k), c.want) << c.base << " " << c.k;
}

// A frame lasts 7 ticks: 20 / 7 = 2, while 21 / 7 = 3 wraps to 0 of 3 frames. 1000 / 7 = 142
// leaves 6 of 17. No frames at all gives 0 instead of a division by zero.
TEST(GroundAnimFrames, FrameAtTick) {
    const struct {
        int32_t tick, frames, want;
    } cases[] = {{20, 3, 2}, {0, 3, 0}, {6, 3, 0}, {7, 3, 1}, {21, 3, 0}, {1000, 17, (1000 / 7) % 17}, {5, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(GroundAnimFrameAt(c.tick, c.frames), c.want) << c.tick << "/" << c.frames;
}

TEST(IndexedBmp, ReadsBothRowOrders) {
    for (bool top_down : {false, true}) {
        // A width of 5 leaves 3 padding bytes in each row, so a reader that forgets the stride
        // would shift every row after the first.
        const std::vector<uint8_t> file = MakeBmp(5, 3, 8, top_down, Diagonal);
        TLayer256Ptr l = ReadIndexedBmp(file.data(), file.size(), "d.bmp");
        ASSERT_EQ(l->width, 5);
        ASSERT_EQ(l->height, 3);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(l->Row(y)[x], Diagonal(x, y)) << top_down << " " << x << "," << y;
    }
}

TEST(IndexedBmp, RefusesDamagedFiles) {
    const std::vector<uint8_t> good = MakeBmp(5, 3, 8, false, Diagonal);
    // Overwrites bytes at a file offset: 0 is the signature, 10 the pixel offset, 14 the header
    // length, 18 the width, 22 the height and 30 the compression.
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> f = good;
        std::memcpy(f.data() + at, bytes.data(), bytes.size());
        return f;
    };
    std::vector<uint8_t> cut = good;
    // The last row ends with 3 padding bytes, so no pixel is lost here. The reader still refuses
    // the file, as it wants the full stride for every row.
    cut.resize(cut.size() - 3);
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        const char* message;
    } cases[] = {
        {"24 bits", MakeBmp(4, 2, 24, false, Diagonal), "not 8 bits bmp!"},
        {"not a bitmap", with(0, {'X', 'Y'}), "not a bitmap file"},
        {"cut pixels", cut, "the pixels do not fit the file"},
        {"zero width", with(18, {0, 0, 0, 0}), "bad size"},
        {"huge height", with(22, {0, 0, 0, 0x40}), "bad size"},
        {"compressed", with(30, {1, 0, 0, 0}), "compressed"},
        {"offset past the end", with(10, {0xFF, 0xFF, 0, 0}), "the pixels do not fit the file"},
        {"header too long", with(14, {0xFF, 0xFF, 0, 0}), "the header does not fit the file"},
        {"empty", {}, "not a bitmap file"},
    };
    for (const auto& c : cases) {
        try {
            ReadIndexedBmp(c.file.data(), c.file.size(), "bad.bmp");
            // Reached only if the reader returned without throwing.
            ADD_FAILURE() << c.what << " was read";
        } catch (const Error& e) {
            // A search within the text, so the message may carry more around it, such as a file
            // name.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

// A block of water paths: each (x, y, steps, ripple set), the steps all
// direction dir with speed 2.
std::vector<uint8_t> PathBlock(int32_t count, const std::vector<std::array<int32_t, 5>>& paths) {
    std::vector<uint8_t> b;
    // The count is written as given and not taken from the list, so a test can announce more paths
    // than follow.
    Put32(b, count);
    for (const auto& p : paths) {
        // A header is four numbers, 16 bytes. A negative step count writes no step bytes, because
        // the loop below does not run.
        Put32(b, p[0]), Put32(b, p[1]), Put32(b, p[2]), Put32(b, p[3]);
        for (int32_t i = 0; i < p[2]; ++i) b.push_back(static_cast<uint8_t>(0x20 | p[4]));
    }
    return b;
}

// A path needs more than 41 steps to be kept: 41 is dropped, 42 stays. The steps of a dropped path
// still have to be skipped, or the next header would be read from the wrong place.
TEST(WaterPaths, ReadsKeepsLongPathsOnly) {
    std::vector<TWaterPath> paths;
    std::string error;
    const std::vector<uint8_t> block = PathBlock(3, {{10, 20, 41, 0, 2}, {30, 40, 42, 7, 4}, {0, 0, 0, 1, 0}});
    ASSERT_TRUE(ParseWaterPaths(block.data(), block.size(), paths, error)) << error;
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].x, 30);
    EXPECT_EQ(paths[0].y, 40);
    EXPECT_EQ(paths[0].ripple_set, 7);
    EXPECT_EQ(paths[0].StepCount(), 42);
    int32_t dx, dy;
    WaterStepMove(paths[0].steps[0], dx, dy);
    // Step byte 0x24: the low half is direction 4, one pixel down, and the high half is speed 2.
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 1);
    EXPECT_EQ(WaterStepSpeed(paths[0].steps[0]), 2);
}

TEST(WaterPaths, CountsAndDamage) {
    // The whole block is 4 + 16 + 50 = 70 bytes, and this leaves the last step short by one. The
    // one below stops at 10, six bytes into the path header.
    std::vector<uint8_t> cut = PathBlock(1, {{1, 2, 50, 0, 2}});
    cut.resize(cut.size() - 1);
    std::vector<uint8_t> head_cut = PathBlock(1, {{1, 2, 50, 0, 2}});
    head_cut.resize(10);
    const struct {
        const char* what;
        std::vector<uint8_t> block;
        bool ok;
        size_t paths;
    } cases[] = {
        {"no block", {}, true, 0},
        {"257 paths", PathBlock(257, {{1, 2, 50, 0, 2}}), true, 0},
        {"256 paths, one present", PathBlock(1, {{1, 2, 50, 0, 2}}), true, 1},
        {"negative count", PathBlock(-1, {}), false, 0},
        {"steps cut short", cut, false, 0},
        {"header cut short", head_cut, false, 0},
        {"ripple set 8", PathBlock(1, {{1, 2, 50, 8, 2}}), false, 0},
        {"negative steps", PathBlock(1, {{1, 2, -5, 0, 2}}), false, 0},
        {"two bytes", {1, 0}, false, 0},
    };
    for (const auto& c : cases) {
        std::vector<TWaterPath> paths;
        std::string error;
        EXPECT_EQ(ParseWaterPaths(c.block.data(), c.block.size(), paths, error), c.ok) << c.what;
        EXPECT_EQ(paths.size(), c.paths) << c.what;
        // The error text is filled exactly when the block is refused. A count of 257 is no error:
        // the block is accepted and yields no paths.
        EXPECT_EQ(error.empty(), c.ok) << c.what << ": " << error;
    }
}

// A shape value counts as 255 minus itself and 0 as transparent, so low values are strong. The
// weight is the share of the current shape: with 50, 200 and weight 255 only 200 counts, 55 * 255
// / 3 / 255 = 18, and with weight 0 only 50 counts, which gives 68.
TEST(WaterBlend, Strength) {
    const struct {
        int32_t p, c;
        bool has_prev, has_cur;
        int32_t weight, divisor, want;
    } cases[] = {
        {100, 0, true, false, 0, 3, (155 * 255) / 3 / 255},  // fading out: the previous shape alone
        {0, 100, false, true, 255, 3, (155 * 255) / 3 / 255}, // no previous shape
        {0, 0, true, true, 128, 3, 0},                        // transparent in both
        {1, 1, true, true, 128, 1, 254},                      // both strong, divisor 1
        {50, 200, true, true, 255, 3, (55 * 255) / 3 / 255},  // weight 255: the current shape alone
        {50, 200, true, true, 0, 3, (205 * 255) / 3 / 255},
        {1, 1, true, true, 100, 0, 254},                      // divisor 0 counts as 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(RippleStrength(c.p, c.c, c.has_prev, c.has_cur, c.weight, c.divisor), c.want)
            << c.p << " " << c.c << " " << c.weight;
    // The expected pixels depend on how colours are packed, so the 5-6-5 format is set first.
    Display565 = true;
    EXPECT_EQ(BlendRipplePixel(0x1234, 0, 0xD0E0FF), 0x1234);
    // Full strength on black: q = 0, each channel tint * 255 / 256.
    EXPECT_EQ(BlendRipplePixel(0, 255, 0xD0E0FF), RGBToPixel16(207, 223, 254));
}

// Ripple sets of six shapes (one byte per pixel): a ring of index 60 in a 24 x 16 frame, 0 outside.
void LoadTestRipples() {
    namespace enc = spriteenc;
    std::vector<enc::TFrame> frames;
    for (int32_t s = 1; s <= 6; ++s) {
        enc::TFrame f;
        f.width = 24, f.height = 16;
        std::vector<uint8_t> px(24 * 16, 0);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                // The height is stretched by 3 / 2 before measuring, which makes the ring a flat
                // ellipse. It grows with the shape: the squared radius is 26 to 70 for shape 1 and
                // 56 to 120 for shape 6, which still fits the frame.
                const int32_t dx = x - 12, dy = (y - 8) * 3 / 2, d = dx * dx + dy * dy;
                if (d >= 20 + 6 * s && d <= 60 + 10 * s) px[static_cast<size_t>(y * 24 + x)] = 60;
            }
        f.data = enc::EncodeE(px);
        frames.push_back(f);
    }
    const std::vector<uint8_t> file = enc::WritePicSet('E', frames);
    for (auto& slot : WaterRippleSets) {
        slot = std::make_unique<TPicSet>("ripple", true);
        // Each slot owns its set, so the same bytes are loaded once per slot.
        ASSERT_TRUE(slot->LoadFromBytes(file.data(), file.size(), "ripple.gmq"));
    }
}

class WaterView : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The wanted number and the options are global, so they are reset both before and after a
        // test.
        ResetWaterSettings();
    }
    void TearDown() override {
        for (auto& slot : WaterRippleSets) slot.reset();
        FreeGroundAnims();
        // Tests register a data source that lives on their own stack. It is gone by now, so the
        // pointer must be dropped before anything loads again.
        SetDataSources({}, {});
        ResetWaterSettings();
        ViewTest::TearDown();
    }
    // The view over the map with a tile file that carries the water paths.
    void StartWithPaths(const std::vector<uint8_t>& paths) {
        std::vector<uint8_t> file = MakeTerrainTileFile(nullptr, false);
        // The tile file ends with a path block that is just a count of 0, four bytes. Cutting it
        // off lets the given block take its place at the end.
        file.resize(file.size() - 4); // the empty path block
        file.insert(file.end(), paths.begin(), paths.end());
        StartView(640, 480, 0, 0);
        TerrainLoadedForMission = true;
        ASSERT_TRUE(LoadTerrainTileBytes(file.data(), file.size(), "water.ter"));
        ResetGameView();
        AllFog(1);
        LoadTestRipples(); // after the view's start, which reloads the fixed sprites
    }
};

TEST_F(WaterView, WantedNumberGrowsAndShrinksTheList) {
    StartWithPaths(PathBlock(2, {{200, 150, 120, 0, 2}, {300, 200, 90, 1, 6}}));
    ASSERT_TRUE(HaveWaterPaths());
    SetWantedWaterAnims(5);
    // One tick brings the list to the wanted number in either direction. There are five ripples on
    // two paths here, so several share a path.
    TickWaterAnims();
    ASSERT_EQ(WaterAnims().size(), 5u);
    for (const TWaterAnim& w : WaterAnims()) {
        EXPECT_GT(w.last - w.first, kMinWaterStretch);
        EXPECT_GE(w.current, w.first);
        EXPECT_GE(w.shape, 1);
        EXPECT_LE(w.shape, 6);
        // A shape lasts between 20 and 40 ticks before the next change, both ends included.
        EXPECT_GE(w.until_change, 20);
        EXPECT_LE(w.until_change, 40);
    }
    SetWantedWaterAnims(0);
    TickWaterAnims();
    EXPECT_TRUE(WaterAnims().empty());
    SetWantedWaterAnims(80);
    // The setter limits the number itself, before any tick.
    EXPECT_EQ(WantedWaterAnims(), kMaxWaterAnims);
}

TEST_F(WaterView, OptionOffNeitherMovesNorDraws) {
    StartWithPaths(PathBlock(1, {{200, 150, 120, 0, 2}}));
    SetWantedWaterAnims(3);
    TickWaterAnims();
    // A copy, since the ticks below work on the list itself. The option goes off only after the
    // ripples exist, so they must stay in the list, stand still and not be drawn.
    const std::vector<TWaterAnim> before = WaterAnims();
    effect_options[EO_WaterAnimations] = false;
    for (int i = 0; i < 10; ++i) TickWaterAnims();
    ASSERT_EQ(WaterAnims().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(WaterAnims()[i].current, before[i].current);
    DrawGameView();
    for (const TRegBackItem* item : ViewBackItems()->Items()) EXPECT_NE(item->kind, kBackWater);
}

TEST_F(WaterView, RipplesFollowTheirPathAndStartAnew) {
    // One straight path right (direction 2), speed 0: 32 per tick, a step every second tick.
    std::vector<uint8_t> block;
    Put32(block, 1);
    Put32(block, 100), Put32(block, 120), Put32(block, 60), Put32(block, 3);
    // Step byte 2 is direction 2 with speed 0 in the high half.
    for (int i = 0; i < 60; ++i) block.push_back(2);
    StartWithPaths(block);
    SetWantedWaterAnims(1);
    TickWaterAnims();
    // Copied for the same reason as above: the next ticks change the entry in place.
    TWaterAnim w = WaterAnims()[0];
    EXPECT_EQ(w.y, 120);
    EXPECT_EQ(w.x, 100 + w.first); // the start moved to the first step
    std::vector<int32_t> seeds;
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s) seeds.push_back(StreamSeed(s));
    // Two ticks at speed 0 make exactly one step, so x moves by 1.
    for (int i = 0; i < 2; ++i) TickWaterAnims();
    EXPECT_EQ(WaterAnims()[0].x, w.x + 1);
    // The water draws from the view's own copy of its stream: no stream of
    // the game moves.
    for (TRandomStream s = 1; s <= kRandomStreamCount; ++s)
        EXPECT_EQ(StreamSeed(s), seeds[static_cast<size_t>(s - 1)]) << s;
    bool restarted = false;
    // 60 steps of two ticks each take 120 ticks at most, so 400 are enough to reach the end.
    // Within a stretch current does not fall, so a lower value means the ripple started anew.
    for (int i = 0; i < 400 && !restarted; ++i) {
        const int32_t current = WaterAnims()[0].current;
        TickWaterAnims();
        restarted = WaterAnims()[0].current < current;
    }
    EXPECT_TRUE(restarted);
}

TEST_F(WaterView, BlendsOnlyWaterPixels) {
    StartWithPaths(PathBlock(1, {{200, 150, 120, 0, 2}}));
    SetWantedWaterAnims(1);
    // A new ripple fades in from nothing: let it grow for a few steps.
    for (int i = 0; i < 12; ++i) TickWaterAnims();
    // Right after a change the ripple has no strength yet and the comparison below would find
    // nothing.
    ASSERT_GT(WaterAnims()[0].since_change, 0);
    DrawGameView();
    tlayer* l = GetObjectLayer();
    // Ripples are numbered from 1 in these calls, while WaterAnims() is indexed from 0.
    const TRect r = WaterAnimRect(1);
    ASSERT_FALSE(RectIsEmpty(r));
    // Mark the left half of the ripple's rectangle as water, keep the rest.
    std::vector<uint16_t> before;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) {
            // The blend looks at the depth of each pixel: kWaterDepth lets the ripple through and
            // 40 stands for land.
            l->ZRow(y)[x] = x < (r.Left + r.Right) / 2 ? kWaterDepth : 40;
            l->Row(y)[x] = RGBToPixel16(0, 0, 64);
            before.push_back(l->Row(y)[x]);
        }
    DrawWaterAnim(1);
    int32_t water_changed = 0, land_changed = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) {
            const bool changed = l->Row(y)[x] != RGBToPixel16(0, 0, 64);
            (x < (r.Left + r.Right) / 2 ? water_changed : land_changed) += changed ? 1 : 0;
        }
    EXPECT_GT(water_changed, 0);
    EXPECT_EQ(land_changed, 0);
    // Under fog (the sector not visible) nothing is drawn.
    AllFog(2);
    // Visibility is kept per sector, so the sectors have to be built again after the fog changes.
    BuildSectors();
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) l->Row(y)[x] = RGBToPixel16(0, 0, 64);
    DrawWaterAnim(1);
    int32_t fogged = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x) fogged += l->Row(y)[x] != RGBToPixel16(0, 0, 64) ? 1 : 0;
    EXPECT_EQ(fogged, 0);
}

TEST_F(WaterView, GroundAnimationDrawsThroughTheTerrainPalette) {
    TMemoryDataSource files;
    // The loader counts the frames by asking for one name after the other, so three files give a
    // frame_count of 3.
    for (int32_t k = 0; k < 3; ++k)
        files.Put(GroundAnimFrameName("anim\\flow0000.bmp", k),
                  MakeBmp(40, 30, 8, false, [](int32_t x, int32_t y) { return static_cast<uint8_t>((x / 4 + y / 4) % 2 ? 7 : 200); }));
    SetDataSources({&files}, {});
    StartWithPaths(PathBlock(0, {}));
    LoadGroundAnim(2, "anim\\flow0000.bmp", 100, 80);
    const tanimground* a = GroundAnimSlot(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->frame_count, 3);
    EXPECT_EQ(a->width, 40);
    EXPECT_EQ(a->height, 30);
    EXPECT_EQ(GroundAnimSlot(9), nullptr);
    EXPECT_THROW(LoadGroundAnim(9, "anim\\flow0000.bmp", 0, 0), Error);
    // 20 / 7 = 2, the last of the three frames. They all hold the same picture, so only
    // current_frame tells which one was chosen.
    GameTick = 20;
    DrawGameView();
    EXPECT_EQ(GroundAnimSlot(2)->current_frame, 2);
    const uint16_t* pal = GetTerrainPalette()->c;
    const tlayer* g = GetGroundLayer();
    // The picture is a board of 4 x 4 blocks: (1, 1) lies in a block of index 200 and (5, 1) in
    // the next one, of index 7. Subtracting the view's origin turns the map point into a layer
    // point.
    EXPECT_EQ(layer_get_pixel(g, 100 + 1 - ViewLeft, 80 + 1 - ViewTop), pal[200]);
    EXPECT_EQ(layer_get_pixel(g, 100 + 5 - ViewLeft, 80 + 1 - ViewTop), pal[7]);
    // Old maps scale the point.
    LoadGroundAnim(0, "anim\\flow0000.bmp", 90, 80, true);
    EXPECT_EQ(GroundAnimSlot(0)->x, 140);
    EXPECT_EQ(GroundAnimSlot(0)->y, 120);
    // A frame of another depth is refused with the old text.
    files.Put("anim\\bad0000.bmp", MakeBmp(4, 4, 24, false, Diagonal));
    try {
        LoadGroundAnim(3, "anim\\bad0000.bmp", 0, 0);
        ADD_FAILURE() << "a 24-bit frame was loaded";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "not 8 bits bmp!");
    }
    // A load that throws must leave its slot empty.
    EXPECT_EQ(GroundAnimSlot(3), nullptr);
    FreeGroundAnims();
    EXPECT_EQ(GroundAnimSlot(2), nullptr);
}

TEST_F(WaterView, PictureOfRipplesAndAnimatedGround) {
    TMemoryDataSource files;
    for (int32_t k = 0; k < 4; ++k)
        files.Put(GroundAnimFrameName("anim\\lava0000.bmp", k),
                  MakeBmp(64, 48, 8, false, [](int32_t x, int32_t y) { return static_cast<uint8_t>(((x + y) / 6) % 3 == 0 ? 200 : 30); }));
    SetDataSources({&files}, {});
    // The sample tile file: its water carries paths of more than 41 steps.
    StartView(640, 480, 80, 440); // over the lake
    AllFog(1);
    LoadTestRipples();
    ASSERT_TRUE(HaveWaterPaths());
    for (const TWaterPath& p : WaterPaths()) EXPECT_GT(p.StepCount(), 41);
    LoadGroundAnim(0, "anim\\lava0000.bmp", 560, 500);
    DrawGameView();
    // The tiles mark their water for the ripples.
    tlayer* l = GetObjectLayer();
    // The picture before any ripple, stored row by row. The animation frames are all alike, so
    // what differs in the second draw comes from the ripples.
    std::vector<uint16_t> plain;
    int32_t water = 0;
    for (int32_t y = 0; y < l->dy; ++y)
        for (int32_t x = 0; x < l->dx; ++x) plain.push_back(l->Row(y)[x]), water += l->ZRow(y)[x] >= kWaterDepth;
    // The view must really show the lake, or the counts below would say nothing.
    EXPECT_GT(water, 1000);
    SetWantedWaterAnims(20);
    for (int i = 0; i < 60; ++i) TickWaterAnims();
    DrawGameView();
    // Each changed pixel is sorted by its depth: at kWaterDepth or above it is water, and a single
    // one below means that a ripple ran onto land.
    int32_t on_water = 0, on_land = 0;
    for (int32_t y = 0; y < l->dy; ++y)
        for (int32_t x = 0; x < l->dx; ++x)
            if (l->Row(y)[x] != plain[static_cast<size_t>(y * l->dx + x)]) (l->ZRow(y)[x] >= kWaterDepth ? on_water : on_land)++;
    EXPECT_GT(on_water, 100);
    EXPECT_EQ(on_land, 0);
    SavePNG("overlays_water");
}

} // namespace
} // namespace korv

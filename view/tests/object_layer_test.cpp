// The draw list: its limit, its order, the skipped remains, and the repaint
// of a unit that leaves the map.
#include "view/tests/view_fixture.h"

#include <algorithm>
#include <array>

#include "graphics/layer.h"
#include "graphics/picset.h"
#include "graphics/reg_pic.h"
#include "tools/sprite_encode.h"
#include "view/view_hooks.h"

namespace korv {
namespace {

class DrawListTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        StartView(320, 240, 300, 300);
        FogOffMode = 1;
    }
    TRegPic* Pic(const TRect& r, bool changed = false) {
        pics_.push_back(std::make_unique<TRegPic>("test"));
        TRegPic* p = pics_.back().get();
        p->currentRect = r;
        p->rectsStale = 0;
        p->changed = changed ? 1 : 0;
        return p;
    }
    std::vector<std::unique_ptr<TRegPic>> pics_;
};

TEST_F(DrawListTest, TheFiveHundredAndFirstPictureIsDropped) {
    ClearDrawList(true);
    for (int32_t i = 0; i < kDrawListSize + 1; ++i) AddToDrawList(Pic({310, 310, 320, 320 + i % 50}), 1);
    EXPECT_EQ(DrawListCount(), kDrawListSize);
    ClearDrawList(true);
    AddToDrawList(Pic({0, 0, 10, 10}), 1);    // outside the view
    AddToDrawList(Pic(kNoRect), 1);           // no rectangle
    EXPECT_EQ(DrawListCount(), 0);
}

TEST_F(DrawListTest, SortedByBottomAndEqualBottomsInListOrder) {
    ClearDrawList(true);
    TRegPic* low = Pic({310, 310, 330, 400});
    TRegPic* first = Pic({310, 310, 330, 350});
    TRegPic* second = Pic({320, 300, 340, 350});
    TRegPic* high = Pic({310, 310, 330, 320});
    for (TRegPic* p : {low, first, second, high}) AddToDrawList(p, 1);
    ASSERT_EQ(DrawListCount(), 4);
    EXPECT_EQ(DrawListEntry(0).picture, high);
    EXPECT_EQ(DrawListEntry(1).picture, first);
    EXPECT_EQ(DrawListEntry(2).picture, second);
    EXPECT_EQ(DrawListEntry(3).picture, low);
    // Unsorted entries are appended.
    ClearDrawList(false);
    for (TRegPic* p : {low, high}) AddToDrawList(p, 1);
    EXPECT_EQ(DrawListEntry(0).picture, low);
}

class TRecordingDraw : public TObjectDrawHook {
public:
    std::vector<TRegPic*> listed; // with their priorities below
    std::vector<int32_t> priorities;
    std::vector<TRegPic*> drawn;
    std::vector<TRect> clips; // the layer's clip at each draw
    TRegPic* pair[2] = {};
    void DrawRemains(bool) override {
        for (size_t i = 0; i < listed.size(); ++i) AddToDrawList(listed[i], priorities[i]);
    }
    void DrawRegPic(TRegPic* pic, tlayer* layer) override {
        drawn.push_back(pic);
        clips.push_back(layer != nullptr ? layer->clip : TRect{});
    }
    TRegPic** UnitPictures(const tjednotka*) override { return pair; }
};

TEST_F(DrawListTest, ColdMeatsOffSkipsRemainsOnly) {
    TRecordingDraw hook;
    TRegPic* remains = Pic({320, 320, 340, 340}, true);
    TRegPic* flag = Pic({330, 320, 350, 340}, true);
    hook.listed = {remains, flag};
    hook.priorities = {3, 4};
    SetObjectDrawHook(&hook);
    for (const bool on : {true, false}) {
        effect_options[EO_ColdMeats] = on;
        hook.drawn.clear();
        DrawGameView();
        const bool remains_drawn = std::find(hook.drawn.begin(), hook.drawn.end(), remains) != hook.drawn.end();
        const bool flag_drawn = std::find(hook.drawn.begin(), hook.drawn.end(), flag) != hook.drawn.end();
        EXPECT_EQ(remains_drawn, on);
        EXPECT_TRUE(flag_drawn);
    }
    SetObjectDrawHook(nullptr);
}

TEST_F(DrawListTest, UnitLeavingTheMapRepaintsItsTwoRectanglesOnce) {
    TRecordingDraw hook;
    SetObjectDrawHook(&hook);
    hook.pair[0] = new TRegPic("unit");
    hook.pair[1] = new TRegPic("unit");
    hook.pair[0]->currentRect = {320, 320, 340, 340};
    hook.pair[1]->currentRect = {330, 330, 360, 350};
    hook.pair[0]->rectsStale = hook.pair[1]->rectsStale = 0;
    ResetDirtyRectPools();
    tjednotka unit;
    obj_draw_jednotka_opustila_mapu(&unit);
    EXPECT_EQ(hook.pair[0], nullptr);
    EXPECT_EQ(hook.pair[1], nullptr);
    ASSERT_EQ(OrRectCount(), 1);
    TRect r;
    ASSERT_TRUE(PopOrRect(r));
    EXPECT_EQ(r, (TRect{320, 320, 360, 350}));
    SetObjectDrawHook(nullptr);
}

// Each dirty rectangle is drawn over by every listed picture it meets, once,
// in list order: a tall picture reaching through every band of rows meets
// the three changed pictures' rectangles (one of them across two bands)
// after each of them; a picture apart from them is not drawn. A rectangle
// reaching over two bands of the repaint is drawn in two pieces that share
// no row.
TEST_F(DrawListTest, EachRectangleIsDrawnOverByThePicturesItMeetsInListOrder) {
    TRecordingDraw hook;
    TRegPic* a = Pic({310, 305, 330, 315}, true);
    TRegPic* b = Pic({400, 400, 420, 450}, true);
    TRegPic* c = Pic({500, 500, 520, 510}, true);
    TRegPic* tall = Pic({305, 300, 600, 540});
    TRegPic* apart = Pic({560, 310, 580, 320});
    hook.listed = {a, b, c, tall, apart};
    hook.priorities = {4, 4, 4, 4, 4};
    SetObjectDrawHook(&hook);
    DrawGameView();
    for (TRegPic* p : {a, b, c}) p->changed = 1;
    hook.drawn.clear();
    hook.clips.clear();
    DrawGameView();
    ASSERT_EQ(hook.drawn.size() % 2, 0u);
    std::vector<TRegPic*> own;
    for (size_t i = 0; i < hook.drawn.size(); i += 2) {
        EXPECT_EQ(hook.drawn[i + 1], tall) << i;
        EXPECT_EQ(hook.clips[i + 1], hook.clips[i]) << i;
        if (i > 0 && hook.drawn[i] == hook.drawn[i - 2]) {
            EXPECT_LE(hook.clips[i - 2].Bottom, hook.clips[i].Top) << i;
            continue;
        }
        own.push_back(hook.drawn[i]);
    }
    EXPECT_EQ(own.size(), 3u);
    std::sort(own.begin(), own.end());
    std::vector<TRegPic*> changed = {a, b, c};
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(own, changed);
    SetObjectDrawHook(nullptr);
}

class TCrateDraws : public TObjectDrawHook {
public:
    int32_t crates = 0, fog_objects = 0;
    TRegPic* DrawCrate(tjednotka*, int32_t) override { return ++crates, nullptr; }
    TRegPic* DrawFogObject(TFogObject&) override { return ++fog_objects, nullptr; }
};

TEST_F(DrawListTest, RememberedCrateIsDrawnFromItsFogObject) {
    FogOffMode = 0;
    pjednotka crate = NewObjectRecord(kKindCrate);
    crate->number = 1, crate->placed = 1, crate->x = 20, crate->y = 20;
    ObjectTable[0] = crate;
    ObjectCount = 1;
    TCrateDraws draws;
    SetObjectDrawHook(&draws);
    struct Case {
        uint8_t fog;
        int32_t crates, fog_objects;
    } cases[] = {{1, 1, 0}, {2, 0, 1}};
    for (const Case& c : cases) {
        draws.crates = draws.fog_objects = 0;
        SetHexFogState(20, 20, static_cast<uint8_t>(0x80 | c.fog));
        if (c.fog == 2) RememberCrate(crate);
        DrawGameView();
        EXPECT_EQ(draws.crates, c.crates) << int(c.fog);
        EXPECT_EQ(draws.fog_objects, c.fog_objects) << int(c.fog);
    }
    SetObjectDrawHook(nullptr);
    ClearFogObjects();
    ObjectTable[0] = nullptr;
    ObjectCount = 0;
    FreeObjectRecord(crate);
}

// A picture placed at map pixels lands in the object layer where the view
// shows that map pixel, wherever the view stands on the map.
TEST_F(DrawListTest, PicturesAreDrawnRelativeToTheViewCorner) {
    namespace enc = spriteenc;
    enc::TFrame fr;
    fr.width = fr.height = 4;
    fr.ox = -2, fr.oy = -4;
    fr.has_extra = true;
    fr.data = enc::EncodeA(std::vector<enc::TAPixel>(16, enc::TAPixel{false, 15, 0xF81F}));
    const std::vector<uint8_t> file = enc::WritePicSet('A', {fr});
    TPicSet set("marker", true);
    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "marker.gma"));
    struct TDrawing : TRecordingDraw {
        void DrawRegPic(TRegPic* p, tlayer* l) override { TObjectDrawHook::DrawRegPic(p, l); }
    } drawing;
    SetObjectDrawHook(&drawing);
    DrawGameView();
    const tlayer* layer = GetObjectLayer();
    ASSERT_NE(layer, nullptr);
    // Map pixels (328..331, 336..339) are view pixels (28..31, 36..39).
    const auto at = [&](int32_t x, int32_t y) { return layer->Row(y)[x]; };
    const uint16_t inside = at(29, 37), corner = at(28, 36), above = at(28, 35), left = at(27, 37);
    TRegPic* pic = Pic(kNoRect, true);
    pic->AddPic(330, 340, -1, &set, 1, nullptr);
    pic->CalcRects();
    drawing.listed = {pic};
    drawing.priorities = {4};
    DrawGameView();
    SetObjectDrawHook(nullptr);
    EXPECT_NE(at(29, 37), inside);
    EXPECT_NE(at(28, 36), corner);
    EXPECT_EQ(at(28, 35), above);
    EXPECT_EQ(at(27, 37), left);
}

// Repaint rectangles that overlap ones listed before them are banded in
// two runs: a full repaint after the small ones it covers (pictures reaching
// out of the view make them), and two changed pictures whose rectangles
// overlap in part. Every pixel and depth word, the mode left behind and each
// picture's hit counts are those of the rectangles done whole one after
// another. Depth pictures, some with outlines and hidden behind others,
// overlap one another and the view's edges, in mixed fog.
TEST_F(DrawListTest, TwoBandedRunsPaintAsTheRectanglesDoneWhole) {
    namespace enc = spriteenc;
    std::vector<enc::TFrame> frames;
    // Frames 1 and 2 with holes and depths 0..89, frame 3 solid at depth 0.
    for (const int32_t h : {30, 70, 70}) {
        const bool solid = frames.size() == 2;
        enc::TFrame fr;
        fr.width = 24, fr.height = static_cast<uint16_t>(h);
        fr.ox = -12, fr.oy = static_cast<int16_t>(-h);
        std::vector<uint8_t> index, depth;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < 24; ++x) {
                index.push_back(static_cast<uint8_t>((x + y) % 3 == 0 && !solid ? 0 : 1 + (x * 7 + y) % 200));
                depth.push_back(static_cast<uint8_t>(solid ? 0 : (x * 5 + y * 3) % 90));
            }
        fr.data = enc::EncodeZ(index, depth, fr.width, fr.height);
        frames.push_back(std::move(fr));
    }
    const std::vector<uint8_t> file = enc::WritePicSet('Z', frames);
    TPicSet set("depth", true);
    ASSERT_TRUE(set.LoadFromBytes(file.data(), file.size(), "depth.gmz"));
    uint16_t palette[256];
    for (int32_t i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(i * 0x0841 + 0x1234);
    // Drawn as the game's object pictures draw them.
    struct TDrawing : TRecordingDraw {
        void DrawRegPic(TRegPic* p, tlayer* l) override { p->Draw(l); }
        void DrawRegPicOcclusion(TRegPic* p, tlayer* l) override { p->DrawZTest(l, 130); }
    };
    struct TResult {
        uint64_t hash = 0;
        bool mode = false;
        std::vector<int32_t> counts;
        int32_t rects = 0;
    };
    // (x, y, frame, depth, outlined, changed in the second frame): the view
    // is map pixels 300..620 x 300..540, a picture x..x+24 x y..y+height.
    using TPlaced = std::vector<std::array<int32_t, 6>>;
    const TPlaced edges = {{296, 330, 2, 10, 1, 1}, {330, 318, 1, 40, 1, 1}, {400, 312, 2, 0, 0, 1},
                           {470, 325, 1, 20, 1, 1}, {612, 380, 2, 30, 1, 1}, {300, 460, 1, 5, 0, 1},
                           {410, 400, 2, 60, 1, 1}, {420, 420, 1, 10, 1, 1}, {560, 530, 2, 25, 1, 1},
                           {500, 560, 1, 15, 1, 1}, {612, 420, 2, 80, 0, 1}, {614, 430, 1, 0, 1, 1},
                           {565, 550, 2, 80, 0, 1}, {568, 560, 1, 0, 1, 1}};
    // An outlined picture hidden in its upper part (a picture x..x+24,
    // y..y+height), whose rectangle comes first, and a picture whose
    // rectangle takes in its visible lower part.
    const TPlaced overlapping = {{420, 440, 3, 200, 0, 0}, {404, 505, 1, 50, 0, 1}, {420, 460, 2, 100, 1, 1}};
    const struct {
        const char* name;
        const TPlaced& placed;
        bool full;
    } cases[] = {{"full repaint after the edges", edges, true}, {"overlapping pictures", overlapping, false}};
    for (const auto& c : cases) {
        const auto frame = [&](bool banded) {
            StartView(320, 240, 300, 300);
            FogOffMode = 0;
            FogRings(450, 420, 90, 150);
            pics_.clear();
            TDrawing drawing;
            for (const auto& q : c.placed) {
                TRegPic* pic = Pic(kNoRect, true);
                pic->occlusionOutline = static_cast<uint8_t>(q[4]);
                pic->zDrawMode = static_cast<uint8_t>(q[4]);
                pic->AddPic(q[0], q[1], q[3], &set, static_cast<uint16_t>(q[2]), palette);
                pic->CalcRects();
                drawing.listed.push_back(pic);
                drawing.priorities.push_back(1);
            }
            SetObjectDrawHook(&drawing);
            SetBandedRepaints(banded);
            DrawGameView();
            for (size_t i = 0; i < c.placed.size(); ++i) pics_[i]->changed = static_cast<uint8_t>(c.placed[i][5]);
            if (c.full) RequestFullRedraw();
            DrawGameView();
            SetBandedRepaints(true);
            SetObjectDrawHook(nullptr);
            TResult r;
            r.hash = LayerHash(GetObjectLayer());
            r.mode = ZDrawMode;
            for (auto& p : pics_) r.counts.push_back(p->drawnCount), r.counts.push_back(p->hiddenCount);
            r.rects = LastRepaintRectCount();
            return r;
        };
        const TResult whole = frame(false), banded = frame(true);
        EXPECT_GE(whole.rects, 2) << c.name;
        EXPECT_EQ(banded.rects, whole.rects) << c.name;
        EXPECT_EQ(banded.hash, whole.hash) << c.name;
        EXPECT_EQ(banded.mode, whole.mode) << c.name;
        EXPECT_EQ(banded.counts, whole.counts) << c.name;
    }
}

} // namespace
} // namespace korv

// The game cursor: the sample cursor pictures of every kind and colour
// drawn into the mouse layer with their animation frames, and the pictures'
// hot point on the program cursor's hot spot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "core/datafile.h"
#include "gameui/selection/game_cursor.h"
#include "gameui/selection/map_mouse.h"
#include "gameui/selection/order_input.h"
#include "graphics/fixed_sprites.h"
#include "graphics/layer.h"
#include "graphics/layer_png.h"
#include "toolkit/mouse_cursor.h"
#include "tools/sample_cursors.h"

namespace korv {
namespace {

class GameCursorTest : public testing::Test {
protected:
    void SetUp() override {
        for (auto& [name, bytes] : tools::SampleCursorFiles()) files_.Put(name, std::move(bytes));
        SetDataSources({&files_}, {});
        LoadCursorSprites();
        CreateMouseLayer();
        ResetOrderInput();
        ResetMapMouse();
    }
    void TearDown() override {
        ReleaseGameCursor();
        for (auto& s : CursorSets) s.reset();
        SetDataSources({}, {});
    }
    // The mouse layer's pixels after drawing (kind, variant) at the clock ms.
    static std::vector<uint16_t> Drawn(int32_t kind, int32_t variant, uint32_t ms = 0, uint8_t animate = 0) {
        TOrderInput& in = OrderInput();
        in.cursor_kind = kind, in.cursor_variant = variant, in.animate = animate;
        DrawSelectionFrame(ms);
        const tlayer* l = MouseLayer();
        std::vector<uint16_t> px;
        for (int32_t y = 0; y < l->dy; ++y) px.insert(px.end(), l->Row(y), l->Row(y) + l->dx);
        return px;
    }
    TMemoryDataSource files_;
};

TEST_F(GameCursorTest, EveryKindAndColourHasItsOwnPicture) {
    std::set<std::vector<uint16_t>> kinds;
    int32_t count = 0;
    // The sheet: ten kinds a row, the five colours of a kind below each other.
    tlayer* sheet = create_layer(64 * 10, 64 * 25, "sheet");
    clear_layer(sheet, 0x4208);
    for (int32_t kind = 1; kind <= MaxCursors; ++kind) {
        if (CursorFileName(kind).empty()) continue;
        SCOPED_TRACE(CursorFileName(kind));
        ASSERT_NE(CursorSets[kind], nullptr);
        EXPECT_EQ(CursorSets[kind]->Count(), tools::kCursorFrames);
        std::set<std::vector<uint16_t>> colours;
        for (int32_t v = 0; v <= 4; ++v) {
            const std::vector<uint16_t> px = Drawn(kind, v);
            colours.insert(px);
            if (v == 1) kinds.insert(px);
            const TRect whole{0, 0, 64, 64};
            const int32_t sx = count % 10 * 64, sy = (count / 10 * 5 + v) * 64;
            paste_layer2layer_rect_key(whole, MouseLayer(), TRect{sx, sy, sx + 64, sy + 64}, sheet, 0);
        }
        EXPECT_EQ(colours.size(), 5u);
        EXPECT_EQ(LastDrawnCursor().kind, kind);
        ++count;
    }
    EXPECT_EQ(static_cast<int32_t>(kinds.size()), count);
    EXPECT_EQ(count, 50);
    if (const char* dir = std::getenv("KORV_GOLDEN_PNG_DIR")) {
        EXPECT_TRUE(WriteLayerPNG(sheet, std::string(dir) + "/cursor_sheet.png"));
    }
    free_layer(sheet);
}

TEST_F(GameCursorTest, ArrowTipSitsOnTheHotSpotAndFramesAnimate) {
    const std::vector<uint16_t> arrow = Drawn(1, 1);
    const int32_t hot = TMouseCursor::kHotSpot;
    EXPECT_NE(arrow[static_cast<size_t>((hot + 2) * 64 + hot + 1)], 0);
    EXPECT_EQ(arrow[static_cast<size_t>((hot - 3) * 64 + hot - 3)], 0);
    // An animated attack cursor steps 2, 2, 3, 4, 5, 6 every 160 ms; a still one stays at 1.
    std::vector<int32_t> frames;
    std::set<std::vector<uint16_t>> pictures;
    for (uint32_t ms = 0; ms < 960; ms += 160) {
        pictures.insert(Drawn(2, 3, ms, 1));
        frames.push_back(LastDrawnCursor().frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t>{2, 2, 3, 4, 5, 6}));
    EXPECT_EQ(pictures.size(), 5u);
    Drawn(2, 3, 480, 0);
    EXPECT_EQ(LastDrawnCursor().frame, 1);
    EXPECT_EQ(MouseCursor().GameCursorLayer, MouseLayer());
}

} // namespace
} // namespace korv

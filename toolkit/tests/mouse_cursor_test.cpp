// The software cursor: the thread's passes on the primary surface, the busy
// and dead images, the freeze key, and the frame step's draw and restore.
#include "toolkit/mouse_cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/main_window.h"
#include "graphics/pixel_format.h"
#include "graphics/surf.h"

namespace korv {
namespace {

constexpr int kScreen = 160;
constexpr uint32_t kSprite = 0xFF8000, kBusy = 0x00FF00, kDead = 0xFF0000;

class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        const auto make = [this](const char* name, int32_t w, int32_t h, int32_t key = -1) {
            surfaces_.push_back(std::make_unique<TSurf>(name));
            TSurf* s = surfaces_.back().get();
            s->SetSize(w, h, true);
            s->colorKey = key;
            s->Activate();
            return s;
        };
        TSurf* sprite = make("MouseSurf", 64, 64, 0x000000);
        const uint32_t images[3] = {kSprite, kBusy, kDead};
        for (int i = 0; i < 3; ++i) {
            TSurf* img = make(("MouseCursor" + std::to_string(i)).c_str(), 64, 64);
            img->FillRect(0, 0, 64, 64, 0);
            img->FillRect(17, 17, 20, 20, images[i]); // the arrow; black is transparent
        }
        (void)sprite;
        make("PodkladFalse", 64, 64);
        make("PodkladTrue", 64, 64);
        make("MysBuf", 128, 128);
        for (TSurf** screen : {&prim_, &back_}) {
            *screen = make(screen == &prim_ ? "TestPrim" : "TestBack", kScreen, kScreen);
            for (int x = 0; x < kScreen; ++x) (*screen)->FillRect(x, 0, 1, kScreen, Background(x));
        }
        savedPrim_ = PrimSurf;
        savedBack_ = BackSurf;
        PrimSurf = prim_;
        BackSurf = back_;
        FlipIndex = 0;
        LastIdleTime = 1000;
        cursor_.FreezeKeyHeld = [this] { return frozen_; };
        cursor_.Pointer = [this](int32_t& x, int32_t& y) {
            x = px_;
            y = py_;
        };
        ASSERT_TRUE(cursor_.Bind());
        cursor_.SelectCursorImage(0);
    }
    void TearDown() override {
        cursor_.Stop();
        PrimSurf = savedPrim_;
        BackSurf = savedBack_;
        surfaces_.clear();
    }
    static uint32_t Background(int x) { return 0x000010u * static_cast<uint32_t>(1 + x % 15) + 0x100000u * static_cast<uint32_t>(x / 15); }
    // The screen as it must look with the arrow's top-left pixel at the sprite position (x, y).
    bool Shows(TSurf* s, int32_t x, int32_t y, uint32_t arrow) const {
        for (int r = 0; r < kScreen; ++r)
            for (int c = 0; c < kScreen; ++c) {
                const bool onArrow = c >= x + 17 && c < x + 37 && r >= y + 17 && r < y + 37;
                const uint16_t want = RGBTo16(onArrow ? arrow : Background(c));
                if (s->Memory()[r * kScreen + c] != want) return false;
            }
        return true;
    }
    TMouseCursor cursor_;
    std::vector<std::unique_ptr<TSurf>> surfaces_;
    TSurf *prim_ = nullptr, *back_ = nullptr, *savedPrim_ = nullptr, *savedBack_ = nullptr;
    bool frozen_ = false;
    int32_t px_ = 0, py_ = 0;
};

TEST_F(Cursor, MovesOf32PixelsAreDrawnInPlaceSmallerOnesThroughTheMergeBuffer) {
    const struct {
        int32_t x, y;
        TMouseCursor::TPass pass;
    } script[] = {{60, 60, TMouseCursor::PassBigMove},   {60, 60, TMouseCursor::PassUnchanged},
                  {92, 60, TMouseCursor::PassBigMove},   {61, 60, TMouseCursor::PassSmallMove},
                  {61, 29, TMouseCursor::PassSmallMove}, {30, 61, TMouseCursor::PassBigMove},
                  {10, 40, TMouseCursor::PassSmallMove}, // partly off the screen
                  {150, 150, TMouseCursor::PassBigMove}, {100, 100, TMouseCursor::PassBigMove}};
    for (const auto& s : script) {
        EXPECT_EQ(cursor_.Pass(1000, s.x, s.y), s.pass) << s.x << "," << s.y;
        EXPECT_EQ(cursor_.Saved[0], (TMouseCursor::TPos{s.x - 17, s.y - 17}));
        EXPECT_TRUE(Shows(prim_, s.x - 17, s.y - 17, kSprite)) << s.x << "," << s.y;
    }
    EXPECT_TRUE(Shows(back_, -1000, -1000, 0)); // the thread never touches the back buffer
}

TEST_F(Cursor, BusyAfterHalfASecondDeadAfterAMinuteNormalWithTheNextFrame) {
    const struct {
        uint32_t now, lastFrame;
        uint32_t arrow;
    } script[] = {{1500, 1000, kSprite}, {1501, 1000, kBusy},  {30000, 1000, kBusy}, {61000, 1000, kBusy},
                  {61001, 1000, kDead},  {61002, 61002, kSprite}, {61600, 61002, kBusy}};
    for (const auto& s : script) {
        LastIdleTime = s.lastFrame;
        cursor_.Pass(s.now, 50, 50);
        EXPECT_TRUE(Shows(prim_, 33, 33, s.arrow)) << s.now;
    }
}

TEST_F(Cursor, FreezeKeyAndCreditsDrawNothing) {
    frozen_ = true;
    EXPECT_EQ(cursor_.Pass(1000, 50, 50), TMouseCursor::PassFrozen);
    frozen_ = false;
    cursor_.CreditsRunning = true;
    EXPECT_EQ(cursor_.Pass(1000, 50, 50), TMouseCursor::PassCredits);
    EXPECT_TRUE(Shows(prim_, -1000, -1000, 0));
    cursor_.CreditsRunning = false;
    EXPECT_EQ(cursor_.Pass(1000, 50, 50), TMouseCursor::PassBigMove);
}

TEST_F(Cursor, DisabledThreadEndsAtOnce) {
    cursor_.AsyncDisabled = true;
    px_ = py_ = 50;
    cursor_.Start();
    cursor_.Stop();
    EXPECT_TRUE(cursor_.Finished);
    EXPECT_TRUE(Shows(prim_, -1000, -1000, 0));
    cursor_.AsyncDisabled = false;
    cursor_.Start();
    cursor_.Stop();
    EXPECT_TRUE(cursor_.Finished);
}

TEST_F(Cursor, FrameStepDrawsIntoTheBackBufferAndRestoresIt) {
    px_ = 70;
    py_ = 40;
    cursor_.DrawCursorAt();
    EXPECT_TRUE(Shows(back_, 53, 23, kSprite));
    cursor_.RestoreCursorBackground(0);
    EXPECT_TRUE(Shows(back_, -1000, -1000, 0));
    // In a window the frame step keeps the other slot and refreshes the thread's.
    cursor_.RedrawCursorMoved();
    EXPECT_TRUE(Shows(back_, 53, 23, kSprite));
    EXPECT_EQ(cursor_.Saved[1], (TMouseCursor::TPos{53, 23}));
    cursor_.RestoreCursorBackground(1);
    EXPECT_TRUE(Shows(back_, -1000, -1000, 0));
    cursor_.Hold = true;
    cursor_.UpdateCursorSprite();
    cursor_.DrawCursorAt();
    EXPECT_TRUE(Shows(back_, -1000, -1000, 0)); // a held cursor is blank
}

} // namespace
} // namespace korv

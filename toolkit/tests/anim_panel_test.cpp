// The animated panel's frame files, speeds and play modes, with an injected clock.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "graphics/surf.h"
#include "toolkit/pictures/anim_panel.h"
#include "toolkit/pictures/load_progress.h"
#include "widget_fixture.h"

namespace korv {
namespace {

// Time in these tests is now_, which moves only when Run adds to it, so the frame sequences do not
// depend on the machine's speed.
class Anim : public test::WidgetTest {
protected:
    // The prefix and the count have to be set before LoadFrames, which builds the file names from
    // them.
    TDXAnimPanel* Panel(int32_t frames) {
        auto* p = Make<TDXAnimPanel>(form_, 0, 0, 0, 0, u"Medal");
        p->FilePrefix = "Victory\\medal";
        p->FrameCount = frames;
        p->LoadFrames();
        return p;
    }
    // The frames shown after each of n steps, a step every `every` ms.
    std::vector<int32_t> Run(TDXAnimPanel* p, int n, uint32_t every) {
        std::vector<int32_t> seen;
        for (int i = 0; i < n; ++i) {
            // The clock moves before Update, so the first entry is the frame after one full step,
            // not the starting frame.
            now_ += every;
            p->Update();
            seen.push_back(p->CurrentFrame);
        }
        return seen;
    }
};

// Twelve frames fill slots 0 to 11 and leave slot 12 null. Loading again with three must also
// clear slot 3, which held a picture before, and a count past the slot limit must throw.
TEST_F(Anim, FrameFilesAndTheSlotLimit) {
    auto* p = Panel(12);
    ASSERT_NE(p->Frames[7], nullptr);
    EXPECT_EQ(p->Frames[7]->imageFile, "Victory\\medal0007.tga");
    EXPECT_EQ(p->Frames[11]->name, "MedalImage11");
    EXPECT_EQ(p->Frames[12], nullptr);
    p->FrameCount = 3;
    p->LoadFrames();
    EXPECT_EQ(p->Frames[3], nullptr);
    p->FrameCount = 257;
    EXPECT_THROW(p->LoadFrames(), std::runtime_error);
    p->FrameCount = 0;
    p->FitToFrames();
    EXPECT_EQ(p->Width, 0);
}

// In the bounce rows the last frame is seen twice at the turn and frame 0 once: 1, 2, 2, 1, 0, 1.
// Playing once holds the final frame, which is frame 0 when a bounce starts from the end.
TEST_F(Anim, PlayModes) {
    const struct {
        int32_t frames;
        bool bounce, once, seekLast;
        std::vector<int32_t> want;
    } cases[] = {
        {3, false, false, false, {1, 2, 0, 1, 2, 0}},
        {3, false, true, false, {1, 2, 2, 2, 2, 2}},
        {1, false, false, false, {0, 0, 0}},
        {3, true, false, false, {1, 2, 2, 1, 0, 1, 2}},
        {3, true, false, true, {1, 0, 1, 2, 2, 1}},
        {3, true, true, true, {1, 0, 0, 0}},
        {3, false, true, true, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        auto* p = Panel(c.frames);
        p->Bounce = c.bounce;
        p->PlayOnce = c.once;
        if (c.seekLast) p->SeekLastFrame();
        // Ten frames a second is one per 100 ms, the step that Run uses, so each Update can
        // advance exactly one frame.
        p->Speed = 10;
        EXPECT_EQ(Run(p, static_cast<int>(c.want.size()), 100), c.want)
            << c.frames << c.bounce << c.once << c.seekLast;
        if (c.once && c.frames > 1) {
            // A finished single play shows itself by setting the speed to 0, so code that wants to
            // replay must set Speed again.
            EXPECT_EQ(p->Speed, 0);
        }
    }
}

// At speed 4 a frame lasts 250 ms. Steps of 249 ms therefore advance on every second Update, 4
// times in 8, and the time left over is not made up. Above 1000 the limit is one frame per Update,
// and speed 0 stands still.
TEST_F(Anim, SpeedLimitsTheSteps) {
    const struct {
        int32_t speed;
        uint32_t every;
        int32_t frameAfterEight;
    } cases[] = {{4, 125, 4}, {4, 249, 4}, {4, 250, 8}, {1000, 1, 8}, {5000, 1, 8}, {0, 1000, 0}};
    for (const auto& c : cases) {
        auto* p = Panel(20);
        // Starts the interval at the present clock, so earlier time cannot give the first step a
        // frame for free.
        p->LastStep = now_;
        p->Speed = c.speed;
        Run(p, 8, c.every);
        EXPECT_EQ(p->CurrentFrame, c.frameAfterEight) << c.speed << " every " << c.every;
    }
}

// The sample data's medals (as the victory screen loads them) and the loading screen's progress picture.
TEST_F(Anim, SampleMedalsAndLoadingPicture) {
    const struct {
        const char* side;
        int32_t frames;
    } sides[] = {{"Amer", 9}, {"Rus", 12}, {"Arab", 12}};
    form_->BackColor = 0x000000;
    int32_t row = 0;
    for (const auto& s : sides) {
        for (int slot = 1; slot <= 4; ++slot) {
            auto* p = Make<TDXAnimPanel>(form_, (slot - 1) * 48, row * 48, 0, 0, u"Med" + std::u16string(1, u'0' + slot));
            p->FrameCount = s.frames;
            p->ColorKey = 255;
            p->PlayOnce = true;
            p->FilePrefix = std::string(s.side) + "\\Victory\\m" + std::to_string(slot);
            p->LoadFrames();
            p->FitToFrames();
            EXPECT_EQ(p->Width, 40) << s.side << slot;
            EXPECT_EQ(p->Height, 48) << s.side << slot;
            // Gives the medals of a row different frames for the golden picture: with 12 frames
            // the slots show 3, 6, 9 and 0; with 9 frames they show 3, 6, 0 and 3.
            p->CurrentFrame = (slot * 3) % s.frames;
        }
        ++row;
    }
    auto* bar = Make<TDXLoadProgress>(form_, 0, 96, 0, 0, u"LoadProgress");
    ASSERT_TRUE(bar->Picture->Activate());
    bar->SetBounds(0, 96, bar->Picture->width, bar->Picture->height);
    EXPECT_EQ(bar->Width, 320);
    EXPECT_EQ(bar->Height, 24);
    form_->Invalidate();
    Frame();
    Golden("sample_medals");
}

} // namespace
} // namespace korv

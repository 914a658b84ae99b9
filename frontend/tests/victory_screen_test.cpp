// The victory screen's medal sequence: which medals play in which frame,
// with their sounds and texts, and when the OK button comes.
#include <gtest/gtest.h>

#include "frontend/dialogs/victory_screen.h"
#include "frontend/tests/dialog_fixture.h"
#include "toolkit/label.h"
#include "toolkit/pictures/anim_panel.h"
#include "toolkit/skinned/image_button.h"

namespace korv::frontend {
namespace {

// Drives a real form by hand: time moves only through Step, so the frame in which a medal starts
// is the same in every run.
class VictoryScreen : public test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        form_ = TDXControl::Make<TVictoryForm>(Desktop, 0, 0, 0, 0, u"Mission acomp");
    }
    // The form is destroyed while the base fixture, whose desktop is its parent, is still set up.
    void TearDown() override {
        form_->DestroyTree();
        DialogTest::TearDown();
    }
    // The form receives only the address of the result, so the caller's object has to live as long
    // as the form is showing.
    void Open(const TMissionResult& r) {
        form_->Result = &r;
        form_->Show();
    }
    // One frame 100 ms after the last.
    void Step() {
        // The clock moves before the frame is processed, so the frame already sees the new time.
        now_ += 100;
        form_->ProcessFrame();
    }
    std::vector<bool> Running() const {
        std::vector<bool> r;
        // A medal counts as playing while its speed is not zero.
        for (const TDXAnimPanel* m : form_->Medals) r.push_back(m->Speed != 0);
        return r;
    }
    TVictoryForm* form_ = nullptr;
};

// Each case checks three moments: just after Show, after the first frame, and once the OK button
// has come. The third row has an empty first text, so medals one and two start in the same frame
// with two sounds.
TEST_F(VictoryScreen, MedalsPlayInSlotOrderAndTheOkButtonFollowsTheLast) {
    const struct {
        const char* what;
        bool gained[4];
        const char16_t* texts[4];
        std::vector<bool> first;  // running after the first frame
        size_t firstSounds;
    } cases[] = {
        {"none gained", {false, false, false, false}, {u"a", u"b", u"c", u"d"}, {false, false, false, false}, 0},
        {"all gained", {true, true, true, true}, {u"a", u"b", u"c", u"d"}, {true, false, false, false}, 1},
        {"an empty text starts with the next", {true, true, false, false}, {u"", u"b", u"", u""}, {true, true, false, false}, 2},
        {"only the fourth", {false, false, false, true}, {u"a", u"b", u"c", u"d"}, {false, false, false, true}, 1},
    };
    for (const auto& c : cases) {
        TMissionResult r;
        r.text = u"Well done.";
        for (int i = 0; i < 4; ++i) r.gained[i] = c.gained[i], r.medal_text[i] = c.texts[i];
        // Emptied for each case, since the counts below are for one showing only.
        sounds_.played.clear();
        Open(r);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(form_->Medals[i]->Visible, c.gained[i]) << c.what << i;
        EXPECT_FALSE(form_->OkButton->Visible) << c.what;
        Step();
        EXPECT_EQ(Running(), c.first) << c.what;
        EXPECT_EQ(sounds_.played.size(), c.firstSounds) << c.what;
        // With no medal to wait for, the button is there in the very first frame.
        EXPECT_EQ(form_->OkButton->Visible, c.firstSounds == 0) << c.what;
        // The limit of 200 steps, 20 seconds of test time, turns a button that never comes into a
        // failure instead of an endless loop.
        for (int i = 0; i < 200 && !form_->OkButton->Visible; ++i) Step();
        EXPECT_TRUE(form_->OkButton->Visible) << c.what;
        size_t gained = 0;
        for (bool g : c.gained) gained += g;
        // Each gained medal has sounded exactly once by now.
        EXPECT_EQ(sounds_.played.size(), gained) << c.what;
        if (c.gained[3]) {
            EXPECT_EQ(sounds_.played.back(), "Effects\\medaile\\medD.wav");
        }
        form_->Hide();
    }
}

TEST_F(VictoryScreen, HoverShowsTheFirstTextFromTheSlotOnAndEscapeAnswersMinusOne) {
    TMissionResult r;
    r.gained[3] = true;
    r.medal_text[1] = u"";
    r.medal_text[2] = u"third";
    r.medal_text[3] = u"fourth";
    Open(r);
    for (int i = 0; i < 200 && !form_->OkButton->Visible; ++i) Step();
    const TDXAnimPanel* hidden = form_->Medals[1];
    // The pointer goes over slot 1, whose medal was not gained and whose text is empty. The search
    // moves on to slot 2 and shows "third", although that medal was not gained either.
    Mouse(platform::WM_MOUSEMOVE, hidden->ScreenLeft() + 2, hidden->ScreenTop() + 2);
    EXPECT_EQ(form_->LabInfo->Caption, u"third");
    Frame();
    Golden("victory_screen");
    // Cleared first, so the -1 below can only come from the Escape key (27).
    form_->ModalResult = 0;
    Desktop->DispatchInput(platform::WM_KEYDOWN, 27, 0);
    EXPECT_EQ(form_->ModalResult, -1);
    // A second showing keeps the layout and plays the medal again from its first frame.
    TDXAnimPanel* const before = form_->Medals[3];
    form_->Hide();
    Open(r);
    EXPECT_EQ(form_->Medals[3], before);
    EXPECT_EQ(form_->Medals[3]->CurrentFrame, 0);
}

TEST(MedalPlaces, BySide) {
    EXPECT_EQ(MedalFrames("Amer"), 9);
    EXPECT_EQ(MedalFrames("Rus"), 12);
    EXPECT_EQ(MedalOffset("Amer", 4).x, 110);
    EXPECT_EQ(MedalOffset("Arab", 3).x, 228);
    EXPECT_EQ(MedalOffset("Rus", 4).y, 133);
}

} // namespace
} // namespace korv::frontend

/*
 * Steps a timer and a video control on a clock set by hand, so that the expected frame numbers can
 * be worked out exactly. The control's sound hooks are replaced by recorders that hand out id 7,
 * and the tests compare what was played, stopped and toggled with what the picture did. The clips
 * are made once for the suite; a test starts one with Play and moves it on with At, which sets the
 * clock before it calls Update.
 */
#include <gtest/gtest.h>

#include "media/video/avi_control.h"
#include "platform/tests/avi_fixture.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

TEST(TimerSystem, StepsRatesAndTheThreeSecondWindow) {
    int64_t now = 0;
    TTimerSystem t([&now] { return now; }, 1000);
    EXPECT_EQ(t.GetAverageRate(), 0);
    // Rates are rounded and the average restarts once its window passes three seconds: the third
    // step gives 3 / 3.06 s = 0.98, shown as 1, and the fourth counts alone, 1 / 0.010 s = 100.
    // The total keeps running across the restart.
    const struct {
        int64_t step;
        int32_t count, rate, average;
    } steps[] = {{20, 1, 50, 50}, {40, 2, 25, 33}, {3000, 3, 0, 1}, {10, 1, 100, 100}};
    for (const auto& s : steps) {
        now += s.step;
        EXPECT_EQ(t.Step(), s.count) << s.step;
        EXPECT_EQ(t.GetRate(), s.rate) << s.step;
        EXPECT_EQ(t.GetAverageRate(), s.average) << s.step;
    }
    EXPECT_DOUBLE_EQ(t.total, 3.07);
}

class AviControl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testing::TempFolder;
        ASSERT_TRUE(testing::MakeAviClip(*dir_ / "clip.avi", "15", 100));
        ASSERT_TRUE(testing::MakeTone(*dir_ / "clip.wav", 1.0));
        ASSERT_TRUE(testing::MakeAviClip(*dir_ / "ntsc.avi", "30000/1001", 40));
    }
    static void TearDownTestSuite() { delete dir_; }
    void SetUp() override {
        // The counter is static while its lambda holds this fixture, so TearDown has to clear it,
        // and does so after the control is gone.
        TAVIControl::Counter = [this] { return now_; };
        TAVIControl::CounterFrequency = 1000;
        avi_.reset(new TAVIControl(nullptr, 0, 0, 64, 48, u"AVI Control"));
        avi_->sound.Play = [this](const std::string& name) {
            played_.push_back(name);
            return 7;
        };
        avi_->sound.IsPlaying = [](int32_t) { return false; };
        avi_->sound.Stop = [this](int32_t id) { stopped_.push_back(id); };
        avi_->sound.TogglePause = [this](int32_t id) { toggled_.push_back(id); };
        avi_->SoundRunning = [] { return false; };
    }
    void TearDown() override {
        avi_.reset();
        TAVIControl::Counter = nullptr;
        TAVIControl::CounterFrequency = 0;
    }
    // Advances the clock and runs one frame of the control.
    void At(int64_t ms) {
        now_ = ms;
        avi_->Update();
    }
    static testing::TempFolder* dir_;
    int64_t now_ = 0;
    std::unique_ptr<TAVIControl> avi_;
    std::vector<std::string> played_;
    std::vector<int32_t> stopped_, toggled_;
    int ends_ = 0;
};
testing::TempFolder* AviControl::dir_ = nullptr;

TEST_F(AviControl, FramesFollowTheClockAndTheEndComesAfterTheLast) {
    avi_->Play(*dir_ / "clip", true, [this](TDXControl*) { ++ends_; }, false);
    ASSERT_TRUE(avi_->IsActive());
    EXPECT_EQ(played_, (std::vector<std::string>{*dir_ / "clip.wav"}));
    At(2000);
    EXPECT_EQ(avi_->lastFrame, 30);
    At(6600); // frame 99
    EXPECT_EQ(avi_->lastFrame, 99);
    EXPECT_EQ(ends_, 0);
    // At 15 frames a second 6667 ms is 100.005 frames, just past the last index, 99.
    At(6667); // frame 100
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(avi_->IsActive());
    EXPECT_EQ(stopped_, (std::vector<int32_t>{7}));
}

TEST_F(AviControl, PausedTimeDoesNotCount) {
    avi_->Play(*dir_ / "clip.avi", true, nullptr, false);
    EXPECT_TRUE(played_.empty()); // the wave "clip.avi.wav" does not exist
    avi_->Play(*dir_ / "clip", true, nullptr, false);
    At(1000);
    EXPECT_EQ(avi_->lastFrame, 15);
    avi_->TogglePauseRequest(true);
    EXPECT_TRUE(avi_->paused);
    const int32_t shown = avi_->shownFrames;
    At(5000);
    EXPECT_EQ(avi_->shownFrames, shown);
    now_ = 5000;
    avi_->TogglePauseRequest(false); // resuming waits for the next frame
    // The clock goes on from this frame, not from the request at 5000: the pause spans 1000 to
    // 6000, so 7000 stands for 2000 ms of film, frame 30.
    At(6000);
    EXPECT_FALSE(avi_->paused);
    EXPECT_EQ(avi_->lastFrame, 15);
    At(7000);
    EXPECT_EQ(avi_->lastFrame, 30);
    EXPECT_EQ(toggled_, (std::vector<int32_t>{7, 7})); // the track paused and resumed with the picture
}

TEST_F(AviControl, SetPausedOnlyTogglesAChange) {
    avi_->SetPaused(true); // nothing plays
    EXPECT_FALSE(avi_->paused);
    avi_->Play(*dir_ / "clip", true, nullptr, false);
    // Four calls but two changes, hence two toggles of the track.
    for (bool p : {true, true, false, false}) {
        avi_->SetPaused(p);
        EXPECT_EQ(avi_->paused, p);
    }
    EXPECT_EQ(toggled_, (std::vector<int32_t>{7, 7}));
}

TEST_F(AviControl, LoopsRewindAndMissingFilesEndAtOnce) {
    avi_->Play(*dir_ / "ntsc", false, [this](TDXControl*) { ++ends_; }, true);
    EXPECT_EQ(avi_->info.rate, 30000);
    // 1000 ms at 30000/1001 is 29.97 frames; truncating would give 29.
    At(1000);
    EXPECT_EQ(avi_->lastFrame, 30);
    At(1400); // frame 42 >= 40: the end, then a rewind
    EXPECT_EQ(ends_, 1);
    EXPECT_TRUE(avi_->IsActive());
    // Time counts from the rewind at 1400, so 100 ms have passed: 2.997 frames, shown as 3.
    At(1500);
    EXPECT_EQ(avi_->lastFrame, 3);
    avi_->Finish();
    EXPECT_EQ(ends_, 2);
    // Nothing plays any more, so the end callback must not come a second time.
    avi_->Finish();
    EXPECT_EQ(ends_, 2);
    avi_->Play(*dir_ / "none", true, [this](TDXControl*) { ++ends_; }, false);
    EXPECT_EQ(ends_, 3);
    testing::WriteBytes(*dir_ / "bad.avi", "RIFF....AVI junk");
    avi_->Play(*dir_ / "bad", true, [this](TDXControl*) { ++ends_; }, false);
    EXPECT_EQ(ends_, 4);
}

TEST_F(AviControl, CloseAllClosesEveryControl) {
    avi_->Play(*dir_ / "clip", false, nullptr, false);
    ASSERT_TRUE(avi_->opened);
    AVISystem().CloseAll();
    // The control object still lives here; it has only left the system's list, and TearDown
    // destroys it afterwards.
    EXPECT_FALSE(avi_->opened);
    EXPECT_TRUE(AVISystem().Controls().empty());
}

} // namespace
} // namespace korv

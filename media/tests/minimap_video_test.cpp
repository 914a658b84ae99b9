// The mission scripts' video over the game screen's minimap: played
// through the script presentation hooks the sound installs, from the active
// mod's folder, in the minimap's picture area; it shows on the presented
// frame, pauses with the game's Space pause, hides the map while it plays
// when asked and ends by itself; the game's state is what it was.
#include "gameui/tests/screen_fixture.h"

#include <filesystem>

#include "behaviour/combat/weapon_sounds.h"
#include "core/datasetup.h"
#include "gameui/panels/game_panels.h"
#include "graphics/game_fonts.h"
#include "gameui/panels/minimap_control.h"
#include "gameui/screen_presentation.h"
#include "gameui/screen_sounds.h"
#include "media/sound/sound_hooks.h"
#include "media/video/avi_control.h"
#include "media/video/minimap_video.h"
#include "platform/paths.h"
#include "platform/tests/avi_fixture.h"
#include "platform/tests/temp_folder.h"
#include "script/builtins/presentation_hooks.h"
#include "session/game_tick.h"
#include "world/info/info_hooks.h"
#include "world/objects/object_sound_hooks.h"
#include "world/state/statehash.h"

namespace korv::gameui::test {
namespace {

class MinimapVideoScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        program_ = platform::ProgramFolder();
        user_ = platform::UserFolder();
        std::filesystem::create_directories(folder_ / "mods/m");
        ASSERT_TRUE(korv::testing::MakeAviClip(folder_ / "mods/m/clip.avi", "15", 30));
        platform::OverrideFolders(folder_.Path(), folder_.Path());
        ModActive = true;
        ModName = "m";
        TAVIControl::Counter = [] { return avi_now_; };
        TAVIControl::CounterFrequency = 1000;
        avi_now_ = 0;
        // What InstallMedia puts in for the minimap's video.
        InstallSoundHooks();
        MinimapVideoFollowPause = korv::MinimapVideoFollowPause;
    }
    void TearDown() override {
        StopMinimapVideo();
        MinimapVideoFollowPause = nullptr;
        SetScriptPresentationHooks(nullptr);
        SetScreenPresentationHooks(nullptr);
        SetScreenSounds(nullptr);
        SetObjectSoundHooks(nullptr);
        SetWeaponSoundHooks(nullptr);
        SetInfoTextHooks(nullptr);
        session::SetTickSounds(nullptr);
        TAVIControl::Counter = nullptr;
        TAVIControl::CounterFrequency = 0;
        ModActive = false;
        ModName.clear();
        platform::OverrideFolders(program_, user_);
        ScreenTest::TearDown();
        // The screen's fonts would stand in for the text font of the video screens' tests.
        for (TDXFont& f : GameFonts) f = TDXFont();
    }
    // A frame of the program after ms of the video's clock.
    void VideoFrame(int64_t ms) {
        avi_now_ += ms;
        Frame();
    }
    inline static int64_t avi_now_ = 0;
    korv::testing::TempFolder folder_;
    std::string program_, user_;
};

TEST_F(MinimapVideoScreen, PlaysInTheMinimapPausesWithTheGameAndEndsByItself) {
    screen_->SelectInterface();
    screen_->Show();
    ActiveForm = screen_;
    for (int i = 0; i < 3; ++i) Frame();
    TScriptPresentationHooks& script = ScriptPresentation();
    EXPECT_TRUE(script.MinimapVideoExists("clip"));
    EXPECT_FALSE(script.MinimapVideoExists("other"));
    EXPECT_FALSE(script.MinimapVideoExists("m\\clip"));
    const uint64_t hash = ComputeStateHash();
    script.PlayMinimapVideo("clip", false, true);
    EXPECT_EQ(ComputeStateHash(), hash);
    ASSERT_TRUE(script.MinimapVideoActive());
    TAVIControl* avi = MinimapVideoControl();
    ASSERT_NE(avi, nullptr);
    EXPECT_EQ(avi->Parent, screen_->Panels->minimap);
    EXPECT_EQ(avi->GetBoundsRect(), (TRect{8, 8, 168, 128})); // the minimap's picture area at 1024
    EXPECT_TRUE(screen_->Panels->minimap->video_hides_map);
    // One second in: frame 15 is on the screen, scaled from 64 x 48 to the control.
    for (int i = 0; i < 10; ++i) VideoFrame(100);
    EXPECT_EQ(avi->currentFrame, 15);
    ASSERT_TRUE(avi->layer);
    const int32_t left = avi->ScreenLeft(), top = avi->ScreenTop();
    int same = 0, total = 0;
    for (int y = 3; y < 120; y += 29)
        for (int x = 5; x < 160; x += 31, ++total)
            same += Shown(left + x, top + y) == avi->layer->Row(y * 48 / 120)[x * 64 / 160];
    EXPECT_EQ(same, total);
    // The game's pause holds the video; going on resumes it where it stood.
    Key(32);
    ASSERT_TRUE(Paused);
    for (int i = 0; i < 5; ++i) VideoFrame(100);
    EXPECT_EQ(avi->currentFrame, 15);
    Key(32);
    for (int i = 0; i < 5; ++i) VideoFrame(100);
    EXPECT_EQ(avi->currentFrame, 23);
    // After its thirtieth frame the video hides and gives the map back.
    for (int i = 0; i < 10 && script.MinimapVideoActive(); ++i) VideoFrame(100);
    EXPECT_FALSE(script.MinimapVideoActive());
    EXPECT_FALSE(avi->Visible);
    EXPECT_FALSE(screen_->Panels->minimap->video_hides_map);
}

} // namespace
} // namespace korv::gameui::test

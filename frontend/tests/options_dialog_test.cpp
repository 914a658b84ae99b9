// The options dialog: what is stored at once, what only with OK, and what
// Cancel and Escape put back.
#include <gtest/gtest.h>

#include "frontend/dialogs/options_dialog.h"
#include "frontend/tests/dialog_fixture.h"
#include "graphics/gamma_ramp.h"
#include "script/game_state.h"
#include "session/game_options.h"
#include "toolkit/skinned/image_checkbox.h"
#include "toolkit/skinned/image_scrollbar.h"
#include "world/objects/view_state.h"
#include "world/sides/sides.h"

namespace korv::frontend {
namespace {

// Each test starts from the same globals, so a stored value can be told from an untouched one:
// gamma 3, speed 4, single player, default game options and every effect switch on.
class OptionsDialog : public test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        Gamma = 3, Brightness = 10;
        ScriptGameState.game_speed = 4;
        MultiplayerGame = 0;
        session::GameOptions = {};
        for (bool& o : effect_options) o = true;
        dialog_ = TDXControl::Make<TOptiony>(Desktop, 0, 0, 0, 0, u"Options");
        Optiony = dialog_;
    }
    void TearDown() override {
        dialog_->DestroyTree();
        // The global pointer is cleared right after the tree is destroyed, so that no later code
        // reaches the dead dialog through it.
        Optiony = nullptr;
        MultiplayerGame = 0;
        DialogTest::TearDown();
    }
    void Open() {
        // The dialog is reused within a test, so the answer of the previous round must not be
        // taken for a new one.
        dialog_->ModalResult = 0;
        dialog_->Show();
    }
    TDXImageScrollBar* Bar(int32_t i) { return dialog_->Sliders[i]; }
    TOptiony* dialog_ = nullptr;
};

TEST_F(OptionsDialog, ShowingSetsTheSlidersWithoutASampleSound) {
    sounds_.SetVolume(TVolume::Music, -1200);
    Open();
    // A volume slider stands at the volume plus 5000, so -1200 gives 3800.
    EXPECT_EQ(Bar(TOptiony::Music)->Position, 3800);
    EXPECT_EQ(Bar(TOptiony::Effects)->Position, 4500);
    EXPECT_EQ(Bar(TOptiony::GammaBar)->Position, 3);
    EXPECT_EQ(Bar(TOptiony::Bri)->Position, 10);
    EXPECT_EQ(Bar(TOptiony::Speed)->Position, 4);
    EXPECT_TRUE(sounds_.played.empty());
    Frame();
    Golden("options_dialog");
}

TEST_F(OptionsDialog, TheSampleSoundOfASecondQuickMoveOnlyChangesItsVolume) {
    Open();
    Bar(TOptiony::Effects)->SetPosition(3000);
    ASSERT_EQ(sounds_.played.size(), 1u);
    EXPECT_EQ(sounds_.played[0], kEffectsSample);
    // The sample is made to count as still sounding, so the next move must adjust it instead of
    // starting another: 2000 - 5000 gives the -3000 below.
    sounds_.playing = true;
    Bar(TOptiony::Effects)->SetPosition(2000);
    EXPECT_EQ(sounds_.played.size(), 1u);
    ASSERT_EQ(sounds_.volumeChanges.size(), 1u);
    EXPECT_EQ(sounds_.volumeChanges[0].second, -3000);
    // Once it has ended, the speech slider starts its own sample.
    sounds_.playing = false;
    Bar(TOptiony::Speech)->SetPosition(4000);
    ASSERT_EQ(sounds_.played.size(), 2u);
    EXPECT_EQ(sounds_.played[1], SpeechSampleFile(false, "\\"));
}

TEST_F(OptionsDialog, CancelRestoresVolumesDisplayAndSwitchesOkKeepsThem) {
    // Cancel has to come first: it puts the starting values back, so the OK round opens with gamma
    // 3 and speed 4 again. The other way round, Cancel would restore the 20 that OK had kept.
    for (int32_t answer : {kOptionsCancel, kOptionsOk}) {
        Open();
        Bar(TOptiony::Music)->SetPosition(1000);
        Bar(TOptiony::GammaBar)->SetPosition(20);
        Bar(TOptiony::Speed)->SetPosition(7);
        dialog_->Switches[TOptiony::Wounded]->SetChecked(true);
        dialog_->Switches[TOptiony::Shadows]->SetChecked(false);
        // Volume and gamma act at once; the switches wait.
        EXPECT_EQ(sounds_.Volume(TVolume::Music), -4000);
        EXPECT_EQ(Gamma, 20);
        EXPECT_FALSE(session::GameOptions.run_away_wounded);
        EXPECT_TRUE(effect_options[EO_Shadows]);
        // Counted after the slider moves, so that a rise can only come from the answer itself:
        // Cancel applies the old music volume again, OK has nothing to apply.
        const int32_t applied = sounds_.musicApplied;
        if (answer == kOptionsCancel) ASSERT_TRUE(Key(27));
        else dialog_->Command(kOptionsOk);
        EXPECT_EQ(dialog_->ModalResult, answer);
        const bool ok = answer == kOptionsOk;
        EXPECT_EQ(sounds_.Volume(TVolume::Music), ok ? -4000 : -400) << answer;
        EXPECT_EQ(sounds_.musicApplied > applied, !ok);
        EXPECT_EQ(Gamma, ok ? 20 : 3);
        EXPECT_EQ(ScriptGameState.game_speed, ok ? 7 : 4);
        EXPECT_EQ(session::GameOptions.run_away_wounded, ok);
        EXPECT_EQ(effect_options[EO_Shadows], !ok);
        dialog_->Hide();
    }
}

TEST_F(OptionsDialog, MultiplayerDisablesTheSpeedAndASpeedOfZeroIsNeverTaken) {
    MultiplayerGame = 1;
    Open();
    EXPECT_FALSE(Bar(TOptiony::Speed)->Enabled);
    // The slider is moved by code although it is disabled, so OK itself must leave the speed at 4
    // in multiplayer.
    Bar(TOptiony::Speed)->SetPosition(6);
    dialog_->Command(kOptionsOk);
    EXPECT_EQ(ScriptGameState.game_speed, 4);
    dialog_->Hide();
    MultiplayerGame = 0;
    Open();
    Bar(TOptiony::Speed)->SetPosition(0);
    dialog_->Command(kOptionsOk);
    EXPECT_EQ(ScriptGameState.game_speed, 4);
}

TEST(SpeechSample, TheLanguageFolderWhenTheEnglishFileIsMissing) {
    // The second argument is joined straight to "Dialogs" and brings its own backslash. With the
    // flag true it is ignored; a lone backslash gives the plain folder either way.
    EXPECT_EQ(SpeechSampleFile(true, ".GER\\"), "Dialogs\\Am\\Exclamations\\EX_CA-ARM-2.wav");
    EXPECT_EQ(SpeechSampleFile(false, ".GER\\"), "Dialogs.GER\\Am\\Exclamations\\EX_CA-ARM-2.wav");
    EXPECT_EQ(SpeechSampleFile(false, "\\"), "Dialogs\\Am\\Exclamations\\EX_CA-ARM-2.wav");
}

} // namespace
} // namespace korv::frontend

// The sample sound pak the build makes: the waves the game asks for are
// there, speech is stored compressed, the river loops over its region.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/dialog_wave.h"
#include "core/pak.h"
#include "media/sound/sound_system.h"

namespace korv {
namespace {

TEST(SampleSounds, Data2HoldsTheWavesTheGameAsksFor) {
    const std::string game = std::string(KORV_BINARY_DIR) + "/game/";
    if (!std::filesystem::exists(game + "Data2.KVP")) GTEST_SKIP() << "the game data is not built";
    SetGameFolder(game);
    TPak pak("SoundPak", "", "Data2");
    TSoundSystem sound(TSoundSources{&pak, nullptr, &pak, nullptr, false});
    for (const char* name : {"Effects\\Interface\\click.wav", "Effects\\Interface\\menu.wav",
                             "Effects\\Interface\\funkce.wav", "Effects\\Interface\\cancel.wav",
                             "Effects\\Nature\\ApemanYell.wav", "Effects\\People\\Radio.wav",
                             "Effects\\Explosions\\Detection\\Detection.wav", "hudba\\Menu.wav",
                             "hudba\\mus_va_battle.wav", "Effects\\Environment\\splash.wav",
                             "Dialogs\\AM\\Exclamations\\EX_AK-vo_yes-1.wav"})
        EXPECT_GT(sound.WaveLength(name), 0) << name;
    auto line = pak.OpenWavFile("Dialogs\\Mp\\00\\00_Start.wav", false);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->Compressed());
    auto river = pak.OpenWavFile("Effects\\Nature\\river.wav", true);
    ASSERT_NE(river, nullptr);
    EXPECT_FALSE(river->Compressed());
    EXPECT_TRUE(river->HasLoop());
    EXPECT_EQ(river->LoopStart(), 22050);
    EXPECT_EQ(river->LoopEnd(), 110250);
}

// The German language pack speaks the campaign's lines in German: the
// German speech folder of the pack comes before the English lines of Data2.
TEST(SampleSounds, TheGermanPackSpeaksTheCampaignInGerman) {
    const std::string game = std::string(KORV_BINARY_DIR) + "/game/";
    if (!std::filesystem::exists(game + "mods/german/mod.KVP")) GTEST_SKIP() << "the game data is not built";
    SetGameFolder(game);
    TPak sound("SoundPak", "", "Data2");
    TPak german("SoundPak", "", "|" + game + "mods/german/mod");
    std::string name = "Am\\01\\01_Start";
    ASSERT_TRUE(FindDialogWaveIn(&german, &sound, name, ".GER\\", ".GER\\"));
    EXPECT_EQ(name, "Dialogs.GER\\Am\\01\\01_Start");
    EXPECT_GT(PakWaveLength(&german, nullptr, name + ".wav"), 0);
    name = "Am\\01\\01_Start";
    ASSERT_TRUE(FindDialogWaveIn(nullptr, &sound, name, "\\", "\\"));
    EXPECT_EQ(name, "Dialogs\\Am\\01\\01_Start");
}

} // namespace
} // namespace korv

// The sample sound pak the build makes: the waves the game asks for are
// there, speech is stored compressed, the river loops over its region.
#include <gtest/gtest.h>

#include <filesystem>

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
    for (const char* name : {"Effects\\Interface\\click.wav", "Effects\\People\\Radio.wav",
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

} // namespace
} // namespace korv

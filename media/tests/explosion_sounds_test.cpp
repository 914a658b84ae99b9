#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/tests/pak_fixture.h"
#include "media/sound/game_sound.h"

namespace korv {
namespace {

// An explosion kind's waves are the "*.wav" files lying directly in its
// folder of the sound paks: not those of a deeper folder or of a folder
// whose name only begins alike, not other files; the mod's come first and
// a name the mod also has is listed once.
TEST(ExplosionSounds, AKindsWavesAreTheWavesDirectlyInItsFolder) {
    test::ScratchFolder dir;
    const test::Bytes wave{'w'};
    for (const char* f : {"Effects/Explosions/GunHit/hit1.wav", "Effects/Explosions/GunHit/HIT2.WAV",
                          "Effects/Explosions/GunHit/Deep/deep.wav", "Effects/Explosions/GunHitter/other.wav",
                          "Effects/Explosions/GunHit/readme.txt", "Effects/Explosions/MortarHit/m.wav"})
        dir.Write(std::string("main/") + f, wave);
    for (const char* f : {"Effects/Explosions/GunHit/hit1.wav", "Effects/Explosions/GunHit/mod.wav"})
        dir.Write(std::string("mod/") + f, wave);
    BuildPakArchive(dir / "main", dir / "Main");
    BuildPakArchive(dir / "mod", dir / "Mod");
    const TPak main("Main", "", "Main"), mod("Mod", "", "Mod");

    EXPECT_EQ(ListSoundFolderIn(nullptr, &main, "Effects\\Explosions\\GunHit"),
              (std::vector<std::string>{"hit1.wav", "HIT2.WAV"}));
    EXPECT_EQ(ListSoundFolderIn(&mod, &main, "effects\\explosions\\gunhit\\"),
              (std::vector<std::string>{"hit1.wav", "mod.wav", "HIT2.WAV"}));
    EXPECT_TRUE(ListSoundFolderIn(nullptr, &main, "Effects\\Explosions\\Materialization").empty());
    EXPECT_TRUE(ListSoundFolderIn(nullptr, nullptr, "Effects\\Explosions\\GunHit").empty());
}

} // namespace
} // namespace korv

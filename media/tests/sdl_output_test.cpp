// A tone made with sox goes through the sound system, our mixer and SDL's
// disk audio driver, and is found in the file the driver writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/pak.h"
#include "core/tests/pak_fixture.h"
#include "media/sound/sound_system.h"
#include "platform/audio.h"

namespace korv {
namespace {

TEST(SoundOutput, AToneReachesTheDiskDriversFile) {
    test::ScratchFolder dir;
    std::filesystem::create_directories(dir / "snd");
    const std::string tone = dir / "snd/tone.wav";
    if (std::system(("sox -q -n -r 22050 -b 16 -c 1 '" + tone + "' synth 0.5 sine 441 vol 0.5 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "sox is not installed";
    const std::string out = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::string error;
    auto device = platform::TAudioDevice::Open(1, &error);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_NE(device, nullptr) << error;
    TPak pak("SoundPak", dir / "snd/", "");
    TSoundSystem sound(TSoundSources{&pak, nullptr, &pak, nullptr, false});
    sound.Init(&device->Mixer());
    sound.SetActive(true);
    const int32_t id = sound.Play("tone.wav", false, 0, false);
    ASSERT_GT(id, 0);
    // The driver pulls as fast as it can; the id ends once the worker has
    // reaped the finished buffer.
    for (long i = 0; i < 2000000000L && sound.IsPlaying(id); ++i) std::this_thread::yield();
    EXPECT_FALSE(sound.IsPlaying(id));
    sound.SetActive(false);
    device->Close();

    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frames = bytes.size() / 4;
    ASSERT_GT(frames, 22050u); // half a second at 44100 Hz
    std::vector<int16_t> left(frames);
    int peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        std::memcpy(&left[i], bytes.data() + 4 * i, 2);
        peak = std::max(peak, std::abs(int(left[i])));
    }
    EXPECT_GT(peak, 12000); // half of full scale
    // 441 Hz: 882 zero crossings per second of the sounding part.
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = 1; i < frames; ++i) {
        if (std::abs(int(left[i])) > 2000) {
            if (first == 0) first = i;
            last = i;
        }
        if ((left[i - 1] < 0) != (left[i] < 0) && first != 0) ++crossings;
    }
    const double seconds = double(last - first) / 44100;
    EXPECT_NEAR(seconds, 0.5, 0.02);
    EXPECT_NEAR(crossings / seconds, 882, 20);
}

} // namespace
} // namespace korv

/*
 * Checks the sound mixer by exact numbers, without a sound device. The helpers build formats, fill
 * buffers with a constant sample and pull stereo output; pulling output is also what moves the
 * play cursors, so every position follows from the number of frames mixed.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace korv::platform {
namespace {

// Derives the dependent fields: 2 channels of 16 bits at 44100 give 4 bytes a frame and 176400
// bytes a second.
TAudioFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return {channels, rate, rate * align, align, bits};
}

std::vector<int16_t> MixFrames(TAudioMixer& mixer, uint32_t frames) {
    // Two samples per frame, left before right.
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

void Fill16(TAudioBuffer& b, int16_t value) {
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(b.Lock(0, b.Size(), &p1, &n1, &p2, &n2));
    // A lock of the whole buffer from offset 0 does not wrap, so the first part is all there is to
    // fill.
    for (uint32_t i = 0; i < n1; i += 2) std::memcpy(p1 + i, &value, 2);
    b.Unlock();
}

TEST(AudioMixer, RefusesImpossibleFormats) {
    // The two cases written out in full have a wrong dependent field: no bytes per second in one,
    // 2 bytes a frame instead of 4 in the other.
    struct Case {
        TAudioFormat f;
        bool ok;
    } cases[] = {
        {Pcm(1, 22050, 8), true},  {Pcm(2, 44100, 16), true}, {Pcm(0, 22050, 8), false},
        {Pcm(3, 22050, 16), false}, {Pcm(1, 0, 16), false},    {Pcm(1, 22050, 12), false},
        {{1, 22050, 0, 1, 8}, false}, {{2, 22050, 88200, 2, 16}, false},
    };
    TAudioMixer mixer(44100);
    for (const Case& c : cases) {
        EXPECT_EQ(AudioFormatValid(c.f), c.ok) << c.f.Channels << " " << c.f.SamplesPerSec << " " << c.f.BitsPerSample;
        EXPECT_EQ(mixer.CreateBuffer(c.f, 64) != nullptr, c.ok);
    }
    // 3 bytes are less than one frame of 4.
    EXPECT_EQ(mixer.CreateBuffer(Pcm(2, 44100, 16), 3), nullptr);
}

TEST(AudioMixer, CursorFollowsTheSourceRateAndOneShotEndsAtZero) {
    TAudioMixer mixer(44100);
    auto half = mixer.CreateBuffer(Pcm(1, 22050, 16), 2000); // 1000 frames at half the rate
    auto same = mixer.CreateBuffer(Pcm(2, 44100, 16), 4000); // 1000 frames
    half->Play(true);
    same->Play(false);
    MixFrames(mixer, 600);
    EXPECT_EQ(half->GetCurrentPosition(), 600u);  // 300 frames of 2 bytes
    EXPECT_EQ(same->GetCurrentPosition(), 2400u); // 600 frames of 4 bytes
    MixFrames(mixer, 600);
    // 1200 frames have been mixed and the buffer has 1000, so it has stopped and rewound.
    EXPECT_EQ(same->Status(), 0u);
    EXPECT_EQ(same->GetCurrentPosition(), 0u);
    EXPECT_EQ(half->Status(), kAudioStatusPlaying | kAudioStatusLooping);
    MixFrames(mixer, 900); // 2100 output frames = 1050 source frames: wrapped once
    // 1050 less the 1000 of the buffer leaves 50 frames of 2 bytes.
    EXPECT_EQ(half->GetCurrentPosition(), 100u);
}

TEST(AudioMixer, VolumeAndPanLowerTheSides) {
    TAudioMixer mixer(44100);
    auto b = mixer.CreateBuffer(Pcm(1, 44100, 16), 200);
    Fill16(*b, 10000);
    b->Play(true);
    // Values are hundredths of a decibel: -2000 is -20 dB, a tenth, and -4000 a hundredth.
    // Positive pan lowers the left side and negative the right. The last case shows that a volume
    // above 0 does not amplify.
    struct Case {
        int32_t volume, pan, left, right;
    } cases[] = {
        {0, 0, 10000, 10000}, {-2000, 0, 1000, 1000}, {0, 2000, 1000, 10000},
        {0, -4000, 10000, 100}, {-10000, 0, 0, 0}, {500, -20000, 10000, 0},
    };
    for (const Case& c : cases) {
        b->SetVolume(c.volume);
        b->SetPan(c.pan);
        const auto out = MixFrames(mixer, 4);
        EXPECT_NEAR(out[0], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1) << c.volume << " " << c.pan;
    }
}

TEST(AudioMixer, EightBitSilenceAndClipping) {
    TAudioMixer mixer(44100);
    auto quiet = mixer.CreateBuffer(Pcm(1, 44100, 8), 100); // starts as silence (128)
    auto loud1 = mixer.CreateBuffer(Pcm(1, 44100, 16), 100);
    auto loud2 = mixer.CreateBuffer(Pcm(1, 44100, 16), 100);
    quiet->Play(true);
    EXPECT_EQ(MixFrames(mixer, 2), std::vector<int16_t>(4, 0));
    Fill16(*loud1, 30000);
    Fill16(*loud2, 30000);
    loud1->Play(true);
    loud2->Play(true);
    // The sum of 60000 is held at the 16-bit maximum instead of wrapping to a negative sample.
    EXPECT_EQ(MixFrames(mixer, 1)[0], 32767);
    // Destroying a buffer takes it out of the mix; the silent one and loud1 remain.
    loud2.reset();
    EXPECT_EQ(mixer.BufferCount(), 2u);
    EXPECT_EQ(MixFrames(mixer, 1)[0], 30000);
}

TEST(AudioMixer, LockWrapsAroundTheRing) {
    TAudioMixer mixer(44100);
    auto b = mixer.CreateBuffer(Pcm(2, 44100, 16), 400);
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    // From 300 there are 100 bytes to the end of the 400, and the other 100 come from the start.
    ASSERT_TRUE(b->Lock(300, 200, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(n2, 100u);
    EXPECT_FALSE(b->Lock(0, 401, &p1, &n1, &p2, &n2));
}

} // namespace
} // namespace korv::platform

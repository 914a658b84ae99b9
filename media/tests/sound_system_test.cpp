/*
 * Drives the sound system against a mixer running at 8000 Hz and checks channels, buffer bytes and
 * mixed samples. The fixture writes generated waves to a scratch folder, opens it as a pak and
 * gives the system a clock read from now_. Most tests call Start, queue sounds, then step the
 * worker by hand with Cycles, so the state after a given cycle is exact, while Mix moves the play
 * cursors in between. A channel exists only once a cycle has opened it, so Channel is asked after
 * Cycles. Two tests never call Start: one has no output, the other uses the real worker thread.
 */
#include "media/sound/sound_system.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/pak.h"
#include "core/tests/pak_fixture.h"

namespace korv {
namespace {

using test::Bytes;

// 16-bit mono samples numbered from 1, so every byte of a region can be told apart.
Bytes Numbered(size_t samples, int16_t from = 1) {
    // With from = 1 the values run 1..30000 and then repeat, which fits int16_t and never gives 0,
    // so silence can't be mistaken for data.
    Bytes b(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        const int16_t v = static_cast<int16_t>(from + int16_t(i % 30000));
        std::memcpy(b.data() + 2 * i, &v, 2);
    }
    return b;
}

class SoundSystem : public ::testing::Test {
protected:
    SoundSystem() : mixer_(8000) {}
    // At 8000 Hz, 16-bit mono, one second is 16000 bytes. The lengths select the paths under test:
    // short.wav (half a second) is held as a whole wave, while long.wav (20.6 s) must be streamed.
    // Cue points count samples, hence twice that in bytes.
    void SetUp() override {
        test::WavSpec mono;
        mono.rate = 8000;
        dir_.Write("snd/short.wav", test::MakeWav(mono, Numbered(4000)));
        test::WavSpec region = mono;
        region.cues = {1000, 3000}; // bytes 2000..6000
        dir_.Write("snd/region.wav", test::MakeWav(region, Numbered(5000)));
        test::WavSpec tail = mono;
        tail.cues = {1000}; // loops from 1000 to the end and fades when stopped
        dir_.Write("snd/fadeonstop.wav", test::MakeWav(tail, Numbered(4000)));
        test::WavSpec outside = mono;
        outside.cues = {10, 99999};
        dir_.Write("snd/outside.wav", test::MakeWav(outside, Numbered(1000)));
        dir_.Write("snd/long.wav", test::MakeWav(mono, Numbered(165000)));
        test::WavSpec bad = mono;
        bad.channels = 0;
        dir_.Write("snd/dialogs/bad.wav", test::MakeWav(bad, Numbered(100)));
        dir_.Write("snd/dialogs/line.wav", test::MakeWav(mono, Numbered(12000))); // 1.5 s
        pak_ = std::make_unique<TPak>("SoundPak", dir_ / "snd/", "");
        // The clock is read through this at call time, so a test moves time simply by changing
        // now_.
        sys_ = std::make_unique<TSoundSystem>(TSoundSources{pak_.get(), nullptr, pak_.get(), nullptr, false},
                                              [this] { return now_; });
    }
    // No thread is started here: work happens only inside Cycles, on the test's own thread.
    void Start() {
        sys_->Init(&mixer_);
        sys_->StartInline();
    }
    void Cycles(int n) {
        for (int i = 0; i < n; ++i) sys_->RunWorkerCycle();
    }
    // Gives null for an id that is still queued, refused or already ended. The pointer is borrowed
    // from the system, so look it up again after a cycle that may drop the channel.
    TKanal* Channel(int32_t id) {
        for (auto& k : sys_->Channels())
            if (k->id == id) return k.get();
        return nullptr;
    }
    // The output is interleaved stereo, two values per frame, and left samples sit at the even
    // indices.
    std::vector<int16_t> Mix(uint32_t frames) {
        std::vector<int16_t> out(frames * 2);
        mixer_.Mix(out.data(), frames);
        return out;
    }

    // Members are destroyed in reverse order, so sys_ goes before the pak, the mixer and the
    // folder it works on. Keep it declared after them.
    test::ScratchFolder dir_;
    platform::TAudioMixer mixer_;
    std::unique_ptr<TPak> pak_;
    std::unique_ptr<TSoundSystem> sys_;
    // Milliseconds; a 1.5 s wave is timed as 1500.
    uint32_t now_ = 1000;
};

TEST_F(SoundSystem, PositionsOutsideTheMapAreRefused) {
    Start();
    EXPECT_EQ(sys_->PlayAt("short.wav", 1001, 0, false, 0, false), -1);
    EXPECT_EQ(sys_->PlayAt("short.wav", 0, -1001, false, 0, false), -1);
    const int32_t id = sys_->PlayAt("short.wav", 1000, 0, false, 0, false);
    // The limit of 1000 itself is accepted, and the first id is 1 because the two refused calls
    // used none up.
    EXPECT_EQ(id, 1);
    Cycles(1);
    ASSERT_NE(Channel(id), nullptr);
    EXPECT_TRUE(Channel(id)->wholeWave);
}

TEST_F(SoundSystem, FadesInOverFourCyclesAndFadesOnStopOverSix) {
    Start();
    const int32_t in = sys_->Play("short.wav", true, 0, true);
    const int32_t out = sys_->Play("fadeonstop.wav", true, 0, false);
    std::vector<int32_t> fades;
    // The opening cycle already counts as a fade step: the value reads -3000 after it and gains
    // 1000 per cycle up to 0.
    for (int i = 0; i < 4; ++i) {
        Cycles(1);
        fades.push_back(Channel(in)->fade);
    }
    EXPECT_EQ(fades, (std::vector<int32_t>{-3000, -2000, -1000, 0}));
    EXPECT_FALSE(Channel(in)->fadeIn);
    ASSERT_TRUE(Channel(out)->fadeOnStop);
    sys_->StopSoft(out);
    // Each cycle takes off 1000. At -5000 the id still plays; the sixth cycle ends it and removes
    // the channel.
    Cycles(5);
    EXPECT_EQ(Channel(out)->fade, -5000);
    EXPECT_TRUE(sys_->IsPlaying(out));
    Cycles(1);
    EXPECT_FALSE(sys_->IsPlaying(out));
    EXPECT_EQ(Channel(out), nullptr);
}

TEST_F(SoundSystem, LoopRegionRepeatsExactlyItsBytesAndASoftStopPlaysToTheEnd) {
    Start();
    const int32_t id = sys_->Play("region.wav", true, 0, false);
    Cycles(2); // open and fill the first half, then the second
    TKanal* k = Channel(id);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->loopRegion);
    ASSERT_EQ(k->bufferSize, 16000); // one second: the region is shorter
    const Bytes wave = Numbered(5000);
    // The wave plays from its start to the region's end (6000 bytes), then bytes 2000..6000
    // repeat: 6000 + 4000 + 4000 + 2000 = 16000. The last copy is cut halfway, so the next refill
    // must go on from wave byte 4000.
    Bytes expected(wave.begin(), wave.begin() + 6000);
    while (expected.size() < 16000) {
        const size_t n = std::min<size_t>(4000, 16000 - expected.size());
        expected.insert(expected.end(), wave.begin() + 2000, wave.begin() + 2000 + long(n));
    }
    uint8_t *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(k->buffer->Lock(0, 16000, &p1, &n1, &p2, &n2));
    EXPECT_EQ(Bytes(p1, p1 + n1), expected);
    k->buffer->Unlock();
    // After a soft stop the rest of the region and the tail of the wave follow.
    sys_->StopSoft(id);
    Mix(4000); // into the second half: the first half is refilled
    Cycles(1);
    EXPECT_FALSE(k->loopRegion);
    ASSERT_TRUE(k->buffer->Lock(0, 8000, &p1, &n1, &p2, &n2));
    // Bytes 4000..10000 are the 6000 still unplayed; the other 2000 of the 8000-byte half must be
    // zeroed, or old loop data would be heard.
    Bytes rest(wave.begin() + 4000, wave.end());
    rest.resize(8000, 0);
    EXPECT_EQ(Bytes(p1, p1 + n1), rest);
    k->buffer->Unlock();
}

TEST_F(SoundSystem, OneShotStreamPlaysItsDataThenSilenceThenEnds) {
    Start();
    const int32_t id = sys_->Play("long.wav", false, 0, false);
    Cycles(2);
    ASSERT_NE(Channel(id), nullptr);
    EXPECT_FALSE(Channel(id)->wholeWave);
    // The cursor moves 5000 frames (less than a half) between the worker's cycles.
    std::vector<int16_t> left;
    int steps = 0;
    // The step limit keeps a channel that never ends from hanging the test.
    while (sys_->IsPlaying(id) && steps < 200) {
        const auto out = Mix(5000);
        for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        Cycles(1);
        ++steps;
    }
    EXPECT_FALSE(sys_->IsPlaying(id));
    const Bytes wave = Numbered(165000);
    ASSERT_GE(left.size(), 165000u);
    for (size_t i = 0; i < 165000; ++i) {
        int16_t v;
        std::memcpy(&v, wave.data() + 2 * i, 2);
        ASSERT_EQ(left[i], v) << i;
    }
    for (size_t i = 165000; i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
    // The data fills 20.6 halves; the cursor then runs on into the silent
    // half until the next cycle stops the channel: 34 steps in all.
    EXPECT_EQ(left.size(), 34u * 5000u);
}

TEST_F(SoundSystem, ListenerMutesPositionalChannelsOnly) {
    Start();
    const int32_t near = sys_->PlayAt("short.wav", 10, 0, true, -100, false);
    const int32_t flat = sys_->Play("short.wav", true, -100, false);
    Cycles(1);
    EXPECT_EQ(Channel(near)->buffer->Volume(), -300); // 10 units away: -200, plus the offset
    EXPECT_EQ(Channel(near)->buffer->Pan(), 500);
    // The new listener position is checked after another cycle. The flat channel keeps its own
    // -100, since it has no position.
    sys_->SetListener(TSoundSystem::kListenerMuted, 0);
    Cycles(1);
    EXPECT_EQ(Channel(near)->buffer->Volume(), platform::kAudioSilent);
    EXPECT_EQ(Channel(flat)->buffer->Volume(), -100);
}

TEST_F(SoundSystem, IdsPlayUntilTheCycleAfterTheirStop) {
    Start();
    const int32_t a = sys_->Play("short.wav", true, 0, false);
    const int32_t b = sys_->Play("short.wav", true, 0, false);
    EXPECT_TRUE(sys_->IsPlaying(a)); // queued
    Cycles(1);
    sys_->Stop(a, false);
    EXPECT_TRUE(sys_->IsPlaying(a));
    Cycles(1);
    EXPECT_FALSE(sys_->IsPlaying(a));
    EXPECT_TRUE(sys_->IsPlaying(b));
    const int32_t timed = sys_->AddTimedId(5000);
    sys_->StopAll();
    // A timed id has no channel to close, so StopAll ends it at once, while b lasts until the next
    // cycle.
    EXPECT_FALSE(sys_->IsPlaying(timed));
    EXPECT_TRUE(sys_->IsPlaying(b));
    Cycles(1);
    EXPECT_FALSE(sys_->IsPlaying(b));
}

TEST_F(SoundSystem, PauseKeepsTheChannelAndResumesWhereItStopped) {
    Start();
    const int32_t id = sys_->Play("short.wav", false, 0, false);
    Cycles(1);
    Mix(1000);
    sys_->TogglePause(id);
    Cycles(1);
    Mix(1000);
    EXPECT_TRUE(sys_->IsPlaying(id));
    // Positions are in bytes: 1000 frames of 16-bit mono are 2000. The 1000 frames mixed during
    // the pause don't count.
    EXPECT_EQ(Channel(id)->buffer->GetCurrentPosition(), 2000u);
    sys_->TogglePause(id);
    Cycles(1);
    Mix(1000);
    EXPECT_EQ(Channel(id)->buffer->GetCurrentPosition(), 4000u);
}

TEST_F(SoundSystem, BadWavesAndBadRegionsAreHandledBeforeAnyBuffer) {
    Start();
    const int32_t bad = sys_->Play("dialogs\\bad.wav", false, 0, false);
    const int32_t missing = sys_->Play("nothing.wav", false, 0, false);
    const int32_t outside = sys_->Play("outside.wav", true, 0, false);
    Cycles(1);
    EXPECT_FALSE(sys_->IsPlaying(bad));
    EXPECT_FALSE(sys_->IsPlaying(missing));
    ASSERT_NE(Channel(outside), nullptr);
    // The second cue, 99999, lies past the 1000 samples, so the region is dropped and the wave is
    // still played whole.
    EXPECT_TRUE(Channel(outside)->wholeWave);
    EXPECT_FALSE(Channel(outside)->loopRegion);
    // Only outside.wav got a buffer; the zero-channel wave and the missing one failed before that
    // point.
    EXPECT_EQ(mixer_.BufferCount(), 1u);
}

TEST_F(SoundSystem, WithoutAWorkerDialogueWavesGetTimedIdsOfTheirLength) {
    // No output: the system never starts, only timed ids exist.
    now_ = 0xFFFFFC00u; // the clock wraps during the line
    sys_->SetActive(true);
    // Without a worker, a wave outside the dialogs folder gets id 0, and so does a dialogue wave
    // whose header gives no usable length.
    EXPECT_EQ(sys_->Play("short.wav", false, 0, false), 0);
    EXPECT_EQ(sys_->Play("Dialogs\\bad.wav", false, 0, false), 0);
    const int32_t id = sys_->Play("DIALOGS\\line.wav", false, 0, false);
    ASSERT_GT(id, 0);
    EXPECT_EQ(sys_->WaveLength("dialogs\\line.wav"), 1500);
    now_ += 1500;
    // The clock has 1024 ms left before it wraps, so now_ is 476 here. Elapsed time must be an
    // unsigned difference; comparing with an end time would fail. The id still counts as playing
    // at exactly 1500 ms.
    EXPECT_TRUE(sys_->IsPlaying(id));
    now_ += 1;
    EXPECT_FALSE(sys_->IsPlaying(id));
    sys_->Stop(5, false); // nothing to stop
    sys_->Flush();        // returns at once
}

TEST_F(SoundSystem, FlushReleasesEverything) {
    Start();
    sys_->Play("short.wav", true, 0, false);
    sys_->Play("long.wav", false, 0, false);
    Cycles(1);
    // Queued after the last cycle, so the flush meets two open channels and one sound still
    // waiting.
    sys_->Play("short.wav", true, 0, false);
    sys_->RequestFlush();
    Cycles(1);
    EXPECT_FALSE(sys_->FlushPending());
    EXPECT_TRUE(sys_->Channels().empty());
    EXPECT_EQ(sys_->QueuedIdCount(), 0u);
    EXPECT_EQ(mixer_.BufferCount(), 0u);
}

TEST_F(SoundSystem, TheWorkerThreadOpensAndFlushes) {
    sys_->Init(&mixer_);
    sys_->SetActive(true);
    const int32_t id = sys_->Play("short.wav", true, 0, false);
    EXPECT_GT(id, 0);
    // Flush waits for the worker here, which is why the id can be checked right after it without
    // running a cycle.
    sys_->Flush();
    EXPECT_FALSE(sys_->IsPlaying(id));
    sys_->SetActive(false);
    EXPECT_FALSE(sys_->WorkerRunning());
    EXPECT_EQ(sys_->Play("short.wav", true, 0, false), 0);
}

TEST_F(SoundSystem, DiskFilesPlayByTheirAbsolutePathOnly) {
    test::WavSpec mono;
    mono.rate = 8000;
    // Written next to snd/, outside the folder the pak is built on.
    dir_.Write("beside/track.wav", test::MakeWav(mono, Numbered(4000)));
    const std::string path = dir_ / "beside/track.wav";
    EXPECT_EQ(sys_->PlayDiskFile(path, false, 0), -1); // no worker
    Start();
    const int32_t disk = sys_->PlayDiskFile(path, false, 0);
    const int32_t relative = sys_->PlayDiskFile("beside/track.wav", false, 0);
    const int32_t asName = sys_->Play(path, false, 0, false); // a named wave never leaves the paks
    Cycles(1);
    EXPECT_NE(Channel(disk), nullptr);
    EXPECT_EQ(relative, -1);
    EXPECT_EQ(Channel(asName), nullptr);
}

} // namespace
} // namespace korv

// Sound costs: mixing one second of 44.1 kHz stereo from 32 channels of
// mixed formats and rates against memcpy of its 176,400 bytes; decoding a
// second of ADPCM against memcpy of the PCM it gives; one worker cycle over
// 256 channels; the environment sounds and the music director per tick,
// against the 28.6 ms of a tick at 35 ticks per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/adpcm.h"
#include "core/pak.h"
#include "media/sound/env_sounds.h"
#include "media/sound/music.h"
#include "media/sound/sound_system.h"
#include "platform/audio.h"

namespace {

using korv::platform::TAudioFormat;

// The byte rate and block size follow from the other three values: 2 channels of 16 bits give
// blocks of 4 bytes, and at 44100 Hz 176,400 bytes a second.
TAudioFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return {channels, rate, rate * align, align, bits};
}

// Eight buffers of each of the four formats play at once, so the mixer has to convert rate, sample
// width and channel count side by side. Filling and starting them stays outside the timing.
void BM_MixOneSecond32Channels(benchmark::State& state) {
    korv::platform::TAudioMixer mixer(44100);
    const TAudioFormat formats[] = {Pcm(2, 44100, 16), Pcm(1, 22050, 16), Pcm(1, 22050, 8), Pcm(2, 11025, 8)};
    std::vector<std::unique_ptr<korv::platform::TAudioBuffer>> buffers;
    for (int i = 0; i < 32; ++i) {
        const TAudioFormat& f = formats[i % 4];
        // A size equal to the byte rate makes the buffer one second long in whatever format it
        // has.
        auto b = mixer.CreateBuffer(f, f.AvgBytesPerSec);
        uint8_t *p1, *p2;
        uint32_t n1, n2;
        b->Lock(0, b->Size(), &p1, &n1, &p2, &n2);
        // A byte pattern shifted by the channel number, so the channels are neither silent nor
        // alike. Only the first of the two parts from Lock is written.
        for (uint32_t k = 0; k < n1; ++k) p1[k] = static_cast<uint8_t>(k * 37 + i);
        b->Unlock();
        b->SetVolume(-600);
        // Spreads the channels over five pan settings, from -600 to 600 in steps of 300.
        b->SetPan((i % 5 - 2) * 300);
        b->Play(true);
        buffers.push_back(std::move(b));
    }
    std::vector<int16_t> out(2 * 1024);
    for (auto _ : state) {
        // The device pulls 1024 frames at a time.
        for (uint32_t done = 0; done < 44100; done += 1024) {
            // 44100 is not a multiple of 1024: 43 full pulls give 44032 frames, and the last asks
            // for the remaining 68.
            mixer.Mix(out.data(), std::min<uint32_t>(1024, 44100 - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetLabel("one second of output");
}
BENCHMARK(BM_MixOneSecond32Channels)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOneSecondOfOutput(benchmark::State& state) {
    std::vector<uint8_t> from(176400, 7), to(176400);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetLabel("reference: 176,400 bytes");
}
BENCHMARK(BM_MemcpyOneSecondOfOutput)->Unit(benchmark::kMicrosecond);

// One second of 22050 Hz mono in 1024-sample blocks.
struct TAdpcmSecond {
    std::vector<uint8_t> codes;
    // A sample takes 4 bits, so a block of 1024 fills 512 bytes. 22 blocks hold 22528 samples,
    // slightly more than the 22050 of a full second.
    TAdpcmSecond() {
        std::vector<int16_t> pcm(1024);
        // A steep sawtooth between -10000 and 9999: sample 20 is 9540 and sample 21 is -9483. The
        // subtraction is unsigned and wraps below zero; the cast to 16 bits brings back the
        // negative value.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
        codes.resize(512 * 22);
        korv::TAdpcmState s;
        // The state runs on from block to block, so the blocks can only be decoded in this order,
        // although they all encode the same samples.
        for (int b = 0; b < 22; ++b) korv::AdpcmEncode(pcm.data(), codes.data() + 512 * b, 1024, false, s);
    }
};

void BM_AdpcmDecodeOneSecond(benchmark::State& state) {
    const TAdpcmSecond in;
    std::vector<int16_t> out(1024 * 22);
    for (auto _ : state) {
        // A new state for each pass, because the decoder must start where the encoder did and not
        // where the last pass ended.
        korv::TAdpcmState s;
        for (int b = 0; b < 22; ++b) korv::AdpcmDecode(in.codes.data() + 512 * b, out.data() + 1024 * b, 1024, false, s);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_AdpcmDecodeOneSecond)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOneSecondOfPcm(benchmark::State& state) {
    std::vector<int16_t> from(1024 * 22, 3), to(1024 * 22);
    for (auto _ : state) {
        // The size is in bytes, two for each sample: 45,056 in all, as much as the decoder writes.
        std::memcpy(to.data(), from.data(), 2 * from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("reference: the decoded bytes");
}
BENCHMARK(BM_MemcpyOneSecondOfPcm)->Unit(benchmark::kMicrosecond);

// Writes a 44-byte header and then mono 16-bit samples, all of the value 100. The numbers go out
// in the machine's byte order, which must be little-endian for the file to be valid.
void WriteWav(const std::string& path, uint32_t rate, uint32_t samples) {
    std::ofstream f(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The size of all that follows this field: 36 more header bytes and the samples. For 11025
    // samples that is 22086.
    put32(36 + 2 * samples);
    f.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    // Bytes per second, then the block size and the bits per sample; the three must agree with the
    // mono 16-bit data.
    put32(2 * rate);
    put16(2);
    put16(16);
    f.write("data", 4);
    put32(2 * samples);
    std::vector<int16_t> pcm(samples, 100);
    f.write(reinterpret_cast<const char*>(pcm.data()), 2 * samples);
}

// 224 short waves played whole and 32 long ones streamed, all positional.
void BM_WorkerCycle256Channels(benchmark::State& state) {
    // The trailing slash is needed, as the file names are appended to the folder as they are.
    const std::string dir = (std::filesystem::temp_directory_path() / "korv_bench_sound/").string();
    std::filesystem::create_directories(dir);
    korv::SetGameFolder(dir);
    // Half a second of sound; the long wave lasts about nine seconds.
    WriteWav(dir + "short.wav", 22050, 11025);
    WriteWav(dir + "long.wav", 22050, 200000);
    korv::TPak pak("SoundPak", dir, "");
    // Declared before the sound system, which gets a pointer to it, and so destroyed after it.
    korv::platform::TAudioMixer mixer(44100);
    korv::TSoundSystem sound(korv::TSoundSources{&pak, nullptr, &pak, nullptr, false});
    sound.Init(&mixer);
    sound.StartInline();
    for (int i = 0; i < 256; ++i) sound.PlayAt(i < 224 ? "short.wav" : "long.wav", i % 100, i / 3, true, -300, false);
    // The first cycle after the 256 requests is run before the timing starts, so the loop does not
    // count it.
    sound.RunWorkerCycle();
    std::vector<int16_t> out(2 * 4410);
    int32_t x = 0;
    for (auto _ : state) {
        // A tenth of a second of playing, then the cycle that follows it.
        state.PauseTiming();
        mixer.Mix(out.data(), 4410);
        state.ResumeTiming();
        // The listener moves on every pass, so the cycle meets changed distances and not a settled
        // scene.
        sound.SetListener(x++ % 200, 50);
        sound.RunWorkerCycle();
    }
    state.SetLabel(std::to_string(sound.Channels().size()).append(" channels"));
}
BENCHMARK(BM_WorkerCycle256Channels)->Unit(benchmark::kMicrosecond);

// The environment sounds and the director share one random sequence and are timed together. Time
// is simulated through a counter, so the result does not depend on how fast the loop runs.
void BM_EnvSoundsAndDirectorPerTick(benchmark::State& state) {
    korv::tesounds table;
    table.per10sec = 35;
    for (int c = 1; c <= 4; ++c) {
        auto& cat = table.categories[c];
        cat.count = 20;
        for (int i = 0; i < 20; ++i) {
            cat.names[i] = std::string("wave").append(std::to_string(i));
            cat.weights[i] = i + 1;
            // The total must be the sum of the weights: 1 to 20 give 210.
            cat.total += i + 1;
        }
    }
    uint32_t seed = 1;
    korv::TEnvSoundWorld w;
    w.viewLeft = 2800;
    w.viewTop = 1800;
    w.viewWidth = 1024;
    w.viewHeight = 600;
    w.inMap = [](int32_t, int32_t) { return true; };
    // Gives 0 to 4, while only categories 1 to 4 are filled above, so ground of category 0 has
    // none of these sounds.
    w.groundCategory = [](int32_t x, int32_t y) { return (x + y) % 5; };
    w.wear = [](int32_t x, int32_t) { return x % 60; };
    // A fixed start makes the sequence the same in every run. Multiplying by n and keeping the
    // upper 32 bits gives 0 to n - 1: the first seed is 134775814, which for n = 100 gives 3.
    w.random = [&seed](int32_t n) {
        seed = seed * 134775813u + 1u;
        return static_cast<int32_t>((uint64_t(seed) * uint32_t(n)) >> 32);
    };
    int played = 0;
    w.play = [&played](int32_t, int32_t, const std::string&) { ++played; };
    uint32_t now = 0;
    // The director asks a running system without waves: every track it
    // starts fails, so it chooses again at each run (its dearest path).
    korv::platform::TAudioMixer mixer(44100);
    korv::TSoundSystem sound(korv::TSoundSources{}, [&now] { return now; });
    sound.Init(&mixer);
    sound.StartInline();
    korv::TMusicDirector director(&sound, [&now] { return now; });
    int16_t musicClass = 0, nation = 1;
    korv::TMusicWorld mw;
    mw.gameRunning = [] { return true; };
    mw.mood = [] { return int16_t(3); };
    // The copied function still refers to the same seed, so the director's draws and those of the
    // sounds advance one sequence.
    mw.random = w.random;
    mw.musicClass = &musicClass;
    mw.musicNation = &nation;
    int32_t tick = 0;
    for (auto _ : state) {
        korv::PlayEnvironmentSounds(table, tick++, w);
        // A tick of 28.6 ms rounded up to whole milliseconds; the director and the sound system
        // both read this clock.
        now += 29;
        director.Update(false, mw);
        state.PauseTiming();
        // The cycle has to run for the director's requests to be dealt with, but its cost is not
        // part of the tick and stays out of the timing.
        sound.RunWorkerCycle();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(played);
    state.SetLabel("reference: a tick lasts 28,600 us");
}
BENCHMARK(BM_EnvSoundsAndDirectorPerTick)->Unit(benchmark::kMicrosecond);

} // namespace

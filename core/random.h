#pragma once
// Twenty-two independent random streams over one shared linear congruential
// generator. Every caller draws from the stream reserved for its purpose, so
// that drawing for the screen never shifts the numbers of the simulation.
#include <cstdint>

namespace korv {

using TRandomStream = int32_t; // 1..22
constexpr int kRandomStreamCount = 22;

// The shared working state of the generator.
extern uint32_t SharedRandSeed;

// Advances the shared state and returns floor(state * n / 2^32): 0..n-1, and 0 for n = 0.
inline int32_t SharedRandom(int32_t n) {
    SharedRandSeed = SharedRandSeed * 134775813u + 1u;
    return static_cast<int32_t>((static_cast<uint64_t>(SharedRandSeed) * static_cast<uint32_t>(n)) >> 32);
}

// Sets the shared state from the UTC time of day in milliseconds.
void RandomizeShared();

// The seeds of streams 1..22, kept between draws.
int32_t StreamSeed(TRandomStream stream);
// Sets one stream's seed; a stream outside 1..22 raises korv::Error.
void SetStreamSeed(TRandomStream stream, int32_t seed);

namespace detail {
// The draw of StreamRandom1..22, whose stream numbers are known to be valid.
int32_t StreamDraw(TRandomStream stream, int32_t n);
} // namespace detail

// One draw of 0..n-1 from a stream (1..22): loads the stream's seed, draws,
// stores the state back. The shared state is left holding the stream's state.
// A stream outside 1..22 raises korv::Error.
int32_t StreamRandom(TRandomStream stream, int32_t n);

// Seeds stream 1..22 in order from the master seed, then loads stream 1.
void SeedRandomStreams(uint32_t master);
// Stores the shared state as stream 1's seed / loads it back.
void SaveRandSeed();
void RestoreRandSeed();

// The numbered entry points StreamRandom1 .. StreamRandom22.
#define KORV_STREAM_RANDOM(k) \
    inline int32_t StreamRandom##k(int32_t n) { return detail::StreamDraw(k, n); }
KORV_STREAM_RANDOM(1) KORV_STREAM_RANDOM(2) KORV_STREAM_RANDOM(3) KORV_STREAM_RANDOM(4)
KORV_STREAM_RANDOM(5) KORV_STREAM_RANDOM(6) KORV_STREAM_RANDOM(7) KORV_STREAM_RANDOM(8)
KORV_STREAM_RANDOM(9) KORV_STREAM_RANDOM(10) KORV_STREAM_RANDOM(11) KORV_STREAM_RANDOM(12)
KORV_STREAM_RANDOM(13) KORV_STREAM_RANDOM(14) KORV_STREAM_RANDOM(15) KORV_STREAM_RANDOM(16)
KORV_STREAM_RANDOM(17) KORV_STREAM_RANDOM(18) KORV_STREAM_RANDOM(19) KORV_STREAM_RANDOM(20)
KORV_STREAM_RANDOM(21) KORV_STREAM_RANDOM(22)
#undef KORV_STREAM_RANDOM

// A generator of its own for worker threads (the network code), so that no
// thread ever touches the simulation's streams or the shared state. Same
// algorithm, private state; one object per thread, never shared.
class TThreadRandom {
public:
    explicit TThreadRandom(uint32_t seed) : state_(seed) {}
    // A generator seeded from the clock and the system's entropy source.
    static TThreadRandom Fresh();
    int32_t Next(int32_t n) {
        state_ = state_ * 134775813u + 1u;
        return static_cast<int32_t>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(n)) >> 32);
    }
    uint32_t State() const { return state_; }

private:
    uint32_t state_;
};

// One draw of 0..n-1 from the calling thread's own generator, created fresh on
// the thread's first draw. For the network and other worker threads.
int32_t ThreadRandom(int32_t n);

} // namespace korv

#pragma once
// What a whole-frame benchmark is read against: memcpy of a frame of the
// same size in the same run, and each frame's share of a 60 fps frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korv::bench {

inline constexpr double kFrame60 = 1.0 / 60.0;

// The "of_60fps_frame" counter (and the bytes of a w × h RGB565 frame).
inline void FrameShare(benchmark::State& state, int32_t w, int32_t h) {
    state.counters["of_60fps_frame"] =
        benchmark::Counter(kFrame60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 2);
}

// Runs draw once an iteration and reports the median and the worst frame
// ("frame_median_ms", "frame_worst_ms") beside the mean: on a shared machine
// the mean of a frame that reads a few megabytes follows the other processes
// (single frames take up to twice the median while they run), the median
// frame follows the frame's own work.
template <typename TDraw> void TimeFrames(benchmark::State& state, TDraw&& draw) {
    using TClock = std::chrono::steady_clock;
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        draw();
        ms.push_back(std::chrono::duration<double, std::milli>(TClock::now() - t0).count());
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["frame_median_ms"] = ms[ms.size() / 2];
    state.counters["frame_worst_ms"] = ms.back();
}

// As TimeFrames, but before every frame (outside its time) reads a buffer
// twice the size of the last-level cache, as the other processes of a busy
// machine do between two frames: the frame then finds none of its memory in
// the caches, and its time is what it reads and writes from memory. The
// counters are those of TimeFrames; the iteration time is the frame's own.
template <typename TDraw> void TimeColdFrames(benchmark::State& state, TDraw&& draw) {
    using TClock = std::chrono::steady_clock;
    static std::vector<uint64_t> sweep(static_cast<size_t>(64) << 17, 1); // 64 MiB
    std::vector<double> ms;
    uint64_t sum = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < sweep.size(); i += 8) sum += sweep[i];
        benchmark::DoNotOptimize(sum);
        const auto t0 = TClock::now();
        draw();
        const double s = std::chrono::duration<double>(TClock::now() - t0).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000.0);
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["frame_median_ms"] = ms[ms.size() / 2];
    state.counters["frame_worst_ms"] = ms.back();
}

// memcpy of a w × h RGB565 frame per iteration.
inline void MemcpyFrames(benchmark::State& state, int32_t w, int32_t h) {
    std::vector<uint8_t> a(static_cast<size_t>(w) * static_cast<size_t>(h) * 2, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    FrameShare(state, w, h);
}

} // namespace korv::bench

// Cost of one stream draw, and CRC-32 throughput against zlib's crc32 on the
// same 64 MiB buffer (the fast form, and the table-only form).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "core/crc32.h"
#include "core/random.h"

// Times single random draws and three ways to compute a CRC-32, one benchmark for each. The two
// draw benchmarks seed alike and differ only in whether the stream is fixed by the function called
// or passed as the argument 7. The CRC benchmarks share one buffer, which is filled on first use,
// before their timed loops start.
static void BM_StreamRandom(benchmark::State& state) {
    korv::SeedRandomStreams(1);
    int32_t sum = 0;
    for (auto _ : state) {
        sum += korv::StreamRandom7(1000);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StreamRandom);

static void BM_StreamRandomByNumber(benchmark::State& state) {
    korv::SeedRandomStreams(1);
    int32_t sum = 0;
    for (auto _ : state) {
        sum += korv::StreamRandom(7, 1000);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_StreamRandomByNumber);

static std::vector<uint8_t>& Buffer64M() {
    static std::vector<uint8_t> buf = [] {
        std::vector<uint8_t> b(64u << 20);
        uint32_t x = 1;
        // Keeps the top byte of each generator step: from x = 1 the first step gives 0x41C67EA6,
        // so the first byte is 0x41.
        for (auto& c : b) c = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
        return b;
    }();
    return buf;
}

static void BM_BufferCRC32_64MiB(benchmark::State& state) {
    auto& b = Buffer64M();
    for (auto _ : state) benchmark::DoNotOptimize(korv::BufferCRC32(b.data(), b.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_BufferCRC32_64MiB)->Unit(benchmark::kMillisecond);

static void BM_ZlibCrc32_64MiB(benchmark::State& state) {
    auto& b = Buffer64M();
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0, b.data(), static_cast<uInt>(b.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_ZlibCrc32_64MiB)->Unit(benchmark::kMillisecond);

static void BM_PortableCRC32_64MiB(benchmark::State& state) {
    auto& b = Buffer64M();
    // The portable update works on the raw register, so the all-ones start and the final inversion
    // are applied here.
    for (auto _ : state) benchmark::DoNotOptimize(~korv::UpdateCRC32Portable(0xFFFFFFFFu, b.data(), b.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}
BENCHMARK(BM_PortableCRC32_64MiB)->Unit(benchmark::kMillisecond);

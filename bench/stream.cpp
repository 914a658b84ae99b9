// The game-state stream of the largest map with 2000 objects: writing and
// reading it in the text and the binary form, against zlib's compress and
// uncompress of the same bytes (the cost of merely packing them).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/object_map.h"
#include "core/savestream.h"
#include "session/stream/game_state_file.h"

namespace {

// Each benchmark calls Prepare, produces its stream through Written, and calls Finish once it no
// longer needs the prepared state. Written goes through a real file in the temporary folder, so
// the write timings include file output and reading back, while the read and zlib cases build
// their input before the timed loop. The stream's form is chosen by the global SaveBinaryMode, set
// just around a call and left false afterwards.
const std::string& Folder() {
    static const std::string folder = [] {
        const auto dir = std::filesystem::temp_directory_path() / "korv_bench_stream";
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return folder;
}

using korv::bench::Finish;
using korv::bench::Prepare;

std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The writer takes its form from the global, so it is set before the call. The same file name
// serves both forms, and each call returns the bytes just written.
std::vector<uint8_t> Written(bool binary) {
    korv::SaveBinaryMode = binary;
    korv::session::WriteGameStateFile(Folder(), "map.bin");
    korv::SaveBinaryMode = false;
    return FileBytes(Folder() + "map.bin");
}

void BM_Write(benchmark::State& state) {
    const bool binary = state.range(0) != 0;
    Prepare();
    size_t bytes = 0;
    for (auto _ : state) bytes = Written(binary).size();
    state.counters["bytes"] = static_cast<double>(bytes);
    Finish();
}

void BM_Read(benchmark::State& state) {
    const bool binary = state.range(0) != 0;
    Prepare();
    const std::vector<uint8_t> stream = Written(binary);
    // Written has put the mode back to false, so each pass sets it again to match the form of the
    // bytes being read.
    for (auto _ : state) {
        korv::SaveBinaryMode = binary;
        korv::session::ReadGameStateBytes(stream, Folder());
        korv::SaveBinaryMode = false;
    }
    state.counters["bytes"] = static_cast<double>(stream.size());
    Finish();
}

void BM_ZlibCompress(benchmark::State& state) {
    Prepare();
    const std::vector<uint8_t> stream = Written(state.range(0) != 0);
    // The stream is a copy of its own, so the state can go before the timing starts.
    Finish();
    std::vector<uint8_t> out(compressBound(stream.size()));
    for (auto _ : state) {
        // On entry n is the room in the buffer and on return the packed size, so it is set afresh
        // on every pass.
        uLongf n = out.size();
        compress(out.data(), &n, stream.data(), stream.size());
        benchmark::DoNotOptimize(n);
    }
}

void BM_ZlibUncompress(benchmark::State& state) {
    Prepare();
    const std::vector<uint8_t> stream = Written(state.range(0) != 0);
    Finish();
    std::vector<uint8_t> packed(compressBound(stream.size()));
    uLongf packed_size = packed.size();
    // Packed once, untimed; packed_size shrinks from the bound to the real length, which
    // uncompress is given below.
    compress(packed.data(), &packed_size, stream.data(), stream.size());
    std::vector<uint8_t> out(stream.size());
    for (auto _ : state) {
        uLongf n = out.size();
        uncompress(out.data(), &n, packed.data(), packed_size);
        benchmark::DoNotOptimize(n);
    }
}

// Argument 0: the text form, 1: the binary form.
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

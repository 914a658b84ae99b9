// Saving and loading a game on the largest map with 2000 objects: the whole
// SaveGame (description, stream, script, message log, packed into a pak
// renamed into place) and the reading of the saved files back, against
// zlib's compress and uncompress of the same stream and nodes bytes.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/object_map.h"
#include "core/pak.h"
#include "session/mission_description.h"
#include "session/saves/load_game.h"

namespace {

namespace fs = std::filesystem;

// The stream with its nodes, and nothing of a mission or a script: the
// map has neither.
class TBenchParts : public korv::session::TSessionSaveParts {
public:
    void WriteScriptState(const std::string& path) override { std::ofstream(path, std::ios::binary) << "\n"; }
    bool MissionExists(const std::string&) override { return true; }
    void LoadMission(const std::string&) override {}
    void ReadScriptState(const std::string&) override {}
};

TBenchParts parts;

struct TBenchFolder {
    fs::path dir = fs::temp_directory_path() / "korv_bench_saves";
    std::string old = korv::GameFolder();
    TBenchFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        korv::SetGameFolder(dir.string() + "/");
        korv::session::SetSaveGameParts(&parts);
        korv::session::CurrentMission().name = "Bench";
    }
    ~TBenchFolder() {
        korv::session::SetSaveGameParts(nullptr);
        korv::SetGameFolder(old);
        fs::remove_all(dir);
    }
};

// The stream and nodes bytes of a save of the map.
std::vector<uint8_t> SavedBytes() {
    korv::session::TSaveFiles files("bench");
    std::vector<uint8_t> bytes = files.Read("map.bin").value_or(std::vector<uint8_t>{});
    const auto nodes = files.Read("nodes.bin").value_or(std::vector<uint8_t>{});
    bytes.insert(bytes.end(), nodes.begin(), nodes.end());
    return bytes;
}

void BM_SaveGame(benchmark::State& state) {
    TBenchFolder folder;
    korv::bench::Prepare();
    for (auto _ : state)
        if (!korv::session::SaveGame("bench")) state.SkipWithError("the save failed");
    state.counters["pak bytes"] = static_cast<double>(
        fs::file_size(folder.dir / "UserProfiles" / "normal" / "GameSaves" / "bench.kvp"));
    korv::bench::Finish();
}

void BM_LoadSavedGame(benchmark::State& state) {
    TBenchFolder folder;
    korv::bench::Prepare();
    korv::session::SaveGame("bench");
    for (auto _ : state) {
        korv::session::LoadSavedGameFiles("bench", korv::session::LinkSavePak("bench"));
        korv::session::UnlinkSavePak();
    }
    korv::bench::Finish();
}

void BM_ZlibCompress(benchmark::State& state) {
    TBenchFolder folder;
    korv::bench::Prepare();
    korv::session::SaveGame("bench");
    const std::vector<uint8_t> bytes = SavedBytes();
    korv::bench::Finish();
    std::vector<uint8_t> out(compressBound(bytes.size()));
    for (auto _ : state) {
        uLongf n = out.size();
        compress(out.data(), &n, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(n);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_ZlibUncompress(benchmark::State& state) {
    TBenchFolder folder;
    korv::bench::Prepare();
    korv::session::SaveGame("bench");
    const std::vector<uint8_t> bytes = SavedBytes();
    korv::bench::Finish();
    std::vector<uint8_t> packed(compressBound(bytes.size()));
    uLongf packed_size = packed.size();
    compress(packed.data(), &packed_size, bytes.data(), bytes.size());
    std::vector<uint8_t> out(bytes.size());
    for (auto _ : state) {
        uLongf n = out.size();
        uncompress(out.data(), &n, packed.data(), packed_size);
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSavedGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);

} // namespace

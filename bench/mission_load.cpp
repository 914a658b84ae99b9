// Loading the sample mission from the staged game data: the description,
// the map stream with its objects (text form), the texts and the script
// sources compiled (the sample ships no compiled cache), after the reset a
// new game makes. The reference in the same run reads the bytes of the
// mission's files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "session/game_start.h"
#include "session/mission_description.h"
#include "world/rules/definition_loader.h"

namespace korv {
namespace {

const std::string kData = std::string(KORV_BINARY_DIR) + "/data/stage/Data1";

void BM_LoadSampleMission(benchmark::State& state) {
    TFolderDataSource data(kData);
    SetDataSources({&data}, {});
    LoadGameDefinitions();
    for (auto _ : state) {
        session::ResetGameState();
        session::LoadMission("Sample", true);
    }
    session::ResetGameState();
    SetDataSources({}, {});
}
BENCHMARK(BM_LoadSampleMission)->Unit(benchmark::kMillisecond);

void BM_ReferenceReadMissionFiles(benchmark::State& state) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(kData + "/Missions/Sample"))
        if (e.is_regular_file()) files.push_back(e.path().string());
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string& f : files) {
            std::ifstream in(f, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes += text.size();
            benchmark::DoNotOptimize(text.data());
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReferenceReadMissionFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korv

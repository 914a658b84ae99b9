// Loading the whole sample rule set (every definition file, the name tables
// and buildings_anim.bin), from the staged folder on disk and from memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "platform/paths.h"
#include "world/rules/def_buildings.h"
#include "world/rules/def_sounds.h"
#include "world/rules/definition_loader.h"

namespace {

// The sample rule set staged by the build beside the benchmark programs.
std::string RulesFolder() { return korv::platform::ProgramFolder() + "../rules"; }

// The sample rule set read into memory once, to time the loader without the disk.
class MemorySource : public korv::TMemoryDataSource {
public:
    explicit MemorySource(const std::string& folder) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            Put(std::filesystem::relative(e.path(), folder).string(),
                korv::TDataBlock((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
    }
};

void LoadWith(benchmark::State& state, korv::TDataSource& source) {
    korv::SetDataSources({&source}, {&source});
    for (auto _ : state) {
        // An exclamation set counts the variants of every reading; start
        // each load from the counts of a fresh program.
        state.PauseTiming();
        for (auto& set : korv::exclamation_sets) set.variant_count = 0;
        state.ResumeTiming();
        korv::LoadGameDefinitions();
        benchmark::DoNotOptimize(korv::max_building);
    }
    korv::SetDataSources({}, {});
    if (korv::max_building == 0) state.SkipWithError("the sample rule set did not load");
}

void BM_LoadRulesFromDisk(benchmark::State& state) {
    korv::TFolderDataSource source(RulesFolder());
    LoadWith(state, source);
}
BENCHMARK(BM_LoadRulesFromDisk)->Unit(benchmark::kMillisecond);

void BM_LoadRulesFromMemory(benchmark::State& state) {
    MemorySource source(RulesFolder());
    LoadWith(state, source);
}
BENCHMARK(BM_LoadRulesFromMemory)->Unit(benchmark::kMillisecond);

} // namespace

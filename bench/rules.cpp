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
#include "world/def_buildings.h"
#include "world/def_sounds.h"
#include "world/definition_loader.h"

namespace {

// The sample rule set staged by the build beside the benchmark programs.
std::string RulesFolder() { return korv::platform::ProgramFolder() + "../rules"; }

class MemorySource : public korv::TDataSource {
public:
    explicit MemorySource(const std::string& folder) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string rel = std::filesystem::relative(e.path(), folder).string();
            for (char& c : rel)
                if (c == '/') c = '\\';
            files_[korv::AsciiLower(rel)] =
                korv::TDataBlock((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    bool Has(const std::string& name) override { return files_.count(korv::AsciiLower(name)) != 0; }
    void FindFiles(const std::string&, const std::string&, const std::string&, korv::TFileList&,
                   const std::vector<std::string>*, const std::vector<std::string>*) override {}
    std::optional<korv::TDataBlock> Load(const std::string& name, int32_t& size) override {
        const auto it = files_.find(korv::AsciiLower(name));
        if (it == files_.end()) {
            size = 0;
            return std::nullopt;
        }
        size = static_cast<int32_t>(it->second.size());
        return it->second;
    }
    std::string ExpandOverlayPath(const std::string& name) override { return name; }

private:
    std::map<std::string, korv::TDataBlock> files_;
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

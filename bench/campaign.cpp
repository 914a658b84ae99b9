// The campaign's files: the scan of a CampaignSaves folder of 500 saves
// (the tree rebuilt from the names, the .snm files read), against a plain
// listing of the same folder; and the campaign store of 50 character sets
// of 20 people with portraits written (as text, and packed into its pak)
// and read back, against writing and reading the same bytes as a plain file.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/pak.h"
#include "core/textfile.h"
#include "platform/atomic_file.h"
#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_store.h"
#include "session/campaign/campaign_table.h"
#include "session/campaign/campaign_tree.h"
#include "session/game_start.h"

namespace {

namespace fs = std::filesystem;
using namespace korv;
using namespace korv::session;

constexpr int32_t kBranches = 25, kDepth = 20; // 500 saves
constexpr int32_t kSets = 50, kPeople = 20;

struct TBenchFolder {
    fs::path dir = fs::temp_directory_path() / ("korv_bench_campaign_" + std::to_string(::getpid()));
    std::string old = GameFolder();
    TBenchFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "Saves");
        SetGameFolder(dir.string() + "/");
    }
    ~TBenchFolder() {
        ScanCampaignSavesIn("Saves\\"); // an empty tree again
        ClearCampaignStore(0);
        ClearCampaignStore(1);
        SetGameFolder(old);
        fs::remove_all(dir);
    }
};

// A table of 20 missions, each leading to the next.
void ReadBenchTable() {
    std::string text = "CAMPAIGN Bench ";
    for (int32_t m = 1; m <= kDepth; ++m)
        text += "MISSION " + std::to_string(m) + " MAP " + (m < 10 ? "0" : "") + std::to_string(m) +
                (m < kDepth ? " NEXT " + std::to_string(m + 1) : std::string(" FINISH")) + " ";
    text += "END_OF_CAMPAIGN";
    std::vector<uint8_t> bytes = {0xff, 0xfe};
    for (char c : text) bytes.push_back(static_cast<uint8_t>(c)), bytes.push_back(0);
    TUniSoubor u;
    UniFileOpenBytes(u, bytes);
    ReadCampaignTable(u, Campaign);
    UniFileClose(u);
}

// 25 branches below the root, each a line of 20 won missions; every tenth
// save carries a .snm file.
void WriteSaves(const fs::path& folder) {
    int32_t n = 0;
    for (int32_t b = 0; b < kBranches; ++b) {
        std::string path = std::to_string(b) + "$";
        for (int32_t m = 1; m <= kDepth; ++m, ++n) {
            const std::string base =
                std::string("Am") + (m < 10 ? "0" : "") + std::to_string(m) + "-" + path + "M";
            std::ofstream(folder / (base + ".kvp"), std::ios::binary) << "KVP";
            if (n % 10 == 0) std::ofstream(folder / (base + ".snm"), std::ios::binary) << std::string("\x02\0\0\0", 4);
            path += "0$";
        }
    }
}

void BM_ScanCampaignSaves500(benchmark::State& state) {
    TBenchFolder folder;
    CampaignSide = "Am";
    ReadBenchTable();
    WriteSaves(folder.dir / "Saves");
    size_t saves = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanCampaignSavesIn("Saves\\"));
        saves = 0;
        for (const tcampsave* c = CampaignSaveRoot().first_child.get(); c; c = c->next_sibling.get()) ++saves;
    }
    state.counters["branches"] = static_cast<double>(saves);
    Campaign = tcampaign{};
}

// The reference: the names of the same folder, listed.
void BM_ListFolder500(benchmark::State& state) {
    TBenchFolder folder;
    WriteSaves(folder.dir / "Saves");
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.dir / "Saves")) names.push_back(e.path().filename().string());
        benchmark::DoNotOptimize(names.data());
    }
}

// 50 sets of 20 people in slot 0, each with a stored portrait.
void FillStore() {
    ClearCampaignStore(0);
    for (int32_t s = 0; s < kSets; ++s) {
        std::vector<tcharacterlist> set;
        for (int32_t p = 0; p < kPeople; ++p) {
            tcharacterlist h;
            h.name = "Person " + std::to_string(s) + "-" + std::to_string(p);
            h.class_ = static_cast<uint8_t>(1 + p % 4);
            h.nation = 1;
            h.attr[0] = 10 + p % 3, h.attr[1] = 11;
            for (int32_t k = 0; k < 4; ++k) h.skill[k] = (p + k) % 6, h.experience[k] = 1000 * (p + k);
            h.face_kind = 2;
            auto portrait = std::make_unique<TPortraitTokens>();
            portrait->lines.push_back({"PAK", "Faces"});
            portrait->lines.push_back({"NAZEV", h.name});
            portrait->lines.push_back({"COMP", "1", "2", "3", "4", "5", "6"});
            portrait->lines.push_back({"BARVY", "12", "40", "77"});
            h.portrait = std::move(portrait);
            set.push_back(std::move(h));
        }
        PutCampaignCharacters("Set" + std::to_string(s), std::move(set), 0);
    }
}

void BM_StoreWrite(benchmark::State& state) {
    TBenchFolder folder;
    FillStore();
    const bool packed = state.range(0) != 0;
    const std::string path = packed ? "UserProfiles\\Bench\\Store.txt" : "Saves\\Store.txt";
    for (auto _ : state)
        if (!WriteCampaignFile(path, 0, packed)) state.SkipWithError("the store was not written");
    const fs::path written = folder.dir / (packed ? "UserProfiles/Bench/Store.kvp" : "Saves/Store.txt");
    state.counters["file bytes"] = static_cast<double>(fs::file_size(written));
}

void BM_StoreRead(benchmark::State& state) {
    TBenchFolder folder;
    FillStore();
    const bool packed = state.range(0) != 0;
    const std::string path = packed ? "UserProfiles\\Bench\\Store.txt" : "Saves\\Store.txt";
    WriteCampaignFile(path, 0, packed);
    for (auto _ : state) {
        ReadCampaignFile(path, 1);
        if (!HasCampaignCharacters("Set49", 1)) state.SkipWithError("the store was not read");
    }
}

// The reference: the store's text written and read as a plain file, renamed
// into place as the store's own text is.
void BM_PlainWrite(benchmark::State& state) {
    TBenchFolder folder;
    FillStore();
    WriteCampaignFile("Saves\\Store.txt", 0, false);
    std::string bytes;
    platform::ReadWholeFile((folder.dir / "Saves/Store.txt").string(), 64u << 20, bytes);
    const std::string target = (folder.dir / "Saves/Plain.txt").string();
    for (auto _ : state)
        if (!platform::WriteFileAtomic(target, bytes)) state.SkipWithError("the file was not written");
    state.counters["file bytes"] = static_cast<double>(bytes.size());
}

void BM_PlainRead(benchmark::State& state) {
    TBenchFolder folder;
    FillStore();
    WriteCampaignFile("Saves\\Store.txt", 0, false);
    const std::string source = (folder.dir / "Saves/Store.txt").string();
    for (auto _ : state) {
        std::string bytes;
        platform::ReadWholeFile(source, 64u << 20, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_ScanCampaignSaves500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFolder500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

} // namespace

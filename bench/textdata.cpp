// Text data files, the save stream and the data set-up.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/datasetup.h"
#include "core/pak.h"
#include "core/regtree.h"
#include "core/savestream.h"
#include "core/textfile.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

using namespace korv;

// About 10 MB of definition-file text: sections, numbers, names, comments.
const std::vector<uint8_t>& TenMegabytes() {
    // Built once, on the first call, and shared after that; BM_ReadTokens asks for it before its
    // loop, so the building stays out of the measured time.
    static std::vector<uint8_t> bytes = [] {
        std::string text;
        int i = 0;
        // The length is tested only between whole sections, so the text runs slightly past 10 MiB
        // and its last section still has its END.
        while (text.size() < 10u * 1024 * 1024) {
            text += "BUILDING " + std::to_string(i) + " { kind " + std::to_string(i % 50) + " }\r\n";
            text += "  NAME \"Depot number " + std::to_string(i) + "\" LIFE 1000 ARMOUR 2,5 COLOR $00FF80\r\n";
            text += "  HUMANS 3 ENERGY -12 COST 100 40 0 TRUE FALSE\r\nEND\r\n";
            ++i;
        }
        return std::vector<uint8_t>(text.begin(), text.end());
    }();
    return bytes;
}

void BM_ReadTokens(benchmark::State& state) {
    const auto& bytes = TenMegabytes();
    int64_t tokens = 0;
    for (auto _ : state) {
        tsoubor f;
        TextFileOpenBytes(f, bytes);
        // The end mark stops the loop and is not counted itself. f is new in each pass, so reading
        // begins at the first byte again.
        for (std::string t = ReadToken(f); !IsEndMark(t); t = ReadToken(f)) ++tokens;
        benchmark::DoNotOptimize(f.line);
    }
    // tokens has already grown over all passes, while bytes.size() is the size of one pass and has
    // to be multiplied.
    state.SetItemsProcessed(tokens);
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ReadTokens)->Unit(benchmark::kMillisecond);

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()))).string();
}

// A saved-game-like stream: blocks of unit records.
void WriteStream(const std::string& path, int units) {
    // The save stream is shared state with no handle, so the calls between SaveOpen and SaveClose
    // all go to this path. SaveBinaryMode must be set before the call, and ReadStream has to take
    // the values in the order written here.
    SaveOpen(path);
    SaveWriteKeywordLn(15); // UNITS
    SaveIndent();
    for (int i = 0; i < units; ++i) {
        SaveWriteKeyword(17); // UNIT
        SaveWriteInt(i);
        SaveWriteKeyword(18); // POS
        SaveWriteInt(i % 261);
        SaveWriteInt(i % 200);
        SaveWriteKeyword(20); // HP
        SaveWriteReal(812.5);
        SaveWriteKeyword(37); // NAME
        SaveWriteString("Unit name " + std::to_string(i));
        // The flag has no keyword of its own; ReadStream takes it straight after the name, in case
        // 37.
        SaveWriteBool(i % 2 == 0);
        SaveNewLine();
    }
    SaveUnindent();
    SaveWriteKeywordLn(16); // END_OF_UNITS
    SaveClose();
}

void ReadStream(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadOpenBytes(std::move(bytes));
    for (uint8_t k = LoadReadKeyword(); k != kSaveEndMarker; k = LoadReadKeyword()) {
        switch (k) {
        case 17: LoadReadInt(); break;
        case 18: LoadReadInt(); LoadReadInt(); break;
        case 20: LoadReadReal(); break;
        case 37: LoadReadString(); LoadReadBool(); break;
        // The block keywords 15 and 16 carry no values, so there is nothing to read after them.
        default: break;
        }
    }
    LoadClose();
}

constexpr int kUnits = 20000;

void BM_SaveWrite(benchmark::State& state) {
    SaveBinaryMode = state.range(0) != 0;
    const std::string path = TempPath("korv_bench_save");
    for (auto _ : state) WriteStream(path, kUnits);
    // Every pass writes the same units to the same path, so the size of the last file stands for
    // each pass; it must be read before the file is removed.
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(path)) * state.iterations());
    state.SetLabel(SaveBinaryMode ? "binary" : "text");
    std::filesystem::remove(path);
    SaveBinaryMode = false;
}
BENCHMARK(BM_SaveWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveRead(benchmark::State& state) {
    SaveBinaryMode = state.range(0) != 0;
    const std::string path = TempPath("korv_bench_load");
    // Written once outside the timing, in the mode the label names; loading the file in ReadStream
    // is part of the measured time.
    WriteStream(path, kUnits);
    for (auto _ : state) ReadStream(path);
    state.SetBytesProcessed(static_cast<int64_t>(std::filesystem::file_size(path)) * state.iterations());
    state.SetLabel(SaveBinaryMode ? "binary" : "text");
    std::filesystem::remove(path);
    SaveBinaryMode = false;
}
BENCHMARK(BM_SaveRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole data set-up on the sample game folder of the build tree.
void BM_DataSetup(benchmark::State& state) {
    const std::string game = platform::ProgramFolder() + "../game/";
    if (!std::filesystem::exists(game + "Data1.KVP")) {
        state.SkipWithError("the sample game folder is not built");
        return;
    }
    const std::string config = TempPath("korv_bench_config");
    std::filesystem::create_directories(config);
    platform::OverrideRegistryFolder(config);
    platform::OverrideFolders(game, config + "/");
    SetGameFolder(game);
    PakUnitStart();
    for (auto _ : state) {
        DataSetup({});
        // The teardown is untimed, but each pass needs it so that the next DataSetup does not
        // start on top of the previous one's data.
        state.PauseTiming();
        DataSetupShutdown();
        GameRegTree.reset();
        state.ResumeTiming();
    }
    EditorRegTree.reset();
    platform::OverrideRegistryFolder("");
    std::filesystem::remove_all(config);
}
BENCHMARK(BM_DataSetup)->Unit(benchmark::kMillisecond);

} // namespace

// Cost of the settings store: reading a file of many values, and one change
// written through to the disk (temporary file, flush, rename, flush of the folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "platform/registry.h"

using namespace korv::platform;

namespace {

const std::u16string kKey = u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath";

std::u16string Num(int i) {
    const std::string s = std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

TRegContent Content(int values) {
    TRegContent c;
    AddKey(c, kKey);
    auto& k = c.keys.at(FoldedCopy(kKey));
    for (int i = 0; i < values; ++i)
        k.values[FoldedCopy(u"Value" + Num(i))] = {u"Value" + Num(i), RegStringValue(u"some text " + Num(i))};
    return c;
}

void BM_ParseSettings(benchmark::State& state) {
    const std::string text = FormatRegistryText(Content(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(ParseRegistryText(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseSettings)->Arg(200);

void BM_SetValueDurably(benchmark::State& state) {
    std::string folder = (std::filesystem::temp_directory_path() / "korv_bench_XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        TRegistryStore store(folder + "/registry.txt");
        store.CreateKey(kKey);
        for (int i = 0; i < state.range(0); ++i) store.SetValue(kKey, u"Value" + Num(i), RegStringValue(u"x"));
        int n = 0;
        for (auto _ : state) store.SetValue(kKey, u"Value0", RegStringValue(Num(++n)));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetValueDurably)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

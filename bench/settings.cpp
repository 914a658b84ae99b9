// Cost of the settings store: reading a file of many values, and one change
// written through to the disk (temporary file, flush, rename, flush of the folder).
//
// The large-file cases read a settings file of --settings-mib=N megabytes
// (default 16, the largest the store accepts) of one shape: deep keys (512
// components of 255 letters each, every one with its own first component),
// many values under one key, or many short keys with a value each. Each is
// measured as the store opening the file (read and parse), the text parsed,
// written back and parsed again, and, as the reference in the same run,
// reading the same bytes from the file and finding their lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/registry.h"

using namespace korv::platform;

namespace {

const std::u16string kKey = u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath";

size_t g_fileBytes = size_t{16} << 20;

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

// ---- files of the largest size ---------------------------------------------

enum Shape { kDeepKeys, kManyValues, kManyKeys };

// A settings text of about g_fileBytes bytes (never more) of one shape.
std::string LargeText(Shape shape) {
    std::string out = "Korvath settings 1\n";
    const size_t limit = g_fileBytes - 64;
    if (shape == kManyValues) out += "[HKEY_CURRENT_USER\\Software\\Quarn\\Korvath]\n";
    for (int i = 0;; ++i) {
        std::string line;
        const std::string n = std::to_string(i);
        switch (shape) {
        case kDeepKeys:
            line = "[K" + n + std::string(254 - n.size(), 'k');
            for (int c = 1; c < 512; ++c) line += '\\' + std::string(255, char('a' + c % 26));
            line += "]\n";
            break;
        case kManyValues: line = "\"Value" + n + "\"=sz:\"some text " + n + "\"\n"; break;
        case kManyKeys: line = "[Game\\Key" + n + "]\n\"v\"=hex(4):01,00,00,00\n"; break;
        }
        if (out.size() + line.size() > limit) break;
        out += line;
    }
    out += "end\n";
    return out;
}

struct TLargeFile {
    std::string folder, file, text;
    explicit TLargeFile(Shape shape) : text(LargeText(shape)) {
        folder = (std::filesystem::temp_directory_path() / "korv_bench_XXXXXX").string();
        if (!::mkdtemp(folder.data())) std::abort();
        file = folder + "/registry.txt";
        std::ofstream(file, std::ios::binary) << text;
    }
    ~TLargeFile() { std::filesystem::remove_all(folder); }
};

void Report(benchmark::State& state, const TLargeFile& f) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.text.size()));
    state.counters["file_mib"] = double(f.text.size()) / double(1 << 20);
}

// The reference: the same bytes read from the file and split into lines.
void BM_LargeReadBytes(benchmark::State& state) {
    const TLargeFile f(Shape(state.range(0)));
    for (auto _ : state) {
        std::string bytes;
        if (!ReadWholeFile(f.file, kRegMaxFileSize, bytes)) state.SkipWithError("not read");
        size_t lines = 0;
        for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(p, '\n', size_t(
                                                 bytes.data() + bytes.size() - p)))) != nullptr;
             ++p)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    Report(state, f);
}

// The store opening the file: read, parse, one key looked up.
void BM_LargeOpenStore(benchmark::State& state) {
    const TLargeFile f(Shape(state.range(0)));
    for (auto _ : state) {
        TRegistryStore store(f.file);
        // A file that does not read is put aside.
        if (!std::filesystem::exists(f.file)) state.SkipWithError("the file did not read");
    }
    Report(state, f);
}

// The text parsed, written back and the written text parsed again: the
// written text is no longer than the one read.
void BM_LargeParseWriteParse(benchmark::State& state) {
    const TLargeFile f(Shape(state.range(0)));
    size_t written = 0;
    for (auto _ : state) {
        auto content = ParseRegistryText(f.text);
        if (!content) state.SkipWithError("the text did not parse");
        const std::string again = FormatRegistryText(*content);
        written = again.size();
        benchmark::DoNotOptimize(ParseRegistryText(again));
    }
    Report(state, f);
    state.counters["written_mib"] = double(written) / double(1 << 20);
}

void LargeShapes(benchmark::internal::Benchmark* b) {
    b->ArgName("shape")->Arg(kDeepKeys)->Arg(kManyValues)->Arg(kManyKeys)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_LargeReadBytes)->Apply(LargeShapes);
BENCHMARK(BM_LargeOpenStore)->Apply(LargeShapes);
BENCHMARK(BM_LargeParseWriteParse)->Apply(LargeShapes);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--settings-mib=", 15) == 0)
            g_fileBytes = std::min(kRegMaxFileSize, size_t(std::atof(argv[i] + 15) * double(1 << 20)));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

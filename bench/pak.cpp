// Pak archive costs: loading members of a 64 MiB archive (whole-buffer
// inflate) against plain zlib uncompress, the whole-buffer decompressor alone
// and the streaming inflater over the same streams (the load's x_zlib
// counter: zlib's uncompress of all members after their loads in each
// iteration, over the loads), name lookups in a 30,000-entry archive,
// linking a 10,000-entry archive into a 30,000-entry root, ADPCM decoding.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/adpcm.h"
#include "core/pak.h"
#include "core/pakformat.h"
#include "core/paklink.h"

namespace {

using korv::TPakDirEntry;

std::string ScratchFolder() {
    static const std::string folder = [] {
        std::string t = (std::filesystem::temp_directory_path() / "korv_bench_pak_XXXXXX").string();
        std::string f = std::string(mkdtemp(t.data())) + "/";
        korv::SetGameFolder(f);
        return f;
    }();
    return folder;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// Text-like data that deflate shrinks about three to four times.
std::vector<uint8_t> MemberData(size_t size, uint32_t seed) {
    static const char* words[] = {"unit ",  "tank ",    "hex ",   "depot ", "siberite ", "oil ",  "road ",
                                  "tree ",  "barrack ", "lab ",   "1000 ",  "250 ",      "-1 ",   "TRUE ",
                                  "FALSE ", "{note} ",  "\r\n",   "side ",  "nation ",   "crate "};
    std::vector<uint8_t> d;
    d.reserve(size);
    uint32_t x = seed;
    while (d.size() < size) {
        x = x * 1103515245u + 12345u;
        const char* w = words[(x >> 16) % 20];
        d.insert(d.end(), w, w + std::strlen(w));
        if ((x >> 8) % 7 == 0) d.push_back(static_cast<uint8_t>('0' + (x >> 24) % 10));
    }
    d.resize(size);
    return d;
}

struct LoadFixture {
    static constexpr size_t kMembers = 256;
    static constexpr size_t kMemberSize = 256 * 1024; // 64 MiB in all
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> streams; // the plain zlib streams
    std::unique_ptr<korv::TPak> pak;

    LoadFixture() {
        std::vector<uint8_t> file;
        std::vector<TPakDirEntry> entries;
        for (size_t i = 0; i < kMembers; ++i) {
            const auto data = MemberData(kMemberSize, static_cast<uint32_t>(i + 1));
            auto stored = korv::MakeZlibMember(data.data(), data.size());
            TPakDirEntry e;
            e.Method = korv::kMethodZlib;
            e.Name = "Data\\member" + std::to_string(i) + ".txt";
            e.Offset = static_cast<int32_t>(file.size());
            e.StoredSize = static_cast<int32_t>(stored.size());
            e.Size = static_cast<int32_t>(data.size());
            entries.push_back(e);
            names.push_back(e.Name);
            file.insert(file.end(), stored.begin(), stored.end());
            korv::XorFirstWordWithCRC(stored.data(), stored.size());
            streams.push_back(std::move(stored));
        }
        const auto dir = korv::MakePakDirectory(entries);
        file.insert(file.end(), dir.begin(), dir.end());
        WriteFile(ScratchFolder() + "load.KVP", file);
        pak = std::make_unique<korv::TPak>("Bench", "", "load");
    }
};

LoadFixture& Load() {
    static LoadFixture f;
    return f;
}

void ZlibUncompressAll(const LoadFixture& f) {
    for (const auto& s : f.streams) {
        // Allocate as the loader does, so the figure compares like with like.
        std::vector<uint8_t> out(LoadFixture::kMemberSize);
        uLongf n = static_cast<uLongf>(out.size());
        uncompress(out.data(), &n, s.data(), static_cast<uLong>(s.size()));
        benchmark::DoNotOptimize(out);
    }
}

long MinorFaults() {
    struct rusage u;
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

// The loads of all members are the benchmark's time; in each iteration
// zlib's uncompress of the same streams follows them, timed apart, so that
// both see the shared machine in the same state: the counter x_zlib is
// zlib's time over the loads'.
void BM_LoadMembers64MiB(benchmark::State& state) {
    using TClock = std::chrono::steady_clock;
    auto& f = Load();
    // Both sides must do their whole work: every load and every uncompress
    // gives the member's bytes in full, the same bytes.
    for (size_t i = 0; i < LoadFixture::kMembers; ++i) {
        const auto block = f.pak->LoadFileData(f.names[i]);
        std::vector<uint8_t> out(LoadFixture::kMemberSize);
        uLongf n = static_cast<uLongf>(out.size());
        const int rc = uncompress(out.data(), &n, f.streams[i].data(), static_cast<uLong>(f.streams[i].size()));
        if (!block || rc != Z_OK || n != out.size() || *block != out) {
            state.SkipWithError(("load and uncompress disagree on " + f.names[i]).c_str());
            return;
        }
    }
    double zlib_s = 0, load_s = 0;
    long faults = 0;
    for (auto _ : state) {
        const long f0 = MinorFaults();
        const auto t0 = TClock::now();
        for (const auto& n : f.names) {
            auto block = f.pak->LoadFileData(n);
            benchmark::DoNotOptimize(block);
        }
        const auto t1 = TClock::now();
        faults += MinorFaults() - f0;
        ZlibUncompressAll(f);
        const double load = std::chrono::duration<double>(t1 - t0).count();
        zlib_s += std::chrono::duration<double>(TClock::now() - t1).count();
        load_s += load;
        state.SetIterationTime(load);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LoadFixture::kMembers * LoadFixture::kMemberSize));
    if (load_s > 0) state.counters["x_zlib"] = zlib_s / load_s;
    // Fresh pages faulted in by the loads (the blocks' memory coming back
    // from the system each time would be a cost of every player's load).
    state.counters["faults_per_load"] =
        double(faults) / double(int64_t(state.iterations()) * int64_t(LoadFixture::kMembers));
}
BENCHMARK(BM_LoadMembers64MiB)->Unit(benchmark::kMillisecond)->UseManualTime();

// The whole-buffer decompressor alone on the plain streams, into blocks
// allocated as the loader's, with zlib's uncompress in the same iterations
// as for the loads: the floor under a load. Beside the load's x_zlib it
// shows what the rest of a load (the read, the first word's CRC, the
// lookup) costs.
void BM_WholeBufferInflateMembers64MiB(benchmark::State& state) {
    using TClock = std::chrono::steady_clock;
    auto& f = Load();
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    double zlib_s = 0, inflate_s = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        bool ok = true;
        for (const auto& s : f.streams) {
            std::vector<uint8_t> out(LoadFixture::kMemberSize);
            ok &= libdeflate_zlib_decompress(d, s.data(), s.size(), out.data(), out.size(), nullptr) ==
                  LIBDEFLATE_SUCCESS;
            benchmark::DoNotOptimize(out);
        }
        const auto t1 = TClock::now();
        if (!ok) {
            state.SkipWithError("a stream did not inflate to its member's size");
            break;
        }
        ZlibUncompressAll(f);
        const double inflate = std::chrono::duration<double>(t1 - t0).count();
        zlib_s += std::chrono::duration<double>(TClock::now() - t1).count();
        inflate_s += inflate;
        state.SetIterationTime(inflate);
    }
    libdeflate_free_decompressor(d);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LoadFixture::kMembers * LoadFixture::kMemberSize));
    if (inflate_s > 0) state.counters["x_zlib"] = zlib_s / inflate_s;
}
BENCHMARK(BM_WholeBufferInflateMembers64MiB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ZlibUncompress64MiB(benchmark::State& state) {
    auto& f = Load();
    for (auto _ : state) ZlibUncompressAll(f);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LoadFixture::kMembers * LoadFixture::kMemberSize));
}
BENCHMARK(BM_ZlibUncompress64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The members' stored forms through zlib's streaming inflater, the path
// every whole member took before.
void BM_StreamingInflateMembers64MiB(benchmark::State& state) {
    auto& f = Load();
    std::vector<std::vector<uint8_t>> stored = f.streams;
    for (auto& s : stored) korv::XorFirstWordWithCRC(s.data(), s.size());
    for (auto _ : state)
        for (const auto& s : stored) {
            std::vector<uint8_t> out;
            korv::InflateZlibMemberStreaming(s.data(), s.size(), int32_t(LoadFixture::kMemberSize), out);
            benchmark::DoNotOptimize(out);
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LoadFixture::kMembers * LoadFixture::kMemberSize));
}
BENCHMARK(BM_StreamingInflateMembers64MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// An archive of count entries (all naming one byte) under prefix.
void WriteNameArchive(const std::string& path, size_t count, const std::string& prefix) {
    std::vector<uint8_t> file{'x'};
    std::vector<TPakDirEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        entries[i].Name = prefix + "\\Folder" + std::to_string(i % 97) + "\\File" + std::to_string(i) + ".txt";
        entries[i].StoredSize = entries[i].Size = 1;
    }
    const auto dir = korv::MakePakDirectory(entries);
    file.insert(file.end(), dir.begin(), dir.end());
    WriteFile(path, file);
}

void BM_MillionLookupsIn30000(benchmark::State& state) {
    static const bool made = (WriteNameArchive(ScratchFolder() + "names.KVP", 30000, "Gfx"), true);
    (void)made;
    korv::TPak pak("Names", "", "names");
    std::vector<std::string> queries;
    for (size_t i = 0; i < 1000; ++i) {
        // Mixed letter case; one in ten misses.
        std::string q = "gfx\\FOLDER" + std::to_string((i * 31) % 97) + "\\file" + std::to_string(i * 31 % 30000) + ".TXT";
        if (i % 10 == 0) q += "x";
        queries.push_back(q);
    }
    for (auto _ : state)
        for (int rep = 0; rep < 1000; ++rep)
            for (const auto& q : queries) {
                const TPakDirEntry* e = pak.FindFile(q);
                if (e) pak.UnFindFile(e);
                benchmark::DoNotOptimize(e);
            }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000000);
}
BENCHMARK(BM_MillionLookupsIn30000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Links an archive of range(0) entries into a root of range(1) entries and
// unlinks it again; half the linked names shadow root members.
void BM_LinkIntoRoot(benchmark::State& state) {
    const size_t linked = size_t(state.range(0)), rootCount = size_t(state.range(1));
    const std::string root = "root" + std::to_string(rootCount), link = "link" + std::to_string(linked);
    WriteNameArchive(ScratchFolder() + root + ".KVP", rootCount, "Gfx");
    WriteNameArchive(ScratchFolder() + link + ".KVP", linked, "Gfx");
    korv::TPak pak("Root", "", root);
    for (auto _ : state) {
        korv::AddPakFile(pak, link, false);
        korv::RemovePakFile(pak, link);
    }
}
BENCHMARK(BM_LinkIntoRoot)->Args({10000, 30000})->Args({20000, 60000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdpcmDecodeBlocks(benchmark::State& state) {
    std::vector<int16_t> pcm(1024);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 977) % 20000 - 10000);
    std::vector<uint8_t> codes(512);
    korv::TAdpcmState enc;
    korv::AdpcmEncode(pcm.data(), codes.data(), 1024, false, enc);
    std::vector<int16_t> out(1024);
    korv::TAdpcmState s;
    for (auto _ : state) {
        korv::AdpcmDecode(codes.data(), out.data(), 1024, false, s);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations())); // one 518-byte block each
}
BENCHMARK(BM_AdpcmDecodeBlocks);

} // namespace

// Game pak updater costs: kvpupdate of a pak of 2000 members (about 50 MiB
// stored) with a group that replaces every member (fresh) and with a group
// identical to the pak (unchanged: only the directory is written), against
// zlib's compress2 at level 9 of the same bytes and a plain copy of the pak.
// The updater itself copies the pak once (it never changes it in place), so
// the copy is also the floor of the unchanged case.
//
//   bench_pakupdate [--members=N] (default 2000)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/pakbuilder.h"
#include "installer/archives/pakupdater.h"
#include "installer/setupglobals.h"
#include "installer/tpak.h"
#include "platform/msgbox.h"

namespace {

namespace fs = std::filesystem;

size_t gMembers = 2000;
constexpr size_t kMemberBytes = 40000; // half text that packs about 4:1, half noise

std::string Scratch() {
    static const std::string folder = [] {
        std::string t = (fs::temp_directory_path() / "korv_bench_pakupdate_XXXXXX").string();
        return std::string(mkdtemp(t.data())) + "/";
    }();
    return folder;
}

std::vector<uint8_t> Member(size_t i, uint32_t seed) {
    std::string s;
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + seed;
    while (s.size() < kMemberBytes / 2) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += "unit_" + std::to_string(x % 97) + ".Armour = " + std::to_string((x >> 12) % 1000) + "\r\n";
    }
    s.resize(kMemberBytes / 2);
    std::vector<uint8_t> d(s.begin(), s.end());
    d.resize(kMemberBytes);
    uint64_t y = x | 1;
    for (size_t k = kMemberBytes / 2; k < kMemberBytes; ++k) {
        y = y * 6364136223846793005ull + 1442695040888963407ull;
        d[k] = static_cast<uint8_t>(y >> 56);
    }
    return d;
}

std::string MemberName(size_t i) { return "Data\\Set" + std::to_string(i % 20) + "\\member" + std::to_string(i) + ".dat"; }

struct Fixture {
    std::string pak, freshPayload, samePayload;
    uint64_t rawBytes = 0;
    std::vector<uint8_t> raw; // every member's bytes of the fresh group, back to back

    Fixture() {
        korv::platform::SetHeadless(true);
        const std::string src = Scratch() + "src/";
        for (size_t i = 0; i < gMembers; ++i) {
            std::string rel = MemberName(i);
            for (char& c : rel)
                if (c == '\\') c = '/';
            fs::create_directories(fs::path(src + rel).parent_path());
            const auto d = Member(i, 1);
            std::ofstream(src + rel, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), d.size());
        }
        korv::BuildPakArchive(src, Scratch() + "Base");
        pak = Scratch() + "Base.KVP";
        fs::remove_all(src);
        freshPayload = WritePayload("fresh.payload", 2);
        samePayload = WritePayload("same.payload", 1);
    }
    std::string WritePayload(const std::string& name, uint32_t seed) {
        const std::string path = Scratch() + name;
        korv::setup::TPak p;
        p.OpenPayload(path, true, false);
        for (size_t i = 0; i < gMembers; ++i) {
            const auto d = Member(i, seed);
            if (seed == 2) {
                raw.insert(raw.end(), d.begin(), d.end());
                rawBytes += d.size();
            }
            p.WriteEntryFromBuffer(p.AddPayloadEntry(MemberName(i), "", 1), d.data(), d.size());
        }
        p.WritePayloadDirectory();
        return path;
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void RunUpdate(benchmark::State& state, const std::string& payload) {
    Fixture& f = F();
    auto& g = korv::setup::Globals();
    g.Payload.ClosePayload();
    g.Payload.OpenPayload(payload, false, false);
    const std::string work = Scratch() + "Data1.KVP";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(f.pak, work, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        korv::setup::KVPUpdateRun(1, work, "Data1.KVP", "bench");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.rawBytes));
    state.counters["pak_MiB"] = static_cast<double>(fs::file_size(f.pak)) / (1 << 20);
    state.counters["after_MiB"] = static_cast<double>(fs::file_size(work)) / (1 << 20);
    g.Payload.ClosePayload();
}

void BM_KvpUpdateFresh(benchmark::State& state) { RunUpdate(state, F().freshPayload); }
BENCHMARK(BM_KvpUpdateFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_KvpUpdateUnchanged(benchmark::State& state) { RunUpdate(state, F().samePayload); }
BENCHMARK(BM_KvpUpdateUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Reference: level-9 compression of the same member bytes, one call each.
void BM_ZlibCompressReference(benchmark::State& state) {
    Fixture& f = F();
    std::vector<uint8_t> out(compressBound(kMemberBytes));
    for (auto _ : state) {
        for (size_t at = 0; at < f.raw.size(); at += kMemberBytes) {
            uLongf n = static_cast<uLongf>(out.size());
            compress2(out.data(), &n, f.raw.data() + at, kMemberBytes, 9);
            benchmark::DoNotOptimize(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.rawBytes));
}
BENCHMARK(BM_ZlibCompressReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Reference: a copy of the pak.
void BM_FileCopyReference(benchmark::State& state) {
    Fixture& f = F();
    const std::string work = Scratch() + "copy.KVP";
    for (auto _ : state) {
        fs::copy_file(f.pak, work, fs::copy_options::overwrite_existing);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f.pak)));
}
BENCHMARK(BM_FileCopyReference)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--members=", 10) == 0) gMembers = std::strtoul(argv[i] + 10, nullptr, 10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
    return 0;
}

// VFS update costs: vfsupdate of 1000 files (8 KiB each, in 20 folders) into
// an empty archive and into one that already holds them (every file
// replaced), each with its flush (digest, hash file, the copy put in place);
// and the archive's MD5 digest against zlib's crc32 of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "installer/archives/md5.h"
#include "installer/archives/vfsupdate.h"
#include "installer/setupglobals.h"
#include "installer/tpak.h"
#include "platform/msgbox.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFiles = 1000;
constexpr size_t kFileBytes = 8192;
// The blocks hold 49,152,000 bytes, while the 1000 files would fill 2 blocks each even unpacked,
// so 2000 of the 12000.
constexpr uint32_t kBlockSize = 4096, kBlocks = 12000, kRoots = 64;

std::string Scratch() {
    static const std::string folder = [] {
        std::string t = (fs::temp_directory_path() / "korv_bench_vfs_XXXXXX").string();
        // mkdtemp writes the final name over the X's of t, so it needs a writable buffer. As the
        // folder is made only once, every caller gets the same one and main can remove it whole.
        return std::string(mkdtemp(t.data())) + "/";
    }();
    return folder;
}

void Put32(std::string& s, size_t at, uint32_t v) {
    // Lowest byte first: 4096 becomes 00 10 00 00.
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

std::string EmptyArchive() {
    // The terms add up to 49,253,940 bytes. The block size, block count and root count written
    // below must be the ones used in this sum.
    std::string s(48 + 256 + 4 + 8 * kBlocks + 88 * kRoots + size_t(kBlockSize) * kBlocks, '\0');
    Put32(s, 4, kBlockSize);
    Put32(s, 8, kBlocks);
    Put32(s, 12, kRoots);
    Put32(s, 44, 256);
    return s;
}

// Text that packs about 4:1 with a little noise, so every file is stored
// compressed.
std::vector<uint8_t> FileBytes(size_t i) {
    std::string s;
    // The seed depends on i alone, so each run makes the same bytes. The 7 matters for file 0: a
    // seed of zero would stay zero through the three shifts.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 7;
    while (s.size() < kFileBytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += "object_" + std::to_string(x % 211) + ".Sight = " + std::to_string((x >> 10) % 5000) + "\r\n";
    }
    s.resize(kFileBytes);
    return std::vector<uint8_t>(s.begin(), s.end());
}

struct Fixture {
    std::string empty, full, payload;
    Fixture() {
        korv::platform::SetHeadless(true);
        empty = Scratch() + "empty.vfs";
        std::ofstream(empty, std::ios::binary) << EmptyArchive();
        payload = Scratch() + "vfs.payload";
        korv::setup::TPak p;
        p.OpenPayload(payload, true, false);
        for (size_t i = 0; i < kFiles; ++i) {
            const auto d = FileBytes(i);
            // File 27 goes to Data\Folder7\file27.txt; the 20 folders get 50 files each.
            p.WriteEntryFromBuffer(
                p.AddPayloadEntry("Data\\Folder" + std::to_string(i % 20) + "\\file" + std::to_string(i) + ".txt", "",
                                  1),
                d.data(), d.size());
        }
        p.WritePayloadDirectory();
        // The directory is written first, then the shared payload is opened on the finished file;
        // VFSUpdateRun gets no payload argument and works from this shared one.
        korv::setup::Globals().Payload.OpenPayload(payload, false, false);
        full = Scratch() + "full.vfs";
        fs::copy_file(empty, full, fs::copy_options::overwrite_existing);
        korv::setup::VFSUpdateRun(1, full, "full.vfs", true);
    }
};

Fixture& F() {
    // Built on first use, which is in the argument to Run or in ArchiveBytes, before any timed
    // loop.
    static Fixture f;
    return f;
}

void Run(benchmark::State& state, const std::string& from) {
    const std::string work = Scratch() + "game.vfs";
    for (auto _ : state) {
        state.PauseTiming();
        // The update changes the archive at work, so each pass needs a new copy; otherwise the
        // second pass into the empty archive would already be replacing files.
        fs::copy_file(from, work, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        korv::setup::VFSUpdateRun(1, work, "game.vfs", true);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFiles * kFileBytes));
    state.counters["archive_MiB"] = static_cast<double>(fs::file_size(work)) / (1 << 20);
}

void BM_VfsUpdateIntoEmpty(benchmark::State& state) { Run(state, F().empty); }
BENCHMARK(BM_VfsUpdateIntoEmpty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VfsUpdateReplacingAll(benchmark::State& state) { Run(state, F().full); }
BENCHMARK(BM_VfsUpdateReplacingAll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

std::vector<uint8_t> ArchiveBytes() {
    std::ifstream in(F().full, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_Md5OfArchive(benchmark::State& state) {
    const auto bytes = ArchiveBytes();
    for (auto _ : state) {
        // The first 44 bytes are left out here and in the crc32 run, so both rates cover the same
        // range.
        benchmark::DoNotOptimize(korv::setup::Md5Of(bytes.data() + 44, bytes.size() - 44));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (bytes.size() - 44)));
}
BENCHMARK(BM_Md5OfArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reference: zlib's crc32 of the same bytes.
void BM_Crc32Reference(benchmark::State& state) {
    const auto bytes = ArchiveBytes();
    for (auto _ : state) {
        benchmark::DoNotOptimize(crc32(0, bytes.data() + 44, static_cast<uInt>(bytes.size() - 44)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (bytes.size() - 44)));
}
BENCHMARK(BM_Crc32Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The payload lies in the scratch folder, so it is closed before the folder goes. The error
    // code form of remove_all reports a failure without throwing.
    korv::setup::Globals().Payload.ClosePayload();
    std::error_code ec;
    fs::remove_all(Scratch(), ec);
    return 0;
}
